/*
 * Builds a row of tool buttons that step a TableComponent's cursor and keep one bookmark. Each
 * navigation slot wraps its table call in a lambda and passes it to move. move runs the lambda,
 * shows a DatabaseError to the user, ignores an AbortError without a message, and calls the moved
 * callback only when the lambda returned normally. The mark is a TableComponent::Bookmark held in
 * m_mark. setMark and clearMark enable or disable the go-back button, which they find again by its
 * tooltip through button.
 */
#include "recordnavigator.h"

#include "databaseerror.h"
#include "promptservice.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace molvar {

namespace {

// Step size of the two long moves: tenBack passes -10 to moveBy and tenForward passes 10.
constexpr int kTen = 10;

} // namespace

RecordNavigator::RecordNavigator(TableComponent &table, std::function<void()> moved, QWidget *parent)
    : QWidget(parent)
    , m_table(table)
    , m_moved(std::move(moved))
{
    setObjectName(QStringLiteral("navigator"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    // Each addButton call appends to m_buttons, and the loop below adds them to the row in that
    // order, so this call order is the left-to-right order on screen.
    addButton(QStringLiteral("Primero"), QStringLiteral("|◀"), &RecordNavigator::first);
    addButton(QStringLiteral("Diez atrás"), QStringLiteral("◀◀"), &RecordNavigator::tenBack);
    addButton(QStringLiteral("Anterior"), QStringLiteral("◀"), &RecordNavigator::previous);
    addButton(QStringLiteral("Siguiente"), QStringLiteral("▶"), &RecordNavigator::next);
    addButton(QStringLiteral("Diez adelante"), QStringLiteral("▶▶"), &RecordNavigator::tenForward);
    addButton(QStringLiteral("Último"), QStringLiteral("▶|"), &RecordNavigator::last);
    addButton(QStringLiteral("Marcar"), QStringLiteral("✓"), &RecordNavigator::setMark);
    // A button with a non-void slot: connected by hand.
    QToolButton *back = addButton(QStringLiteral("Ir a la marca"), QStringLiteral("↩"), nullptr);
    // gotoMark returns bool, so it cannot be the void member pointer that addButton takes; the
    // lambda calls it and drops the result.
    connect(back, &QToolButton::clicked, this, [this] { gotoMark(); });
    // Stays disabled until setMark stores a valid bookmark.
    back->setEnabled(false);
    for (QToolButton *b : std::as_const(m_buttons))
        row->addWidget(b);
    row->addStretch();
}

QToolButton *RecordNavigator::addButton(const QString &hint, const QString &text, void (RecordNavigator::*slot)())
{
    auto *b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setAutoRaise(true);
    // The grid keeps the focus: the navigator is worked with the mouse.
    b->setFocusPolicy(Qt::NoFocus);
    // A null slot leaves the clicked connection to the caller, as the constructor does for the
    // go-back button.
    if (slot)
        connect(b, &QToolButton::clicked, this, slot);
    m_buttons.append(b);
    return b;
}

QToolButton *RecordNavigator::button(const QString &hint) const
{
    // Linear search on the tooltip, which addButton set to the hint; the first match is returned.
    for (QToolButton *b : m_buttons) {
        if (b->toolTip() == hint)
            return b;
    }
    return nullptr;
}

void RecordNavigator::first()
{
    move([this] { m_table.first(); });
}

void RecordNavigator::tenBack()
{
    moveBy(-kTen);
}

void RecordNavigator::previous()
{
    moveBy(-1);
}

void RecordNavigator::next()
{
    moveBy(1);
}

void RecordNavigator::tenForward()
{
    moveBy(kTen);
}

void RecordNavigator::last()
{
    move([this] { m_table.last(); });
}

void RecordNavigator::moveBy(int distance)
{
    move([this, distance] {
        m_table.moveBy(distance);
        // Stepping past either end stops on the first or the last record.
        m_table.guardCursor();
    });
}

void RecordNavigator::setMark()
{
    // An empty view has no current record to bookmark, so both the old mark and the button state
    // stay as they were.
    if (m_table.isEmpty())
        return;
    m_mark = m_table.bookmark();
    // A second setMark replaces the first mark; the button is enabled only when bookmark() gave a
    // valid one.
    button(QStringLiteral("Ir a la marca"))->setEnabled(m_mark.isValid());
}

bool RecordNavigator::gotoMark()
{
    if (!m_mark.isValid())
        return false;
    bool found = false;
    // found is captured by reference and stays false if the step throws. If gotoBookmark returns
    // false without throwing, move still calls moved.
    move([this, &found] { found = m_table.gotoBookmark(m_mark); });
    return found;
}

bool RecordNavigator::move(const std::function<void()> &step)
{
    // Moves are started by buttons: a failure is shown here and never
    // reaches the event loop.
    try {
        step();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    } catch (const AbortError &) {
        return false;
    }
    // Reached only when the step returned normally; a default-constructed std::function is empty
    // and is skipped.
    if (m_moved)
        m_moved();
    return true;
}

void RecordNavigator::clearMark()
{
    // Resets to a default Bookmark and disables the button whatever the old mark was.
    m_mark = {};
    button(QStringLiteral("Ir a la marca"))->setEnabled(false);
}

} // namespace molvar
