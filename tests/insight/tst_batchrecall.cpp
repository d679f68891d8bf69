// The batch recall on both engines over a small lab: notes and a direct
// invoice that used the same batch for two clinics, a batch that contains
// the one recalled, another batch on the same line; exact and containing
// searches, the material and date filters, the order by clinic and the
// refusals.

#include "batchrecall.h"
#include "databaseerror.h"
#include "insightfixture.h"
#include "readonlysession.h"
#include "tdm1.h"
#include "testenvironment.h"
#include "workspace.h"

#include <QBuffer>
#include <QtTest>

#include <memory>

using namespace molvar;
using namespace molvar::insightfixture;

class TestBatchRecall : public QObject
{
    Q_OBJECT

private:
    // The environment is created once in initTestCase and outlives the session opened on it.
    std::unique_ptr<TestEnvironment> m_env;
    // A read-only session on company 0001. It is opened only after the writing module is released.
    std::unique_ptr<ReadOnlySession> m_session;

    void note(Database &db, double number, const QDate &date, double clinicCode, const QString &clinicName)
    {
        insert(db, QStringLiteral("cabalb"),
               {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), number},
                {QStringLiteral("Fecha"), date}, {QStringLiteral("Cliente"), clinicCode},
                {QStringLiteral("Nombre"), clinicName}, {QStringLiteral("Prescriptor"), 4.0},
                {QStringLiteral("Nombrepres"), QStringLiteral("DRA. PAZ")},
                {QStringLiteral("Paciente"), QStringLiteral("P%1").arg(number)},
                {QStringLiteral("Nompaciente"), QStringLiteral("PACIENTE %1").arg(number)}});
        insert(db, QStringLiteral("linalb"),
               {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Albaran"), number},
                {QStringLiteral("numlin"), 1.0}, {QStringLiteral("Ref"), QStringLiteral("CORONA")},
                {QStringLiteral("Concepto"), QStringLiteral("CORONA METAL-CERÁMICA")}});
    }

    void noteFeature(Database &db, double number, double material, const QString &batch)
    {
        insert(db, QStringLiteral("caracprote1"),
               {{QStringLiteral("Serie"), QStringLiteral("A")}, {QStringLiteral("Numfra"), number},
                {QStringLiteral("nlinea"), 1.0}, {QStringLiteral("codigo"), material},
                {QStringLiteral("Descripcion"), QStringLiteral("MATERIAL %1").arg(material)},
                {QStringLiteral("Lote"), batch}});
    }

    // Every search goes through the read-only session.
    QList<BatchRecall::Row> find(const BatchRecall::Query &query) { return BatchRecall::find(*m_session, query); }

    // "clinic|document|date|patient|article|material|batch" per row.
    static QStringList brief(const QList<BatchRecall::Row> &rows)
    {
        // The date is shown in ISO form, and sourceText gives the document's kind as the expected
        // strings show it: "Albarán" or "Factura".
        QStringList out;
        for (const BatchRecall::Row &r : rows) {
            out.append(QStringLiteral("%1|%2 %3-%4|%5|%6|%7|%8|%9")
                           .arg(r.clinic)
                           .arg(BatchRecall::sourceText(r.source), r.series)
                           .arg(r.number)
                           .arg(r.date.toString(Qt::ISODate), r.patient, r.article)
                           .arg(r.material)
                           .arg(r.batch));
        }
        return out;
    }

