// A report's data sets on the read-only path: parameters are bound as
// values (never spliced), only reading statements run, dates come back the
// same on both engines, and the calculated amounts are those of the
// windows.

#include "database.h"
#include "databaseerror.h"
#include "readonlysession.h"
#include "reportdata.h"
#include "reportdefinition.h"
#include "reporterror.h"
#include "reportparameters.h"
#include "maskformatter.h"
#include "reportquery.h"
#include "testenvironment.h"
#include "workspace.h"
#include "../tools/tablefixture.h"

#include <QDate>
#include <QtTest>

using namespace molvar;

namespace {

// Builds a definition with one data set named "d" from the given SQL. The optional second argument
// names the calculated component whose amounts are added to the rows, and the two empty fields
// between are left at their defaults.
ReportDefinition withDataSet(const QString &sql, const QString &calculated = QString())
{
    ReportDefinition def;
    def.dataSets = {ReportDataSet{QStringLiteral("d"), sql, {}, {}, calculated}};
    return def;
}

// The cells of a data set, one line per row, as a report shows them
// without masks.
QStringList cells(const ReportTable &table, const QStringList &columns)
{
    QStringList rows;
    for (qsizetype r = 0; r < table.rowCount(); ++r) {
        QStringList row;
        for (const QString &c : columns) {
            const QVariant v = table.value(r, table.column(c));
            row.append(v.isNull() ? QStringLiteral("-") : v.toString());
        }
        rows.append(row.join(QLatin1Char('|')));
    }
    return rows;
}

} // namespace

// Every test function runs against a fresh company, which init() builds and cleanup() tears down.
// The queries under test go through a read-only session, while m_db is only used to insert rows
// and to check afterwards that nothing changed.
class TestReportQuery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void onlyReadingStatements_data();
    void onlyReadingStatements();
    void parametersAreBoundNeverSpliced();
    void listsBindOneValueEach();
    void datesOnBothEngines();
    void calculatedAmountsAsTheWindows();

private:
    // Opens a new read-only session on company "0001" with default limits for each call, so no
    // state carries over between fetches.
    ReportData fetch(const ReportDefinition &def, const QVariantHash &params = {});
    // Returns the message of a ReportError or DatabaseError, or an empty string when the fetch
    // succeeded. Any other exception still escapes and fails the test.
    QString refusalOf(const ReportDefinition &def, const QVariantHash &params = {});

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
};

void TestReportQuery::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->createCompany();
    m_db = m_env->openCompany();
    // Three dentists, coded 1 to 3. O'Brien's quote tests binding against quoted text. Ana ("R")
    // and O'Brien ("E") give the two VAT regimes used by the delivery notes. Luis has no Iva.
    insertRow(*m_db, QStringLiteral("dentistas"),
              {{QStringLiteral("Codigo"), 1.0}, {QStringLiteral("Nombre"), QStringLiteral("Ana")}, {QStringLiteral("Iva"), QStringLiteral("R")}});
    insertRow(*m_db, QStringLiteral("dentistas"),
              {{QStringLiteral("Codigo"), 2.0}, {QStringLiteral("Nombre"), QStringLiteral("O'Brien")}, {QStringLiteral("Iva"), QStringLiteral("E")}});
    insertRow(*m_db, QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 3.0}, {QStringLiteral("Nombre"), QStringLiteral("Luis")}});
}

void TestReportQuery::cleanup()
{
    // The database opened from the environment is closed before the environment itself is
    // destroyed.
    m_db.reset();
    m_env.reset();
}

ReportData TestReportQuery::fetch(const ReportDefinition &def, const QVariantHash &params)
{
    ReadOnlySession session(m_env->engine(), DatabaseKind::Company, m_env->workspace().companyLocation(QStringLiteral("0001")),
                            ReadOnlySession::Limits{});
    return ReportQuery::fetch(session, def, params);
}

QString TestReportQuery::refusalOf(const ReportDefinition &def, const QVariantHash &params)
{
    try {
        fetch(def, params);
    } catch (const ReportError &e) {
        return e.message();
    } catch (const DatabaseError &e) {
        return e.message();
    }
    return QString();
}

