/*
 * Paints the planning calendar and turns mouse and key input into signals. setLayout fixes the
 * days and slots shown, and setEntries the entries. pieces() cuts each entry into one rectangle
 * per day column it overlaps, and both painting and hit testing use those rectangles. m_chosen
 * holds the chosen entry's key, and the m_selection fields hold a run of slots on one day picked
 * by pressing and dragging.
 */
#include "plannerview.h"

#include "planningcolour.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace molvar {

namespace {

// The header row holds the day names and the left column the slot times; each slot row is
// kRowHeight pixels high.
constexpr int kHeaderHeight = 36;
constexpr int kTimeWidth = 56;
constexpr int kRowHeight = 22;

QColor colourOf(double stored)
{
    int r = 0, g = 0, b = 0;
    PlanningColour::toRgb(stored, r, g, b);
    return QColor(r, g, b);
}

} // namespace

PlannerView::PlannerView(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setMinimumHeight(kHeaderHeight + 4 * kRowHeight);
}

QString PlannerView::dayName(const QDate &day)
{
    static const QStringList names = {QStringLiteral("Lun"), QStringLiteral("Mar"), QStringLiteral("Mie"),
                                      QStringLiteral("Juv"), QStringLiteral("Vie"), QStringLiteral("Sab"),
                                      QStringLiteral("Dom")};
    // dayOfWeek counts from 1 for Monday, so index 0 is Monday's name.
    return names.value(day.dayOfWeek() - 1);
}

void PlannerView::setLayout(const QDate &firstDay, int days, int scaleMinutes, int firstSlot, int lastSlot)
{
    m_firstDay = firstDay;
    // Days are clamped to 1..7, the scale to at least one minute, and the last slot to after the
    // first. So slotCount is at least 1, and neither columnWidth nor pieces divides by zero.
    m_days = qBound(1, days, 7);
    m_scale = qMax(1, scaleMinutes);
    m_firstSlot = firstSlot;
    m_lastSlot = qMax(firstSlot + 1, lastSlot);
    // The selection counts slots from the first slot shown, so a new layout drops it.
    m_selectionDay = -1;
    setMinimumHeight(kHeaderHeight + slotCount() * kRowHeight + 1);
    updateGeometry();
    update();
}

void PlannerView::setEntries(const QList<PlanningEntry> &entries)
{
    m_entries = entries;
    // The chosen key survives only if some new entry still has it; clearing it here emits no
    // chosen signal.
    bool stillThere = false;
    for (const PlanningEntry &e : entries)
        stillThere = stillThere || e.key == m_chosen;
    if (!stillThere)
        m_chosen.clear();
    update();
}

void PlannerView::choose(const QString &key)
{
    m_chosen = key;
    update();
    Q_EMIT chosen(key);
}

QStringList PlannerView::headerCaptions() const
{
    // The leading empty caption sits over the time column, so day d's caption is at index d + 1.
    QStringList out{QString()};
    for (int d = 0; d < m_days; ++d)
        out << m_firstDay.addDays(d).toString(QStringLiteral("dd/MM/yyyy"));
    return out;
}

QSize PlannerView::sizeHint() const
{
    return QSize(kTimeWidth + m_days * 160, kHeaderHeight + slotCount() * kRowHeight + 1);
}

int PlannerView::columnWidth() const
{
    return qMax(40, (width() - kTimeWidth) / m_days);
}

QDateTime PlannerView::slotStart(int day, int slot) const
{
    // Counted from midnight of the column's day: with first slot 18 and 30 minutes, slot 2 starts
    // at (18 + 2) × 30 = 600 minutes, which is 10:00.
    return QDateTime(m_firstDay.addDays(day), QTime(0, 0)).addSecs(qint64(m_firstSlot + slot) * m_scale * 60);
}

QRect PlannerView::cellRect(int day, int slot) const
{
    return QRect(kTimeWidth + day * columnWidth(), kHeaderHeight + slot * kRowHeight, columnWidth(), kRowHeight);
}

bool PlannerView::cellAt(const QPoint &point, int &day, int &slot) const
{
    if (point.x() < kTimeWidth || point.y() < kHeaderHeight)
        return false;
    // day and slot are written even when the point lies past the last column or slot; only the
    // result says whether they name a cell.
    day = (point.x() - kTimeWidth) / columnWidth();
    slot = (point.y() - kHeaderHeight) / kRowHeight;
    return day >= 0 && day < m_days && slot >= 0 && slot < slotCount();
}

QList<PlannerView::Piece> PlannerView::pieces() const
{
    QList<Piece> out;
    const qint64 slotSeconds = qint64(m_scale) * 60;
    for (const PlanningEntry &e : m_entries) {
        for (int d = 0; d < m_days; ++d) {
            const QDateTime from = slotStart(d, 0);
            const QDateTime to = slotStart(d, slotCount());
            // The entry is clipped to that day's shown slots, so an entry spanning several days
            // yields one piece per day.
            const QDateTime a = qMax(e.start, from);
            const QDateTime b = qMin(e.end, to);
            if (a >= b)
                continue;
            // The top rounds down to whole pixels and the bottom rounds up. With 30-minute slots
            // from 9:00, an entry from 9:15 to 10:10 gives 900 × 22 / 1800 = 11 and (4200 × 22 +
            // 1799) / 1800 = 52, so the piece runs from 47 to 88.
            const int top = kHeaderHeight + int(from.secsTo(a) * kRowHeight / slotSeconds);
            const int bottom = kHeaderHeight + int((from.secsTo(b) * kRowHeight + slotSeconds - 1) / slotSeconds);
            // Leaves a two-pixel margin on each side and keeps every piece at least 4 pixels high,
            // so short entries can still be clicked.
            out << Piece{e.key, QRect(kTimeWidth + d * columnWidth() + 2, top, columnWidth() - 4, qMax(4, bottom - top))};
        }
    }
    return out;
}

