// Table components over both engines: keyed navigation in every order,
// empty values in order fields, ranges, master links, the word filter,
// bookmarks, editing with its hooks, transactions and record locks.

#include "database.h"
#include "componentcatalog.h"
#include "databaseerror.h"
#include "dialect.h"
#include "recordlocker.h"
#include "rowwriter.h"
#include "schemacatalog.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "testenvironment.h"
#include "transaction.h"
#include "workspace.h"

#include <QSqlQuery>
#include <QtTest>

#include <algorithm>

using namespace molvar;

namespace {

// Collects Codigo from the first record to the last. isEmpty is checked first, so an empty table
// reads nothing. When next() fails it leaves the last record current.
QVariantList codesForward(TableComponent &t)
{
    QVariantList out;
    t.first();
    for (bool more = !t.isEmpty(); more; more = t.next())
        out.append(t.value(QStringLiteral("Codigo")));
    return out;
}

// The mirror of codesForward: from the last record through prior(), so the list comes out in
// descending order.
QVariantList codesBackward(TableComponent &t)
{
    QVariantList out;
    t.last();
    for (bool more = !t.isEmpty(); more; more = t.prior())
        out.append(t.value(QStringLiteral("Codigo")));
    return out;
}

// A fresh component reads what is stored, not another component's unposted buffer.
QVariantList codesOf(Database &db)
{
    TableComponent t(db, QStringLiteral("colores"));
    t.open();
    return codesForward(t);
}

// Goes through append and post, so a duplicate code throws a key violation; the transaction tests
// rely on this.
void addColour(Database &db, double code, const QString &name)
{
    TableComponent t(db, QStringLiteral("colores"));
    t.open();
    t.append();
    t.setValue(QStringLiteral("Codigo"), code);
    t.setValue(QStringLiteral("Descripcion"), name);
    t.post();
}

// Names stored in no order at all; codes follow the order they are added.
void addSpanishNames(Database &db)
{
    // The names include one empty name and pairs that differ only in case ("alba", "ALBA") or
    // accent. Codes are 1 to 11 in this order.
    const QStringList names{QStringLiteral("Zamora"), QStringLiteral("Óscar"), QStringLiteral("alba"),
                            QStringLiteral("Ñoño"),   QStringLiteral("Nuñez"), QStringLiteral("Ángel"),
                            QString(),                QStringLiteral("Álvarez"), QStringLiteral("Ortega"),
                            QStringLiteral("Nuno"),   QStringLiteral("ALBA")};
    TableComponent t(db, QStringLiteral("clientes"));
    t.open();
    for (int i = 0; i < names.size(); ++i) {
        t.append();
        t.setValue(QStringLiteral("Codigo"), i + 1);
        t.setValue(QStringLiteral("Nombre"), names.at(i));
        t.post();
    }
}

// The order the NOM index must give. The empty name comes first. "alba" (code 3) comes before
// "ALBA" (code 11) because the tie is broken by row. Nuno comes before Nuñez before Ñoño because ñ
// follows n. Ortega comes before Óscar because the accent is ignored.
QStringList spanishOrder()
{
    return {QString(),              QStringLiteral("alba"),  QStringLiteral("ALBA"), QStringLiteral("Álvarez"),
            QStringLiteral("Ángel"), QStringLiteral("Nuno"),  QStringLiteral("Nuñez"), QStringLiteral("Ñoño"),
            QStringLiteral("Ortega"), QStringLiteral("Óscar"), QStringLiteral("Zamora")};
}

} // namespace

