/*
 * Builds a code box as a line edit and a "..." tool button in a row without margins, with the
 * widget's focus handed on to the edit. setPicker and setReadOnly decide together whether the
 * button is enabled. pick runs the list window and passes the chosen values to the editor's
 * function. setCheck wraps the look-up in a LeaveFieldCheck on the edit, which check() can also
 * run on demand. An event filter on the edit turns F2 into pick().
 */
#include "codebox.h"

#include "picker.h"
#include "windowregistry.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace molvar {

CodeBox::CodeBox(const QString &objectName, QWidget *cancel, QWidget *parent)
    : QWidget(parent)
    , m_cancel(cancel)
{
    setObjectName(objectName + QStringLiteral("Box"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(objectName);
    m_edit->setMaximumWidth(110);
    m_edit->installEventFilter(this);
    m_button = new QToolButton(this);
    m_button->setObjectName(objectName + QStringLiteral("_buscar"));
    m_button->setText(QStringLiteral("..."));
    // The button is reached with the mouse; the keyboard has F2.
    m_button->setFocusPolicy(Qt::NoFocus);
    // Stays disabled until setPicker names a registered window kind.
    m_button->setEnabled(false);
    connect(m_button, &QToolButton::clicked, this, [this] { pick(); });
    layout->addWidget(m_edit);
    layout->addWidget(m_button);
    // Giving the focus to the whole box puts it in the edit.
    setFocusProxy(m_edit);
}

void CodeBox::setPicker(CompanySession &session, const QString &windowKind, SelectionValues::Kind kind,
                        Chosen chosen, const QString &hint)
{
    m_session = &session;
    m_windowKind = windowKind;
    m_kind = kind;
    m_chosen = std::move(chosen);
    m_button->setToolTip(hint);
    m_button->setEnabled(!m_readOnly && WindowRegistry::has(windowKind));
}

void CodeBox::setCheck(LeaveFieldCheck::Check check)
{
    // Replacing the check deletes the previous one, so only one look-up watches the edit.
    delete m_check;
    // A read-only box keeps whatever it shows.
    m_check = new LeaveFieldCheck(m_edit, m_cancel, [this, check = std::move(check)] { return m_readOnly || check(); });
}

bool CodeBox::pick()
{
    // Also refuses when setPicker was never called (no session) or the window kind is not
    // registered now.
    if (!m_session || m_readOnly || !isEnabled() || !WindowRegistry::has(m_windowKind))
        return false;
    const bool chosen = Picker::pick(*m_session, m_windowKind, m_kind, window());
    if (chosen && m_chosen)
        m_chosen(SelectionValues::instance());
    if (m_edit->isVisible())
        m_edit->setFocus(Qt::OtherFocusReason);
    return chosen;
}

bool CodeBox::check()
{
    // No look-up, a read-only box or a disabled edit all count as passing.
    return !m_check || m_readOnly || !m_edit->isEnabled() || m_check->run();
}

bool CodeBox::isRefocusPending() const
{
    return m_check && m_check->isRefocusPending();
}

void CodeBox::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_edit->setReadOnly(readOnly);
    m_button->setEnabled(!readOnly && WindowRegistry::has(m_windowKind));
}

bool CodeBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2 && m_f2Picks) {
        pick();
        // The F2 is consumed, so the edit never receives it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace molvar
