// Supplier invoices taken in from JSON, on both engines: stored as the
// editor stores them, with their payables; bad input refused with its
// reason and nothing stored; and the same through `molvar-admin expense
// add` as a user runs it.

#include "database.h"
#include "databaseerror.h"
#include "expenseintake.h"
#include "record.h"
#include "storedrow.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "testenvironment.h"

#include <QDate>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace molvar;

// Tests turning JSON into supplier invoices ("fraprov") with their payables ("pendientep"). Each
// test gets a fresh company from init() and drops it in cleanup().
class TestExpenseIntake : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;

    // Adds one row through TableComponent. The row is opened, appended, filled field by field,
    // then posted, so it is stored the way the app's own tables store rows.
    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent t(*m_db, table);
        t.open();
        t.append();
        for (const auto &v : values)
            t.setValue(v.first, v.second);
        t.post();
    }
    // Counts every row in the table; the name is pasted straight into the SQL.
    qint64 count(const QString &table)
    {
        return m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }
    // Reads the invoice whose "Orden" equals entry. If no row matches, it gives an empty Record.
    Record invoice(double entry)
    {
        return StoredRow::read(*m_db, QStringLiteral("fraprov"), {QStringLiteral("Orden")}, {entry}).value_or(Record());
    }

private Q_SLOTS:
    // Seeds the rows the intake looks up. The tax rates 21 and 10 feed Iva1 and Iva2. Supplier "7"
    // has account 400007. Payment method 3 gives three payables 30 days apart. Groups 1 and 2 and
    // account 600 are here so lookups can succeed or fail on purpose.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_db = m_env->openCompany();
        insert(QStringLiteral("parametros"), {{QStringLiteral("Ivan"), 21.0}, {QStringLiteral("Ivar"), 10.0},
                                              {QStringLiteral("Ivas"), 4.0}, {QStringLiteral("Re1"), 5.2}});
        insert(QStringLiteral("proveedores"), {{QStringLiteral("Codigo"), QStringLiteral("7")},
                                               {QStringLiteral("Nombre"), QStringLiteral("DENTAL SUMINISTROS")},
                                               {QStringLiteral("Contable"), QStringLiteral("400007")}});
        insert(QStringLiteral("fpago"), {{QStringLiteral("Codigo"), 3.0}, {QStringLiteral("Tipo"), QStringLiteral("Z")},
                                         {QStringLiteral("Plazos"), 3.0}, {QStringLiteral("Dias"), 30.0}});
        insert(QStringLiteral("conceptosgi"), {{QStringLiteral("Codigo"), 1.0}, {QStringLiteral("Des"), QStringLiteral("COMPRAS")}});
        insert(QStringLiteral("conceptosgi"), {{QStringLiteral("Codigo"), 2.0}, {QStringLiteral("Des"), QStringLiteral("ALQUILER")}});
        insert(QStringLiteral("cuentas"), {{QStringLiteral("CODIGO"), QStringLiteral("600")}, {QStringLiteral("NOMBRE"), QStringLiteral("COMPRAS")}});
    }
    void cleanup()
    {
        // Closes the database before the environment that opened it is torn down.
        m_db.reset();
        m_env.reset();
    }

    void storedAsTheEditorStoresIt()
    {
        // Keys match whatever their case ("factura", "grupo"). Text values are stored in upper
        // case, so "f-31" becomes "F-31".
        const double entry = ExpenseIntake::add(*m_db, R"({"PROVEEDOR": 7, "factura": "f-31", "FECHA": "2026-03-10",
            "Fechafra": "2026-03-08", "Base1": 1000, "Re1": 0, "Fpago": 3, "grupo": 2, "Des": "resinas"})");
        // This is the first invoice in a fresh company, so its entry number is 1.
        QCOMPARE(entry, 1.0);
        const Record r = invoice(entry);
        QCOMPARE(r.asString(QStringLiteral("FACTURA")), QStringLiteral("F-31"));
        QCOMPARE(r.asString(QStringLiteral("Des")), QStringLiteral("RESINAS"));
        QCOMPARE(r.asString(QStringLiteral("Nompro")), QStringLiteral("DENTAL SUMINISTROS"));
        QCOMPARE(r.asString(QStringLiteral("Nomgrupo")), QStringLiteral("ALQUILER"));
        QCOMPARE(r.asString(QStringLiteral("Contable")), QStringLiteral("400007"));
        QCOMPARE(r.asString(QStringLiteral("Pagada")), QStringLiteral("N"));
        QCOMPARE(r.asFloat(QStringLiteral("Iva1")), 21.0);
        QCOMPARE(r.asFloat(QStringLiteral("Iva2")), 10.0);
        // The tax is 1000 × 21% = 210. With Re1 at 0 there is no surcharge, so the total is 1210.
        QCOMPARE(r.asFloat(QStringLiteral("Cuotai1")), 210.0);
        QCOMPARE(r.asFloat(QStringLiteral("Cuotar1")), 0.0);
        QCOMPARE(r.asDate(QStringLiteral("Fechafra")), QDate(2026, 3, 8));

        // Payables are looked up by invoice number. Ordering by due date makes the lists below
        // line up with the instalments.
        QSqlQuery q = m_db->exec(QStringLiteral("SELECT \"Importe\", \"Vto\" FROM pendientep WHERE \"Factura\" = ? ORDER BY \"Vto\""),
                                 {QStringLiteral("F-31")});
        QList<double> amounts;
        QList<QDate> dues;
        while (q.next()) {
            amounts.append(q.value(0).toDouble());
            dues.append(q.value(1).toDate());
        }
        // 1210 / 3 gives 403.33 twice. The last instalment takes the rest: 1210 − 806.66 = 403.34.
        QCOMPARE(amounts, (QList<double>{403.33, 403.33, 403.34}));
        // Due dates count from FECHA (2026-03-10), not from Fechafra. The first is 30 days later
        // (April 9), then May 9, then June 8.
        QCOMPARE(dues, (QList<QDate>{QDate(2026, 4, 9), QDate(2026, 5, 9), QDate(2026, 6, 8)}));

        // The next one takes the next entry, and "Pagada" "S" writes no payable.
        QCOMPARE(ExpenseIntake::add(*m_db, R"({"PROVEEDOR": "7", "FACTURA": "F-32", "Base2": 10, "Pagada": "s"})"), 2.0);
        // Base2 uses the second rate: 10 × 10% = 1.0.
        QCOMPARE(invoice(2).asFloat(QStringLiteral("Cuotai2")), 1.0);
        // Still three rows: the paid invoice added no payable.
        QCOMPARE(count(QStringLiteral("pendientep")), 3);
    }

    // An empty message marks a parse error. The parser's own wording follows a fixed prefix, so
    // only the prefix is checked.
    void badInputIsRefusedWithItsReason_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << QByteArray("{\"PROVEEDOR\": ") << QString();
        QTest::newRow("not an object") << QByteArray("[1]")
                                       << QStringLiteral("JSON no válido: se espera un objeto con los campos de la factura");
        QTest::newRow("unknown field") << QByteArray(R"({"PROVEEDOR": 7, "Total": 5})")
                                       << QStringLiteral("Campo desconocido: Total");
        QTest::newRow("entry number") << QByteArray(R"({"PROVEEDOR": 7, "Orden": 5})")
                                      << QStringLiteral("El número de apunte (Orden) lo da la factura al guardarse");
        QTest::newRow("a text for an amount") << QByteArray(R"({"PROVEEDOR": 7, "Base1": "mucho"})")
                                              << QStringLiteral("Valor no válido para Base1: \"mucho\"");
        QTest::newRow("a bad date") << QByteArray(R"({"PROVEEDOR": 7, "FECHA": "31/02/2026"})")
                                    << QStringLiteral("Valor no válido para FECHA: \"31/02/2026\"");
        // When PROVEEDOR is missing, the supplier code is taken as 0, and that is what the message
        // reports.
        QTest::newRow("no supplier") << QByteArray(R"({"FACTURA": "A"})") << QStringLiteral("Proveedor no existe: 0");
        QTest::newRow("unknown supplier") << QByteArray(R"({"PROVEEDOR": 8})") << QStringLiteral("Proveedor no existe: 8");
        QTest::newRow("unknown payment method") << QByteArray(R"({"PROVEEDOR": 7, "Fpago": 4})")
                                                << QStringLiteral("Forma de pago inexistente: 4");
        QTest::newRow("unknown group") << QByteArray(R"({"PROVEEDOR": 7, "Grupo": 9})") << QStringLiteral("Grupo inexistente: 9");
        QTest::newRow("unknown account") << QByteArray(R"({"PROVEEDOR": 7, "Contable": "700"})")
                                         << QStringLiteral("Cuenta contable no existe: 700");
        // F-1 is the invoice stored at the start of the test. A second F-1 for the same supplier
        // is refused.
        QTest::newRow("a number the supplier has") << QByteArray(R"({"PROVEEDOR": 7, "FACTURA": "F-1", "Base1": 5})")
                                                   << QStringLiteral("El proveedor ya tiene otra factura con el número F-1");
    }

    void badInputIsRefusedWithItsReason()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        // Stores one valid invoice first: F-1, paid with method 3. That leaves 1 invoice and 3
        // payables, which the last checks expect to be unchanged. It also gives the
        // duplicate-number row something to clash with.
        ExpenseIntake::add(*m_db, R"({"PROVEEDOR": 7, "FACTURA": "F-1", "Base1": 100, "Fpago": 3})");
        try {
            // Every row must throw DatabaseError. Reaching the next line means a bad invoice was
            // accepted.
            ExpenseIntake::add(*m_db, json);
            QFAIL("the invoice was stored");
        } catch (const DatabaseError &e) {
            if (message.isEmpty())
                QVERIFY(e.message().startsWith(QStringLiteral("JSON no válido: ")));
            else
                QCOMPARE(e.message(), message);
        }
        // A refused invoice must leave no invoice and no payable behind.
        QCOMPARE(count(QStringLiteral("fraprov")), 1);
        QCOMPARE(count(QStringLiteral("pendientep")), 3);
    }

    void fromTheCommandLine()
    {
        // Closes this test's connection while the tool runs. The connection is reopened at the end
        // to check what the tool wrote.
        m_db.reset();
        QTemporaryDir files;
        // Writes the JSON to a temporary file and returns its path, which the tool takes as an
        // argument.
        const auto write = [&](const QString &name, const QByteArray &text) {
            QFile f(files.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(text);
            return f.fileName();
        };
        // Runs the admin tool and returns its exit code, stdout and stderr. The tool finds its
        // settings through MOLVAR_CONFIG_DIR.
        const auto admin = [&](const QString &file) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("MOLVAR_CONFIG_DIR"), m_env->configFolder());
            // With MOLVAR_HOME removed from the environment, only --home tells the tool where the
            // test's company is.
            env.remove(QStringLiteral("MOLVAR_HOME"));
            process.setProcessEnvironment(env);
            process.start(QStringLiteral(MOLVAR_ADMIN_BINARY),
                          {QStringLiteral("--home"), m_env->home(), QStringLiteral("expense"), QStringLiteral("add"),
                           QStringLiteral("0001"), file});
            // Waits with no time limit, so a slow run is not cut off.
            process.waitForFinished(-1);
            return std::make_tuple(process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                                   QString::fromUtf8(process.readAllStandardError()));
        };
        // The tool prints the new entry number and a newline on stdout. Success means nothing on
        // stderr and exit code 0.
        auto [code, out, err] = admin(write(QStringLiteral("good.json"), R"({"PROVEEDOR": 7, "FACTURA": "F-1", "Base1": 100})"));
        QCOMPARE(err, QString());
        QCOMPARE(code, 0);
        QCOMPARE(out, QStringLiteral("1\n"));
        // A refused invoice gives exit code 1 and empty stdout. The intake's message goes to
        // stderr, prefixed with the tool's name.
        std::tie(code, out, err) = admin(write(QStringLiteral("bad.json"), R"({"PROVEEDOR": 8})"));
        QCOMPARE(code, 1);
        QCOMPARE(out, QString());
        QCOMPARE(err, QStringLiteral("molvar-admin: Proveedor no existe: 8\n"));
        m_db = m_env->openCompany();
        QCOMPARE(count(QStringLiteral("fraprov")), 1);
        // Only the good invoice was stored. It names no payment method and got a single payable,
        // where method 3 gave three.
        QCOMPARE(count(QStringLiteral("pendientep")), 1);
    }
};

QTEST_GUILESS_MAIN(TestExpenseIntake)
#include "tst_expenseintake.moc"
