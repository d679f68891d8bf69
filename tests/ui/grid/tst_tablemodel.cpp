// The grid model over a component, on both engines: the lazy keyed pages
// against the full ordered reading of the same view (first, middle, last
// and far rows, both directions), the bound of its cache and anchors,
// reloading after changes, and "Modo simple" row by row against it.

#include "componentcatalog.h"
#include "database.h"
#include "dialect.h"
#include "gridexporter.h"
#include "rowwriter.h"
#include "schemacatalog.h"
#include "simpleviewproxy.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tabledef.h"
#include "tdm1.h"
#include "testenvironment.h"
#include "transaction.h"

#include <QFile>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// The size of the client fixture; with names repeating every 700 codes, each name belongs to three
// or four clients (2500 / 700 + 1 = 4 for codes like 1, 701, 1401 and 2101), which the filter
// check at the end of simpleModeEqualsAdvanced counts on.
constexpr int Rows = 2500;

// Names repeat (ties in the name order are broken by the row identity)
// and do not follow the codes.
QString nameOf(int code)
{
    // 37 and 700 have no common factor, so codes 700 apart share a name and no others do; code 2
    // gives 74, padded to three digits as "Cliente 074", so byte-wise name order scatters the
    // codes.
    return QStringLiteral("Cliente %1").arg((code * 37) % 700, 3, 10, QLatin1Char('0'));
}

// Field, title, alignment and format of the three grid columns shared by most tests; the third
// shows the value that init stores at position 15 (code * 1.5 + 1000), so code 1 shows as
// "1.001,50" in Money format.
QList<GridColumn> columns()
{
    return {
        {QStringLiteral("Codigo"), QStringLiteral("Código"), Qt::AlignRight | Qt::AlignVCenter, GridColumn::Format::Text},
        {QStringLiteral("Nombre"), QStringLiteral("Nombre"), Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Text},
        {QStringLiteral("Descuento"), QStringLiteral("Descuento"), Qt::AlignRight | Qt::AlignVCenter, GridColumn::Format::Money},
    };
}

// An empty index name selects the primary order, that is by code; any other name picks that index,
// so one data column covers both orders.
void setOrder(TableComponent &t, const QString &index)
{
    if (index.isEmpty())
        t.setPrimaryOrder();
    else
        t.setIndexName(index);
}

// The codes of the view read record by record through the cursor.
QList<double> fullOrder(Database &db, const QString &index)
{
    // A separate component with the same order, read record by record, gives the reference order
    // that the grid's paged reading is compared against.
    TableComponent t(db, QStringLiteral("clientes"));
    setOrder(t, index);
    t.open();
    QList<double> out;
    t.first();
    // first() alone does not tell whether a record exists, so isEmpty guards the empty view;
    // next() returning false ends the loop after the last record.
    for (bool more = !t.isEmpty(); more; more = t.next())
        out.append(t.asFloat(QStringLiteral("Codigo")));
    return out;
}

// Names with accents, "ñ" and both cases, after the fixture's clients.
void addAccentedNames(Database &db)
{
    // The codes run from Rows + 1 to Rows + 7, after every fixture client, so in code order
    // "GARCIA PEREZ" (2503) comes before "García López" (2506), which the filter rows expect.
    TableComponent t(db, QStringLiteral("clientes"));
    t.open();
    const QStringList names{QStringLiteral("Zamora"), QStringLiteral("Ñoño"), QStringLiteral("GARCIA PEREZ"),
                            QStringLiteral("Óscar"), QStringLiteral("Nuñez"), QStringLiteral("García López"),
                            QStringLiteral("Álvarez")};
    for (int i = 0; i < names.size(); ++i) {
        t.append();
        // Each value is set between append and post, and each post stores one record before the
        // next append.
        t.setValue(QStringLiteral("Codigo"), Rows + 1 + i);
        t.setValue(QStringLiteral("Nombre"), names.at(i));
        t.post();
    }
}

// Reads the raw value of column 0 rather than its formatted text, so it compares exactly with the
// doubles that fullOrder collects.
double codeAt(const TableModel &m, int row)
{
    return m.data(m.index(row, 0), TableModel::RawValueRole).toDouble();
}

} // namespace

