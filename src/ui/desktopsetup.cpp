#include "desktopsetup.h"

#include <QCoreApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTranslator>

namespace molvar {

bool DesktopSetup::installTranslations()
{
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

void DesktopSetup::installIconTheme()
{
    // Some platforms (offscreen, a bare X server) search only the
    // resources: the system's icon folders are added.
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList systemFolders
        = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                    QStandardPaths::LocateDirectory);
    for (const QString &folder : systemFolders) {
        if (!paths.contains(folder))
            paths.append(folder);
    }
    QIcon::setThemeSearchPaths(paths);
    // A desktop theme that has the icons wins; otherwise the toolbars use
    // Tango's (tango-icon-theme), which names every icon the program asks for.
    if (!QIcon::hasThemeIcon(QStringLiteral("x-office-address-book")))
        QIcon::setThemeName(QStringLiteral("Tango"));
    QIcon::setFallbackThemeName(QStringLiteral("Tango"));
}

} // namespace molvar
