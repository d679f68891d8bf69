/*
 * Reads which database engine to use from the [Database] group of molvar.ini in the settings
 * folder, and writes back the read-only user name. Any Engine value other than postgresql or
 * postgres leaves the EngineConfig as default-constructed; the PostgreSQL keys take their defaults
 * when missing.
 */
#include "enginesettings.h"

#include "folderlists.h"

#include <QSettings>

namespace molvar {

QString EngineSettings::configFolder()
{
    return FolderLists::settingsFolder();
}

QString EngineSettings::iniFile()
{
    return configFolder() + QStringLiteral("/molvar.ini");
}

EngineConfig EngineSettings::load(const QString &iniFile)
{
    EngineConfig c;
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Database"));
    // Trimmed and lowercased, so " PostgreSQL " is accepted.
    const QString engine = ini.value(QStringLiteral("Engine")).toString().trimmed().toLower();
    if (engine == QLatin1String("postgresql") || engine == QLatin1String("postgres")) {
        c.engine = Engine::Postgresql;
        c.host = ini.value(QStringLiteral("Host"), QStringLiteral("localhost")).toString();
        c.port = ini.value(QStringLiteral("Port"), 5432).toInt();
        c.database = ini.value(QStringLiteral("Database"), QStringLiteral("molvar")).toString();
        c.user = ini.value(QStringLiteral("User")).toString();
        c.readOnlyUser = ini.value(QStringLiteral("ReadOnlyUser")).toString().trimmed();
    }
    ini.endGroup();
    return c;
}

bool EngineSettings::saveReadOnlyUser(const QString &name, const QString &iniFile)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    // The group prefix writes the same key that load() reads inside [Database]; sync() then lets
    // status() report a failed write.
    ini.setValue(QStringLiteral("Database/ReadOnlyUser"), name);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace molvar