// Each test gets from init a new company holding Rows clients, and from cleanup its teardown, so
// no test sees the rows that another test added or removed.
class TestTableModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function: a new company, then clients with codes 1 to Rows, each with
    // a name from nameOf and an amount of code * 1.5 + 1000 at position 15 of the 16 fields.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_db = m_env->openCompany();
        // All 2500 inserts go in one transaction, committed after the loop.
        Transaction tx(*m_db);
        RowWriter w(*m_db, *SchemaCatalog::instance().table(QStringLiteral("clientes")));
        for (int code = 1; code <= Rows; ++code) {
            QVariantList row(16);
            row[0] = code;
            row[1] = nameOf(code);
            row[15] = code * 1.5 + 1000;
            w.insert(row);
        }
        tx.commit();
    }
    // The database opened from the environment is released first, then the environment itself.
    void cleanup()
    {
        m_db.reset();
        m_env.reset();
    }

    void readsTheViewInOrder_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<QList<int>>("rows");
        // First, second, middle and last rows, then jumps back and forth (1299, 1300, 1301 reached
        // from both sides) and a second visit to Rows / 2, whose page has likely left a three-page
        // cache by then.
        const QList<int> jumps = {0, 1, Rows / 2, Rows - 1, 10, Rows - 2, 1300, 7, 2201, 1299, 1301, 640, Rows / 2};
        QTest::newRow("code, pages of 7") << QString() << 7 << jumps;
        QTest::newRow("name, pages of 7") << QStringLiteral("NOM") << 7 << jumps;
        QTest::newRow("name, pages of 100") << QStringLiteral("NOM") << 100 << jumps;
        // With pages of 10 each jump spans hundreds of rows, so every row is read far from any
        // cached page, forwards and backwards.
        QTest::newRow("name, far both ways") << QStringLiteral("NOM") << 10 << QList<int>{1800, 600, 1200, 2000, 300, 1500};
    }
    void readsTheViewInOrder()
    {
        QFETCH(QString, index);
        QFETCH(int, pageSize);
        QFETCH(QList<int>, rows);
        // The full reading must hold every fixture row, or the comparisons below would check a
        // shorter view.
        const QList<double> expected = fullOrder(*m_db, index);
        QCOMPARE(expected.size(), Rows);

        TableComponent t(*m_db, QStringLiteral("clientes"));
        setOrder(t, index);
        t.open();
        TableModel m(t, columns());
        // Page size and cache bound are set before reload; maxPages 3 keeps at most three pages in
        // memory while the jumps reach the whole view.
        m.setPageSize(pageSize);
        m.setMaxPages(3);
        m.reload();
        QCOMPARE(m.rowCount(), Rows);
        QCOMPARE(m.columnCount(), 3);
        for (const int row : rows) {
            QCOMPARE(codeAt(m, row), expected.at(row));
            // Checks each row three ways: the cell, the record behind the row, and a bookmark that
            // leads back to the same row through rowOf.
            QCOMPARE(m.currentRecord(row).asFloat(QStringLiteral("Codigo")), expected.at(row));
            QCOMPARE(m.bookmarkAt(row).rowId, m.currentRecord(row).rowId());
            QCOMPARE(m.rowOf(m.bookmarkAt(row)), row);
            // Checked after every jump, since each jump may load a new page and must evict
            // another.
            QVERIFY(m.cachedRowCount() <= m.maxCachedRows());
        }
        // Anchors are kept at most twice per spacing interval of the view, plus one, however far
        // the jumps went.
        QVERIFY(m.anchorCount() <= 2 * (Rows / m.anchorSpacing() + 1));
        QVERIFY(m.lastError().isEmpty());
    }

    // A record found through the cursor (not through the grid) gets its row
    // in the grid: the grid then shows it without walking there.
    void locatesRecordsOutsideTheCache_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("filter");
        QTest::newRow("code") << QString() << QString();
        QTest::newRow("name with ties") << QStringLiteral("NOM") << QString();
        // The word filter on Nombre keeps only the clients whose names match "Cliente 1", so the
        // located rows are counted within the filtered view.
        QTest::newRow("name, filtered") << QStringLiteral("NOM") << QStringLiteral("Cliente 1");
    }
    void locatesRecordsOutsideTheCache()
    {
        QFETCH(QString, index);
        QFETCH(QString, filter);
        TableComponent t(*m_db, QStringLiteral("clientes"));
        setOrder(t, index);
        if (!filter.isEmpty())
            t.setWordFilter({QStringLiteral("Nombre")}, filter);
        t.open();
        // Bookmarks taken from the cursor walk, one for each record in view order; the grid has
        // read nothing yet.
        QList<TableComponent::Bookmark> marks;
        t.first();
        for (bool more = !t.isEmpty(); more; more = t.next())
            marks.append(t.bookmark());

        TableModel m(t, columns());
        m.setPageSize(10);
        m.setMaxPages(2);
        m.reload();
        QCOMPARE(m.rowCount(), int(marks.size()));
        // The last, first, middle, 13th and eleventh-to-last rows, out of order, so each bookmark
        // is located while the 20-row cache (2 pages of 10) holds other rows.
        for (const int row : {int(marks.size()) - 1, 0, int(marks.size()) / 2, 13, int(marks.size()) - 11}) {
            QCOMPARE(m.locateRow(marks.at(row)), row);
            QCOMPARE(m.bookmarkAt(row).rowId, marks.at(row).rowId);
        }
        QVERIFY(m.lastError().isEmpty());
    }
    void locatingARecordOutsideTheViewGivesNoRow()
    {
        TableComponent all(*m_db, QStringLiteral("clientes"));
        all.open();
        QVERIFY(all.findKey({2}));  // "Cliente 074"
        const TableComponent::Bookmark outside = all.bookmark();

        TableComponent t(*m_db, QStringLiteral("clientes"));
        t.setIndexName(QStringLiteral("NOM"));
        t.setWordFilter({QStringLiteral("Nombre")}, QStringLiteral("Cliente 1"));
        t.open();
        TableModel m(t, columns());
        m.reload();
        // Code 2's name, "Cliente 074", fails the "Cliente 1" filter, so its record has no row in
        // this view.
        QCOMPARE(m.locateRow(outside), -1);
        // An empty bookmark locates nothing either.
        QCOMPARE(m.locateRow(TableComponent::Bookmark{}), -1);
    }

    // A big view opens on the planner's estimate of its rows (PostgreSQL,
    // past the rows the bounded count reads), not on a full count: rows
    // read from the start, past the rows known to exist and from the end
    // are those of the full reading before the count settles; the count
    // then becomes exact, the difference inserted or removed at the end,
    // and every row is where the full reading has it. On SQLite the count
    // is exact at once.
    void estimatedCountSettlesAtTheEnd_data()
    {
        // True makes the table grow after its statistics are taken, false makes it shrink, so the
        // planner's estimate is too low or too high.
        QTest::addColumn<bool>("grow");
        QTest::newRow("rows added since the statistics") << true;
        QTest::newRow("rows removed since the statistics") << false;
    }

    void estimatedCountSettlesAtTheEnd()
    {
        QFETCH(bool, grow);
        const bool postgres = m_db->engine() == Engine::Postgresql;
        const QString table = Dialect::quote(QStringLiteral("clientes"));
        // Widening every row and then adding 2500 narrow rows leaves a PostgreSQL estimate below
        // the real count of 5000.
        if (grow) {
            // Statistics taken over wide rows, then narrow rows added in
            // the room the old versions left: the estimate stays low.
            m_db->exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, Dialect::quote(QStringLiteral("Observaciones"))),
                       {QString(400, QLatin1Char('x'))});
            if (postgres)
                m_db->exec(QStringLiteral("VACUUM ANALYZE ") + table);
            Transaction tx(*m_db);
            RowWriter w(*m_db, *SchemaCatalog::instance().table(QStringLiteral("clientes")));
            // Codes Rows + 1 to 2 * Rows get names from the same nameOf cycle and no other values.
            for (int code = Rows + 1; code <= 2 * Rows; ++code) {
                QVariantList row(16);
                row[0] = code;
                row[1] = nameOf(code);
                w.insert(row);
            }
            tx.commit();
        } else {
            if (postgres)
                m_db->exec(QStringLiteral("ANALYZE ") + table);
            m_db->exec(QStringLiteral("DELETE FROM %1 WHERE %2 > ?").arg(table, Dialect::quote(QStringLiteral("Codigo"))),
                       {2000});
        }
        const QList<double> full = fullOrder(*m_db, QStringLiteral("NOM"));
        const int rows = int(full.size());

        TableComponent t(*m_db, QStringLiteral("clientes"));
        t.setIndexName(QStringLiteral("NOM"));
        t.open();
        TableModel m(t, columns());
        m.setPageSize(10);
        m.setMaxPages(3);
        // The bounded count reads up to 100 rows; the table has thousands, so on PostgreSQL the
        // count falls back to the estimate.
        m.setCountProbe(100);
        // The spies show that settling the count emits a single insertion or removal at the end,
        // not a reset.
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
        m.reload();
        QCOMPARE(m.countIsExact(), !postgres);
        const int estimate = m.rowCount();
        if (postgres)
            QVERIFY2(grow ? estimate < rows : estimate > rows, QByteArray::number(estimate).constData());
        else
            QCOMPARE(estimate, rows);
        // Three pages of 10 from the start, row 150 past the 100 rows the probe proved, and the
        // last row that exists under both counts.
        for (int row = 0; row < 30; ++row)
            QCOMPARE(codeAt(m, row), full.at(row));
        QCOMPARE(codeAt(m, 150), full.at(150));
        QCOMPARE(codeAt(m, std::min(estimate, rows) - 1), full.at(std::min(estimate, rows) - 1));
        // Reading rows does not settle the count by itself; only the event loop does.
        QCOMPARE(m.rowCount(), estimate); // settled from the event loop only

        // QTRY_VERIFY spins the event loop until the exact count arrives.
        QTRY_VERIFY(m.countIsExact());
        QCOMPARE(m.rowCount(), rows);
        if (postgres) {
            QCOMPARE(inserted.size() + removed.size(), 1);
            const QList<QVariant> change = grow ? inserted.first() : removed.first();
            // rowsInserted and rowsRemoved carry parent, first and last; with an estimate of 2500
            // and 2000 real rows, rows 2000 to 2499 are removed.
            QCOMPARE(change.at(1).toInt(), std::min(estimate, rows));
            QCOMPARE(change.at(2).toInt(), std::max(estimate, rows) - 1);
        }
        // Walks back from the new last row in steps of 7, over rows that may lie beyond the
        // estimate.
        for (int row = rows - 1; row >= 0; row -= 7)
            QCOMPARE(codeAt(m, row), full.at(row));
        QCOMPARE(codeAt(m, rows - 1), full.last());
        QVERIFY(m.lastError().isEmpty());

        // A record located before the count settles: its row among the
        // exact count's rows at once.
        TableComponent last(*m_db, QStringLiteral("clientes"));
        last.setIndexName(QStringLiteral("NOM"));
        last.open();
        // The last record in name order, found through a cursor of its own, not through the grid.
        last.last();
        // A new model over t whose count has not settled, so locating the last record must settle
        // it.
        TableModel located(t, columns());
        located.setPageSize(10);
        located.setCountProbe(100);
        located.reload();
        // Locating the last record yields the exact count's last row at once, without waiting for
        // the event loop.
        QCOMPARE(located.locateRow(last.bookmark()), rows - 1);
        QVERIFY(located.countIsExact());
        QCOMPARE(located.rowCount(), rows);
        QCOMPARE(codeAt(located, rows - 1), full.last());
    }

    // Every row in name order, first forwards, then, after a reload empties the cache, backwards,
    // with the cache bound checked at each step.
    void walksEveryRowBothWays()
    {
        const QList<double> expected = fullOrder(*m_db, QStringLiteral("NOM"));
        TableComponent t(*m_db, QStringLiteral("clientes"));
        t.setIndexName(QStringLiteral("NOM"));
        t.open();
        TableModel m(t, columns());
        m.setPageSize(9);
        m.setMaxPages(2);
        m.reload();
        for (int row = 0; row < Rows; ++row) {
            QCOMPARE(codeAt(m, row), expected.at(row));
            QVERIFY(m.cachedRowCount() <= m.maxCachedRows());
        }
        // reload drops the cached pages, so the backward walk starts from the end of the view, not
        // from rows left over.
        m.reload();
        for (int row = Rows - 1; row >= 0; --row) {
            QCOMPARE(codeAt(m, row), expected.at(row));
            QVERIFY(m.cachedRowCount() <= m.maxCachedRows());
        }
    }

    // No reload here: the newly built model already answers for row 0 and row Rows - 1.
    void showsFormattedCells()
    {
        TableComponent t(*m_db, QStringLiteral("clientes"));
        t.open();
        TableModel m(t, columns());
        QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código"));
        QCOMPARE(m.headerData(2, Qt::Horizontal, TableModel::FormatRole).toInt(), int(GridColumn::Format::Money));
        QCOMPARE(m.data(m.index(0, 0)).toString(), QStringLiteral("1"));
        // Money format uses "." for thousands and "," for decimals with two digits: 1001.5 shows
        // as "1.001,50"; code 2500 gives 2500 * 1.5 + 1000 = 4750, "4.750,00".
        QCOMPARE(m.data(m.index(0, 2)).toString(), QStringLiteral("1.001,50"));
        QCOMPARE(m.data(m.index(Rows - 1, 2)).toString(), QStringLiteral("4.750,00"));
        QCOMPARE(m.data(m.index(0, 2), TableModel::RawValueRole).toDouble(), 1001.5);
        QCOMPARE(Qt::Alignment(m.data(m.index(0, 2), Qt::TextAlignmentRole).toInt()), Qt::AlignRight | Qt::AlignVCenter);
        // The Date format writes day, month and four-digit year, zero-padded and joined by
        // slashes.
        QCOMPARE(TableModel::formatValue({QString(), QString(), Qt::AlignLeft, GridColumn::Format::Date}, QDate(2024, 2, 9)),
                 QStringLiteral("09/02/2024"));
        // A null value formats as an empty string in any column.
        QCOMPARE(TableModel::formatValue(columns().at(2), QVariant()), QString());
    }

    // An invoice whose totals cannot be calculated (a gross amount of
    // 9,2e16 at 21 % VAT) shows an error in its calculated cells, its stored
    // ones as they are, and the rows around it as usual.
    void uncalculableAmountShowsAsAnError()
    {
        RowWriter w(*m_db, *SchemaCatalog::instance().table(QStringLiteral("cabfra")));
        const TableDef &def = *SchemaCatalog::instance().table(QStringLiteral("cabfra"));
        // Three invoices at 21 % VAT; the middle one's gross amount is too large for its total to
        // be calculated.
        for (const auto &[number, amount] : {std::pair{1.0, 100.0}, std::pair{2.0, 9.2e16}, std::pair{3.0, 50.0}}) {
            QVariantList row(def.fields.size());
            row[def.fieldIndex(QStringLiteral("SERIE"))] = QStringLiteral("A");
            row[def.fieldIndex(QStringLiteral("Numfra"))] = number;
            row[def.fieldIndex(QStringLiteral("IMPORTE"))] = amount;
            row[def.fieldIndex(QStringLiteral("IVA"))] = 21.0;
            w.insert(row);
        }
        // The invoices are read through the company module's "fra" component, whose "total" field
        // is calculated, not stored.
        auto module = m_env->companyModule();
        TableComponent &invoices = module->component(QStringLiteral("fra"));
        invoices.setPrimaryOrder();
        TableModel m(invoices, {{QStringLiteral("Numfra"), QStringLiteral("Número")},
                                {QStringLiteral("IMPORTE"), QStringLiteral("Importe"), Qt::AlignRight, GridColumn::Format::Money},
                                {QStringLiteral("total"), QStringLiteral("Total"), Qt::AlignRight, GridColumn::Format::Money}});
        QCOMPARE(m.rowCount(), 3);
        QStringList shown;
        for (int row = 0; row < 3; ++row)
            shown.append(m.data(m.index(row, 1)).toString() + QLatin1Char('|') + m.data(m.index(row, 2)).toString());
        // 100 * 1.21 = 121 and 50 * 1.21 = 60.5; the middle invoice keeps its stored amount and
        // shows "#Error" only in its calculated total.
        QCOMPARE(shown, (QStringList{QStringLiteral("100,00|121,00"), QStringLiteral("92.000.000.000.000.000,00|#Error"),
                                     QStringLiteral("50,00|60,50")}));
    }

    void emptyView()
    {
        // The "tecnicos" table holds no rows in a new company, so both modes run over an empty
        // view.
        TableComponent t(*m_db, QStringLiteral("tecnicos"));
        t.open();
        for (const TableModel::Mode mode : {TableModel::Mode::Advanced, TableModel::Mode::Simple}) {
            TableModel m(t, {{QStringLiteral("Codigo"), QStringLiteral("Código")}});
            m.setMode(mode);
            QCOMPARE(m.rowCount(), 0);
            // Asking for row 0 of an empty view gives an invalid record and an invalid bookmark,
            // not a failure.
            QVERIFY(!m.currentRecord(0).isValid());
            QVERIFY(!m.bookmarkAt(0).isValid());
        }
    }

    void reloadsAfterChanges_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("advanced") << int(TableModel::Mode::Advanced);
        QTest::newRow("simple") << int(TableModel::Mode::Simple);
    }
    void reloadsAfterChanges()
    {
        QFETCH(int, mode);
        TableComponent t(*m_db, QStringLiteral("clientes"));
        t.setIndexName(QStringLiteral("NOM"));
        t.open();
        TableModel m(t, columns());
        m.setPageSize(10);
        m.setMode(TableModel::Mode(mode));
        // Reading the last row first leaves the cache at the end of the view before the changes.
        QCOMPARE(codeAt(m, Rows - 1), fullOrder(*m_db, QStringLiteral("NOM")).last());

        t.append();
        t.setValue(QStringLiteral("Codigo"), 90000);
        // "AAA" sorts before every "Cliente …" name, so the new record becomes row 0 and the
        // others move down one.
        t.setValue(QStringLiteral("Nombre"), QStringLiteral("AAA primero"));
        t.post();
        // The model sees a posted record only after reload.
        m.reload();
        QCOMPARE(m.rowCount(), Rows + 1);
        QCOMPARE(codeAt(m, 0), 90000.0);
        QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("AAA primero"));
        QCOMPARE(codeAt(m, Rows), fullOrder(*m_db, QStringLiteral("NOM")).last());

        // The old last record, now at row Rows, and the new first record are removed through the
        // same cursor via the grid's bookmarks.
        const TableComponent::Bookmark mark = m.bookmarkAt(Rows);
        QVERIFY(t.gotoBookmark(mark));
        t.remove();
        QVERIFY(t.gotoBookmark(m.bookmarkAt(0)));
        t.remove();
        m.reload();
        // Rows + 1 records less the two removed leaves Rows - 1.
        QCOMPARE(m.rowCount(), Rows - 1);
        const QList<double> expected = fullOrder(*m_db, QStringLiteral("NOM"));
        for (const int row : {0, Rows / 2, Rows - 2})
            QCOMPARE(codeAt(m, row), expected.at(row));
    }

    void simpleModeEqualsAdvanced()
    {
        // Two separate components, so the two models never share a cursor position.
        TableComponent lazy(*m_db, QStringLiteral("clientes"));
        lazy.setIndexName(QStringLiteral("NOM"));
        lazy.open();
        TableComponent whole(*m_db, QStringLiteral("clientes"));
        whole.setIndexName(QStringLiteral("NOM"));
        whole.open();
        TableModel advanced(lazy, columns());
        advanced.setPageSize(25);
        advanced.setMaxPages(2);
        advanced.reload();
        TableModel simple(whole, columns());
        simple.setPageSize(25);
        simple.setMode(TableModel::Mode::Simple);
        // Checks every cell of both models, formatted and raw, so simple mode cannot drift from
        // the paged reading.
        QCOMPARE(simple.rowCount(), advanced.rowCount());
        for (int row = 0; row < Rows; ++row) {
            for (int column = 0; column < 3; ++column) {
                const QModelIndex a = advanced.index(row, column);
                const QModelIndex s = simple.index(row, column);
                QCOMPARE(simple.data(s), advanced.data(a));
                QCOMPARE(simple.data(s, TableModel::RawValueRole), advanced.data(a, TableModel::RawValueRole));
            }
        }
        for (const int row : {0, 1234, Rows - 1}) {
            // Same record identity and key at the first, a middle and the last row, and rowOf maps
            // simple mode's own bookmark back to its row.
            QCOMPARE(simple.bookmarkAt(row).rowId, advanced.bookmarkAt(row).rowId);
            QCOMPARE(simple.bookmarkAt(row).key, advanced.bookmarkAt(row).key);
            QCOMPARE(simple.currentRecord(row).asString(QStringLiteral("Nombre")),
                     advanced.currentRecord(row).asString(QStringLiteral("Nombre")));
            QCOMPARE(simple.rowOf(simple.bookmarkAt(row)), row);
        }

        // In memory, a proxy sorts on the values, not on their text.
        QSortFilterProxyModel sorted;
        sorted.setSourceModel(&simple);
        // Sorting on the raw role compares amounts as numbers; the largest, 4750, belongs to code
        // 2500, which heads the descending order.
        sorted.setSortRole(TableModel::RawValueRole);
        sorted.sort(2, Qt::DescendingOrder);
        QCOMPARE(sorted.data(sorted.index(0, 0), TableModel::RawValueRole).toDouble(), double(Rows));
        QCOMPARE(sorted.data(sorted.index(Rows - 1, 2)).toString(), QStringLiteral("1.001,50"));
        sorted.setFilterKeyColumn(1);
        // "Cliente 037" is the name of codes 1, 701, 1401 and 2101: Rows / 700 + 1 = 4 rows.
        sorted.setFilterFixedString(nameOf(1));
        QCOMPARE(sorted.rowCount(), Rows / 700 + 1);
    }

    // "Modo simple" sorts names as the lists order them and filters with
    // accents and case folded, as the word search does.
    void simpleModeSortsNamesInSpanishOrder()
    {
        addAccentedNames(*m_db);
        TableComponent t(*m_db, QStringLiteral("clientes"));
        t.open();
        TableModel m(t, columns());
        // setMode reports whether the whole view was loaded into memory.
        QVERIFY(m.setMode(TableModel::Mode::Simple));
        SimpleViewProxy proxy;
        proxy.setSourceModel(&m);
        // The order ignores accents and case and puts "ñ" after "n": "García López" precedes
        // "GARCIA PEREZ" on "lopez" before "perez", and "Nuñez" precedes "Ñoño".
        proxy.sort(1);
        QStringList names;
        for (int row = 0; row < proxy.rowCount(); ++row) {
            const QString name = proxy.data(proxy.index(row, 1)).toString();
            if (!name.startsWith(QLatin1String("Cliente ")))
                names.append(name);
        }
        QCOMPARE(names, (QStringList{QStringLiteral("Álvarez"), QStringLiteral("García López"),
                                     QStringLiteral("GARCIA PEREZ"), QStringLiteral("Nuñez"), QStringLiteral("Ñoño"),
                                     QStringLiteral("Óscar"), QStringLiteral("Zamora")}));
        // The clients named "Cliente …" come between "Álvarez" and "García".
        QCOMPARE(proxy.data(proxy.index(0, 1)).toString(), QStringLiteral("Álvarez"));
        // Row 0 holds "Álvarez", rows 1 to Rows hold the fixture's clients, so "García López"
        // lands at Rows + 1.
        QCOMPARE(proxy.data(proxy.index(Rows + 1, 1)).toString(), QStringLiteral("García López"));
        proxy.sort(1, Qt::DescendingOrder);
        QCOMPARE(proxy.data(proxy.index(0, 1)).toString(), QStringLiteral("Zamora"));
    }

    void simpleModeFilterFoldsAccentsAndCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names"); // in the view's order (codes)
        // Both names match "garcia" once accents and case are folded, and they keep code order,
        // 2503 before 2506.
        QTest::newRow("plain") << QStringLiteral("garcia") << QStringList{QStringLiteral("GARCIA PEREZ"), QStringLiteral("García López")};
        QTest::newRow("accented upper") << QStringLiteral("GARCÍA") << QStringList{QStringLiteral("GARCIA PEREZ"), QStringLiteral("García López")};
        QTest::newRow("eñe") << QStringLiteral("ÑOÑO") << QStringList{QStringLiteral("Ñoño")};
        QTest::newRow("accent not typed") << QStringLiteral("oscar") << QStringList{QStringLiteral("Óscar")};
        // The filter also matches a cell's formatted text: "1.001,50" is the amount shown only for
        // code 1.
        QTest::newRow("formatted amount") << QStringLiteral("1.001,50") << QStringList{nameOf(1)};
        QTest::newRow("none") << QStringLiteral("zzz") << QStringList{};
    }
    void simpleModeFilterFoldsAccentsAndCase()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        addAccentedNames(*m_db);
        TableComponent t(*m_db, QStringLiteral("clientes"));
        t.open();
        TableModel m(t, columns());
        QVERIFY(m.setMode(TableModel::Mode::Simple));
        SimpleViewProxy proxy;
        proxy.setSourceModel(&m);
        proxy.setFoldedFilter(text);
        QStringList shown;
        for (int row = 0; row < proxy.rowCount(); ++row)
            shown.append(proxy.data(proxy.index(row, 1)).toString());
        QCOMPARE(shown, names);
        // An empty filter shows every row again.
        proxy.setFoldedFilter(QString());
        QCOMPARE(proxy.rowCount(), m.rowCount());
    }

    // The load of "Modo simple" reports how far it got; stopped, the model
    // is back in advanced mode over the same view.
    void simpleModeLoadReportsProgressAndStops()
    {
        TableComponent t(*m_db, QStringLiteral("clientes"));
        t.open();
        TableModel m(t, columns());
        QList<QPair<qint64, qint64>> calls;
        // Each call records the rows loaded so far and the total; returning true lets the load go
        // on.
        m.setProgress([&calls](qint64 done, qint64 total) {
            calls.append({done, total});
            return true;
        });
        QVERIFY(m.setMode(TableModel::Mode::Simple));
        // The load reports 0 of Rows before reading and Rows of Rows at the end.
        QCOMPARE(calls.first(), (QPair<qint64, qint64>(0, Rows)));
        QCOMPARE(calls.last(), (QPair<qint64, qint64>(Rows, Rows)));
        QVERIFY(m.setMode(TableModel::Mode::Advanced));

        // A callback that returns false stops the load.
        m.setProgress([](qint64, qint64) { return false; });
        // A stopped load returns false, leaves the model in advanced mode with the same rows, and
        // is not an error.
        QVERIFY(!m.setMode(TableModel::Mode::Simple));
        QCOMPARE(m.mode(), TableModel::Mode::Advanced);
        QCOMPARE(m.rowCount(), Rows);
        QCOMPARE(codeAt(m, Rows - 1), double(Rows));
        QVERIFY(m.lastError().isEmpty());
    }

    // Columns as lists built from the schema declare them (the field's name
    // as title, plain text): amounts show "#,0.00" right aligned, stored
    // and calculated alike, other numbers stay plain, titles are the
    // field's words; a declared title stays. Simple mode sorts amounts as
    // numbers.
    void amountsAndTitlesAsTheUserReadsThem()
    {
        TableComponent articles(*m_db, QStringLiteral("articulos"));
        articles.open();
        // Amounts with rounding and a negative: 12345.678 shows as "12.345,68" and -0.5 as
        // "-0,50".
        const QList<double> costs{2.5, 12345.678, 100, -0.5};
        for (int i = 0; i < costs.size(); ++i) {
            articles.append();
            articles.setValue(QStringLiteral("Codigo"), QStringLiteral("A%1").arg(i + 1));
            articles.setValue(QStringLiteral("Pcoste"), costs.at(i));
            articles.setValue(QStringLiteral("Stock"), 3.5);
            articles.post();
        }
        const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
        // Declared titles that repeat the field's name, or are empty, give way to the schema's
        // words; the declared "Trabajo" stays.
        TableModel m(articles, {{QStringLiteral("Codigo"), QStringLiteral("Codigo"), left, GridColumn::Format::Text},
                                {QStringLiteral("Pcoste"), QStringLiteral("Pcoste"), left, GridColumn::Format::Text},
                                {QStringLiteral("Stock"), QString(), left, GridColumn::Format::Text},
                                {QStringLiteral("Descripcion"), QStringLiteral("Trabajo"), left, GridColumn::Format::Text}});
        const auto titles = [](const QAbstractItemModel &model) {
            QStringList out;
            for (int c = 0; c < model.columnCount(); ++c)
                out.append(model.headerData(c, Qt::Horizontal).toString());
            return out;
        };
        const auto column = [](const QAbstractItemModel &model, int c) {
            QStringList out;
            for (int r = 0; r < model.rowCount(); ++r)
                out.append(model.index(r, c).data().toString());
            return out;
        };
        QCOMPARE(titles(m), (QStringList{QStringLiteral("Código"), QStringLiteral("Precio de coste"),
                                         QStringLiteral("Stock"), QStringLiteral("Trabajo")}));
        // Pcoste is an amount, so it shows as money despite its declared Text format; Stock keeps
        // plain number formatting, so 3.5 shows "3,5".
        QCOMPARE(column(m, 1), (QStringList{QStringLiteral("2,50"), QStringLiteral("12.345,68"),
                                            QStringLiteral("100,00"), QStringLiteral("-0,50")}));
        QCOMPARE(column(m, 2).first(), QStringLiteral("3,5"));
        // Amount columns are right aligned in both header and cells, whatever alignment was
        // declared.
        QCOMPARE(m.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
        QCOMPARE(m.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);

        SimpleViewProxy sorted;
        sorted.setSourceModel(&m);
        // The proxy is given its source before simple mode loads, so it picks up the mode change
        // from the model.
        QVERIFY(m.setMode(TableModel::Mode::Simple));
        // Numeric order is -0.5, 2.5, 100, 12345.678; sorting the text would put "12.345,68"
        // before "2,50".
        sorted.sort(1, Qt::AscendingOrder);
        QCOMPARE(column(sorted, 1), (QStringList{QStringLiteral("-0,50"), QStringLiteral("2,50"),
                                                 QStringLiteral("100,00"), QStringLiteral("12.345,68")}));
        QCOMPARE(titles(sorted), titles(m));

        // An invoice: its stored gross amount and its calculated base.
        TableComponent invoices(*m_db, *ComponentCatalog::instance().component(QStringLiteral("fra")));
        invoices.open();
        invoices.append();
        invoices.setValue(QStringLiteral("SERIE"), QStringLiteral("A"));
        invoices.setValue(QStringLiteral("Numfra"), 1);
        invoices.setValue(QStringLiteral("IMPORTE"), 1234.5);
        invoices.setValue(QStringLiteral("DTO"), 10);
        invoices.post();
        // "base" is calculated from the stored fields: 1234.5 less the 10 % discount gives
        // 1111.05, shown as "1.111,05"; DTO stays a plain number, "10".
        TableModel f(invoices, {{QStringLiteral("IMPORTE"), QStringLiteral("IMPORTE"), left, GridColumn::Format::Text},
                                {QStringLiteral("base"), QString(), left, GridColumn::Format::Text},
                                {QStringLiteral("DTO"), QString(), left, GridColumn::Format::Text}});
        QCOMPARE(titles(f), (QStringList{QStringLiteral("Importe"), QStringLiteral("Base imponible"),
                                         QStringLiteral("% Dto.")}));
        QCOMPARE(column(f, 0), QStringList{QStringLiteral("1.234,50")});
        QCOMPARE(column(f, 1), QStringList{QStringLiteral("1.111,05")});
        QCOMPARE(column(f, 2), QStringList{QStringLiteral("10")});
    }

    void exportsTheLazyViewWithinItsCache()
    {
        TableComponent t(*m_db, QStringLiteral("clientes"));
        t.open();
        TableModel m(t, columns());
        // A cache of 2 pages of 50 rows, far fewer than the 2500 rows the export writes.
        m.setPageSize(50);
        m.setMaxPages(2);
        m.reload();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("clientes.csv"));
        // Columns are written in the order given: name, code, amount.
        GridExporter exporter(m, {1, 0, 2});
        QVERIFY2(exporter.write(GridExporter::Format::Csv, file), qPrintable(exporter.errorString()));
        // The export reads the whole view without growing the cache past its bound.
        QVERIFY(m.cachedRowCount() <= m.maxCachedRows());
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // The first three bytes of the file come before the header text, and lines end in CRLF.
        const QStringList lines = QString::fromUtf8(in.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // One header line plus one line per client.
        QCOMPARE(lines.size(), Rows + 1);
        // A title that only repeats the field's name is the field's title.
        QCOMPARE(lines.first(), QStringLiteral("Nombre;Código;% Descuento"));
        // In the file amounts keep their decimal comma but lose the thousands separator, and
        // fields are separated by semicolons.
        QCOMPARE(lines.at(1), nameOf(1) + QStringLiteral(";1;1001,50"));
        // In primary order the last line belongs to code 2500, whose amount is 4750.
        QCOMPARE(lines.last(), nameOf(Rows) + QStringLiteral(";2500;4750,00"));
    }

private:
    // Both are created anew in init and released in cleanup for each test function.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
};

QTEST_MAIN(TestTableModel)
#include "tst_tablemodel.moc"
