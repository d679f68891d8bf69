/*
 * Main window of the program: it builds the menu bar and the shortcut toolbar from CommandTable,
 * the lock-key indicators, the tray icon and an optional wallpaper for the MDI work area. Each
 * menu or shortcut action calls runCommand, which checks availability and then sends the item to
 * one handler per Opening kind: a reused MDI list, one cached modeless window per kind
 * (m_singles), a modal dialog, an external program, a company change or a window arrangement.
 * m_actions is filled by buildMenus and read by buildShortcuts, so the menus must be built first.
 * m_terminating lets closeEvent skip the quit question once termination has been requested.
 */
#include "tprincipal.h"

#include "commandtable.h"
#include "companysession.h"
#include "databaseerror.h"
#include "keyboardfilter.h"
#include "lockkeys.h"
#include "modalrunner.h"
#include "promptservice.h"
#include "screenplacement.h"
#include "standardquestions.h"
#include "tbrwemp.h"
#include "traymenu.h"
#include "windowregistry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>

#include <exception>

namespace molvar {

namespace {

// Dynamic property on each MDI subwindow that records the window kind that created it; openList
// compares it to reuse a list instead of opening a second one.
const char *const kKindProperty = "molvarKind";

// Absolute path of a file in the executable's folder; used both to test that an external program
// exists and to start it.
QString programFolderFile(const QString &name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

} // namespace

Tprincipal::Tprincipal(CompanySession &session, QWidget *parent)
    : QMainWindow(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Tprincipal"));
    setWindowTitle(QStringLiteral("Molvar"));

    // Dates "dd/mm/yyyy" and the decimal comma for the whole program.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    // Installed on the whole application, so it sees the key events of every window; it is
    // parented to this window, which deletes it.
    qApp->installEventFilter(new KeyboardFilter(this));

    m_workArea = new QMdiArea(this);
    m_workArea->setObjectName(QStringLiteral("workArea"));
    m_workArea->setBackground(Qt::white);
    setCentralWidget(m_workArea);
    // The wallpaper is optional: a missing or unreadable picture leaves the
    // work area white.
    m_wallpaper.load(m_session.workspace().folder().path(QStringLiteral("bmp/fondo800x600.bmp")));
    // The resize filter is installed only when a picture loaded; eventFilter then redraws the
    // centred picture at every resize of the area.
    if (!m_wallpaper.isNull())
        m_workArea->installEventFilter(this);

    buildMenus();
    // Must follow buildMenus: each shortcut copies the enabled state of the menu action stored in
    // m_actions.
    buildShortcuts();
    buildStatusBar();
    buildTrayIcon();
    setWindowIcon(programIcon());
}

Tprincipal::~Tprincipal()
{
    // These windows are parented to this window (see openSingle). A window already destroyed
    // leaves a null QPointer, and deleting null does nothing.
    for (const QPointer<QWidget> &w : std::as_const(m_singles))
        delete w.data();
}

const StartupSettings::Printing &Tprincipal::printing() const
{
    return m_session.printing();
}

void Tprincipal::buildMenus()
{
    menuBar()->setObjectName(QStringLiteral("Principal"));
    QHash<QString, QMenu *> menus;
    // Commands are added in table order. Example: for the menu "Archivo/Listados", the top menu
    // "Archivo" is created if it is new, then the submenu "Listados" is added under it, and both
    // are stored by their full path so later items reuse them.
    for (const CommandTable::Command &c : CommandTable::commands()) {
        QMenu *menu = menus.value(c.menu);
        if (!menu) {
            // A submenu sits in its top-level menu where its first item goes.
            const QString top = c.menu.section(QLatin1Char('/'), 0, 0);
            QMenu *topMenu = menus.value(top);
            if (!topMenu) {
                topMenu = menuBar()->addMenu(top);
                menus.insert(top, topMenu);
            }
            menu = topMenu;
            if (c.menu != top) {
                // Everything after the first slash becomes one submenu title, so "A/B/C" gives a
                // single submenu named "B/C", not two levels.
                menu = topMenu->addMenu(c.menu.section(QLatin1Char('/'), 1));
                menus.insert(c.menu, menu);
            }
        }
        // The property marks menus that are already connected, so a menu holding several Arrange
        // items gets only one aboutToShow connection.
        if (c.opening == CommandTable::Opening::Arrange && !menu->property("listsWindows").toBool()) {
            // The menu that arranges the windows also lists them.
            menu->setProperty("listsWindows", true);
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { listWindows(menu); });
        }
        QAction *a = menu->addAction(c.item);
        // Availability is fixed when the menu is built; for example, an External item whose
        // program file is absent stays disabled.
        a->setEnabled(isAvailable(c.item));
        // Copied so the lambda keeps the item's text by value.
        const QString item = c.item;
        connect(a, &QAction::triggered, this, [this, item] { runCommand(item); });
        m_actions.insert(c.item, a);
    }
}

void Tprincipal::buildShortcuts()
{
    m_shortcuts = addToolBar(QStringLiteral("Accesos directos"));
    m_shortcuts->setObjectName(QStringLiteral("Accesos directos"));
    m_shortcuts->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const CommandTable::Shortcut &s : CommandTable::shortcuts()) {
        if (s.separatorBefore)
            m_shortcuts->addSeparator();
        QAction *a = m_shortcuts->addAction(QIcon::fromTheme(s.icon), s.text);
        const QAction *menuAction = m_actions.value(s.item);
        // A shortcut whose item has no menu action stays disabled.
        a->setEnabled(menuAction && menuAction->isEnabled());
        const QString item = s.item;
        connect(a, &QAction::triggered, this, [this, item] { runCommand(item); });
    }
}

