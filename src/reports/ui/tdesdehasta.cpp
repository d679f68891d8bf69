/*
 * Builds the range dialog for a list report and turns its boxes into report parameters. The
 * constructor lays out the order box, two code and name pairs and two pick buttons, then calls
 * fillBounds. fillBounds also runs on each order change and overwrites both sides with the first
 * and last records in that order. pick writes a value chosen in the entity's list into one side,
 * parameters reads all four boxes, and print resolves the report file, previews it and closes the
 * dialog.
 */
#include "tdesdehasta.h"

#include "companysession.h"
#include "databaseerror.h"
#include "database.h"
#include "picker.h"
#include "promptservice.h"
#include "reportfile.h"
#include "reportlauncher.h"
#include "selectionvalues.h"
#include "tdm1.h"
#include "windowregistry.h"
#include "workspace.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace molvar {

namespace {

// Maps the report keyword to the value kind the picker hands back. Any keyword other than the
// three named, the empty one included, is taken as ClientPatient, the same fallback lookupKind
// uses, so the two stay paired.
SelectionValues::Kind valueKind(const QString &keyword)
{
    if (keyword == QLatin1String("dencol"))
        return SelectionValues::Kind::Clinic;
    if (keyword == QLatin1String("proveed"))
        return SelectionValues::Kind::Supplier;
    if (keyword == QLatin1String("articul"))
        return SelectionValues::Kind::Article;
    return SelectionValues::Kind::ClientPatient;
}

} // namespace

// Gives the window kind used both to enable the pick buttons and to open the picker; every unknown
// keyword falls back to the last one.
QString Tdesdehasta::lookupKind(const QString &keyword)
{
    if (keyword == QLatin1String("dencol"))
        return QStringLiteral("Tbrwdentistas");
    if (keyword == QLatin1String("proveed"))
        return QStringLiteral("Tbrwproveedor");
    if (keyword == QLatin1String("articul"))
        return QStringLiteral("Tbrwarticulo");
    return QStringLiteral("Tbrwclientes");
}

Tdesdehasta::Tdesdehasta(CompanySession &session, const PredefinedReports::ListReport &report, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_report(report)
{
    setWindowTitle(report.title);
    m_order = new QComboBox(this);
    m_order->addItems({QStringLiteral("Alfabetico"), QStringLiteral("Numerico")});
    m_fromCode = new QLineEdit(this);
    m_toCode = new QLineEdit(this);
    m_fromName = new QLineEdit(this);
    m_toName = new QLineEdit(this);
    // Codes are capped at 12 characters, while the name boxes get room for about 36 average
    // characters but no length limit.
    for (QLineEdit *code : {m_fromCode, m_toCode})
        code->setMaxLength(12);
    for (QLineEdit *name : {m_fromName, m_toName})
        name->setMinimumWidth(name->fontMetrics().averageCharWidth() * 36);
    // Upper-case boxes: what is typed becomes capitals as it is typed.
    for (QLineEdit *box : {m_fromCode, m_toCode, m_fromName, m_toName}) {
        // textEdited fires only on user edits, not on the setText below, so the handler does not
        // call itself. The text is rewritten only when upper-casing changes it. The cursor is put
        // back because setText moves it to the end: typing 'a' between 'AB' and 'C' gives 'ABaC',
        // then 'ABAC' with the cursor still after the new letter.
        connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
            const QString upper = text.toUpper();
            if (upper != text) {
                const int cursor = box->cursorPosition();
                box->setText(upper);
                box->setCursorPosition(cursor);
            }
        });
    }
    auto *pickFrom = new QPushButton(QStringLiteral("Selección"), this);
    auto *pickTo = new QPushButton(QStringLiteral("Selección"), this);
    // The pick buttons are disabled when no window of that kind is registered, since pick would
    // have nothing to open.
    const bool canPick = WindowRegistry::has(lookupKind(report.keyword));
    pickFrom->setEnabled(canPick);
    pickTo->setEnabled(canPick);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Orden informe"), this), 0, 0);
    grid->addWidget(m_order, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Desde"), this), 1, 0);
    grid->addWidget(m_fromCode, 1, 1);
    grid->addWidget(m_fromName, 1, 2);
    grid->addWidget(pickFrom, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Hasta"), this), 2, 0);
    grid->addWidget(m_toCode, 2, 1);
    grid->addWidget(m_toName, 2, 2);
    grid->addWidget(pickTo, 2, 3);

    m_print = new QPushButton(QStringLiteral("Imprimir informe"), this);
    auto *quit = new QPushButton(QStringLiteral("Salir"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // The combo box took index 0 when its items were added, before this connection, so the first
    // bounds come only from the explicit call at the end. Index 0 and 1 match Alphabetical and
    // Numeric in the order the items were added.
    connect(m_order, &QComboBox::currentIndexChanged, this, &Tdesdehasta::fillBounds);
    connect(pickFrom, &QPushButton::clicked, this, [this] { pick(true); });
    connect(pickTo, &QPushButton::clicked, this, [this] { pick(false); });
    connect(m_print, &QPushButton::clicked, this, &Tdesdehasta::print);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    fillBounds();
}

void Tdesdehasta::fillBounds()
{
    // Without an open company the boxes are left as they are.
    if (!m_session.company())
        return;
    try {
        // The last argument asks for alphabetical order. When no bounds come back, the default
        // Bound's code and name go into all four boxes. A DatabaseError is shown and leaves the
        // boxes unchanged.
        const auto bounds = PredefinedReports::firstAndLast(m_session.company()->database(), m_report,
                                                            m_order->currentIndex() == Alphabetical);
        const PredefinedReports::Bound none;
        m_fromCode->setText(bounds ? bounds->first.code : none.code);
        m_fromName->setText(bounds ? bounds->first.name : none.name);
        m_toCode->setText(bounds ? bounds->second.code : none.code);
        m_toName->setText(bounds ? bounds->second.name : none.name);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
}

void Tdesdehasta::pick(bool from)
{
    const SelectionValues::Kind kind = valueKind(m_report.keyword);
    // A cancelled or failed pick leaves both sides untouched.
    if (!Picker::pick(m_session, lookupKind(m_report.keyword), kind, this))
        return;
    const SelectionValues &values = SelectionValues::instance();
    // Numeric codes are written with no decimals, so 42.0 becomes "42". Only kinds that have a
    // name fill the name box; otherwise the old name stays.
    const QString code = SelectionValues::hasTextCode(kind) ? values.text(kind)
                                                            : QString::number(values.number(kind), 'f', 0);
    (from ? m_fromCode : m_toCode)->setText(code);
    if (SelectionValues::hasName(kind))
        (from ? m_fromName : m_toName)->setText(values.name(kind));
}

QVariantHash Tdesdehasta::parameters() const
{
    // Codes are trimmed of surrounding spaces, but names are passed exactly as typed.
    return PredefinedReports::listParameters(m_order->currentIndex() == Alphabetical,
                                             {m_fromCode->text().trimmed(), m_fromName->text()},
                                             {m_toCode->text().trimmed(), m_toName->text()});
}

void Tdesdehasta::print()
{
    ReportRun::Request request;
    request.path = ReportFile::resolve(m_session.workspace().folder().reportFolder(), m_report.file);
    request.parameters = parameters();
    ReportRun::Options options;
    // requireRows together with WhenEmpty::Quiet means an empty range previews nothing and shows
    // no message.
    options.requireRows = true;
    ReportLauncher::preview(m_session, request, options, this, ReportLauncher::WhenEmpty::Quiet);
    // The dialog closes after the preview whatever its outcome.
    accept();
}

} // namespace molvar
