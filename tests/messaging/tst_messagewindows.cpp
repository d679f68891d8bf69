// The messaging windows offscreen, on both engines: the sender to chosen
// patients ends with one result per recipient, asks before repeating a
// batch, refuses a bad "Remitente" and keeps "Mensaje" within 160
// characters; the e-mail window says "Correo enviado" only when the server
// accepted the message.

#include "database.h"
#include "deliveryresultstable.h"
#include "emailsettings.h"
#include "httpsmsgateway.h"
#include "loopbackserver.h"
#include "mailsender.h"
#include "messagingwindows.h"
#include "modalrunner.h"
#include "patientmailing.h"
#include "patientwindows.h"
#include "picker.h"
#include "predefinedreports.h"
#include "shelltestlab.h"
#include "smsbatch.h"
#include "tdlgmail.h"
#include "tdlgsmsv.h"
#include "tbrwclientes.h"
#include "tdesdehasta.h"
#include "tdm1.h"
#include "windowregistry.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace molvar;

namespace {

// The code of the one company the lab is created with, which init selects.
const QString kCode = QStringLiteral("0001");

// Fills only code, name, phone and mail; any other member of MessageRecipient keeps its default.
MessageRecipient patient(double code, const QString &name, const QString &phone, const QString &mail)
{
    MessageRecipient r;
    r.code = code;
    r.name = name;
    r.phone = phone;
    r.mail = mail;
    return r;
}

// Per the tests, the first recipient's phone and address are accepted. The second's phone gets
// HTTP 400 from the gateway and its address gets 550 from the SMTP server, so every batch to both
// ends with one success and one refusal.
const QList<MessageRecipient> kPatients{
    patient(1, QStringLiteral("ANA PEREZ"), QStringLiteral("600111222"), QStringLiteral("ana@example.com")),
    patient(2, QStringLiteral("LUIS GOMEZ"), QStringLiteral("000123"), QStringLiteral("rechazo@example.com")),
};

// Counts newline bytes, which is one per request in the gateway's JSON-lines log; a missing file
// counts as 0.
int lines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int(f.readAll().count('\n'));
}

// The number of rows in the company's sms table, one per message that was recorded.
int smsRecords(Database &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM sms")).toInt();
}

EmailSettings loopbackSettings(int port)
{
    EmailSettings s;
    s.server = QStringLiteral("127.0.0.1");
    s.port = port;
    s.mode = QStringLiteral("Ninguno");
    return s;
}

} // namespace

// init and cleanup run around every test, so each test starts with a fresh lab and company, a new
// folder, and a gateway with an empty request log.
class TstMessageWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void smsEndsWithResultPerRecipient();
    void repeatedBatchAsksFirst();
    void noAccountSendsNothing();
    void badSenderRefused_data();
    void badSenderRefused();
    void messageKeptWithin160();
    void mailEndsWithResultPerRecipient();
    void noRecipientsClosesWithoutSending();
    void mailWindowSaysSentOnlyWhenAccepted_data();
    void mailWindowSaysSentOnlyWhenAccepted();
    void mailWindowProposesLastSender();
    void opensOnTheRecipientsOfThePatientsList();
    void reachedFromTheRangeDialogsSelection();

private:
    // Opens the SMS window on the session and the two patients. It then replaces the window's
    // gateway with one pointing at the loopback gateway, using user "u" and password "c", which
    // match what init gives smsgateway.py. Tests that skip this helper keep the window's own
    // account lookup.
    std::unique_ptr<Tdlgsmsv> smsWindow()
    {
        auto window = std::make_unique<Tdlgsmsv>(*m_lab->session, kPatients);
        window->setGateway(std::make_unique<HttpSmsGateway>(
            QStringLiteral("http://127.0.0.1:%1").arg(m_gateway->port()), QStringLiteral("u"),
            QStringLiteral("c"), QStringLiteral("EX1")));
        return window;
    }

    // m_lab owns the session and the scripted prompt service; m_dir holds the log and files
    // written by tests; m_log is the gateway's request log inside m_dir.
    std::unique_ptr<ShellTestLab> m_lab;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LoopbackServer> m_gateway;
    QString m_log;
};

