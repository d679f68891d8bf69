/*
 * Statement dialog for one clinic between two dates. The constructor builds the date range, grid,
 * balance labels and buttons and calls refresh once, so the dialog opens filled. refresh reads
 * ClinicStatement through a read-only session opened on first use and fills the grid. print and
 * sendByEmail both first write the PDF from m_statement through printToPdf into a file named after
 * the clinic in the export folder, then open it or attach it to a mail dialog. Dates edited but
 * not shown with "Mostrar" therefore do not reach the PDF or the mail.
 */
#include "textracto.h"

#include "companysession.h"
#include "databaseerror.h"
#include "insightprinting.h"
#include "insightsession.h"
#include "insightvalues.h"
#include "mailbatch.h"
#include "modalrunner.h"
#include "promptservice.h"
#include "mailsender.h"
#include "readonlysession.h"
#include "reportdata.h"
#include "reporterror.h"
#include "tdlgmail.h"
#include "tdm1.h"

#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace molvar {

namespace {

void showError(const QString &text)
{
    PromptService::instance().showMessage(QStringLiteral("Error"), text, PromptService::Icon::Error);
}

// A cell with the given text, right-aligned when it holds an amount.
QTableWidgetItem *item(const QString &text, bool amount = false)
{
    auto *i = new QTableWidgetItem(text);
    if (amount)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

} // namespace

// The clinic is fixed for the dialog's life; the caller proposes the dates, which the user can
// change.
Textracto::Textracto(CompanySession &session, double clinic, const QDate &from, const QDate &to, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_clinic(clinic)
{
    setWindowTitle(caption());
    m_name = new QLabel(this);
    m_from = new QDateEdit(from, this);
    m_to = new QDateEdit(to, this);
    for (QDateEdit *d : {m_from, m_to}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    auto *showButton = new QPushButton(QStringLiteral("Mostrar"), this);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Desde"), this));
    top->addWidget(m_from);
    top->addWidget(new QLabel(QStringLiteral("Hasta"), this));
    top->addWidget(m_to);
    top->addWidget(showButton);
    top->addStretch(1);

    // Seven columns, filled in this order by refresh.
    m_table = new QTableWidget(0, 7, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Tipo"), QStringLiteral("Documento"),
                                        QStringLiteral("Concepto"), QStringLiteral("Cargo"), QStringLiteral("Abono"),
                                        QStringLiteral("Saldo")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_opening = new QLabel(this);
    m_closing = new QLabel(this);

    auto *printButton = new QPushButton(QStringLiteral("Imprimir"), this);
    auto *mailButton = new QPushButton(QStringLiteral("Enviar por email"), this);
    auto *closeButton = new QPushButton(QStringLiteral("Salir"), this);
    for (QPushButton *b : {showButton, printButton, mailButton, closeButton})
        b->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_opening);
    bottom->addWidget(m_closing);
    bottom->addStretch(1);
    bottom->addWidget(printButton);
    bottom->addWidget(mailButton);
    bottom->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);
    resize(850, 500);

    connect(showButton, &QPushButton::clicked, this, &Textracto::refresh);
    connect(printButton, &QPushButton::clicked, this, &Textracto::print);
    connect(mailButton, &QPushButton::clicked, this, &Textracto::sendByEmail);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // The first load happens here; if it fails, the message is shown and the dialog is still built
    // with an empty grid.
    refresh();
}

Textracto::~Textracto() = default;

bool Textracto::refresh()
{
    // On a DatabaseError the previous statement and grid are kept and false is returned.
    try {
        if (!m_reader)
            m_reader = InsightSession::open(m_session);
        m_statement = ClinicStatement::of(*m_reader, m_clinic, m_from->date(), m_to->date());
    } catch (const DatabaseError &e) {
        showError(e.message());
        return false;
    }
    // The heading takes the clinic's name from the statement just read.
    m_name->setText(QStringLiteral("Clínica %1 %2").arg(InsightValues::code(m_clinic), m_statement.name));
    m_table->setRowCount(0);
    for (const ClinicStatement::Entry &e : std::as_const(m_statement.entries)) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, item(e.date.toString(QStringLiteral("dd/MM/yyyy"))));
        m_table->setItem(row, 1, item(ClinicStatement::kindText(e.kind)));
        m_table->setItem(row, 2, item(e.series + QLatin1Char('-') + InsightValues::code(e.number)));
        m_table->setItem(row, 3, item(e.text));
        // A zero charge or payment leaves its cell empty, while the balance is shown on every row,
        // zero included.
        m_table->setItem(row, 4, item(e.charge ? InsightValues::money(e.charge) : QString(), true));
        m_table->setItem(row, 5, item(e.payment ? InsightValues::money(e.payment) : QString(), true));
        m_table->setItem(row, 6, item(InsightValues::money(e.balance), true));
    }
    m_table->resizeColumnsToContents();
    // The opening and closing balances appear under the grid, formatted from cents like the grid
    // amounts.
    m_opening->setText(QStringLiteral("Saldo anterior: %1").arg(InsightValues::money(m_statement.opening)));
    m_closing->setText(QStringLiteral("Saldo final: %1").arg(InsightValues::money(m_statement.closing)));
    return true;
}

// The file name carries the clinic's code, so statements of different clinics get different files
// while printing the same clinic again reuses the name.
QString Textracto::pdfFile() const
{
    return QDir(m_session.workspace().folder().exportFolder())
        .filePath(QStringLiteral("extracto_%1.pdf").arg(InsightValues::code(m_clinic)));
}

QString Textracto::printToPdf(const QString &pdfPath)
{
    try {
        // The PDF's folder is created if missing before the report is written.
        QDir().mkpath(QFileInfo(pdfPath).absolutePath());
        InsightPrinting::writePdf(m_session.workspace().folder().reportFolder(), InsightPrinting::statementReport(),
                                  InsightPrinting::statementData(m_statement), InsightPrinting::statementParameters(m_statement),
                                  pdfPath);
    } catch (const ReportError &e) {
        showError(e.message());
        return QString();
    }
    return pdfPath;
}

// The PDF is opened only when it was written.
void Textracto::print()
{
    const QString pdf = printToPdf(pdfFile());
    if (!pdf.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(pdf));
}

void Textracto::sendByEmail()
{
    // The PDF is written first; when that fails its message was already shown and no mail dialog
    // opens.
    const QString pdf = printToPdf(pdfFile());
    if (pdf.isEmpty())
        return;
    // The mail dialog takes its settings from the workspace's root folder.
    Tdlgmail mail(Tdlgmail::fromSettings(m_session.workspace().folder().root()), this);
    // The recipient is the clinic's address from the statement.
    mail.setTo(m_statement.email);
    // The sender is the company's address only when a company is open.
    if (m_session.company())
        mail.setFrom(MailBatch::companyAddress(m_session.company()->database()));
    mail.setSubject(subject());
    // The body names the period of the statement actually printed, not the dates in the boxes.
    mail.setText(QStringLiteral("Adjuntamos el extracto de su cuenta del %1 al %2.")
                     .arg(m_statement.from.toString(QStringLiteral("dd/MM/yyyy")), m_statement.to.toString(QStringLiteral("dd/MM/yyyy"))));
    // The attachment is the PDF just written.
    mail.setAttachment(pdf);
    ModalRunner::run(mail);
}

} // namespace molvar
