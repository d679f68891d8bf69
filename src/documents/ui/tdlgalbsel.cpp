/*
 * Lets the user mark which notes of one clinic go into an invoice. openNotes opens an `alb` cursor
 * restricted to the clinic, and a TableModel with a grid shows it. Marks are kept as note keys
 * (series and number), not row numbers, so they survive a reload of the model. Each mark adds or
 * subtracts the note's base in m_importe, which the read-only "Importe" box shows. The delegate
 * colours rows through rowColours. done checks the marks against the database before building the
 * result. The destructor removes the restriction and detaches the cursor after the model is gone.
 */
#include "tdlgalbsel.h"

#include "companysession.h"
#include "databaseerror.h"
#include "documenttotals.h"
#include "promptservice.h"
#include "record.h"
#include "spanishformat.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tdm1.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace molvar {

namespace {

const QString kSelect = QStringLiteral("Seleccionar");
const QString kUnselect = QStringLiteral("No seleccionar");
const QString kSelectAll = QStringLiteral("Seleccionar todos");
const QString kUnselectAll = QStringLiteral("Anular selección");

// Opens a new cursor on `alb` and lets NoteSelection restrict it to the clinic's notes.
std::unique_ptr<TableComponent> openNotes(CompanySession &session, double clinic)
{
    std::unique_ptr<TableComponent> notes = session.company()->openCursor(QStringLiteral("alb"));
    NoteSelection::restrict(*notes, clinic);
    return notes;
}

// Draws the marked rows in the window's colours instead of the view's
// selection.
class MarkDelegate : public QStyledItemDelegate
{
public:
    explicit MarkDelegate(Tdlgalbsel *window)
        : QStyledItemDelegate(window)
        , m_window(window)
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The view's own selection highlight is cleared, so only marked rows are coloured. An
        // unmarked row gets an invalid colour and keeps the default look.
        option->state &= ~QStyle::State_Selected;
        const QPair<QColor, QColor> colours = m_window->rowColours(index.row());
        if (!colours.first.isValid())
            return;
        option->palette.setColor(QPalette::Text, colours.first);
        option->backgroundBrush = colours.second;
    }

private:
    Tdlgalbsel *m_window;
};

} // namespace

// Delegating to the private constructor creates the cursor before the TWndDatos base takes a
// reference to it. The parameter owns the cursor while the base is built; m_notes takes it over
// afterwards.
Tdlgalbsel::Tdlgalbsel(CompanySession &session, double clinic, double importe, QWidget *parent)
    : Tdlgalbsel(openNotes(session, clinic), session, clinic, importe, parent)
{
}

