/*
 * A line editor dialog for the current invoice line in a TableComponent, with its fields bound
 * through binder() to the boxes. The reference code can reach the line in two ways. One is the
 * picker or F2, which writes the chosen article. The other is leaving the code box, which runs
 * checkReference() and through it takeArticle(), which reads the articulos row into REF, NAME and
 * PRICE. m_entered holds the code as it stood when the box was entered, so an unchanged code is
 * never looked up again. Any field change redraws the read-only amount. done() either cancels the
 * pending line or asks about the rate and saves it through DirectInvoices::saveLine.
 */
#include "tdlgfras1.h"

#include "codebox.h"
#include "databaseerror.h"
#include "directinvoices.h"
#include "documentlines.h"
#include "fieldbinder.h"
#include "leavefieldcheck.h"
#include "promptservice.h"
#include "spanishformat.h"
#include "storedrow.h"
#include "tablecomponent.h"
#include "uppercaseboxes.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace molvar {

namespace {

// Column names of the line table, used both with table() and with the binder; kLong is only
// written, and kRate is only read in done().
const QString kRef = QStringLiteral("REF");
const QString kName = QStringLiteral("NOMBRE");
const QString kLong = QStringLiteral("DESCRIP");
const QString kQuantity = QStringLiteral("CANTIDAD");
const QString kPrice = QStringLiteral("PRECIO");
const QString kDiscount = QStringLiteral("DTO");
const QString kRate = QStringLiteral("Iva");

} // namespace

