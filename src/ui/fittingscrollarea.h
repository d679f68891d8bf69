#pragma once

#include <QScrollArea>

namespace molvar {

// A scroll area for the body of a window that may be taller than a small
// screen: it proposes the whole size of its contents as long as the screen
// holds it (leaving room for the window's buttons, title bar and a task
// bar) and scrolls vertically below that, never horizontally.
class FittingScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit FittingScrollArea(QWidget *parent = nullptr);

    // What the rest of the window needs beside the area on the screen.
    static constexpr int kRoomAround = 170;
    // The least height the area asks for.
    static constexpr int kMinimumHeight = 240;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int frameAndBar() const;
};

} // namespace molvar
