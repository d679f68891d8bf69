// Importing a Paradox data folder into an empty company: the rows arrive
// with their texts decoded and their dates, the bad rows are refused one by
// one with table, row, field and reason, missing and damaged files are
// reported and skipped, the invoice counters go on after the imported
// invoices, amounts that disagree with their lines are listed, a trial run
// writes nothing, and a failure half-way leaves the company empty.

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "paradoxfixture.h"
#include "paradoximport.h"
#include "testenvironment.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;
using namespace molvar::test;

namespace {

qint64 rowCount(Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + Dialect::quote(table)).toLongLong();
}

QVariant valueOf(Database &db, const QString &table, const QString &field, const QString &where, const QVariant &key)
{
    return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                         .arg(Dialect::quote(field), Dialect::quote(table), Dialect::quote(where)),
                     {key});
}

const ParadoxImportReport::Table *tableIn(const ParadoxImportReport &report, const QString &name)
{
    for (const auto &t : report.tables) {
        if (t.table == name)
            return &t;
    }
    return nullptr;
}

} // namespace

class TestParadoxImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void importsTheFolderAndReportsEveryTable();
    void trialRunReportsTheSameAndWritesNothing();
    void failureHalfWayLeavesTheCompanyEmpty();
    void refusesACompanyWithData();

private:
    void writeFolder();
    ParadoxImportReport runImport(bool dryRun, ParadoxImport::Progress progress = {});

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_company;
    QTemporaryDir m_folder;
};

void TestParadoxImport::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->createCompany();
    m_company = m_env->openCompany();
    writeFolder();
}

void TestParadoxImport::cleanup()
{
    m_company.reset();
    m_env.reset();
}

// Clinics' patients in code page 850, notes in 1252 with a memo in the .MB
// file, lines under a file name in other case, invoices and their series;
// a damaged clinics table; no suppliers table at all.
void TestParadoxImport::writeFolder()
{
    QDir(m_folder.path()).removeRecursively();
    QDir().mkpath(m_folder.path());

    PxTable patients;
    patients.codePage = 850;
    patients.columns = {{"Codigo", pxfNumber, 8}, {"Nombre", pxfAlpha, 60}, {"Observaciones", pxfFmtMemoBLOb, 11},
                        {"Antiguo", pxfAlpha, 5}};
    patients.rows = {
        {1.0, QByteArray("N\xA3\xA4" "ez Garc\xA1" "a, Jos\x82"), QByteArray("Al\x82rgico al n\xA1quel"), QByteArray("x")},
        {2.0, QByteArray("Pe\xA4" "a"), QVariant(), QVariant()},
        {2.0, QByteArray("Otra Pe\xA4" "a"), QVariant(), QVariant()},                  // repeats the key
        {3.0, QByteArray(45, 'L'), QVariant(), QVariant()},                            // 45 letters in a field of 40
        {QVariant(), QByteArray("Sin c\xA2" "digo"), QVariant(), QVariant()},         // no key
    };
    writeParadox(m_folder.filePath(QStringLiteral("clientes.DB")), patients);

    PxTable notes;
    notes.codePage = 1252;
    notes.columns = {{"Serie", pxfAlpha, 1},   {"Albaran", pxfNumber, 8}, {"Fecha", pxfDate, 4},
                     {"Cliente", pxfNumber, 8}, {"Base1", pxfCurrency, 8}, {"Iva1", pxfNumber, 8},
                     {"Serief", pxfAlpha, 1},  {"Factura", pxfNumber, 8}, {"Notas", pxfMemoBLOb, 11}};
    const QByteArray memo = QByteArray("Pr\xF3tesis con \xF1 y \xE9: ") + QByteArray(120, '.');
    notes.rows = {
        {QByteArray("A"), 1.0, QDate(2019, 3, 4), 7.0, 200.0, 21.0, QByteArray("A"), 1.0, memo},
        {QByteArray("A"), 2.0, QDate(2019, 3, 5), 7.0, 60.0, 21.0, QVariant(), QVariant(), QVariant()}, // lines add up to 50
        {QByteArray("A"), 3.0, QDate(-20, 1, 1), 7.0, 0.0, 21.0, QVariant(), QVariant(), QVariant()},  // broken date
    };
    writeParadox(m_folder.filePath(QStringLiteral("CABALB.DB")), notes);

    PxTable lines;
    lines.codePage = 1252;
    lines.columns = {{"Serie", pxfAlpha, 1},     {"Albaran", pxfNumber, 8}, {"numlin", pxfNumber, 8},
                     {"Concepto", pxfAlpha, 60}, {"Cantidad", pxfNumber, 8}, {"Precio", pxfCurrency, 8},
                     {"Dto", pxfNumber, 8},      {"Iva", pxfNumber, 8},      {"Obsoleto", pxfLong, 4}};
    lines.rows = {
        {QByteArray("A"), 1.0, 1.0, QByteArray("Corona metal-cer\xE1mica"), 2.0, 100.0, 0.0, 21.0, 5},
        {QByteArray("A"), 2.0, 1.0, QByteArray("Compostura"), 1.0, 50.0, 0.0, 21.0, 6},
        // An amount too large to work out: stored, and left out of the check.
        {QByteArray("A"), 9.0, 1.0, QByteArray("Enorme"), 1e300, 1e300, 0.0, 21.0, 7},
    };
    writeParadox(m_folder.filePath(QStringLiteral("LinAlb.db")), lines);

    PxTable invoices;
    invoices.columns = {{"SERIE", pxfAlpha, 1}, {"Numfra", pxfNumber, 8}, {"FECHA", pxfDate, 4},
                        {"Dentista", pxfNumber, 8}, {"IMPORTE", pxfCurrency, 8}};
    invoices.rows = {
        {QByteArray("A"), 1.0, QDate(2019, 3, 31), 7.0, 200.0},
        {QByteArray("A"), 7.0, QDate(2019, 4, 30), 7.0, 80.0},
        {QByteArray("B"), 2.0, QDate(2019, 4, 30), 7.0, 10.0},
    };
    writeParadox(m_folder.filePath(QStringLiteral("cabfra.DB")), invoices);

    PxTable series;
    series.columns = {{"Codigo", pxfAlpha, 1}, {"Numero", pxfNumber, 8}, {"Descripcion", pxfAlpha, 30}};
    series.rows = {
        {QByteArray("A"), 3.0, QByteArray("General")},
        {QByteArray("B"), 50.0, QByteArray("Segunda")}, // already past its invoices
    };
    writeParadox(m_folder.filePath(QStringLiteral("seriesfras.db")), series);

    QFile damaged(m_folder.filePath(QStringLiteral("DENTISTAS.DB")));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(3000, '\x7F'));
}

