// The report files shipped with the program: installed at init without
// overwriting the lab's own, each one runs on both engines, and the
// document reports select, group and total as the reports window needs.

#include "database.h"
#include "fonttextmeasurer.h"
#include "maskformatter.h"
#include "pdftext.h"
#include "readonlysession.h"
#include "reportdata.h"
#include "reportdefinition.h"
#include "reportdocument.h"
#include "reportfile.h"
#include "reportlayout.h"
#include "reportparameters.h"
#include "reportpdf.h"
#include "reportquery.h"
#include "schemabuilder.h"
#include "shippedreports.h"
#include "testenvironment.h"
#include "workspace.h"
#include "../tools/tablefixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

using Params = QList<std::pair<QString, QString>>;
// Registering `Params` as a metatype lets `QTest::addColumn<Params>` and `QFETCH` carry parameter
// lists in data rows.
Q_DECLARE_METATYPE(Params)

class TestShippedReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void installedWithoutOverwriting();
    void everyReportRuns_data();
    void everyReportRuns();
    void invoicesIssuedByClinic();
    void pendingNotesAndPrescribers();
    void workOrdersByKind_data();
    void workOrdersByKind();
    void masterListRanges_data();
    void masterListRanges();
    void loanSchedule();

private:
    ReportData fetch(const QString &name, const Params &params, DatabaseKind kind = DatabaseKind::Company);
    QStringList column(const QString &name, const Params &params, const QString &columnName);
    QStringList pdfLines(const QString &name, const Params &params, DatabaseKind kind = DatabaseKind::Company);

    // `fetch` and `loanSchedule` both use this path, so the work tables the test writes are the
    // ones the report reads.
    QString workFile() const { return QDir(m_env->home()).filePath(QStringLiteral("tmpmolvar.sqlite")); }

    std::unique_ptr<TestEnvironment> m_env;
    // Opened from `m_env`'s company, and recreated for each test by `init()`.
    std::unique_ptr<Database> m_db;
};

void TestShippedReports::init()
{
    // Each test gets a new environment and company, so rows inserted by one test never reach
    // another.
    m_env = std::make_unique<TestEnvironment>();
    m_env->createCompany();
    m_db = m_env->openCompany();
}

void TestShippedReports::cleanup()
{
    // The database is released before the environment it was opened from, the reverse of `init()`.
    m_db.reset();
    m_env.reset();
}

ReportData TestShippedReports::fetch(const QString &name, const Params &params, DatabaseKind kind)
{
    // The definition comes from the shipped contents themselves, not from a file installed in some
    // folder.
    const ReportDefinition def = ReportFile::parse(ShippedReports::contents(name));
    ReportParameters values(def);
    // Only the named parameters are set. Every other parameter keeps the value `ReportParameters`
    // gives it from the definition.
    for (const auto &[n, v] : params)
        values.set(n, v);
    if (kind == DatabaseKind::Work) {
        // The user's work tables are an SQLite file of the work folder on
        // either engine.
        ReadOnlySession session(EngineConfig(), kind, workFile(), ReadOnlySession::Limits{});
        return ReportQuery::fetch(session, def, values.values());
    }
    // A Global report reads the global location. Every kind other than Work and Global reads
    // company "0001".
    const QString location = kind == DatabaseKind::Global ? m_env->workspace().globalLocation()
                                                          : m_env->workspace().companyLocation(QStringLiteral("0001"));
    ReadOnlySession session(m_env->engine(), kind, location, ReadOnlySession::Limits{});
    return ReportQuery::fetch(session, def, values.values());
}

QStringList TestShippedReports::column(const QString &name, const Params &params, const QString &columnName)
{
    const ReportData data = fetch(name, params);
    const ReportDefinition def = ReportFile::parse(ShippedReports::contents(name));
    // The column is taken from the table of the body's data set, meaning the rows the report body
    // iterates.
    const ReportTable &t = *data.table(def.body->dataSet);
    QStringList out;
    for (qsizetype r = 0; r < t.rowCount(); ++r)
        out.append(MaskFormatter::display(t.value(r, t.column(columnName))));
    return out;
}

