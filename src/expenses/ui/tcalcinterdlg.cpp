/*
 * Computes a monthly loan repayment schedule from capital, yearly rate and years, and shows it in
 * a table. The schedule is also stored in a work database in the user's folder for the report
 * preview. That database opens lazily through work(). Opening the dialog, "Borrar" and each
 * "Calcular" go through it, and any failure is shown and stops the step. Amounts and month numbers
 * are formatted with Spanish separators by the static helpers.
 */
#include "tcalcinterdlg.h"

#include "companysession.h"
#include "database.h"
#include "databaseerror.h"
#include "documenttotals.h"
#include "loanschedule.h"
#include "promptservice.h"
#include "reportfile.h"
#include "reportlauncher.h"
#include "screenplacement.h"
#include "workspace.h"

#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace molvar {

namespace {

// Spanish conventions: a comma for decimals and a dot for thousands.
const QLocale kSpanish(QLocale::Spanish, QLocale::Spain);

// A whole number as typed, or the refusal naming the text.
qint64 wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        throw DatabaseError(OtherError, QStringLiteral("'%1' no es un número entero válido").arg(text));
    return value;
}

// The whole part with a dot every three digits, as "#,###" shows it.
QString grouped(qint64 whole)
{
    QString digits = QString::number(whole < 0 ? -whole : whole);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return whole < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace

Tcalcinterdlg::Tcalcinterdlg(CompanySession &session, const QString &workFolder, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_workFolder(workFolder)
{
    setObjectName(QStringLiteral("Tcalcinterdlg"));
    setWindowTitle(QStringLiteral("Calcular interés"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *form = new QFormLayout;
    m_capital = new QLineEdit(QStringLiteral("180000"), this);
    m_capital->setObjectName(QStringLiteral("capital"));
    form->addRow(QStringLiteral("Capital"), m_capital);
    m_rate = new QLineEdit(QStringLiteral("2,76"), this);
    m_rate->setObjectName(QStringLiteral("interes"));
    // A yearly rate in per cent, up to 4 decimals after a comma.
    auto *rateValidator = new QDoubleValidator(-1000, 1000, 4, m_rate);
    rateValidator->setLocale(kSpanish);
    rateValidator->setNotation(QDoubleValidator::StandardNotation);
    m_rate->setValidator(rateValidator);
    form->addRow(QStringLiteral("Interés"), m_rate);
    m_years = new QLineEdit(QStringLiteral("15"), this);
    m_years->setObjectName(QStringLiteral("anos"));
    form->addRow(QStringLiteral("Años"), m_years);

    m_calculate = new QPushButton(QStringLiteral("Calcular"), this);
    m_clear = new QPushButton(QStringLiteral("Borrar"), this);
    m_print = new QPushButton(QStringLiteral("Imprimir"), this);
    m_quit = new QPushButton(QStringLiteral("Salir"), this);
    // With no auto-default button, Return in a box presses none of the four.
    for (QPushButton *b : {m_calculate, m_clear, m_print, m_quit})
        b->setAutoDefault(false);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_calculate, m_clear, m_print, m_quit})
        buttons->addWidget(b);
    buttons->addStretch(1);

    m_list = new QTableWidget(0, 5, this);
    m_list->setObjectName(QStringLiteral("lista"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("Plazos"), QStringLiteral("Intereses"),
                                       QStringLiteral("Capital amortizable"), QStringLiteral("Cuota mensual"),
                                       QStringLiteral("Capital pendiente")});
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    auto *top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    resize(640, 520);
    ScreenPlacement::centre(*this);

    connect(m_calculate, &QPushButton::clicked, this, &Tcalcinterdlg::calculate);
    connect(m_clear, &QPushButton::clicked, this, &Tcalcinterdlg::clearAll);
    connect(m_print, &QPushButton::clicked, this, &Tcalcinterdlg::printSchedule);
    connect(m_quit, &QPushButton::clicked, this, &QDialog::reject);

    // Empties the stored schedule from any earlier session. If the database cannot open, work()
    // has already shown why.
    if (Database *db = work()) {
        try {
            LoanSchedule::clear(*db);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
    }
}

Tcalcinterdlg::~Tcalcinterdlg() = default;

// m_work stays null after a failure, so the next call tries to open it again.
Database *Tcalcinterdlg::work()
{
    if (!m_work) {
        try {
            m_work = LoanSchedule::openWorkDatabase(m_workFolder);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            return nullptr;
        }
    }
    return m_work.get();
}

void Tcalcinterdlg::calculate()
{
    bool rateOk = false;
    // "2,76" parses to 2.76. A rate that does not parse, or is 0, makes calculate return silently,
    // as do empty capital or years.
    const double rate = kSpanish.toDouble(m_rate->text().trimmed(), &rateOk);
    if (m_capital->text().trimmed().isEmpty() || !rateOk || rate == 0 || m_years->text().trimmed().isEmpty())
        return;
    // Emptied first, so a refused or failed calculation leaves no stale rows.
    m_list->setRowCount(0);
    PromptService &prompts = PromptService::instance();
    try {
        const qint64 capital = wholeNumber(m_capital->text());
        const qint64 years = wholeNumber(m_years->text());
        // True for 0 or negative years. A negative value stops after the message, while 0 goes on
        // so that LoanSchedule's refusal reaches the catch.
        if (years * 12 < 1) {
            prompts.showMessage(QStringLiteral("Molvar"), LoanSchedule::noMonthsMessage(), PromptService::Icon::Information);
            m_capital->setFocus(Qt::OtherFocusReason);
            if (years != 0)
                return;
        }
        const QList<LoanSchedule::Month> months =
            LoanSchedule::compute(double(capital), rate, int(years));
        if (years == 0)
            LoanSchedule::instalment(double(capital), rate, 0); // 0 months: no instalment, refused
        Database *db = work();
        if (!db)
            return;
        // Stored before display, so an error from store leaves the list empty.
        LoanSchedule::store(*db, months);
        m_list->setRowCount(int(months.size()));
        for (int row = 0; row < months.size(); ++row) {
            const LoanSchedule::Month &m = months.at(row);
            const QStringList cells{formatMonth(m.number), formatAmount(m.interest), formatAmount(m.repaid),
                                    formatAmount(m.payment), formatAmount(m.owed)};
            for (int c = 0; c < cells.size(); ++c) {
                auto *item = new QTableWidgetItem(cells.at(c));
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_list->setItem(row, c, item);
            }
        }
    } catch (const DatabaseError &e) {
        // The expected LoanSchedule refusal shows as information. Any other error shows as an
        // error.
        if (e.message() == LoanSchedule::failedMessage())
            prompts.showMessage(QStringLiteral("Molvar"), e.message(), PromptService::Icon::Information);
        else
            prompts.showError(e);
    }
}

void Tcalcinterdlg::printSchedule()
{
    Database *db = work();
    if (!db)
        return;
    ReportRun::Request request;
    // The report file is resolved in the workspace's report folder, and the preview runs over the
    // work database's location.
    request.path = ReportFile::resolve(m_session.workspace().folder().reportFolder(),
                                       QStringLiteral("simulador_hipoteca.qr2"));
    ReportLauncher::previewWorkTables(m_session, db->location(), request, this);
}

// The boxes and list are cleared even when the work database cannot be opened.
void Tcalcinterdlg::clearAll()
{
    if (Database *db = work()) {
        try {
            LoanSchedule::clear(*db);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
    }
    m_capital->clear();
    m_rate->clear();
    m_years->clear();
    m_list->setRowCount(0);
    m_capital->setFocus(Qt::OtherFocusReason);
}

QString Tcalcinterdlg::formatMonth(int month)
{
    // Month 0 shows blank. Month 1234 shows "1.234".
    return month == 0 ? QString() : grouped(month);
}

QString Tcalcinterdlg::formatAmount(double amount)
{
    // Rounded to cents first. For 1234.5: 123450 cents gives "1.234", and the fraction "50" loses
    // its trailing zero, so the result is "1.234,5". For 0.05 the result is "0,05", and an amount
    // under half a cent shows blank.
    const qint64 cents = qint64(std::llround(double(DocumentTotals::rnd2(amount)) * 100));
    if (cents == 0)
        return QString();
    const qint64 absolute = cents < 0 ? -cents : cents;
    QString text = grouped(absolute / 100);
    if (const qint64 fraction = absolute % 100; fraction != 0) {
        QString decimals = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        if (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        text += QLatin1Char(',') + decimals;
    }
    return cents < 0 ? QLatin1Char('-') + text : text;
}

} // namespace molvar
