// The planning calendar's storage and settings on both engines: which
// entries the days shown list (a table of edges), saving, changing and
// deleting an entry, the end-before-start refusal, the stored colour's byte
// order, the settings file with its defaults and slots, the past warning.

#include "agendasettings.h"
#include "database.h"
#include "databaseerror.h"
#include "planningcolour.h"
#include "planningentries.h"
#include "testenvironment.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// The first day shown; every time in the tests is an offset from it through at().
const QDate kFirst(2026, 12, 14);

// Offsets from kFirst: for example, at(-1, 22) is 22:00 on the day before it.
QDateTime at(int dayOffset, int hour, int minute = 0)
{
    return QDateTime(kFirst.addDays(dayOffset), QTime(hour, minute));
}

PlanningEntry entry(const QString &caption, const QDateTime &start, const QDateTime &end)
{
    PlanningEntry e;
    e.caption = caption;
    e.start = start;
    e.end = end;
    return e;
}

} // namespace

class TstPlanningEntries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void daysShownListOverlappingEntries_data();
    void daysShownListOverlappingEntries();
    void entrySavedChangedDeleted();
    void colourKeepsItsByteOrder_data();
    void colourKeepsItsByteOrder();
    void settingsFileAndSlots();
    void pastWarning_data();
    void pastWarning();
};

void TstPlanningEntries::daysShownListOverlappingEntries_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("listed");
    // The window runs from at(0, 0) to at(days, 0); an entry is listed when it starts before the
    // window's end and ends after its start, so an end exactly at the first midnight or a start at
    // at(3, 0) with three days shown is left out, while an end at at(7, 0) with seven days shown
    // is listed.
    QTest::newRow("inside the first day") << at(0, 10) << at(0, 11) << 3 << true;
    QTest::newRow("starts at midnight of the first day") << at(0, 0) << at(0, 1) << 3 << true;
    QTest::newRow("began the day before, goes on into it") << at(-1, 22) << at(0, 2) << 3 << true;
    QTest::newRow("ends at midnight of the first day") << at(-1, 22) << at(0, 0) << 3 << false;
    QTest::newRow("the day before") << at(-1, 10) << at(-1, 11) << 3 << false;
    QTest::newRow("last day shown") << at(2, 20) << at(2, 21) << 3 << true;
    QTest::newRow("day after the last shown") << at(3, 0) << at(3, 1) << 3 << false;
    QTest::newRow("seventh day, ends at its midnight") << at(6, 23) << at(7, 0) << 7 << true;
    QTest::newRow("eighth day with seven shown") << at(7, 0) << at(7, 1) << 7 << false;
}

void TstPlanningEntries::daysShownListOverlappingEntries()
{
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QFETCH(int, days);
    QFETCH(bool, listed);
    // Each row gets its own company, so only the entry saved here can be listed.
    TestEnvironment env;
    env.createCompany();
    auto db = env.openCompany();
    PlanningEntry e = entry(QStringLiteral("Clínica Ñandú"), start, end);
    PlanningEntries::save(*db, e);
    // Asks for the span from the first day's midnight to the midnight after the last day shown.
    const QList<PlanningEntry> shown = PlanningEntries::between(*db, at(0, 0), at(days, 0));
    QCOMPARE(shown.size(), listed ? 1 : 0);
    if (listed) {
        QCOMPARE(shown.first().start, start);
        QCOMPARE(shown.first().end, end);
        QCOMPARE(shown.first().caption, QStringLiteral("Clínica Ñandú"));
    }
}

void TstPlanningEntries::entrySavedChangedDeleted()
{
    TestEnvironment env;
    env.createCompany();
    auto db = env.openCompany();
    PlanningEntry e = entry(QStringLiteral("Dental Sur"), at(0, 9), at(0, 10, 30));
    e.notes = QStringLiteral("Prueba de metal\ncon «comillas» y 'apóstrofos'");
    e.colour = PlanningColour::fromRgb(255, 0, 0);
    e.code = QStringLiteral("12");
    e.phone = QStringLiteral("955123456");
    e.patient = QStringLiteral("Ana López");
    e.text4 = QStringLiteral("cuatro");
    PlanningEntries::save(*db, e);
    // save gives a new entry its key, at most 40 characters long.
    QVERIFY(!e.key.isEmpty());
    QVERIFY(e.key.size() <= 40);

    PlanningEntry read = PlanningEntries::find(*db, e.key);
    QCOMPARE(read.notes, e.notes);
    // fromRgb(255, 0, 0) was stored as the number 255.
    QCOMPARE(read.colour, 255.0);
    QCOMPARE(read.code, QStringLiteral("12"));
    QCOMPARE(read.phone, QStringLiteral("955123456"));
    QCOMPARE(read.patient, QStringLiteral("Ana López"));
    QCOMPARE(read.text4, QStringLiteral("cuatro"));

    read.end = at(0, 12);
    read.patient = QStringLiteral("Luis");
    // Saving with the key already set changes the entry instead of adding one: a single entry is
    // listed afterwards.
    PlanningEntries::save(*db, read);
    const QList<PlanningEntry> shown = PlanningEntries::between(*db, at(0, 0), at(1, 0));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().end, at(0, 12));
    QCOMPARE(shown.first().patient, QStringLiteral("Luis"));

    // Ending where, or before, it starts is refused and changes nothing.
    for (const QDateTime &end : {at(0, 9), at(0, 8)}) {
        // A copy, so read keeps its valid 12:00 end for the check that follows.
        PlanningEntry wrong = read;
        wrong.end = end;
        try {
            PlanningEntries::save(*db, wrong);
            QFAIL("guardada una cita que acaba antes de empezar");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.message(), PlanningEntries::endBeforeStartMessage());
        }
    }
    QCOMPARE(PlanningEntries::find(*db, e.key).end, at(0, 12));

    PlanningEntries::remove(*db, e.key);
    QVERIFY(PlanningEntries::between(*db, at(0, 0), at(1, 0)).isEmpty());
}

