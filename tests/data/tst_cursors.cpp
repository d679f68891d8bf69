// Cursors of their own: what DataModule::openCursor builds (the declared
// view with the hooks of the module's component), rules added per
// component that chain instead of replacing, and the change signal of a
// table, told once after the outermost transaction ends; on both engines.

#include "database.h"
#include "databaseerror.h"
#include "tablechanges.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "testenvironment.h"
#include "transaction.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using namespace molvar;

namespace {

const QString kCode = QStringLiteral("Codigo");
const QString kName = QStringLiteral("Nombre");

int logEntries(Database &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM log")).toInt();
}

QStringList told(const QSignalSpy &spy)
{
    QStringList tables;
    for (const QList<QVariant> &call : spy)
        tables.append(call.at(0).toString());
    tables.sort();
    return tables;
}

} // namespace

class TestCursors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_dm = m_env->companyModule();
    }
    void cleanup()
    {
        m_dm.reset();
        m_env.reset();
    }

    // A cursor is not the module's component: its order, filter and place
    // are its own, and it sees what the other posts.
    void aCursorMovesAndFiltersAlone()
    {
        TableComponent &named = m_dm->component(QStringLiteral("proveedores"));
        for (const auto &[code, name] : {std::pair{"P1", "Dentalia"}, {"P2", "Ortoplus"}, {"P3", "Dental Sur"}}) {
            named.append();
            named.setValue(kCode, QString::fromLatin1(code));
            named.setValue(kName, QString::fromLatin1(name));
            named.post();
        }
        named.first();
        std::unique_ptr<TableComponent> cursor = m_dm->openCursor(QStringLiteral("proveedores"));
        QVERIFY(cursor.get() != &named);
        QCOMPARE(cursor->recordCount(), 3);
        cursor->setWordFilter({kName}, QStringLiteral("dental"));
        cursor->setOrderFields({kName});
        cursor->last();
        QCOMPARE(cursor->asString(kCode), QStringLiteral("P1"));
        QCOMPARE(named.recordCount(), 3);
        QCOMPARE(named.asString(kCode), QStringLiteral("P1"));
        named.next();
        QCOMPARE(named.asString(kCode), QStringLiteral("P2"));
    }

    // The hooks of the declaration come with every cursor: the data-error
    // reaction and the deletion log.
    void aCursorHasTheComponentsHooks()
    {
        std::unique_ptr<TableComponent> a = m_dm->openCursor(QStringLiteral("proveedores"));
        a->append();
        a->setValue(kCode, QStringLiteral("P1"));
        a->post();
        std::unique_ptr<TableComponent> b = m_dm->openCursor(QStringLiteral("proveedores"));
        b->append();
        b->setValue(kCode, QStringLiteral("P1"));
        try {
            b->post();
            QFAIL("a duplicate code was posted");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.caption(), QStringLiteral("Aviso"));
            QCOMPARE(e.message(), QStringLiteral("Proveedor existente"));
        }
        b->cancel();
        QCOMPARE(logEntries(m_dm->database()), 0);
        a->first();
        a->remove();
        QCOMPARE(logEntries(m_dm->database()), 1);
    }

    // A declared master link follows the master the caller gives (an
    // editor's own record cursor), else the module's component.
    void aDetailCursorFollowsItsMaster_data()
    {
        QTest::addColumn<bool>("ownMaster");
        QTest::newRow("the caller's master") << true;
        QTest::newRow("the module's master") << false;
    }
    void aDetailCursorFollowsItsMaster()
    {
        QFETCH(bool, ownMaster);
        TableComponent &clinics = m_dm->component(QStringLiteral("dentistas"));
        TableComponent dentists(m_dm->database(), QStringLiteral("ldentis"));
        dentists.open();
        for (int clinic = 1; clinic <= 2; ++clinic) {
            clinics.append();
            clinics.setValue(kCode, clinic);
            clinics.post();
            for (int n = 0; n < clinic; ++n) {
                dentists.append();
                dentists.setValue(QStringLiteral("Codigo"), 10 * clinic + n);
                dentists.setValue(QStringLiteral("Nombre"), QStringLiteral("Dentista %1").arg(n));
                dentists.setValue(QStringLiteral("Clinica"), clinic);
                dentists.post();
            }
        }
        clinics.first(); // the module's master on clinic 1
        std::unique_ptr<TableComponent> master = m_dm->openCursor(QStringLiteral("dentistas"));
        master->last(); // the cursor on clinic 2
        std::unique_ptr<TableComponent> detail =
            m_dm->openCursor(QStringLiteral("ldentis"), ownMaster ? master.get() : nullptr);
        QCOMPARE(detail->master(), ownMaster ? master.get() : &clinics);
        QCOMPARE(detail->recordCount(), ownMaster ? 2 : 1);
    }

    // Rules of the data added per component reach the module's component
    // and every cursor, after the deletion log, without replacing it.
    void cursorSetupsChainWithTheDeletionLog_data()
    {
        QTest::addColumn<bool>("namedFirst");
        QTest::newRow("component created before the rule") << true;
        QTest::newRow("cursor opened after the rule") << false;
    }
    void cursorSetupsChainWithTheDeletionLog()
    {
        QFETCH(bool, namedFirst);
        TableComponent *named = namedFirst ? &m_dm->component(QStringLiteral("proveedores")) : nullptr;
        QStringList steps;
        m_dm->addCursorSetup(QStringLiteral("proveedores"), [&steps](TableComponent &t) {
            t.addBeforeDelete([&steps](TableComponent &s) { steps.append(s.asString(kCode)); });
        });
        std::unique_ptr<TableComponent> cursor = m_dm->openCursor(QStringLiteral("proveedores"));
        TableComponent &t = named ? *named : *cursor;
        for (const QString &code : {QStringLiteral("P1"), QStringLiteral("P2")}) {
            t.append();
            t.setValue(kCode, code);
            t.post();
        }
        t.first();
        t.remove();
        cursor->refresh();
        cursor->first();
        cursor->remove();
        QCOMPARE(steps, (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
        QCOMPARE(logEntries(m_dm->database()), 2);
        // A step that throws stops the delete with its log entry.
        m_dm->addCursorSetup(QStringLiteral("proveedores"), [](TableComponent &c) {
            c.addBeforeDelete([](TableComponent &) { throw DatabaseError(OtherError, QStringLiteral("no")); });
        });
        std::unique_ptr<TableComponent> refusing = m_dm->openCursor(QStringLiteral("proveedores"));
        refusing->append();
        refusing->setValue(kCode, QStringLiteral("P3"));
        refusing->post();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, refusing->remove());
        QCOMPARE(refusing->recordCount(), 1);
        QCOMPARE(logEntries(m_dm->database()), 2);
    }

    // One signal per changed table: at once outside a transaction, once
    // per table when the outermost transaction commits or rolls back.
    void changesAreToldOncePerTableAfterTheTransaction_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("commit") << true;
        QTest::newRow("rollback") << false;
    }
    void changesAreToldOncePerTableAfterTheTransaction()
    {
        QFETCH(bool, commit);
        try {
            toldOncePerTable(commit);
        } catch (const DatabaseError &e) {
            QFAIL(qPrintable(e.message()));
        }
    }

