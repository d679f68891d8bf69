/*
 * Builds the line editor's widgets on the body of its data window and binds each typed box to a
 * field of the lines cursor through the binder. The reference box is tied to the article picker
 * and to checkReference. When a changed reference is confirmed, the line takes the article's
 * values. Leaving the quantity runs the stock warning in checkQuantity, and each field change
 * redraws the read-only net price and amount. done() either cancels the line, or confirms the
 * reference, asks about an unmatched rate and saves through DocumentLines.
 */
#include "documentlineeditor.h"

#include "codebox.h"
#include "companysession.h"
#include "databaseerror.h"
#include "documentkind.h"
#include "documentlines.h"
#include "documentparameters.h"
#include "fieldbinder.h"
#include "promptservice.h"
#include "spanishformat.h"
#include "tablecomponent.h"
#include "tdm1.h"
#include "uppercaseboxes.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace molvar {

namespace {

// Field names of the line record, used both by the bindings and by the reads and writes below.
const QString kRef = QStringLiteral("Ref");
const QString kConcept = QStringLiteral("Concepto");
const QString kQuantity = QStringLiteral("Cantidad");
const QString kPrice = QStringLiteral("Precio");
const QString kDiscount = QStringLiteral("Dto");
const QString kCost = QStringLiteral("Pcoste");
const QString kRate = QStringLiteral("Iva");

QGroupBox *group(const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    return box;
}

} // namespace

