#pragma once

#include "planningentry.h"

#include <QDate>
#include <QList>
#include <QWidget>

namespace molvar {

// The day planner: one column per day shown, one row per time slot, the
// entries drawn over the slots they cover in their colour. Dragging over
// empty slots of one day selects them; a double click there asks for a
// new entry over the selection, on an entry asks to edit it; Delete asks to
// delete the chosen entry. Entries are edited only through those requests.
class PlannerView : public QWidget
{
    Q_OBJECT

public:
    explicit PlannerView(QWidget *parent = nullptr);

    void setLayout(const QDate &firstDay, int days, int scaleMinutes, int firstSlot, int lastSlot);
    void setEntries(const QList<PlanningEntry> &entries);

    QDate firstDay() const { return m_firstDay; }
    int days() const { return m_days; }
    int slotCount() const { return m_lastSlot - m_firstSlot; }
    // The header captions: the first empty, then each day "dd/mm/yyyy".
    QStringList headerCaptions() const;
    // The short day names the columns show ("Dom", "Lun", ...).
    static QString dayName(const QDate &day);
    const QList<PlanningEntry> &entries() const { return m_entries; }
    QString chosenKey() const { return m_chosen; }
    void choose(const QString &key);

    // The start of `slot` (counted from the first slot shown) on column
    // `day`, and the cell under a point (false outside the slots).
    QDateTime slotStart(int day, int slot) const;
    bool cellAt(const QPoint &point, int &day, int &slot) const;
    QRect cellRect(int day, int slot) const;
    // The entry drawn under a point, or empty.
    QString entryAt(const QPoint &point) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void newRequested(const QDateTime &start, const QDateTime &end);
    void editRequested(const QString &key);
    void deleteRequested(const QString &key);
    void chosen(const QString &key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Piece
    {
        QString key;
        QRect rect;
    };
    QList<Piece> pieces() const;
    int columnWidth() const;

    QDate m_firstDay = QDate::currentDate();
    int m_days = 3;
    int m_scale = 30;
    int m_firstSlot = 18;
    int m_lastSlot = 42;
    QList<PlanningEntry> m_entries;
    QString m_chosen;
    int m_selectionDay = -1;
    int m_selectionFrom = -1;
    int m_selectionTo = -1;
};

} // namespace molvar
