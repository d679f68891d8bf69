// The submission of registration records, on both engines, against a fake
// of the agency's service on the loopback address: the service out of
// reach (everything stays pending), then answers with accepted, accepted
// with errors and rejected records, the agency's wait between submissions
// and the limit of records to a submission.

#include "database.h"
#include "httpsubmissiontransport.h"
#include "invoices.h"
#include "noteinvoicing.h"
#include "storedrow.h"
#include "record.h"
#include "submissionqueue.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "testenvironment.h"
#include "verifactusettings.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace molvar;

namespace {

// Series codes: init numbers series A from 120 and B from 1, so the first invoices here are A120,
// B1 and A121.
const QString A = QStringLiteral("A");
const QString B = QStringLiteral("B");

// The fake service (fakeaeatservice.py beside this file).
const QString kFakeService = QStringLiteral(MOLVAR_FAKE_AEAT_SERVICE);

} // namespace

// Each slot runs on a new company made by init, so record positions start again at 1 in every
// test.
class TestSubmissionQueue : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    // The module comes from the environment, so cleanup releases it first.
    std::unique_ptr<Tdm1> m_module;

    Database &db() { return m_module->database(); }

    // Writes one record of the table through a plain cursor: open, append, set each field, post.
    void insert(const QString &table, const QList<QPair<QString, QVariant>> &values)
    {
        TableComponent t(db(), table);
        t.open();
        t.append();
        for (const auto &v : values)
            t.setValue(v.first, v.second);
        t.post();
    }
    // The note is always one of series A, dated 30 November with base 100 at 21 % VAT; only the
    // invoice goes to `series`, dated 1 December.
    void invoice(const QString &series, double noteNumber, double clinic)
    {
        insert(QStringLiteral("cabalb"), {{QStringLiteral("Serie"), A}, {QStringLiteral("Albaran"), noteNumber},
                                          {QStringLiteral("Fecha"), QDate(2026, 11, 30)}, {QStringLiteral("Cliente"), clinic},
                                          {QStringLiteral("Marca"), QStringLiteral("S")}, {QStringLiteral("Factura"), 0.0},
                                          {QStringLiteral("Base1"), 100.0}, {QStringLiteral("Iva1"), 21.0},
                                          {QStringLiteral("Fc"), QDate(2026, 11, 30)}});
        NoteInvoicing::Request r;
        r.series = series;
        r.date = QDate(2026, 12, 1);
        r.clinic = clinic;
        r.irpf = 0;
        r.notes.append({A, noteNumber});
        NoteInvoicing::invoice(db(), r);
    }