// init and cleanup build a new environment and company for every slot, so no slot sees another's
// rows.
class TestTableComponent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_db = m_env->openCompany();
    }
    // The database is released before the environment that opened it.
    void cleanup()
    {
        m_db.reset();
        m_env.reset();
    }

    void navigatesEveryPageSize_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
        QTest::newRow("50") << 50;
    }
    // Codes are added out of order. Pages of 2 and 3 make every walk cross page boundaries; 50
    // holds all ten records in one page.
    void navigatesEveryPageSize()
    {
        QFETCH(int, pageSize);
        for (double c : {7.0, 2.0, 9.0, 1.0, 10.0, 4.0, 3.0, 8.0, 6.0, 5.0})
            addColour(*m_db, c, QStringLiteral("Color %1").arg(c));
        TableComponent t(*m_db, QStringLiteral("colores"));
        t.setPageSize(pageSize);
        t.open();
        QVariantList up;
        for (int i = 1; i <= 10; ++i)
            up.append(double(i));
        QCOMPARE(codesForward(t), up);
        // Running past the end sets eof but keeps the last record, 10, current.
        QVERIFY(t.eof());
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 10.0); // stays on the last record
        QVariantList down = up;
        std::reverse(down.begin(), down.end());
        QCOMPARE(codesBackward(t), down);
        QVERIFY(t.bof());

        t.first();
        // moveBy returns the distance actually moved. From 1, +4 reaches 5. From 5, -10 can only
        // reach 1 and returns -4. From 1, +20 stops at 10 and returns 9.
        QCOMPARE(t.moveBy(4), 4);
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 5.0);
        QCOMPARE(t.moveBy(-10), -4);
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 1.0);
        QCOMPARE(t.moveBy(20), 9);
        QCOMPARE(t.recordCount(), qint64(10));
    }

    // Running off the end sets eof. guardCursor clears it and makes the last record current; on an
    // empty table eof stays set.
    void cursorGuardMakesTheLastRecordCurrent()
    {
        addColour(*m_db, 1, QStringLiteral("a"));
        addColour(*m_db, 2, QStringLiteral("b"));
        TableComponent t(*m_db, QStringLiteral("colores"));
        t.open();
        while (t.next()) {
        }
        QVERIFY(t.eof());
        t.guardCursor();
        QVERIFY(!t.eof());
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 2.0);
        TableComponent empty(*m_db, QStringLiteral("tecnicos"));
        empty.open();
        empty.guardCursor();
        QVERIFY(empty.eof());
    }

    // An empty table is at both ends at once, neither move succeeds, and the record's fields are
    // null.
    void emptyTableIsAtBothEnds()
    {
        TableComponent t(*m_db, QStringLiteral("colores"));
        t.open();
        QVERIFY(t.isEmpty());
        QVERIFY(t.eof());
        QVERIFY(t.bof());
        QVERIFY(!t.next());
        QVERIFY(!t.prior());
        QVERIFY(t.record().isNull(QStringLiteral("Codigo")));
    }

    // The expected order comes from a stable sort that puts empty names first and compares the
    // rest plainly. One-letter patients compare the same way under the engine's order. Stability
    // keeps equal patients in insertion order.
    void emptyValuesSortFirstInEveryDirection()
    {
        // Notes ordered by patient, many without one: the order is
        // (Paciente, row) with the empty patients first, on both engines.
        const QStringList patients = {QStringLiteral("B"), QString(), QStringLiteral("A"), QString(),
                                      QStringLiteral("B"), QStringLiteral("C"), QString(), QStringLiteral("A")};
        TableComponent w(*m_db, QStringLiteral("cabalb"));
        w.open();
        for (int i = 0; i < patients.size(); ++i) {
            w.append();
            w.setValue(QStringLiteral("Serie"), QStringLiteral("A"));
            w.setValue(QStringLiteral("Albaran"), i + 1);
            w.setValue(QStringLiteral("Paciente"), patients.at(i));
            w.post();
        }
        QStringList expected;
        for (const QString &p : patients)
            expected.append(p);
        std::stable_sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
            if (a.isEmpty() != b.isEmpty())
                return a.isEmpty();
            return a < b;
        });

        // Pages of 2 and 3 split runs of equal patients across pages; 100 reads all eight at once.
        for (int pageSize : {2, 3, 100}) {
            TableComponent t(*m_db, QStringLiteral("cabalb"));
            t.setPageSize(pageSize);
            t.setIndexName(QStringLiteral("ipaciente"));
            t.open();
            QStringList forward;
            QList<int> numbers;
            for (bool more = !t.isEmpty(); more; more = t.next()) {
                forward.append(t.asString(QStringLiteral("Paciente")));
                numbers.append(int(t.asFloat(QStringLiteral("Albaran"))));
            }
            QCOMPARE(forward, expected);
            // Ties keep insertion order.
            QCOMPARE(numbers.mid(0, 3), (QList<int>{2, 4, 7}));
            QStringList backward;
            t.last();
            // more starts true because the table is known to hold rows here.
            for (bool more = true; more; more = t.prior())
                backward.prepend(t.asString(QStringLiteral("Paciente")));
            QCOMPARE(backward, expected);
        }

        TableComponent t(*m_db, QStringLiteral("cabalb"));
        t.setIndexName(QStringLiteral("ipaciente"));
        t.open();
        // findNearest lands on the first record at or after the key. Asked for the empty value, it
        // lands on the first empty patient, whose field is null.
        QVERIFY(t.findNearest({QStringLiteral("B")}));
        QCOMPARE(t.asString(QStringLiteral("Paciente")), QStringLiteral("B"));
        QVERIFY(t.findNearest({QString()}));
        QVERIFY(t.record().isNull(QStringLiteral("Paciente")));
        // The only "C" is the sixth row written, so Albaran is 6.
        QVERIFY(t.findKey({QStringLiteral("C")}));
        QCOMPARE(t.asFloat(QStringLiteral("Albaran")), 6.0);
    }

    // Three walks over ipaciente must give the same rows: whole records in pages of 3, bookmarks
    // forwards in pages of 2, and bookmarks backwards in pages of 2. A null bookmark starts from
    // the matching end.
    void keysOnlyWalkMatchesTheRecords()
    {
        TableComponent w(*m_db, QStringLiteral("cabalb"));
        w.open();
        const QStringList patients = {QStringLiteral("B"), QString(), QStringLiteral("A"), QString(),
                                      QStringLiteral("B"), QStringLiteral("C"), QString()};
        for (int i = 0; i < patients.size(); ++i) {
            w.append();
            w.setValue(QStringLiteral("Serie"), QStringLiteral("A"));
            w.setValue(QStringLiteral("Albaran"), i + 1);
            w.setValue(QStringLiteral("Paciente"), patients.at(i));
            w.post();
        }
        TableComponent t(*m_db, QStringLiteral("cabalb"));
        t.setIndexName(QStringLiteral("ipaciente"));
        t.open();
        QList<qint64> byRecords, byKeys, byKeysBack;
        // Each next page starts after the bookmark of the last record in the previous one; the
        // walk ends on an empty page.
        for (QList<Record> page = t.fetchAfter(nullptr, 3); !page.isEmpty();) {
            for (const Record &r : page)
                byRecords.append(r.rowId());
            const TableComponent::Bookmark last = t.bookmarkOf(page.last());
            page = t.fetchAfter(&last, 3);
        }
        for (QList<TableComponent::Bookmark> page = t.fetchBookmarksAfter(nullptr, 2); !page.isEmpty();) {
            for (const auto &b : page)
                byKeys.append(b.rowId);
            const TableComponent::Bookmark last = page.last();
            page = t.fetchBookmarksAfter(&last, 2);
        }
        // A backward page lists rows going back, so prepending restores forward order, and the
        // page's last bookmark is the furthest back, where the next page starts.
        for (QList<TableComponent::Bookmark> page = t.fetchBookmarksBefore(nullptr, 2); !page.isEmpty();) {
            for (const auto &b : page)
                byKeysBack.prepend(b.rowId);
            const TableComponent::Bookmark last = page.last();
            page = t.fetchBookmarksBefore(&last, 2);
        }
        QCOMPARE(byRecords.size(), patients.size());
        QCOMPARE(byKeys, byRecords);
        QCOMPARE(byKeysBack, byRecords);
        // A key read alone finds its record again.
        const TableComponent::Bookmark third = t.fetchBookmarksAfter(nullptr, 3).last();
        QVERIFY(t.gotoBookmark(third));
        QCOMPARE(t.record().rowId(), byRecords.at(2));
    }

    // Codes are 10, 20 and 30. findKey needs an exact match and leaves the position alone when it
    // fails. findNearest for 25 lands on 30.
    void findsKeysAndNearestValues()
    {
        for (double c : {10.0, 20.0, 30.0})
            addColour(*m_db, c, QStringLiteral("x"));
        TableComponent t(*m_db, QStringLiteral("colores"));
        t.open();
        QVERIFY(t.findKey({20}));
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 20.0);
        QVERIFY(!t.findKey({25}));
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 20.0); // unmoved
        QVERIFY(t.findNearest({25}));
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 30.0);
        QVERIFY(t.next() == false);
        // Asked for 99, which is past every key, findNearest returns false but still moves to the
        // last record.
        QVERIFY(!t.findNearest({99}));
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 30.0); // the last one
        // Field names match in any case and any order, each value paired with the field in the
        // same position: "x" with Descripcion, 10 with Codigo.
        QVERIFY(t.locate({QStringLiteral("descripcion"), QStringLiteral("codigo")}, {QStringLiteral("x"), 10}));
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 10.0);
        QVERIFY(!t.locate({QStringLiteral("Descripcion")}, {QStringLiteral("y")}));
    }

    // Both ends of a range are inclusive: 3 to 6 shows four of the eight codes. lastValue gives
    // the last visible key, or null when the range is empty.
    void rangesLimitTheVisibleKeys()
    {
        for (int c = 1; c <= 8; ++c)
            addColour(*m_db, c, QStringLiteral("c"));
        TableComponent t(*m_db, QStringLiteral("colores"));
        t.open();
        t.setRange({3}, {6});
        QCOMPARE(codesForward(t), (QVariantList{3.0, 4.0, 5.0, 6.0}));
        QCOMPARE(t.lastValue(QStringLiteral("Codigo")).toDouble(), 6.0);
        t.setRange({20}, {30});
        QVERIFY(t.lastValue(QStringLiteral("Codigo")).isNull());
        t.setRange({3}, {6});
        QCOMPARE(codesBackward(t), (QVariantList{6.0, 5.0, 4.0, 3.0}));
        // recordCount and findKey see only the range, so 7 is not found although it is stored;
        // cancelRange brings back all eight.
        QCOMPARE(t.recordCount(), qint64(4));
        QVERIFY(!t.findKey({7}));
        t.cancelRange();
        QCOMPARE(t.recordCount(), qint64(8));
    }

    // The company module links lalb to alb. Each note n gets lines n + 1 down to 1, so note 1 has
    // 2 lines and note 2 has 3.
    void detailFollowsItsMaster()
    {
        auto dm = m_env->companyModule();
        TableComponent &alb = dm->component(QStringLiteral("alb"));
        TableComponent &lalb = dm->component(QStringLiteral("lalb"));
        for (int n : {1, 2}) {
            alb.append();
            alb.setValue(QStringLiteral("Serie"), QStringLiteral("A"));
            alb.setValue(QStringLiteral("Albaran"), n);
            alb.post();
            for (int l = n + 1; l >= 1; --l) { // written last line first
                // Only numlin, Cantidad and Precio are set here; the line's key fields come from
                // the master's current record.
                lalb.append(); // takes Serie and Albaran from the master
                lalb.setValue(QStringLiteral("numlin"), l);
                lalb.setValue(QStringLiteral("Cantidad"), 1);
                lalb.setValue(QStringLiteral("Precio"), 10 * l);
                lalb.post();
            }
        }
        // Moving the master re-reads the detail, so recordCount follows the current note.
        alb.first();
        QCOMPARE(lalb.recordCount(), qint64(2));
        QCOMPARE(lalb.asFloat(QStringLiteral("Albaran")), 1.0);
        alb.next();
        QCOMPARE(lalb.recordCount(), qint64(3));
        // Lines follow their number, whatever order they were written in.
        QCOMPARE(lalb.asFloat(QStringLiteral("numlin")), 1.0);
        QCOMPARE(lalb.asFloat(QStringLiteral("importe")), 10.0);
        QCOMPARE(lalb.lastValue(QStringLiteral("numlin")).toDouble(), 3.0);
        lalb.last();
        QCOMPARE(lalb.asFloat(QStringLiteral("importe")), 30.0);
        // A note without lines shows none.
        alb.append();
        alb.setValue(QStringLiteral("Serie"), QStringLiteral("B"));
        alb.setValue(QStringLiteral("Albaran"), 1);
        alb.post();
        // Posting the new note makes it current, and it has no lines.
        QVERIFY(lalb.isEmpty());
    }

    // Rows by code: 1 "José García López", 2 "Garcia Martínez, Ana", 3 "Íñigo NÚÑEZ", 4 "Descuento
    // 50% aXb". Every word must match, so "lopez garcía" selects only 1. "50%" matches literally,
    // and "a_b" does not match "aXb", so _ is no wildcard.
    void wordFilterIgnoresCaseAndAccents_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QVariantList>("codes");
        QTest::newRow("plain") << QStringLiteral("garcia") << QVariantList{1.0, 2.0};
        QTest::newRow("accented upper") << QStringLiteral("GARCÍA") << QVariantList{1.0, 2.0};
        QTest::newRow("two words any order") << QStringLiteral("lopez  garcía") << QVariantList{1.0};
        QTest::newRow("eñe") << QStringLiteral("nuñez") << QVariantList{3.0};
        QTest::newRow("wildcards are literal") << QStringLiteral("50%") << QVariantList{4.0};
        QTest::newRow("underscore literal") << QStringLiteral("a_b") << QVariantList{};
        QTest::newRow("none") << QStringLiteral("zzz") << QVariantList{};
    }
    void wordFilterIgnoresCaseAndAccents()
    {
        QFETCH(QString, words);
        QFETCH(QVariantList, codes);
        TableComponent w(*m_db, QStringLiteral("clientes"));
        w.open();
        const QStringList names = {QStringLiteral("José García López"), QStringLiteral("Garcia Martínez, Ana"),
                                   QStringLiteral("Íñigo NÚÑEZ"), QStringLiteral("Descuento 50% aXb")};
        for (int i = 0; i < names.size(); ++i) {
            w.append();
            w.setValue(QStringLiteral("Codigo"), i + 1);
            w.setValue(QStringLiteral("Nombre"), names.at(i));
            w.post();
        }
        TableComponent t(*m_db, QStringLiteral("clientes"));
        t.open();
        // The filter takes the fields to search and the typed words, split on spaces; the repeated
        // space in one row's words is ignored.
        t.setWordFilter({QStringLiteral("Nombre")}, words);
        QCOMPARE(codesForward(t), codes);
        // Clearing the filter shows all four clients again.
        t.clearWordFilter();
        QCOMPARE(t.recordCount(), qint64(4));
    }

    // A lookup field is searched through its looked-up text (the series'
    // clinic name), alone or read together with a stored field, both ways.
    void wordFilterSearchesLookupFields_data()
    {
        // Clinics: 20 "Clínica López Ana", 21 "López Martín", 22 "Dental 100% Ana". Series A, B
        // and C point to them in turn. D points to 0, no clinic, and shares "RURAL" with B.
        // "rural" on the clinic name alone matches nothing. Searched together with Descripcion,
        // "rural lopez" needs both words and only B has both.
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QVariantList>("codes");
        const QStringList name{QStringLiteral("nomdentista")};
        const QStringList both{QStringLiteral("Descripcion"), QStringLiteral("NOMDENTISTA")};
        QTest::newRow("both words") << name << QStringLiteral("lopez ANA") << QVariantList{QStringLiteral("A")};
        QTest::newRow("one word") << name << QStringLiteral("lópez")
                                  << QVariantList{QStringLiteral("A"), QStringLiteral("B")};
        QTest::newRow("wildcards are literal") << name << QStringLiteral("100%") << QVariantList{QStringLiteral("C")};
        QTest::newRow("no clinic matches nothing") << name << QStringLiteral("rural") << QVariantList{};
        QTest::newRow("with a stored field") << both << QStringLiteral("rural lopez")
                                             << QVariantList{QStringLiteral("B")};
    }
    void wordFilterSearchesLookupFields()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, words);
        QFETCH(QVariantList, codes);
        // Appends and posts one row of the given field values through its own component.
        const auto add = [this](const QString &table, const QList<QPair<QString, QVariant>> &values) {
            TableComponent t(*m_db, table);
            t.open();
            t.append();
            for (const auto &v : values)
                t.setValue(v.first, v.second);
            t.post();
        };
        add(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 20.0}, {QStringLiteral("Nombre"), QStringLiteral("Clínica López Ana")}});
        add(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 21.0}, {QStringLiteral("Nombre"), QStringLiteral("López Martín")}});
        add(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 22.0}, {QStringLiteral("Nombre"), QStringLiteral("Dental 100% Ana")}});
        add(QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), QStringLiteral("A")}, {QStringLiteral("Dentista"), 20.0}});
        add(QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), QStringLiteral("B")}, {QStringLiteral("Dentista"), 21.0},
                                           {QStringLiteral("Descripcion"), QStringLiteral("RURAL")}});
        add(QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), QStringLiteral("C")}, {QStringLiteral("Dentista"), 22.0}});
        add(QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), QStringLiteral("D")}, {QStringLiteral("Dentista"), 0.0},
                                           {QStringLiteral("Descripcion"), QStringLiteral("RURAL")}});
        // The component is opened from the catalog's definition for seriesfras, where the filtered
        // field names are looked up.
        const ComponentDef *series = ComponentCatalog::instance().component(QStringLiteral("seriesfras"));
        QVERIFY(series);
        TableComponent t(*m_db, *series);
        t.open();
        t.setWordFilter(fields, words);
        QCOMPARE(codesForward(t), codes);
        // Walked backwards and then reversed, the rows must equal the forward result, so the
        // filter holds in both directions.
        QVariantList backward = codesBackward(t);
        std::reverse(backward.begin(), backward.end());
        QCOMPARE(backward, codes);
        t.clearWordFilter();
        QCOMPARE(t.recordCount(), qint64(4));
    }

    // Names sort as a Spanish reader expects, accents and case ignored and
    // "ñ" after "n", read forwards and backwards in pages of any size;
    // ties (the same name in another case) follow the row identity.
    void namesFollowTheSpanishOrder_data()
    {
        QTest::addColumn<int>("pageSize");
        QTest::newRow("pages of 2") << 2;
        QTest::newRow("pages of 50") << 50;
    }
    // NOM gives the Spanish order. With pages of 2, runs of equal names are split across pages.
    void namesFollowTheSpanishOrder()
    {
        QFETCH(int, pageSize);
        addSpanishNames(*m_db);
        TableComponent t(*m_db, QStringLiteral("clientes"));
        t.setIndexName(QStringLiteral("NOM"));
        t.setPageSize(pageSize);
        t.open();
        QStringList forward;
        t.first();
        for (bool more = !t.isEmpty(); more; more = t.next())
            forward.append(t.asString(QStringLiteral("Nombre")));
        QCOMPARE(forward, spanishOrder());
        QStringList backward;
        t.last();
        for (bool more = !t.isEmpty(); more; more = t.prior())
            backward.prepend(t.asString(QStringLiteral("Nombre")));
        QCOMPARE(backward, spanishOrder());
        // Every record's row, counted in the same order.
        t.first();
        // countBefore a record's bookmark must equal its zero-based position in the same order,
        // ties included; row and the cursor move together.
        for (qint64 row = 0; row < forward.size(); ++row, t.next())
            QCOMPARE(t.countBefore(t.bookmark()), row);
    }

    // What is typed into a look-up list's search box lands on the first name
    // at or after it in the same order.
    void findNearestUsesTheNameOrder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");
        QTest::newRow("a") << QStringLiteral("a") << QStringLiteral("alba") << true;
        QTest::newRow("accent typed") << QStringLiteral("Álv") << QStringLiteral("Álvarez") << true;
        QTest::newRow("accent not typed") << QStringLiteral("an") << QStringLiteral("Ángel") << true;
        QTest::newRow("upper case") << QStringLiteral("NUN") << QStringLiteral("Nuno") << true;
        QTest::newRow("eñe inside") << QStringLiteral("nuñ") << QStringLiteral("Nuñez") << true;
        QTest::newRow("eñe first") << QStringLiteral("ñ") << QStringLiteral("Ñoño") << true;
        QTest::newRow("after every n") << QStringLiteral("nz") << QStringLiteral("Ñoño") << true;
        QTest::newRow("o") << QStringLiteral("o") << QStringLiteral("Ortega") << true;
        QTest::newRow("os") << QStringLiteral("os") << QStringLiteral("Óscar") << true;
        QTest::newRow("past the end") << QStringLiteral("zz") << QStringLiteral("Zamora") << false;
    }
    // The typed text is compared under the names' own order. "an" finds Ángel with the accent
    // ignored. "nz" falls after both Nu names but before Ñoño. "zz" is past Zamora: findNearest
    // returns false and leaves the last name, Zamora, current.
    void findNearestUsesTheNameOrder()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(bool, found);
        addSpanishNames(*m_db);
        TableComponent t(*m_db, QStringLiteral("clientes"));
        t.setIndexName(QStringLiteral("NOM"));
        t.open();
        QCOMPARE(t.findNearest({typed}), found);
        QCOMPARE(t.asString(QStringLiteral("Nombre")), name);
    }

    // A range over a name is a range of the same keys.
    void nameRangeIgnoresAccentsAndCase()
    {
        // The bounds are given in another case and without accents, yet select alba, ALBA, Álvarez
        // and Ángel. findKey matches the accented upper-case key the same way.
        addSpanishNames(*m_db);
        TableComponent t(*m_db, QStringLiteral("clientes"));
        t.setIndexName(QStringLiteral("NOM"));
        t.open();
        t.setRange({QStringLiteral("ALBA")}, {QStringLiteral("angel")});
        QStringList names;
        for (bool more = !t.isEmpty(); more; more = t.next())
            names.append(t.asString(QStringLiteral("Nombre")));
        QCOMPARE(names, (QStringList{QStringLiteral("alba"), QStringLiteral("ALBA"), QStringLiteral("Álvarez"),
                                     QStringLiteral("Ángel")}));
        QVERIFY(t.findKey({QStringLiteral("ÁNGEL")}));
        QCOMPARE(t.asString(QStringLiteral("Nombre")), QStringLiteral("Ángel"));
    }

    // Field conditions hold in any order, with the range and the word
    // filter, both ways; an empty number compares as 0 and an empty text as
    // "".
    void fieldConditions()
    {
        // Discounts by code: 1 Bea 10, 2 Ana empty, 3 Eva 5, 4 Ana María 7.5, 5 Luz -2.
        TableComponent w(*m_db, QStringLiteral("clientes"));
        w.open();
        const QList<QPair<QString, QVariant>> rows = {{QStringLiteral("Bea"), 10.0}, {QStringLiteral("Ana"), QVariant()},
                                                      {QStringLiteral("Eva"), 5.0},  {QStringLiteral("Ana María"), 7.5},
                                                      {QStringLiteral("Luz"), -2.0}};
        for (int i = 0; i < rows.size(); ++i) {
            w.append();
            w.setValue(QStringLiteral("Codigo"), i + 1);
            w.setValue(QStringLiteral("Nombre"), rows.at(i).first);
            w.setValue(QStringLiteral("Descuento"), rows.at(i).second);
            w.post();
        }
        TableComponent t(*m_db, QStringLiteral("clientes"));
        t.setIndexName(QStringLiteral("NOM"));
        t.open();
        // The field name is accepted in any case. Greater than 0 keeps 1, 3 and 4; the empty
        // discount counts as 0 and drops out. In NOM order that is Ana María, Bea, Eva: 4, 1, 3.
        t.addCondition(QStringLiteral("descuento"), TableComponent::Comparison::Greater, 0.0);
        QCOMPARE(codesForward(t), (QVariantList{4.0, 1.0, 3.0}));
        QCOMPARE(t.recordCount(), qint64(3));
        // The word filter works on top of the condition: "ana" also matches code 2, but the
        // condition has removed it.
        t.setWordFilter({QStringLiteral("Nombre")}, QStringLiteral("ana"));
        QCOMPARE(codesForward(t), QVariantList{4.0});
        t.clearWordFilter();
        // Conditions add up until cleared: 0 < discount ≤ 7.5 leaves 4 and 3, so the last record
        // is Eva, 3.
        t.addCondition(QStringLiteral("Descuento"), TableComponent::Comparison::LessOrEqual, 7.5);
        t.last();
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 3.0);
        // Bea fails the second condition, so the first visible name at or after "B" is Eva.
        QVERIFY(t.findNearest({QStringLiteral("B")}));
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 3.0);
        t.clearConditions();
        // A null value compares as 0, so Equal picks the empty discount alone: code 2.
        t.addCondition(QStringLiteral("Descuento"), TableComponent::Comparison::Equal, QVariant());
        QCOMPARE(codesForward(t), QVariantList{2.0});
        // An empty text, given empty or null, is the empty stored text.
        t.clearConditions();
        // Razonsoc was never written, so every client matches, whether the empty text is given as
        // a null QString or as "".
        t.addCondition(QStringLiteral("Razonsoc"), TableComponent::Comparison::Equal, QString());
        QCOMPARE(t.recordCount(), qint64(5));
        t.clearConditions();
        t.addCondition(QStringLiteral("Razonsoc"), TableComponent::Comparison::Equal, QStringLiteral(""));
        QCOMPARE(t.recordCount(), qint64(5));
        t.clearConditions();
        QCOMPARE(t.recordCount(), qint64(5));
        // A field the table does not have is refused as soon as the condition is added.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 t.addCondition(QStringLiteral("NoExiste"), TableComponent::Comparison::Equal, 1));
    }

    void wordSearchAgreesForFewAndManyMatches()
    {
        // More matches than the index is asked to drive: the order's index
        // is scanned instead; either way the same rows in the same order.
        {
            // Bulk rows go in through RowWriter inside one transaction. Each row holds Codigo and
            // Nombre. Every fifth code is a "Pérez Núñez" name (520 of them); the other 2080 are
            // GARCÍA.
            Transaction tx(*m_db);
            RowWriter w(*m_db, *SchemaCatalog::instance().table(QStringLiteral("clientes")));
            for (int i = 1; i <= 2600; ++i) {
                QVariantList row(2);
                row[0] = i;
                row[1] = i % 5 == 0 ? QStringLiteral("Pérez Núñez %1").arg(i) : QStringLiteral("GARCÍA %1").arg(i);
                w.insert(row);
            }
            tx.commit();
        }
        TableComponent t(*m_db, QStringLiteral("clientes"));
        t.setPageSize(7);
        t.open();
        struct Case { QString words; qint64 count; double first; double last; };
        // Words match inside a name, so "259" also matches 2591. "GARCIA 259" gives 259, 1259,
        // 2259 and 2590 to 2599 without 2590 and 2595, which are Pérez rows: 3 + 8 = 11.
        const QList<Case> cases = {
            {QStringLiteral("garcia"), 2080, 1, 2599},          // many
            {QStringLiteral("nuñez perez"), 520, 5, 2600},      // few
            {QStringLiteral("garcía 7"), 0, 0, 0},               // a short word too
            {QStringLiteral("GARCIA 259"), 11, 259, 2599},      // a short page among the first rows
            {QStringLiteral("garcia 25"), 104, 251, 2599},
            {QStringLiteral("pe"), 520, 5, 2600},                // only a short word
        };
        for (const Case &c : cases) {
            // Setting the filter makes the first matching record current, which the checks below
            // read at once.
            t.setWordFilter({QStringLiteral("nombre")}, c.words);
            // "garcía 7" is checked only after the loop, as a count that is neither zero nor all
            // of GARCÍA.
            if (c.words == QStringLiteral("garcía 7"))
                continue; // checked below: "7" is in many numbers
            QCOMPARE(t.recordCount(), c.count);
            QCOMPARE(t.asFloat(QStringLiteral("Codigo")), c.first);
            int seen = 1;
            while (t.next())
                ++seen;
            QCOMPARE(qint64(seen), c.count);
            QCOMPARE(t.asFloat(QStringLiteral("Codigo")), c.last);
            // From the far end, with the access path decided anew: the
            // same rows backwards.
            t.setWordFilter({QStringLiteral("nombre")}, c.words);
            t.last();
            QCOMPARE(t.asFloat(QStringLiteral("Codigo")), c.last);
            seen = 1;
            while (t.prior())
                ++seen;
            QCOMPARE(qint64(seen), c.count);
            QCOMPARE(t.asFloat(QStringLiteral("Codigo")), c.first);
        }
        t.setWordFilter({QStringLiteral("Nombre")}, QStringLiteral("garcía 7"));
        const qint64 withSeven = t.recordCount();
        QVERIFY(withSeven > 0 && withSeven < 2080);

        // Words found only far down a larger table, past what the ordered
        // scan is given before the index is asked: the same rows in order.
        {
            // Forty thousand more rows, codes 3001 to 43000, with a single Zubiri at 42999, so the
            // matches lie far from the start.
            Transaction tx(*m_db);
            RowWriter w(*m_db, *SchemaCatalog::instance().table(QStringLiteral("clientes")));
            for (int i = 3001; i <= 43000; ++i) {
                QVariantList row(2);
                row[0] = i;
                row[1] = i == 42999 ? QStringLiteral("Íñigo Zubiri") : QStringLiteral("Otro %1").arg(i);
                w.insert(row);
            }
            tx.commit();
        }
        const QList<Case> farCases = {
            {QStringLiteral("zubiri inigo"), 1, 42999, 42999},
            {QStringLiteral("OTRO 4299"), 13, 4299, 42998}, // 4299, 14299, 24299, 34299, 42990-42998
        };
        for (const Case &c : farCases) {
            t.setWordFilter({QStringLiteral("nombre")}, c.words);
            QCOMPARE(t.asFloat(QStringLiteral("Codigo")), c.first);
            int seen = 1;
            while (t.next())
                ++seen;
            QCOMPARE(qint64(seen), c.count);
            QCOMPARE(t.asFloat(QStringLiteral("Codigo")), c.last);
            QCOMPARE(t.recordCount(), c.count);
        }

        // The index follows changes of the searched field.
        t.clearWordFilter();
        // With the filter cleared, the renamed client must be found by the new words; once
        // removed, it must no longer be found.
        QVERIFY(t.findKey({1}));
        t.edit();
        t.setValue(QStringLiteral("Nombre"), QStringLiteral("Iñaki Zubizarreta"));
        t.post();
        t.setWordFilter({QStringLiteral("Nombre")}, QStringLiteral("zubizarreta inaki"));
        QCOMPARE(t.recordCount(), qint64(1));
        t.remove();
        t.setWordFilter({QStringLiteral("Nombre")}, QStringLiteral("zubizarreta"));
        QCOMPARE(t.recordCount(), qint64(0));
    }

    // Pages on PostgreSQL are read through libpq, each cell converted from
    // the server's text; Qt's driver read them before. Every kind of value
    // reads the same both ways: the same type, the same value, empty where
    // the driver gives empty.
    void pageCellsReadAsTheDriverReadsThem_data()
    {
        // value is written and stored is the expected read-back. An empty QString comes back null,
        // while a single blank is kept. 0.1 + 0.2 checks that a double survives with every bit.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("stored");
        const QString clients = QStringLiteral("clientes");
        const QString name = QStringLiteral("Nombre");
        QTest::newRow("accented text") << clients << name << QVariant(QStringLiteral("Íñigo Muñoz-Güell ‘€’"))
                                       << QVariant(QStringLiteral("Íñigo Muñoz-Güell ‘€’"));
        QTest::newRow("quotes and backslash") << clients << name << QVariant(QStringLiteral("O'Neil \\ \"x\""))
                                              << QVariant(QStringLiteral("O'Neil \\ \"x\""));
        QTest::newRow("empty text is empty") << clients << name << QVariant(QString()) << QVariant();
        QTest::newRow("blank text") << clients << name << QVariant(QStringLiteral(" ")) << QVariant(QStringLiteral(" "));
        QTest::newRow("no text") << clients << name << QVariant() << QVariant();
        const QString memo = QStringLiteral("Observaciones");
        QTest::newRow("memo with lines and tabs")
            << clients << memo << QVariant(QStringLiteral("línea 1\r\nlínea 2\tñ\\n"))
            << QVariant(QStringLiteral("línea 1\r\nlínea 2\tñ\\n"));
        const QString money = QStringLiteral("Riesgomaxp");
        QTest::newRow("cents") << clients << money << QVariant(1234.56) << QVariant(1234.56);
        QTest::newRow("negative cent") << clients << money << QVariant(-0.01) << QVariant(-0.01);
        QTest::newRow("float sum") << clients << money << QVariant(0.1 + 0.2) << QVariant(0.1 + 0.2);
        QTest::newRow("large with decimals") << clients << money << QVariant(123456789012.25) << QVariant(123456789012.25);
        QTest::newRow("zero") << clients << money << QVariant(0.0) << QVariant(0.0);
        QTest::newRow("no number") << clients << money << QVariant() << QVariant();
        const QString active = QStringLiteral("Activo");
        QTest::newRow("true") << clients << active << QVariant(true) << QVariant(true);
        QTest::newRow("false") << clients << active << QVariant(false) << QVariant(false);
        QTest::newRow("no boolean") << clients << active << QVariant() << QVariant();
        const QString bought = QStringLiteral("Fecha_ultima_compra");
        QTest::newRow("leap day") << clients << bought << QVariant(QDate(2024, 2, 29)) << QVariant(QDate(2024, 2, 29));
        QTest::newRow("old date") << clients << bought << QVariant(QDate(1899, 12, 30)) << QVariant(QDate(1899, 12, 30));
        QTest::newRow("no date") << clients << bought << QVariant() << QVariant();
        const QByteArray bytes("\x00\\\xff'\x01x\n", 7);
        QTest::newRow("picture bytes") << clients << QStringLiteral("Logopais") << QVariant(bytes) << QVariant(bytes);
        QTest::newRow("no picture") << clients << QStringLiteral("Logopais") << QVariant() << QVariant();
        const QString log = QStringLiteral("log");
        QTest::newRow("time with milliseconds") << log << QStringLiteral("Hora") << QVariant(QTime(23, 59, 59, 123))
                                                << QVariant(QTime(23, 59, 59, 123));
        QTest::newRow("midnight") << log << QStringLiteral("Hora") << QVariant(QTime(0, 0)) << QVariant(QTime(0, 0));
        QTest::newRow("negative integer") << log << QStringLiteral("Usuario") << QVariant(-5) << QVariant(-5);
        QTest::newRow("largest integer") << log << QStringLiteral("Usuario") << QVariant(2147483647)
                                         << QVariant(2147483647);
        QTest::newRow("automatic number") << QStringLiteral("sms") << QStringLiteral("Auto") << QVariant(7) << QVariant(7);
    }

    // Codigo is set on clientes because it is that table's key; the other tables take only the one
    // field.
    void pageCellsReadAsTheDriverReadsThem()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        {
            TableComponent w(*m_db, table);
            w.open();
            w.append();
            if (table == QStringLiteral("clientes"))
                w.setValue(QStringLiteral("Codigo"), 1);
            w.setValue(field, value);
            w.post();
        }
        TableComponent t(*m_db, table);
        t.open();
        // One row is read as a page, and then the same row is read again through QSqlQuery and the
        // dialect; the two readings must agree.
        const QList<Record> page = t.fetchAfter(nullptr, 10);
        QCOMPARE(page.size(), 1);
        const Record &got = page.first();
        const QVariant mine = got.value(field);
        QCOMPARE(mine.isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(mine, stored);

        // Every field of the row as Qt's driver reads it, through the dialect.
        const RecordLayout &layout = *t.layout();
        // The row identity comes first, so q.value(0) is the row and stored field i is at
        // q.value(i + 1).
        QStringList columns{Dialect::quote(rowIdColumn())};
        for (int i = 0; i < layout.storedCount(); ++i)
            columns.append(Dialect::quote(layout.at(i).name));
        QSqlQuery q = m_db->exec(QStringLiteral("SELECT %1 FROM %2")
                                     .arg(columns.join(QStringLiteral(", ")), Dialect::quote(t.table().sqlName())));
        QVERIFY(q.next());
        QCOMPARE(got.rowId(), q.value(0).toLongLong());
        for (int i = 0; i < layout.storedCount(); ++i) {
            const QVariant expected = m_db->dialect().fromEngine(layout.at(i).type, q.value(i + 1));
            const QVariant actual = got.value(i);
            const QByteArray where = layout.at(i).name.toUtf8();
            QVERIFY2(actual.isNull() == expected.isNull(), where.constData());
            // Types are compared only when the expected value is non-null, since a null may carry
            // any type.
            QVERIFY2(actual.typeId() == expected.typeId() || expected.isNull(), where.constData());
            QVERIFY2(actual == expected, where.constData());
        }
        QVERIFY(!q.next());
    }

    // Keys of every type read from a page or a key walk and bound again to
    // seek the next row: the same order forwards and backwards, one row a
    // page.
    void keysOfEveryTypeSeekBothWays_data()
    {
        // 0.3 and 0.1 + 0.2 are different doubles, the sum a little larger, so they are two keys
        // in that order. The names are not in collation order; their order is checked only
        // forwards against backwards.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariantList>("values"); // ascending, the empty one first
        QTest::newRow("dates") << QStringLiteral("clientes") << QStringLiteral("Fecha_ultima_compra")
                               << QVariantList{QVariant(), QDate(1999, 12, 31), QDate(2024, 2, 29), QDate(2024, 3, 1)};
        QTest::newRow("booleans") << QStringLiteral("clientes") << QStringLiteral("Activo")
                                  << QVariantList{QVariant(), false, true};
        QTest::newRow("amounts") << QStringLiteral("clientes") << QStringLiteral("Riesgomaxp")
                                 << QVariantList{QVariant(), -0.01, 0.3, 0.1 + 0.2, 1234.56};
        QTest::newRow("accented names") << QStringLiteral("clientes") << QStringLiteral("Poblacion")
                                        << QVariantList{QVariant(), QStringLiteral("Ávila"), QStringLiteral("Zamora"),
                                                        QStringLiteral("Ñ"), QStringLiteral("ávila")};
        QTest::newRow("times") << QStringLiteral("log") << QStringLiteral("Hora")
                               << QVariantList{QVariant(), QTime(0, 0), QTime(9, 30, 0, 5), QTime(23, 59, 59, 999)};
    }

    // Pages of one pair and an order on the single field make every step seek from a key bound
    // back into the query.
    void keysOfEveryTypeSeekBothWays()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QVariantList, values);
        {
            TableComponent w(*m_db, table);
            w.open();
            // Stored in reverse, so that the row order is not the answer.
            for (qsizetype i = values.size() - 1; i >= 0; --i) {
                w.append();
                if (table == QStringLiteral("clientes"))
                    w.setValue(QStringLiteral("Codigo"), double(i + 1));
                w.setValue(field, values.at(i));
                w.post();
            }
        }
        TableComponent t(*m_db, table);
        t.setPageSize(2);
        t.setOrderFields({field});
        t.open();
        QVariantList forward;
        for (bool more = !t.isEmpty(); more; more = t.next())
            forward.append(t.value(field));
        QVariantList backward;
        t.last();
        for (bool more = !t.isEmpty(); more; more = t.prior())
            backward.prepend(t.value(field));
        QCOMPARE(forward.size(), values.size());
        QCOMPARE(backward, forward);
        // The order's own comparison decides between texts; every other
        // type is in the ascending order given.
        if (values.at(1).typeId() != QMetaType::QString)
            QCOMPARE(forward, values);
        // The key walk of a grid, one row at a time, gives the same rows.
        QList<TableComponent::Bookmark> marks = t.fetchBookmarksAfter(nullptr, 1);
        // One bookmark per call, each seeking after the previous one. Past the last there is
        // nothing, and before the first there is nothing either.
        for (int i = 1; i < values.size(); ++i)
            marks += t.fetchBookmarksAfter(&marks.last(), 1);
        QCOMPARE(marks.size(), values.size());
        for (int i = 0; i < marks.size(); ++i) {
            QVERIFY(t.gotoBookmark(marks.at(i)));
            QCOMPARE(t.value(field), forward.at(i));
        }
        QVERIFY(t.fetchBookmarksAfter(&marks.last(), 1).isEmpty());
        QCOMPARE(t.fetchBookmarksBefore(&marks.first(), 1).size(), 0);
    }

    // Pages of 2 put the bookmarked record and the last record on different pages. moveBy(3) from
    // code 1 reaches 4.
    void bookmarksReturnToTheirRecord()
    {
        for (int c = 1; c <= 6; ++c)
            addColour(*m_db, c, QStringLiteral("c"));
        TableComponent t(*m_db, QStringLiteral("colores"));
        t.setPageSize(2);
        t.open();
        t.moveBy(3);
        const TableComponent::Bookmark mark = t.bookmark();
        t.last();
        QVERIFY(t.gotoBookmark(mark));
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 4.0);
        QVERIFY(t.next());
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 5.0);
        t.findKey({4});
        t.remove();
        // Once its record is deleted, the bookmark no longer leads anywhere.
        QVERIFY(!t.gotoBookmark(mark));
    }

    // cancel throws away the change. Moving with an edit pending posts it, as "Granate" on code 1
    // then shows.
    void editingPostsAndCancels()
    {
        addColour(*m_db, 1, QStringLiteral("Rojo"));
        addColour(*m_db, 2, QStringLiteral("Verde"));
        TableComponent t(*m_db, QStringLiteral("colores"));
        t.open();
        t.edit();
        t.setValue(QStringLiteral("Descripcion"), QStringLiteral("Granate"));
        QVERIFY(t.isModified());
        t.cancel();
        QCOMPARE(t.asString(QStringLiteral("Descripcion")), QStringLiteral("Rojo"));
        t.edit();
        t.setValue(QStringLiteral("Descripcion"), QStringLiteral("Granate"));
        QVERIFY(t.next()); // moving posts the edit
        QCOMPARE(t.asString(QStringLiteral("Descripcion")), QStringLiteral("Verde"));
        t.first();
        QCOMPARE(t.asString(QStringLiteral("Descripcion")), QStringLiteral("Granate"));

        t.append();
        t.setValue(QStringLiteral("Codigo"), 0.5);
        t.post();
        // Code 0.5 sorts first, so prior() fails from the new record.
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 0.5); // the new record is current
        QVERIFY(t.prior() == false);

        // A changed key moves the record to its new place in the order.
        t.edit();
        t.setValue(QStringLiteral("Codigo"), 9);
        t.post();
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 9.0);
        QCOMPARE(codesForward(t), (QVariantList{1.0, 2.0, 9.0}));
    }

    // Deleting 2 moves to 3. Deleting 3 leaves nothing after, so the record before, 1, becomes
    // current. Deleting 1 empties the table.
    void deletingMovesToTheNextRecord()
    {
        for (int c = 1; c <= 3; ++c)
            addColour(*m_db, c, QStringLiteral("c"));
        TableComponent t(*m_db, QStringLiteral("colores"));
        t.open();
        t.findKey({2});
        t.remove();
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 3.0);
        t.remove();
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 1.0); // the last one left
        t.remove();
        QVERIFY(t.isEmpty());
        QVERIFY(t.eof());
    }

    void duplicateKeysAreKeyViolations()
    {
        addColour(*m_db, 1, QStringLiteral("Rojo"));
        TableComponent t(*m_db, QStringLiteral("colores"));
        t.open();
        t.append();
        t.setValue(QStringLiteral("Codigo"), 1);
        try {
            t.post();
            QFAIL("duplicate accepted");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.code(), int(KeyViolation));
        }
        // A refused post keeps the insert and its values, so a new key can be set and posted
        // again.
        QCOMPARE(t.state(), TableComponent::State::Insert);
        t.setValue(QStringLiteral("Codigo"), 2);
        t.post();
        QCOMPARE(t.recordCount(), qint64(2));
    }

    void postErrorHookRetriesAbortsOrFails()
    {
        addColour(*m_db, 1, QStringLiteral("Rojo"));
        TableComponent t(*m_db, QStringLiteral("colores"));
        t.open();
        TableComponent::ErrorAction action = TableComponent::ErrorAction::Retry;
        int calls = 0;
        // The hook runs on each failed post and returns the action. On Retry it bumps the code by
        // 1 before the post is tried again.
        t.setOnPostError([&](TableComponent &c, const DatabaseError &e) {
            ++calls;
            if (action == TableComponent::ErrorAction::Retry && e.code() == KeyViolation)
                c.setValue(QStringLiteral("Codigo"), c.asFloat(QStringLiteral("Codigo")) + 1);
            return action;
        });
        t.append();
        t.setValue(QStringLiteral("Codigo"), 1);
        // Code 1 exists, so the hook runs once, moves the code to 2, and the retried post stores
        // it.
        t.post();
        QCOMPARE(calls, 1);
        QCOMPARE(t.asFloat(QStringLiteral("Codigo")), 2.0);

        action = TableComponent::ErrorAction::Abort;
        t.append();
        t.setValue(QStringLiteral("Codigo"), 1);
        // Abort throws AbortError and leaves the insert open. Fail then passes the engine's error
        // on as DatabaseError.
        QVERIFY_THROWS_EXCEPTION(AbortError, t.post());
        QCOMPARE(t.state(), TableComponent::State::Insert);
        action = TableComponent::ErrorAction::Fail;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, t.post());
        t.cancel();
        // The two stored records are Rojo and the retried code 2.
        QCOMPARE(t.recordCount(), qint64(2));
    }

    void failedTransactionsLeaveNothingBehind()
    {
        addColour(*m_db, 1, QStringLiteral("Rojo"));
        try {
            // The key violation unwinds out of the scope before commit. The Transaction is
            // destroyed uncommitted and undoes the colour and the technician added inside it.
            Transaction tx(*m_db);
            addColour(*m_db, 2, QStringLiteral("Verde"));
            TableComponent t(*m_db, QStringLiteral("tecnicos"));
            t.open();
            t.append();
            t.setValue(QStringLiteral("Codigo"), 1);
            t.post();
            addColour(*m_db, 1, QStringLiteral("otra vez")); // key violation
            tx.commit();
            QFAIL("no error");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.code(), int(KeyViolation));
        }
        QVERIFY(!m_db->inTransaction());
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM colores")).toInt(), 1);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT count(*) FROM tecnicos")).toInt(), 0);

        // An inner scope that fails undoes its own part only, even after an
        // engine error (PostgreSQL aborts the whole transaction otherwise).
        {
            // The inner scope loses 6 and the failed duplicate; the outer one keeps 5 and can
            // still add 7 and commit.
            Transaction outer(*m_db);
            addColour(*m_db, 5, QStringLiteral("a"));
            {
                Transaction inner(*m_db);
                addColour(*m_db, 6, QStringLiteral("b"));
                QVERIFY_THROWS_EXCEPTION(DatabaseError, addColour(*m_db, 1, QStringLiteral("dup")));
            } // no commit: rolled back
            addColour(*m_db, 7, QStringLiteral("c"));
            outer.commit();
        }
        QCOMPARE(codesOf(*m_db), (QVariantList{1.0, 5.0, 7.0}));

        // A renumbering hook retries inside the caller's transaction.
        {
            auto dm = m_env->companyModule();
            TableComponent &alb = dm->component(QStringLiteral("alb"));
            // The second note also asks for Albaran 1. The module's retry renumbers it to 2 inside
            // this transaction, and that note stays current.
            Transaction tx(dm->database());
            for (int i = 0; i < 2; ++i) {
                alb.append();
                alb.setValue(QStringLiteral("Serie"), QStringLiteral("A"));
                alb.setValue(QStringLiteral("Albaran"), 1);
                alb.post();
            }
            tx.commit();
            QCOMPARE(alb.recordCount(), qint64(2));
            QCOMPARE(alb.asFloat(QStringLiteral("Albaran")), 2.0);
        }
    }

    void recordLocksKeepSessionsApart()
    {
        addColour(*m_db, 1, QStringLiteral("Rojo"));
        auto other = m_env->openCompany();
        TableComponent mine(*m_db, QStringLiteral("colores"));
        TableComponent theirs(*other, QStringLiteral("colores"));
        mine.open();
        theirs.open();
        // Editing takes the record's lock; the other session's edit fails with RecordLocked and
        // stays in Browse.
        mine.edit();
        try {
            theirs.edit();
            QFAIL("edit of a locked record");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.code(), int(RecordLocked));
        }
        QCOMPARE(theirs.state(), TableComponent::State::Browse);
        // Deleting a locked record is refused too, and the row is still there.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, theirs.remove());
        QCOMPARE(other->scalar(QStringLiteral("SELECT count(*) FROM colores")).toInt(), 1);
        mine.setValue(QStringLiteral("Descripcion"), QStringLiteral("Granate"));
        mine.post();
        // The post has released the lock. The other component's edit reads the stored "Granate",
        // not its stale buffer.
        theirs.edit(); // free again; and it edits what is stored now
        QCOMPARE(theirs.asString(QStringLiteral("Descripcion")), QStringLiteral("Granate"));
        theirs.cancel();

        // A session that ends frees what it held.
        mine.edit();
        // Closing the session releases the lock it took by editing, so the other session can edit
        // at once.
        m_db->close();
        theirs.edit();
        theirs.cancel();
    }

    // The two inserts fake what a crashed session leaves behind: a session row and a lock that no
    // live session holds.
    void locksOfDeadSessionsAreCleared()
    {
        if (m_db->engine() != Engine::Sqlite)
            QSKIP("PostgreSQL frees a session's locks when its connection ends");
        addColour(*m_db, 1, QStringLiteral("Rojo"));
        const qint64 row = m_db->scalar(QStringLiteral("SELECT _id FROM colores")).toLongLong();
        // What a crashed session leaves: its entries, and no live lock file.
        m_db->locker();
        m_db->exec(QStringLiteral("INSERT INTO molvar_sesiones (sesion) VALUES ('muerta')"));
        m_db->exec(QStringLiteral("INSERT INTO molvar_bloqueos (tabla, fila, sesion) VALUES ('colores', ?, 'muerta')"),
                   {row});
        auto other = m_env->openCompany();
        // Opening the company alone leaves the stale lock in place; clearing happens on the next
        // line.
        QCOMPARE(other->scalar(QStringLiteral("SELECT count(*) FROM molvar_bloqueos")).toInt(), 1);
        other->locker(); // a session's start clears the dead ones
        QCOMPARE(other->scalar(QStringLiteral("SELECT count(*) FROM molvar_bloqueos")).toInt(), 0);
        QCOMPARE(other->scalar(QStringLiteral("SELECT count(*) FROM molvar_sesiones WHERE sesion = 'muerta'")).toInt(), 0);
    }

    // Clinic 3 has regime "R" and payment code "2" stored as text; payment method 2 has a float
    // code. refresh re-reads the lookup once the payment method exists.
    void lookupAndCalculatedFieldsFollowTheData()
    {
        auto dm = m_env->companyModule();
        TableComponent &den = dm->component(QStringLiteral("dentistas"));
        den.append();
        den.setValue(QStringLiteral("Codigo"), 3);
        den.setValue(QStringLiteral("Nombre"), QStringLiteral("Clínica Sur"));
        den.setValue(QStringLiteral("Iva"), QStringLiteral("R"));
        den.setValue(QStringLiteral("Forma_pago"), QStringLiteral("2"));
        den.post();
        TableComponent &fp = dm->component(QStringLiteral("fpagos"));
        fp.append();
        fp.setValue(QStringLiteral("Codigo"), 2);
        fp.setValue(QStringLiteral("Nombre"), QStringLiteral("Transferencia"));
        fp.post();
        den.refresh();
        // A text code matched against a float code.
        QCOMPARE(den.asString(QStringLiteral("nfpago")), QStringLiteral("Transferencia"));

        TableComponent &alb = dm->component(QStringLiteral("alb"));
        alb.append();
        alb.setValue(QStringLiteral("Serie"), QStringLiteral("A"));
        alb.setValue(QStringLiteral("Albaran"), 1);
        // Cliente 3 is the clinic above. From Base1 100 at Iva1 21 comes iiva1 21, and Re1 5.2
        // gives ire1 5.2. total1 = 100 + 21 + 5.2 = 126.2, and total adds Base0: 136.2.
        alb.setValue(QStringLiteral("Cliente"), 3);
        alb.setValue(QStringLiteral("Base0"), 10);
        alb.setValue(QStringLiteral("Base1"), 100);
        alb.setValue(QStringLiteral("Iva1"), 21);
        alb.setValue(QStringLiteral("Re1"), 5.2);
        alb.post();
        QCOMPARE(alb.asString(QStringLiteral("cliiva")), QStringLiteral("R"));
        QCOMPARE(alb.asFloat(QStringLiteral("iiva1")), 21.0);
        QCOMPARE(alb.asFloat(QStringLiteral("ire1")), 5.2);
        QCOMPARE(alb.asFloat(QStringLiteral("total1")), 126.2);
        QCOMPARE(alb.asFloat(QStringLiteral("total")), 136.2);

        // The clinic is gone: no regime, VAT without surcharge.
        den.first();
        // Without the clinic there is no regime, so ire1 drops to 0 and total is 10 + 100 + 21 =
        // 131.
        den.remove();
        alb.refresh();
        QVERIFY(alb.asString(QStringLiteral("cliiva")).isEmpty());
        QCOMPARE(alb.asFloat(QStringLiteral("iiva1")), 21.0);
        QCOMPARE(alb.asFloat(QStringLiteral("ire1")), 0.0);
        QCOMPARE(alb.asFloat(QStringLiteral("total")), 131.0);
    }

    // On a fresh company, posting numbers Autoinc 1, 2, 3, and the value is readable on the record
    // right after post.
    void autoIncrementFieldsAreNumberedOnInsert()
    {
        TableComponent t(*m_db, QStringLiteral("caracprote1"));
        t.open();
        for (int i = 0; i < 3; ++i) {
            t.append();
            t.setValue(QStringLiteral("Serie"), QStringLiteral("A"));
            t.setValue(QStringLiteral("Numfra"), 1);
            t.setValue(QStringLiteral("nlinea"), i + 1);
            t.post();
            QCOMPARE(t.record().asInt(QStringLiteral("Autoinc")), i + 1);
        }
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    // The company opened for this slot; released before m_env in cleanup.
    std::unique_ptr<Database> m_db;
};

QTEST_GUILESS_MAIN(TestTableComponent)
#include "tst_tablecomponent.moc"
