// Table export: delivery notes with their calculated amounts and the
// clinic's VAT regime, as CSV and as JSON, in key order whatever the page
// size, written page by page.

#include "componentcatalog.h"
#include "csvimporter.h"
#include "csvreader.h"
#include "database.h"
#include "databaseerror.h"
#include "record.h"
#include "recordlayout.h"
#include "rowscan.h"
#include "rowwriter.h"
#include "schemacatalog.h"
#include "tableexporter.h"
#include "tablecomponent.h"
#include "tablefixture.h"
#include "testenvironment.h"
#include "transaction.h"
#include "workspace.h"

#include <QBuffer>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>
#include <QtTest>

using namespace molvar;

// Registers Format so it can be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(molvar::TableExporter::Format)

namespace {

// An output device that remembers how often it was written to.
class CountingBuffer : public QBuffer
{
public:
    // Counts the calls to writeData. pagesKeepKeyOrder compares this count with the number of
    // pages the export wrote.
    int writes = 0;

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        ++writes;
        return QBuffer::writeData(data, len);
    }
};

// Exports table in format into a counting buffer, with pageSize set before the export, and returns
// the bytes. If writes is given, it receives the number of writeData calls.
QByteArray exportBytes(Database &db, const QString &table, TableExporter::Format format, int pageSize = 1000,
                       int *writes = nullptr)
{
    CountingBuffer out;
    out.open(QIODevice::WriteOnly);
    TableExporter exporter(db);
    exporter.setPageSize(pageSize);
    exporter.exportTable(table, format, out);
    if (writes)
        *writes = out.writes;
    return out.data();
}

// CSV rows as maps from column name to cell.
QList<QMap<QString, QString>> parseCsv(const QByteArray &csv, QStringList *header = nullptr)
{
    // The first record is the header. Each later record becomes a map, pairing cells with names up
    // to the shorter list, so a missing cell is an absent key that value() reads as an empty
    // string. The loop ends when next() reports no more records.
    QBuffer in;
    in.setData(csv);
    in.open(QIODevice::ReadOnly);
    CsvReader reader(in);
    QStringList names, cells;
    reader.next(names);
    if (header)
        *header = names;
    QList<QMap<QString, QString>> rows;
    while (reader.next(cells)) {
        QMap<QString, QString> row;
        for (int i = 0; i < names.size() && i < cells.size(); ++i)
            row.insert(names.at(i), cells.at(i));
        rows.append(row);
    }
    return rows;
}

QString bits(double value)
{
    // Seventeen significant digits tell any two doubles apart, so equal strings mean equal values.
    // QCOMPARE on doubles is fuzzy, so tests that must agree to the bit compare these strings. For
    // example, 0.1 + 0.2 gives "0.30000000000000004".
    return QString::number(value, 'g', 17);
}

QVariantMap note(const QString &serie, double albaran, double cliente)
{
    // Sets only the key (Serie and Albaran) and the clinic code, and leaves every other field
    // unset.
    return {{QStringLiteral("Serie"), serie}, {QStringLiteral("Albaran"), albaran},
            {QStringLiteral("Cliente"), cliente}};
}

} // namespace

// Each test starts from init's fixture: clinic 7 with regime R, and the notes B-1, A-2 and A-1,
// stored in that order so that storage order is not key order.
class TestTableExporter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void exportsCsvWithCalculatedAndLookupFields();
    void exportsJsonWithCalculatedAndLookupFields();
    void exportsJsonTypes();
    void pagesKeepKeyOrder_data();
    void pagesKeepKeyOrder();
    void tablesWithoutKeyInNaturalOrder_data();
    void tablesWithoutKeyInNaturalOrder();
    void exportsEmptyTable_data();
    void exportsEmptyTable();
    void refusesUnknownTable();
    void scanAmountsAreTheFetchedRecordsAmounts_data();
    void scanAmountsAreTheFetchedRecordsAmounts();
    void scanLookupsAreTheSubquerysValues();
    void exportedCsvImportsBackUnchanged();
    void longScanKeepsEveryRowInOrder();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
};

