// The VERI*FACTU chain written by invoicing, on both engines: the records
// of issued and annulled invoices, the setting, the chain verified and
// every kind of tampering found, and one chain from two workstations.

#include "chainverifier.h"
#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "directinvoices.h"
#include "invoiceregistry.h"
#include "issuedinvoiceguard.h"
#include "invoices.h"
#include "noteinvoicing.h"
#include "record.h"
#include "storedrow.h"
#include "tablecomponent.h"
#include "transaction.h"
#include "verifactusettings.h"
#include "verifactufixture.h"
#include "verificationurl.h"

#include <QSqlQuery>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>

using namespace molvar;

namespace {

// Series codes and the invoice date come from VerifactuFixture, so the expectations here match
// what the fixture writes.
const QString A = VerifactuFixture::A;
const QString B = VerifactuFixture::B;
const QDate kInvoiceDate = VerifactuFixture::kInvoiceDate;

} // namespace

// Each slot starts from a fresh fixture built in init and torn down in cleanup, so records,
// settings and installed guards never carry over between tests.
class TestInvoiceRegistry : public QObject
{
    Q_OBJECT

private:
    // Owns the fixture. Every helper below goes through it, so none may be called before init or
    // after cleanup.
    std::unique_ptr<VerifactuFixture> m_fx;

    Database &db() { return m_fx->db(); }
    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values) { m_fx->insert(table, values); }
    void note(double number, double clinic, double base) { m_fx->note(number, clinic, base); }
    // clinic defaults to 3, the clinic of most notes here; pass the note's own clinic when it
    // differs.
    NoteInvoicing::Result invoice(Database &on, const QString &series, double noteNumber, double clinic = 3)
    {
        return m_fx->invoice(on, series, noteNumber, clinic);
    }
    qint64 count(const QString &table)
    {
        // Dialect quotes the table name, so the same text works on both engines.
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + Dialect::quote(table)).toLongLong();
    }
    // Drops the engine's guard of an append-only table, as someone editing
    // the database behind the program's back would.
    void dropGuard(const QString &table)
    {
        QStringList triggers;
        // The dialect supplies the query that lists a table's triggers. The names are gathered and
        // the result set finished before any drop, so no statement runs while the listing is still
        // open.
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
        // note(number, clinic, base): notes 1 and 3 go to clinic 3, and note 2 goes to clinic 4
        // with a base of 50.
        note(1, 3, 100);
        note(2, 4, 50);
        note(3, 3, 10.10);
        // The first A invoice is numbered A120, as the later checks show; note 3 follows it in the
        // same series.
        invoice(db(), A, 1);
        invoice(db(), B, 2, 4);
        invoice(db(), A, 3);
        // With registration on, removing an issued invoice annuls it instead of deleting it, which
        // adds the fourth record.
        QCOMPARE(Invoices::remove(db(), B, 1), Invoices::RemoveResult::Annulled);
    }

