/*
 * Keeps the last e-mail sender in the INI file given at construction. Each read or write opens a
 * fresh QSettings, so nothing is cached between calls; a missing key reads as empty.
 */
#include "lastsender.h"

#include <QSettings>

namespace molvar {

namespace {
const QString kKey = QStringLiteral("Email/De");
}

LastSender::LastSender(QString iniFile) : m_iniFile(std::move(iniFile)) {}

QString LastSender::read() const
{
    return QSettings(m_iniFile, QSettings::IniFormat).value(kKey).toString().trimmed();
}

bool LastSender::write(const QString &address) const
{
    QSettings ini(m_iniFile, QSettings::IniFormat);
    ini.setValue(kKey, address);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace molvar