void TestTableExporter::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->createCompany();
    m_db = m_env->openCompany();

    // A clinic under the equivalence surcharge, with a logo.
    insertRow(*m_db, QStringLiteral("dentistas"),
              {{QStringLiteral("Codigo"), 7.0}, {QStringLiteral("Nombre"), QStringLiteral("Clínica Sur")},
               {QStringLiteral("Iva"), QStringLiteral("R")}, {QStringLiteral("Activo"), true},
               {QStringLiteral("Logopais"), QByteArray("\x00\x01PNG", 5)}});

    // Stored out of key order: B-1, A-2, A-1.
    insertRow(*m_db, QStringLiteral("cabalb"), note(QStringLiteral("B"), 1, 7));
    // A-2 points to clinic 99, which does not exist, so its lookups find no clinic and no regime.
    QVariantMap unknownClinic = note(QStringLiteral("A"), 2, 99);
    unknownClinic.insert(QStringLiteral("Base1"), 100.0);
    unknownClinic.insert(QStringLiteral("Iva1"), 21.0);
    unknownClinic.insert(QStringLiteral("Re1"), 5.2);
    insertRow(*m_db, QStringLiteral("cabalb"), unknownClinic);
    // A-1 fills every kind of field: a date, a time, text with quotes and a comma, four bases, and
    // two VAT and surcharge pairs. Base3 is the inexact double 0.1 + 0.2.
    QVariantMap full = note(QStringLiteral("A"), 1, 7);
    full.insert(QStringLiteral("Fecha"), QDate(2024, 3, 15));
    full.insert(QStringLiteral("Hpp"), QTime(9, 30, 0));
    full.insert(QStringLiteral("Nombre"), QStringLiteral("Clínica Sur"));
    full.insert(QStringLiteral("Observ"), QStringLiteral("dice \"sí\", vale"));
    full.insert(QStringLiteral("Base0"), 10.0);
    full.insert(QStringLiteral("Base1"), 100.0);
    full.insert(QStringLiteral("Iva1"), 21.0);
    full.insert(QStringLiteral("Re1"), 5.2);
    full.insert(QStringLiteral("Base2"), 50.0);
    full.insert(QStringLiteral("Iva2"), 10.0);
    full.insert(QStringLiteral("Re2"), 1.4);
    full.insert(QStringLiteral("Base3"), 0.1 + 0.2);
    insertRow(*m_db, QStringLiteral("cabalb"), full);
}

void TestTableExporter::cleanup()
{
    m_db.reset();
    m_env.reset();
}

void TestTableExporter::exportsCsvWithCalculatedAndLookupFields()
{
    QStringList header;
    const auto rows = parseCsv(exportBytes(*m_db, QStringLiteral("cabalb"), TableExporter::Format::Csv), &header);

    // Stored fields in declared order, then the calculated and the lookup
    // fields of the notes' main component.
    QStringList expected;
    // The expected header is built from the catalogs: stored fields in schema order, then
    // calculated names, then lookup names.
    for (const FieldDef &f : SchemaCatalog::instance().table(QStringLiteral("cabalb"))->fields)
        expected.append(f.name);
    const ComponentDef *alb = ComponentCatalog::instance().mainComponentOf(QStringLiteral("cabalb"));
    QVERIFY(alb);
    expected += alb->calculated;
    for (const LookupDef &l : alb->lookups)
        expected.append(l.name);
    QCOMPARE(header, expected);
    QVERIFY(header.contains(QStringLiteral("cliiva")));
    QVERIFY(header.contains(QStringLiteral("total")));

    QCOMPARE(rows.size(), 3);
    QStringList keys;
    for (const auto &row : rows)
        keys.append(row.value(QStringLiteral("Serie")) + QLatin1Char('-') + row.value(QStringLiteral("Albaran")));
    // Rows come out in key order whatever the storage order was.
    QCOMPARE(keys, (QStringList{QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("B-1")}));

    const auto &a1 = rows.at(0);
    // Dates are written as ISO dates and times as hh:mm:ss.
    QCOMPARE(a1.value(QStringLiteral("Fecha")), QStringLiteral("2024-03-15"));
    QCOMPARE(a1.value(QStringLiteral("Hpp")), QStringLiteral("09:30:00"));
    QCOMPARE(a1.value(QStringLiteral("Observ")), QStringLiteral("dice \"sí\", vale"));
    QCOMPARE(a1.value(QStringLiteral("Factura")), QString());
    // Base3 is printed with enough digits to keep its exact value.
    QCOMPARE(a1.value(QStringLiteral("Base3")), QStringLiteral("0.30000000000000004"));
    QCOMPARE(a1.value(QStringLiteral("cliiva")), QStringLiteral("R"));
    // The expected figures fit base × rate / 100: 100 × 21 / 100 = 21 and 50 × 10 / 100 = 5. So
    // total1 = 100 + 21 + 5.2 = 126.2, total2 = 50 + 5 + 0.7 = 55.7, and total = 10 + 126.2 + 55.7
    // + Base3.
    QCOMPARE(a1.value(QStringLiteral("iiva1")), QStringLiteral("21"));
    QCOMPARE(a1.value(QStringLiteral("iiva2")), QStringLiteral("5"));
    // These are compared as numbers, not as text.
    QCOMPARE(a1.value(QStringLiteral("ire1")).toDouble(), 5.2);
    QCOMPARE(a1.value(QStringLiteral("ire2")).toDouble(), 0.7);
    QCOMPARE(a1.value(QStringLiteral("total0")), QStringLiteral("10"));
    QCOMPARE(a1.value(QStringLiteral("total1")).toDouble(), 126.2);
    QCOMPARE(a1.value(QStringLiteral("total")).toDouble(), 191.9 + (0.1 + 0.2));
    QCOMPARE(a1.value(QStringLiteral("nprotoc")), QString());

    // The clinic is not on file: no regime, so VAT but no surcharge.
    const auto &a2 = rows.at(1);
    QCOMPARE(a2.value(QStringLiteral("cliiva")), QString());
    QCOMPARE(a2.value(QStringLiteral("iiva1")), QStringLiteral("21"));
    QCOMPARE(a2.value(QStringLiteral("ire1")), QStringLiteral("0"));
    QCOMPARE(a2.value(QStringLiteral("total")), QStringLiteral("121"));

    // B-1 has no bases, so its total is 0 even though its clinic's regime is R.
    const auto &b1 = rows.at(2);
    QCOMPARE(b1.value(QStringLiteral("cliiva")), QStringLiteral("R"));
    QCOMPARE(b1.value(QStringLiteral("total")), QStringLiteral("0"));
}

