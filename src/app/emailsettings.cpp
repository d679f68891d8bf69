/*
 * Reads and writes the SMTP settings kept across two ini files and a SecretStore. The shared file
 * of the program folder always holds Email generico, which selects the file, program or user, for
 * the remaining keys. The password lives only in the store, under a key built from that selected
 * folder. load() also moves a legacy plain-text password out of the ini file into the store.
 */
#include "emailsettings.h"

#include "secretstore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace molvar {

namespace {

const QString kGroup = QStringLiteral("Smtp");
const QString kGeneric = QStringLiteral("Email generico");
const QString kServer = QStringLiteral("Servidor");
const QString kPort = QStringLiteral("Puerto");
const QString kUser = QStringLiteral("Usuario");
const QString kPassword = QStringLiteral("Password");
const QString kGmail = QStringLiteral("Gmail");
const QString kSsl = QStringLiteral("Ssl");
const QString kMode = QStringLiteral("Modo");

} // namespace

bool EmailSettings::isValidMode(const QString &mode)
{
    // Exact, case-sensitive comparison: "automatico" is rejected.
    return mode.isEmpty() || mode == QStringLiteral("Automatico")
           || mode == QStringLiteral("Implicito") || mode == QStringLiteral("Explicito")
           || mode == QStringLiteral("Ninguno");
}

QString EmailSettings::iniFile(const QString &folder)
{
    return QDir(folder).filePath(fileName());
}

QString EmailSettings::passwordKey(const QString &folder)
{
    // The key uses the absolute clean path, so two spellings of one folder share a password, while
    // the program and user folders get separate ones.
    return QStringLiteral("smtp:") + QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

bool EmailSettings::load(const QString &programFolder, const QString &userFolder)
{
    return load(programFolder, userFolder, SecretStore(userFolder));
}

bool EmailSettings::load(const QString &programFolder, const QString &userFolder,
                         const SecretStore &store)
{
    *this = EmailSettings();
    {
        QSettings shared(iniFile(programFolder), QSettings::IniFormat);
        shared.beginGroup(kGroup);
        // True when the file or key is missing, so the shared file is used by default.
        genericEmail = shared.value(kGeneric, true).toBool();
    }

    const QString folder = genericEmail ? programFolder : userFolder;
    const QString key = passwordKey(folder);
    bool ok = true;
    // Without an ini file every value stays at its default, but the password is still read from
    // the store.
    if (!QFileInfo::exists(iniFile(folder))) {
        password = store.read(key);
        return ok;
    }

    QSettings file(iniFile(folder), QSettings::IniFormat);
    file.beginGroup(kGroup);
    server = file.value(kServer).toString();
    port = file.value(kPort, 0).toInt();
    user = file.value(kUser).toString();
    gmail = file.value(kGmail, false).toBool();
    ssl = file.value(kSsl, false).toBool();
    mode = file.value(kMode).toString();
    // An unknown Modo is read as "not chosen" rather than kept as garbage.
    if (!isValidMode(mode))
        mode.clear();

    if (file.contains(kPassword)) {
        // Legacy plain-text password: it wins this once, then leaves the file.
        // It is removed only after the store took it, so it is never lost.
        password = file.value(kPassword).toString();
        if (store.write(key, password)) {
            file.remove(kPassword);
            file.sync();
            // The password is already in the store here; ok only reports whether removing it from
            // the file was written to disk.
            ok = file.status() == QSettings::NoError;
        } else {
            // The store refused it: the password stays loaded and stays in the ini file, to be
            // moved on a later load.
            ok = false;
        }
    } else {
        password = store.read(key);
    }
    return ok;
}

bool EmailSettings::save(const QString &programFolder, const QString &userFolder) const
{
    return save(programFolder, userFolder, SecretStore(userFolder));
}

bool EmailSettings::save(const QString &programFolder, const QString &userFolder,
                         const SecretStore &store) const
{
    bool ok = true;
    {
        // Scoped so this QSettings is synced and destroyed before the next one opens, which is the
        // same file when genericEmail is true.
        QSettings shared(iniFile(programFolder), QSettings::IniFormat);
        shared.beginGroup(kGroup);
        shared.setValue(kGeneric, genericEmail);
        shared.sync();
        ok = shared.status() == QSettings::NoError;
    }

    const QString folder = genericEmail ? programFolder : userFolder;
    // On failure nothing more is written and the password is not stored, but Email generico has
    // already been saved.
    if (!QDir().mkpath(folder))
        return false;
    {
        QSettings file(iniFile(folder), QSettings::IniFormat);
        file.beginGroup(kGroup);
        file.setValue(kServer, server);
        file.setValue(kPort, port);
        file.setValue(kUser, user);
        file.setValue(kGmail, gmail);
        file.setValue(kSsl, ssl);
        file.setValue(kMode, mode);
        // Never in the file, not even a stale copy from an older version.
        file.remove(kPassword);
        file.sync();
        ok = ok && file.status() == QSettings::NoError;
    }
    // The store write is the left operand, so it runs even when an ini file failed.
    return store.write(passwordKey(folder), password) && ok;
}

} // namespace molvar
