#pragma once

namespace molvar {

// What the program sets up on the application before its first window:
// Qt's own texts in Spanish (file and colour dialogs, the context menus of
// text boxes, the standard buttons) and an icon theme for the toolbars.
class DesktopSetup
{
public:
    // Loads Qt's Spanish translations (qtbase_es, from Qt's translation
    // folder) once; returns whether they were found. Without them Qt's
    // texts stay in English and the program works as before.
    static bool installTranslations();
    // Makes the packaged Tango theme the one icons are looked up in when the
    // desktop names no theme that has them.
    static void installIconTheme();
};

} // namespace molvar