void TestTableExporter::exportsJsonWithCalculatedAndLookupFields()
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(
        exportBytes(*m_db, QStringLiteral("cabalb"), TableExporter::Format::Json), &error);
    // The parse must succeed, or the output is not valid JSON.
    QCOMPARE(error.error, QJsonParseError::NoError);
    QVERIFY(doc.isArray());
    const QJsonArray rows = doc.array();
    QCOMPARE(rows.size(), 3);

    const QJsonObject a1 = rows.at(0).toObject();
    QCOMPARE(a1.value(QStringLiteral("Serie")), QJsonValue(QStringLiteral("A")));
    // Numbers are written as JSON numbers, so Albaran 1 compares equal to 1.0.
    QCOMPARE(a1.value(QStringLiteral("Albaran")), QJsonValue(1.0));
    QCOMPARE(a1.value(QStringLiteral("Fecha")), QJsonValue(QStringLiteral("2024-03-15")));
    QCOMPARE(a1.value(QStringLiteral("Hpp")), QJsonValue(QStringLiteral("09:30:00")));
    QCOMPARE(a1.value(QStringLiteral("Observ")), QJsonValue(QStringLiteral("dice \"sí\", vale")));
    // Empty fields are there, as null.
    QVERIFY(a1.contains(QStringLiteral("Factura")));
    QCOMPARE(a1.value(QStringLiteral("Factura")), QJsonValue(QJsonValue::Null));
    QCOMPARE(a1.value(QStringLiteral("Fechafac")), QJsonValue(QJsonValue::Null));
    QCOMPARE(a1.value(QStringLiteral("nprotoc")), QJsonValue(QJsonValue::Null));
    // Compared through bits because QCOMPARE on doubles would accept a value that is only close.
    QCOMPARE(bits(a1.value(QStringLiteral("Base3")).toDouble()), bits(0.1 + 0.2));
    QCOMPARE(a1.value(QStringLiteral("cliiva")), QJsonValue(QStringLiteral("R")));
    QCOMPARE(a1.value(QStringLiteral("iiva1")), QJsonValue(21.0));
    QCOMPARE(a1.value(QStringLiteral("iiva2")), QJsonValue(5.0));
    // The surcharge is written as a number, not as a string.
    QVERIFY(a1.value(QStringLiteral("ire1")).isDouble());
    QCOMPARE(a1.value(QStringLiteral("ire1")).toDouble(), 5.2);
    QCOMPARE(a1.value(QStringLiteral("ire2")).toDouble(), 0.7);
    QCOMPARE(a1.value(QStringLiteral("total1")).toDouble(), 126.2);
    QCOMPARE(a1.value(QStringLiteral("total2")).toDouble(), 55.7);
    // tbase = 10 + 100 + 50 + Base3. Comparing it with 160.0 + (0.1 + 0.2) keeps the same inexact
    // sum.
    QCOMPARE(a1.value(QStringLiteral("tbase")).toDouble(), 160.0 + (0.1 + 0.2));
    QCOMPARE(a1.value(QStringLiteral("total")).toDouble(), 191.9 + (0.1 + 0.2));

    const QJsonObject a2 = rows.at(1).toObject();
    QCOMPARE(a2.value(QStringLiteral("Albaran")), QJsonValue(2.0));
    // A clinic that is not on file gives a null regime and a surcharge of 0 written as a number.
    QCOMPARE(a2.value(QStringLiteral("cliiva")), QJsonValue(QJsonValue::Null));
    QCOMPARE(a2.value(QStringLiteral("iiva1")), QJsonValue(21.0));
    QCOMPARE(a2.value(QStringLiteral("ire1")), QJsonValue(0.0));
    QCOMPARE(a2.value(QStringLiteral("total")), QJsonValue(121.0));

    const QJsonObject b1 = rows.at(2).toObject();
    QCOMPARE(b1.value(QStringLiteral("Serie")), QJsonValue(QStringLiteral("B")));
    QCOMPARE(b1.value(QStringLiteral("cliiva")), QJsonValue(QStringLiteral("R")));
}

