/*
 * Reads and writes the planning window's settings in the [Agenda] group of agenda.ini in the data
 * folder, and turns the hours shown into slot numbers. load starts from the member defaults and
 * replaces each one only with a value readInt accepts. save writes all six values back and reports
 * the file's status.
 */
#include "agendasettings.h"

#include <QDir>
#include <QSettings>

namespace molvar {

namespace {

// Gives the key's value as a whole number, or the fallback when it is not a number, lies outside
// low..high or is not a multiple of step. With step 5, "7" gives the fallback and " 10 " gives 10.
int readInt(const QSettings &ini, const QString &key, int fallback, int low, int high, int step = 1)
{
    bool ok = false;
    const int value = ini.value(key).toString().trimmed().toInt(&ok);
    if (!ok || value < low || value > high || value % step != 0)
        return fallback;
    return value;
}

} // namespace

QString AgendaSettings::fileName(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("agenda.ini"));
}

bool AgendaSettings::isValidScale(int minutes)
{
    return minutes == 15 || minutes == 20 || minutes == 30 || minutes == 45 || minutes == 60;
}

AgendaSettings AgendaSettings::load(const QString &dataFolder)
{
    AgendaSettings s;
    QSettings ini(fileName(dataFolder), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Agenda"));
    s.days = readInt(ini, QStringLiteral("Dias"), s.days, 1, 7);
    // A scale inside 15..60 that is not an allowed length, such as 25, keeps the default 30.
    const int scale = readInt(ini, QStringLiteral("Escala"), s.scale, 15, 60);
    s.scale = isValidScale(scale) ? scale : s.scale;
    s.hour1 = readInt(ini, QStringLiteral("Hora1"), s.hour1, 0, 23);
    s.minute1 = readInt(ini, QStringLiteral("Minuto1"), s.minute1, 0, 55, 5);
    s.hour2 = readInt(ini, QStringLiteral("Hora2"), s.hour2, 0, 24);
    s.minute2 = readInt(ini, QStringLiteral("Minuto2"), s.minute2, 0, 55, 5);
    return s;
}

bool AgendaSettings::save(const QString &dataFolder) const
{
    QSettings ini(fileName(dataFolder), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Agenda"));
    ini.setValue(QStringLiteral("Dias"), days);
    ini.setValue(QStringLiteral("Escala"), QString::number(scale));
    ini.setValue(QStringLiteral("Hora1"), hour1);
    ini.setValue(QStringLiteral("Minuto1"), minute1);
    ini.setValue(QStringLiteral("Hora2"), hour2);
    ini.setValue(QStringLiteral("Minuto2"), minute2);
    ini.endGroup();
    // Writes to disk now, so status() reflects whether the write succeeded.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

int AgendaSettings::firstSlot() const
{
    return (hour1 * 60 + minute1) / scale;
}

int AgendaSettings::lastSlot() const
{
    const int minutes = hour2 * 60 + minute2;
    return (minutes + scale - 1) / scale;
}

} // namespace molvar
