/*
 * A report dialog that asks for a date range and a from/to range of codes, checks each code
 * through m_range.name, and previews the report file that m_range names with those values as
 * parameters. The constructor builds the form and gives each code box a picker button and a check
 * run when the box is left. printReport() checks both codes again, sends a date only when one is
 * set, and calls prepare() before previewing. prepare() is where extra parameters can join the
 * request; here it adds none. addCheckBox() appends a check-box row to the same form.
 */
#include "expenserangedialog.h"

#include "companysession.h"
#include "databaseerror.h"
#include "leavefieldcheck.h"
#include "picker.h"
#include "promptservice.h"
#include "reportfile.h"
#include "reportlauncher.h"
#include "screenplacement.h"
#include "workspace.h"
#include "windowregistry.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace molvar {

namespace {

QDateEdit *dateBox(QWidget *parent, const QString &name, const QDate &date)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // The minimum date stands for "no date", shown blank.
    edit->setSpecialValueText(QStringLiteral(" "));
    // An invalid date is shown as the minimum date, which the special value text displays as
    // blank. The "from" date starts blank and the "to" date starts at today.
    edit->setDate(date.isValid() ? date : edit->minimumDate());
    return edit;
}

} // namespace

ExpenseRangeDialog::ExpenseRangeDialog(CompanySession &session, const QString &kind, const QString &caption, Range range,
                                       QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_range(std::move(range))
{
    setObjectName(kind);
    setWindowTitle(caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_form = new QFormLayout;
    m_fromDate = dateBox(this, QStringLiteral("fecha1"), QDate());
    m_toDate = dateBox(this, QStringLiteral("fecha2"), QDate::currentDate());
    m_form->addRow(QStringLiteral("Desde fecha"), m_fromDate);
    m_form->addRow(QStringLiteral("Hasta fecha"), m_toDate);

    const auto codeRow = [this](const QString &label, const QString &name, const QString &code, QLineEdit *&box,
                                QLineEdit *&nameBox) {
        auto *row = new QHBoxLayout;
        box = new QLineEdit(code, this);
        box->setObjectName(name);
        // A code is limited to seven characters.
        box->setMaxLength(7);
        box->setMaximumWidth(80);
        auto *button = new QPushButton(QStringLiteral("..."), this);
        button->setObjectName(name + QStringLiteral("_buscar"));
        button->setToolTip(QStringLiteral("Selección"));
        button->setAutoDefault(false);
        // The picker button is enabled only when a window of the picker kind is registered.
        button->setEnabled(WindowRegistry::has(m_range.pickerKind));
        nameBox = new QLineEdit(this);
        nameBox->setObjectName(name + QStringLiteral("_nombre"));
        nameBox->setReadOnly(true);
        nameBox->setFocusPolicy(Qt::NoFocus);
        nameBox->setMinimumWidth(240);
        row->addWidget(box);
        row->addWidget(button);
        row->addWidget(nameBox, 1);
        m_form->addRow(label, row);
        // The click handler keeps the two widgets of this row, so each button fills its own boxes.
        QLineEdit *b = box;
        QLineEdit *n = nameBox;
        connect(button, &QPushButton::clicked, this, [this, b, n] { pick(b, n); });
    };
    codeRow(m_range.fromLabel, QStringLiteral("desde"), m_range.first, m_from, m_fromName);
    codeRow(m_range.toLabel, QStringLiteral("hasta"), m_range.last, m_to, m_toName);

    m_print = new QPushButton(QStringLiteral("Imprimir informe"), this);
    m_print->setObjectName(QStringLiteral("imprimir"));
    m_quit = new QPushButton(QStringLiteral("Salir"), this);
    m_quit->setObjectName(QStringLiteral("salir"));
    for (QPushButton *b : {m_print, m_quit})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addWidget(m_quit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addLayout(buttons);
    connect(m_quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_print, &QPushButton::clicked, this, &ExpenseRangeDialog::printReport);

    // Leaving either code box runs the same check() that printing runs.
    new LeaveFieldCheck(m_from, m_quit, [this] { return check(m_from, m_fromName); });
    new LeaveFieldCheck(m_to, m_quit, [this] { return check(m_to, m_toName); });
    for (auto [box, name] : {std::pair{m_from, m_fromName}, std::pair{m_to, m_toName}}) {
        try {
            // The names are filled in at start. A lookup error leaves the name blank here and is
            // reported later, when the box is left.
            name->setText(m_range.name(box->text()).value_or(QString()));
        } catch (const DatabaseError &) {
            // Shown blank; leaving the box reports.
        }
    }
    ScreenPlacement::centre(*this);
}

void ExpenseRangeDialog::prepare(ReportRun::Request &) const
{
}

void ExpenseRangeDialog::printReport()
{
    // A failed check shows its message and stops the print.
    if (!check(m_from, m_fromName) || !check(m_to, m_toName))
        return;
    ReportRun::Request request;
    request.path = ReportFile::resolve(m_session.workspace().folder().reportFolder(), m_range.reportFile);
    // The blank date box is the widest range (the report's defaults).
    if (m_fromDate->date() != m_fromDate->minimumDate())
        request.parameters.insert(QStringLiteral("fecha1"), m_fromDate->date());
    if (m_toDate->date() != m_toDate->minimumDate())
        request.parameters.insert(QStringLiteral("fecha2"), m_toDate->date());
    const auto code = [this](const QLineEdit *box) -> QVariant {
        const QString text = box->text().trimmed();
        // With numeric codes the trimmed text is sent as a number, so "7" is sent as 7.0;
        // otherwise it is sent as the text itself.
        return m_range.numericCodes ? QVariant(text.toDouble()) : QVariant(text);
    };
    request.parameters.insert(QStringLiteral("cli1"), code(m_from));
    request.parameters.insert(QStringLiteral("cli2"), code(m_to));
    prepare(request);
    ReportRun::Options options;
    options.requireRows = true;
    ReportLauncher::preview(m_session, request, options, this);
}

QCheckBox *ExpenseRangeDialog::addCheckBox(const QString &text, const QString &objectName)
{
    auto *box = new QCheckBox(text, this);
    box->setObjectName(objectName);
    m_form->addRow(QString(), box);
    return box;
}

bool ExpenseRangeDialog::check(QLineEdit *box, QLineEdit *name)
{
    std::optional<QString> found;
    try {
        // A DatabaseError is shown and fails the check. An unknown code clears the name and shows
        // unknownMessage.
        found = m_range.name(box->text().trimmed());
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
    if (!found) {
        name->clear();
        PromptService::instance().showMessage(QStringLiteral("Error"), m_range.unknownMessage, PromptService::Icon::Error);
        return false;
    }
    name->setText(*found);
    return true;
}

void ExpenseRangeDialog::pick(QLineEdit *box, QLineEdit *name)
{
    if (Picker::pick(m_session, m_range.pickerKind, m_range.kind, this)) {
        const SelectionValues &values = SelectionValues::instance();
        // Text codes are copied as they are, while numeric codes are formatted with no decimals,
        // so 12.0 becomes "12".
        box->setText(SelectionValues::hasTextCode(m_range.kind) ? values.text(m_range.kind)
                                                                : QString::number(values.number(m_range.kind), 'f', 0));
        check(box, name);
    }
    // Focus returns to the code box whether or not a row was picked.
    box->setFocus(Qt::OtherFocusReason);
}

} // namespace molvar