void TestTableExporter::exportsJsonTypes()
{
    // Booleans, bytes, the clinic's lookup of its payment method, a table
    // whose main component has no calculated fields.
    const QJsonDocument doc = QJsonDocument::fromJson(
        exportBytes(*m_db, QStringLiteral("dentistas"), TableExporter::Format::Json));
    // Only clinic 7 is stored, so the array has exactly one object.
    QCOMPARE(doc.array().size(), 1);
    const QJsonObject clinic = doc.array().at(0).toObject();
    QCOMPARE(clinic.value(QStringLiteral("Codigo")), QJsonValue(7.0));
    QCOMPARE(clinic.value(QStringLiteral("Nombre")), QJsonValue(QStringLiteral("Clínica Sur")));
    QCOMPARE(clinic.value(QStringLiteral("Activo")), QJsonValue(true));
    // Bytes come out as a text string with a fixed expected form, not as an array.
    QCOMPARE(clinic.value(QStringLiteral("Logopais")), QJsonValue(QStringLiteral("AAFQTkc=")));
    QCOMPARE(clinic.value(QStringLiteral("Fecha_ultima_compra")), QJsonValue(QJsonValue::Null));
    QVERIFY(clinic.contains(QStringLiteral("nfpago")));
    // The lookup is present even though it finds nothing.
    QCOMPARE(clinic.value(QStringLiteral("nfpago")), QJsonValue(QJsonValue::Null));
}

void TestTableExporter::pagesKeepKeyOrder_data()
{
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<TableExporter::Format>("format");

    // 12 rows: pages of one row, pages that divide the rows, pages that do
    // not, one page that holds them exactly, one that holds them easily.
    for (int size : {1, 4, 5, 12, 1000}) {
        QTest::addRow("CSV, %d per page", size) << size << TableExporter::Format::Csv;
        QTest::addRow("JSON, %d per page", size) << size << TableExporter::Format::Json;
    }
}