QStringList TestShippedReports::pdfLines(const QString &name, const Params &params, DatabaseKind kind)
{
    const ReportDefinition def = ReportFile::parse(ShippedReports::contents(name));
    // The layout needs the same parameter values the query used, so they are rebuilt here for
    // `setParameters`.
    ReportParameters values(def);
    for (const auto &[n, v] : params)
        values.set(n, v);
    // `fetch` parses the definition again and opens its own read-only session.
    const ReportData data = fetch(name, params, kind);
    // Text is measured with real fonts, so line breaks and widths in the PDF follow the layout's
    // measurements.
    FontTextMeasurer measurer;
    ReportLayout layout(def, data, measurer);
    layout.setParameters(values.values());
    const ReportDocument doc = layout.run();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("informe.pdf"));
    ReportPdf::write(doc, path);
    QString error;
    const QList<QStringList> pages = pdfPages(path, &error);
    // This helper returns a value, so it cannot use `QVERIFY`, which returns from the enclosing
    // function. `qFatal` stops the run instead.
    if (!error.isEmpty())
        qFatal("%s", qPrintable(error));
    // Pages are concatenated, so checks find lines regardless of the page they fell on.
    QStringList lines;
    for (const QStringList &page : pages)
        lines += page;
    return lines;
}

void TestShippedReports::installedWithoutOverwriting()
{
    const QStringList expected = {
        QStringLiteral("albaranes_facturados.qr2"), QStringLiteral("albaranes_pendientes.qr2"), QStringLiteral("articulos.qr2"),
        QStringLiteral("buscar_lote.qr2"),          QStringLiteral("clientes_pacientes.qr2"),   QStringLiteral("dentistas_colegiados.qr2"),
        QStringLiteral("extracto_clinica.qr2"),     QStringLiteral("facturas_emitidas.qr2"),
        QStringLiteral("facturas_proveedores.qr2"), QStringLiteral("gastos_grupos.qr2"),
        QStringLiteral("ordenes_trabajo.qr2"),      QStringLiteral("proveedores.qr2"),          QStringLiteral("simulador_hipoteca.qr2"),
    };
    // The shipped names must match this list in exactly this order.
    QCOMPARE(ShippedReports::names(), expected);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("REPORT"));
    // The REPORT folder does not exist yet. `install` creates it and reports all 13 files as
    // written.
    QCOMPARE(ShippedReports::install(folder), int(expected.size()));
    for (const QString &name : expected) {
        QFile f(QDir(folder).filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Each installed file must be byte-for-byte the shipped contents.
        QCOMPARE(f.readAll(), ShippedReports::contents(name));
    }

    // The lab changed one, renamed another in capitals and deleted a third.
    {
        QFile mine(QDir(folder).filePath(QStringLiteral("facturas_emitidas.qr2")));
        QVERIFY(mine.open(QIODevice::WriteOnly | QIODevice::Truncate));
        mine.write("el nuestro");
    }
    QVERIFY(QDir(folder).rename(QStringLiteral("articulos.qr2"), QStringLiteral("Articulos.QR2")));
    QVERIFY(QDir(folder).remove(QStringLiteral("proveedores.qr2")));
    // Only the deleted `proveedores.qr2` is written again. The edited file keeps its text, and the
    // file renamed in capitals counts as present, so no lower-case `articulos.qr2` appears beside
    // it.
    QCOMPARE(ShippedReports::install(folder), 1);
    QFile mine(QDir(folder).filePath(QStringLiteral("facturas_emitidas.qr2")));
    QVERIFY(mine.open(QIODevice::ReadOnly));
    QCOMPARE(mine.readAll(), QByteArray("el nuestro"));
    QVERIFY(QFile::exists(QDir(folder).filePath(QStringLiteral("proveedores.qr2"))));
    QCOMPARE(QDir(folder).entryList({QStringLiteral("*.qr2")}, QDir::Files).count(QStringLiteral("articulos.qr2")), 0);
}

