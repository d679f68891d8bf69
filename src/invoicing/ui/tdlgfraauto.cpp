/*
 * Shows one invoice from the given cursor with everything read-only except its discount, over
 * three grids: the invoice's notes, the lines of the current note, and the features of the current
 * line. The constructor opens one cursor per grid, each linked to the cursor above, builds the
 * boxes and grids, and fills them from `table().record()`. Moving the current row in the notes or
 * lines grid moves that cursor by bookmark and reloads the grids below it. Every box comes from
 * `shownBox`, which names it after its field so `box()` and `showAmounts` can find it. Accepting
 * with a changed discount stores it through `Invoices::setDiscount` before closing.
 */
#include "tdlgfraauto.h"

#include "documentprintdialog.h"

#include "companysession.h"
#include "databaseerror.h"
#include "fieldbinder.h"
#include "invoices.h"
#include "promptservice.h"
#include "record.h"
#include "spanishformat.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tdm1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace molvar {

namespace {

// Only Money columns align right. For example, "total" with Format::Money is right-aligned, while
// the Date column "Fecha" stays left-aligned like text.
GridColumn column(const QString &field, const QString &title = QString(),
                  GridColumn::Format format = GridColumn::Format::Text)
{
    const bool right = format == GridColumn::Format::Money;
    return {field, title, right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter, format};
}

// Builds a read-only grid that selects one whole row at a time. Row changes therefore come one at
// a time through `currentRowChanged`, which the constructor connects for the notes and lines
// grids.
QTableView *newGrid(TableModel *model, const QString &name, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Reads the view again and focuses its first row, which the cursor then
// stands on.
void showFirst(QTableView *grid, TableModel *model)
{
    // The model is reloaded before it is counted, so `rowCount` and `bookmarkAt(0)` describe the
    // cursor's rows as they are now. An empty result leaves both the cursor and the grid
    // untouched.
    model->reload();
    if (model->rowCount() == 0)
        return;
    // The cursor is moved before the grid's current index is set. Setting the index raises
    // `currentRowChanged`, whose handler moves the cursor again to the same bookmark, so both end
    // on row 0.
    model->component().gotoBookmark(model->bookmarkAt(0));
    grid->setCurrentIndex(model->index(0, 0));
}

// Lists the fields shown as money: `shownBox` right-aligns them and `showAmounts` formats them.
// The match is case-sensitive, so "iirpf" counts here but the rate "Irpf" does not.
bool isAmount(const QString &field)
{
    for (const char *name : {"IMPORTE", "idto", "base", "iiva", "iirpf", "total"}) {
        if (field == QLatin1String(name))
            return true;
    }
    return false;
}

} // namespace

Tdlgfraauto::Tdlgfraauto(CompanySession &session, TableComponent &invoice, QWidget *parent)
    : TWndDatos(invoice, parent)
    , m_session(session)
    , m_storedDiscount(invoice.asFloat(QStringLiteral("DTO")))
{
    setObjectName(QStringLiteral("Tdlgfraauto"));
    setWindowTitle(QStringLiteral("Facturas clinicas (Albaranes)"));

    // The notes of the invoice, their lines and the lines' features: each
    // on a cursor of its own, linked to the one above.
    Tdm1 &module = *session.company();
    // Each cursor is linked to the cursor above it: "alb1" to the invoice, "lalb1" to the current
    // note, and "carac2" to the current line. This is why notes must be positioned before lines.
    m_notes = module.openCursor(QStringLiteral("alb1"), &invoice);
    m_lines = module.openCursor(QStringLiteral("lalb1"), m_notes.get());
    m_features = module.openCursor(QStringLiteral("carac2"), m_lines.get());
    // Each model reads its cursor by reference and is owned by this window. The three models must
    // exist before `buildDetail` runs, because it hands them to the grids.
    m_notesModel = new TableModel(*m_notes,
                                  {column(QStringLiteral("Albaran")), column(QStringLiteral("Fecha"), QString(),
                                                                             GridColumn::Format::Date),
                                   column(QStringLiteral("ctrabajo"), QStringLiteral("Trabajo")),
                                   column(QStringLiteral("Nompaciente"), QStringLiteral("Paciente")),
                                   column(QStringLiteral("tbase"), QStringLiteral("Base Imp."), GridColumn::Format::Money),
                                   column(QStringLiteral("total"), QStringLiteral("Total Alb."), GridColumn::Format::Money)},
                                  this);
    m_linesModel = new TableModel(*m_lines,
                                  {column(QStringLiteral("Ref"), QStringLiteral("Ref")),
                                   column(QStringLiteral("Concepto"), QStringLiteral("Concepto")),
                                   column(QStringLiteral("Cantidad"), QStringLiteral("Cantidad")),
                                   column(QStringLiteral("Precio"), QStringLiteral("Precio")),
                                   column(QStringLiteral("Dto"), QStringLiteral("%Dto")),
                                   column(QStringLiteral("importe"), QStringLiteral("Importe"), GridColumn::Format::Money)},
                                  this);
    m_featuresModel = new TableModel(*m_features,
                                     {column(QStringLiteral("codigo")), column(QStringLiteral("Descripcion")),
                                      column(QStringLiteral("Distribuidor")), column(QStringLiteral("Marca")),
                                      column(QStringLiteral("Modelo")), column(QStringLiteral("Lote"))},
                                     this);

    // Header, tabbed grids and amounts are stacked from top to bottom. Only the tab widget gets a
    // stretch factor, so only the grids grow when the window is resized.
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(4, 4, 4, 4);
    // `buildHeader` and `buildAmounts` create every box through `shownBox`. They must run before
    // `showHeader`, `showAmounts` and the discount binding, all of which assume the boxes exist.
    layout->addWidget(buildHeader());
    auto *pages = new QTabWidget(body());
    pages->setObjectName(QStringLiteral("paginas"));
    // `buildDetail` creates the grids that the later `selectionModel()` connections use, so it
    // must run before them.
    pages->addTab(buildDetail(), QStringLiteral(" Detalle factura. Todos los albaranes  "));
    layout->addWidget(pages, 1);
    layout->addWidget(buildAmounts());

    // Printing the invoice is not there yet.
    m_print = new QPushButton(QStringLiteral("Imprimir factura"), this);
    m_print->setObjectName(QStringLiteral("imprimir"));
    m_print->setAutoDefault(false);
    connect(m_print, &QPushButton::clicked, this, [this] {
        // The stored invoice: a discount changed here counts once accepted.
        const Record invoice = table().record();
        DocumentPrintDialog::open(m_session, QStringLiteral("Tdlgfraprn"), invoice.asString(QStringLiteral("SERIE")),
                                  invoice.asFloat(QStringLiteral("Numfra")), this);
    });
    mainLayout()->addWidget(m_print, 0, Qt::AlignLeft);

    // The discount box is the only control bound to a field, so it is the only box the binder
    // writes to the record or fills from it.
    binder().bindLineEdit(m_discount, QStringLiteral("DTO"));
    // Any field change through the binder shows all the amounts again, because the amounts shown
    // depend on the discount typed.
    connect(&binder(), &FieldBinder::fieldChanged, this, [this] { showAmounts(); });
    // These connections are made after `buildDetail` has created the grids, so each
    // `selectionModel()` exists. A row change then repositions the matching cursor and the grids
    // below it.
    connect(m_notesGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Tdlgfraauto::noteRowChanged);
    connect(m_linesGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Tdlgfraauto::lineRowChanged);

    // What the window shows is read now: the invoice as stored, its notes,
    // their lines and features.
    try {
        // All three cursors are opened in one try block, so a failure leaves any later cursor
        // unopened. The header and amounts are still shown next, because they read the invoice's
        // own record.
        m_notes->open();
        m_lines->open();
        m_features->open();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    showHeader();
    showAmounts();
    try {
        // Notes are positioned first so the lines cursor follows the first note. The lines are
        // then positioned, and the features only reloaded, keeping their cursor where it stands.
        showFirst(m_notesGrid, m_notesModel);
        showFirst(m_linesGrid, m_linesModel);
        m_featuresModel->reload();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
}

// Defined here, where TableComponent is a complete type, so the `unique_ptr` members can destroy
// their cursors.
Tdlgfraauto::~Tdlgfraauto() = default;

// ----------------------------------------------------------------- layout --

QLineEdit *Tdlgfraauto::shownBox(const QString &field, QWidget *parent)
{
    // The object name is the field name, which is how `box()` and `showAmounts` find the box
    // again. ClickFocus keeps these read-only boxes out of the Tab order.
    auto *box = new QLineEdit(parent);
    box->setObjectName(field);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    if (isAmount(field))
        box->setAlignment(Qt::AlignRight);
    m_boxes.append(box);
    return box;
}

// A linear search by object name that returns nullptr for an unknown field. `showHeader`
// dereferences the result without checking, so each field it writes must have a box from
// `buildHeader`.
QLineEdit *Tdlgfraauto::box(const QString &field) const
{
    for (QLineEdit *b : m_boxes) {
        if (b->objectName() == field)
            return b;
    }
    return nullptr;
}

// Row 0 holds the clinic code and its name, with the name spanning three columns. Row 1 holds
// number, date and series. The bold title spans both rows in column 5.
QWidget *Tdlgfraauto::buildHeader()
{
    auto *header = new QWidget(body());
    auto *grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Clinica"), header), 0, 0);
    grid->addWidget(shownBox(QStringLiteral("Dentista"), header), 0, 1);
    grid->addWidget(shownBox(QStringLiteral("Razonsoc"), header), 0, 2, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("NºFactura"), header), 1, 0);
    QLineEdit *number = shownBox(QStringLiteral("Numfra"), header);
    number->setMaxLength(8);
    grid->addWidget(number, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Fecha"), header), 1, 2);
    grid->addWidget(shownBox(QStringLiteral("FECHA"), header), 1, 3);
    grid->addWidget(shownBox(QStringLiteral("SERIE"), header), 1, 4);
    auto *title = new QLabel(QStringLiteral("FACTURA DE ALBARANES A CLINICAS"), header);
    title->setObjectName(QStringLiteral("titulo"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    grid->addWidget(title, 0, 5, 2, 1, Qt::AlignCenter);
    return header;
}

QWidget *Tdlgfraauto::buildDetail()
{
    auto *page = new QWidget(body());
    auto *layout = new QVBoxLayout(page);
    m_notesGrid = newGrid(m_notesModel, QStringLiteral("albaranes"), page);
    m_linesGrid = newGrid(m_linesModel, QStringLiteral("lineas"), page);
    m_featuresGrid = newGrid(m_featuresModel, QStringLiteral("lotes"), page);
    layout->addWidget(m_notesGrid, 2);
    layout->addWidget(m_linesGrid, 2);
    // The notes and lines grids each get twice the height of the features grid (stretch factors
    // 2:2:1).
    layout->addWidget(m_featuresGrid, 1);
    return page;
}

QWidget *Tdlgfraauto::buildAmounts()
{
    auto *row = new QWidget(body());
    auto *grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    // Each pair becomes a label over a box in its own column, with labels in grid row 0 and boxes
    // in row 1. For example, "%Dto" lands in column 1.
    const QList<std::pair<QString, QString>> amounts = {
        {QStringLiteral("Importe Bruto"), QStringLiteral("IMPORTE")},
        {QStringLiteral("%Dto"), QStringLiteral("DTO")},
        {QStringLiteral("Importe Descuento"), QStringLiteral("idto")},
        {QStringLiteral("Base Imponible"), QStringLiteral("base")},
        {QStringLiteral("Cuota IVA"), QStringLiteral("iiva")},
        {QStringLiteral("%IRPF"), QStringLiteral("Irpf")},
        {QStringLiteral("Cuota IRPF"), QStringLiteral("iirpf")},
        {QStringLiteral("TOTAL FACTURA"), QStringLiteral("total")}};
    int column = 0;
    for (const auto &[title, field] : amounts) {
        grid->addWidget(new QLabel(title, row), 0, column);
        QLineEdit *shown = shownBox(field, row);
        // The DTO box is made editable but stays in `m_boxes`. `showAmounts` never writes to it,
        // since DTO is neither a money field nor "Irpf", so only the binder sets its text.
        if (field == QLatin1String("DTO")) {
            // The one value typed in here.
            m_discount = shown;
            m_discount->setReadOnly(false);
            m_discount->setFocusPolicy(Qt::StrongFocus);
            m_discount->setAlignment(Qt::AlignRight);
        }
        grid->addWidget(shown, 1, column++);
    }
    return row;
}

// ------------------------------------------------------------------ values --

void Tdlgfraauto::showHeader()
{
    const Record &invoice = table().record();
    // A null clinic shows an empty box instead of "0". Numbers are printed with no decimals, so
    // 1234.0 shows as "1234".
    box(QStringLiteral("Dentista"))->setText(invoice.isNull(QStringLiteral("Dentista"))
                                                 ? QString()
                                                 : QString::number(invoice.asFloat(QStringLiteral("Dentista")), 'f', 0));
    box(QStringLiteral("Razonsoc"))->setText(invoice.asString(QStringLiteral("Razonsoc")));
    box(QStringLiteral("Numfra"))->setText(QString::number(invoice.asFloat(QStringLiteral("Numfra")), 'f', 0));
    box(QStringLiteral("FECHA"))->setText(SpanishFormat::formatDate(invoice.asDate(QStringLiteral("FECHA"))));
    box(QStringLiteral("SERIE"))->setText(invoice.asString(QStringLiteral("SERIE")));
}

// Walks every box and writes only money fields and "Irpf", leaving the header boxes and DTO alone.
// Money shows "#Error" when the record's calculation failed. "Irpf" shows up to 15 significant
// digits with a decimal comma, so 7.5 shows as "7,5" and 15.0 as "15".
void Tdlgfraauto::showAmounts()
{
    const Record &invoice = table().record();
    for (QLineEdit *b : std::as_const(m_boxes)) {
        const QString field = b->objectName();
        if (isAmount(field))
            b->setText(invoice.calculationFailed() ? QStringLiteral("#Error")
                                                   : SpanishFormat::formatMoney(invoice.asFloat(field)));
        else if (field == QLatin1String("Irpf"))
            b->setText(QString::number(invoice.asFloat(field), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')));
    }
}

void Tdlgfraauto::showEvent(QShowEvent *event)
{
    TWndDatos::showEvent(event);
    // Only a show raised by the program moves focus to the discount. A spontaneous show from the
    // window system leaves focus where the user left it.
    if (!event->spontaneous())
        m_discount->setFocus(Qt::OtherFocusReason);
}

void Tdlgfraauto::noteRowChanged()
{
    const QModelIndex current = m_notesGrid->currentIndex();
    // An invalid index, for example after the model was emptied, leaves every cursor where it is.
    if (!current.isValid())
        return;
    try {
        // The notes cursor moves to the chosen note first. The lines grid then goes back to its
        // first row under that note, and the features follow that line.
        m_notes->gotoBookmark(m_notesModel->bookmarkAt(current.row()));
        showFirst(m_linesGrid, m_linesModel);
        m_featuresModel->reload();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
}

void Tdlgfraauto::lineRowChanged()
{
    const QModelIndex current = m_linesGrid->currentIndex();
    if (!current.isValid())
        return;
    try {
        // Only the features depend on the lines cursor, so only they are reloaded here.
        m_lines->gotoBookmark(m_linesModel->bookmarkAt(current.row()));
        m_featuresModel->reload();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
}

// ---------------------------------------------------------------- closing --

bool Tdlgfraauto::storeDiscount()
{
    // A copy is taken because DTO is read from the same record as the series and number that
    // address the invoice.
    const Record invoice = table().record();
    try {
        const Invoices::DiscountResult result =
            Invoices::setDiscount(table().database(), invoice.asString(QStringLiteral("SERIE")),
                                  invoice.asFloat(QStringLiteral("Numfra")), invoice.asFloat(QStringLiteral("DTO")));
        // The Collected result shows the warning and returns false, so `done()` keeps the window
        // open with focus on the discount. Any other result counts as stored.
        if (result == Invoices::DiscountResult::Collected) {
            PromptService::instance().showMessage(Invoices::collectedCaption(), Invoices::collectedMessage(),
                                                  PromptService::Icon::Warning);
            return false;
        }
        return true;
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
}

void Tdlgfraauto::done(int result)
{
    if (result != QDialog::Accepted) {
        // The close step: a changed discount asks before it is dropped.
        TWndDatos::done(result);
        return;
    }
    // The discount goes with the pending collection, in one transaction,
    // never through a post of the list's record alone.
    if (table().asFloat(QStringLiteral("DTO")) != m_storedDiscount && !storeDiscount()) {
        m_discount->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The list's cursor is returned to Browse by cancelling whatever it still holds, since the
    // discount is already in the database. Closing then goes straight to `QDialog::done`, skipping
    // `TWndDatos::done`.
    if (table().state() != TableComponent::State::Browse)
        table().cancel();
    QDialog::done(result);
}

} // namespace molvar