void TestTableExporter::pagesKeepKeyOrder()
{
    QFETCH(int, pageSize);
    QFETCH(TableExporter::Format, format);

    // Nine more notes stored out of order, next to B-1, A-2 and A-1.
    for (const QString &serie : {QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}) {
        // Series C, A and B each get notes 13, 11 and 12, giving nine notes stored out of key
        // order.
        for (double n : {13.0, 11.0, 12.0})
            insertRow(*m_db, QStringLiteral("cabalb"), note(serie, n, 7));
    }
    // Albaran sorts as a number, so A2 comes before A11, which text order would not give.
    const QStringList expected{QStringLiteral("A1"),  QStringLiteral("A2"),  QStringLiteral("A11"),
                               QStringLiteral("A12"), QStringLiteral("A13"), QStringLiteral("B1"),
                               QStringLiteral("B11"), QStringLiteral("B12"), QStringLiteral("B13"),
                               QStringLiteral("C11"), QStringLiteral("C12"), QStringLiteral("C13")};

    int writes = 0;
    const QByteArray out = exportBytes(*m_db, QStringLiteral("cabalb"), format, pageSize, &writes);
    QStringList keys;
    if (format == TableExporter::Format::Csv) {
        for (const auto &row : parseCsv(out))
            keys.append(row.value(QStringLiteral("Serie")) + row.value(QStringLiteral("Albaran")));
    } else {
        // Keys rebuilt from JSON use QString::number on the double, so 1.0 becomes "1", the same
        // as the CSV text.
        const QJsonArray rows = QJsonDocument::fromJson(out).array();
        for (const QJsonValue &v : rows) {
            const QJsonObject o = v.toObject();
            keys.append(o.value(QStringLiteral("Serie")).toString()
                        + QString::number(o.value(QStringLiteral("Albaran")).toDouble()));
        }
    }
    QCOMPARE(keys, expected);

    // Each page is written out as soon as it is read; JSON closes its array
    // afterwards.
    const int pages = int((expected.size() + pageSize - 1) / pageSize);
    // For example, with pageSize 5 there are (12 + 4) / 5 = 3 pages, so CSV makes 3 writes and
    // JSON makes 4. The CSV header adds no write of its own, so it goes out with the first page.
    QCOMPARE(writes, pages + (format == TableExporter::Format::Json ? 1 : 0));
}

void TestTableExporter::tablesWithoutKeyInNaturalOrder_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("orderField");
    QTest::addColumn<QStringList>("expected");

    // The deletion log has no declared order: rows as they were stored.
    QTest::newRow("log, storage order")
        << QStringLiteral("log") << QStringLiteral("Registro")
        << QStringList{QStringLiteral("3:1"), QStringLiteral("1:2"), QStringLiteral("3:3"), QStringLiteral("2:4")};
    // A clinic's dentists: by clinic, ties as stored; the component's link
    // to its master clinic does not narrow the export.
    QTest::newRow("ldentis, natural order by clinic")
        << QStringLiteral("ldentis") << QStringLiteral("Clinica")
        << QStringList{QStringLiteral("1:2"), QStringLiteral("2:4"), QStringLiteral("3:1"), QStringLiteral("3:3")};
}

void TestTableExporter::tablesWithoutKeyInNaturalOrder()
{
    QFETCH(QString, table);
    QFETCH(QString, orderField);
    QFETCH(QStringList, expected);

    // The second field tells the rows apart: Comentario of the log, Codigo
    // of the dentists.
    const QString tag = table == QLatin1String("log") ? QStringLiteral("Comentario") : QStringLiteral("Codigo");
    // Insertion order of the order field. Ties on 3 show whether storage order is kept within the
    // same value.
    const QList<int> order{3, 1, 3, 2};
    for (int i = 0; i < order.size(); ++i) {
        // The tag is 1 to 4 in insertion order: a number for the dentists' Codigo and text for the
        // log's Comentario.
        const QVariant tagValue = tag == QLatin1String("Codigo") ? QVariant(double(i + 1)) : QVariant(QString::number(i + 1));
        insertRow(*m_db, table, {{orderField, double(order.at(i))}, {tag, tagValue}});
    }
    QStringList rows;
    // A page size of 1 puts every row on its own page, so the order must hold across page
    // boundaries.
    for (const auto &row : parseCsv(exportBytes(*m_db, table, TableExporter::Format::Csv, 1)))
        rows.append(row.value(orderField) + QLatin1Char(':') + row.value(tag));
    QCOMPARE(rows, expected);
}

void TestTableExporter::exportsEmptyTable_data()
{
    QTest::addColumn<TableExporter::Format>("format");
    QTest::addColumn<QByteArray>("expected");

    // The dentists of the clinics: stored fields and the lookup of the
    // dentist's registration number.
    QTest::newRow("CSV") << TableExporter::Format::Csv << QByteArray("Codigo,Nombre,Clinica,colegiado\n");
    // An empty table still gives a valid JSON array, followed by a line break.
    QTest::newRow("JSON") << TableExporter::Format::Json << QByteArray("[]\n");
}

