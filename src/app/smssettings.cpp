#include "smssettings.h"

#include "secretstore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace molvar {

namespace {

// QSettings keeps the keys of section [General] at its top level.
const QString kUser = QStringLiteral("Usuario");
const QString kPassword = QStringLiteral("Clave");
const QString kAccount = QStringLiteral("Cuenta");
const QString kGateway = QStringLiteral("Pasarela");

} // namespace

QString SmsSettings::iniFile(const QString &programFolder)
{
    return QDir(programFolder).filePath(fileName());
}

QString SmsSettings::passwordKey(const QString &programFolder)
{
    return QStringLiteral("sms:") + QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
}

bool SmsSettings::load(const QString &programFolder, const SecretStore &store)
{
    *this = SmsSettings();
    const QString key = passwordKey(programFolder);
    if (!QFileInfo::exists(iniFile(programFolder))) {
        password = store.read(key);
        return true;
    }
    QSettings file(iniFile(programFolder), QSettings::IniFormat);
    user = file.value(kUser).toString();
    account = file.value(kAccount).toString();
    gateway = file.value(kGateway, defaultGateway()).toString().trimmed();
    if (gateway.isEmpty())
        gateway = defaultGateway();
    if (!file.contains(kPassword)) {
        password = store.read(key);
        return true;
    }
    // A password in the file wins this once, then leaves the file; it is
    // removed only after the store took it, so it is never lost.
    password = file.value(kPassword).toString();
    if (!store.write(key, password))
        return false;
    file.remove(kPassword);
    file.sync();
    return file.status() == QSettings::NoError;
}

} // namespace molvar
