// Every logged component writes its entry before the delete, with the exact
// label and description; a failed entry stops the delete.

#include "database.h"
#include "databaseerror.h"
#include "deletionlog.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "testenvironment.h"

#include <QSqlQuery>
#include <QtTest>

using namespace molvar;

namespace {

// One row of the log as the tests read it: the entry number, the table label, the window name, the
// description, the user and the date.
struct Entry
{
    double registro = 0;
    QString tabla, comentario, comentario1;
    int usuario = 0;
    // Only the first ten characters of the stored value are read, as an ISO date, so any time
    // after them is ignored.
    QDate fecha;
};

// Rows come in _id order, which the tests take as the order of the deletes, so the first entry is
// at(0).
QList<Entry> entries(Database &db)
{
    QList<Entry> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT \"Registro\", \"Tabla\", \"Comentario\", \"Comentario1\", \"Usuario\", "
                                         "\"Fecha\" FROM log ORDER BY _id"));
    while (q.next()) {
        out.append({q.value(0).toDouble(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toInt(), QDate::fromString(q.value(5).toString().left(10), Qt::ISODate)});
    }
    return out;
}

} // namespace

class TestDeletionLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The window name set here is what each entry stores as its Comentario, checked against
    // Tbrwprueba below.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_dm = m_env->companyModule();
        m_dm->setActiveWindowName(QStringLiteral("Tbrwprueba"));
    }
    void cleanup()
    {
        m_dm.reset();
        m_env.reset();
    }

    // The description joins the posted values with one space each, and an empty field still adds
    // its space: B, 7,5 and two empty fields give "B 7,5  ", and the invoice series ends in a
    // blank for its empty lookup. The label is the one declared for the component, as tipoasrti.DB
    // shows, and it need not match the component's name.
    void writesLabelAndDescription_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("description");
        QTest::newRow("delivery note") << QStringLiteral("alb")
            << QVariantMap{{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), 12},
                           {QStringLiteral("Fecha"), QDate(2026, 3, 5)}, {QStringLiteral("Nombre"), QStringLiteral("Clínica Sur")}}
            << QStringLiteral("cabalb.DB") << QStringLiteral("A 12 05/03/2026 Clínica Sur");
        QTest::newRow("article type keeps its label") << QStringLiteral("tipoarti")
            << QVariantMap{{QStringLiteral("Codigo"), 3}, {QStringLiteral("Descripcion"), QStringLiteral("Coronas")}}
            << QStringLiteral("tipoasrti.DB") << QStringLiteral("3 Coronas");
        QTest::newRow("supplier") << QStringLiteral("proveedores")
            << QVariantMap{{QStringLiteral("Codigo"), QStringLiteral("P01")}, {QStringLiteral("Nombre"), QStringLiteral("Dental Ibérica")}}
            << QStringLiteral("proveedores.DB") << QStringLiteral("P01 Dental Ibérica");
        QTest::newRow("empty fields leave their blank") << QStringLiteral("fra")
            << QVariantMap{{QStringLiteral("SERIE"), QStringLiteral("B")}, {QStringLiteral("Numfra"), 7.5}}
            << QStringLiteral("cabfra.DB") << QStringLiteral("B 7,5  ");
        QTest::newRow("invoice series with its lookup") << QStringLiteral("seriesfras")
            << QVariantMap{{QStringLiteral("Codigo"), QStringLiteral("C")}, {QStringLiteral("Numero"), 41}}
            << QStringLiteral("seriesfras.DB") << QStringLiteral("C 41 ");
    }
    // One post and one remove leave exactly one entry, number 1 and user 1, dated today, and an
    // empty component, so the delete went through after its entry.
    void writesLabelAndDescription()
    {
        QFETCH(QString, component);
        QFETCH(QVariantMap, fields);
        QFETCH(QString, label);
        QFETCH(QString, description);
        TableComponent &t = m_dm->component(component);
        t.append();
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            t.setValue(it.key(), it.value());
        t.post();
        t.remove();
        const QList<Entry> log = entries(m_dm->database());
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().tabla, label);
        QCOMPARE(log.first().comentario1, description);
        QCOMPARE(log.first().comentario, QStringLiteral("Tbrwprueba"));
        QCOMPARE(log.first().usuario, 1);
        QCOMPARE(log.first().registro, 1.0);
        QCOMPARE(log.first().fecha, QDate::currentDate());
        QVERIFY(t.isEmpty());
    }

    // Three clients and one pending record are removed in turn, so the entries are numbered 1, 2
    // and 3 across both components.
    void numbersFollowTheLastEntryAndLongTextIsCut()
    {
        TableComponent &c = m_dm->component(QStringLiteral("clientes"));
        const QString longName = QString(40, QLatin1Char('x'));
        for (int i = 1; i <= 3; ++i) {
            c.append();
            c.setValue(QStringLiteral("Codigo"), i);
            c.setValue(QStringLiteral("Nombre"), longName);
            c.post();
        }
        TableComponent &pen = m_dm->component(QStringLiteral("pen"));
        pen.append();
        pen.setValue(QStringLiteral("Serie"), QStringLiteral("A"));
        pen.setValue(QStringLiteral("Nomcli"), QString(60, QLatin1Char('n')));
        pen.post();
        // The description is checked against Nomcli as it was stored after post, not against the
        // 60 characters that were set.
        const QString nomcli = pen.asString(QStringLiteral("Nomcli"));
        c.first();
        c.remove();
        // The second remove takes the client the component stands on after the first.
        c.remove();
        pen.remove();
        const QList<Entry> log = entries(m_dm->database());
        QCOMPARE(log.size(), 3);
        QCOMPARE(log.at(1).registro, 2.0);
        QCOMPARE(log.at(2).registro, 3.0);
        QCOMPARE(log.at(2).tabla, QStringLiteral("pendiente.DB"));
        // Serie, empty Factura, Nomcli, empty Total: the blanks stay.
        QCOMPARE(log.at(2).comentario1, QStringLiteral("A  ") + nomcli + QLatin1Char(' '));


        // No declared description reaches 100 characters with real widths;
        // the writer still cuts what it is given.
        const QString longText = QString(150, QLatin1Char('d')) + QString(150, QLatin1Char('e'));
        // A direct write also takes the next number, 4 after the three deletes, and of its 300
        // characters keeps only the first 100, all of them 'd'.
        DeletionLog::write(m_dm->database(), QStringLiteral("x.DB"), longText, QStringLiteral("Tbrwprueba"));
        const Entry last = entries(m_dm->database()).last();
        QCOMPARE(last.registro, 4.0);
        QCOMPARE(last.comentario1, longText.left(100));
    }

    // Only the line is removed; the note is posted first, and removing the line writes no entry.
    void componentsWithoutLogDeleteSilently()
    {
        TableComponent &alb = m_dm->component(QStringLiteral("alb"));
        alb.append();
        alb.setValue(QStringLiteral("Serie"), QStringLiteral("A"));
        alb.setValue(QStringLiteral("Albaran"), 1);
        alb.post();
        TableComponent &lalb = m_dm->component(QStringLiteral("lalb"));
        lalb.append();
        lalb.setValue(QStringLiteral("numlin"), 1);
        lalb.post();
        lalb.remove();
        QVERIFY(entries(m_dm->database()).isEmpty());
    }

    // The entry is written before the delete, so when it fails the colour stays both in its table
    // and in the component with its description.
    void aFailedEntryStopsTheDelete()
    {
        TableComponent &col = m_dm->component(QStringLiteral("colores"));
        col.append();
        col.setValue(QStringLiteral("Codigo"), 1);
        col.setValue(QStringLiteral("Descripcion"), QStringLiteral("A2"));
        col.post();
        // Without its table the entry's insert fails.
        m_dm->database().exec(QStringLiteral("DROP TABLE log"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, col.remove());
        QCOMPARE(m_dm->database().scalar(QStringLiteral("SELECT count(*) FROM colores")).toInt(), 1);
        QCOMPARE(col.asString(QStringLiteral("Descripcion")), QStringLiteral("A2"));
    }

private:
    // Both are set in init and released in cleanup, the module first.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Tdm1> m_dm;
};

QTEST_GUILESS_MAIN(TestDeletionLog)
#include "tst_deletionlog.moc"