void TstMessageWindows::init()
{
    // One company, whose code and name are the pair given.
    m_lab = std::make_unique<ShellTestLab>(QList<QPair<QString, QString>>{{kCode, QStringLiteral("Laboratorio")}});
    m_lab->session->selectCompany(kCode);
    m_dir = std::make_unique<QTemporaryDir>();
    m_log = QDir(m_dir->path()).filePath(QStringLiteral("peticiones.jsonl"));
    // The gateway script receives its log path and the user and password it will accept.
    m_gateway = std::make_unique<LoopbackServer>(
        QStringLiteral("smsgateway.py"), QStringList{m_log, QStringLiteral("u"), QStringLiteral("c")});
    QVERIFY(m_gateway->port() > 0);
}

// The gateway is stopped before the lab is torn down. m_dir stays until the next init replaces it.
void TstMessageWindows::cleanup()
{
    m_gateway.reset();
    m_lab.reset();
}

// Clicking accept sends to both recipients and switches to the results. There is one row per
// recipient with name, phone, status and reason. The accept button is hidden and cancel becomes
// "Cerrar". No prompt is shown, and only the accepted message is recorded.
void TstMessageWindows::smsEndsWithResultPerRecipient()
{
    auto window = smsWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Envio de sms's, e mail, etc."));
    QCOMPARE(window->recipientsGrid()->rowCount(), 2);
    window->senderBox()->setText(QStringLiteral("Molvar"));
    window->smsBox()->setPlainText(QStringLiteral("Su prótesis está lista"));
    QTest::mouseClick(window->acceptButton(), Qt::LeftButton);

    QVERIFY(window->showingResults());
    QCOMPARE(window->results()->rowCount(), 2);
    QCOMPARE(window->results()->rowTexts(0),
             (QStringList{QStringLiteral("ANA PEREZ"), QStringLiteral("600111222"), QStringLiteral("Enviado"), QString()}));
    QCOMPARE(window->results()->rowTexts(1),
             (QStringList{QStringLiteral("LUIS GOMEZ"), QStringLiteral("000123"), QStringLiteral("No enviado"),
                          QStringLiteral("HTTP 400: Numero no valido")}));
    QCOMPARE(window->cancelButton()->text(), QStringLiteral("Cerrar"));
    QVERIFY(window->acceptButton()->isHidden());
    QCOMPARE(m_lab->prompts.prompts().size(), 0);
    QCOMPARE(smsRecords(m_lab->session->company()->database()), 1);
}

// Each call builds a new window, so a repeat can only be noticed through the sms records already
// written. After the first batch the log has 2 lines, one per recipient.
void TstMessageWindows::repeatedBatchAsksFirst()
{
    const auto sendOnce = [this] {
        auto window = smsWindow();
        window->senderBox()->setText(QStringLiteral("Molvar"));
        window->smsBox()->setPlainText(QStringLiteral("Recuerde su cita"));
        window->send();
        return window->showingResults();
    };
    QVERIFY(sendOnce());
    QCOMPARE(lines(m_log), 2);

    // No: nothing goes, the window stays on its pages.
    m_lab->prompts.queueAnswer(PromptService::Answer::No);
    QVERIFY(!sendOnce());
    QCOMPARE(m_lab->prompts.prompts().size(), 1);
    const ScriptedPromptService::Prompt asked = m_lab->prompts.last();
    QCOMPARE(asked.caption, QStringLiteral("Atención"));
    QCOMPARE(asked.text, SmsBatch::repeatQuestion());
    QCOMPARE(asked.buttons, PromptService::Buttons::YesNo);
    QCOMPARE(asked.defaultButton, PromptService::Answer::No);
    QCOMPARE(lines(m_log), 2);

    // Yes: the batch goes again.
    m_lab->prompts.queueAnswer(PromptService::Answer::Yes);
    QVERIFY(sendOnce());
    QCOMPARE(lines(m_log), 4);
    QCOMPARE(smsRecords(m_lab->session->company()->database()), 2);
}

