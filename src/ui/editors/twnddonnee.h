#pragma once

#include "editordialog.h"

#include <QPointer>

class QKeyEvent;

namespace molvar {

// The base of the master editors (code tables, clients, clinics, suppliers,
// articles, ...): a modal dialog over the current record of a table
// component, which the opener has put in insert or edit state.
//
// The editor's own controls go into body(), above the buttons "Aceptar" and
// "Cancelar", and are bound to the record through binder(), which fills
// them at every showing. Closing runs the close step of a master editor:
// "Aceptar" posts (a failed post keeps the editor open), otherwise a
// modified record asks " ¿ Cancelar edición en curso ?" before it is
// cancelled. When the editor stays open, focusAfterRefusedClose() puts the
// focus where the user continues.
//
// Enter in a grid of the editor moves to the next column, and from the last
// column to the first of the same row, instead of pressing a button.
class Twnddonnee : public EditorDialog
{
    Q_OBJECT

public:
    explicit Twnddonnee(TableComponent &table, QWidget *parent = nullptr);
    ~Twnddonnee() override;

    // The common rule of editors with a code and a name: at every showing
    // a record being edited has its code disabled and the focus on the
    // name, a new record has its code enabled and focused; after a refused
    // close the focus goes to the code of a new record, the name of an
    // existing one. Editors without a code and a name do not call it.
    void setCodeAndName(QWidget *code, QWidget *name);
    QWidget *codeControl() const { return m_code; }
    QWidget *nameControl() const { return m_name; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

    // The code and name rule, when set.
    void focusOnShow() override;
    void focusAfterRefusedClose() override;

private:
    bool isNewRecord() const;
    // Enter in a grid: the next column of the current row; true when done.
    bool moveToNextColumn();

    QPointer<QWidget> m_code;
    QPointer<QWidget> m_name;
};

} // namespace molvar