Tdlgalbsel::Tdlgalbsel(std::unique_ptr<TableComponent> notes, CompanySession &session, double clinic,
                       double importe, QWidget *parent)
    : TWndDatos(*notes, parent)
    , m_notes(std::move(notes))
    , m_session(session)
    , m_clinic(clinic)
    , m_importe(importe)
{
    setObjectName(QStringLiteral("Tdlgalbsel"));
    setWindowTitle(QStringLiteral("Seleccionar albaranes"));

    const auto column = [](const QString &field, const QString &title,
                           GridColumn::Format format = GridColumn::Format::Text) {
        // Money columns are right-aligned; every other column is left-aligned.
        const bool right = format == GridColumn::Format::Money;
        return GridColumn{field, title, right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter,
                          format};
    };
    m_model = new TableModel(*m_notes,
                             {column(QStringLiteral("Fecha"), QStringLiteral("Fecha"), GridColumn::Format::Date),
                              column(QStringLiteral("Albaran"), QStringLiteral("Albarán")),
                              column(QStringLiteral("tbase"), QStringLiteral("Base"), GridColumn::Format::Money),
                              column(QStringLiteral("Cliente"), QStringLiteral("Cliente")),
                              column(QStringLiteral("Nombre"), QStringLiteral("Nombre")),
                              column(QStringLiteral("Nompaciente"), QStringLiteral("Nompaciente")),
                              column(QStringLiteral("ctrabajo"), QStringLiteral("Cod.Trabajo"))},
                             this);

    auto *layout = new QVBoxLayout(body());
    auto *tools = new QHBoxLayout;
    // Each hint is both the object name and the tooltip that button() searches for. The list order
    // fixes the indexes connected below.
    const QList<QPair<QString, QString>> buttons = {
        {kSelect, QStringLiteral("+")}, {kUnselect, QStringLiteral("-")},
        {kSelectAll, QStringLiteral("++")}, {kUnselectAll, QStringLiteral("--")}};
    for (const auto &[hint, text] : buttons) {
        auto *b = new QToolButton(body());
        b->setObjectName(hint);
        b->setText(text);
        b->setToolTip(hint);
        // Clicking a tool button leaves the focus on the grid, whose current row the commands act
        // on.
        b->setFocusPolicy(Qt::NoFocus);
        m_buttons.append(b);
        tools->addWidget(b);
    }
    connect(m_buttons.at(0), &QToolButton::clicked, this, &Tdlgalbsel::select);
    connect(m_buttons.at(1), &QToolButton::clicked, this, &Tdlgalbsel::unselect);
    connect(m_buttons.at(2), &QToolButton::clicked, this, &Tdlgalbsel::selectAll);
    connect(m_buttons.at(3), &QToolButton::clicked, this, &Tdlgalbsel::unselectAll);
    tools->addStretch(1);
    tools->addWidget(new QLabel(QStringLiteral("Importe"), body()));
    m_importeEdit = new QLineEdit(body());
    m_importeEdit->setObjectName(QStringLiteral("Importe"));
    m_importeEdit->setReadOnly(true);
    m_importeEdit->setFocusPolicy(Qt::NoFocus);
    m_importeEdit->setAlignment(Qt::AlignRight);
    m_importeEdit->setMaximumWidth(130);
    tools->addWidget(m_importeEdit);
    layout->addLayout(tools);

    m_grid = new QTableView(body());
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setItemDelegate(new MarkDelegate(this));
    // Lets eventFilter turn the + and - keys on the grid into select and unselect.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, &Tdlgalbsel::toggle);
    // The focused marked row has colours of its own.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, m_grid->viewport(),
            qOverload<>(&QWidget::update));
    layout->addWidget(m_grid, 1);
    resize(760, 420);
    // Shows the starting amount passed by the caller before anything is marked.
    showImporte();
}

Tdlgalbsel::~Tdlgalbsel()
{
    // The cursor goes before the base: nothing may read it afterwards.
    m_grid->setModel(nullptr);
    delete m_model;
    // Back to the primary order without range, as every closing leaves it.
    try {
        // A database error here is ignored so the destructor always reaches the detach.
        NoteSelection::release(*m_notes);
    } catch (const DatabaseError &) {
    }
    m_notes->detach();
}

QToolButton *Tdlgalbsel::button(const QString &hint) const
{
    // Matches on the tooltip; returns null when no button has that hint.
    for (QToolButton *b : m_buttons) {
        if (b->toolTip() == hint)
            return b;
    }
    return nullptr;
}

void Tdlgalbsel::focusOnShow()
{
    // Reloaded on every show, with the first row made current.
    m_model->reload();
    toFirst();
    m_grid->setFocus(Qt::OtherFocusReason);
}

void Tdlgalbsel::toFirst()
{
    // On an empty grid no row is made current; focusedRow then gives -1 and the single-note
    // commands do nothing.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
}

NoteSelection::NoteId Tdlgalbsel::noteAt(int row) const
{
    const Record note = m_model->currentRecord(row);
    // The key stored in m_marked: series plus note number.
    return {note.asString(QStringLiteral("Serie")), note.asFloat(QStringLiteral("Albaran"))};
}

double Tdlgalbsel::baseAt(int row) const
{
    return m_model->currentRecord(row).asFloat(QStringLiteral("tbase"));
}

int Tdlgalbsel::focusedRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool Tdlgalbsel::isMarked(int row) const
{
    // Row -1, or any row past the model's end, counts as unmarked.
    return row >= 0 && row < m_model->rowCount() && m_marked.contains(noteAt(row));
}