void TstMessageWindows::noAccountSendsNothing()
{
    // The lab has no sms.ini: the window says so and stays open.
    Tdlgsmsv window(*m_lab->session, kPatients);
    window.senderBox()->setText(QStringLiteral("Molvar"));
    window.smsBox()->setPlainText(QStringLiteral("Hola"));
    window.send();
    QVERIFY(!window.showingResults());
    // QDialog::Rejected is 0, the initial result, so this only shows the window was not accepted.
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QCOMPARE(m_lab->prompts.prompts().size(), 1);
    QCOMPARE(m_lab->prompts.last().text, Tdlgsmsv::noAccountText());
    QCOMPARE(smsRecords(m_lab->session->company()->database()), 0);
}

// The rows are an empty sender, a 12-character one and one with a space. "Molvar", with 6
// characters, passes in the other tests.
void TstMessageWindows::badSenderRefused_data()
{
    QTest::addColumn<QString>("sender");
    QTest::newRow("empty") << QString();
    QTest::newRow("too long") << QStringLiteral("Laboratorios");
    QTest::newRow("blank") << QStringLiteral("Lab Dental");
}

// A refused sender gives one prompt with badSenderText, no results and no gateway request.
void TstMessageWindows::badSenderRefused()
{
    QFETCH(QString, sender);
    auto window = smsWindow();
    window->senderBox()->setText(sender);
    window->smsBox()->setPlainText(QStringLiteral("Hola"));
    window->send();
    QVERIFY(!window->showingResults());
    QCOMPARE(m_lab->prompts.prompts().size(), 1);
    QCOMPARE(m_lab->prompts.last().text, Tdlgsmsv::badSenderText());
    QCOMPARE(lines(m_log), 0);
}

// 170 characters are cut to 160 and still count as one message. 71 copies of "ó" already need two,
// so the number of messages depends on which characters are used, not only on length.
void TstMessageWindows::messageKeptWithin160()
{
    auto window = smsWindow();
    window->smsBox()->setPlainText(QStringLiteral("a").repeated(170));
    QCOMPARE(window->smsBox()->toPlainText().size(), 160);
    QCOMPARE(window->smsCounter()->text(), QStringLiteral("160 caracteres, 1 mensaje"));
    window->smsBox()->setPlainText(QStringLiteral("Cita el miércoles por la mañana: traiga la prótesis"));
    QCOMPARE(window->smsCounter()->text(), QStringLiteral("51 caracteres, 1 mensaje"));
    window->smsBox()->setPlainText(QStringLiteral("ó").repeated(71));
    QCOMPARE(window->smsCounter()->text(), QStringLiteral("71 caracteres, 2 mensajes"));
}