void TestShippedReports::everyReportRuns_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("heading");

    // Each row gives a report, the parameters it is run with here, and the text one of its first
    // two lines must start with.
    QTest::newRow("patients") << QStringLiteral("clientes_pacientes.qr2") << Params() << QStringLiteral("Informes de Clientes-Pacientes");
    QTest::newRow("dentists") << QStringLiteral("dentistas_colegiados.qr2") << Params{{QStringLiteral("alfabetico"), QStringLiteral("1")}}
                              << QStringLiteral("Informes de Dentistas-Colegiados");
    QTest::newRow("suppliers") << QStringLiteral("proveedores.qr2") << Params() << QStringLiteral("Informe de Proveedores");
    QTest::newRow("articles") << QStringLiteral("articulos.qr2") << Params{{QStringLiteral("alfabetico"), QStringLiteral("1")}}
                              << QStringLiteral("Informe de artículos");
    QTest::newRow("invoices") << QStringLiteral("facturas_emitidas.qr2") << Params{{QStringLiteral("series"), QStringLiteral("A")}}
                              << QStringLiteral("Facturas emitidas");
    QTest::newRow("pending notes") << QStringLiteral("albaranes_pendientes.qr2") << Params()
                                   << QStringLiteral("Albaranes de Clinicas - Pendientes de facturar");
    QTest::newRow("invoiced notes") << QStringLiteral("albaranes_facturados.qr2") << Params()
                                    << QStringLiteral("Albaranes de Clinicas - Facturados");
    QTest::newRow("work orders") << QStringLiteral("ordenes_trabajo.qr2") << Params{{QStringLiteral("tipo"), QStringLiteral("todos")}}
                                 << QStringLiteral("Ordenes de trabajo");
}