private Q_SLOTS:
    // The data is written once for every test, because the searches only read. Batch L2026-01 is
    // on note 1 (clinic 2), note 2 (clinic 1, material 8) and invoice D-5 (clinic 1). Note 2 also
    // has X99 with material 7, and note 3 has AL2026-01B.
    void initTestCase()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        auto module = m_env->companyModule();
        Database &db = module->database();
        clinic(db, 1, QStringLiteral("CLÍNICA NORTE"));
        clinic(db, 2, QStringLiteral("CLÍNICA SUR"));
        note(db, 1, QDate(2026, 1, 10), 2, QStringLiteral("CLÍNICA SUR"));
        noteFeature(db, 1, 7, QStringLiteral("L2026-01"));
        note(db, 2, QDate(2026, 2, 15), 1, QStringLiteral("CLÍNICA NORTE"));
        noteFeature(db, 2, 8, QStringLiteral("L2026-01"));
        noteFeature(db, 2, 7, QStringLiteral("X99"));
        note(db, 3, QDate(2026, 3, 20), 1, QStringLiteral("CLÍNICA NORTE"));
        noteFeature(db, 3, 7, QStringLiteral("AL2026-01B"));
        // A direct invoice of clinic 1 with the same batch.
        insert(db, QStringLiteral("cabfra"),
               {{QStringLiteral("SERIE"), QStringLiteral("D")}, {QStringLiteral("Numfra"), 5.0},
                {QStringLiteral("FECHA"), QDate(2026, 2, 1)}, {QStringLiteral("Tipofra"), QStringLiteral("D")},
                {QStringLiteral("Dentista"), 1.0}, {QStringLiteral("Razonsoc"), QStringLiteral("CLÍNICA NORTE")},
                {QStringLiteral("nprescriptor"), 4.0}, {QStringLiteral("Nomdentista"), QStringLiteral("DRA. PAZ")},
                {QStringLiteral("Codpaciente"), QStringLiteral("P5")},
                {QStringLiteral("Paciente"), QStringLiteral("PACIENTE 5")}});
        insert(db, QStringLiteral("linfra"),
               {{QStringLiteral("SERIE"), QStringLiteral("D")}, {QStringLiteral("Numfra"), 5.0},
                {QStringLiteral("numlin"), 1.0}, {QStringLiteral("REF"), QStringLiteral("PUENTE")},
                {QStringLiteral("NOMBRE"), QStringLiteral("PUENTE 3 PIEZAS")}});
        insert(db, QStringLiteral("caracprote"),
               {{QStringLiteral("Serie"), QStringLiteral("D")}, {QStringLiteral("Numfra"), 5.0},
                {QStringLiteral("nlinea"), 1.0}, {QStringLiteral("codigo"), 7.0},
                {QStringLiteral("Descripcion"), QStringLiteral("MATERIAL 7")}, {QStringLiteral("Lote"), QStringLiteral("L2026-01")}});
        // The module is dropped before the read-only session opens the same company.
        module.reset();
        // The session is given default limits.
        m_session = std::make_unique<ReadOnlySession>(m_env->engine(), DatabaseKind::Company,
                                                      m_env->workspace().companyLocation(QStringLiteral("0001")),
                                                      ReadOnlySession::Limits{});
    }
    void cleanupTestCase()
    {
        m_session.reset();
        m_env.reset();
    }

    void search_data()
    {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<bool>("containing");
        QTest::addColumn<double>("material"); // 0: any
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");

        const QString invoice = QStringLiteral("1|Factura D-5|2026-02-01|P5|PUENTE|7|L2026-01");
        const QString north = QStringLiteral("1|Albarán A-2|2026-02-15|P2|CORONA|8|L2026-01");
        const QString contained = QStringLiteral("1|Albarán A-3|2026-03-20|P3|CORONA|7|AL2026-01B");
        const QString south = QStringLiteral("2|Albarán A-1|2026-01-10|P1|CORONA|7|L2026-01");
        // Clinic 1 first, its rows by date, the invoice among the notes.
        QTest::newRow("exact: notes and the invoice, by clinic")
            << QStringLiteral("L2026-01") << false << 0.0 << QDate() << QDate() << QStringList{invoice, north, south};
        // Exact search trims the blanks and ignores case, giving the same three rows.
        QTest::newRow("exact, typed in lower case with blanks")
            << QStringLiteral(" l2026-01 ") << false << 0.0 << QDate() << QDate() << QStringList{invoice, north, south};
        // An exact search needs the whole batch, so a part of it finds nothing.
        QTest::newRow("exact is not containing") << QStringLiteral("2026-01") << false << 0.0 << QDate() << QDate()
                                                 << QStringList{};
        // Containing also finds AL2026-01B. Its note (20 March) falls after note 2 within clinic
        // 1, and clinic 2's row comes last.
        QTest::newRow("containing") << QStringLiteral("2026-01") << true << 0.0 << QDate() << QDate()
                                    << QStringList{invoice, north, contained, south};
        QTest::newRow("containing ignores case") << QStringLiteral("al2026") << true << 0.0 << QDate() << QDate()
                                                 << QStringList{contained};
        // If '_' acted as a LIKE wildcard, it would match the '-' in L2026-01. Treated as a
        // literal, nothing matches.
        QTest::newRow("LIKE's characters are literal") << QStringLiteral("L2026_01") << true << 0.0 << QDate()
                                                       << QDate() << QStringList{};
        QTest::newRow("percent is literal") << QStringLiteral("%") << true << 0.0 << QDate() << QDate() << QStringList{};
        // Material 8 keeps only note 2's row.
        QTest::newRow("material") << QStringLiteral("L2026-01") << false << 8.0 << QDate() << QDate()
                                  << QStringList{north};
        // X99 sits on the same line of note 2 as L2026-01, but under material 7, and is found on
        // its own.
        QTest::newRow("another material of the same line") << QStringLiteral("X99") << false << 0.0 << QDate()
                                                           << QDate()
                                                           << QStringList{QStringLiteral("1|Albarán A-2|2026-02-15|P2|CORONA|7|X99")};
        // From 1 February includes the invoice dated that day and drops note 1 of 10 January.
        QTest::newRow("from is inclusive") << QStringLiteral("L2026-01") << false << 0.0 << QDate(2026, 2, 1)
                                           << QDate() << QStringList{invoice, north};
        QTest::newRow("to is inclusive") << QStringLiteral("L2026-01") << false << 0.0 << QDate() << QDate(2026, 1, 10)
                                         << QStringList{south};
        // This range drops note 1 (10 January) and note 2 (material 8), leaving the invoice and
        // note 3 on its last day.
        QTest::newRow("range") << QStringLiteral("2026-01") << true << 7.0 << QDate(2026, 1, 11) << QDate(2026, 3, 20)
                               << QStringList{invoice, contained};
        QTest::newRow("unknown batch") << QStringLiteral("NADA") << false << 0.0 << QDate() << QDate() << QStringList{};
    }
    void search()
    {
        QFETCH(QString, batch);
        QFETCH(bool, containing);
        QFETCH(double, material);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        BatchRecall::Query query;
        query.batch = batch;
        query.match = containing ? BatchRecall::Match::Containing : BatchRecall::Match::Exact;
        // A material of 0 means no filter, so the field stays unset.
        if (material != 0)
            query.material = material;
        query.from = from;
        query.to = to;
        QCOMPARE(brief(find(query)), expected);
    }

    void rowsCarryTheDocument()
    {
        BatchRecall::Query query;
        query.batch = QStringLiteral("L2026-01");
        const QList<BatchRecall::Row> rows = find(query);
        // Invoice D-5, note A-2 and note A-1, in the order the search returns them.
        QCOMPARE(rows.size(), 3);
        const BatchRecall::Row &invoice = rows.at(0);
        QCOMPARE(invoice.clinicName, QStringLiteral("CLÍNICA NORTE"));
        QCOMPARE(invoice.prescriberName, QStringLiteral("DRA. PAZ"));
        QCOMPARE(invoice.patientName, QStringLiteral("PACIENTE 5"));
        QCOMPARE(invoice.articleName, QStringLiteral("PUENTE 3 PIEZAS"));
        QCOMPARE(invoice.materialName, QStringLiteral("MATERIAL 7"));
        QCOMPARE(rows.at(1).articleName, QStringLiteral("CORONA METAL-CERÁMICA"));

        // Grouped in row order: clinic 1 with the invoice and note 2, then clinic 2 with note 1.
        const QList<BatchRecall::ClinicGroup> groups = BatchRecall::byClinic(rows);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0).clinic, 1.0);
        QCOMPARE(groups.at(0).clinicName, QStringLiteral("CLÍNICA NORTE"));
        QCOMPARE(groups.at(0).rows.size(), 2);
        QCOMPARE(groups.at(1).clinicName, QStringLiteral("CLÍNICA SUR"));
        QCOMPARE(groups.at(1).rows.size(), 1);

        QBuffer csv;
        csv.open(QIODevice::WriteOnly);
        QVERIFY(BatchRecall::writeCsv(rows, csv));
        // Skips the first three bytes written before the titles. Lines end in CR LF.
        const QStringList lines = QString::fromUtf8(csv.data().mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 5); // titles, three rows, the empty rest after the last line break
        QCOMPARE(lines.at(0), BatchRecall::columnTitles().join(QLatin1Char(';')));
        // Clinic 2's note: fields separated by ';' with the date as day/month/year, and material
        // and batch last.
        QCOMPARE(lines.at(3), QStringLiteral("2;CLÍNICA SUR;10/01/2026;Albarán;A;1;DRA. PAZ;P1;PACIENTE 1;CORONA;"
                                             "CORONA METAL-CERÁMICA;7;MATERIAL 7;L2026-01"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("no batch") << QString() << QDate() << QDate() << BatchRecall::noBatchMessage();
        // A batch of blanks is refused like an empty one, because the search trims it first.
        QTest::newRow("blanks") << QStringLiteral("   ") << QDate() << QDate() << BatchRecall::noBatchMessage();
        // A from date after the to date is refused, even when a batch is given.
        QTest::newRow("range backwards") << QStringLiteral("L") << QDate(2026, 2, 2) << QDate(2026, 2, 1)
                                         << BatchRecall::badRangeMessage();
    }
    void refusals()
    {
        QFETCH(QString, batch);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, message);
        BatchRecall::Query query;
        query.batch = batch;
        query.from = from;
        query.to = to;
        try {
            // Each case must throw DatabaseError before returning any rows.
            find(query);
            QFAIL("not refused");
        } catch (const DatabaseError &e) {
            QCOMPARE(e.message(), message);
        }
    }
};

QTEST_GUILESS_MAIN(TestBatchRecall)
#include "tst_batchrecall.moc"