// The SMS window is reused with a mail sender aimed at the loopback SMTP server. Page 1 is the
// mail page, and the attachments box holds the file path.
void TstMessageWindows::mailEndsWithResultPerRecipient()
{
    QTemporaryDir outdir;
    LoopbackServer smtp(QStringLiteral("smtpserver.py"), {outdir.path()});
    QVERIFY(smtp.port() > 0);
    const QString attachment = QDir(m_dir->path()).filePath(QStringLiteral("tarifa.pdf"));
    {
        QFile f(attachment);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 tarifa");
    }

    auto window = smsWindow();
    window->setMailSender(std::make_unique<MailSender>(loopbackSettings(smtp.port())));
    // The company's address is the sender.
    Database &db = m_lab->session->company()->database();
    // The table is emptied first so that the inserted row, whose Email is the sender, is the only
    // one.
    db.exec(QStringLiteral("DELETE FROM parametros"));
    db.exec(QStringLiteral("INSERT INTO parametros (\"NOMBRE\", \"Email\") VALUES (?, ?)"),
            {QStringLiteral("Laboratorio"), QStringLiteral("lab@example.com")});
    window->pages()->setCurrentIndex(1);
    window->subjectBox()->setText(QStringLiteral("Nueva tarifa"));
    window->mailBox()->setPlainText(QStringLiteral("Adjuntamos la tarifa."));
    window->attachmentsBox()->setPlainText(attachment);
    window->send();

    // The results table uses the same layout as for SMS, with the e-mail address in the second
    // column. The refusal shows the server's 550 reply as its reason.
    QVERIFY(window->showingResults());
    QCOMPARE(window->results()->rowTexts(0),
             (QStringList{QStringLiteral("ANA PEREZ"), QStringLiteral("ana@example.com"), QStringLiteral("Enviado"), QString()}));
    QCOMPARE(window->results()->rowTexts(1),
             (QStringList{QStringLiteral("LUIS GOMEZ"), QStringLiteral("rechazo@example.com"), QStringLiteral("No enviado"),
                          QStringLiteral("550 5.1.1 Buzon inexistente")}));
    // Only the accepted message is stored, as outdir/1, with the attachment intact.
    QFile arrived(QDir(outdir.path()).filePath(QStringLiteral("1/tarifa.pdf")));
    QVERIFY(arrived.open(QIODevice::ReadOnly));
    QCOMPARE(arrived.readAll(), QByteArray("%PDF-1.4 tarifa"));
    QFile fields(QDir(outdir.path()).filePath(QStringLiteral("1/fields.json")));
    QVERIFY(fields.open(QIODevice::ReadOnly));
    // This check compares the raw text, so it depends on the server writing a space after the
    // colon.
    QVERIFY(fields.readAll().contains("\"from\": \"lab@example.com\""));
}

// With no recipients the window closes as accepted at once. No request is made and no prompt is
// shown, even though the credentials are empty.
void TstMessageWindows::noRecipientsClosesWithoutSending()
{
    Tdlgsmsv window(*m_lab->session, {});
    window.setGateway(std::make_unique<HttpSmsGateway>(QStringLiteral("http://127.0.0.1:%1").arg(m_gateway->port()),
                                                       QString(), QString(), QString()));
    window.senderBox()->setText(QStringLiteral("Molvar"));
    window.smsBox()->setPlainText(QStringLiteral("Hola"));
    window.send();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(lines(m_log), 0);
    QCOMPARE(m_lab->prompts.prompts().size(), 0);
}

// When the message is accepted the window shows "Correo enviado" and closes. A refusal, whether
// from the server or from the checks before sending, shows the reason after "No se ha enviado el
// correo:" and leaves the window open.
void TstMessageWindows::mailWindowSaysSentOnlyWhenAccepted_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("closed");

    QTest::newRow("accepted") << QStringLiteral("clinica@example.com") << QStringLiteral("Correo enviado") << true;
    QTest::newRow("refused by the server") << QStringLiteral("rechazo@example.com")
                                           << QStringLiteral("No se ha enviado el correo:\n550 5.1.1 Buzon inexistente") << false;
    QTest::newRow("refused before sending") << QStringLiteral("clinica@example.com\r\nBcc: x@example.com")
                                            << QStringLiteral("No se ha enviado el correo:\nDirección de correo no válida: \"clinica@example.com\r\nBcc: x@example.com\"")
                                            << false;
}

