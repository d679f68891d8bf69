/*
 * Lists subfolders and files through QDir and finds the settings and pictures folders through
 * QStandardPaths. files() splits a path at its last '/' or '\\' into a folder and a name pattern.
 * A pattern with no folder is read relative to the current folder.
 */
#include "folderlists.h"

#include "databaseerror.h"

#include <QDir>
#include <QStandardPaths>

namespace molvar {

QStringList FolderLists::subfolders(const QString &folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

QStringList FolderLists::files(const QString &path)
{
    if (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return QDir(path).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QString folder = path;
    QString pattern;
    // qMax of the two lastIndexOf results picks the later separator, so either separator works; it
    // is -1 when there is none.
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0) {
        folder = path.left(cut + 1);
        pattern = path.mid(cut + 1);
    } else {
        folder = QStringLiteral("./");
        pattern = path;
    }
    // "*.*" is every file, with or without an extension, as users expect.
    if (pattern.endsWith(QLatin1String(".*")))
        pattern.chop(2);
    QDir dir(folder);
    // For example "tmp*.*" is chopped to "tmp*", and the filters "tmp*" and "tmp*.*" then take
    // names beginning with tmp whether or not they have a dot.
    dir.setNameFilters({pattern, pattern + QStringLiteral(".*")});
    dir.setFilter(QDir::Files | QDir::Hidden);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList out = dir.entryList();
    out.removeDuplicates();
    return out;
}

QString FolderLists::settingsFolder()
{
    const QString env = qEnvironmentVariable("MOLVAR_CONFIG_DIR");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Molvar");
}

QString FolderLists::userPicturesFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        throw DatabaseError(OtherError, QStringLiteral("SHGetPathFromIDList failed : invalid pidl"));
    return pictures;
}

} // namespace molvar