QString PlannerView::entryAt(const QPoint &point) const
{
    const QList<Piece> all = pieces();
    // Searches from the end, so where pieces overlap, the one painted last (on top) wins.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (it->rect.contains(point))
            return it->key;
    }
    return QString();
}

void PlannerView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const int cw = columnWidth();
    // Header: the day's name over its date.
    p.fillRect(QRect(0, 0, width(), kHeaderHeight), palette().button());
    const QStringList captions = headerCaptions();
    for (int d = 0; d < m_days; ++d) {
        const QRect cell(kTimeWidth + d * cw, 0, cw, kHeaderHeight);
        const QDate day = m_firstDay.addDays(d);
        p.setPen(day == QDate::currentDate() ? palette().highlight().color() : palette().buttonText().color());
        p.drawText(cell, Qt::AlignCenter, dayName(day) + QLatin1Char('\n') + captions.at(d + 1));
        p.setPen(palette().mid().color());
        p.drawLine(cell.topLeft(), cell.bottomLeft());
    }
    // Slots, with the time at each.
    for (int s = 0; s < slotCount(); ++s) {
        const int y = kHeaderHeight + s * kRowHeight;
        const QTime t = QTime(0, 0).addSecs((m_firstSlot + s) * m_scale * 60);
        p.setPen(palette().text().color());
        p.drawText(QRect(0, y, kTimeWidth - 4, kRowHeight), Qt::AlignRight | Qt::AlignVCenter, t.toString(QStringLiteral("HH:mm")));
        p.setPen(palette().mid().color());
        p.drawLine(kTimeWidth, y, kTimeWidth + m_days * cw, y);
    }
    for (int d = 0; d <= m_days; ++d)
        p.drawLine(kTimeWidth + d * cw, kHeaderHeight, kTimeWidth + d * cw, kHeaderHeight + slotCount() * kRowHeight);
    // The selection of empty slots.
    if (m_selectionDay >= 0) {
        // The selection may have been dragged upwards, so its ends are put in order before
        // drawing.
        const int from = qMin(m_selectionFrom, m_selectionTo);
        const int to = qMax(m_selectionFrom, m_selectionTo);
        const QRect r = cellRect(m_selectionDay, from).united(cellRect(m_selectionDay, to));
        QColor c = palette().highlight().color();
        c.setAlpha(80);
        p.fillRect(r, c);
    }
    // The entries, in their colour; the chosen one outlined.
    for (const Piece &piece : pieces()) {
        const PlanningEntry *e = nullptr;
        // Finds the entry by key; if keys repeat, the last match is used.
        for (const PlanningEntry &candidate : m_entries) {
            if (candidate.key == piece.key)
                e = &candidate;
        }
        if (!e)
            continue;
        const QColor fill = colourOf(e->colour);
        p.fillRect(piece.rect, fill);
        p.setPen(piece.key == m_chosen ? QPen(palette().highlight().color(), 2) : QPen(palette().dark().color()));
        p.drawRect(piece.rect.adjusted(0, 0, -1, -1));
        p.setPen(fill.lightness() < 110 ? Qt::white : Qt::black);
        QString text = e->start.toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + e->caption;
        if (!e->patient.isEmpty())
            text += QStringLiteral(" - ") + e->patient;
        if (!e->notes.isEmpty())
            text += QLatin1Char('\n') + e->notes;
        p.drawText(piece.rect.adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    }
}

void PlannerView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    // A press on an entry chooses it and drops any slot selection. A press on an empty cell starts
    // a one-slot selection there and unchooses the chosen entry.
    const QString key = entryAt(event->position().toPoint());
    if (!key.isEmpty()) {
        m_selectionDay = -1;
        choose(key);
        return;
    }
    int day = 0, slot = 0;
    if (cellAt(event->position().toPoint(), day, slot)) {
        m_selectionDay = day;
        m_selectionFrom = m_selectionTo = slot;
        if (!m_chosen.isEmpty())
            choose(QString());
        update();
    }
}

void PlannerView::mouseMoveEvent(QMouseEvent *event)
{
    int day = 0, slot = 0;
    // The selection grows only while the left button is held and the pointer stays in the same
    // day's column.
    if (m_selectionDay >= 0 && (event->buttons() & Qt::LeftButton) && cellAt(event->position().toPoint(), day, slot)
        && day == m_selectionDay) {
        m_selectionTo = slot;
        update();
    }
}

void PlannerView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QString key = entryAt(event->position().toPoint());
    if (!key.isEmpty()) {
        Q_EMIT editRequested(key);
        return;
    }
    int day = 0, slot = 0;
    if (!cellAt(event->position().toPoint(), day, slot))
        return;
    int from = slot, to = slot;
    // A double click inside the current selection asks for all of it; anywhere else it asks for
    // the clicked slot only. The end is the start of the slot after the last one, so slots 2 to 4
    // give 10:00 to 11:30 in the example above.
    if (m_selectionDay == day && slot >= qMin(m_selectionFrom, m_selectionTo) && slot <= qMax(m_selectionFrom, m_selectionTo)) {
        from = qMin(m_selectionFrom, m_selectionTo);
        to = qMax(m_selectionFrom, m_selectionTo);
    }
    Q_EMIT newRequested(slotStart(day, from), slotStart(day, to + 1));
}

void PlannerView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Delete && !m_chosen.isEmpty()) {
        Q_EMIT deleteRequested(m_chosen);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_chosen.isEmpty()) {
        Q_EMIT editRequested(m_chosen);
        return;
    }
    // Other keys, and Delete or Return with nothing chosen, go to QWidget.
    QWidget::keyPressEvent(event);
}

} // namespace molvar
