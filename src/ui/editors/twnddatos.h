#pragma once

#include <QDialog>

class QPushButton;
class QShowEvent;
class QStatusBar;

namespace molvar {

class FieldBinder;
class TableComponent;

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
class TWndDatos : public QDialog
{
    Q_OBJECT

public:
    explicit TWndDatos(TableComponent &table, QWidget *parent = nullptr);
    ~TWndDatos() override;

    TableComponent &table() const { return m_table; }
    FieldBinder &binder() const { return *m_binder; }
    // The container of the editor's controls; it has no layout of its own.
    QWidget *body() const { return m_body; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QStatusBar *statusBar() const { return m_status; }

    // Runs the close step; the editor closes only when it allows.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

    // Where the focus goes when the editor is shown. Does nothing by
    // default: the first control of the tab order has it.
    virtual void focusOnShow();
    // Where the focus goes when the close step kept the editor open. Does
    // nothing by default: the focus stays where it was.
    virtual void focusAfterRefusedClose();

private:
    TableComponent &m_table;
    FieldBinder *m_binder = nullptr;
    QWidget *m_body = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QStatusBar *m_status = nullptr;
};

} // namespace molvar
