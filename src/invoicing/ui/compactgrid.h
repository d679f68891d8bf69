#pragma once

#include <QTableView>

namespace molvar {

// A grid that asks for a few rows' height only: the direct invoice editor
// stacks two of them and must still open whole on a 1366x768 screen. It
// grows with the window like any grid.
class CompactGrid : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;

    QSize sizeHint() const override;
};

} // namespace molvar
