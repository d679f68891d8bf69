#pragma once

#include <QList>
#include <QString>

namespace molvar {

// The commands of the main window as data: where each one sits in the menu
// bar, the kind of window it opens and how. A window becomes reachable by
// registering a factory for its kind (WindowRegistry); until then its
// command stays present and disabled.
class CommandTable
{
public:
    enum class Opening {
        OpenList,        // open or activate a child window of that kind
        SingleModeless,  // one window reused while it exists, not modal
        Modal,           // created, shown modally, destroyed
        ModalCentred,    // the same, centred on the screen
        External,        // a program of the program folder, not waited for
        ChangeCompany,   // the company list, modally
        Arrange,         // arranges the child windows; kind names how
        Nothing,         // present and enabled; carries no action
    };

    struct Command
    {
        QString menu;      // "&Ficheros/Ficheros maestros": menu and submenu
        QString item;      // the item text
        QString kind;      // window class ("Tbrwcli"), the external program, or how to
                           // arrange ("vertical", "horizontal", "cascade", "tile",
                           // "minimize", "maximize", "close")
        QString caption;   // caption of the window it opens
        Opening opening = Opening::Nothing;
    };

    // Every menu item in menu-bar order.
    static const QList<Command> &commands();
    // The top-level menus in menu-bar order.
    static QStringList menus();
    // The command of a menu item; nullptr when there is none.
    static const Command *find(const QString &item);

    struct Shortcut
    {
        QString text;   // toolbar text
        QString item;   // menu item it does the same as
        bool separatorBefore = false;
        QString icon;   // icon name of the freedesktop naming scheme
    };
    // The toolbar "Accesos directos", left to right.
    static const QList<Shortcut> &shortcuts();
};

} // namespace molvar
