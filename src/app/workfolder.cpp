/*
 * Locates the per-user work folder, creates its subfolders and fills it with copies of the global
 * work tables. The path is cleaned once in the constructor, so iniFolder() and iniCopyFolder()
 * only append to it. prepare() creates the folders that copyWorkTables() writes into.
 */
#include "workfolder.h"

#include "datafolder.h"
#include "databaseerror.h"
#include "folderlists.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace molvar {

WorkFolder::WorkFolder(const QString &path)
    : m_path(QDir::cleanPath(path))
{
}

WorkFolder WorkFolder::fromEnvironment()
{
    // An empty variable counts as unset.
    const QString env = qEnvironmentVariable("MOLVAR_WORK_DIR");
    if (!env.isEmpty())
        return WorkFolder(env);
    return WorkFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                      + QStringLiteral("/tmp_molvar"));
}

QString WorkFolder::iniFolder() const { return m_path + QStringLiteral("/ini"); }
QString WorkFolder::iniCopyFolder() const { return m_path + QStringLiteral("/ini/copia"); }

QString WorkFolder::creationFailedMessage()
{
    return QStringLiteral("Error creando directorio temporal de la aplicación");
}

void WorkFolder::prepare() const
{
    QDir dir;
    // mkpath also succeeds when the folder already exists; the first folder that fails ends the
    // loop with the exception.
    for (const QString &folder : {m_path, iniFolder(), iniCopyFolder()}) {
        if (!dir.mkpath(folder))
            throw DatabaseError(OtherError, creationFailedMessage());
    }
}

QStringList WorkFolder::copyWorkTables(const DataFolder &data) const
{
    const QString source = data.databaseFolder() + QLatin1Char('/');
    QStringList copied;
    for (const QString &name : FolderLists::files(source + QStringLiteral("tmp*.*"))) {
        const QString to = m_path + QLatin1Char('/') + name;
        // QFile::copy does not overwrite, so the old copy is removed first; when that removal
        // fails, the name is skipped and left out of the result.
        if (QFile::exists(to) && !QFile::remove(to))
            continue;
        if (QFile::copy(source + name, to))
            copied.append(name);
    }
    return copied;
}

} // namespace molvar
