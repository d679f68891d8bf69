/*
 * A dialog that sends one SMS or one e-mail to each recipient it is given. A stacked widget holds
 * two pages: the sending page (recipient grid plus " sms's " and " e mail " tabs) and the results
 * table. `send()` dispatches on the current tab. The SMS path checks the sender, text and account,
 * creates an `HttpSmsGateway` on first use and lets `SmsBatch` detect a repeat before sending. The
 * mail path builds a `MailSender` on first use, chooses the From address and splits the attachment
 * lines. Both paths finish in `showResults()`, which swaps the stack to the results page. After
 * that, `send()` does nothing more.
 */
#include "tdlgsmsv.h"

#include "companysession.h"
#include "databaseerror.h"
#include "deliveryresultstable.h"
#include "emailsettings.h"
#include "folderlists.h"
#include "httpsmsgateway.h"
#include "mailbatch.h"
#include "mailsender.h"
#include "promptservice.h"
#include "secretstore.h"
#include "smsbatch.h"
#include "smstext.h"
#include "tdm1.h"
#include "workspace.h"

#include <QApplication>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace molvar {

namespace {

// The most characters `limitSms()` lets the SMS box hold.
constexpr int kSmsLimit = 160;

// Shows the busy cursor while a batch goes out.
class BusyCursor
{
public:
    // The cursor is restored in the destructor, so leaving the scope restores it even when a batch
    // throws a `DatabaseError`.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The recipients are moved in and fixed for the dialog's life; the grid gets exactly one row per
// recipient.
Tdlgsmsv::Tdlgsmsv(CompanySession &session, QList<MessageRecipient> recipients, QWidget *parent)
    : QDialog(parent), m_session(session), m_recipients(std::move(recipients))
{
    setWindowTitle(caption());
    setModal(true);

    m_stack = new QStackedWidget(this);

    // The recipients and the two pages.
    auto *sending = new QWidget(m_stack);
    auto *sendingLayout = new QVBoxLayout(sending);
    sendingLayout->setContentsMargins(0, 0, 0, 0);
    m_grid = new QTableWidget(int(m_recipients.size()), 5, sending);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Nombre"), QStringLiteral("Apellidos"),
                                       QStringLiteral("Tlf"), QStringLiteral("Mail")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    for (int r = 0; r < m_recipients.size(); ++r) {
        const MessageRecipient &p = m_recipients.at(r);
        // The numeric code is shown with no decimals: 42.0 shows as "42".
        const QStringList cells{QString::number(p.code, 'f', 0), p.name, p.surname, p.phone, p.mail};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    sendingLayout->addWidget(m_grid, 1);

    m_pages = new QTabWidget(sending);
    auto *smsPage = new QWidget(m_pages);
    auto *smsForm = new QFormLayout(smsPage);
    // The date box shows today and cannot be edited.
    m_date = new QDateEdit(QDate::currentDate(), smsPage);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Each record carries the day its message really went out.
    m_date->setReadOnly(true);
    smsForm->addRow(QStringLiteral("Fecha"), m_date);
    m_sender = new QLineEdit(smsPage);
    // "Remitente" accepts at most 15 characters; `SmsText::isValidSender` decides what is valid
    // within that.
    m_sender->setMaxLength(15);
    smsForm->addRow(QStringLiteral("Remitente"), m_sender);
    m_sms = new QPlainTextEdit(smsPage);
    auto *smsLabel = new QLabel(QStringLiteral("Mensaje\n(160 caracteres Max)"), smsPage);
    smsForm->addRow(smsLabel, m_sms);
    // The counter starts with the description of an empty text and is refreshed by `limitSms()` on
    // every edit.
    m_counter = new QLabel(SmsText::describe(QString()), smsPage);
    smsForm->addRow(QString(), m_counter);
    connect(m_sms, &QPlainTextEdit::textChanged, this, &Tdlgsmsv::limitSms);
    m_pages->addTab(smsPage, QStringLiteral(" sms's "));

    auto *mailPage = new QWidget(m_pages);
    auto *mailForm = new QFormLayout(mailPage);
    m_subject = new QLineEdit(mailPage);
    mailForm->addRow(QStringLiteral("Asunto"), m_subject);
    m_mail = new QPlainTextEdit(mailPage);
    mailForm->addRow(QStringLiteral("Mensaje"), m_mail);
    m_attachments = new QPlainTextEdit(mailPage);
    // No wrapping keeps one path per visible line, matching the line split in `sendMail()`.
    m_attachments->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *attach = new QPushButton(QStringLiteral("Adjuntar Fich."), mailPage);
    connect(attach, &QPushButton::clicked, this, &Tdlgsmsv::attachFiles);
    auto *attachLabel = new QWidget(mailPage);
    auto *attachColumn = new QVBoxLayout(attachLabel);
    attachColumn->setContentsMargins(0, 0, 0, 0);
    attachColumn->addWidget(new QLabel(QStringLiteral("Ficheros\nadjuntos"), attachLabel));
    attachColumn->addWidget(attach);
    attachColumn->addStretch();
    mailForm->addRow(attachLabel, m_attachments);
    m_pages->addTab(mailPage, QStringLiteral(" e mail "));
    sendingLayout->addWidget(m_pages);
    m_stack->addWidget(sending);

    // The results table is the stack's second page; `showingResults()` tests for it.
    m_results = new DeliveryResultsTable(m_stack);
    m_stack->addWidget(m_results);

    m_accept = new QPushButton(QStringLiteral("Aceptar"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_accept->setDefault(true);
    connect(m_accept, &QPushButton::clicked, this, &Tdlgsmsv::send);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_accept);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_stack, 1);
    layout->addLayout(buttons);
    resize(720, 560);
}

Tdlgsmsv::~Tdlgsmsv() = default;

void Tdlgsmsv::setGateway(std::unique_ptr<SmsGateway> gateway)
{
    m_gateway = std::move(gateway);
}

void Tdlgsmsv::setMailSender(std::unique_ptr<MailSender> sender)
{
    m_mailSender = std::move(sender);
}

bool Tdlgsmsv::showingResults() const
{
    // This is true once `showResults()` has run, which is the only place that switches the stack.
    return m_stack->currentWidget() == m_results;
}

void Tdlgsmsv::send()
{
    // Once results are shown, "Aceptar" is hidden and any further call is ignored, so a batch
    // cannot go out twice from one window.
    if (showingResults())
        return;
    if (m_recipients.isEmpty()) {
        accept();
        return;
    }
    try {
        // Tab 0 is the SMS page; any other tab sends e-mail.
        if (m_pages->currentIndex() == 0)
            sendSms();
        else
            sendMail();
    } catch (const DatabaseError &e) {
        // A database error from either path is shown and the window stays on the sending page.
        PromptService::instance().showError(e);
    }
}

void Tdlgsmsv::sendSms()
{
    const QString sender = m_sender->text().trimmed();
    const QString text = m_sms->toPlainText();
    // The checks run in order (sender, then text, then account); the first that fails warns,
    // focuses the box if it has one, and sends nothing.
    if (!SmsText::isValidSender(sender)) {
        warn(badSenderText());
        m_sender->setFocus();
        return;
    }
    if (text.trimmed().isEmpty()) {
        warn(noMessageText());
        m_sms->setFocus();
        return;
    }
    // A gateway given by `setGateway()` or built on an earlier call is reused; a new one is only
    // built from the session's SMS settings when none exists.
    if (!m_gateway) {
        // Without an account the gateway cannot even be reached: nothing is
        // sent and the window stays open.
        if (m_session.sms().user.isEmpty() || m_session.sms().account.isEmpty()) {
            warn(noAccountText());
            return;
        }
        m_gateway = std::make_unique<HttpSmsGateway>(m_session.sms());
    }
    SmsBatch batch(m_session.company()->database(), *m_gateway);
    // A batch that `SmsBatch` reports as already sent today is only repeated if the user answers
    // Yes; the question defaults to No, and refusing leaves the window open.
    if (batch.alreadySent(sender, text, m_recipients, QDate::currentDate())
        && !PromptService::instance().askYesNo(QStringLiteral("Atención"), SmsBatch::repeatQuestion(),
                                               PromptService::Icon::Question, PromptService::Answer::No))
        return;
    QList<DeliveryResult> results;
    {
        BusyCursor busy;
        results = batch.send(sender, text, m_recipients);
    }
    showResults(results);
}

void Tdlgsmsv::sendMail()
{
    // The mail sender is built on first use from the workspace root folder and the settings
    // folder, and is then kept for later calls.
    if (!m_mailSender) {
        const QString settingsFolder = FolderLists::settingsFolder();
        EmailSettings settings;
        settings.load(m_session.workspace().folder().root(), settingsFolder, SecretStore(settingsFolder));
        m_mailSender = std::make_unique<MailSender>(settings);
    }
    // The sender's default From address is used when it has one; otherwise the company address
    // from the database is used.
    QString from = m_mailSender->defaultSender();
    if (from.isEmpty())
        from = MailBatch::companyAddress(m_session.company()->database());
    QStringList attachments;
    // Each non-blank line is one attachment path, trimmed; empty and whitespace-only lines are
    // dropped.
    for (const QString &line : m_attachments->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.trimmed().isEmpty())
            attachments << line.trimmed();
    QList<DeliveryResult> results;
    {
        BusyCursor busy;
        results = MailBatch(*m_mailSender).send(from, m_subject->text(), m_mail->toPlainText(), attachments,
                                                m_recipients);
    }
    showResults(results);
}

void Tdlgsmsv::showResults(const QList<DeliveryResult> &results)
{
    // The Accept button is hidden and Cancel becomes "Cerrar", so the only way on from the results
    // is to close the dialog.
    m_results->setResults(results);
    m_stack->setCurrentWidget(m_results);
    m_accept->hide();
    m_cancel->setText(QStringLiteral("Cerrar"));
    m_cancel->setFocus();
}

void Tdlgsmsv::limitSms()
{
    QString text = m_sms->toPlainText();
    // Text past the limit is cut: pasting 170 characters keeps the first 160. The signal blocker
    // stops `setPlainText` from firing `textChanged` and calling back into this method, and the
    // cursor is moved to the end.
    if (text.size() > kSmsLimit) {
        text.truncate(kSmsLimit);
        const QSignalBlocker block(m_sms);
        m_sms->setPlainText(text);
        m_sms->moveCursor(QTextCursor::End);
    }
    // The counter describes the text after any cut, so it never reports more than the limit.
    m_counter->setText(SmsText::describe(text));
}

void Tdlgsmsv::attachFiles()
{
    // Every chosen file is appended as its own line; choosing the same file twice lists it twice.
    const QStringList files = QFileDialog::getOpenFileNames(this, QString(), QString(), QStringLiteral("All files (*)"));
    for (const QString &file : files)
        m_attachments->appendPlainText(file);
}

void Tdlgsmsv::warn(const QString &text)
{
    // Every validation warning goes out with the same "Atención" title and warning icon.
    PromptService::instance().showMessage(QStringLiteral("Atención"), text, PromptService::Icon::Warning);
}

} // namespace molvar
