// E-mail over SMTP against a real SMTP server on the loopback address: a
// message the server accepts arrives with its subject, body and attachment
// intact; a refusal carries the server's reply; texts that would add
// headers are refused before anything is sent; with no server the message
// goes to the mail program as separate arguments, handed over, not sent.

#include "emailsettings.h"
#include "loopbackserver.h"
#include "mailmessage.h"
#include "mailsender.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

EmailSettings loopbackSettings(int port)
{
    EmailSettings s;
    s.server = QStringLiteral("127.0.0.1");
    s.port = port;
    s.mode = QStringLiteral("Ninguno");
    return s;
}

// Starts with a PDF-like header, then every byte value from 0 to 255 forty times over, then a tail
// holding CRLF dot CRLF (the SMTP end-of-data marker) and a line that starts with two dots. That
// is 10 + 10240 + 13 = 10263 bytes. The attachment must come back byte for byte, so NUL, high
// bytes and these dot lines must all survive encoding and transfer.
QByteArray binaryContent()
{
    QByteArray data("%PDF-1.4\r\n");
    for (int round = 0; round < 40; ++round)
        for (int b = 0; b < 256; ++b)
            data.append(char(b));
    data.append("\r\n.\r\n..\n%%EOF");
    return data;
}

// Returns the full path of the written file. It returns an empty string if the file cannot be
// opened or fewer bytes than data.size() were written.
QString writeFile(const QString &folder, const QString &name, const QByteArray &data)
{
    const QString path = QDir(folder).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return {};
    return path;
}