void TestTableExporter::exportsEmptyTable()
{
    QFETCH(TableExporter::Format, format);
    QFETCH(QByteArray, expected);

    // init stores no dentists in ldentis, so this table is empty.
    QCOMPARE(exportBytes(*m_db, QStringLiteral("ldentis"), format), expected);
}

void TestTableExporter::refusesUnknownTable()
{
    QString message;
    try {
        // The message stays empty if the export does not throw, and the comparison then fails.
        exportBytes(*m_db, QStringLiteral("provincias"), TableExporter::Format::Csv);
    } catch (const DatabaseError &e) {
        message = e.message();
    }
    QCOMPARE(message, QStringLiteral("La tabla provincias es global: indique «global» en lugar de una empresa"));
}

// The export reads the amounts the scan works out from its cells' numbers;
// a fetched record gets them from its own fields. Both must agree to the
// bit, empty amounts and a calculation that stops half-way included.
void TestTableExporter::scanAmountsAreTheFetchedRecordsAmounts_data()
{
    QTest::addColumn<QString>("view");
    QTest::newRow("notes, the clinic's regime changing from row to row") << QStringLiteral("alb");
    QTest::newRow("invoices, one that cannot be rounded") << QStringLiteral("fra");
}

void TestTableExporter::scanAmountsAreTheFetchedRecordsAmounts()
{
    QFETCH(QString, view);
    // Adds an invoice in series A with the given number and values.
    const auto invoice = [this](double number, const QVariantMap &values) {
        QVariantMap row = values;
        row.insert(QStringLiteral("SERIE"), QStringLiteral("A"));
        row.insert(QStringLiteral("Numfra"), number);
        insertRow(*m_db, QStringLiteral("cabfra"), row);
    };
    invoice(1, {{QStringLiteral("IMPORTE"), 1234.56}, {QStringLiteral("DTO"), 5.0}, {QStringLiteral("IVA"), 21.0},
                {QStringLiteral("Irpf"), 15.0}, {QStringLiteral("Icobro1"), 100.0}});
    // An invoice with no amounts at all, so its calculated fields are empty.
    invoice(2, {});
    // The base cannot be rounded to cents: the discount stands, the rest is
    // left empty.
    invoice(3, {{QStringLiteral("IMPORTE"), 1e300}, {QStringLiteral("IVA"), 21.0}});

    // With primary order set, fetchAfter(nullptr, 100) fetches from the start, up to 100 records,
    // which covers all three.
    TableComponent t(*m_db, *ComponentCatalog::instance().component(view));
    t.setPrimaryOrder();
    const QList<Record> fetched = t.fetchAfter(nullptr, 100);
    QCOMPARE(fetched.size(), 3);
    // The scan walks the same component and must yield the rows in the same order as the fetch.
    const std::unique_ptr<RowScan> scan = t.scan();
    const RecordLayout &layout = *t.layout();
    int row = 0;
    int failed = 0;
    while (scan->next()) {
        QVERIFY(row < fetched.size());
        const Record &r = fetched.at(row);
        QCOMPARE(scan->rowId(), r.rowId());
        QCOMPARE(scan->calculationFailed(), r.calculationFailed());
        failed += r.calculationFailed() ? 1 : 0;
        for (int i = 0; i < layout.count(); ++i) {
            if (layout.at(i).kind != RecordLayout::Kind::Calculated)
                continue;
            const QVariant v = r.value(i);
            const std::optional<double> amount = scan->amount(i);
            // A scan amount exists exactly when the record's value is not null.
            QCOMPARE(amount.has_value(), v.isValid() && !v.isNull());
            if (amount)
                QCOMPARE(bits(*amount), bits(v.toDouble()));
            QCOMPARE(scan->record().value(i), v); // the record built on demand
        }
        ++row;
    }
    QCOMPARE(row, fetched.size());
    // Only invoice 3 fails its calculation. The notes view has none that fail.
    QCOMPARE(failed, view == QLatin1String("fra") ? 1 : 0);
}