// header is kept in m_header only for the rate question in done().
Tdlgfras1::Tdlgfras1(CompanySession &session, TableComponent &lines, const Record &header, QWidget *parent)
    : Twnddonnee(lines, parent)
    , m_header(header)
{
    setObjectName(QStringLiteral("Tdlgfras1"));
    setWindowTitle(QStringLiteral("Detalle facturas"));
    auto *layout = new QVBoxLayout(body());

    auto *material = new QGroupBox(QStringLiteral(" Material "), body());
    auto *materialGrid = new QGridLayout(material);
    m_reference = new CodeBox(QStringLiteral("vref"), cancelButton(), material);
    UpperCaseBoxes::apply(m_reference->edit());
    // The code is limited to 10 characters.
    m_reference->edit()->setMaxLength(10);
    binder().bindLineEdit(m_reference->edit(), kRef);
    // The picked code and name are written first, and a database error there is only shown.
    // takeArticle() then reads the stored row and writes the price as well. Setting m_entered to
    // the picked code stops the leave check from looking it up a second time.
    m_reference->setPicker(
        session, articleListKind(), SelectionValues::Kind::Article,
        [this](const SelectionValues &values) {
            const QString code = values.text(SelectionValues::Kind::Article);
            try {
                table().setValue(kRef, code);
                table().setValue(kName, values.name(SelectionValues::Kind::Article));
            } catch (const DatabaseError &e) {
                PromptService::instance().showError(e);
            }
            takeArticle(code);
            m_entered = code;
            binder().load();
            showAmount();
        },
        QStringLiteral("Buscar concepto"));
    // checkReference() becomes the box's leave check, and done() also calls it through check().
    m_reference->setCheck([this] { return checkReference(); });
    // The filter lets eventFilter() record the code's text each time the box gains focus.
    m_reference->edit()->installEventFilter(this);
    // The box's own button stays hidden: "Buscar concepto" opens the list.
    m_reference->button()->hide();
    m_search = new QPushButton(QStringLiteral("Buscar concepto"), material);
    m_search->setObjectName(QStringLiteral("bbuscar"));
    m_search->setAutoDefault(false);
    connect(m_search, &QPushButton::clicked, this, &Tdlgfras1::pickArticle);
    m_name = new QLineEdit(material);
    m_name->setObjectName(QStringLiteral("vnombre"));
    m_name->setMaxLength(50);
    m_name->setMinimumWidth(360);
    binder().bindLineEdit(m_name, kName);
    // This check always returns true, so leaving the name box never holds the focus. For example,
    // NAME "TORNILLO" with DESCRIP "   " sets DESCRIP to "TORNILLO", while a DESCRIP of "X" is
    // kept as it is.
    new LeaveFieldCheck(m_name, cancelButton(), [this] {
        try {
            if (table().asString(kLong).trimmed().isEmpty() && !table().asString(kName).isEmpty())
                table().setValue(kLong, table().asString(kName));
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
        return true;
    });
    materialGrid->addWidget(new QLabel(QStringLiteral("Código"), material), 0, 0);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(m_reference);
    codeRow->addWidget(m_search);
    codeRow->addStretch(1);
    materialGrid->addLayout(codeRow, 0, 1);
    materialGrid->addWidget(new QLabel(QStringLiteral("Descripción"), material), 1, 0);
    materialGrid->addWidget(m_name, 1, 1);
    layout->addWidget(material);

    const auto numberBox = [this](const QString &name, const QString &field, QWidget *parent) {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(name);
        edit->setMaximumWidth(110);
        edit->setAlignment(Qt::AlignRight);
        if (!field.isEmpty())
            binder().bindLineEdit(edit, field);
        return edit;
    };
    // Each group box gets its own horizontal layout, returned as a pair and unpacked by the
    // structured bindings below.
    const auto group = [this](const QString &title) {
        auto *box = new QGroupBox(title, body());
        return std::pair{box, new QHBoxLayout(box)};
    };
    auto *row = new QHBoxLayout;
    auto [units, unitsLayout] = group(QStringLiteral(" Unidades "));
    m_quantity = numberBox(QStringLiteral("vcantidad"), kQuantity, units);
    unitsLayout->addWidget(new QLabel(QStringLiteral("Cantidad"), units));
    unitsLayout->addWidget(m_quantity);
    row->addWidget(units);
    auto [price, priceLayout] = group(QStringLiteral(" Precio "));
    m_price = numberBox(QStringLiteral("vprecio"), kPrice, price);
    m_discount = numberBox(QStringLiteral("vdto"), kDiscount, price);
    m_discount->setMaximumWidth(60);
    priceLayout->addWidget(new QLabel(QStringLiteral("Pvp"), price));
    priceLayout->addWidget(m_price);
    priceLayout->addWidget(new QLabel(QStringLiteral("%Dto"), price));
    priceLayout->addWidget(m_discount);
    row->addWidget(price);
    auto [total, totalLayout] = group(QStringLiteral(" Total "));
    // The amount is not bound; showAmount() fills it from the "importe" field instead.
    m_amount = numberBox(QStringLiteral("vimporte"), QString(), total);
    m_amount->setReadOnly(true);
    m_amount->setFocusPolicy(Qt::NoFocus);
    totalLayout->addWidget(new QLabel(QStringLiteral("Importe linea"), total));
    totalLayout->addWidget(m_amount);
    row->addWidget(total);
    layout->addLayout(row);
    layout->addStretch(1);

    // The baseline starts at the line's stored REF, trimmed, so opening an existing line and
    // leaving its unchanged code does no look-up.
    m_entered = lines.asString(kRef).trimmed();
    // Every field change redraws the amount, for example after a new quantity or discount is
    // typed.
    connect(&binder(), &FieldBinder::fieldChanged, this, [this] { showAmount(); });
}

Tdlgfras1::~Tdlgfras1() = default;

QLineEdit *Tdlgfras1::referenceEdit() const
{
    return m_reference->edit();
}

void Tdlgfras1::showAmount()
{
    // The line's "importe" is read as a float and formatted through SpanishFormat::formatMoney.
    m_amount->setText(SpanishFormat::formatMoney(table().asFloat(QStringLiteral("importe"))));
}

void Tdlgfras1::error(const QString &text)
{
    PromptService::instance().showMessage(QStringLiteral("Error"), text, PromptService::Icon::Error);
}

// The amount is drawn before the first edit, because fieldChanged has not fired yet at that point.
void Tdlgfras1::focusOnShow()
{
    showAmount();
    m_reference->edit()->setFocus(Qt::OtherFocusReason);
}

void Tdlgfras1::focusAfterRefusedClose()
{
    m_reference->edit()->setFocus(Qt::OtherFocusReason);
}

void Tdlgfras1::pickArticle()
{
    m_reference->pick();
}

// The look-up key is the trimmed upper-case code, so " ab12 " searches "AB12". REF is then
// rewritten with the stored Codigo. Either a missing row or a database error gives false, but only
// the database error shows a message here; the caller reports the unknown code.
bool Tdlgfras1::takeArticle(const QString &code)
{
    std::optional<Record> article;
    try {
        article = StoredRow::read(table().database(), QStringLiteral("articulos"), {QStringLiteral("Codigo")},
                                  {code.trimmed().toUpper()});
        if (!article)
            return false;
        table().setValue(kRef, article->value(QStringLiteral("Codigo")));
        table().setValue(kName, article->value(QStringLiteral("Descripcion")));
        table().setValue(kPrice, article->value(QStringLiteral("Pvp1")));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
    return true;
}

// Passes for an empty code or an unchanged one. A changed code must name an existing article,
// otherwise the message is shown and false holds the focus in the box.
bool Tdlgfras1::checkReference()
{
    const QString text = m_reference->edit()->text().trimmed();
    // Only a code changed in the box is looked up again.
    if (text.isEmpty() || text == m_entered)
        return true;
    if (!takeArticle(text)) {
        error(DirectInvoices::unknownReferenceMessage());
        return false;
    }
    // The stored code becomes the new baseline, so leaving the box again does not repeat the
    // look-up.
    m_entered = table().asString(kRef).trimmed();
    binder().load();
    showAmount();
    return true;
}

// The baseline is not reset while a refocus is pending. If the focus came back after a refused
// code, resetting it would make that same rejected text count as unchanged, and the next leave
// would let it through.
bool Tdlgfras1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_reference->edit() && event->type() == QEvent::FocusIn && !m_reference->isRefocusPending())
        m_entered = m_reference->edit()->text().trimmed();
    return Twnddonnee::eventFilter(watched, event);
}

