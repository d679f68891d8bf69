// What a table component refuses to write and what it still reads, on both
// engines: a record whose key is empty is not posted (an empty text is
// stored as NULL, which the key's unique index lets through any number of
// times), and an amount with which the totals cannot be calculated is
// refused as it is set, while a stored one reads as a failed calculation
// instead of failing the read.

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "documenttotals.h"
#include "rowwriter.h"
#include "schemacatalog.h"
#include "tablecomponent.h"
#include "tabledef.h"
#include "tdm1.h"
#include "testenvironment.h"

#include <QtTest>

using namespace molvar;

namespace {

qint64 rowsOf(Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + Dialect::quote(table)).toLongLong();
}

// The error of posting, or a default one (code 0, no message) when it posted.
DatabaseError postError(TableComponent &t)
{
    try {
        t.post();
    } catch (const DatabaseError &e) {
        return e;
    }
    return DatabaseError(0, QString());
}

void storeRow(Database &db, const QString &table, const QVariantMap &values)
{
    const TableDef &def = *SchemaCatalog::instance().table(table);
    QVariantList row(def.fields.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row[def.fieldIndex(it.key())] = it.value();
    RowWriter(db, def).insert(row);
}

} // namespace

class TestRecordGuards : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_db = m_env->openCompany();
    }
    void cleanup()
    {
        m_db.reset();
        m_env.reset();
    }

    // A new record needs every field of its key; a blank text is as empty as
    // none. The refusal names the field, in the table's spelling.
    void newRecordWithoutItsKeyIsRefused_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("emptyField"); // empty: the record posts

        const QString name = QStringLiteral("Nombre");
        QTest::newRow("supplier, no code") << QStringLiteral("proveedores") << QVariantMap{{name, QStringLiteral("Dentalia")}}
                                           << QStringLiteral("Codigo");
        QTest::newRow("supplier, blank code")
            << QStringLiteral("proveedores")
            << QVariantMap{{QStringLiteral("codigo"), QStringLiteral("   ")}, {name, QStringLiteral("Dentalia")}}
            << QStringLiteral("Codigo");
        QTest::newRow("supplier with a code")
            << QStringLiteral("proveedores")
            << QVariantMap{{QStringLiteral("Codigo"), QStringLiteral("P01")}, {name, QStringLiteral("Dentalia")}} << QString();
        QTest::newRow("article, empty code")
            << QStringLiteral("articulos")
            << QVariantMap{{QStringLiteral("Codigo"), QString()}, {QStringLiteral("Descripcion"), QStringLiteral("Corona")}}
            << QStringLiteral("Codigo");
        QTest::newRow("patient, no code") << QStringLiteral("clientes") << QVariantMap{{name, QStringLiteral("Ana")}}
                                          << QStringLiteral("Codigo");
        QTest::newRow("patient, code 0 is a code")
            << QStringLiteral("clientes") << QVariantMap{{QStringLiteral("Codigo"), 0.0}, {name, QStringLiteral("Ana")}}
            << QString();
        QTest::newRow("note, no series")
            << QStringLiteral("cabalb") << QVariantMap{{QStringLiteral("Albaran"), 7.0}} << QStringLiteral("Serie");
        QTest::newRow("note, no number")
            << QStringLiteral("cabalb") << QVariantMap{{QStringLiteral("Serie"), QStringLiteral("A")}}
            << QStringLiteral("Albaran");
        QTest::newRow("note with its key")
            << QStringLiteral("cabalb") << QVariantMap{{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), 7.0}}
            << QString();
        QTest::newRow("table without key") << QStringLiteral("sms") << QVariantMap{{QStringLiteral("De"), QStringLiteral("Lab")}}
                                           << QString();
    }
    void newRecordWithoutItsKeyIsRefused()
    {
        QFETCH(QString, table);
        QFETCH(QVariantMap, values);
        QFETCH(QString, emptyField);

        TableComponent t(*m_db, table);
        t.open();
        // Twice: the second empty key is the one a unique index would let in.
        for (int attempt = 0; attempt < 2; ++attempt) {
            t.append();
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                t.setValue(it.key(), it.value());
            const DatabaseError e = postError(t);
            if (emptyField.isEmpty()) {
                QCOMPARE(e.message(), QString());
                break;
            }
            QCOMPARE(e.code(), int(EmptyKey));
            QCOMPARE(e.caption(), QStringLiteral("Error"));
            QCOMPARE(e.message(), QStringLiteral("Codigo no válido"));
            QCOMPARE(e.field(), emptyField);
            // The record is still being inserted, for the user to complete.
            QCOMPARE(t.state(), TableComponent::State::Insert);
            t.cancel();
        }
        QCOMPARE(rowsOf(*m_db, table), emptyField.isEmpty() ? 1 : 0);
    }

    // Editing: clearing the key is refused; a stored record whose key is
    // already empty (written before keys were checked) still takes changes
    // to its other fields.
    void editingChecksTheKeyFieldsItChanges()
    {
        storeRow(*m_db, QStringLiteral("proveedores"),
                 {{QStringLiteral("Codigo"), QStringLiteral("P01")}, {QStringLiteral("Nombre"), QStringLiteral("Dentalia")}});
        storeRow(*m_db, QStringLiteral("proveedores"), {{QStringLiteral("Nombre"), QStringLiteral("Sin código")}});
        TableComponent t(*m_db, QStringLiteral("proveedores"));
        t.open();
        QVERIFY(t.locate({QStringLiteral("Codigo")}, {QStringLiteral("P01")}));
        t.edit();
        t.setValue(QStringLiteral("Codigo"), QString());
        QCOMPARE(postError(t).code(), int(EmptyKey));
        t.cancel();
        QVERIFY(t.locate({QStringLiteral("Codigo")}, {QStringLiteral("P01")}));

        QVERIFY(t.locate({QStringLiteral("Nombre")}, {QStringLiteral("Sin código")}));
        t.edit();
        t.setValue(QStringLiteral("Nombre"), QStringLiteral("Aún sin código"));
        QCOMPARE(postError(t).message(), QString());
        QVERIFY(t.locate({QStringLiteral("Nombre")}, {QStringLiteral("Aún sin código")}));
    }

    // An invoice amount with which its totals cannot be calculated (rounding
    // to cents leaves the 64-bit range) is refused as it is set, the record
    // as it was; a smaller one is taken.
    void amountBeyondTheTotalsIsRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("refused");
        QTest::newRow("gross amount 9.3e16") << QStringLiteral("IMPORTE") << 9.3e16 << true;
        QTest::newRow("discount that overflows the amount") << QStringLiteral("DTO") << 1e9 << true;
        QTest::newRow("largest amount a box takes") << QStringLiteral("IMPORTE") << DocumentTotals::LargestAmount << false;
    }
    void amountBeyondTheTotalsIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(double, value);
        QFETCH(bool, refused);

        auto dm = m_env->companyModule();
        TableComponent &fra = dm->component(QStringLiteral("fra"));
        fra.append();
        fra.setValue(QStringLiteral("SERIE"), QStringLiteral("A"));
        fra.setValue(QStringLiteral("Numfra"), 1);
        fra.setValue(QStringLiteral("IMPORTE"), 1e13);
        fra.setValue(QStringLiteral("DTO"), 10);
        fra.setValue(QStringLiteral("IVA"), 21);
        const double total = fra.asFloat(QStringLiteral("total"));
        QCOMPARE(total, 1.089e13);
        QString message;
        try {
            fra.setValue(field, value);
        } catch (const DatabaseError &e) {
            message = e.message();
        }
        if (!refused) {
            QCOMPARE(message, QString());
            QCOMPARE(fra.asFloat(field), value);
            return;
        }
        QCOMPARE(message, DocumentTotals::tooLargeMessage());
        QCOMPARE(fra.asFloat(QStringLiteral("IMPORTE")), 1e13);
        QCOMPARE(fra.asFloat(QStringLiteral("DTO")), 10.0);
        QCOMPARE(fra.asFloat(QStringLiteral("total")), total);
        fra.post();
        QCOMPARE(fra.asFloat(QStringLiteral("total")), total);
    }

    // A stored invoice whose amounts cannot be calculated is read like any
    // other, marked, and can be corrected; its neighbours are unaffected.
    void storedAmountBeyondTheTotalsReadsAsFailed()
    {
        storeRow(*m_db, QStringLiteral("cabfra"),
                 {{QStringLiteral("SERIE"), QStringLiteral("A")}, {QStringLiteral("Numfra"), 1.0}, {QStringLiteral("IMPORTE"), 100.0}});
        storeRow(*m_db, QStringLiteral("cabfra"),
                 {{QStringLiteral("SERIE"), QStringLiteral("A")}, {QStringLiteral("Numfra"), 2.0}, {QStringLiteral("IMPORTE"), 9.2e16},
                  {QStringLiteral("IVA"), 21.0}});
        auto dm = m_env->companyModule();
        TableComponent &fra = dm->component(QStringLiteral("fra"));
        fra.setPrimaryOrder();
        const QList<Record> rows = fra.fetchAfter(nullptr, 10);
        QCOMPARE(rows.size(), 2);
        QVERIFY(!rows.at(0).calculationFailed());
        QCOMPARE(rows.at(0).asFloat(QStringLiteral("total")), 100.0);
        QVERIFY(rows.at(1).calculationFailed());

        QVERIFY(fra.findKey({QStringLiteral("A"), 2.0}));
        QVERIFY(fra.record().calculationFailed());
        fra.edit();
        fra.setValue(QStringLiteral("IMPORTE"), 200.0);
        QVERIFY(!fra.record().calculationFailed());
        fra.post();
        QCOMPARE(fra.asFloat(QStringLiteral("total")), 242.0);
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
};

QTEST_GUILESS_MAIN(TestRecordGuards)
#include "tst_recordguards.moc"