void TestTableExporter::exportedCsvImportsBackUnchanged()
{
    // Into a second company: the clinics first, so that the notes find
    // their clinic's regime again. The calculated and lookup columns of the
    // files are not stored; they come out the same because they follow
    // from what is.
    m_env->createCompany(QStringLiteral("0002"));
    // A second company, so the import goes into an empty database.
    const std::unique_ptr<Database> copy = m_env->openCompany(QStringLiteral("0002"));
    for (const QString &table : {QStringLiteral("dentistas"), QStringLiteral("cabalb")}) {
        QBuffer file;
        file.setData(exportBytes(*m_db, table, TableExporter::Format::Csv));
        file.open(QIODevice::ReadOnly);
        // The import must accept every row the source table holds.
        QCOMPARE(CsvImporter(*copy).import(table, file), rowCount(*m_db, table));
    }
    for (const QString &table : {QStringLiteral("dentistas"), QStringLiteral("cabalb")}) {
        // The re-exported files must match byte for byte, in both formats, including the
        // calculated and lookup columns.
        QCOMPARE(exportBytes(*copy, table, TableExporter::Format::Csv),
                 exportBytes(*m_db, table, TableExporter::Format::Csv));
        QCOMPARE(exportBytes(*copy, table, TableExporter::Format::Json),
                 exportBytes(*m_db, table, TableExporter::Format::Json));
    }
}

QTEST_GUILESS_MAIN(TestTableExporter)
#include "tst_tableexporter.moc"

// A scan serves the lookups into small tables from their values read once;
// each cell must read as the subquery of a fetched record does: a row with
// an empty value, no row, an empty key, code 0, a code with decimals.
void TestTableExporter::scanLookupsAreTheSubquerysValues()
{
    // Adds a clinic with the given code. An invalid regime leaves Iva unset.
    const auto clinic = [this](double code, const QVariant &regime) {
        QVariantMap row{{QStringLiteral("Codigo"), code}};
        if (regime.isValid())
            row.insert(QStringLiteral("Iva"), regime);
        insertRow(*m_db, QStringLiteral("dentistas"), row);
    };
    clinic(1, QVariant());
    clinic(2, QStringLiteral("E"));
    clinic(0, QStringLiteral("G"));
    insertRow(*m_db, QStringLiteral("protocolos"), {{QStringLiteral("codigo"), 5.0}, {QStringLiteral("nombre"), QStringLiteral("Coronas ñ")}});
    // Each pair is a client code and a protocol code. The cases are: clinic without a regime,
    // clinic with one, clinic not on file, no client, code 0, and 2.5, which matches no clinic.
    const QList<QVariantList> notes = {{1.0, 5.0}, {2.0, QVariant()}, {3.0, 7.0}, {QVariant(), 5.0}, {0.0, 0.0}, {2.5, 5.0}};
    for (int i = 0; i < notes.size(); ++i) {
        QVariantMap row{{QStringLiteral("Serie"), QStringLiteral("L")}, {QStringLiteral("Albaran"), double(i + 1)}};
        // An invalid entry leaves the field unset, so the stored value is empty.
        if (notes.at(i).at(0).isValid())
            row.insert(QStringLiteral("Cliente"), notes.at(i).at(0));
        if (notes.at(i).at(1).isValid())
            row.insert(QStringLiteral("protocolo"), notes.at(i).at(1));
        insertRow(*m_db, QStringLiteral("cabalb"), row);
    }
    TableComponent t(*m_db, *ComponentCatalog::instance().component(QStringLiteral("alb")));
    t.setPrimaryOrder();
    t.open();
    // The component is opened and limited to series L, which keeps init's A and B notes out.
    t.setRange({QStringLiteral("L")}, {QStringLiteral("L")});
    const QList<Record> fetched = t.fetchAfter(nullptr, 100);
    QCOMPARE(fetched.size(), notes.size());
    const int regime = t.layout()->indexOf(QStringLiteral("cliiva"));
    const int protocol = t.layout()->indexOf(QStringLiteral("nprotoc"));
    // The scan is asked for these three fields only. cellOf maps a layout index to a cell of the
    // scan.
    const std::unique_ptr<RowScan> scan = t.scan({regime, protocol, t.layout()->indexOf(QStringLiteral("total"))});
    int row = 0;
    while (scan->next()) {
        const Record &r = fetched.at(row++);
        for (int field : {regime, protocol}) {
            const int cell = scan->cellOf(field);
            QCOMPARE(scan->value(cell), r.value(field));
            QCOMPARE(scan->isNull(cell), !r.value(field).isValid() || r.value(field).isNull());
            QByteArrayView text;
            // On a null cell readText returns false, and the text must equal the empty string that
            // toString gives for a null value.
            QCOMPARE(scan->readText(cell, text), !scan->isNull(cell));
            QCOMPARE(QString::fromUtf8(text), r.value(field).toString());
        }
        // total is taken from the record the scan builds on demand.
        QCOMPARE(scan->record().value(QStringLiteral("total")), r.value(QStringLiteral("total")));
    }
    QCOMPARE(row, fetched.size());
    // These checks pin the fetch itself. Note 5 has client 0 and reads clinic 0's regime G, so a
    // code of 0 is a real key.
    QVERIFY(fetched.at(0).value(regime).isNull()); // clinic 1 has no regime
    QCOMPARE(fetched.at(1).asString(QStringLiteral("cliiva")), QStringLiteral("E"));
    QCOMPARE(fetched.at(4).asString(QStringLiteral("cliiva")), QStringLiteral("G"));
    QCOMPARE(fetched.at(0).asString(QStringLiteral("nprotoc")), QStringLiteral("Coronas ñ"));
}