void Tprincipal::buildStatusBar()
{
    m_caps = new QLabel(QStringLiteral("Bloq Mayús"), this);
    m_caps->setObjectName(QStringLiteral("BloqMayus"));
    m_num = new QLabel(QStringLiteral("Bloq Num"), this);
    m_num->setObjectName(QStringLiteral("BloqNum"));
    statusBar()->addPermanentWidget(m_caps);
    statusBar()->addPermanentWidget(m_num);
    m_lockKeys = new LockKeys(this);
    qApp->installEventFilter(m_lockKeys);
    // The keys can change in any program: the indicators are read again
    // a few times a second.
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &Tprincipal::updateLockIndicators);
    // The timer fires every 300 ms.
    timer->start(300);
    updateLockIndicators();
}

void Tprincipal::updateLockIndicators()
{
    // The enabled state is the display: a greyed label means the key is off.
    m_caps->setEnabled(m_lockKeys->capsLock());
    m_num->setEnabled(m_lockKeys->numLock());
}

QIcon Tprincipal::programIcon()
{
    // The icon is drawn at run time, with no image file: a green rounded square holding a white
    // "M". It serves as both the window icon and the tray icon.
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x00, 0x80, 0x40));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    QFont bold;
    bold.setBold(true);
    bold.setPixelSize(40);
    p.setFont(bold);
    p.setPen(Qt::white);
    p.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("M"));
    p.end();
    return QIcon(picture);
}

void Tprincipal::buildTrayIcon()
{
    m_trayMenu = new TrayMenu(this);
    connect(m_trayMenu->addAction(QStringLiteral("Configurar impresora")), &QAction::triggered, this,
            &Tprincipal::printerSetup);
    m_trayMenu->addAction(QStringLiteral("Acerca de..."));  // carries no action
    m_trayMenu->addSeparator();
    connect(m_trayMenu->addAction(QStringLiteral("Salir")), &QAction::triggered, this, &QWidget::close);
    // The tray menu is always built, but without a system tray the function returns before any
    // icon is created.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(programIcon(), this);
    m_tray->setToolTip(QStringLiteral("Molvar"));
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            restoreFromTray();
    });
    m_tray->show();
}

void Tprincipal::restoreFromTray()
{
    // A minimised window comes back maximised.
    if (isMinimized())
        showMaximized();
    show();
    raise();
    activateWindow();
}

