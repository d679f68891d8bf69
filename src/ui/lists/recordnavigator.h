#pragma once

#include "tablecomponent.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace molvar {

// The navigator of the lookup and standard list windows: a row of buttons
// that move a table component (first, ten back, previous, next, ten
// forward, last) and keep one mark (set the mark, go back to it). After
// every move it calls `moved`, so that the window's grid shows the
// component's new current record.
//
// "Ir a la marca" is enabled once a mark is set. A mark whose record no
// longer belongs to the view (deleted, filtered out) leaves the component
// where it is.
class RecordNavigator : public QWidget
{
    Q_OBJECT

public:
    RecordNavigator(TableComponent &table, std::function<void()> moved, QWidget *parent = nullptr);

    // The button by its hint: "Primero", "Diez atrás", "Anterior",
    // "Siguiente", "Diez adelante", "Último", "Marcar", "Ir a la marca".
    // Null for any other text.
    QToolButton *button(const QString &hint) const;

    void first();
    void tenBack();
    void previous();
    void next();
    void tenForward();
    void last();
    // Remembers the component's current record; nothing on an empty view.
    void setMark();
    // Makes the marked record current again; returns whether it moved.
    bool gotoMark();
    bool hasMark() const { return m_mark.isValid(); }
    // Forgets the mark (the view changed so that it no longer means much).
    void clearMark();

private:
    QToolButton *addButton(const QString &hint, const QString &text, void (RecordNavigator::*slot)());
    void moveBy(int distance);
    // Runs one move and then `moved`; a failure is shown to the user and
    // skips `moved`. Returns whether the step ran.
    bool move(const std::function<void()> &step);

    TableComponent &m_table;
    std::function<void()> m_moved;
    TableComponent::Bookmark m_mark;
    QList<QToolButton *> m_buttons;
};

} // namespace molvar
