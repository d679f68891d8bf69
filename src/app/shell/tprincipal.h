#pragma once

#include "startupsettings.h"

#include <QHash>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

class QAction;
class QCloseEvent;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QMdiArea;
class QToolBar;

namespace molvar {

class CompanySession;
class LockKeys;
class Tbrwemp;

// The frame of the program: the work area where the list windows open as
// child windows, the menu bar and the "Accesos directos" toolbar built from
// CommandTable, and the status bar. It installs the keyboard rules on the
// application and the Spanish forms of dates and numbers.
//
// Commands whose window kind has no factory in WindowRegistry are present
// and disabled; the items that carry no action are enabled and do nothing.
class Tprincipal : public QMainWindow
{
    Q_OBJECT

public:
    explicit Tprincipal(CompanySession &session, QWidget *parent = nullptr);
    ~Tprincipal() override;

    // The start-up choice of company: the remembered one when empresas
    // still has it, otherwise the company list, modally. Then the caption
    // and the printing preferences. Returns false when the program must
    // end ("Salir", or a selection that failed and has been shown).
    bool startCompany();
    // "Cambio empresa": the child windows are closed, the company list is
    // shown modally, then the caption is set again. "Salir" in the list
    // ends the program (terminateRequested).
    void changeCompany();

    // Runs the command of a menu item, as its menu item does.
    void runCommand(const QString &item);
    // The menu item's action; nullptr when there is none.
    QAction *action(const QString &item) const;
    QToolBar *shortcutBar() const { return m_shortcuts; }
    // Null where the desktop has no notification area.
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    // The icon's menu, built whether or not the desktop shows the icon.
    QMenu *trayMenu() const { return m_trayMenu; }
    // Reads the lock keys and shows them in the status bar: an indicator
    // is greyed while its lock is off.
    void updateLockIndicators();
    QLabel *capsIndicator() const { return m_caps; }
    QLabel *numIndicator() const { return m_num; }
    // The program's icon (window, notification area).
    static QIcon programIcon();
    QMdiArea *workArea() const { return m_workArea; }

    // The printing preferences, kept on the session for every window.
    const StartupSettings::Printing &printing() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // The program must end now, without the closing question.
    void terminateRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildShortcuts();
    void buildStatusBar();
    void buildTrayIcon();
    void restoreFromTray();
    void printerSetup();
    bool isAvailable(const QString &item) const;
    bool runCompanyList();
    void openList(const QString &kind, const QString &caption);
    void openSingle(const QString &kind, const QString &caption);
    void openModal(const QString &kind, const QString &caption, bool centred);
    void arrange(const QString &how);
    void tileInLine(Qt::Orientation orientation);
    void listWindows(QMenu *menu);
    void startExternal(const QString &program);
    void terminate();
    void paintWallpaper();

    CompanySession &m_session;
    QMdiArea *m_workArea = nullptr;
    QToolBar *m_shortcuts = nullptr;
    QHash<QString, QAction *> m_actions;
    // The entries of the open child windows at the end of "Ventana".
    QList<QAction *> m_windowEntries;
    QHash<QString, QPointer<QWidget>> m_singles;
    QPixmap m_wallpaper;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    QLabel *m_caps = nullptr;
    QLabel *m_num = nullptr;
    LockKeys *m_lockKeys = nullptr;
    bool m_terminating = false;
};

} // namespace molvar