void Tprincipal::printerSetup()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QStringLiteral("Configurar impresora"));
    ModalRunner::run(dialog);
}

bool Tprincipal::isAvailable(const QString &item) const
{
    // An item missing from the command table is never available.
    const CommandTable::Command *c = CommandTable::find(item);
    if (!c)
        return false;
    switch (c->opening) {
    case CommandTable::Opening::ChangeCompany:
    case CommandTable::Opening::Arrange:
    case CommandTable::Opening::Nothing:
        return true;
    case CommandTable::Opening::External:
        // For External commands the kind is a file name in the program folder; the item is enabled
        // only while that file exists.
        return QFileInfo::exists(programFolderFile(c->kind));
    case CommandTable::Opening::OpenList:
    case CommandTable::Opening::SingleModeless:
    case CommandTable::Opening::Modal:
    case CommandTable::Opening::ModalCentred:
        break;
    }
    // The window-opening kinds fall through to here and are available only when a factory is
    // registered for the kind.
    return WindowRegistry::has(c->kind);
}

QAction *Tprincipal::action(const QString &item) const
{
    return m_actions.value(item);
}

void Tprincipal::runCommand(const QString &item)
{
    const CommandTable::Command *c = CommandTable::find(item);
    // The availability check is repeated, so an unknown or unavailable item does nothing, whether
    // it comes from a menu or a shortcut.
    if (!c || !isAvailable(item))
        return;
    try {
        switch (c->opening) {
        case CommandTable::Opening::OpenList:
            openList(c->kind, c->caption);
            break;
        case CommandTable::Opening::SingleModeless:
            openSingle(c->kind, c->caption);
            break;
        case CommandTable::Opening::Modal:
            openModal(c->kind, c->caption, false);
            break;
        case CommandTable::Opening::ModalCentred:
            openModal(c->kind, c->caption, true);
            break;
        case CommandTable::Opening::External:
            startExternal(c->kind);
            break;
        case CommandTable::Opening::ChangeCompany:
            changeCompany();
            break;
        case CommandTable::Opening::Arrange:
            arrange(c->kind);
            break;
        case CommandTable::Opening::Nothing:
            break;
        }
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
}

void Tprincipal::openList(const QString &kind, const QString &caption)
{
    // An open window of that kind is brought back rather than doubled.
    for (QMdiSubWindow *sub : m_workArea->subWindowList()) {
        // Example: a second "Clientes" command finds the subwindow whose kind property is
        // "Clientes", restores it if it is minimised, and activates it.
        if (sub->property(kKindProperty).toString() == kind) {
            if (sub->isMinimized())
                sub->showNormal();
            m_workArea->setActiveSubWindow(sub);
            return;
        }
    }
    // The window is created without a parent, because addSubWindow reparents it into the work
    // area. A null widget from the factory opens nothing.
    QWidget *w = WindowRegistry::factory(kind)(m_session, nullptr);
    if (!w)
        return;
    if (w->windowTitle().isEmpty())
        w->setWindowTitle(caption);
    // A maximised window passes its state on to the new one, which takes
    // the whole work area at once instead of painting into a corner first.
    const QMdiSubWindow *active = m_workArea->activeSubWindow();
    // Read before addSubWindow, since the new subwindow then becomes the active one.
    const bool maximised = active && active->isMaximized();
    QMdiSubWindow *sub = m_workArea->addSubWindow(w);
    // Closing the subwindow destroys it together with the list it holds.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setProperty(kKindProperty, kind);
    if (maximised)
        sub->showMaximized();
    else
        sub->show();
    m_workArea->setActiveSubWindow(sub);
}

void Tprincipal::arrange(const QString &how)
{
    if (how == QLatin1String("vertical")) {
        // "vertical" gives side-by-side columns, which is laid out along the horizontal axis.
        tileInLine(Qt::Horizontal);
    } else if (how == QLatin1String("horizontal")) {
        tileInLine(Qt::Vertical);
    } else if (how == QLatin1String("cascade")) {
        m_workArea->cascadeSubWindows();
    } else if (how == QLatin1String("tile")) {
        m_workArea->tileSubWindows();
    } else if (how == QLatin1String("minimize")) {
        for (QMdiSubWindow *sub : m_workArea->subWindowList())
            sub->showMinimized();
    } else if (how == QLatin1String("maximize")) {
        // The area shows one maximised window at a time: every window
        // leaves its icon and the active one (else the first) fills the area.
        QMdiSubWindow *active = m_workArea->activeSubWindow();
        for (QMdiSubWindow *sub : m_workArea->subWindowList()) {
            // Each window is maximised in turn, and the first one becomes the fallback when none
            // is active.
            sub->showMaximized();
            if (!active)
                active = sub;
        }
        if (active) {
            m_workArea->setActiveSubWindow(active);
            // Maximised again after being activated, so the chosen window is the one left filling
            // the area.
            active->showMaximized();
        }
    } else if (how == QLatin1String("close")) {
        // A window that refuses (an editor with pending changes) stays.
        m_workArea->closeAllSubWindows();
    }
}

void Tprincipal::tileInLine(Qt::Orientation orientation)
{
    // Side by side (Horizontal: "Mosaico vertical", each window as tall as
    // the area) or one above the other; minimised windows stay as they are.
    QList<QMdiSubWindow *> shown;
    for (QMdiSubWindow *sub : m_workArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized())
            shown.append(sub);
    }
    if (shown.isEmpty())
        return;
    const QRect area = m_workArea->viewport()->rect();
    // Example: width 1000 and n=3 give edges 0, 333, 666, 1000, so the widths are 333, 333 and
    // 334. The edges come from the running fraction, so the last window ends exactly at the area's
    // edge.
    const int n = int(shown.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = shown.at(i);
        // Restored first, so the window takes the geometry set below as a normal window.
        if (sub->isMaximized())
            sub->showNormal();
        QRect r;
        if (orientation == Qt::Horizontal) {
            const int x0 = area.width() * i / n;
            const int x1 = area.width() * (i + 1) / n;
            r = QRect(x0, 0, x1 - x0, area.height());
        } else {
            const int y0 = area.height() * i / n;
            const int y1 = area.height() * (i + 1) / n;
            r = QRect(0, y0, area.width(), y1 - y0);
        }
        sub->setGeometry(r);
    }
}