private Q_SLOTS:
    // A company with its NIF, clinic 3 with VAT "G", series A and B both with VAT, and VERI*FACTU
    // on, so each invoice and each annulment adds a registration record.
    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_env->createCompany();
        m_module = m_env->companyModule();
        insert(QStringLiteral("parametros"), {{QStringLiteral("Ivan"), 21.0}, {QStringLiteral("CIF"), QStringLiteral("B12345678")},
                                              {QStringLiteral("RAZONSOCIAL"), QStringLiteral("LABORATORIO DENTAL S.L.")}});
        insert(QStringLiteral("dentistas"), {{QStringLiteral("Codigo"), 3.0}, {QStringLiteral("Nombre"), QStringLiteral("CLÍNICA SOL")},
                                             {QStringLiteral("Nif"), QStringLiteral("B87654321")}, {QStringLiteral("Iva"), QStringLiteral("G")}});
        for (const auto &code : {A, B})
            insert(QStringLiteral("seriesfras"), {{QStringLiteral("Codigo"), code}, {QStringLiteral("Numero"), code == A ? 120.0 : 1.0},
                                                  {QStringLiteral("aiva"), QStringLiteral("S")}});
        VerifactuSettings::setOn(db(), true);
    }
    void cleanup()
    {
        m_module.reset();
        m_env.reset();
    }

    // With nothing set, the endpoint is the agency's test service; a set one is stored in the
    // database and read back.
    void endpointIsTheAgencyTestServiceByDefault()
    {
        QCOMPARE(SubmissionQueue::endpoint(db()), SubmissionQueue::testEndpoint());
        SubmissionQueue::setEndpoint(db(), QStringLiteral("http://127.0.0.1:9/"));
        QCOMPARE(SubmissionQueue::endpoint(db()), QStringLiteral("http://127.0.0.1:9/"));
    }

    void submissionsKeepEachRecordsState()
    {
        invoice(A, 1, 3);
        invoice(B, 2, 3);
        invoice(A, 3, 3);
        // The three invoices and the annulment of A120 make records at positions 1 to 4, all
        // pending ("P").
        QCOMPARE(Invoices::remove(db(), A, 120), Invoices::RemoveResult::Annulled); // 4 records
        // One transport serves all the sends; only the endpoint stored in the database changes
        // between them.
        HttpSubmissionTransport transport{QString(), QString()};
        // The time is passed to each send, so the agency's wait is checked without sleeping.
        const QDateTime start(QDate(2026, 12, 1), QTime(10, 0, 0));

        // Out of reach: a privileged port nobody listens on. Nothing
        // changes.
        SubmissionQueue::setEndpoint(db(), QStringLiteral("http://127.0.0.1:1/"));
        // Only three records may go per send; when the service can't be reached, none of the four
        // changes state.
        SubmissionQueue::Result result = SubmissionQueue::send(db(), transport, start, 3);
        QCOMPARE(result.outcome, SubmissionQueue::Outcome::NetworkDown);
        QCOMPARE(result.pendingLeft, 4);
        for (int position = 1; position <= 4; ++position)
            QCOMPARE(SubmissionQueue::state(db(), position), QStringLiteral("P"));

        // The fake service, started on the loopback address.
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("envios.log"));
        QProcess service;
        // The fake service logs each submission to `log` and prints its port as its first line of
        // output.
        service.start(QStringLiteral("python3"), {kFakeService, log});
        QVERIFY(service.waitForStarted());
        // Waits up to ten seconds for that line; a shorter wait could fail on a slow start.
        QVERIFY(service.waitForReadyRead(10000));
        const int port = service.readLine().trimmed().toInt();
        QVERIFY(port > 0);
        SubmissionQueue::setEndpoint(db(), QStringLiteral("http://127.0.0.1:%1/").arg(port));

        // Retried at once after the failure: three records go (the limit
        // given), each keeps its answer.
        result = SubmissionQueue::send(db(), transport, start.addSecs(1), 3);
        QCOMPARE(result.outcome, SubmissionQueue::Outcome::Sent);
        QCOMPARE(result.sent, 3);
        QCOMPARE(result.accepted, 1);
        QCOMPARE(result.acceptedWithErrors, 1);
        QCOMPARE(result.rejected, 1);
        QCOMPARE(result.pendingLeft, 1);
        QCOMPARE(SubmissionQueue::state(db(), 1), QStringLiteral("A"));
        QCOMPARE(SubmissionQueue::state(db(), 2), QStringLiteral("R"));
        QCOMPARE(SubmissionQueue::state(db(), 3), QStringLiteral("E"));
        QCOMPARE(SubmissionQueue::state(db(), 4), QStringLiteral("P"));
        // A rejected record keeps the agency's error code and the submission's CSV in vfenvio,
        // under its position.
        const auto rejected = StoredRow::read(db(), QStringLiteral("vfenvio"), {QStringLiteral("Numreg")}, {2});
        QCOMPARE(rejected->asString(QStringLiteral("Codigo")), QStringLiteral("1105"));
        QCOMPARE(rejected->asString(QStringLiteral("Csv")), QStringLiteral("A-TEST123"));

        // The agency's wait: not before 60 s.
        result = SubmissionQueue::send(db(), transport, start.addSecs(11), 3);
        QCOMPARE(result.outcome, SubmissionQueue::Outcome::Waiting);
        QCOMPARE(result.waitSeconds, 50);
        // 62 s is past start+61 s, so the one record still pending goes.
        result = SubmissionQueue::send(db(), transport, start.addSecs(62), 3);
        QCOMPARE(result.outcome, SubmissionQueue::Outcome::Sent);
        QCOMPARE(result.sent, 1);
        QCOMPARE(SubmissionQueue::state(db(), 4), QStringLiteral("A"));
        result = SubmissionQueue::send(db(), transport, start.addSecs(200), 3);
        QCOMPARE(result.outcome, SubmissionQueue::Outcome::NothingPending);

        // The log is read only after the process ends. It has one line per submission with its
        // count of records: 3 and then 1. The failed send never reached the service, so it left no
        // line.
        service.kill();
        service.waitForFinished();
        QFile sent(log);
        QVERIFY(sent.open(QIODevice::ReadOnly));
        QCOMPARE(sent.readAll(), QByteArray("3\n1\n"));
    }
};

// No GUI application is needed: everything here is database, network and process work.
QTEST_GUILESS_MAIN(TestSubmissionQueue)
#include "tst_submissionqueue.moc"
