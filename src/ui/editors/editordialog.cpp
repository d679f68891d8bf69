/*
 * Builds a modal editor with a scrollable body above two buttons, and routes every close through
 * done(). showEvent() fills the controls through the binder and keeps a snapshot of the shown
 * values, which done() compares to tell an untouched new record. done() takes one of three paths:
 * an untouched insert is cancelled silently, a stored draft on rejection is confirmed and
 * discarded, and anything else runs the close step of the editor's kind. storeDraft() and
 * discardDraft() turn AbortError and DatabaseError into a false result, so their callers keep the
 * dialog open.
 */
#include "editordialog.h"

#include "databaseerror.h"
#include "draftrecord.h"
#include "fieldbinder.h"
#include "fittingscrollarea.h"
#include "record.h"
#include "screenplacement.h"
#include "tablecomponent.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace molvar {

EditorDialog::EditorDialog(TableComponent &table, EditorCloseStep::Editor kind, QWidget *parent)
    : QDialog(parent)
    , m_table(table)
    , m_kind(kind)
    , m_binder(new FieldBinder(&table, this))
{
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("body"));

    m_ok = new QPushButton(QStringLiteral("Aceptar"), this);
    m_ok->setObjectName(QStringLiteral("aceptar"));
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("cancelar"));
    // accept() and reject() both end in done(), so these buttons, like the Escape key, pass
    // through the override below.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    // A body taller than a small screen scrolls; the buttons stay in view.
    auto *scroll = new FittingScrollArea(this);
    scroll->setObjectName(QStringLiteral("bodyScroll"));
    scroll->setWidget(m_body);

    m_layout = new QVBoxLayout(this);
    // Stretch 1 gives the scroll area all spare height; the buttons keep their own.
    m_layout->addWidget(scroll, 1);
    m_layout->addLayout(buttons);
}

EditorDialog::~EditorDialog() = default;

void EditorDialog::done(int result)
{
    // A new record the user never changed goes without a question, even
    // when its opener proposed values (a next code, defaults): nothing
    // typed is lost.
    if (result != QDialog::Accepted && m_table.state() == TableComponent::State::Insert && m_shown
        && m_table.record().values() == m_shownValues) {
        m_table.cancel();
        QDialog::done(result);
        return;
    }
    if (result != QDialog::Accepted && m_draft && m_draft->isStored()) {
        // Answering no returns before QDialog::done(), so the dialog stays open with the draft
        // still stored.
        if (!PromptService::instance().askYesNo(QStringLiteral("Atención"), EditorCloseStep::question(m_kind),
                                                PromptService::Icon::Question, PromptService::Answer::Yes))
            return;
        if (!discardDraft())
            return;
        QDialog::done(result);
        return;
    }
    QString failedField;
    if (!EditorCloseStep::run(m_kind, m_table, result == QDialog::Accepted, PromptService::instance(),
                              &failedField)) {
        // A post refused over one field (an empty key) continues on that
        // field's control: controls are named after their fields.
        if (QWidget *control = fieldControl(failedField))
            control->setFocus(Qt::OtherFocusReason);
        else
            focusAfterRefusedClose();
        return;
    }
    // The draft is kept only after the close step allowed an accept.
    if (m_draft && result == QDialog::Accepted)
        m_draft->keep();
    QDialog::done(result);
}

bool EditorDialog::storeDraft(const std::function<void()> &onRefusal)
{
    if (!m_draft)
        return true;
    QString refused;
    try {
        m_draft->store();
        return true;
    } catch (const AbortError &) {
        // An abort shows no message and sends the focus to the code field.
        refused = QStringLiteral("Codigo");
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        refused = e.field().isEmpty() ? QStringLiteral("Codigo") : e.field();
    }
    // onRefusal runs before the search because fieldControl() needs the control visible, and it
    // may first have to show the control's page.
    if (onRefusal)
        onRefusal();
    if (QWidget *control = fieldControl(refused))
        control->setFocus(Qt::OtherFocusReason);
    return false;
}

bool EditorDialog::discardDraft()
{
    if (!m_draft || !m_draft->isStored())
        return true;
    try {
        m_draft->discard();
        return true;
    } catch (const AbortError &) {
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    return false;
}

QWidget *EditorDialog::fieldControl(const QString &field) const
{
    if (field.isEmpty())
        return nullptr;
    // Every descendant is searched, buttons included; the first match in findChildren() order
    // wins.
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *w : controls) {
        if (w->objectName().compare(field, Qt::CaseInsensitive) == 0 && w->isEnabled() && w->isVisibleTo(this)
            && w->focusPolicy() != Qt::NoFocus)
            return w;
    }
    return nullptr;
}

void EditorDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored by the system is not a new showing of the record.
    if (event->spontaneous())
        return;
    // Placement happens on the first showing only, so a later showing keeps the position the user
    // left.
    if (!m_placed) {
        m_placed = true;
        ScreenPlacement::openWhole(*this);
    }
    m_binder->load();
    // The snapshot follows load(), which writes nothing, so it equals the record as displayed.
    m_shownValues = m_table.record().values();
    m_shown = true;
    focusOnShow();
}

void EditorDialog::focusOnShow()
{
}

void EditorDialog::focusAfterRefusedClose()
{
}

} // namespace molvar