void Tprincipal::listWindows(QMenu *menu)
{
    // The entries from the previous showing are deleted, separator included, and the list is
    // rebuilt each time the menu opens.
    qDeleteAll(m_windowEntries);
    m_windowEntries.clear();
    const QList<QMdiSubWindow *> subs = m_workArea->subWindowList(QMdiArea::CreationOrder);
    if (subs.isEmpty())
        return;
    m_windowEntries.append(menu->addSeparator());
    int number = 0;
    for (QMdiSubWindow *sub : subs) {
        ++number;
        const QString title = sub->widget() ? sub->widget()->windowTitle() : sub->windowTitle();
        // Only the first nine entries get an "&" mnemonic, since a digit key can select one of
        // them only.
        QAction *a = menu->addAction(number < 10 ? QStringLiteral("&%1 %2").arg(number).arg(title)
                                                 : QStringLiteral("%1 %2").arg(number).arg(title));
        a->setCheckable(true);
        a->setChecked(sub == m_workArea->activeSubWindow());
        // The QPointer makes an entry do nothing if its window closed after the menu was built.
        connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (!sub)
                return;
            if (sub->isMinimized())
                sub->showNormal();
            m_workArea->setActiveSubWindow(sub);
        });
        m_windowEntries.append(a);
    }
}

void Tprincipal::openSingle(const QString &kind, const QString &caption)
{
    // A reference into the map: an unknown kind inserts a null entry, and assigning w below stores
    // the new window there.
    QPointer<QWidget> &w = m_singles[kind];
    if (!w) {
        // Parented to this window so it is owned and deleted with it; the Qt::Window flag keeps it
        // a separate top-level window.
        w = WindowRegistry::factory(kind)(m_session, this);
        if (!w)
            return;
        w->setWindowFlag(Qt::Window);
        if (w->windowTitle().isEmpty())
            w->setWindowTitle(caption);
    }
    w->show();
    w->raise();
    w->activateWindow();
}