void TstMessageWindows::mailWindowSaysSentOnlyWhenAccepted()
{
    QFETCH(QString, to);
    QFETCH(QString, text);
    QFETCH(bool, closed);
    QTemporaryDir outdir;
    LoopbackServer smtp(QStringLiteral("smtpserver.py"), {outdir.path()});
    QVERIFY(smtp.port() > 0);

    Tdlgmail window(std::make_unique<MailSender>(loopbackSettings(smtp.port())));
    QCOMPARE(window.windowTitle(), QStringLiteral("Enviar Mail"));
    window.setFrom(QStringLiteral("lab@example.com"));
    window.setTo(to);
    window.setSubject(QStringLiteral("N/ALBARAN Nº:57"));
    window.setText(QStringLiteral("Apreciado Sres:"));
    QTest::mouseClick(window.sendButton(), Qt::LeftButton);

    // Each case shows exactly one prompt, captioned with the window title "Enviar Mail".
    QCOMPARE(m_lab->prompts.prompts().size(), 1);
    QCOMPARE(m_lab->prompts.last().caption, QStringLiteral("Enviar Mail"));
    QCOMPARE(m_lab->prompts.last().text, text);
    // The window closes only when the message was accepted, and only then does the server store
    // it.
    QCOMPARE(window.result() == QDialog::Accepted, closed);
    QCOMPARE(QDir(outdir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), closed ? 1 : 0);
}

// Both windows share the same ini file in m_dir. setFrom fills the empty box in the first window.
// After the user's edit and an accepted send, the next window starts with the edited sender, and
// setFrom leaves that filled box alone.
void TstMessageWindows::mailWindowProposesLastSender()
{
    QTemporaryDir outdir;
    LoopbackServer smtp(QStringLiteral("smtpserver.py"), {outdir.path()});
    QVERIFY(smtp.port() > 0);
    const QString ini = QDir(m_dir->path()).filePath(QStringLiteral("molvar.ini"));
    const QString company = QStringLiteral("empresa@example.com");

    Tdlgmail first(std::make_unique<MailSender>(loopbackSettings(smtp.port())), nullptr, ini);
    first.setFrom(company);
    QCOMPARE(first.fromBox()->text(), company);
    first.fromBox()->setText(QStringLiteral("yo@example.com"));
    first.setTo(QStringLiteral("clinica@example.com"));
    first.send();
    QCOMPARE(first.result(), int(QDialog::Accepted));

    Tdlgmail next(std::make_unique<MailSender>(loopbackSettings(smtp.port())), nullptr, ini);
    QCOMPARE(next.fromBox()->text(), QStringLiteral("yo@example.com"));
    next.setFrom(company);
    QCOMPARE(next.fromBox()->text(), QStringLiteral("yo@example.com"));
}

void TstMessageWindows::opensOnTheRecipientsOfThePatientsList()
{
    // The rows the patients' "E-mail / Sms" left in the user's work table,
    // in their order, are the window's recipients.
    QTemporaryDir work;
    // The work folder is taken from MOLVAR_WORK_DIR. The scope guard puts the old value back on
    // every exit, including an early return from a failed QVERIFY.
    const QByteArray previous = qgetenv("MOLVAR_WORK_DIR");
    qputenv("MOLVAR_WORK_DIR", work.path().toUtf8());
    const auto restore = qScopeGuard([&previous] { qputenv("MOLVAR_WORK_DIR", previous); });
    {
        std::unique_ptr<Database> db = PatientMailing::openWorkDatabase(work.path());
        for (const MessageRecipient &p : {kPatients.at(1), kPatients.at(0)})
            db->exec(QStringLiteral("INSERT INTO tmpenvio (\"Codigo\", \"Nombre\", \"Tlf\", \"Mail\") VALUES (?, ?, ?, ?)"),
                     {p.code, p.name, p.phone, p.mail});
    }
    MessagingWindows::registerAll();
    // The window is built through the registry's factory for "Tdlgsmsv", the same way the
    // application opens it.
    std::unique_ptr<QWidget> widget(WindowRegistry::factory(QStringLiteral("Tdlgsmsv"))(*m_lab->session, nullptr));
    auto *window = qobject_cast<Tdlgsmsv *>(widget.get());
    QVERIFY(window);
    QCOMPARE(window->recipientsGrid()->rowCount(), 2);
    const auto row = [window](int r) {
        QStringList cells;
        for (int c = 0; c < window->recipientsGrid()->columnCount(); ++c)
            cells << window->recipientsGrid()->item(r, c)->text();
        return cells;
    };
    // The columns are code as text, name, an empty third column, phone and mail.
    QCOMPARE(row(0), (QStringList{QStringLiteral("2"), QStringLiteral("LUIS GOMEZ"), QString(), QStringLiteral("000123"),
                                  QStringLiteral("rechazo@example.com")}));
    QCOMPARE(row(1), (QStringList{QStringLiteral("1"), QStringLiteral("ANA PEREZ"), QString(), QStringLiteral("600111222"),
                                  QStringLiteral("ana@example.com")}));
}