// refusedBeforeRunning marks statements that ReportQuery rejects on its own, each with an exact
// message. The WITH row is only required to fail in some way.
void TestReportQuery::onlyReadingStatements_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("refusedBeforeRunning");

    QTest::newRow("delete") << QStringLiteral("delete from dentistas") << true;
    QTest::newRow("update") << QStringLiteral("update dentistas set \"Nombre\" = 'x'") << true;
    QTest::newRow("insert") << QStringLiteral("insert into dentistas (\"Codigo\") values (9)") << true;
    QTest::newRow("drop") << QStringLiteral("drop table dentistas") << true;
    // The statement starts with SELECT, but a second statement after the semicolon is still
    // refused.
    QTest::newRow("a second statement") << QStringLiteral("select 1; delete from dentistas") << true;
    // A leading comment does not hide the DELETE behind it.
    QTest::newRow("after a comment") << QStringLiteral("/* select */ delete from dentistas") << true;
    QTest::newRow("positional parameter") << QStringLiteral("select * from dentistas where \"Codigo\" = ?") << true;
    // Starts like a query: the read-only session stops it.
    QTest::newRow("delete inside WITH") << QStringLiteral("with d as (delete from dentistas returning *) select * from d") << false;
}

void TestReportQuery::onlyReadingStatements()
{
    QFETCH(QString, sql);
    QFETCH(bool, refusedBeforeRunning);
    // Every row must be refused, whichever layer refuses it.
    const QString message = refusalOf(withDataSet(sql));
    QVERIFY2(!message.isEmpty(), qPrintable(sql));
    if (refusedBeforeRunning) {
        const QString parameters = QStringLiteral("Los parámetros de un informe se escriben «:nombre»");
        const QString onlyReads = QStringLiteral("Sólo se admiten consultas de lectura en un informe: una sola sentencia "
                                                 "que empiece por SELECT o WITH");
        // Only the positional-parameter row contains '?', so it alone expects the parameters
        // message. Every other row expects the message about reading statements.
        QCOMPARE(message, sql.contains(QLatin1Char('?')) ? parameters : onlyReads);
    }
    // Whatever the refusal path, the table still has its three rows and Ana is unchanged, so no
    // statement reached the data.
    QCOMPARE(rowCount(*m_db, QStringLiteral("dentistas")), 3);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT \"Nombre\" FROM dentistas WHERE \"Codigo\" = 1")).toString(), QStringLiteral("Ana"));
}

void TestReportQuery::parametersAreBoundNeverSpliced()
{
    // :desde appears twice and both places take the same bound value.
    const ReportDefinition def = withDataSet(QStringLiteral(
        "select \"Codigo\", \"Nombre\" from dentistas\n"
        "where (\"Codigo\" >= :desde or \"Codigo\" = :desde) and \"Nombre\" <> :nombre\n"
        "order by \"Codigo\""));
    const QString hostile = QStringLiteral("Luis'; delete from dentistas; --");
    // With desde=2 the codes ≥ 2 are 2 and 3. Neither name equals the hostile text, so both rows
    // come back. If the text were spliced into the SQL, its DELETE would run and the row count
    // below would drop.
    const ReportData data = fetch(def, {{QStringLiteral("desde"), 2.0}, {QStringLiteral("nombre"), hostile}});
    // The set is looked up as "D" and the columns in lower case, yet they match "d", "Codigo" and
    // "Nombre".
    QCOMPARE(cells(*data.table(QStringLiteral("D")), {QStringLiteral("codigo"), QStringLiteral("nombre")}),
             (QStringList{QStringLiteral("2|O'Brien"), QStringLiteral("3|Luis")}));
    QCOMPARE(rowCount(*m_db, QStringLiteral("dentistas")), 3);

    // The key "DESDE" binds :desde. With 0 every code passes, and O'Brien is the one name
    // excluded.
    const ReportData quoted = fetch(def, {{QStringLiteral("DESDE"), 0.0}, {QStringLiteral("nombre"), QStringLiteral("O'Brien")}});
    QCOMPARE(cells(*quoted.table(QStringLiteral("d")), {QStringLiteral("Nombre")}),
             (QStringList{QStringLiteral("Ana"), QStringLiteral("Luis")}));

    // A parameter used in the SQL but given no value is refused by name, together with its data
    // set.
    QCOMPARE(refusalOf(def, {{QStringLiteral("desde"), 1.0}}),
             QStringLiteral("La consulta «d» usa el parámetro «nombre», que no tiene valor"));
}