void Tprincipal::openModal(const QString &kind, const QString &caption, bool centred)
{
    // The unique_ptr deletes the widget once the modal run ends; a widget that is not a QDialog is
    // deleted without being shown.
    std::unique_ptr<QWidget> w(WindowRegistry::factory(kind)(m_session, this));
    auto *dialog = qobject_cast<QDialog *>(w.get());
    if (!dialog)
        return;
    if (dialog->windowTitle().isEmpty())
        dialog->setWindowTitle(caption);
    if (centred)
        ScreenPlacement::centre(*dialog);
    ModalRunner::run(*dialog);
}

void Tprincipal::startExternal(const QString &program)
{
    // Started with no arguments and the program folder as its working directory.
    QProcess::startDetached(programFolderFile(program), {}, QCoreApplication::applicationDirPath());
}

bool Tprincipal::runCompanyList()
{
    Tbrwemp list(m_session, this);
    // True only when the list closed with the Selected result.
    return ModalRunner::run(list) == Tbrwemp::Selected;
}

bool Tprincipal::startCompany()
{
    // The remembered company is opened directly when its record exists; otherwise the user picks
    // one from the company list.
    const QString remembered = m_session.settings().rememberedCompany();
    bool ok = true;
    if (m_session.companyRecordExists(remembered)) {
        try {
            m_session.selectCompany(remembered);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            ok = false;
        } catch (const std::exception &) {
            // Any other standard exception gets a generic error message and also counts as a
            // failed start.
            PromptService::instance().showMessage(QStringLiteral("Error"),
                                                  QStringLiteral("Fallo de excepción general"),
                                                  PromptService::Icon::Error);
            ok = false;
        }
    } else {
        ok = runCompanyList();
    }
    if (!ok)
        return false;
    // The caption and the printing settings are read only after a company has been opened.
    setWindowTitle(m_session.caption());
    m_session.readPrinting();
    return true;
}

void Tprincipal::changeCompany()
{
    // The child windows work on the current company's module, which the
    // change destroys: they close first, and a window that refuses to close
    // (an editor with pending changes) stops the change.
    m_workArea->closeAllSubWindows();
    // Any subwindow still listed refused to close, so the change stops and the current company
    // stays open.
    if (!m_workArea->subWindowList().isEmpty())
        return;
    for (const QPointer<QWidget> &w : std::as_const(m_singles)) {
        if (w)
            w->close();
    }
    // Cancelling the company list ends the program.
    if (!runCompanyList()) {
        terminate();
        return;
    }
    setWindowTitle(m_session.caption());
}

void Tprincipal::terminate()
{
    // Set before the signal is emitted, so a close that follows skips the quit question.
    m_terminating = true;
    Q_EMIT terminateRequested();
}

bool Tprincipal::eventFilter(QObject *watched, QEvent *event)
{
    // The wallpaper is rebuilt at the work area's new size.
    if (watched == m_workArea && event->type() == QEvent::Resize)
        paintWallpaper();
    return QMainWindow::eventFilter(watched, event);
}

void Tprincipal::paintWallpaper()
{
    // White, with the picture centred.
    QPixmap background(m_workArea->size());
    background.fill(Qt::white);
    QPainter painter(&background);
    // Example: an 800-pixel-wide picture in a 600-pixel area gets x = -100, so 100 pixels are cut
    // from each side.
    painter.drawPixmap((background.width() - m_wallpaper.width()) / 2,
                       (background.height() - m_wallpaper.height()) / 2, m_wallpaper);
    painter.end();
    m_workArea->setBackground(background);
}

void Tprincipal::closeEvent(QCloseEvent *event)
{
    // Once the user has confirmed, or termination was requested, the flag is set, so a later close
    // event does not ask again.
    if (m_terminating || StandardQuestions::confirmQuit()) {
        m_terminating = true;
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace molvar