// The patients' range dialog of the reports: its "Selección" opens the
// patients' look-up list in selection mode, whose "E-mail / Sms" fills the
// recipients and opens the sender on them.
void TstMessageWindows::reachedFromTheRangeDialogsSelection()
{
    // Same work-folder override as above, restored on every exit.
    QTemporaryDir work;
    const QByteArray previous = qgetenv("MOLVAR_WORK_DIR");
    qputenv("MOLVAR_WORK_DIR", work.path().toUtf8());
    const auto restore = qScopeGuard([&previous] { qputenv("MOLVAR_WORK_DIR", previous); });
    Database &db = m_lab->session->company()->database();
    db.exec(QStringLiteral("INSERT INTO clientes (\"Codigo\", \"Nombre\", \"Tel1\") VALUES (1, 'ANA', '611111111')"));
    PatientWindows::registerAll();
    MessagingWindows::registerAll();

    // Keeps the last list report whose table is "clientes".
    const PredefinedReports::ListReport *patients = nullptr;
    for (const PredefinedReports::ListReport &r : PredefinedReports::lists()) {
        if (r.table == QLatin1String("clientes"))
            patients = &r;
    }
    QVERIFY(patients);
    Tdesdehasta range(*m_lab->session, *patients);
    QPushButton *selection = nullptr;
    for (QPushButton *b : range.findChildren<QPushButton *>()) {
        if (b->text() == QStringLiteral("Selección"))
            selection = b;
    }
    QVERIFY(selection);

    QString picked;
    QString opened;
    // The hook receives the list window that "Selección" would open. A failed QVERIFY inside it
    // leaves only the hook, but the failure is still recorded against the test.
    const auto previousPicker = Picker::setHook([&](QWidget &window) {
        picked = window.objectName();
        auto *list = qobject_cast<Tbrwclientes *>(&window);
        QVERIFY(list);
        QVERIFY(list->command(QStringLiteral("E-mail / Sms"))->isEnabled());
        list->grid()->selectRow(0);
        // The modal dialog is not run: its class name is recorded and Rejected is returned. The
        // hook is cleared right after the trigger, so later dialogs run normally.
        ModalRunner::setHook([&](QDialog &d) {
            opened = QString::fromLatin1(d.metaObject()->className());
            return int(QDialog::Rejected);
        });
        list->command(QStringLiteral("E-mail / Sms"))->trigger();
        ModalRunner::setHook({});
    });
    selection->click();
    // The previous picker hook is put back so that other tests are not affected.
    Picker::setHook(previousPicker);
    // picked must equal kind(), so the list window's objectName is its kind.
    QCOMPARE(picked, Tbrwclientes::kind());
    QCOMPARE(opened, QStringLiteral("molvar::Tdlgsmsv"));
    QCOMPARE(m_lab->prompts.prompts().size(), 0);
}

QTEST_MAIN(TstMessageWindows)

#include "tst_messagewindows.moc"
