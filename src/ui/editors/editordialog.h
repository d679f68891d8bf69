#pragma once

#include "editorclosestep.h"

#include <QDialog>

#include <functional>
#include <QList>
#include <QVariant>

class QPushButton;
class QShowEvent;
class QVBoxLayout;

namespace molvar {

class DraftRecord;
class FieldBinder;
class TableComponent;

// What the master and document editors share: a modal dialog over the
// current record of a table component, which the opener has put in insert
// or edit state. The editor's controls go into body(), above the buttons
// "Aceptar" (result Accepted) and "Cancelar" (result Rejected), and are
// bound to the record through binder(), which fills them at every showing.
// Closing runs the close step of the editor's kind; when it keeps the
// editor open, focusAfterRefusedClose() puts the focus where the user
// continues.
class EditorDialog : public QDialog
{
    Q_OBJECT

public:
    EditorDialog(TableComponent &table, EditorCloseStep::Editor kind, QWidget *parent = nullptr);
    ~EditorDialog() override;

    TableComponent &table() const { return m_table; }
    FieldBinder &binder() const { return *m_binder; }
    // The container of the editor's controls; it has no layout of its own.
    QWidget *body() const { return m_body; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Runs the close step; the editor closes only when it allows. A post
    // refused over one field puts the focus on that field's control (the
    // enabled control named after it), else focusAfterRefusedClose() runs.
    void done(int result) override;
    // The enabled, visible control whose object name is `field` (ignoring
    // case); nullptr when there is none.
    QWidget *fieldControl(const QString &field) const;

    // A new record the editor may store before it is accepted, so that its
    // detail rows have a record to belong to (DraftRecord). Once stored,
    // "Cancelar" asks the question of an abandoned edit and removes it with
    // its rows; "Aceptar" keeps it. Not owned.
    void setDraft(DraftRecord *draft) { m_draft = draft; }

protected:
    void showEvent(QShowEvent *event) override;
    // The dialog's layout: the body, then the buttons; a subclass may add
    // below them.
    QVBoxLayout *mainLayout() const { return m_layout; }

    // Where the focus goes when the editor is shown. Does nothing by
    // default: the first control of the tab order has it.
    virtual void focusOnShow();
    // Where the focus goes when the close step kept the editor open. Does
    // nothing by default: the focus stays where it was.
    virtual void focusAfterRefusedClose();
    // Stores the new record of the draft (nothing when it is stored or not
    // new); a refusal is shown and the focus goes to the field it was
    // about (the code when it names none), after `onRefusal` has run (it
    // may show the page of that field). True when the record is stored.
    bool storeDraft(const std::function<void()> &onRefusal = {});
    // Removes a stored draft with its rows, without a question; an error is
    // shown. True when nothing stored is left.
    bool discardDraft();

private:
    TableComponent &m_table;
    EditorCloseStep::Editor m_kind;
    FieldBinder *m_binder = nullptr;
    QWidget *m_body = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QVBoxLayout *m_layout = nullptr;
    // The record as the editor showed it, to tell an untouched new record.
    QList<QVariant> m_shownValues;
    bool m_shown = false;
    bool m_placed = false;
    DraftRecord *m_draft = nullptr;
};

} // namespace molvar