// F2 opens the article list from anywhere in the window, not only from the code box.
void Tdlgfras1::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F2) {
        pickArticle();
        return;
    }
    Twnddonnee::keyPressEvent(event);
}

// Any result other than Accepted cancels a line that is still in edit or insert state and always
// closes. A database error during the cancel is shown but does not keep the dialog open.
void Tdlgfras1::done(int result)
{
    TableComponent &line = table();
    if (result != QDialog::Accepted) {
        try {
            if (line.state() == TableComponent::State::Edit || line.state() == TableComponent::State::Insert)
                line.cancel();
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
        QDialog::done(result);
        return;
    }
    // Accepting is ignored while a refused code is being refocused. It is also ignored when the
    // code box still has the focus and its check fails, so a code that was typed but never left is
    // still validated.
    if (m_reference->isRefocusPending() || (m_reference->edit()->hasFocus() && !m_reference->check()))
        return;
    // The question appears only when DirectInvoices::rateInNoSum says this rate counts in none of
    // the header's sums. Its default answer is No, and No returns the focus to the code box
    // without saving.
    const double rate = line.asFloat(kRate);
    if (DirectInvoices::rateInNoSum(m_header, rate)
        && !PromptService::instance().askYesNo(QStringLiteral("Atención"), DocumentLines::unmatchedRateQuestion(rate),
                                               PromptService::Icon::Question, PromptService::Answer::No)) {
        m_reference->edit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A failed save shows the generic message rather than the error's own details, and the dialog
    // stays open on the code box.
    try {
        DirectInvoices::saveLine(line);
    } catch (const DatabaseError &) {
        error(DocumentLines::saveFailedMessage());
        m_reference->edit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The dialog closes only after a successful save.
    QDialog::done(result);
}

} // namespace molvar
