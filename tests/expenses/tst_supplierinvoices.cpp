// Supplier invoices and their payables, on both engines: how a total is
// split by the payment method (every type and every fall-back), the
// payables written with the invoice in one transaction and rebuilt by the
// changes that matter, the changes and the deletion that a payment
// forbids, and the invoice totals.

#include "database.h"
#include "databaseerror.h"
#include "record.h"
#include "supplierinstalments.h"
#include "supplierinvoices.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "testenvironment.h"

#include <QDate>
#include <QSqlQuery>
#include <QtTest>

#include <memory>
#include <optional>

using namespace molvar;

namespace {

using Instalment = SupplierInstalments::Instalment;
using Terms = SupplierInstalments::Terms;

// Instalments counted in days are measured from this entry date, and every fall-back below puts
// its single payable on kDue instead.
const QDate kEntry(2026, 3, 10);
const QDate kDue(2026, 4, 30);

// One pendientep row as read back by payables(), in the order of its select.
struct Payable
{
    QDate due;
    double amount = 0;
    double pending = 0;
    QString text;
    QDate invoiceDate;
};

} // namespace

// Needed so that a QTest data column can hold an optional Terms, where an empty optional stands
// for "no payment method".
Q_DECLARE_METATYPE(std::optional<Terms>)

class TestSupplierInvoices : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for every test by init(), so each test starts from a new company.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Tdm1> m_module;

    // The company database that every helper below reads and writes.
    Database &db() { return m_module->database(); }

    // Appends one row through a TableComponent and posts it. Fields that are not listed keep
    // whatever the component gives a new row.
    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent t(db(), table);
        t.open();
        t.append();
        for (const auto &v : values)
            t.setValue(v.first, v.second);
        t.post();
    }

    // Adds a payment method row to fpago with the given code and type and a name "FORMA <code>",
    // followed by the extra field values.
    void method(double code, const QString &type, const QList<QPair<QString, QVariant>> &values)
    {
        QList<QPair<QString, QVariant>> all{{QStringLiteral("Codigo"), code}, {QStringLiteral("Tipo"), type},
                                            {QStringLiteral("Nombre"), QStringLiteral("FORMA %1").arg(code)}};
        insert(QStringLiteral("fpago"), all + values);
    }

    // A new invoice of supplier 7 on `cursor` with a base of `base` at 21 %
    // (its quota stored), ticked, saved.
    void newInvoice(TableComponent &cursor, const QString &number, double base, double method)
    {
        // With method 1 and a base of 1,000, the quota is 210 and the saved total 1,210.00, which
        // the tests below expect as 403.33, 403.33 and 403.34.
        SupplierInvoices::appendNew(cursor, Record(), 7, kEntry);
        cursor.setValue(QStringLiteral("FACTURA"), number);
        cursor.setValue(QStringLiteral("Vto"), kDue);
        cursor.setValue(QStringLiteral("Iva1"), 21.0);
        cursor.setValue(QStringLiteral("Base1"), base);
        cursor.setValue(QStringLiteral("Cuotai1"), base * 0.21);
        cursor.setValue(QStringLiteral("Fpago"), method);
        SupplierInvoices::save(cursor);
    }

    // Rows are ordered by their key, which the tests take as instalment order.
    QList<Payable> payables(const QString &number, double supplier = 7)
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT \"Vto\", \"Importe\", \"Pendiente\", \"Concepto\", \"Fechafac\" "
                                               "FROM pendientep WHERE \"Proveedor\" = ? AND \"Factura\" = ? "
                                               "ORDER BY \"Clave\""),
                                {supplier, number});
        QList<Payable> out;
        while (q.next())
            out.append({q.value(0).toDate(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toString(),
                        q.value(4).toDate()});
        return out;
    }
    QList<double> amounts(const QString &number, double supplier = 7)
    {
        QList<double> out;
        for (const Payable &p : payables(number, supplier))
            out.append(p.amount);
        return out;
    }
    // Marks the stored payables, so that payables written again show
    // unmarked (their numbers may be taken again).
    void markPayables()
    {
        // Touches every payable in the table, so after a save the count from marked() tells kept
        // rows (still 1) from rewritten rows (back to unmarked).
        db().exec(QStringLiteral("UPDATE pendientep SET \"Importee\" = 1"));
    }
    qint64 marked() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM pendientep WHERE \"Importee\" = 1")).toLongLong(); }
    qint64 count(const QString &table)
    {
        // The table name is joined into the SQL text, so only literal table names are passed.
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }
    void payment(const QString &number, double amount)
    {
        // Records a payment against supplier 7's invoice, dated on kDue.
        insert(QStringLiteral("cobrosp"), {{QStringLiteral("Proveedor"), 7.0}, {QStringLiteral("Factura"), number},
                                           {QStringLiteral("Importe"), amount}, {QStringLiteral("Fecha"), kDue}});
    }
    // Expects `change` on the invoice's cursor to be refused with `message`
    // and the record to stay in edit state.
    void expectRefused(TableComponent &cursor, const QString &message)
    {
        // The save has to throw DatabaseError with exactly this message. The record stays in Edit,
        // and cancel() drops the change so the next edit starts from the stored row.
        try {
            SupplierInvoices::save(cursor);
            QFAIL("the change was saved");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(cursor.state(), TableComponent::State::Edit);
        cursor.cancel();
    }

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_module = m_env->companyModule();
        // Installed before any row is written, so that the saves below produce payables.
        SupplierInvoices::install(*m_module);
        // Supplier 7, the one newInvoice uses. Its code is given as text here, while invoices
        // carry it as a number.
        insert(QStringLiteral("proveedores"), {{QStringLiteral("Codigo"), QStringLiteral("7")},
                                               {QStringLiteral("Nombre"), QStringLiteral("DENTAL SUMINISTROS")}});
        // Method 1: type Z, three instalments 30 days apart. Method 2: type F, fixed 300.00 every
        // 30 days.
        method(1, QStringLiteral("Z"), {{QStringLiteral("Plazos"), 3.0}, {QStringLiteral("Dias"), 30.0}});
        method(2, QStringLiteral("F"), {{QStringLiteral("Importefijo"), 300.0}, {QStringLiteral("Dias"), 30.0}});
    }
    void cleanup()
    {
        // The module goes before the environment that created it.
        m_module.reset();
        m_env.reset();
    }

    // ---- the split ------------------------------------------------------

    void split_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<std::optional<Terms>>("terms");
        QTest::addColumn<QList<double>>("amounts");
        QTest::addColumn<QList<int>>("daysAfterEntry"); // -1: on the invoice's Vto
        QTest::addColumn<QStringList>("concepts");

        // Expected concepts come from the same two helpers as the code under test, so the rows
        // check which concept each payable gets, not its wording.
        const QString each = SupplierInstalments::conceptOf(QStringLiteral("F-1"));
        const QString single = SupplierInstalments::singleConcept(QStringLiteral("F-1"));
        // Always returns an engaged optional. Up to five percentages and their day offsets, with
        // unused places left at zero.
        const auto terms = [](const QString &type, double fixed, double days, double instalments,
                              std::array<double, 5> percentages = {}, std::array<double, 5> percentageDays = {}) {
            Terms t;
            t.type = type;
            t.fixedAmount = fixed;
            t.days = days;
            t.instalments = instalments;
            t.percentages = percentages;
            t.percentageDays = percentageDays;
            return std::optional<Terms>(t);
        };

        // 1,112 / 3 = 370.666…, rounded to 370.67 twice, and the last gets 1,112 − 741.34 =
        // 370.66.
        QTest::newRow("Z: the last instalment takes the cents left")
            << 1112.0 << terms(QStringLiteral("Z"), 0, 30, 3) << QList<double>{370.67, 370.67, 370.66}
            << QList<int>{30, 60, 90} << QStringList{each, each, each};
        // 100 / 3 gives 33.33 twice and 33.34 for the last. The type is given in lower case to
        // show that case is ignored.
        QTest::newRow("Z: rounded up last") << 100.0 << terms(QStringLiteral("z"), 0, 30, 3)
                                            << QList<double>{33.33, 33.33, 33.34} << QList<int>{30, 60, 90}
                                            << QStringList{each, each, each};
        // 2.5 instalments give two payables of 50.00 each, at 15 and 30 days.
        QTest::newRow("Z: a fractional number counts its whole instalments")
            << 100.0 << terms(QStringLiteral("Z"), 0, 15, 2.5) << QList<double>{50.0, 50.0} << QList<int>{15, 30}
            << QStringList{each, each};
        // After two payables of 300, 400 remains, and the data expects it as one last payable
        // rather than 300 plus 100.
        QTest::newRow("F: fixed amounts and the rest")
            << 1000.0 << terms(QStringLiteral("F"), 300, 30, 0) << QList<double>{300.0, 300.0, 400.0}
            << QList<int>{30, 60, 90} << QStringList{each, each, each};
        // 250 is below the fixed 300, so it is one payable at 30 days.
        QTest::newRow("F: a total below the fixed amount is one payable")
            << 250.0 << terms(QStringLiteral("F"), 300, 30, 0) << QList<double>{250.0} << QList<int>{30}
            << QStringList{each};
        // A negative total is not split into fixed amounts.
        QTest::newRow("F: a credit note is one payable")
            << -80.0 << terms(QStringLiteral("F"), 300, 30, 0) << QList<double>{-80.0} << QList<int>{30}
            << QStringList{each};
        // A day offset of 0 puts the payable on the entry date itself.
        QTest::newRow("P: half on the entry date, half 30 days later")
            << 100.0 << terms(QStringLiteral("P"), 0, 0, 0, {50, 50}, {0, 30}) << QList<double>{50.0, 50.0}
            << QList<int>{0, 30} << QStringList{each, each};
        // 33.33 % of 100.01 is 33.333…, which rounds to 33.33 twice, and the last takes 100.01 −
        // 66.66 = 33.35.
        QTest::newRow("P: adding up to 100, the last takes the rest")
            << 100.01 << terms(QStringLiteral("P"), 0, 0, 0, {33.33, 33.33, 33.34}, {30, 60, 90})
            << QList<double>{33.33, 33.33, 33.35} << QList<int>{30, 60, 90} << QStringList{each, each, single};
        // The zero percentages in the second and third places produce nothing, so 25 % of 200
        // falls at day 10 and 75 % (150) at day 40.
        QTest::newRow("P: a gap between percentages is skipped")
            << 200.0 << terms(QStringLiteral("P"), 0, 0, 0, {25, 0, 0, 75}, {10, 20, 30, 40})
            << QList<double>{50.0, 150.0} << QList<int>{10, 40} << QStringList{each, each};
        // Only 30 % is written, and no payable is added for the remaining 70.
        QTest::newRow("P: not adding up to 100, applied as they are")
            << 100.0 << terms(QStringLiteral("P"), 0, 0, 0, {30}, {10}) << QList<double>{30.0} << QList<int>{10}
            << QStringList{each};

        // Every fall-back below expects one payable of the whole total, on the invoice's due date,
        // with the single concept.
        const QList<double> whole{123.45};
        const QList<int> onDue{-1};
        QTest::newRow("no payment method") << 123.45 << std::optional<Terms>() << whole << onDue << QStringList{single};
        QTest::newRow("a method without a type") << 123.45 << terms(QString(), 300, 30, 3) << whole << onDue
                                                 << QStringList{single};
        QTest::newRow("an unknown type") << 123.45 << terms(QStringLiteral("X"), 300, 30, 3) << whole << onDue
                                         << QStringList{single};
        QTest::newRow("F without days") << 123.45 << terms(QStringLiteral("F"), 50, 0, 0) << whole << onDue
                                        << QStringList{single};
        QTest::newRow("F without an amount") << 123.45 << terms(QStringLiteral("F"), 0, 30, 0) << whole << onDue
                                             << QStringList{single};
        QTest::newRow("Z without days") << 123.45 << terms(QStringLiteral("Z"), 0, 0, 3) << whole << onDue
                                        << QStringList{single};
        QTest::newRow("Z without instalments") << 123.45 << terms(QStringLiteral("Z"), 0, 30, 0) << whole << onDue
                                               << QStringList{single};
        QTest::newRow("P without percentages") << 123.45 << terms(QStringLiteral("P"), 0, 30, 0) << whole << onDue
                                               << QStringList{single};
    }

    void split()
    {
        QFETCH(double, total);
        QFETCH(std::optional<Terms>, terms);
        QFETCH(QList<double>, amounts);
        QFETCH(QList<int>, daysAfterEntry);
        QFETCH(QStringList, concepts);

        // Built from the total, entry date, due date and invoice number, in that order.
        const QList<Instalment> out =
            SupplierInstalments::split({total, kEntry, kDue, QStringLiteral("F-1")}, terms);
        QList<double> gotAmounts;
        QList<QDate> gotDues;
        QStringList gotConcepts;
        for (const Instalment &i : out) {
            gotAmounts.append(i.amount);
            gotDues.append(i.due);
            gotConcepts.append(i.description);
        }
        QList<QDate> dues;
        for (int d : daysAfterEntry)
            dues.append(d < 0 ? kDue : kEntry.addDays(d));
        QCOMPARE(gotAmounts, amounts);
        QCOMPARE(gotDues, dues);
        QCOMPARE(gotConcepts, concepts);
    }

    void aSplitOfCentsIntoThousandsIsRefused()
    {
        // A fixed amount of 0.01 on 5,000.00 would mean 500,000 payables, and split throws
        // instead.
        Terms cents;
        cents.type = QStringLiteral("F");
        cents.fixedAmount = 0.01;
        cents.days = 1;
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 SupplierInstalments::split({5000.0, kEntry, kDue, QStringLiteral("F-1")}, cents));
    }

    // ---- saved with the invoice -----------------------------------------

    void payablesAreWrittenWithTheInvoice()
    {
        auto invoices = m_module->openCursor(QStringLiteral("fpro"));
        newInvoice(*invoices, QStringLiteral("F-1"), 1000, 1); // 1,210.00 in three
        QCOMPARE(invoices->state(), TableComponent::State::Browse);
        // The total is worked out on save: base 1,000 plus 21 % quota.
        QCOMPARE(invoices->asFloat(QStringLiteral("totalfra")), 1210.0);
        const QList<Payable> written = payables(QStringLiteral("F-1"));
        QCOMPARE(written.size(), 3);
        QCOMPARE(written.at(0).amount, 403.33);
        // 1,210 / 3 = 403.333…, so the first two are 403.33 and the last 1,210 − 806.66 = 403.34.
        QCOMPARE(written.at(2).amount, 403.34);
        for (int i = 0; i < 3; ++i) {
            // A newly written payable is wholly pending.
            QCOMPARE(written.at(i).pending, written.at(i).amount);
            // Method 1 spaces the payables at 30, 60 and 90 days after the entry date, not after
            // the due date.
            QCOMPARE(written.at(i).due, kEntry.addDays(30 * (i + 1)));
            QCOMPARE(written.at(i).invoiceDate, kEntry);
            QCOMPARE(written.at(i).text, QStringLiteral("FRA Nº :F-1"));
        }
    }

    void aMethodOrSupplierNotFoundGivesOnePayableOnTheDueDate()
    {
        auto invoices = m_module->openCursor(QStringLiteral("fpro"));
        // Method 99 does not exist, so 121.00 (100 plus 21 %) becomes one payable on the due date
        // with the single concept's text.
        newInvoice(*invoices, QStringLiteral("F-1"), 100, 99);
        const QList<Payable> written = payables(QStringLiteral("F-1"));
        QCOMPARE(written.size(), 1);
        QCOMPARE(written.at(0).amount, 121.0);
        QCOMPARE(written.at(0).due, kDue);
        QCOMPARE(written.at(0).text, QStringLiteral("FRA Nº: F-1"));

        // With an unknown supplier, even method 1 does not split: the 50.00 total (no tax set)
        // stays as one payable.
        SupplierInvoices::appendNew(*invoices, Record(), 8, kEntry); // no supplier 8
        invoices->setValue(QStringLiteral("FACTURA"), QStringLiteral("F-2"));
        invoices->setValue(QStringLiteral("Base1"), 50.0);
        invoices->setValue(QStringLiteral("Fpago"), 1.0);
        SupplierInvoices::save(*invoices);
        QCOMPARE(amounts(QStringLiteral("F-2"), 8), QList<double>{50.0});
    }

    void anInvoiceWithoutNumberOrNotTickedHasNoPayables()
    {
        auto invoices = m_module->openCursor(QStringLiteral("fpro"));
        // Without an invoice number, the save writes no payables at all.
        newInvoice(*invoices, QString(), 100, 1);
        QCOMPARE(count(QStringLiteral("pendientep")), 0);
        // Numbered later: it gets them.
        invoices->edit();
        invoices->setValue(QStringLiteral("FACTURA"), QStringLiteral("F-9"));
        SupplierInvoices::save(*invoices);
        // 121 / 3 = 40.333…, so 40.33, 40.33 and 40.34.
        QCOMPARE(amounts(QStringLiteral("F-9")), (QList<double>{40.33, 40.33, 40.34}));
        // Untick "Añadir a pagos pendientes": they go.
        invoices->edit();
        invoices->setValue(QStringLiteral("Pagada"), QStringLiteral("S"));
        SupplierInvoices::save(*invoices);
        QCOMPARE(count(QStringLiteral("pendientep")), 0);
    }

    void payablesFollowTheChangesThatMatter_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("rebuilt");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QList<double>>("amounts");

        const QString f1 = QStringLiteral("F-1");
        const QList<double> before{403.33, 403.33, 403.34};
        // The first three rows change fields the payables do not depend on. Their payables stay,
        // still marked, with the same amounts.
        QTest::newRow("description") << QStringLiteral("Des") << QVariant(QStringLiteral("MATERIAL")) << false << f1 << before;
        QTest::newRow("group") << QStringLiteral("Grupo") << QVariant(4.0) << false << f1 << before;
        QTest::newRow("invoice date") << QStringLiteral("Fechafra") << QVariant(QDate(2026, 1, 2)) << false << f1 << before;
        // Base2 of 10 with no quota lifts the total to 1,220. 1,220 / 3 = 406.666…, giving 406.67,
        // 406.67 and 406.66.
        QTest::newRow("a base") << QStringLiteral("Base2") << QVariant(10.0) << true << f1
                                << QList<double>{406.67, 406.67, 406.66};
        // 15 % withheld on the 1,000 base is 150, so the total is 1,060, giving 353.33, 353.33 and
        // 353.34.
        QTest::newRow("the withholding") << QStringLiteral("Retencion") << QVariant(15.0) << true << f1
                                         << QList<double>{353.33, 353.33, 353.34};
        // Entry and due dates rebuild the payables even though the amounts come out the same.
        QTest::newRow("the entry date") << QStringLiteral("FECHA") << QVariant(QDate(2026, 3, 11)) << true << f1 << before;
        QTest::newRow("the due date") << QStringLiteral("Vto") << QVariant(QDate(2026, 6, 1)) << true << f1 << before;
        // Method 2 splits 1,210 into three fixed 300s, and the 310 left becomes the last payable.
        QTest::newRow("the payment method") << QStringLiteral("Fpago") << QVariant(2.0) << true << f1
                                            << QList<double>{300.0, 300.0, 300.0, 310.0};
        // Renumbered, the payables are rewritten under F-2. The table-wide count below shows that
        // none remain under F-1.
        QTest::newRow("the number") << QStringLiteral("FACTURA") << QVariant(QStringLiteral("F-2")) << true
                                    << QStringLiteral("F-2") << before;
    }

    void payablesFollowTheChangesThatMatter()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, rebuilt);
        QFETCH(QString, number);
        QFETCH(QList<double>, amounts);

        auto invoices = m_module->openCursor(QStringLiteral("fpro"));
        newInvoice(*invoices, QStringLiteral("F-1"), 1000, 1);
        // Marked before the edit, so a rebuild shows as zero marked rows and a kept set as three.
        markPayables();
        invoices->edit();
        invoices->setValue(field, value);
        SupplierInvoices::save(*invoices);

        QCOMPARE(this->amounts(number), amounts);
        QCOMPARE(marked(), rebuilt ? 0 : 3);
        QCOMPARE(count(QStringLiteral("pendientep")), qint64(amounts.size()));
        // A new entry date is also copied into each payable's invoice date.
        if (field == QLatin1String("FECHA"))
            QCOMPARE(payables(number).at(0).invoiceDate, value.toDate());
    }

    // ---- payments ------------------------------------------------------------

    void aPaymentForbidsTheChangesThatMatterAndTheDeletion_data()
    {
        QTest::addColumn<bool>("recorded"); // a cobrosp row, else a payable no longer whole
        QTest::newRow("a payment recorded") << true;
        QTest::newRow("a payable partly paid") << false;
    }

    void aPaymentForbidsTheChangesThatMatterAndTheDeletion()
    {
        QFETCH(bool, recorded);
        auto invoices = m_module->openCursor(QStringLiteral("fpro"));
        newInvoice(*invoices, QStringLiteral("F-1"), 1000, 1);
        if (recorded)
            payment(QStringLiteral("F-1"), 100);
        else
            db().exec(QStringLiteral("UPDATE pendientep SET \"Pendiente\" = 3.33 WHERE \"Importe\" = 403.34"));
        markPayables();

        // Each of these changes touches the payables and is refused on its own. expectRefused
        // cancels after each one, so they never add up.
        for (const auto &[field, value] : QList<QPair<QString, QVariant>>{
                 {QStringLiteral("Base1"), 1500.0},
                 {QStringLiteral("FACTURA"), QStringLiteral("F-2")},
                 {QStringLiteral("Fpago"), 2.0},
                 {QStringLiteral("Vto"), QDate(2027, 1, 1)},
                 {QStringLiteral("Pagada"), QStringLiteral("S")}}) {
            invoices->edit();
            invoices->setValue(field, value);
            expectRefused(*invoices, SupplierInvoices::paidChangeMessage());
        }
        // After the refusals the stored base is still 1,000.
        QCOMPARE(invoices->asFloat(QStringLiteral("Base1")), 1000.0);

        // What does not touch the payables may still change.
        invoices->edit();
        invoices->setValue(QStringLiteral("Des"), QStringLiteral("MATERIAL"));
        SupplierInvoices::save(*invoices);
        // All three payables are still marked, so a change outside the payables leaves them as
        // they were.
        QCOMPARE(marked(), 3);

        try {
            invoices->remove();
            QFAIL("the invoice was deleted");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), SupplierInvoices::paidDeleteMessage());
        }
        // The refused deletion leaves the invoice, its marked payables and any recorded payment in
        // place.
        QCOMPARE(count(QStringLiteral("fraprov")), 1);
        QCOMPARE(marked(), 3);
        QCOMPARE(count(QStringLiteral("cobrosp")), recorded ? 1 : 0);
    }

    void deletingAnUnpaidInvoiceDeletesItsPayables()
    {
        auto invoices = m_module->openCursor(QStringLiteral("fpro"));
        newInvoice(*invoices, QStringLiteral("F-1"), 1000, 1);
        newInvoice(*invoices, QStringLiteral("F-2"), 100, 1);
        // Assumes the cursor orders F-1 first, which the next line checks before deleting.
        invoices->first();
        QCOMPARE(invoices->asString(QStringLiteral("FACTURA")), QStringLiteral("F-1"));
        invoices->remove();
        QCOMPARE(count(QStringLiteral("fraprov")), 1);
        QCOMPARE(amounts(QStringLiteral("F-1")), QList<double>());
        // Only the deleted invoice's payables go; F-2 keeps its 40.33, 40.33 and 40.34.
        QCOMPARE(amounts(QStringLiteral("F-2")), (QList<double>{40.33, 40.33, 40.34}));
    }

    void anotherInvoiceOfTheSupplierWithTheNumberIsRefused()
    {
        auto invoices = m_module->openCursor(QStringLiteral("fpro"));
        newInvoice(*invoices, QStringLiteral("F-1"), 1000, 1);
        SupplierInvoices::appendNew(*invoices, Record(), 7, kEntry);
        invoices->setValue(QStringLiteral("FACTURA"), QStringLiteral("F-1"));
        invoices->setValue(QStringLiteral("Base1"), 5.0);
        try {
            SupplierInvoices::save(*invoices);
            QFAIL("the second invoice was saved");
        } catch (const DatabaseError &e) {
            // The same number for the same supplier is refused on save, before any payable is
            // written.
            QCOMPARE(e.message(), SupplierInvoices::duplicateMessage(QStringLiteral("F-1")));
        }
        // The record stays in Insert until it is cancelled. Afterwards there is still one invoice,
        // and its payables are unchanged.
        QCOMPARE(invoices->state(), TableComponent::State::Insert);
        invoices->cancel();
        QCOMPARE(count(QStringLiteral("fraprov")), 1);
        QCOMPARE(amounts(QStringLiteral("F-1")), (QList<double>{403.33, 403.33, 403.34}));
    }

    void entryNumbersFollowTheLargest()
    {
        auto invoices = m_module->openCursor(QStringLiteral("fpro"));
        // Method 0 matches no payment method, and the payables are not checked here. Only the
        // entry number "Orden" is.
        newInvoice(*invoices, QStringLiteral("F-1"), 10, 0);
        QCOMPARE(invoices->asFloat(QStringLiteral("Orden")), 1.0);
        // A number proposed and then taken by another workstation.
        SupplierInvoices::appendNew(*invoices, Record(), 7, kEntry);
        QCOMPARE(invoices->asFloat(QStringLiteral("Orden")), 2.0);
        // A row holding Orden 2 is written directly, as another workstation would, so the proposed
        // 2 is taken by the time of the save.
        insert(QStringLiteral("fraprov"), {{QStringLiteral("Orden"), 2.0}, {QStringLiteral("PROVEEDOR"), 3.0}});
        SupplierInvoices::save(*invoices);
        // On save the number is taken again past the largest stored one: 3.
        QCOMPARE(invoices->asFloat(QStringLiteral("Orden")), 3.0);
    }

    // ---- totals ------------------------------------------------------------

    void totals_data()
    {
        QTest::addColumn<QList<double>>("stored"); // Base1..3, Cuotai1..3, Cuotar1..3, Baseexe, Retencion
        QTest::addColumn<QList<double>>("expected"); // totb, toti, totr, iretencion, totalfra
        // totb = 100 + 50 + 10 = 160; toti = 21 + 5 + 0.4 = 26.4; totr = 5.2 + 0.7 + 0.05 = 5.95;
        // totalfra = 160 + 26.4 + 5.95 + 20 exempt = 212.35.
        QTest::newRow("three bands with surcharge")
            << QList<double>{100, 50, 10, 21, 5, 0.4, 5.2, 0.7, 0.05, 20, 0}
            << QList<double>{160, 26.4, 5.95, 0, 212.35};
        // 15 % of 97.5 is 14.625, rounded half to even to 14.62, and 97.5 + 20.48 − 14.62 =
        // 103.36.
        QTest::newRow("withholding on the bases, half to even")
            << QList<double>{97.5, 0, 0, 20.48, 0, 0, 0, 0, 0, 0, 15}
            << QList<double>{97.5, 20.48, 0, 14.62, 103.36};
        // The 15 % withholding does not apply to the exempt base, so iretencion is 0 and the total
        // is just 33.33.
        QTest::newRow("exempt base only") << QList<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 33.33, 15}
                                          << QList<double>{0, 0, 0, 0, 33.33};
    }

    void totals()
    {
        QFETCH(QList<double>, stored);
        QFETCH(QList<double>, expected);
        const QStringList fields{QStringLiteral("Base1"),   QStringLiteral("Base2"),   QStringLiteral("Base3"),
                                 QStringLiteral("Cuotai1"), QStringLiteral("Cuotai2"), QStringLiteral("Cuotai3"),
                                 QStringLiteral("Cuotar1"), QStringLiteral("Cuotar2"), QStringLiteral("Cuotar3"),
                                 QStringLiteral("Baseexe"), QStringLiteral("Retencion")};
        auto invoices = m_module->openCursor(QStringLiteral("fpro"));
        SupplierInvoices::appendNew(*invoices, Record(), 7, kEntry);
        // Marked as paid, like the unticked case above, so the save writes no payables.
        invoices->setValue(QStringLiteral("Pagada"), QStringLiteral("S"));
        for (int i = 0; i < fields.size(); ++i)
            invoices->setValue(fields.at(i), stored.at(i));
        SupplierInvoices::save(*invoices);
        // A fresh cursor reads the row as stored, so the totals checked are the saved ones, not
        // the edit buffer.
        auto fresh = m_module->openCursor(QStringLiteral("fpro"));
        QList<double> got;
        for (const char *f : {"totb", "toti", "totr", "iretencion", "totalfra"})
            got.append(fresh->asFloat(QString::fromLatin1(f)));
        QCOMPARE(got, expected);
        // totalOf worked out from the record has to agree with the stored totalfra.
        QCOMPARE(SupplierInvoices::totalOf(fresh->record()), expected.last());
    }
};

QTEST_GUILESS_MAIN(TestSupplierInvoices)
#include "tst_supplierinvoices.moc"