// Reads outdir/<n>/fields.json, the n-th message the server stored, numbered from 1, and returns
// its top-level object. A missing file gives an empty object, and so does JSON that fails to
// parse. The field checks then fail on comparison instead of crashing.
QJsonObject received(const QString &outdir, int n)
{
    QFile f(QDir(outdir).filePath(QStringLiteral("%1/fields.json").arg(n)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Counts the subdirectories of outdir, one per stored message; "." and ".." are excluded, and
// plain files at the top level are not counted.
int receivedCount(const QString &outdir)
{
    return int(QDir(outdir).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

} // namespace

// Each private slot is a Qt Test function. A slot ending in _data adds rows, and the test of the
// same name runs once per row, reading the row's values with QFETCH.
class TstMailSender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void acceptedArrivesIntact_data();
    void acceptedArrivesIntact();
    void refusedCarriesServerReply();
    void injectionRefusedBeforeSending_data();
    void injectionRefusedBeforeSending();
    void handedOverWithoutServer();
    void urlFollowsSecurityMode_data();
    void urlFollowsSecurityMode();
};

// The rows cover a plain subject, accented subjects with accented attachment names, a subject long
// enough to need several encoded words, an attachment name with a space, and a character outside
// the Basic Multilingual Plane. Each one must come back exactly as sent.
void TstMailSender::acceptedArrivesIntact_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("attachmentName");

    QTest::newRow("ascii") << QStringLiteral("N/ALBARAN 57") << QStringLiteral("alb57.pdf");
    QTest::newRow("accented") << QStringLiteral("N/FRA Nº 57 — Prótesis de José")
                              << QStringLiteral("factura_A-57.pdf");
    QTest::newRow("long accented, several encoded words")
        << QStringLiteral("Declaración de conformidad de la prótesis número 120, fabricada a medida para el paciente Íñigo Muñoz")
        << QStringLiteral("declaración A-120.pdf");
    // "Factura 57 " is 11 characters, so repeated 100 times it gives a 1100-character subject.
    // That is longer than the 998-character limit for a header line, so the sender has to fold it
    // and the server must still read back the same text.
    QTest::newRow("ascii longer than a line") << QStringLiteral("Factura 57 ").repeated(100) << QStringLiteral("f57.pdf");
    QTest::newRow("emoji") << QStringLiteral("Cita confirmada 😀") << QStringLiteral("cita.bin");
}

void TstMailSender::acceptedArrivesIntact()
{
    QFETCH(QString, subject);
    QFETCH(QString, attachmentName);
    // outdir receives what the server stores and files holds the attachment. Both directories are
    // deleted when the test returns.
    QTemporaryDir outdir, files;
    // The server script is given outdir as its argument. A port above zero is taken as the sign
    // that it is listening; otherwise the QVERIFY ends this row.
    LoopbackServer server(QStringLiteral("smtpserver.py"), {outdir.path()});
    QVERIFY(server.port() > 0);

    const QByteArray content = binaryContent();
    MailMessage message;
    message.from = QStringLiteral("laboratorio@example.com");
    message.to = QStringLiteral("clinica@example.com");
    message.subject = subject;
    // The body has CRLF line breaks and a line that is a single dot. Unless the sender escapes
    // that line, it would end the SMTP data early, so the body comparison below checks the
    // escaping.
    message.body = QStringLiteral("Apreciado Sres:\r\nEn el fichero adjunto les remitimos nuestro Albarán nº 57\r\n.\r\nUn saludo");
    message.attachments = {writeFile(files.path(), attachmentName, content)};

    // send returns its result from this one call, on a MailSender that only lives for this
    // statement.
    const MailSender::Result result = MailSender(loopbackSettings(server.port())).send(message);
    QCOMPARE(result.outcome, MailSender::Outcome::Sent);
    // detail must contain the server's final acceptance reply. On failure, QVERIFY2 prints the
    // whole detail.
    QVERIFY2(result.detail.contains(QStringLiteral("250 2.0.0 Aceptado para entrega")), qPrintable(result.detail));

    // Exactly one message may arrive. The stored fields give the recipient as an array of one, and
    // the attachment by name only, so that name must survive header encoding unchanged.
    QCOMPARE(receivedCount(outdir.path()), 1);
    const QJsonObject fields = received(outdir.path(), 1);
    QCOMPARE(fields.value(QStringLiteral("from")).toString(), message.from);
    QCOMPARE(fields.value(QStringLiteral("to")).toArray(), QJsonArray{message.to});
    QCOMPARE(fields.value(QStringLiteral("subject")).toString(), subject);
    QCOMPARE(fields.value(QStringLiteral("body")).toString(), message.body);
    QCOMPARE(fields.value(QStringLiteral("attachments")).toArray(), QJsonArray{attachmentName});
    // The server stores each attachment under the message's own folder, here
    // outdir/1/<attachmentName>.
    QFile arrived(QDir(outdir.path()).filePath(QStringLiteral("1/") + attachmentName));
    QVERIFY(arrived.open(QIODevice::ReadOnly));
    QCOMPARE(arrived.readAll(), content);
}

void TstMailSender::refusedCarriesServerReply()
{
    QTemporaryDir outdir;
    LoopbackServer server(QStringLiteral("smtpserver.py"), {outdir.path()});
    QVERIFY(server.port() > 0);

    MailMessage message;
    message.from = QStringLiteral("laboratorio@example.com");
    message.to = QStringLiteral("rechazo@example.com");
    message.subject = QStringLiteral("Factura");
    const MailSender::Result result = MailSender(loopbackSettings(server.port())).send(message);
    QCOMPARE(result.outcome, MailSender::Outcome::Failed);
    QCOMPARE(result.detail, QStringLiteral("550 5.1.1 Buzon inexistente"));
    QCOMPARE(receivedCount(outdir.path()), 0);
}

// Every line-break form in the subject gets the same reason: CRLF, a lone LF, a lone CR and
// U+2028. A recipient carrying a header, two comma-separated addresses, an address in angle
// brackets and an empty address are all refused with the address quoted as given. So the recipient
// must be exactly one bare address, and the sender is checked too, with its own reason.
void TstMailSender::injectionRefusedBeforeSending_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("reason");

    const QString from = QStringLiteral("laboratorio@example.com");
    const QString to = QStringLiteral("clinica@example.com");
    const QString lineBreak = QStringLiteral("El asunto no puede contener saltos de línea");
    QTest::newRow("subject CRLF header") << from << to << QStringLiteral("Factura\r\nBcc: otro@example.com") << lineBreak;
    QTest::newRow("subject bare LF") << from << to << QStringLiteral("Factura\nX-Otro: 1") << lineBreak;
    QTest::newRow("subject bare CR") << from << to << QStringLiteral("Factura\rX-Otro: 1") << lineBreak;
    QTest::newRow("subject unicode line separator") << from << to << QStringLiteral("Factura\u2028Bcc: x@y.com") << lineBreak;
    QTest::newRow("to with header") << from << QStringLiteral("clinica@example.com\r\nBcc: otro@example.com") << QStringLiteral("Factura")
                                    << QStringLiteral("Dirección de correo no válida: \"clinica@example.com\r\nBcc: otro@example.com\"");
    QTest::newRow("to with two addresses") << from << QStringLiteral("a@example.com, b@example.com") << QStringLiteral("Factura")
                                           << QStringLiteral("Dirección de correo no válida: \"a@example.com, b@example.com\"");
    QTest::newRow("to in angle brackets") << from << QStringLiteral("<a@example.com>") << QStringLiteral("Factura")
                                          << QStringLiteral("Dirección de correo no válida: \"<a@example.com>\"");
    QTest::newRow("to empty") << from << QString() << QStringLiteral("Factura")
                              << QStringLiteral("Dirección de correo no válida: \"\"");
    QTest::newRow("from with header") << QStringLiteral("lab@example.com\nBcc: x@example.com") << to << QStringLiteral("Factura")
                                      << QStringLiteral("Dirección del remitente no válida: \"lab@example.com\nBcc: x@example.com\"");
}

// The server is running so that a message slipping past the checks would show up in receivedCount;
// the reason text must match exactly.
void TstMailSender::injectionRefusedBeforeSending()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, subject);
    QFETCH(QString, reason);
    QTemporaryDir outdir;
    LoopbackServer server(QStringLiteral("smtpserver.py"), {outdir.path()});
    QVERIFY(server.port() > 0);

    MailMessage message;
    message.from = from;
    message.to = to;
    message.subject = subject;
    const MailSender::Result result = MailSender(loopbackSettings(server.port())).send(message);
    QCOMPARE(result.outcome, MailSender::Outcome::Failed);
    QCOMPARE(result.detail, reason);
    QCOMPARE(receivedCount(outdir.path()), 0);
}

