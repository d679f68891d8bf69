// Verifying and rebuilding tables on both engines: a sound table verifies
// without errors; a key index dropped and a repeated key written behind the
// program's back, and (SQLite) an index page damaged on disk, are found,
// and a rebuild leaves a sound table with every row but the repeated one,
// keeping the old table and the refused row apart. A rebuild is refused
// while another session has the company open.

#include "database.h"
#include "databaseerror.h"
#include "demodatagenerator.h"
#include "dialect.h"
#include "tablecomponent.h"
#include "tablerepair.h"
#include "testenvironment.h"
#include "workspace.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace molvar;

namespace {

const QString kCode = QStringLiteral("0001");

void addPaymentMethod(Database &db, int code, const QString &name)
{
    db.exec(QStringLiteral("INSERT INTO fpago (\"Codigo\", \"Nombre\") VALUES (?, ?)"), {double(code), name});
}

// Rows as "code name" in _id order. The table name is quoted, so the backup and rejected tables
// can be read the same way.
QStringList paymentMethods(Database &db, const QString &table = QStringLiteral("fpago"))
{
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT \"Codigo\", \"Nombre\" FROM %1 ORDER BY \"_id\"").arg(Dialect::quote(table)));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
    return out;
}

} // namespace

class TstTableRepair : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void soundTablesVerifyWithoutErrors();
    void repeatedKeyFoundAndRebuilt();
    void damagedIndexPageFoundAndRebuilt();
    void rebuildRefusedWhileOthersHaveItOpen();
};

void TstTableRepair::soundTablesVerifyWithoutErrors()
{
    TestEnvironment env;
    env.createCompany(kCode);
    auto db = env.openCompany(kCode);
    DemoDataGenerator::Options options;
    options.notes = 200;
    options.years = 1;
    DemoDataGenerator(*db).run(options);

    TableRepair repair(*db);
    QVERIFY(repair.tables().contains(QStringLiteral("cabalb")));
    for (const QString &table : {QStringLiteral("cabalb"), QStringLiteral("linalb"), QStringLiteral("dentistas")}) {
        QList<TableRepair::Phase> phases;
        // The callback receives each phase as it begins: Header, Indexes and Data, once each and
        // in that order.
        const TableRepair::Verification v = repair.verify(table, [&](TableRepair::Phase p, int) { phases << p; });
        QCOMPARE(v.problems, QStringList());
        QCOMPARE(TableRepair::outcomeText(v.status), QStringLiteral("Verificación Terminada. Tabla sin Errores."));
        QCOMPARE(phases, (QList<TableRepair::Phase>{TableRepair::Phase::Header, TableRepair::Phase::Indexes,
                                                    TableRepair::Phase::Data}));
    }
    const TableRepair::Properties p = repair.properties(QStringLiteral("cabalb"));
    QVERIFY(p.fields > 50);
    QVERIFY(p.indexes >= 2);
    QCOMPARE(p.checks, 1);
    // cabalb holds one row per generated note, 200 in all.
    QCOMPARE(p.rows, 200);
    QVERIFY(p.blockSize >= 1024);
}

void TstTableRepair::repeatedKeyFoundAndRebuilt()
{
    TestEnvironment env;
    env.createCompany(kCode);
    auto db = env.openCompany(kCode);
    for (int code = 1; code <= 4; ++code)
        addPaymentMethod(*db, code, QStringLiteral("Forma %1").arg(code));
    // Behind the program's back: the key's index goes and a key repeats.
    db->exec(QStringLiteral("DROP INDEX \"fpago__pk\""));
    // With fpago__pk dropped, a second row with code 2 is accepted.
    addPaymentMethod(*db, 2, QStringLiteral("Repetida"));

    TableRepair repair(*db);
    const TableRepair::Verification v = repair.verify(QStringLiteral("fpago"));
    // Status is Complete even though problems were found; the problems are listed separately.
    QCOMPARE(v.status, TableRepair::Status::Complete);
    QCOMPARE(TableRepair::outcomeText(v.status), QStringLiteral("Verificación Terminada. Verificación Completa."));
    QVERIFY2(v.problems.contains(QStringLiteral("Falta el índice fpago__pk")), qPrintable(v.problems.join(u'\n')));
    QVERIFY(v.problems.contains(QStringLiteral("1 claves repetidas")));

    const QStringList before = paymentMethods(*db);
    // A cursor opened before the rebuild reads the new table after it.
    TableComponent cursor(*db, QStringLiteral("fpago"));
    cursor.open();
    QCOMPARE(cursor.fetchAfter(nullptr, 100).size(), 5);
    const TableRepair::Rebuild r = repair.rebuild(QStringLiteral("fpago"));
    QCOMPARE(cursor.fetchAfter(nullptr, 100).size(), 4);
    // The first row of each key in _id order is kept, so codes 1 to 4 stay. The later "2 Repetida"
    // goes to the rejected table, and the backup table holds all 5 original rows.
    QCOMPARE(r.copied, 4);
    QCOMPARE(r.rejected, 1);
    QCOMPARE(paymentMethods(*db), before.mid(0, 4));
    QCOMPARE(paymentMethods(*db, r.backupTable), before);
    QCOMPARE(paymentMethods(*db, r.rejectedTable), QStringList{QStringLiteral("2 Repetida")});
    QCOMPARE(repair.verify(QStringLiteral("fpago")).problems, QStringList());
    // The key holds again, and new rows take identities after the copied ones.
    try {
        // With the key restored, a repeated code 3 must throw.
        addPaymentMethod(*db, 3, QStringLiteral("Otra vez"));
        QFAIL("clave repetida aceptada");
    } catch (const DatabaseError &) {
    }
    addPaymentMethod(*db, 9, QStringLiteral("Nueva"));
    QCOMPARE(paymentMethods(*db).last(), QStringLiteral("9 Nueva"));
    // The new row's _id is above 4, the last copied identity.
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM fpago WHERE \"Codigo\" = 9 AND \"_id\" > 4")).toInt(), 1);

    // A second rebuild replaces the kept table and leaves no refused rows.
    const TableRepair::Rebuild again = repair.rebuild(QStringLiteral("fpago"));
    // With nothing repeated there is no rejected table, and the backup table now equals the
    // current table.
    QCOMPARE(again.rejected, 0);
    QVERIFY(!db->hasTable(again.rejectedTable));
    QCOMPARE(paymentMethods(*db, again.backupTable), paymentMethods(*db));
}