// A long export, past PostgreSQL's first batches of rows: every row comes
// once and in key order, with its own values; a scan given up half way
// leaves the connection ready for the next statement, and the export after
// it is the same, byte for byte.
void TestTableExporter::longScanKeepsEveryRowInOrder()
{
    const TableDef &def = *SchemaCatalog::instance().table(QStringLiteral("cabalb"));
    // 6000 rows, enough to go past the first batches of rows that PostgreSQL returns.
    constexpr int count = 6000;
    {
        // All rows are written inside one transaction. flush is called before commit.
        Transaction tx(*m_db);
        RowWriter writer(*m_db, def);
        // Stored in descending order, so that key order is not storage order.
        for (int n = count; n >= 1; --n) {
            // One slot per stored field. Slots that are not set stay invalid and are stored empty.
            QVariantList row(def.fields.size());
            row[def.fieldIndex(QStringLiteral("Serie"))] = QStringLiteral("L");
            row[def.fieldIndex(QStringLiteral("Albaran"))] = double(n);
            row[def.fieldIndex(QStringLiteral("Cliente"))] = 7.0;
            // Base1 changes from row to row, so each row carries a value that can be told apart
            // from the others.
            row[def.fieldIndex(QStringLiteral("Base1"))] = n / 100.0;
            row[def.fieldIndex(QStringLiteral("Iva1"))] = 21.0;
            writer.append(row);
        }
        writer.flush();
        tx.commit();
    }
    // A page size of 700 over 6003 rows gives 9 pages, the last one partly filled.
    const QByteArray csv = exportBytes(*m_db, QStringLiteral("cabalb"), TableExporter::Format::Csv, 700);
    const auto rows = parseCsv(csv);
    QCOMPARE(rows.size(), count + 3); // with A-1, A-2 and B-1 of the fixture
    for (int n = 1; n <= count; ++n) {
        // Series L sorts after A and B, so note n of L is at index 3 + n − 1.
        const auto &row = rows.at(3 + n - 1); // after A-1, A-2 and B-1
        QCOMPARE(row.value(QStringLiteral("Serie")), QStringLiteral("L"));
        QCOMPARE(row.value(QStringLiteral("Albaran")), QString::number(n));
        QCOMPARE(row.value(QStringLiteral("Base1")).toDouble(), n / 100.0);
    }
    QCOMPARE(rows.at(2).value(QStringLiteral("Serie")), QStringLiteral("B"));

    {
        // The scan lives in its own block. It stops after 3000 rows and is destroyed at the
        // closing brace, while rows remain unread.
        TableComponent view(m_db->reader(), *ComponentCatalog::instance().component(QStringLiteral("alb")));
        view.setPrimaryOrder();
        const std::unique_ptr<RowScan> scan = view.scan();
        for (int i = 0; i < count / 2; ++i)
            QVERIFY(scan->next());
    }
    // The reader connection must then answer a new statement with a bound value and still see all
    // 6000 L rows.
    QCOMPARE(m_db->reader().scalar(QStringLiteral("SELECT count(*) FROM cabalb WHERE \"Serie\" = ?"),
                                   {QStringLiteral("L")}).toInt(),
             count);
    // An export after the abandoned scan gives the same bytes as the one before it.
    QCOMPARE(exportBytes(*m_db, QStringLiteral("cabalb"), TableExporter::Format::Csv, 700), csv);
}