private:
    void toldOncePerTable(bool commit)
    {
        Database &db = m_dm->database();
        QSignalSpy spy(&m_dm->changes(), &TableChanges::changed);
        std::unique_ptr<TableComponent> suppliers = m_dm->openCursor(QStringLiteral("proveedores"));
        std::unique_ptr<TableComponent> colours = m_dm->openCursor(QStringLiteral("colores"));
        suppliers->append();
        suppliers->setValue(kCode, QStringLiteral("P0"));
        suppliers->post();
        QCOMPARE(told(spy), QStringList{QStringLiteral("proveedores")});
        // The session's lock tables stand before the transaction below.
        suppliers->edit();
        suppliers->cancel();
        spy.clear();
        {
            Transaction tx(db);
            for (int i = 1; i <= 3; ++i) {
                suppliers->append();
                suppliers->setValue(kCode, QStringLiteral("P%1").arg(i));
                suppliers->post();
            }
            colours->append();
            colours->setValue(kCode, 1);
            colours->post();
            suppliers->first();
            suppliers->edit();
            suppliers->setValue(kName, QStringLiteral("Nuevo"));
            suppliers->post();
            QCOMPARE(spy.count(), 0);
            if (commit)
                tx.commit();
        }
        QCOMPARE(told(spy), (QStringList{QStringLiteral("colores"), QStringLiteral("proveedores")}));
        spy.clear();
        // A logged delete tells the log too.
        suppliers->first();
        suppliers->remove();
        QCOMPARE(told(spy), (QStringList{QStringLiteral("log"), QStringLiteral("proveedores")}));
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Tdm1> m_dm;
};

QTEST_GUILESS_MAIN(TestCursors)
#include "tst_cursors.moc"