void TestShippedReports::everyReportRuns()
{
    QFETCH(QString, name);
    QFETCH(Params, params);
    QFETCH(QString, heading);
    // One record in every table the reports read.
    insertRow(*m_db, QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 1.0}, {QStringLiteral("Nombre"), QStringLiteral("Ana")}});
    insertRow(*m_db, QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 1.0}, {QStringLiteral("Nombre"), QStringLiteral("Ana")}});
    insertRow(*m_db, QStringLiteral("proveedores"), {{QStringLiteral("Codigo"), QStringLiteral("P1")}, {QStringLiteral("Nombre"), QStringLiteral("Ana")}});
    insertRow(*m_db, QStringLiteral("articulos"), {{QStringLiteral("Codigo"), QStringLiteral("A1")}, {QStringLiteral("Descripcion"), QStringLiteral("Ana")}});
    insertRow(*m_db, QStringLiteral("cabfra"), {{QStringLiteral("SERIE"), QStringLiteral("A")}, {QStringLiteral("Numfra"), 1.0},
                                                {QStringLiteral("Dentista"), 1.0}, {QStringLiteral("FECHA"), QDate(2024, 1, 1)},
                                                {QStringLiteral("Paciente"), QStringLiteral("Ana")}});
    // The `cabalb` note has invoice 0, while the `cabpar` order has invoice 3 and state "S".
    for (const QString &table : {QStringLiteral("cabalb"), QStringLiteral("cabpar")}) {
        insertRow(*m_db, table, {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), 1.0},
                                 {QStringLiteral("Cliente"), 1.0}, {QStringLiteral("Fecha"), QDate(2024, 1, 1)},
                                 {QStringLiteral("Factura"), table == QLatin1String("cabalb") ? 0.0 : 3.0},
                                 {QStringLiteral("Marca"), QStringLiteral("S")}, {QStringLiteral("Nompaciente"), QStringLiteral("Ana")}});
    }
    // A second `cabalb` note with invoice 5 gives the invoiced-notes report a row of its own.
    insertRow(*m_db, QStringLiteral("cabalb"), {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), 2.0},
                                                {QStringLiteral("Cliente"), 1.0}, {QStringLiteral("Fecha"), QDate(2024, 1, 1)},
                                                {QStringLiteral("Factura"), 5.0}, {QStringLiteral("Nompaciente"), QStringLiteral("Ana")}});

    const QStringList lines = pdfLines(name, params);
    // The heading may sit on the first or the second line. "Ana" anywhere proves that data rows
    // were printed, not just headers.
    QVERIFY2(lines.size() >= 3, qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(lines.at(0).startsWith(heading) || lines.at(1).startsWith(heading), qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(std::any_of(lines.cbegin(), lines.cend(), [](const QString &l) { return l.contains(QLatin1String("Ana")); }),
             qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestShippedReports::invoicesIssuedByClinic()
{
    const auto invoice = [&](const QString &series, double number, double clinic, const QDate &date, double amount, double discount,
                             double vat, double retention, const QString &patient) {
        insertRow(*m_db, QStringLiteral("cabfra"),
                  {{QStringLiteral("SERIE"), series}, {QStringLiteral("Numfra"), number}, {QStringLiteral("Dentista"), clinic},
                   {QStringLiteral("FECHA"), date}, {QStringLiteral("IMPORTE"), amount}, {QStringLiteral("DTO"), discount},
                   {QStringLiteral("IVA"), vat}, {QStringLiteral("Irpf"), retention}, {QStringLiteral("Paciente"), patient},
                   {QStringLiteral("Razonsoc"), QStringLiteral("Clínica %1").arg(clinic)}});
    };
    invoice(QStringLiteral("A"), 1, 7, QDate(2024, 3, 1), 100, 2.5, 21, 15, QStringLiteral("Ana"));
    invoice(QStringLiteral("B"), 2, 7, QDate(2024, 3, 2), 1000, 0, 21, 0, QStringLiteral("Luis"));
    invoice(QStringLiteral("C"), 3, 7, QDate(2024, 3, 3), 50, 0, 21, 0, QStringLiteral("Otra serie"));
    invoice(QStringLiteral("A"), 4, 9, QDate(2024, 3, 4), 200, 10, 10, 0, QStringLiteral("Eva"));
    // 31/12/2023 lies before fecha1, so invoice 5 stays out even though its series A is chosen.
    invoice(QStringLiteral("A"), 5, 9, QDate(2023, 12, 31), 70, 0, 21, 0, QStringLiteral("Fuera de fechas"));

    // `series` takes a comma list, here A and B, so invoice 3 in series C stays out.
    const QStringList lines = pdfLines(QStringLiteral("facturas_emitidas.qr2"),
                                       {{QStringLiteral("series"), QStringLiteral("A,B")},
                                        {QStringLiteral("fecha1"), QStringLiteral("01/01/2024")},
                                        {QStringLiteral("fecha2"), QStringLiteral("31/12/2024")}});
    const QStringList body = lines.mid(lines.indexOf(QStringLiteral("Clinica 7 Clínica 7")));
    // Clinic 9 prints only invoice 4: 200 less 10% is 180, 10% VAT is 18, and the total is 198.
    // The grand total 1.511,36 is 1.313,36 + 198,00.
    const QStringList expected = {
        QStringLiteral("Clinica 7 Clínica 7"),
        QStringLiteral("1 01/03/2024 A Ana 100,00 2,50 2,50 97,50 21,00 20,48 15,00 14,62 103,36"),
        QStringLiteral("2 02/03/2024 B Luis 1.000,00 0,00 0,00 1.000,00 21,00 210,00 0,00 0,00 1.210,00"),
        QStringLiteral("Total Clinica 1.100,00 1.097,50 230,48 14,62 1.313,36"),
        QStringLiteral("Clinica 9 Clínica 9"),
        QStringLiteral("4 04/03/2024 A Eva 200,00 10,00 20,00 180,00 10,00 18,00 0,00 0,00 198,00"),
        QStringLiteral("Total Clinica 200,00 180,00 18,00 0,00 198,00"),
        QStringLiteral("Totales... 1.300,00 1.277,50 248,48 14,62 1.511,36"),
        QStringLiteral("Página 1 de 1"),
    };
    QCOMPARE(body, expected);
}

void TestShippedReports::pendingNotesAndPrescribers()
{
    // `Base1` is ten times the note number, so notes 1 and 2 total 10 + 20 = 30.
    const auto note = [&](double number, const QVariant &prescriber, double invoice) {
        insertRow(*m_db, QStringLiteral("cabalb"),
                  {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), number}, {QStringLiteral("Cliente"), 7.0},
                   {QStringLiteral("Fecha"), QDate(2024, 5, 1)}, {QStringLiteral("Prescriptor"), prescriber},
                   {QStringLiteral("Factura"), invoice}, {QStringLiteral("Base1"), 10.0 * number}});
    };
    note(1, QVariant(), 0);
    note(2, 5.0, 0);
    // Note 3 carries invoice 12, so it appears only among invoiced notes.
    note(3, 5.0, 12);
    const QString pending = QStringLiteral("albaranes_pendientes.qr2");
    const QString number = QStringLiteral("albaran");
    // A note without a prescriber counts as prescriber 0.
    QCOMPARE(column(pending, {}, number), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // `pre1` = 1 drops note 1, whose empty prescriber counts as 0, and keeps note 2, with
    // prescriber 5.
    QCOMPARE(column(pending, {{QStringLiteral("pre1"), QStringLiteral("1")}}, number), QStringList{QStringLiteral("2")});
    // `pre2` = 4 keeps only note 1, since 0 ≤ 4 < 5.
    QCOMPARE(column(pending, {{QStringLiteral("pre2"), QStringLiteral("4")}}, number), QStringList{QStringLiteral("1")});
    // Every note belongs to client 7, so a lower client bound of 8 leaves nothing.
    QCOMPARE(column(pending, {{QStringLiteral("cli1"), QStringLiteral("8")}}, number), QStringList());
    QCOMPARE(column(QStringLiteral("albaranes_facturados.qr2"), {}, number), QStringList{QStringLiteral("3")});

    const QStringList lines = pdfLines(pending, {});
    // The single clinic's subtotal and the grand total are both 10 + 20.
    QVERIFY2(lines.contains(QStringLiteral("Total Clinica 30,00")), qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY(lines.contains(QStringLiteral("Totales... 30,00")));
}

void TestShippedReports::workOrdersByKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("orders");

    // "ninguno" keeps only orders with invoice 0, whatever their state.
    QTest::newRow("none chosen: not invoiced") << QStringLiteral("ninguno") << QStringList{QStringLiteral("1"), QStringLiteral("2")};
    // "cerrados" keeps state "S" (orders 2 and 3), invoiced or not, while "sincerrar" keeps state
    // "N".
    QTest::newRow("closed") << QStringLiteral("cerrados") << QStringList{QStringLiteral("2"), QStringLiteral("3")};
    QTest::newRow("open") << QStringLiteral("sincerrar") << QStringList{QStringLiteral("1")};
    QTest::newRow("all") << QStringLiteral("todos") << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
}

void TestShippedReports::workOrdersByKind()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, orders);
    // Each order belongs to client 7. Only its state (`Marca`) and its invoice number vary.
    const auto order = [&](double number, const QString &state, double invoice) {
        insertRow(*m_db, QStringLiteral("cabpar"),
                  {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), number}, {QStringLiteral("Cliente"), 7.0},
                   {QStringLiteral("Fecha"), QDate(2024, 5, 1)}, {QStringLiteral("Marca"), state}, {QStringLiteral("Factura"), invoice}});
    };
    order(1, QStringLiteral("N"), 0);
    order(2, QStringLiteral("S"), 0);
    order(3, QStringLiteral("S"), 8);
    QCOMPARE(column(QStringLiteral("ordenes_trabajo.qr2"), {{QStringLiteral("tipo"), kind}}, QStringLiteral("albaran")), orders);
}