void TstTableRepair::damagedIndexPageFoundAndRebuilt()
{
    // Only the SQLite file can be altered on disk.
    if (TestEnvironment::engineUnderTest() != Engine::Sqlite)
        QSKIP("a damaged page is a file of the embedded engine");
    TestEnvironment env;
    env.createCompany(kCode);
    const QString file = env.workspace().companyLocation(kCode);
    {
        auto db = env.openCompany(kCode);
        // The names are uppercase "QQQQQQ n"; the on-disk search below looks for both cases.
        for (int code = 1; code <= 6; ++code)
            addPaymentMethod(*db, code, QStringLiteral("QQQQQQ %1").arg(code));
    }
    // Every change in the file itself, then the index's first page altered
    // on disk (the names it holds, not its structure).
    qint64 offset = 0;
    qint64 pageSize = 0;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(file);
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        // A separate raw connection named "raw". The TRUNCATE checkpoint moves the write-ahead log
        // into the main file, so the bytes read from disk are current.
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        QVERIFY(q.exec(QStringLiteral("PRAGMA page_size")) && q.next());
        pageSize = q.value(0).toLongLong();
        QVERIFY(q.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'fpago__nom_es'")) && q.next());
        // rootpage counts from 1, so page n starts at (n - 1) * pageSize: rootpage 5 with
        // 4096-byte pages starts at 16384.
        offset = (q.value(0).toLongLong() - 1) * pageSize;
        q.finish();
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(offset));
        QByteArray page = f.read(pageSize);
        int changed = 0;
        // Each match is replaced by a word of the same length, so positions inside the page stay
        // where they were. Exactly six replacements are expected.
        for (const QByteArray &word : {QByteArray("qqqqqq"), QByteArray("QQQQQQ")}) {
            // Searching again from at + 1 finds every occurrence of the word on the page.
            for (qsizetype at = page.indexOf(word); at >= 0; at = page.indexOf(word, at + 1)) {
                page.replace(at, word.size(), QByteArray("zzzzzz"));
                ++changed;
            }
        }
        QCOMPARE(changed, 6);
        QVERIFY(f.seek(offset));
        QCOMPARE(f.write(page), pageSize);
    }

    auto db = env.openCompany(kCode);
    TableRepair repair(*db);
    // The altered page makes verify report problems while still finishing with Complete.
    const TableRepair::Verification v = repair.verify(QStringLiteral("fpago"));
    QCOMPARE(v.status, TableRepair::Status::Complete);
    QVERIFY(!v.problems.isEmpty());
    const TableRepair::Rebuild r = repair.rebuild(QStringLiteral("fpago"));
    QCOMPARE(r.copied, 6);
    QCOMPARE(r.rejected, 0);
    QCOMPARE(repair.verify(QStringLiteral("fpago")).problems, QStringList());
    // Using the molvar_sortkey function, all six rows still have names at or above "QQQQQQ" after
    // the rebuild.
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM fpago WHERE molvar_sortkey(\"Nombre\") >= molvar_sortkey('QQQQQQ')")).toInt(), 6);
}

void TstTableRepair::rebuildRefusedWhileOthersHaveItOpen()
{
    TestEnvironment env;
    env.createCompany(kCode);
    auto db = env.openCompany(kCode);
    addPaymentMethod(*db, 1, QStringLiteral("Contado"));
    // A second open connection makes rebuild throw. No backup table is created and the data is
    // untouched; once the connection is released, the rebuild copies the one row.
    auto other = env.openCompany(kCode); // another workstation
    TableRepair repair(*db);
    try {
        repair.rebuild(QStringLiteral("fpago"));
        QFAIL("reconstruida con la empresa abierta en otro puesto");
    } catch (const DatabaseError &e) {
        QCOMPARE(e.message(), QStringLiteral("La empresa está en uso en otro puesto"));
    }
    QVERIFY(!db->hasTable(TableRepair::backupName(QStringLiteral("fpago"))));
    QCOMPARE(paymentMethods(*db), QStringList{QStringLiteral("1 Contado")});
    other.reset();
    QCOMPARE(repair.rebuild(QStringLiteral("fpago")).copied, 1);
}

QTEST_GUILESS_MAIN(TstTableRepair)
#include "tst_tablerepair.moc"