private Q_SLOTS:
    void init()
    {
        // The NIF as typed, with its dash and lower case: the records carry it clean.
        m_fx = std::make_unique<VerifactuFixture>(VerifactuFixture::Company{QStringLiteral("b-12345678")});
    }
    void cleanup() { m_fx.reset(); }

    // Off (a company that never turned it on) nothing is registered and an
    // invoice is deleted as always; on, the company's NIF is required.
    void settingAndNif()
    {
        // Turned off before any invoice, so the invoice writes no record and remove deletes the
        // header outright.
        VerifactuSettings::setOn(db(), false);
        note(1, 3, 100);
        invoice(db(), A, 1);
        QCOMPARE(count(QStringLiteral("vfregistro")), 0);
        QCOMPARE(Invoices::remove(db(), A, 120), Invoices::RemoveResult::Removed);
        QCOMPARE(count(QStringLiteral("cabfra")), 0);

        // With the NIF cleared, turning registration on must throw and leave the setting off, as
        // isOn checks next.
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
        // Once the setting is on, the rectifying series defaults to R.
        QCOMPARE(VerifactuSettings::rectifyingSeries(db()), QStringLiteral("R"));
    }

    // Issue and annulment records chain one after the other with what the
    // invoices carry; the annulled invoice stays, its notes are closed
    // again, its pending collection is gone and its number is not reused.
    void issueAndAnnulmentRecordsChain()
    {
        issueThreeAndAnnulOne();
        // The records come back in chain order, starting at position 1.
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
        // A base of 100 at 21% gives a quota of 21 and a total of 121.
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
        // Each record after the first carries the fingerprint and printed number of the one before
        // it.
        for (int i = 1; i < chain.size(); ++i) {
            QCOMPARE(chain.at(i).previousFingerprint, chain.at(i - 1).fingerprint);
            QCOMPARE(chain.at(i).previousNumber, chain.at(i - 1).printedNumber);
        }
        // Only B1 is annulled; A120 stays issued.
        QVERIFY(InvoiceRegistry::isAnnulled(db(), B, 1));
        QVERIFY(!InvoiceRegistry::isAnnulled(db(), A, 120));

        // The header stays, the note is closed again, the collection goes.
        QVERIFY(StoredRow::read(db(), QStringLiteral("cabfra"), {QStringLiteral("SERIE"), QStringLiteral("Numfra")}, {B, 1}));
        // The note A 2 that had been invoiced as B1 is back to Marca S with an empty Serief.
        const auto noteRow = StoredRow::read(db(), QStringLiteral("cabalb"), {QStringLiteral("Serie"), QStringLiteral("Albaran")}, {A, 2});
        QCOMPARE(noteRow->asString(QStringLiteral("Marca")), QStringLiteral("S"));
        QVERIFY(noteRow->asString(QStringLiteral("Serief")).isEmpty());
        QVERIFY(!StoredRow::read(db(), QStringLiteral("pendiente"), {QStringLiteral("Serie"), QStringLiteral("Factura")}, {B, 1}));
        // Its number is not used again; a second annulment is refused.
        QCOMPARE(invoice(db(), B, 2, 4).number, 2.0);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, Invoices::annul(db(), B, 1));

        const ChainVerifier::Result result = ChainVerifier::verify(db());
        QVERIFY2(result.sound, qPrintable(result.text()));
        // Five records: the four from issueThreeAndAnnulOne plus the B2 issue just made.
        QCOMPARE(result.records, 5);
        // The address uses the cleaned NIF, the number A120, kInvoiceDate as day-month-year and
        // the total 121.00.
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
        // Changing the discount of an issued invoice is refused outright.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, Invoices::setDiscount(db(), A, 120, 5));
        // A collected amount in Icobro1 makes remove answer Collected. No annulment record is
        // added, so the count stays at the single issue record, and the pending collection stays.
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
        // The engine-side guard makes both statements throw; the count afterwards shows the delete
        // removed nothing.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db().exec(QStringLiteral("UPDATE vfregistro SET %1 = 1")
                                                              .arg(Dialect::quote(QStringLiteral("Importetotal")))));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db().exec(QStringLiteral("DELETE FROM vfdesglose")));
        QCOMPARE(count(QStringLiteral("vfdesglose")), 1);
    }

    // A direct invoice is issued once, when complete; then its lines are
    // refused.
    void directInvoiceIsIssuedOnce()
    {
        // A direct invoice header of type D with 200 at 21%, so its record totals 242.
        insert(QStringLiteral("cabfra"), {{QStringLiteral("SERIE"), A}, {QStringLiteral("Numfra"), 7.0},
                                          {QStringLiteral("FECHA"), kInvoiceDate}, {QStringLiteral("Tipofra"), QStringLiteral("D")},
                                          {QStringLiteral("Dentista"), 3.0}, {QStringLiteral("IMPORTE"), 200.0},
                                          {QStringLiteral("IVA"), 21.0}});
        QVERIFY(DirectInvoices::issue(db(), A, 7));
        // A second issue returns false and adds no record.
        QVERIFY(!DirectInvoices::issue(db(), A, 7));
        QCOMPARE(InvoiceRegistry::chain(db()).first().totalAmount, 242.0);
        try {
            DirectInvoices::removeLine(db(), A, 7, 1);
            QFAIL("a line of an issued invoice was removed");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), DirectInvoices::issuedMessage());
        }
    }

    // Once registered, the header keeps what its record covers, through
    // any cursor of the company: the change is refused inside the post and
    // the stored row stays; fields the record does not cover still change.
    void registeredHeaderKeepsWhatTheRecordCovers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("series") << "SERIE" << QVariant(B) << true;
        QTest::newRow("number") << "Numfra" << QVariant(99.0) << true;
        QTest::newRow("date") << "FECHA" << QVariant(QDate(2026, 12, 5)) << true;
        QTest::newRow("clinic") << "Dentista" << QVariant(4.0) << true;
        QTest::newRow("NIF") << "Cif" << QVariant(QStringLiteral("B11111111")) << true;
        QTest::newRow("name") << "Razonsoc" << QVariant(QStringLiteral("OTRA S.L.")) << true;
        QTest::newRow("amount") << "IMPORTE" << QVariant(300.0) << true;
        QTest::newRow("base") << "base1" << QVariant(150.0) << true;
        QTest::newRow("rate") << "IVA" << QVariant(10.0) << true;
        QTest::newRow("line rate") << "iva1" << QVariant(10.0) << true;
        QTest::newRow("surcharge") << "re1" << QVariant(5.2) << true;
        QTest::newRow("discount") << "DTO" << QVariant(5.0) << true;
        QTest::newRow("retention") << "Irpf" << QVariant(15.0) << true;
        QTest::newRow("kind") << "Tipofra" << QVariant(QStringLiteral("A")) << true;
        QTest::newRow("amount within the cent") << "IMPORTE" << QVariant(200.004) << false;
        QTest::newRow("notes") << "NOTAS" << QVariant(QStringLiteral("Entregar el lunes")) << false;
        QTest::newRow("short note") << "observ" << QVariant(QStringLiteral("URGENTE")) << false;
        QTest::newRow("patient") << "Paciente" << QVariant(QStringLiteral("ANA GARCIA")) << false;
        QTest::newRow("technician") << "Tecnico" << QVariant(QStringLiteral("LUIS")) << false;
    }
    void registeredHeaderKeepsWhatTheRecordCovers()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, refused);
        // The guard is installed on the module, so the change is refused at post through the
        // cursor opened below.
        IssuedInvoiceGuard::install(m_fx->module());
        // Two identical headers, of which only 7 is issued; 8 shows the same change is accepted on
        // an invoice not yet registered.
        for (double number : {7.0, 8.0})
            insert(QStringLiteral("cabfra"), {{QStringLiteral("SERIE"), A}, {QStringLiteral("Numfra"), number},
                                              {QStringLiteral("FECHA"), kInvoiceDate}, {QStringLiteral("Tipofra"), QStringLiteral("D")},
                                              {QStringLiteral("Dentista"), 3.0}, {QStringLiteral("Cif"), QStringLiteral("B87654321")},
                                              {QStringLiteral("IMPORTE"), 200.0}, {QStringLiteral("base1"), 200.0},
                                              {QStringLiteral("IVA"), 21.0}, {QStringLiteral("iva1"), 21.0}});
        QVERIFY(DirectInvoices::issue(db(), A, 7));
        // Reads the stored row straight from the table rather than through the cursor. The result
        // is dereferenced, so the row must exist.
        const auto stored = [this](double number) {
            return *StoredRow::read(db(), QStringLiteral("cabfra"), {QStringLiteral("SERIE"), QStringLiteral("Numfra")}, {A, number});
        };
        const Record before = stored(7);

        // The cursor is opened before findKey can place it on a header.
        std::unique_ptr<TableComponent> invoices = m_fx->module().openCursor(QStringLiteral("fra"));
        invoices->open();
        QVERIFY(invoices->findKey({A, 7.0}));
        invoices->edit();
        invoices->setValue(field, value);
        if (refused) {
            try {
                invoices->post();
                QFAIL("a covered field of a registered invoice changed");
            } catch (const DatabaseError &e) {
                QCOMPARE(e.message(), IssuedInvoiceGuard::lockedMessage());
            }
            // cancel drops the refused edit, so the cursor can move on to invoice 8 with no
            // pending change.
            invoices->cancel();
            // Nothing covered may have changed in the stored row, and the field tried must still
            // hold its old value.
            QVERIFY(IssuedInvoiceGuard::changedFields(before, stored(7)).isEmpty());
            QCOMPARE(stored(7).value(field), before.value(field));
        } else {
            invoices->post();
            // Strings are compared trimmed and numbers to the cent: 200.004 * 100 is 20000.4,
            // which rounds to 20000, the same as 200 * 100.
            if (value.typeId() == QMetaType::QString)
                QCOMPARE(stored(7).asString(field).trimmed(), value.toString());
            else
                QCOMPARE(qRound64(stored(7).asFloat(field) * 100), qRound64(value.toDouble() * 100));
        }

        // The same change on an invoice not registered yet is stored.
        QVERIFY(invoices->findKey({A, 8.0}));
        invoices->edit();
        invoices->setValue(field, value);
        invoices->post();
        // Locking follows registration: 7 was issued and 8 was not.
        QVERIFY(IssuedInvoiceGuard::isLocked(db(), A, 7));
        QVERIFY(!IssuedInvoiceGuard::isLocked(db(), A, 8));
    }

    // An annulled invoice keeps its header as well.
    void annulledHeaderIsKept()
    {
        IssuedInvoiceGuard::install(m_fx->module());
        note(1, 3, 100);
        invoice(db(), A, 1);
        // With registration on, remove annuls A120, and the guard then keeps its covered fields.
        QCOMPARE(Invoices::remove(db(), A, 120), Invoices::RemoveResult::Annulled);
        std::unique_ptr<TableComponent> invoices = m_fx->module().openCursor(QStringLiteral("fra"));
        invoices->open();
        QVERIFY(invoices->findKey({A, 120.0}));
        invoices->edit();
        invoices->setValue(QStringLiteral("FECHA"), QDate(2027, 1, 1));
        // The date is covered, so post throws; after cancel, an uncovered field such as the notes
        // still saves.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, invoices->post());
        invoices->cancel();
        invoices->edit();
        invoices->setValue(QStringLiteral("NOTAS"), QStringLiteral("Anulada por error de clínica"));
        invoices->post();
    }

    // Any stored field changed behind the program's back, or a record
    // taken away, is found, at the record where it happened.
    void tamperingIsFound_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<double>("brokenAt");
        // Builds an UPDATE of one record picked by Numreg. The first arg call fills %1 to %4 and
        // the second fills %5 with the position, which runs from 1 to 4 after
        // issueThreeAndAnnulOne.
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
        // Position 4 is the annulment; clearing its previous fingerprint breaks the link at that
        // record.
        QTest::newRow("previous fingerprint") << set(r, QStringLiteral("Huellaant"), QStringLiteral("NULL"), 4) << 4.0;
        QTest::newRow("fingerprint") << set(r, QStringLiteral("Huella"), QStringLiteral("'0'"), 2) << 2.0;
        // A breakdown line changed under record 1 is reported at record 1, so the lines count in
        // that record's check.
        QTest::newRow("breakdown") << set(QStringLiteral("vfdesglose"), QStringLiteral("Base"), QStringLiteral("99"), 1) << 1.0;
        QTest::newRow("kind") << set(r, QStringLiteral("Tiporeg"), QStringLiteral("'A'"), 4) << 4.0;
        QTest::newRow("middle record deleted")
            << QStringLiteral("DELETE FROM vfregistro WHERE %1 = 2").arg(Dialect::quote(QStringLiteral("Numreg"))) << 2.0;
        // Deleting positions 3 and 4 takes the tail of the chain away, and the break is reported
        // at 3.
        QTest::newRow("last issue deleted")
            << QStringLiteral("DELETE FROM vfregistro WHERE %1 >= 3").arg(Dialect::quote(QStringLiteral("Numreg"))) << 3.0;
    }
    void tamperingIsFound()
    {
        QFETCH(QString, sql);
        QFETCH(double, brokenAt);
        issueThreeAndAnnulOne();
        // The chain is checked sound first, so the break found below can only come from the
        // statement.
        QVERIFY(ChainVerifier::verify(db()).sound);
        // Without dropping the triggers, the tampering statement would itself throw.
        dropGuard(QStringLiteral("vfregistro"));
        dropGuard(QStringLiteral("vfdesglose"));
        db().exec(sql);
        const ChainVerifier::Result result = ChainVerifier::verify(db());
        QVERIFY2(!result.sound, qPrintable(sql));
        // brokenAt must name the position where the tampering was done.
        QCOMPARE(result.brokenAt, brokenAt);
        QVERIFY(result.text().startsWith(QStringLiteral("Cadena rota en el registro")));
    }

    // Two workstations invoicing in two series at once: the second waits
    // for the first's chain and both records make one chain.
    void twoConnectionsKeepOneChain()
    {
        note(1, 3, 100);
        note(2, 4, 50);
        // The transaction stays open while A120 is invoiced and is committed only after the wait
        // below.
        Transaction first(db());
        invoice(db(), A, 1);
        std::atomic<bool> done{false};
        QString failure;
        std::thread other([&] {
            try {
                // The other thread opens its own company connection rather than sharing this
                // thread's.
                auto conn = m_fx->env().openCompany();
                invoice(*conn, B, 2, 4);
            } catch (const DatabaseError &e) {
                // failure is written only on the other thread and read after join, which orders
                // the write before the read.
                failure = e.message();
            }
            done = true;
        });
        // After 300 ms the other thread must still be running; done being false then is taken as
        // proof that it waited for the first transaction.
        QTest::qWait(300);
        const bool waited = !done;
        // Committing lets the other thread finish, so B1 chains onto A120.
        first.commit();
        other.join();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(waited);
        const QList<RegistrationRecord> chain = InvoiceRegistry::chain(db());
        QCOMPARE(chain.size(), 2);
        QCOMPARE(chain.at(0).printedNumber, QStringLiteral("A120"));
        QCOMPARE(chain.at(1).printedNumber, QStringLiteral("B1"));
        // B1 links to A120's fingerprint, so the two workstations produced one chain.
        QCOMPARE(chain.at(1).previousFingerprint, chain.at(0).fingerprint);
        QVERIFY(ChainVerifier::verify(db()).sound);
    }
};

QTEST_GUILESS_MAIN(TestInvoiceRegistry)
#include "tst_invoiceregistry.moc"