ParadoxImportReport TestParadoxImport::runImport(bool dryRun, ParadoxImport::Progress progress)
{
    ParadoxImport import(*m_company);
    import.setDryRun(dryRun);
    import.setProgress(std::move(progress));
    return import.run(m_folder.path());
}

void TestParadoxImport::importsTheFolderAndReportsEveryTable()
{
    const ParadoxImportReport report = runImport(false);

    struct Expected
    {
        const char *table;
        ParadoxImportReport::Status status;
        qint64 read, imported, refused;
    };
    using S = ParadoxImportReport::Status;
    const Expected expected[] = {
        {"clientes", S::Imported, 5, 2, 3}, {"cabalb", S::Imported, 3, 2, 1},  {"linalb", S::Imported, 3, 3, 0},
        {"cabfra", S::Imported, 3, 3, 0},   {"seriesfras", S::Imported, 2, 2, 0}, {"dentistas", S::Unreadable, 0, 0, 0},
        {"proveedores", S::Missing, 0, 0, 0},
    };
    for (const Expected &e : expected) {
        const QString name = QString::fromLatin1(e.table);
        const auto *t = tableIn(report, name);
        QVERIFY2(t, e.table);
        QCOMPARE(int(t->status), int(e.status));
        QCOMPARE(t->read, e.read);
        QCOMPARE(t->imported, e.imported);
        QCOMPARE(t->refused, e.refused);
        QCOMPARE(rowCount(*m_company, name), e.imported);
    }
    QVERIFY(tableIn(report, QStringLiteral("dentistas"))->problem.contains(QStringLiteral("DENTISTAS.DB")));
    QCOMPARE(tableIn(report, QStringLiteral("linalb"))->file, QStringLiteral("LinAlb.db"));
    QVERIFY(tableIn(report, QStringLiteral("linalb"))->notes.join(QLatin1Char('\n')).contains(QStringLiteral("Obsoleto")));
    QVERIFY(tableIn(report, QStringLiteral("clientes"))->notes.join(QLatin1Char('\n')).contains(QStringLiteral("Antiguo")));

    // Every refusal names its table, row, field and reason.
    QCOMPARE(report.refusals.size(), 4);
    const struct
    {
        const char *table;
        qint64 row;
        const char *field;
        const char *reason;
    } refusals[] = {
        {"clientes", 3, "", "clave duplicada (Codigo)"},
        {"clientes", 4, "Nombre", "no cabe en el campo: texto de 45 caracteres, más largo que el campo (40)"},
        {"clientes", 5, "Codigo", "Codigo no válido: la clave no puede quedar vacía"},
        {"cabalb", 3, "Fecha", "fecha no válida"},
    };
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(report.refusals.at(i).table, QString::fromLatin1(refusals[i].table));
        QCOMPARE(report.refusals.at(i).row, refusals[i].row);
        QCOMPARE(report.refusals.at(i).field, QString::fromLatin1(refusals[i].field));
        QCOMPARE(report.refusals.at(i).reason, QString::fromUtf8(refusals[i].reason));
    }

    // Texts decoded from each file's page; dates and memos as stored.
    Database &db = *m_company;
    QCOMPARE(valueOf(db, QStringLiteral("clientes"), QStringLiteral("Nombre"), QStringLiteral("Codigo"), 1.0).toString(),
             QStringLiteral("Núñez García, José"));
    QCOMPARE(valueOf(db, QStringLiteral("clientes"), QStringLiteral("Observaciones"), QStringLiteral("Codigo"), 1.0).toString(),
             QStringLiteral("Alérgico al níquel"));
    QCOMPARE(valueOf(db, QStringLiteral("clientes"), QStringLiteral("Nombre"), QStringLiteral("Codigo"), 2.0).toString(),
             QStringLiteral("Peña"));
    QCOMPARE(valueOf(db, QStringLiteral("cabalb"), QStringLiteral("Notas"), QStringLiteral("Albaran"), 1.0).toString(),
             QStringLiteral("Prótesis con ñ y é: ") + QString(120, QLatin1Char('.')));
    QCOMPARE(db.dialect().fromEngine(FieldType::Date,
                                     valueOf(db, QStringLiteral("cabalb"), QStringLiteral("Fecha"), QStringLiteral("Albaran"), 2.0)),
             QVariant(QDate(2019, 3, 5)));
    QCOMPARE(valueOf(db, QStringLiteral("linalb"), QStringLiteral("Concepto"), QStringLiteral("Albaran"), 1.0).toString(),
             QStringLiteral("Corona metal-cerámica"));

    // Series A goes on after invoice 7; B was already past its invoices.
    QCOMPARE(valueOf(db, QStringLiteral("seriesfras"), QStringLiteral("Numero"), QStringLiteral("Codigo"), QStringLiteral("A")).toDouble(), 8.0);
    QCOMPARE(valueOf(db, QStringLiteral("seriesfras"), QStringLiteral("Numero"), QStringLiteral("Codigo"), QStringLiteral("B")).toDouble(), 50.0);
    QCOMPARE(report.counters.size(), 2);
    QCOMPARE(report.counters.at(0).series, QStringLiteral("A"));
    QCOMPARE(report.counters.at(0).next, 8.0);

    // Note A/2 stores 60 where its line adds up to 50; invoice A/1 matches
    // its note, A/7 and B/2 have neither notes nor lines to check against.
    QCOMPARE(report.differences.size(), 1);
    QCOMPARE(report.differences.at(0).document, QStringLiteral("Albarán A/2"));
    QCOMPARE(report.differences.at(0).field, QStringLiteral("Base1"));
    QCOMPARE(report.differences.at(0).stored, 60.0);
    QCOMPARE(report.differences.at(0).computed, 50.0);
    // The imported amount stays as it was.
    QCOMPARE(valueOf(db, QStringLiteral("cabalb"), QStringLiteral("Base1"), QStringLiteral("Albaran"), 2.0).toDouble(), 60.0);
}