void TstPlanningEntries::colourKeepsItsByteOrder_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    // Red sits in the low byte: stored = red + green·256 + blue·65536; for example, pale yellow is
    // 255 + 255·256 + 204·65536 = 13434879.
    QTest::newRow("red") << 255.0 << 255 << 0 << 0;
    QTest::newRow("green") << 65280.0 << 0 << 255 << 0;
    QTest::newRow("blue") << 16711680.0 << 0 << 0 << 255;
    QTest::newRow("pale yellow") << 13434879.0 << 255 << 255 << 204;
    QTest::newRow("mixed") << double(0x123456) << 0x56 << 0x34 << 0x12;
}

void TstPlanningEntries::colourKeepsItsByteOrder()
{
    QFETCH(double, stored);
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    // Starting at -1 makes any channel toRgb fails to set fail the comparison.
    int r = -1, g = -1, b = -1;
    PlanningColour::toRgb(stored, r, g, b);
    QCOMPARE(QList<int>({r, g, b}), QList<int>({red, green, blue}));
    // The round trip must give back the same stored number.
    QCOMPARE(PlanningColour::fromRgb(r, g, b), stored);
}

void TstPlanningEntries::settingsFileAndSlots()
{
    QTemporaryDir folder;
    // An empty folder has no settings file, so every value is the default.
    AgendaSettings defaults = AgendaSettings::load(folder.path());
    QCOMPARE(QList<int>({defaults.days, defaults.scale, defaults.hour1, defaults.minute1, defaults.hour2, defaults.minute2}),
             QList<int>({3, 30, 9, 0, 21, 0}));
    // With the defaults, 9:00 is 540 minutes and 540 / 30 = 18; 21:00 is 1260 minutes and 1260 /
    // 30 = 42.
    QCOMPARE(defaults.firstSlot(), 18);
    QCOMPARE(defaults.lastSlot(), 42);

    AgendaSettings s;
    s.days = 7;
    s.scale = 45;
    s.hour1 = 8;
    s.minute1 = 40;
    s.hour2 = 19;
    s.minute2 = 10;
    QVERIFY(s.save(folder.path()));
    const AgendaSettings read = AgendaSettings::load(folder.path());
    QCOMPARE(QList<int>({read.days, read.scale, read.hour1, read.minute1, read.hour2, read.minute2}),
             QList<int>({7, 45, 8, 40, 19, 10}));
    // 520 is 8·60 + 40 and 1150 is 19·60 + 10, the minutes of the saved times.
    QCOMPARE(read.firstSlot(), 520 / 45);        // 11, rounded down
    QCOMPARE(read.lastSlot(), (1150 + 44) / 45); // 26, rounded up

    // What no one could have chosen reads as the default.
    {
        // Scoped, so the QSettings object writes the file when it is destroyed, before load reads
        // it.
        QSettings ini(AgendaSettings::fileName(folder.path()), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Agenda/Dias"), 9);
        ini.setValue(QStringLiteral("Agenda/Escala"), QStringLiteral("25"));
        ini.setValue(QStringLiteral("Agenda/Minuto1"), 7);
    }
    const AgendaSettings odd = AgendaSettings::load(folder.path());
    // A days value of 9, a scale of "25" and minute 7 fall back to 3, 30 and 0, while hour1 keeps
    // the 8 saved above.
    QCOMPARE(odd.days, 3);
    QCOMPARE(odd.scale, 30);
    QCOMPARE(odd.minute1, 0);
    QCOMPARE(odd.hour1, 8);
}

void TstPlanningEntries::pastWarning_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<bool>("past");
    QTest::newRow("yesterday") << QDate(2026, 12, 13) << QTime(23, 0) << true;
    QTest::newRow("today, started") << QDate(2026, 12, 14) << QTime(9, 0) << true;
    QTest::newRow("today, to come") << QDate(2026, 12, 14) << QTime(11, 0) << false;
    QTest::newRow("tomorrow") << QDate(2026, 12, 15) << QTime(0, 0) << false;
}

void TstPlanningEntries::pastWarning()
{
    QFETCH(QDate, day);
    QFETCH(QTime, start);
    QFETCH(bool, past);
    // Now is fixed at 10:30 on kFirst's date: a start before it is past, so 9:00 that day is past
    // and 11:00 is not.
    QCOMPARE(PlanningEntries::isPast(day, start, QDateTime(QDate(2026, 12, 14), QTime(10, 30))), past);
}

// GUI-less main: these tests create no widgets.
QTEST_GUILESS_MAIN(TstPlanningEntries)
#include "tst_planningentries.moc"
