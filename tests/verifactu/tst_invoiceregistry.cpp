// The VERI*FACTU chain written by invoicing, on both engines: the records
// of issued and annulled invoices, the setting, the chain verified and
// every kind of tampering found, and one chain from two workstations.

#include "chainverifier.h"
#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "directinvoices.h"
#include "invoiceregistry.h"
#include "invoices.h"
#include "noteinvoicing.h"
#include "record.h"
#include "storedrow.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "testenvironment.h"
#include "transaction.h"
#include "verifactusettings.h"
#include "verificationurl.h"

#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace molvar;

namespace {

const QString A = QStringLiteral("A");
const QString B = QStringLiteral("B");
const QDate kNoteDate(2026, 11, 30);
const QDate kInvoiceDate(2026, 12, 1);

} // namespace

class TestInvoiceRegistry : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Tdm1> m_module;

    Database &db() { return m_module->database(); }

    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent t(db(), table);
        t.open();
        t.append();
        for (const auto &v : values)
            t.setValue(v.first, v.second);
        t.post();
    }
    void note(double number, double clinic, double base)
    {
        insert(QStringLiteral("cabalb"), {{QStringLiteral("Serie"), A}, {QStringLiteral("Albaran"), number},
                                          {QStringLiteral("Fecha"), kNoteDate}, {QStringLiteral("Cliente"), clinic},
                                          {QStringLiteral("Marca"), QStringLiteral("S")}, {QStringLiteral("Factura"), 0.0},
                                          {QStringLiteral("Base1"), base}, {QStringLiteral("Iva1"), 21.0},
                                          {QStringLiteral("Fc"), kNoteDate}});
    }
    NoteInvoicing::Result invoice(Database &on, const QString &series, double noteNumber, double clinic = 3)
    {
        NoteInvoicing::Request r;
        r.series = series;
        r.date = kInvoiceDate;
        r.clinic = clinic;
        r.irpf = 0;
        r.notes.append({A, noteNumber});
        return NoteInvoicing::invoice(on, r);
    }
    qint64 count(const QString &table)
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + Dialect::quote(table)).toLongLong();
    }
    // Drops the engine's guard of an append-only table, as someone editing
    // the database behind the program's back would.
    void dropGuard(const QString &table)
    {
        QStringList triggers;
        QSqlQuery rows = db().exec(db().dialect().triggersOfTableQuery(), {table});
        while (rows.next())
            triggers.append(rows.value(0).toString());
        rows.finish();
        for (const QString &trigger : std::as_const(triggers))
            db().exec(db().dialect().dropTriggerStatement(trigger, table));
    }
    // Three invoices (A 120 with VAT, B 1 exempt, A 121) and the
    // annulment of B 1: four records.
    void issueThreeAndAnnulOne()
    {
        note(1, 3, 100);
        note(2, 4, 50);
        note(3, 3, 10.10);
        invoice(db(), A, 1);
        invoice(db(), B, 2, 4);
        invoice(db(), A, 3);
        QCOMPARE(Invoices::remove(db(), B, 1), Invoices::RemoveResult::Annulled);
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_module = m_env->companyModule();
        insert(QStringLiteral("parametros"), {{QStringLiteral("Ivan"), 21.0}, {QStringLiteral("CIF"), QStringLiteral("b-12345678")},
                                              {QStringLiteral("RAZONSOCIAL"), QStringLiteral("LABORATORIO DENTAL S.L.")}});
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 3.0}, {QStringLiteral("Nombre"), QStringLiteral("CLÍNICA SOL")},
                                             {QStringLiteral("Razonsoc"), QStringLiteral("SOL DENTAL S.L.")},
                                             {QStringLiteral("Nif"), QStringLiteral("B87654321")},
                                             {QStringLiteral("Iva"), QStringLiteral("G")}});
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 4.0}, {QStringLiteral("Nombre"), QStringLiteral("CLÍNICA MAR")},
                                             {QStringLiteral("Iva"), QStringLiteral("E")}});
        for (const auto &[code, vat] : {std::pair{A, QStringLiteral("S")}, std::pair{B, QStringLiteral("N")}})
            insert(QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), code}, {QStringLiteral("Numero"), code == A ? 120.0 : 1.0},
                                                  {QStringLiteral("aiva"), vat}});
        VerifactuSettings::setOn(db(), true);
    }
    void cleanup()
    {
        m_module.reset();
        m_env.reset();
    }

    // Off (a company that never turned it on) nothing is registered and an
    // invoice is deleted as always; on, the company's NIF is required.
    void settingAndNif()
    {
        VerifactuSettings::setOn(db(), false);
        note(1, 3, 100);
        invoice(db(), A, 1);
        QCOMPARE(count(QStringLiteral("vfregistro")), 0);
        QCOMPARE(Invoices::remove(db(), A, 120), Invoices::RemoveResult::Removed);
        QCOMPARE(count(QStringLiteral("cabfra")), 0);

        db().exec(QStringLiteral("UPDATE parametros SET %1 = NULL").arg(Dialect::quote(QStringLiteral("CIF"))));
        try {
            VerifactuSettings::setOn(db(), true);
            QFAIL("turned on without a NIF");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), VerifactuSettings::noNifMessage());
        }
        QVERIFY(!VerifactuSettings::isOn(db()));
        db().exec(QStringLiteral("UPDATE parametros SET %1 = 'B12345678'").arg(Dialect::quote(QStringLiteral("CIF"))));
        VerifactuSettings::setOn(db(), true);
        QVERIFY(VerifactuSettings::isOn(db()));
        QCOMPARE(VerifactuSettings::rectifyingSeries(db()), QStringLiteral("R"));
    }

    // Issue and annulment records chain one after the other with what the
    // invoices carry; the annulled invoice stays, its notes are closed
    // again, its pending collection is gone and its number is not reused.
    void issueAndAnnulmentRecordsChain()
    {
        issueThreeAndAnnulOne();
        const QList<RegistrationRecord> chain = InvoiceRegistry::chain(db());
        QCOMPARE(chain.size(), 4);
        const RegistrationRecord &first = chain.at(0);
        QCOMPARE(first.position, 1.0);
        QCOMPARE(first.nif, QStringLiteral("B12345678"));
        QCOMPARE(first.printedNumber, QStringLiteral("A120"));
        QCOMPARE(first.date, kInvoiceDate);
        QCOMPARE(first.invoiceType, QStringLiteral("F1"));
        QCOMPARE(first.recipientNif, QStringLiteral("B87654321"));
        QCOMPARE(first.recipientName, QStringLiteral("SOL DENTAL S.L."));
        QCOMPARE(first.totalQuota, 21.0);
        QCOMPARE(first.totalAmount, 121.0);
        QVERIFY(first.previousFingerprint.isEmpty());
        QCOMPARE(first.lines.size(), 1);
        QCOMPARE(first.lines.first().qualification, QStringLiteral("S1"));
        QCOMPARE(first.lines.first().rate, 21.0);
        QCOMPARE(first.lines.first().base, 100.0);

        // The exempt invoice: its base with cause E1, no quota.
        const RegistrationRecord &exempt = chain.at(1);
        QCOMPARE(exempt.printedNumber, QStringLiteral("B1"));
        QCOMPARE(exempt.lines.first().exemption, QStringLiteral("E1"));
        QVERIFY(exempt.lines.first().qualification.isEmpty());
        QCOMPARE(exempt.totalQuota, 0.0);
        QCOMPARE(exempt.totalAmount, 50.0);

        QCOMPARE(chain.at(2).totalAmount, 12.22); // 10.10 + 2.121 rounded
        const RegistrationRecord &annulment = chain.at(3);
        QCOMPARE(annulment.kind, RegistrationRecord::Kind::Annulment);
        QCOMPARE(annulment.printedNumber, QStringLiteral("B1"));
        for (int i = 1; i < chain.size(); ++i) {
            QCOMPARE(chain.at(i).previousFingerprint, chain.at(i - 1).fingerprint);
            QCOMPARE(chain.at(i).previousNumber, chain.at(i - 1).printedNumber);
        }
        QVERIFY(InvoiceRegistry::isAnnulled(db(), B, 1));
        QVERIFY(!InvoiceRegistry::isAnnulled(db(), A, 120));

        // The header stays, the note is closed again, the collection goes.
        QVERIFY(StoredRow::read(db(), QStringLiteral("cabfra"), {QStringLiteral("SERIE"), QStringLiteral("Numfra")}, {B, 1}));
        const auto noteRow = StoredRow::read(db(), QStringLiteral("cabalb"), {QStringLiteral("Serie"), QStringLiteral("Albaran")}, {A, 2});
        QCOMPARE(noteRow->asString(QStringLiteral("Marca")), QStringLiteral("S"));
        QVERIFY(noteRow->asString(QStringLiteral("Serief")).isEmpty());
        QVERIFY(!StoredRow::read(db(), QStringLiteral("pendiente"), {QStringLiteral("Serie"), QStringLiteral("Factura")}, {B, 1}));
        // Its number is not used again; a second annulment is refused.
        QCOMPARE(invoice(db(), B, 2, 4).number, 2.0);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, Invoices::annul(db(), B, 1));

        const ChainVerifier::Result result = ChainVerifier::verify(db());
        QVERIFY2(result.sound, qPrintable(result.text()));
        QCOMPARE(result.records, 5);
        QCOMPARE(VerificationUrl::forInvoice(db(), A, 120),
                 QStringLiteral("https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=B12345678&numserie=A120"
                                "&fecha=01-12-2026&importe=121.00"));
    }

    // Annulling is refused once money has been collected, as deleting is;
    // an issued invoice's discount is no longer changed.
    void collectedInvoiceIsNotAnnulled()
    {
        note(1, 3, 100);
        invoice(db(), A, 1);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, Invoices::setDiscount(db(), A, 120, 5));
        db().exec(QStringLiteral("UPDATE cabfra SET %1 = 10").arg(Dialect::quote(QStringLiteral("Icobro1"))));
        QCOMPARE(Invoices::remove(db(), A, 120), Invoices::RemoveResult::Collected);
        QCOMPARE(count(QStringLiteral("vfregistro")), 1);
        QVERIFY(StoredRow::read(db(), QStringLiteral("pendiente"), {QStringLiteral("Serie"), QStringLiteral("Factura")}, {A, 120}));
    }

    // The program never changes a record, and the engine refuses it too.
    void recordsAreNeverChanged()
    {
        note(1, 3, 100);
        invoice(db(), A, 1);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db().exec(QStringLiteral("UPDATE vfregistro SET %1 = 1")
                                                              .arg(Dialect::quote(QStringLiteral("Importetotal")))));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db().exec(QStringLiteral("DELETE FROM vfdesglose")));
        QCOMPARE(count(QStringLiteral("vfdesglose")), 1);
    }

    // A direct invoice is issued once, when complete; then its lines are
    // refused.
    void directInvoiceIsIssuedOnce()
    {
        insert(QStringLiteral("cabfra"), {{QStringLiteral("SERIE"), A}, {QStringLiteral("Numfra"), 7.0},
                                          {QStringLiteral("FECHA"), kInvoiceDate}, {QStringLiteral("Tipofra"), QStringLiteral("D")},
                                          {QStringLiteral("Dentista"), 3.0}, {QStringLiteral("IMPORTE"), 200.0},
                                          {QStringLiteral("IVA"), 21.0}});
        QVERIFY(DirectInvoices::issue(db(), A, 7));
        QVERIFY(!DirectInvoices::issue(db(), A, 7));
        QCOMPARE(InvoiceRegistry::chain(db()).first().totalAmount, 242.0);
        try {
            DirectInvoices::removeLine(db(), A, 7, 1);
            QFAIL("a line of an issued invoice was removed");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), DirectInvoices::issuedMessage());
        }
    }

    // Any stored field changed behind the program's back, or a record
    // taken away, is found, at the record where it happened.
    void tamperingIsFound_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<double>("brokenAt");
        const auto set = [](const QString &table, const QString &field, const QString &value, int position) {
            return QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5")
                .arg(table, Dialect::quote(field), value, Dialect::quote(QStringLiteral("Numreg")))
                .arg(position);
        };
        const QString r = QStringLiteral("vfregistro");
        QTest::newRow("amount") << set(r, QStringLiteral("Importetotal"), QStringLiteral("50.01"), 2) << 2.0;
        QTest::newRow("quota") << set(r, QStringLiteral("Cuotatotal"), QStringLiteral("0"), 1) << 1.0;
        QTest::newRow("number") << set(r, QStringLiteral("Numserie"), QStringLiteral("'A999'"), 3) << 3.0;
        QTest::newRow("date") << set(r, QStringLiteral("Fecha"), QStringLiteral("'2026-01-01'"), 3) << 3.0;
        QTest::newRow("recipient") << set(r, QStringLiteral("Nomdest"), QStringLiteral("'OTRA'"), 1) << 1.0;
        QTest::newRow("timestamp") << set(r, QStringLiteral("Fechahora"), QStringLiteral("'2020-01-01T00:00:00+01:00'"), 2) << 2.0;
        QTest::newRow("previous fingerprint") << set(r, QStringLiteral("Huellaant"), QStringLiteral("NULL"), 4) << 4.0;
        QTest::newRow("fingerprint") << set(r, QStringLiteral("Huella"), QStringLiteral("'0'"), 2) << 2.0;
        QTest::newRow("breakdown") << set(QStringLiteral("vfdesglose"), QStringLiteral("Base"), QStringLiteral("99"), 1) << 1.0;
        QTest::newRow("kind") << set(r, QStringLiteral("Tiporeg"), QStringLiteral("'A'"), 4) << 4.0;
        QTest::newRow("middle record deleted")
            << QStringLiteral("DELETE FROM vfregistro WHERE %1 = 2").arg(Dialect::quote(QStringLiteral("Numreg"))) << 2.0;
        QTest::newRow("last issue deleted")
            << QStringLiteral("DELETE FROM vfregistro WHERE %1 >= 3").arg(Dialect::quote(QStringLiteral("Numreg"))) << 3.0;
    }
    void tamperingIsFound()
    {
        QFETCH(QString, sql);
        QFETCH(double, brokenAt);
        issueThreeAndAnnulOne();
        QVERIFY(ChainVerifier::verify(db()).sound);
        dropGuard(QStringLiteral("vfregistro"));
        dropGuard(QStringLiteral("vfdesglose"));
        db().exec(sql);
        const ChainVerifier::Result result = ChainVerifier::verify(db());
        QVERIFY2(!result.sound, qPrintable(sql));
        QCOMPARE(result.brokenAt, brokenAt);
        QVERIFY(result.text().startsWith(QStringLiteral("Cadena rota en el registro")));
    }

    // Two workstations invoicing in two series at once: the second waits
    // for the first's chain and both records make one chain.
    void twoConnectionsKeepOneChain()
    {
        note(1, 3, 100);
        note(2, 4, 50);
        Transaction first(db());
        invoice(db(), A, 1);
        std::atomic<bool> done{false};
        QString failure;
        std::thread other([&] {
            try {
                auto conn = m_env->openCompany();
                invoice(*conn, B, 2, 4);
            } catch (const DatabaseError &e) {
                failure = e.message();
            }
            done = true;
        });
        QTest::qWait(300);
        const bool waited = !done;
        first.commit();
        other.join();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(waited);
        const QList<RegistrationRecord> chain = InvoiceRegistry::chain(db());
        QCOMPARE(chain.size(), 2);
        QCOMPARE(chain.at(0).printedNumber, QStringLiteral("A120"));
        QCOMPARE(chain.at(1).printedNumber, QStringLiteral("B1"));
        QCOMPARE(chain.at(1).previousFingerprint, chain.at(0).fingerprint);
        QVERIFY(ChainVerifier::verify(db()).sound);
    }
};

QTEST_GUILESS_MAIN(TestInvoiceRegistry)
#include "tst_invoiceregistry.moc"
