// SMS to chosen patients through a stand-in gateway (a real HTTP server on
// the loopback address), on both engines: accepted messages are recorded
// one by one, refusals carry the gateway's reason and leave no record, a
// message sent but not recorded is reported, and a repeated batch is seen.

#include "database.h"
#include "httpsmsgateway.h"
#include "loopbackserver.h"
#include "messagerecipient.h"
#include "smsbatch.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// The password contains a colon, and kText has accented letters. The checks below show that both
// reach the gateway unchanged.
const QString kUser = QStringLiteral("laboratorio");
const QString kPassword = QStringLiteral("clave:secreta");
const QString kAccount = QStringLiteral("EX0001234");
const QString kText = QStringLiteral("Su prótesis está lista. Laboratorio Molvar");

// Only name and phone are set; code and mail keep their defaults.
MessageRecipient recipient(const QString &name, const QString &phone)
{
    MessageRecipient r;
    r.name = name;
    r.phone = phone;
    return r;
}

// The requests the gateway received, in order.
QList<QJsonObject> requests(const QString &log)
{
    QList<QJsonObject> out;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (!line.isEmpty())
            out << QJsonDocument::fromJson(line).object();
    return out;
}

// Every record of sms as "Fecha|De|A|Texto", in the order written.
QStringList records(Database &db)
{
    // Fecha is formatted as an ISO date, and rows are ordered by Auto. One QCOMPARE against a
    // string list then checks both the content and the order.
    QSqlQuery q = db.exec(QStringLiteral("SELECT \"Fecha\", \"De\", \"A\", \"Texto\" FROM sms ORDER BY \"Auto\""));
    QStringList out;
    while (q.next())
        out << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toDate().toString(Qt::ISODate), q.value(1).toString(),
                                                  q.value(2).toString(), q.value(3).toString());
    return out;
}

// The record expected for today, with the given phone and sender (default "Molvar") and kText.
QString row(const QString &phone, const QString &sender = QStringLiteral("Molvar"))
{
    return QStringLiteral("%1|%2|%3|%4").arg(QDate::currentDate().toString(Qt::ISODate), sender, phone, kText);
}

} // namespace

// Each test gets a fresh company database and gateway, so records and request counts start at
// zero.
class TstSmsBatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void acceptedAreRecordedRefusedAreNot();
    void wrongAccountRefusedWithReason();
    void sentButNotRecordedIsReported();
    void repeatedBatchIsSeen();

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<QTemporaryDir> m_logDir;
    std::unique_ptr<LoopbackServer> m_gateway;
    QString m_log;
    // The base URL ends in a slash, and the test expects the path /v1.0/messagedispatcher, so the
    // request path must join without a doubled slash. Passing another password gives a gateway the
    // server refuses.
    HttpSmsGateway gateway(const QString &password = kPassword) const
    {
        return HttpSmsGateway(QStringLiteral("http://127.0.0.1:%1/").arg(m_gateway->port()), kUser, password, kAccount);
    }
};

void TstSmsBatch::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_env->createCompany();
    m_db = m_env->openCompany();
    m_logDir = std::make_unique<QTemporaryDir>();
    m_log = QDir(m_logDir->path()).filePath(QStringLiteral("peticiones.jsonl"));
    // The gateway logs to m_log and accepts only kUser with kPassword.
    m_gateway = std::make_unique<LoopbackServer>(QStringLiteral("smsgateway.py"), QStringList{m_log, kUser, kPassword});
    QVERIFY(m_gateway->port() > 0);
}

// The database is released before the environment that opened it.
void TstSmsBatch::cleanup()
{
    m_gateway.reset();
    m_db.reset();
    m_env.reset();
}