// A list takes one bound value per element inside its IN ( ), wherever it
// stands among the other parameters; an empty one runs nothing.
void TestReportQuery::listsBindOneValueEach()
{
    // The quoted '?:x' is literal text. It must neither raise the positional-parameter refusal nor
    // ask for a parameter "x".
    const ReportDefinition def = withDataSet(QStringLiteral(
        "select \"Codigo\" from dentistas where \"Codigo\" >= :desde and \"Nombre\" in (:nombres) "
        "and \"Nombre\" <> '?:x' order by \"Codigo\""));
    const auto codes = [&](const QVariant &names) {
        const ReportData data = fetch(def, {{QStringLiteral("desde"), 1.0}, {QStringLiteral("nombres"), names}});
        return cells(*data.table(QStringLiteral("d")), {QStringLiteral("Codigo")});
    };
    QCOMPARE(codes(QStringList{QStringLiteral("O'Brien"), QStringLiteral("Luis")}),
             (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    QCOMPARE(codes(QStringList{QStringLiteral("Ana")}), QStringList{QStringLiteral("1")});
    // A list element is bound whole: "Ana, Luis" is one value, which matches no name.
    QCOMPARE(codes(QStringList{QStringLiteral("Ana, Luis")}), QStringList());
    // An empty list is refused instead of producing an empty IN ( ).
    QCOMPARE(refusalOf(def, {{QStringLiteral("desde"), 1.0}, {QStringLiteral("nombres"), QStringList()}}),
             QStringLiteral("El parámetro «nombres» no tiene ningún valor"));

    ReportParameter list{QStringLiteral("nombres"), ReportParameter::Type::TextList, QString()};
    // Splitting happens only when text is converted. It splits at commas, trims each piece and
    // drops empty ones, so " A, B ,,C" becomes A, B and C.
    QCOMPARE(list.convert(QStringLiteral(" A, B ,,C")), QVariant(QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
}

void TestReportQuery::datesOnBothEngines()
{
    // Invoices 1 and 4 fall just outside February 1 to March 31, and invoice 3 sits on the upper
    // bound.
    const QList<std::pair<double, QDate>> invoices = {
        {1, QDate(2024, 1, 10)}, {2, QDate(2024, 2, 15)}, {3, QDate(2024, 3, 31)}, {4, QDate(2024, 4, 1)}};
    for (const auto &[number, date] : invoices) {
        insertRow(*m_db, QStringLiteral("cabfra"),
                  {{QStringLiteral("SERIE"), QStringLiteral("A")}, {QStringLiteral("Numfra"), number}, {QStringLiteral("FECHA"), date}});
    }
    ReportDefinition def = withDataSet(QStringLiteral(
        "select \"Numfra\", \"FECHA\" from cabfra where \"FECHA\" >= :fecha1 and \"FECHA\" <= :fecha2 order by \"Numfra\""));
    def.parameters = {{QStringLiteral("fecha1"), ReportParameter::Type::Date, QString()},
                      {QStringLiteral("fecha2"), ReportParameter::Type::Date, QStringLiteral("31/03/2024")}};
    ReportParameters params(def);
    // fecha1 is given as ISO text, while fecha2 is never set, so its "31/03/2024" default from the
    // definition bounds the range. The result is invoices 2 and 3.
    params.set(QStringLiteral("fecha1"), QStringLiteral("2024-02-01"));
    const ReportData data = fetch(def, params.values());
    const ReportTable &t = *data.table(QStringLiteral("d"));
    QCOMPARE(t.rowCount(), 2);
    // A date reads the same whether the engine returns text or a date.
    QCOMPARE(MaskFormatter::display(t.value(0, t.column(QStringLiteral("fecha")))), QStringLiteral("15/02/2024"));
    QCOMPARE(MaskFormatter::display(t.value(1, t.column(QStringLiteral("fecha")))), QStringLiteral("31/03/2024"));
}

void TestReportQuery::calculatedAmountsAsTheWindows()
{
    // Worked figures for "fra": discount 2.5 % of 100 = 2.5, base 97.5, VAT 21 % = 20.48,
    // withholding 15 % = 14.62. The total 97.5 + 20.48 − 14.62 = 103.36 is all to be collected.
    // Pending is 103.36 − 50 = 53.36, because Icobro2 is null.
    insertRow(*m_db, QStringLiteral("cabfra"),
              {{QStringLiteral("SERIE"), QStringLiteral("A")}, {QStringLiteral("Numfra"), 1.0}, {QStringLiteral("IMPORTE"), 100.0},
               {QStringLiteral("DTO"), 2.5}, {QStringLiteral("IVA"), 21.0}, {QStringLiteral("Irpf"), 15.0},
               {QStringLiteral("Icobro1"), 50.0}});
    const ReportData invoices = fetch(withDataSet(
        QStringLiteral("select \"Numfra\", \"IMPORTE\", \"DTO\", \"IVA\", \"Irpf\", \"Icobro1\", \"Icobro2\" from cabfra"),
        QStringLiteral("fra")));
    QCOMPARE(cells(*invoices.table(QStringLiteral("d")),
                   {QStringLiteral("idto"), QStringLiteral("base"), QStringLiteral("iiva"), QStringLiteral("iirpf"),
                    QStringLiteral("total"), QStringLiteral("acobrar"), QStringLiteral("pendiente")}),
             QStringList{QStringLiteral("2.5|97.5|20.48|14.62|103.36|103.36|53.36")});

    // The clinic's VAT regime comes in as "cliiva": equivalence surcharge,
    // exempt, and not found (VAT, no surcharge).
    for (const double clinic : {1.0, 2.0, 9.0}) {
        // The delivery notes for clients 1, 2 and 9 are identical, so only cliiva tells them
        // apart. Ana's "R" adds the 5.2 % surcharge (126.2), O'Brien's "E" zeroes both taxes
        // (100), and the missing client 9 keeps 21 % VAT with no surcharge (121).
        insertRow(*m_db, QStringLiteral("cabalb"),
                  {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), clinic}, {QStringLiteral("Cliente"), clinic},
                   {QStringLiteral("Base1"), 100.0}, {QStringLiteral("Iva1"), 21.0}, {QStringLiteral("Re1"), 5.2}});
    }
    const ReportData notes = fetch(withDataSet(
        QStringLiteral("select a.\"Base1\", a.\"Iva1\", a.\"Re1\", d.\"Iva\" as cliiva from cabalb a\n"
                       "left join dentistas d on d.\"Codigo\" = a.\"Cliente\" order by a.\"Albaran\""),
        QStringLiteral("alb")));
    QCOMPARE(cells(*notes.table(QStringLiteral("d")), {QStringLiteral("iiva1"), QStringLiteral("ire1"), QStringLiteral("total1"),
                                                       QStringLiteral("total")}),
             (QStringList{QStringLiteral("21|5.2|126.2|126.2"), QStringLiteral("0|0|100|100"), QStringLiteral("21|0|121|121")}));

    // Naming a component that has no calculated fields refuses the fetch.
    QCOMPARE(refusalOf(withDataSet(QStringLiteral("select 1"), QStringLiteral("dentistas"))),
             QStringLiteral("«dentistas» no es un componente con campos calculados"));
}

QTEST_GUILESS_MAIN(TestReportQuery)
#include "tst_reportquery.moc"