void TestShippedReports::masterListRanges_data()
{
    QTest::addColumn<Params>("params");
    QTest::addColumn<QStringList>("names");

    const QString alpha = QStringLiteral("alfabetico");
    // With no parameters, the list runs in code order: Zoe (1), Álvaro (2), bea (3).
    QTest::newRow("everyone by code") << Params()
                                      << QStringList{QStringLiteral("Zoe"), QStringLiteral("Álvaro"), QStringLiteral("bea")};
    QTest::newRow("codes 2 to 3") << Params{{QStringLiteral("desde"), QStringLiteral("2")}, {QStringLiteral("hasta"), QStringLiteral("3")}}
                                  << QStringList{QStringLiteral("Álvaro"), QStringLiteral("bea")};
    // In name order, "Á" sorts as A and lower-case "bea" sorts before "Zoe".
    QTest::newRow("everyone by name, accents and case aside") << Params{{alpha, QStringLiteral("1")}}
                                                              << QStringList{QStringLiteral("Álvaro"), QStringLiteral("bea"),
                                                                             QStringLiteral("Zoe")};
    QTest::newRow("names a to c") << Params{{alpha, QStringLiteral("1")}, {QStringLiteral("nombre1"), QStringLiteral("A")},
                                            {QStringLiteral("nombre2"), QStringLiteral("C")}}
                                  << QStringList{QStringLiteral("Álvaro"), QStringLiteral("bea")};
    // A reversed name range yields no rows rather than an error.
    QTest::newRow("from after to prints nothing") << Params{{alpha, QStringLiteral("1")}, {QStringLiteral("nombre1"), QStringLiteral("Z")},
                                                            {QStringLiteral("nombre2"), QStringLiteral("A")}}
                                                  << QStringList();
}

