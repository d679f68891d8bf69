#pragma once

#include <QMenu>

namespace molvar {

// The menu of the notification-area icon: a strip down its left side in a
// green gradient carrying "Molvar 4.0" in bold white, with the items to its
// right.
class TrayMenu : public QMenu
{
    Q_OBJECT

public:
    explicit TrayMenu(QWidget *parent = nullptr);

    static QString stripText() { return QStringLiteral("Molvar 4.0"); }
    static constexpr int StripWidth = 24;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace molvar