QPair<QColor, QColor> Tdlgalbsel::rowColours(int row) const
{
    if (!isMarked(row))
        return {};
    if (row == focusedRow())
        return {QColor(Qt::white), QColor(Qt::red)};
    // Navy on the pale yellow of tooltips.
    return {QColor(0, 0, 128), QColor(0xff, 0xff, 0xe1)};
}

void Tdlgalbsel::showImporte()
{
    m_importeEdit->setText(SpanishFormat::formatMoney(m_importe));
    // Repaints the grid so the new marks and colours appear together with the amount.
    m_grid->viewport()->update();
}

void Tdlgalbsel::mark(int row, bool marked)
{
    const NoteSelection::NoteId note = noteAt(row);
    // Marking an already marked note, or unmarking an unmarked one, changes nothing, so a base is
    // never added or subtracted twice.
    if (marked == m_marked.contains(note))
        return;
    const double base = baseAt(row);
    if (marked) {
        m_marked.append(note);
        // The sum is rounded through DocumentTotals::rnd2 at each step. Example: an amount of 100
        // plus a marked base of 25.5 gives 125.5, and unmarking that note brings it back to 100.
        m_importe = double(DocumentTotals::rnd2(static_cast<long double>(m_importe) + base));
    } else {
        // removeAll drops every copy of the key.
        m_marked.removeAll(note);
        m_importe = double(DocumentTotals::rnd2(static_cast<long double>(m_importe) - base));
    }
}

void Tdlgalbsel::select()
{
    const int row = focusedRow();
    // With no current row the command is ignored and the amount is not redrawn.
    if (row < 0)
        return;
    mark(row, true);
    showImporte();
}

void Tdlgalbsel::unselect()
{
    const int row = focusedRow();
    if (row < 0)
        return;
    mark(row, false);
    showImporte();
}

void Tdlgalbsel::toggle()
{
    const int row = focusedRow();
    if (row < 0)
        return;
    // A double click inverts the focused row's mark; the clicked index itself is not used.
    mark(row, !isMarked(row));
    showImporte();
}

void Tdlgalbsel::selectAll()
{
    // The caller's starting amount is discarded, so the result is just the sum of all bases.
    // Example: a start of 100 with bases of 10 and 20 gives 30.
    m_marked.clear();
    m_importe = 0;
    for (int row = 0; row < m_model->rowCount(); ++row)
        mark(row, true);
    toFirst();
    showImporte();
}

void Tdlgalbsel::unselectAll()
{
    m_marked.clear();
    // Clears every mark and sets the amount to 0, not back to the starting amount.
    m_importe = 0;
    toFirst();
    showImporte();
}

void Tdlgalbsel::done(int result)
{
    if (result == QDialog::Accepted) {
        // In the window's order, and only what may still be invoiced: the
        // total is that of the notes returned, as they are stored now.
        QList<NoteSelection::NoteId> chosen;
        // Walks the grid rows, so the result follows the window's order rather than the order of
        // marking.
        for (int row = 0; row < m_model->rowCount(); ++row) {
            const NoteSelection::NoteId note = noteAt(row);
            if (m_marked.contains(note))
                chosen.append(note);
        }
        try {
            Database &db = m_notes->database();
            // Marks on notes that can no longer be invoiced are dropped. The amount is replaced by
            // the stored total of the remaining notes, not kept as the running sum.
            chosen = NoteSelection::stillSelectable(db, m_clinic, chosen);
            m_importe = NoteSelection::total(db, m_clinic, chosen);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            // On a database error the dialog stays open and the previous result is kept.
            return;
        }
        m_result.clear();
        for (const NoteSelection::NoteId &note : std::as_const(chosen))
            m_result.append(NoteSelection::resultText(note));
    }
    // After "Cancelar", m_result is left as it was and m_importe keeps the running sum.
    QDialog::done(result);
}

bool Tdlgalbsel::eventFilter(QObject *watched, QEvent *event)
{
    // Only + and - pressed on the grid are consumed; every other event goes to the base filter.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Plus) {
            select();
            return true;
        }
        if (key == Qt::Key_Minus) {
            unselect();
            return true;
        }
    }
    return TWndDatos::eventFilter(watched, event);
}

} // namespace molvar