void TestShippedReports::masterListRanges()
{
    QFETCH(Params, params);
    QFETCH(QStringList, names);
    insertRow(*m_db, QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 1.0}, {QStringLiteral("Nombre"), QStringLiteral("Zoe")}});
    insertRow(*m_db, QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 2.0}, {QStringLiteral("Nombre"), QStringLiteral("Álvaro")}});
    insertRow(*m_db, QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 3.0}, {QStringLiteral("Nombre"), QStringLiteral("bea")}});
    QCOMPARE(column(QStringLiteral("clientes_pacientes.qr2"), params, QStringLiteral("nombre")), names);
}

void TestShippedReports::loanSchedule()
{
    // The schedule is the user's: it lives in the work tables.
    Database work(EngineConfig(), DatabaseKind::Work, workFile());
    work.open();
    // The work schema is created here, because the environment only builds the company database.
    SchemaBuilder::create(work, DatabaseKind::Work);
    const auto month = [&](double n, double interest, double repaid, double instalment, double owed) {
        insertRow(work, QStringLiteral("intereses"),
                  {{QStringLiteral("Plazos"), n}, {QStringLiteral("Intereses"), interest}, {QStringLiteral("Capital amortizable"), repaid},
                   {QStringLiteral("Cuota mensual"), instalment}, {QStringLiteral("Capital pendiente"), owed}});
    };
    // The rows give plain numbers, which the report prints through its masks.
    month(1, 414.0, 808.4249, 1222.4249, 179191.5751);
    month(2, 412.1405, 810.2844, 1222.4249, 178381.2907);
    const QStringList lines = pdfLines(QStringLiteral("simulador_hipoteca.qr2"), {}, DatabaseKind::Work);
    const QStringList body = lines.mid(lines.indexOf(QStringLiteral("Plazos Intereses Capital amortizable Cuota mensual Capital pendiente")));
    // A whole 414 prints without decimals, while 412,1405 rounds to 412,14. The interest total is
    // 414 + 412,1405 = 826,14, and the instalment total is 2 × 1.222,4249 = 2.444,85.
    const QStringList expected = {
        QStringLiteral("Plazos Intereses Capital amortizable Cuota mensual Capital pendiente"),
        QStringLiteral("1 414 808,42 1.222,42 179.191,58"),
        QStringLiteral("2 412,14 810,28 1.222,42 178.381,29"),
        QStringLiteral("Total intereses 826,14 2.444,85"),
        QStringLiteral("Página 1 de 1"),
    };
    QCOMPARE(body, expected);
}

QTEST_MAIN(TestShippedReports)
#include "tst_shippedreports.moc"
