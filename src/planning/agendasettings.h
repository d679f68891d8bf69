#pragma once

#include <QString>

namespace molvar {

// The planning window's display settings, section [Agenda] of agenda.ini
// in the data folder. A missing or impossible value reads as its default.
class AgendaSettings
{
public:
    int days = 3;       // 1 to 7
    int scale = 30;     // minutes per slot: 15, 20, 30, 45 or 60
    int hour1 = 9;
    int minute1 = 0;    // in steps of 5
    int hour2 = 21;
    int minute2 = 0;

    static AgendaSettings load(const QString &dataFolder);
    // Writes the six keys. False when the file cannot be written.
    bool save(const QString &dataFolder) const;
    static QString fileName(const QString &dataFolder);

    // The first and last slots shown: the first time divided by the slot
    // length rounded down, the last rounded up (30 minutes from 9:00 to
    // 21:00: 18 to 42).
    int firstSlot() const;
    int lastSlot() const;
    static bool isValidScale(int minutes);
};

} // namespace molvar