// Results come back in input order, one per recipient. The recipient without a phone fails, and so
// does the number the gateway refuses. Only the two accepted messages are recorded, in order.
void TstSmsBatch::acceptedAreRecordedRefusedAreNot()
{
    HttpSmsGateway http = gateway();
    SmsBatch batch(*m_db, http);
    const QList<DeliveryResult> results = batch.send(
        QStringLiteral("Molvar"), kText,
        {recipient(QStringLiteral("ANA"), QStringLiteral("600111222")),
         recipient(QStringLiteral("LUIS"), QStringLiteral("000123")),
         recipient(QStringLiteral("SIN TELEFONO"), QString()),
         recipient(QStringLiteral("EVA"), QStringLiteral("+34600333444"))});

    QCOMPARE(results.size(), 4);
    QCOMPARE(results.at(0).status, DeliveryResult::Status::Sent);
    QCOMPARE(results.at(1).status, DeliveryResult::Status::Failed);
    QCOMPARE(results.at(1).reason, QStringLiteral("HTTP 400: Numero no valido"));
    QCOMPARE(results.at(2).status, DeliveryResult::Status::Failed);
    QCOMPARE(results.at(3).status, DeliveryResult::Status::Sent);
    QCOMPARE(results.at(3).name, QStringLiteral("EVA"));
    QCOMPARE(results.at(3).address, QStringLiteral("+34600333444"));

    QCOMPARE(records(*m_db), (QStringList{row(QStringLiteral("600111222")), row(QStringLiteral("+34600333444"))}));

    // One call per recipient, each with the account's credentials and
    // reference and the message as given.
    const QList<QJsonObject> calls = requests(m_log);
    // Four requests arrive, so the recipient without a phone still produced a request.
    QCOMPARE(calls.size(), 4);
    // This is the HTTP Basic header: "Basic " followed by base64 of the UTF-8 bytes of
    // user:password.
    const QString auth = QStringLiteral("Basic ") + QString::fromLatin1((kUser + QLatin1Char(':') + kPassword).toUtf8().toBase64());
    // The logged body is the raw request text, parsed again. Its messages array carries one
    // message per request.
    const QJsonObject first = QJsonDocument::fromJson(calls.first().value(QStringLiteral("body")).toString().toUtf8()).object();
    QCOMPARE(calls.first().value(QStringLiteral("path")).toString(), QStringLiteral("/v1.0/messagedispatcher"));
    QCOMPARE(calls.first().value(QStringLiteral("authorization")).toString(), auth);
    QCOMPARE(first.value(QStringLiteral("accountreference")).toString(), kAccount);
    const QJsonObject message = first.value(QStringLiteral("messages")).toArray().first().toObject();
    QCOMPARE(message.value(QStringLiteral("from")).toString(), QStringLiteral("Molvar"));
    QCOMPARE(message.value(QStringLiteral("to")).toString(), QStringLiteral("600111222"));
    QCOMPARE(message.value(QStringLiteral("body")).toString(), kText);
}

// A wrong password gets HTTP 401 with the gateway's reason text, and nothing is recorded.
void TstSmsBatch::wrongAccountRefusedWithReason()
{
    HttpSmsGateway http = gateway(QStringLiteral("otra"));
    SmsBatch batch(*m_db, http);
    const QList<DeliveryResult> results = batch.send(QStringLiteral("Molvar"), kText,
                                                     {recipient(QStringLiteral("ANA"), QStringLiteral("600111222"))});
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().status, DeliveryResult::Status::Failed);
    QCOMPARE(results.first().reason, QStringLiteral("HTTP 401: Credenciales no validas"));
    QCOMPARE(records(*m_db), QStringList());
}

// Although the first message cannot be recorded, the second is still sent (two requests). That
// write failure does not stop the batch, and the refusal still shows as Failed.
void TstSmsBatch::sentButNotRecordedIsReported()
{
    // The record cannot be written (its table is gone), yet the gateway
    // took the message: the result must say so, with the database's reason.
    m_db->exec(QStringLiteral("DROP TABLE sms"));
    HttpSmsGateway http = gateway();
    SmsBatch batch(*m_db, http);
    const QList<DeliveryResult> results = batch.send(
        QStringLiteral("Molvar"), kText,
        {recipient(QStringLiteral("ANA"), QStringLiteral("600111222")),
         recipient(QStringLiteral("LUIS"), QStringLiteral("000123"))});
    QCOMPARE(results.size(), 2);
    QCOMPARE(results.at(0).status, DeliveryResult::Status::SentUnrecorded);
    QVERIFY(!results.at(0).reason.isEmpty());
    QCOMPARE(results.at(1).status, DeliveryResult::Status::Failed);
    QCOMPARE(requests(m_log).size(), 2);
}

// A batch counts as repeated only for the same sender, the exact same text and the same date, when
// some recipient's phone was already sent to. One recipient from the earlier batch is enough.
// Changing the text, the sender, the phone or the day gives false.
void TstSmsBatch::repeatedBatchIsSeen()
{
    HttpSmsGateway http = gateway();
    SmsBatch batch(*m_db, http);
    const QList<MessageRecipient> sent{recipient(QStringLiteral("ANA"), QStringLiteral("600111222")),
                                       recipient(QStringLiteral("EVA"), QStringLiteral("600333444"))};
    const QDate today = QDate::currentDate();
    QVERIFY(!batch.alreadySent(QStringLiteral("Molvar"), kText, sent, today));
    batch.send(QStringLiteral("Molvar"), kText, sent);

    QVERIFY(batch.alreadySent(QStringLiteral("Molvar"), kText, sent, today));
    QVERIFY(batch.alreadySent(QStringLiteral("Molvar"), kText, {sent.last()}, today));
    QVERIFY(!batch.alreadySent(QStringLiteral("Molvar"), kText + QLatin1Char('.'), sent, today));
    QVERIFY(!batch.alreadySent(QStringLiteral("Otro"), kText, sent, today));
    QVERIFY(!batch.alreadySent(QStringLiteral("Molvar"), kText, {recipient(QStringLiteral("LUIS"), QStringLiteral("600999999"))}, today));
    QVERIFY(!batch.alreadySent(QStringLiteral("Molvar"), kText, sent, today.addDays(1)));
}

QTEST_GUILESS_MAIN(TstSmsBatch)

#include "tst_smsbatch.moc"
