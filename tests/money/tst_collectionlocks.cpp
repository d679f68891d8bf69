// A collection and the deletion of its invoice on two workstations, on both
// engines: while one deletes the invoice (holding it), a collection taken
// on another waits for it and is then refused, so no collection is left
// behind for an invoice that no longer exists.

#include "collections.h"
#include "database.h"
#include "databaseerror.h"
#include "record.h"
#include "storedrow.h"
#include "testenvironment.h"
#include "transaction.h"

#include <QThread>
#include <QtTest>

using namespace molvar;

namespace {

class Collector : public QThread
{
public:
    Collector(const TestEnvironment &env, qint64 pending)
        : m_env(env)
        , m_pending(pending)
    {
    }
    QString refusal;

protected:
    void run() override
    {
        try {
            auto db = m_env.openCompany();
            Collections::Request request;
            request.pending = m_pending;
            request.date = QDate(2026, 12, 14);
            request.amount = 50;
            Collections::collect(*db, request);
        } catch (const DatabaseError &e) {
            refusal = e.message();
        }
    }

private:
    const TestEnvironment &m_env;
    qint64 m_pending;
};

} // namespace

class TstCollectionLocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void collectionWaitsForTheInvoicesDeletion();
};

void TstCollectionLocks::collectionWaitsForTheInvoicesDeletion()
{
    TestEnvironment env;
    env.createCompany();
    auto db = env.openCompany();
    db->exec(QStringLiteral("INSERT INTO cabfra (\"SERIE\", \"Numfra\", \"Tipofra\", \"Dentista\", \"IMPORTE\") "
                            "VALUES ('A', 7, 'A', 3, 100)"));
    db->exec(QStringLiteral("INSERT INTO pendiente (\"Serie\", \"Factura\", \"Cliente\", \"Autonum\", \"Total\", \"Pendiente\") "
                            "VALUES ('A', 7, 3, 1, 100, 100)"));
    const qint64 pending = db->scalar(QStringLiteral("SELECT \"_id\" FROM pendiente")).toLongLong();

    Collector other(env, pending);
    {
        // The invoice's deletion under way: the invoice held first, as
        // Invoices::remove holds it.
        Transaction tx(*db);
        QVERIFY(StoredRow::read(*db, QStringLiteral("cabfra"), {QStringLiteral("SERIE"), QStringLiteral("Numfra")},
                                {QStringLiteral("A"), 7.0}, true));
        other.start();
        QTest::qWait(400);
        QVERIFY(other.isRunning()); // waiting for the invoice
        db->exec(QStringLiteral("DELETE FROM pendiente WHERE \"Serie\" = 'A' AND \"Factura\" = 7"));
        db->exec(QStringLiteral("DELETE FROM cabfra WHERE \"SERIE\" = 'A' AND \"Numfra\" = 7"));
        tx.commit();
    }
    QVERIFY(other.wait(20000));
    QCOMPARE(other.refusal, Collections::noPendingMessage());
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM cobros")).toInt(), 0);
    QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM pendiente")).toInt(), 0);
}

QTEST_GUILESS_MAIN(TstCollectionLocks)
#include "tst_collectionlocks.moc"
