// A new record stored early for its detail rows: discarding it removes it
// with every row added under it in one transaction, a failed removal leaves
// everything as it was, and a refused store stores nothing; on both engines.

#include "database.h"
#include "databaseerror.h"
#include "draftrecord.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "testenvironment.h"

#include <QtTest>

using namespace molvar;

namespace {

const QString kCode = QStringLiteral("Codigo");
const QString kName = QStringLiteral("Nombre");

int count(Database &db, const QString &sql)
{
    return db.scalar(sql).toInt();
}

} // namespace

class TestDraftRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_dm = m_env->companyModule();
        // Clinic 1 with one dentist: what a discard must leave alone.
        m_clinics = m_dm->openCursor(QStringLiteral("dentistas"));
        m_dentists = m_dm->openCursor(QStringLiteral("ldentis"), m_clinics.get());
        m_clinics->append();
        m_clinics->setValue(kCode, 1.0);
        m_clinics->setValue(kName, QStringLiteral("Centro"));
        m_clinics->post();
        addDentist(1.0, 10.0);
    }
    void cleanup()
    {
        m_dentists.reset();
        m_clinics.reset();
        m_dm.reset();
        m_env.reset();
    }

    void discardRemovesTheRecordAndItsRows()
    {
        Database &db = m_dm->database();
        m_clinics->append();
        m_clinics->setValue(kCode, 2.0);
        m_clinics->setValue(kName, QStringLiteral("Nueva"));
        DraftRecord draft(*m_clinics, {m_dentists.get()});
        draft.store();
        QVERIFY(draft.isStored());
        QCOMPARE(m_clinics->state(), TableComponent::State::Edit);
        addDentist(2.0, 20.0);
        addDentist(2.0, 21.0);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM ldentis")), 3);

        draft.discard();
        QVERIFY(!draft.isStored());
        QCOMPARE(m_clinics->state(), TableComponent::State::Browse);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM dentistas")), 1);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM ldentis")), 1);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM ldentis WHERE \"Clinica\" = 1")), 1);
    }

    // A dentist row held by another workstation stops the removal: the
    // clinic and all its rows stay, and the clinic is edited again.
    void aFailedDiscardLeavesEverything()
    {
        Database &db = m_dm->database();
        m_clinics->append();
        m_clinics->setValue(kCode, 2.0);
        m_clinics->setValue(kName, QStringLiteral("Nueva"));
        DraftRecord draft(*m_clinics, {m_dentists.get()});
        draft.store();
        addDentist(2.0, 20.0);
        addDentist(2.0, 21.0);

        std::unique_ptr<Database> other = m_env->openCompany();
        TableComponent held(*other, QStringLiteral("ldentis"));
        held.open();
        QVERIFY(held.locate({kCode}, {21.0}));
        held.edit();

        QVERIFY_THROWS_EXCEPTION(DatabaseError, draft.discard());
        QVERIFY(draft.isStored());
        QCOMPARE(m_clinics->state(), TableComponent::State::Edit);
        QCOMPARE(m_clinics->asFloat(kCode), 2.0);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM dentistas")), 2);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM ldentis")), 3);

        held.cancel();
        draft.discard();
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM dentistas")), 1);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM ldentis")), 1);
    }

    // Without its code the record is refused and nothing is stored; kept,
    // a stored record stays.
    void refusedStoreAndKeep()
    {
        Database &db = m_dm->database();
        m_clinics->append();
        m_clinics->setValue(kName, QStringLiteral("Sin código"));
        DraftRecord draft(*m_clinics, {m_dentists.get()});
        QVERIFY_THROWS_EXCEPTION(DatabaseError, draft.store());
        QVERIFY(!draft.isStored());
        QCOMPARE(m_clinics->state(), TableComponent::State::Insert);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM dentistas")), 1);

        m_clinics->setValue(kCode, 3.0);
        draft.store();
        draft.keep();
        draft.discard();  // nothing to discard once kept
        m_clinics->post();
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM dentistas")), 2);
    }

private:
    void addDentist(double clinic, double code)
    {
        m_dentists->append();
        m_dentists->setValue(QStringLiteral("Clinica"), clinic);
        m_dentists->setValue(kCode, code);
        m_dentists->setValue(kName, QStringLiteral("Dentista %1").arg(code));
        m_dentists->post();
    }

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Tdm1> m_dm;
    std::unique_ptr<TableComponent> m_clinics;
    std::unique_ptr<TableComponent> m_dentists;
};

QTEST_MAIN(TestDraftRecord)
#include "tst_draftrecord.moc"