// Default EmailSettings has no server, so send hands the message to the program set with
// setMailProgram instead of using SMTP.
void TstMailSender::handedOverWithoutServer()
{
    QTemporaryDir folder;
    // A stand-in mail program that writes each argument on a line.
    const QString log = QDir(folder.path()).filePath(QStringLiteral("args.txt"));
    // The script writes each argument it receives on its own line. Because the redirection covers
    // the whole loop, args.txt is rewritten once per run and holds only this call's arguments.
    const QString program = writeFile(folder.path(), QStringLiteral("correo"),
                                      "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + log.toUtf8() + "\"\n");
    // Owner read, write and execute are needed so the script can be started as a program.
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The attachment name contains a space, so the path must reach the program as one argument.
    const QString pdf = writeFile(folder.path(), QStringLiteral("alb 57.pdf"), "%PDF");

    MailMessage message;
    message.to = QStringLiteral("clinica@example.com");
    // The subject holds a semicolon and both forms of shell command substitution. The comparison
    // below passes only if it arrives as one unchanged argument, so nothing may pass it through a
    // shell.
    message.subject = QStringLiteral("N/ALBARAN Nº:57; $(rm -rf ~) `x`");
    message.body = QStringLiteral("Texto");
    message.attachments = {pdf};
    MailSender sender{EmailSettings()};
    QVERIFY(!sender.hasServer());
    sender.setMailProgram(program);
    const MailSender::Result result = sender.send(message);
    QCOMPARE(result.outcome, MailSender::Outcome::HandedOver);
    // Without a server the outcome is HandedOver, never Sent, and detail is the fixed
    // handedOverText rather than any reply.
    QCOMPARE(result.detail, MailSender::handedOverText());

    QFile args(log);
    QVERIFY(args.open(QIODevice::ReadOnly));
    // The expected order is --utf8, --subject and the subject, --body and the body, --attach and
    // the path, and then the recipient last. The log is split on newlines, so none of these values
    // may contain one.
    QCOMPARE(QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject,
                          QStringLiteral("--body"), message.body, QStringLiteral("--attach"), pdf,
                          message.to}));
}

// With port 0 the mode chooses the port: "Implicito" gives smtps on 465, "Explicito" gives smtp on
// 587, and "Automatico" gives 25. "Automatico" on 465 becomes smtps, and "Ninguno" keeps its port.
// No mode with ssl set gives 587. The gmail flag with no server gives that service's host on 587.
// An IPv6 literal is put in brackets.
void TstMailSender::urlFollowsSecurityMode_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("ssl");
    QTest::addColumn<bool>("gmail");
    QTest::addColumn<QString>("url");

    const QString host = QStringLiteral("correo.example.com");
    QTest::newRow("implicit default port") << host << 0 << QStringLiteral("Implicito") << false << false
                                           << QStringLiteral("smtps://correo.example.com:465");
    QTest::newRow("explicit default port") << host << 0 << QStringLiteral("Explicito") << false << false
                                           << QStringLiteral("smtp://correo.example.com:587");
    QTest::newRow("automatic default port") << host << 0 << QStringLiteral("Automatico") << false << false
                                            << QStringLiteral("smtp://correo.example.com:25");
    QTest::newRow("automatic on 465 is implicit") << host << 465 << QStringLiteral("Automatico") << false << false
                                                  << QStringLiteral("smtps://correo.example.com:465");
    QTest::newRow("none keeps its port") << host << 2525 << QStringLiteral("Ninguno") << false << false
                                         << QStringLiteral("smtp://correo.example.com:2525");
    QTest::newRow("no mode with TLS ticked") << host << 0 << QString() << true << false
                                             << QStringLiteral("smtp://correo.example.com:587");
    QTest::newRow("gmail without server") << QString() << 0 << QString() << false << true
                                          << QStringLiteral("smtp://smtp.gmail.com:587");
    QTest::newRow("ipv6 literal") << QStringLiteral("::1") << 25 << QStringLiteral("Ninguno") << false << false
                                  << QStringLiteral("smtp://[::1]:25");
}

// url() is computed from the settings alone, so this test needs no server.
void TstMailSender::urlFollowsSecurityMode()
{
    QFETCH(QString, server);
    QFETCH(int, port);
    QFETCH(QString, mode);
    QFETCH(bool, ssl);
    QFETCH(bool, gmail);
    QFETCH(QString, url);
    EmailSettings s;
    s.server = server;
    s.port = port;
    s.mode = mode;
    s.ssl = ssl;
    s.gmail = gmail;
    QCOMPARE(MailSender(s).url(), url);
}

QTEST_GUILESS_MAIN(TstMailSender)

#include "tst_mailsender.moc"
