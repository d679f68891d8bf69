// A document's number under two workstations, on both engines: while one
// holds the series' numbering in its transaction, another taking in a note
// or transferring a work order waits for it and takes the next number,
// instead of failing on a number used twice.

#include "database.h"
#include "databaseerror.h"
#include "documentheaders.h"
#include "documentintake.h"
#include "documentkind.h"
#include "documenttestdata.h"
#include "testenvironment.h"
#include "transaction.h"
#include "workorders.h"

#include <QThread>
#include <QtTest>

#include <functional>

using namespace molvar;

namespace {

// Runs `work` on a connection of its own in another thread.
class OtherWorkstation : public QThread
{
public:
    OtherWorkstation(const TestEnvironment &env, std::function<double(Database &)> work)
        : m_env(env)
        , m_work(std::move(work))
    {
    }
    double number = 0;
    QString failure;

protected:
    void run() override
    {
        try {
            auto db = m_env.openCompany();
            number = m_work(*db);
        } catch (const DatabaseError &e) {
            failure = e.message();
        }
    }

private:
    const TestEnvironment &m_env;
    std::function<double(Database &)> m_work;
};

void insertNote(Database &db, double number)
{
    db.exec(QStringLiteral("INSERT INTO cabalb (\"Serie\", \"Albaran\", \"Cliente\", \"Marca\", \"Factura\") VALUES ('A', ?, 3, 'N', 0)"),
            {number});
}

} // namespace

class TstDocumentNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondWorkstationTakesTheNextNumber_data();
    void secondWorkstationTakesTheNextNumber();
};

void TstDocumentNumbers::secondWorkstationTakesTheNextNumber_data()
{
    QTest::addColumn<bool>("transfer");
    QTest::newRow("note taken in") << false;
    QTest::newRow("work order transferred") << true;
}

void TstDocumentNumbers::secondWorkstationTakesTheNextNumber()
{
    QFETCH(bool, transfer);
    TestEnvironment env;
    env.createCompany();
    auto db = env.openCompany();
    using testdata::insertRow;
    insertRow(*db, QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 3.0}, {QStringLiteral("Nombre"), QStringLiteral("SOL")}});
    insertRow(*db, QStringLiteral("clientes"), {{QStringLiteral("Codigo"), 12.0}, {QStringLiteral("Nombre"), QStringLiteral("ANA")},
                                                {QStringLiteral("Clinica"), 3.0}});
    insertRow(*db, QStringLiteral("articulos"), {{QStringLiteral("Codigo"), QStringLiteral("COR")},
                                                 {QStringLiteral("Descripcion"), QStringLiteral("Corona")},
                                                 {QStringLiteral("Pvp1"), 100.0}});
    insertNote(*db, 1);
    const QByteArray json = R"({"Paciente": "12", "lineas": [{"Ref": "COR", "Cantidad": 1}]})";
    if (transfer)
        DocumentIntake::add(*db, DocumentKind::workOrder(), json);

    double first = 0;
    OtherWorkstation other(env, [&](Database &otherDb) {
        if (transfer)
            return WorkOrders::transfer(otherDb, QStringLiteral("A"), 1);
        return DocumentIntake::add(otherDb, DocumentKind::note(), json).number;
    });
    {
        Transaction tx(*db);
        first = DocumentHeaders::takeNumber(*db, DocumentKind::note(), QStringLiteral("A"));
        other.start();
        // The other workstation reaches the numbering and waits for it.
        QTest::qWait(400);
        QVERIFY(other.isRunning());
        insertNote(*db, first);
        tx.commit();
    }
    QVERIFY(other.wait(20000));
    QCOMPARE(other.failure, QString());
    QCOMPARE(first, 2.0);
    QCOMPARE(other.number, 3.0);
}

QTEST_GUILESS_MAIN(TstDocumentNumbers)
#include "tst_documentnumbers.moc"