DocumentLineEditor::DocumentLineEditor(CompanySession &session, const DocumentKind &kind, TableComponent &lines,
                                       const Record &header, const QString &priceList, bool pickOnOpen,
                                       QWidget *parent)
    : TWndDatos(lines, parent)
    , m_session(session)
    , m_kind(kind)
    , m_header(header)
    , m_priceList(priceList)
    , m_pickOnOpen(pickOnOpen)
{
    setObjectName(QStringLiteral("DocumentLineEditor"));
    try {
        // When this read fails the message is shown and the editor still opens, with the
        // parameters left as default-built.
        m_parameters = DocumentParameters::read(lines.database());
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    // Captured before any edit and passed to the stock check, so the check knows what the line
    // held when the editor opened.
    m_previousRef = lines.asString(kRef).trimmed();
    m_previousQuantity = lines.asFloat(kQuantity);
    // Because it starts equal to the opening reference, confirming that same article again keeps
    // the stored price, cost and rate. A new line's empty reference matches no article code, so
    // its first confirmed article fills them.
    m_confirmedRef = m_previousRef;

    auto *layout = new QVBoxLayout(body());

    auto *material = group(QStringLiteral(" Material "), body());
    auto *materialGrid = new QGridLayout(material);
    m_reference = new CodeBox(QStringLiteral("ref"), cancelButton(), material);
    m_reference->button()->setObjectName(QStringLiteral("bref"));
    UpperCaseBoxes::apply(m_reference->edit());
    binder().bindLineEdit(m_reference->edit(), kRef);
    m_reference->setPicker(
        session, articleListKind(), SelectionValues::Kind::Article,
        [this](const SelectionValues &values) {
            // A picked article writes only its code and description. Price, cost and rate are
            // filled by checkReference when the box is left with a code that differs from
            // m_confirmedRef.
            try {
                table().setValue(kRef, values.text(SelectionValues::Kind::Article));
                table().setValue(kConcept, values.name(SelectionValues::Kind::Article));
            } catch (const DatabaseError &e) {
                PromptService::instance().showError(e);
            }
            // Reloads every bound box so the edit shows the picked code when the focus comes back
            // to it.
            binder().load();
        },
        QStringLiteral("Selección artículo"));
    m_reference->setCheck([this] { return checkReference(); });
    m_concept = new QLineEdit(material);
    m_concept->setObjectName(QStringLiteral("mconcepto"));
    m_concept->setMinimumWidth(360);
    binder().bindLineEdit(m_concept, kConcept);
    UpperCaseBoxes::apply(m_concept);
    // Enabled once the reference is confirmed (checkReference).
    m_concept->setEnabled(false);
    materialGrid->addWidget(new QLabel(QStringLiteral("Referencia"), material), 0, 0);
    materialGrid->addWidget(m_reference, 0, 1, Qt::AlignLeft);
    materialGrid->addWidget(new QLabel(QStringLiteral("Concepto"), material), 1, 0);
    materialGrid->addWidget(m_concept, 1, 1);
    layout->addWidget(material);

    // An empty field name leaves the box unbound; the net price and amount boxes are filled by
    // showAmounts instead.
    const auto numberBox = [this](const QString &name, const QString &field, QWidget *parent) {
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(name);
        edit->setMaximumWidth(110);
        edit->setAlignment(Qt::AlignRight);
        if (!field.isEmpty())
            binder().bindLineEdit(edit, field);
        return edit;
    };

    auto *row = new QHBoxLayout;
    auto *units = group(QStringLiteral(" Unidades "), body());
    auto *unitsLayout = new QHBoxLayout(units);
    m_quantity = numberBox(QStringLiteral("cantidad"), kQuantity, units);
    unitsLayout->addWidget(new QLabel(QStringLiteral("Cantidad"), units));
    unitsLayout->addWidget(m_quantity);
    row->addWidget(units);
    // Only informs: the focus moves on whatever it says.
    new LeaveFieldCheck(m_quantity, cancelButton(), [this] {
        checkQuantity();
        return true;
    });

    auto *price = group(QStringLiteral(" Precio "), body());
    auto *priceLayout = new QHBoxLayout(price);
    m_price = numberBox(QStringLiteral("precio"), kPrice, price);
    m_price->setMaxLength(8);
    m_discount = numberBox(QStringLiteral("dto"), kDiscount, price);
    m_discount->setMaxLength(5);
    m_discount->setMaximumWidth(60);
    m_netPrice = numberBox(QStringLiteral("mpneto"), QString(), price);
    m_netPrice->setReadOnly(true);
    m_netPrice->setFocusPolicy(Qt::NoFocus);
    priceLayout->addWidget(new QLabel(QStringLiteral("P.v.p."), price));
    priceLayout->addWidget(m_price);
    priceLayout->addWidget(new QLabel(QStringLiteral("Dto"), price));
    priceLayout->addWidget(m_discount);
    priceLayout->addWidget(new QLabel(QStringLiteral("%"), price));
    priceLayout->addWidget(new QLabel(QStringLiteral("Pr.Neto"), price));
    priceLayout->addWidget(m_netPrice);
    row->addWidget(price);

    auto *total = group(QStringLiteral(" Total "), body());
    auto *totalLayout = new QHBoxLayout(total);
    m_amount = numberBox(QStringLiteral("importe"), QString(), total);
    m_amount->setReadOnly(true);
    m_amount->setFocusPolicy(Qt::NoFocus);
    totalLayout->addWidget(new QLabel(QStringLiteral("Importe"), total));
    totalLayout->addWidget(m_amount);
    row->addWidget(total);
    layout->addLayout(row);
    layout->addStretch(1);

    // Any bound field written redraws the net price and the amount.
    connect(&binder(), &FieldBinder::fieldChanged, this, [this] { showAmounts(); });
}

DocumentLineEditor::~DocumentLineEditor() = default;

QLineEdit *DocumentLineEditor::referenceEdit() const
{
    return m_reference->edit();
}

void DocumentLineEditor::showAmounts()
{
    // These two boxes are not bound: each redraw reads the line's `pneto` and `importe` and
    // formats them as money.
    m_netPrice->setText(SpanishFormat::formatMoney(table().asFloat(QStringLiteral("pneto"))));
    m_amount->setText(SpanishFormat::formatMoney(table().asFloat(QStringLiteral("importe"))));
}

void DocumentLineEditor::message(const QString &caption, const QString &text, bool error)
{
    PromptService::instance().showMessage(caption, text,
                                          error ? PromptService::Icon::Error : PromptService::Icon::Warning);
}

void DocumentLineEditor::focusOnShow()
{
    showAmounts();
    m_reference->edit()->setFocus(Qt::OtherFocusReason);
    // m_pickedOnce stops the picker from opening again each time the editor is shown.
    if (m_pickOnOpen && !m_pickedOnce) {
        m_pickedOnce = true;
        // Once the editor stands on the screen, so that the list opens
        // over it.
        QTimer::singleShot(0, this, [this] {
            // The editor may have closed before the timer fired.
            if (isVisible())
                m_reference->pick();
        });
    }
}

void DocumentLineEditor::focusAfterRefusedClose()
{
    m_reference->edit()->setFocus(Qt::OtherFocusReason);
}

bool DocumentLineEditor::checkReference()
{
    // The code is trimmed and upper-cased before the look-up; an empty code skips the database and
    // gets the unknown-article message.
    const QString code = table().asString(kRef).trimmed().toUpper();
    std::optional<LinePricing::Article> article;
    if (!code.isEmpty()) {
        try {
            article = LinePricing::article(table().database(), code, m_priceList, m_parameters);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            // A database error keeps the focus in the box, just as an unknown reference does.
            return false;
        }
    }
    if (!article) {
        message(QStringLiteral("Error"), LinePricing::unknownArticleMessage(), true);
        return false;
    }
    m_article = article;
    try {
        TableComponent &line = table();
        // Replaces what was typed with the article's own code, so stray spaces or lower case do
        // not stay in the line.
        line.setValue(kRef, article->code);
        // The line keeps what it took from its article until the article
        // changes: an edit that keeps it keeps price, cost and rate.
        if (article->code != m_confirmedRef) {
            line.setValue(kConcept, article->description);
            line.setValue(kPrice, article->price);
            line.setValue(kCost, article->cost);
            line.setValue(kRate, article->rate);
            m_confirmedRef = article->code;
        }
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
    // Set on every confirmation, so switching to an article whose description may not be edited
    // disables the box again.
    m_concept->setEnabled(article->descriptionEditable);
    // Reloads after the writes so the boxes show the stored concept and price, then redraws the
    // computed amounts.
    binder().load();
    showAmounts();
    return true;
}

void DocumentLineEditor::checkQuantity()
{
    const QString code = table().asString(kRef).trimmed().toUpper();
    if (code.isEmpty())
        return;
    // Reuses the article confirmed by checkReference unless the reference has changed since.
    // Otherwise it looks the article up again, for example when the quantity is left before the
    // reference was ever confirmed.
    if (!m_article || m_article->code != code) {
        try {
            m_article = LinePricing::article(table().database(), code, m_priceList, m_parameters);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            return;
        }
    }
    // A fresh look-up that finds no article gives no warning.
    if (m_article && LinePricing::stockShort(*m_article, table().asFloat(kQuantity), m_previousRef, m_previousQuantity))
        message(QStringLiteral("Atención"), LinePricing::stockShortMessage(), false);
}

void DocumentLineEditor::done(int result)
{
    TableComponent &line = table();
    // Any result but Accepted discards a pending edit or insert of the line before closing.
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
    // The reference is confirmed once more: typed and never left, or left
    // with a message whose focus is on its way back.
    if (m_reference->isRefocusPending() || !m_reference->check())
        return;
    // The line's rate must be one of the header's rates for which baseFor finds a base. Otherwise
    // the user is asked, with "No" as the default, and a "No" sends the focus back to the
    // reference with the editor open.
    const double rate = line.asFloat(kRate);
    if (!DocumentLines::baseFor(DocumentLines::ratesOf(m_header), rate)
        && !PromptService::instance().askYesNo(QStringLiteral("Atención"), DocumentLines::unmatchedRateQuestion(rate),
                                               PromptService::Icon::Question, PromptService::Answer::No)) {
        m_reference->edit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        // The line is saved before the dialog closes, so a failed save leaves the editor open.
        DocumentLines::save(m_kind, line);
    } catch (const DatabaseError &) {
        // The database error's own text is not shown; the fixed save-failure message takes its
        // place.
        message(QStringLiteral("Error"), DocumentLines::saveFailedMessage(), true);
        m_reference->edit()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Only a line that saved closes the editor as accepted.
    QDialog::done(result);
}

} // namespace molvar
