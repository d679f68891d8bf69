#pragma once

#include "deliveryresult.h"
#include "messagerecipient.h"

#include <QDialog>
#include <QList>

#include <memory>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace molvar {

class CompanySession;
class DeliveryResultsTable;
class MailSender;
class SmsGateway;

// "Envio de sms's, e mail, etc.": one SMS or one e-mail to every chosen
// patient. The recipients come from the patients' list (the work table
// tmpenvio); "Aceptar" sends through the page that is showing, and the
// window then shows one result per recipient (sent, or not and why) with
// "Cerrar". With no recipient, "Aceptar" closes without sending.
//
// SMS: "Remitente" must be what gateways accept; "Mensaje" holds at most
// 160 characters and shows its character and part count. Each accepted
// message is recorded in sms with the day it went out; a batch already
// sent today asks before it goes again. The gateway is the account's HTTP
// gateway of sms.ini unless setGateway() gave another.
//
// E-mail: one message per recipient with the subject, text and attached
// files, through the company's SMTP settings (or the user's mail program
// when no server is set), unless setMailSender() gave another.
class Tdlgsmsv : public QDialog
{
    Q_OBJECT

public:
    Tdlgsmsv(CompanySession &session, QList<MessageRecipient> recipients, QWidget *parent = nullptr);
    ~Tdlgsmsv() override;

    void setGateway(std::unique_ptr<SmsGateway> gateway);
    void setMailSender(std::unique_ptr<MailSender> sender);

    static QString caption() { return QStringLiteral("Envio de sms's, e mail, etc."); }
    static QString badSenderText()
    {
        return QStringLiteral("Remitente no válido: hasta 11 letras y números, o un número de teléfono");
    }
    static QString noMessageText() { return QStringLiteral("Escriba el mensaje"); }
    static QString noAccountText()
    {
        return QStringLiteral("No hay cuenta del servicio de SMS: indique Usuario y Cuenta en sms.ini");
    }

    // "Aceptar": sends through the page showing.
    void send();

    QTabWidget *pages() const { return m_pages; }
    QTableWidget *recipientsGrid() const { return m_grid; }
    QLineEdit *senderBox() const { return m_sender; }
    QPlainTextEdit *smsBox() const { return m_sms; }
    QLabel *smsCounter() const { return m_counter; }
    QLineEdit *subjectBox() const { return m_subject; }
    QPlainTextEdit *mailBox() const { return m_mail; }
    QPlainTextEdit *attachmentsBox() const { return m_attachments; }
    QPushButton *acceptButton() const { return m_accept; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The result list, shown once the messages went.
    DeliveryResultsTable *results() const { return m_results; }
    bool showingResults() const;

private:
    void sendSms();
    void sendMail();
    void showResults(const QList<DeliveryResult> &results);
    void limitSms();
    void attachFiles();
    void warn(const QString &text);

    CompanySession &m_session;
    QList<MessageRecipient> m_recipients;
    std::unique_ptr<SmsGateway> m_gateway;
    std::unique_ptr<MailSender> m_mailSender;

    QStackedWidget *m_stack = nullptr;
    QTableWidget *m_grid = nullptr;
    QTabWidget *m_pages = nullptr;
    QDateEdit *m_date = nullptr;
    QLineEdit *m_sender = nullptr;
    QPlainTextEdit *m_sms = nullptr;
    QLabel *m_counter = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_mail = nullptr;
    QPlainTextEdit *m_attachments = nullptr;
    DeliveryResultsTable *m_results = nullptr;
    QPushButton *m_accept = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace molvar
