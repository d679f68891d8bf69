/*
 * Maps one root folder to the fixed paths of the data layout and creates its folders. The
 * constructor makes the root absolute and clean, so every path derived from it is absolute. Paths
 * are built by appending to the root; nothing here checks that they exist.
 */
#include "datafolder.h"

#include <QDir>
#include <QStandardPaths>

namespace molvar {

// A relative root is resolved against the working directory at construction, so later changes of
// directory do not move it.
DataFolder::DataFolder(const QString &root)
    : m_root(QDir::cleanPath(QDir(root).absolutePath()))
{
}

DataFolder DataFolder::resolve(const QString &homeOption)
{
    // Precedence: an explicit option, then a non-empty MOLVAR_HOME, then ~/Molvar.
    if (!homeOption.isEmpty())
        return DataFolder(homeOption);
    const QString env = qEnvironmentVariable("MOLVAR_HOME");
    if (!env.isEmpty())
        return DataFolder(env);
    return DataFolder(QDir::homePath() + QStringLiteral("/Molvar"));
}

QString DataFolder::path(const QString &relative) const
{
    // Plain concatenation: `relative` is not cleaned, so ".." or a leading '/' pass through as
    // given.
    return m_root + QLatin1Char('/') + relative;
}

QString DataFolder::databaseFolder() const { return path(QStringLiteral("db")); }
// A sibling of db/, not inside it: code "A1" gives <root>/dbA1.
QString DataFolder::companyFolder(const QString &code) const { return path(QStringLiteral("db") + code); }
QString DataFolder::globalDatabaseFile() const { return path(QStringLiteral("db/molvar_ini.sqlite")); }
QString DataFolder::companyTemplateFile() const { return path(QStringLiteral("db/") + companyDatabaseFileName()); }
QString DataFolder::workTemplateFile() const { return path(QStringLiteral("db/tmpmolvar.sqlite")); }
QString DataFolder::companyDatabaseFile(const QString &code) const
{
    return companyFolder(code) + QLatin1Char('/') + companyDatabaseFileName();
}
QString DataFolder::reportFolder() const { return path(QStringLiteral("REPORT")); }
QString DataFolder::picturesFolder() const { return path(QStringLiteral("fotos")); }
QString DataFolder::exportFolder() const { return path(QStringLiteral("exportar")); }
QString DataFolder::iniFolder() const { return path(QStringLiteral("ini")); }

bool DataFolder::createLayout() const
{
    QDir dir;
    for (const QString &sub : {QStringLiteral("db"), QStringLiteral("REPORT"), QStringLiteral("fotos"),
                               QStringLiteral("exportar"), QStringLiteral("ini"), QStringLiteral("bmp")}) {
        // mkpath also succeeds for a folder that already exists. The first failure stops the loop,
        // and the folders made before it stay.
        if (!dir.mkpath(path(sub)))
            return false;
    }
    return true;
}

} // namespace molvar