void TestParadoxImport::trialRunReportsTheSameAndWritesNothing()
{
    const ParadoxImportReport trial = runImport(true);
    QVERIFY(trial.dryRun);
    QCOMPARE(ParadoxImport::firstTableWithRows(*m_company), QString());
    QCOMPARE(rowCount(*m_company, QStringLiteral("seriesfras")), 0);

    const ParadoxImportReport real = runImport(false);
    QCOMPARE(trial.text(), QStringLiteral("Prueba sin escribir: nada se ha importado.\n") + real.text());
    QCOMPARE(real.importedRows(), 12);
    QCOMPARE(real.refusedRows(), 4);
}

void TestParadoxImport::failureHalfWayLeavesTheCompanyEmpty()
{
    // A failure after some tables are in (the run stopped while reading the
    // lines) undoes the tables already imported.
    QStringList seen;
    const auto stopAtLines = [&seen](const QString &table, qint64, qint64) {
        seen.append(table);
        if (table == QLatin1String("linalb"))
            throw DatabaseError(OtherError, QStringLiteral("interrumpida"));
    };
    bool failed = false;
    try {
        runImport(false, stopAtLines);
    } catch (const DatabaseError &e) {
        failed = true;
        QCOMPARE(e.message(), QStringLiteral("interrumpida"));
    }
    QVERIFY(failed);
    QVERIFY(seen.contains(QStringLiteral("clientes")));
    QCOMPARE(ParadoxImport::firstTableWithRows(*m_company), QString());

    // And the company can take the import afterwards.
    QCOMPARE(runImport(false).importedRows(), 12);
}

void TestParadoxImport::refusesACompanyWithData()
{
    runImport(false);
    QString message;
    try {
        runImport(true);
    } catch (const DatabaseError &e) {
        message = e.message();
    }
    QVERIFY2(message.startsWith(QStringLiteral("La empresa no está vacía (la tabla clientes tiene datos)")),
             qPrintable(message));
    QCOMPARE(rowCount(*m_company, QStringLiteral("clientes")), 2);
}

QTEST_GUILESS_MAIN(TestParadoxImport)
#include "tst_paradoximport.moc"
