// The components that turn engine errors into messages of their own, and
// the delivery note that renumbers itself.

#include "companyservice.h"
#include "database.h"
#include "databaseerror.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "tdm2.h"
#include "testenvironment.h"
#include "workspace.h"

#include <QtTest>

using namespace molvar;

// Each test posts to a new company and reads its own records back, so counts such as the five
// notes below hold only because init builds that company again for every test.
class TestDataErrors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A new environment with its company is made for every test, and its module is the one the
    // tests post through.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_dm = m_env->companyModule();
    }
    // The module is released before the environment it was taken from, the reverse of the order in
    // init.
    void cleanup()
    {
        m_dm.reset();
        m_env.reset();
    }

    // Each row is a component whose duplicate key gets a message of its own, the key field, the
    // value posted twice and the message expected.
    void duplicatesShowTheirOwnMessage_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QVariant>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("supplier") << QStringLiteral("proveedores") << QStringLiteral("Codigo")
                                  << QVariant(QStringLiteral("P01")) << QStringLiteral("Proveedor existente");
        QTest::newRow("invoice series") << QStringLiteral("seriesfras") << QStringLiteral("Codigo")
                                        << QVariant(QStringLiteral("A")) << QStringLiteral("Serie existente");
    }
    // The first post stores the key and the second meets it; the error keeps the engine's
    // KeyViolation code while its message and caption are the component's own.
    void duplicatesShowTheirOwnMessage()
    {
        QFETCH(QString, component);
        QFETCH(QString, keyField);
        QFETCH(QVariant, key);
        QFETCH(QString, message);
        TableComponent &t = m_dm->component(component);
        t.append();
        t.setValue(keyField, key);
        t.post();
        t.append();
        t.setValue(keyField, key);
        try {
            t.post();
            QFAIL("duplicate accepted");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), message);
            QCOMPARE(e.caption(), QStringLiteral("Aviso"));
            QCOMPARE(e.code(), int(KeyViolation));
        }
        // The editor stays open on the record so that the user corrects it.
        QCOMPARE(t.state(), TableComponent::State::Insert);
        QCOMPARE(t.value(keyField), key);
    }

    // A record in edit in one module is locked for another module of the same company: editing it
    // and removing it there both fail with the lock message, and once the first module cancels,
    // the same edit goes through.
    void lockedSupplierShowsTheLockMessage()
    {
        TableComponent &mine = m_dm->component(QStringLiteral("proveedores"));
        mine.append();
        mine.setValue(QStringLiteral("Codigo"), QStringLiteral("P01"));
        mine.post();
        // A second module of the same company stands for the other session that meets the lock.
        auto other = m_env->companyModule();
        TableComponent &theirs = other->component(QStringLiteral("proveedores"));
        mine.edit();
        // Attempt 0 tries an edit and attempt 1 a remove; each must end in the catch, so QFAIL
        // runs only if the locked record was changed.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                if (attempt == 0)
                    theirs.edit();
                else
                    theirs.remove();
                QFAIL("locked record changed");
            } catch (const DatabaseError &e) {
                QCOMPARE(e.message(), QStringLiteral("Registro bloqueado por otro usuario."));
                QCOMPARE(e.caption(), QStringLiteral("Aviso"));
            }
        }
        // Cancelling frees the record; theirs cancels at the end so that no edit is left open at
        // cleanup.
        mine.cancel();
        theirs.edit();
        QCOMPARE(theirs.state(), TableComponent::State::Edit);
        theirs.cancel();
    }

    // Series A holds 1, 2 and 3 and series B holds 5; posting A 2 again gives no error, and the
    // note takes 4, the number after A's 3, not 6 after B's 5, keeping the other fields it was
    // given.
    void aTakenNoteNumberMovesToTheNextFreeOne()
    {
        TableComponent &alb = m_dm->component(QStringLiteral("alb"));
        for (const auto &[serie, number] : {std::pair{QStringLiteral("A"), 1}, std::pair{QStringLiteral("A"), 2},
                                           std::pair{QStringLiteral("A"), 3}, std::pair{QStringLiteral("B"), 5}}) {
            alb.append();
            alb.setValue(QStringLiteral("Serie"), serie);
            alb.setValue(QStringLiteral("Albaran"), number);
            alb.post();
        }
        alb.append();
        alb.setValue(QStringLiteral("Serie"), QStringLiteral("A"));
        alb.setValue(QStringLiteral("Albaran"), 2);
        alb.setValue(QStringLiteral("Nombre"), QStringLiteral("nueva"));
        // The taken number is handled inside post, and no error reaches the caller.
        alb.post(); // no message
        QCOMPARE(alb.asFloat(QStringLiteral("Albaran")), 4.0);
        QCOMPARE(alb.asString(QStringLiteral("Nombre")), QStringLiteral("nueva"));
        QCOMPARE(alb.recordCount(), qint64(5));
    }

    // The colours component has no message of its own: a duplicate code still throws with
    // KeyViolation, and the empty caption shows the error was passed on unchanged.
    void otherErrorsPassUnchanged()
    {
        TableComponent &col = m_dm->component(QStringLiteral("colores"));
        col.append();
        col.setValue(QStringLiteral("Codigo"), 1);
        col.post();
        col.append();
        col.setValue(QStringLiteral("Codigo"), 1);
        try {
            col.post();
            QFAIL("duplicate accepted");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.code(), int(KeyViolation));
            QVERIFY(e.caption().isEmpty());
        }
    }

    // Code 0001 is already taken by the company the environment made, so a second one is refused
    // with caption Error, and the list still holds one company under its first name.
    void duplicateCompanyIsRefused()
    {
        auto globals = m_env->globalModule();
        // The service works on the workspace and the global module, not on the company module.
        CompanyService companies(m_env->workspace(), *globals);
        try {
            companies.create(QStringLiteral("0001"), QStringLiteral("Otra"), 2026);
            QFAIL("duplicate company accepted");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), QStringLiteral("Empresa existente"));
            QCOMPARE(e.caption(), QStringLiteral("Error"));
        }
        QCOMPARE(companies.list().size(), 1);
        QCOMPARE(companies.list().first().name, QStringLiteral("Laboratorio de prueba"));
    }

private:
    // Both are set in init and released in cleanup, so each test has its own.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Tdm1> m_dm;
};

QTEST_GUILESS_MAIN(TestDataErrors)
#include "tst_dataerrors.moc"
