#pragma once

#include "editordialog.h"

class QStatusBar;

namespace molvar {

// The base of the document editors (delivery notes, invoices, payments,
// contacts, settings): a modal dialog over the current record of a table
// component, which the opener has put in insert or edit state.
//
// The editor's controls go into body(); below it the buttons "Aceptar"
// (result Accepted) and "Cancelar" (result Rejected, as Escape), and a
// status bar at the bottom. The controls are bound to the record through
// binder(), which fills them at every showing. Closing runs the close step
// of a document editor: "Aceptar" posts (a failed post keeps the editor
// open), otherwise a modified record asks "¿ Cancelar edición ?" before it
// is cancelled. When the editor stays open, focusAfterRefusedClose() puts
// the focus where the user continues.
class TWndDatos : public EditorDialog
{
    Q_OBJECT

public:
    explicit TWndDatos(TableComponent &table, QWidget *parent = nullptr);
    ~TWndDatos() override;

    QStatusBar *statusBar() const { return m_status; }

private:
    QStatusBar *m_status = nullptr;
};

} // namespace molvar
