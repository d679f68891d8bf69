/*
 * A dialog for one work order. It edits the order's header through fields bound by binder() to
 * table(), shows the order's lines in a read-only grid backed by a cursor on the work-order kind's
 * lines component, and shows a footer of rates, bases, taxes and totals. Times, totals and the
 * protocol name are not bound, so showRecord redraws them after each binder load. Before a line is
 * added, edited or deleted, and before printing or transferring, enterLines stores the header and
 * rereadHeader cancels, refreshes and re-edits the order so the screen matches what is stored. A
 * transferred order has its header and its line and transfer commands disabled, and an accepted
 * close stores an edited header.
 */
#include "tdlgpar.h"

#include "documentprintdialog.h"
#include "codebox.h"
#include "companysession.h"
#include "databaseerror.h"
#include "documentheaders.h"
#include "documentkind.h"
#include "documentlines.h"
#include "documentparameters.h"
#include "fieldbinder.h"
#include "headercodeboxes.h"
#include "headerlookups.h"
#include "leavefieldcheck.h"
#include "modalrunner.h"
#include "promptservice.h"
#include "record.h"
#include "recordnavigator.h"
#include "spanishformat.h"
#include "standardquestions.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tdlgpar1.h"
#include "tdm1.h"
#include "workorders.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace molvar {

namespace {

// Alignments for the lines grid and its columns: numbers to the right, text to the left, both
// centred vertically.
constexpr auto Right = Qt::AlignRight | Qt::AlignVCenter;
constexpr auto Left = Qt::AlignLeft | Qt::AlignVCenter;

// Every component and field name taken from a kind goes through this one kind, so the dialog only
// ever works on work orders.
const DocumentKind &kind()
{
    return DocumentKind::workOrder();
}

// Six columns over the lines cursor. Precio and importe are formatted as money; Cantidad and Dto
// use the Text format even though they are right-aligned.
QList<GridColumn> lineColumns()
{
    using F = GridColumn::Format;
    return {
        {QStringLiteral("Ref"), QStringLiteral("Ref"), Left, F::Text},
        {QStringLiteral("Concepto"), QStringLiteral("Concepto"), Left, F::Text},
        {QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), Right, F::Text},
        {QStringLiteral("Precio"), QStringLiteral("Precio"), Right, F::Money},
        {QStringLiteral("Dto"), QStringLiteral("Dto"), Right, F::Text},
        {QStringLiteral("importe"), QStringLiteral("Importe"), Right, F::Money},
    };
}

// Edit or Insert are the only states in which the dialog writes to a table. Other writes are
// skipped or treated as having nothing to store.
bool isEditing(const TableComponent &t)
{
    return t.state() == TableComponent::State::Edit || t.state() == TableComponent::State::Insert;
}

// A move of the focus made by the user inside the window (not the window
// coming back to the front after a message or a picker).
bool isUserMove(const QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // OtherFocusReason counts as a user move, so the dialog's own setFocus calls would pass too.
    // m_quietFocus is what keeps those calls from storing the order.
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason
        || reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
}

// The header's groups sit close together: the whole order fits a small
// screen without scrolling.
template<typename Layout>
Layout *compact(Layout *layout)
{
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(3);
    return layout;
}

// With autoDefault off, a focused button never becomes the dialog's default, so Return is left to
// the grid's key handling and the dialog.
QPushButton *commandButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// proposedNumber is the number a new order is stored under the first time storeHeader runs. After
// that it is cleared.
Tdlgpar::Tdlgpar(TableComponent &orders, CompanySession &session, double proposedNumber, QWidget *parent)
    : TWndDatos(orders, parent)
    , m_session(session)
    , m_proposedNumber(proposedNumber)
{
    setObjectName(QStringLiteral("Tdlgpar"));
    setWindowTitle(QStringLiteral("Ordenes de trabajo"));

    // m_linesCursor holds the lines cursor, and m_lines is the plain pointer to it that the rest
    // of the class uses. The order's table is passed when opening it, and the grid model,
    // navigator and line editor all work on this one cursor.
    m_linesCursor = session.company()->openCursor(kind().linesComponent, &table());
    m_lines = m_linesCursor.get();

    m_boxes = new HeaderCodeBoxes(session, *this, kind());
    // When a code box changes a value it asks for a reload, which redraws bound fields and the
    // unbound times, totals and protocol name.
    m_boxes->setReload([this] { showRecord(); });

    // The header goes on top. Below it the lines take the stretch and the footer sits to their
    // right.
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildHeader());
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(buildLines(), 1);
    bottom->addWidget(buildFooter());
    layout->addLayout(bottom, 1);

    // The number box is checked as the focus leaves it. checkNumber refuses only on a new order
    // whose number text is not valid, and stored orders always pass.
    m_numberCheck = new LeaveFieldCheck(m_number, cancelButton(), [this] { return checkNumber(); });
    // Watched so that leaving the delivery date writes its weekday (see eventFilter).
    m_deliveryDate->installEventFilter(this);
}

Tdlgpar::~Tdlgpar() = default;

// ------------------------------------------------------------------ layout --

QLineEdit *Tdlgpar::addText(QWidget *parent, const QString &field, int maxWidth)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(field);
    if (maxWidth > 0)
        line->setMaximumWidth(maxWidth);
    binder().bindLineEdit(line, field);
    m_lineEdits.append(line);
    return line;
}

QDateEdit *Tdlgpar::addDate(QWidget *parent, const QString &field)
{
    // Date boxes go into no list, so the binder alone reads and writes them and edit() never
    // returns them.
    auto *date = new QDateEdit(parent);
    date->setObjectName(field);
    date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date->setCalendarPopup(true);
    binder().bindDateEdit(date, field);
    return date;
}

// Unlike the other boxes this one is not bound. It writes the record itself when editing finishes,
// and only while the order is in Edit or Insert.
QLineEdit *Tdlgpar::addTime(QWidget *parent, const QString &field)
{
    // "hh:mm"; an empty box empties the time.
    auto *line = new QLineEdit(parent);
    line->setObjectName(field);
    line->setMaxLength(5);
    line->setMaximumWidth(60);
    connect(line, &QLineEdit::editingFinished, this, [this, line, field] {
        if (!isEditing(table()))
            return;
        const QString text = line->text().trimmed();
        QVariant value;
        if (!text.isEmpty()) {
            // "9:05" parses as 09:05. If that fails, "14" parses with the "H" form as 14:00. Text
            // such as "25" or "9.05" fails both.
            QTime time = QTime::fromString(text, QStringLiteral("H:mm"));
            if (!time.isValid())
                time = QTime::fromString(text, QStringLiteral("H"));
            // Text that is not a time is not written: the box falls back to the stored time.
            if (!time.isValid()) {
                showTimes();
                return;
            }
            value = time;
        }
        // Even if the write fails, the box is redrawn from the record, so it shows what is stored.
        // "9:05" comes back as "09:05".
        try {
            table().setValue(field, value);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
        showTimes();
    });
    // showTimes redraws every box in this list, and edit() also searches it.
    m_times.append(line);
    return line;
}

// Pairs a code box with a name box beside it and records both in m_codes, so codeBox and nameEdit
// can find them by field. The box is returned so the call can sit inside addWidget.
CodeBox *Tdlgpar::addCode(CodeBox *box, QWidget *parent, const QString &field, const QString &nameField,
                          bool nameEditable)
{
    box->edit()->setMaximumWidth(90);
    Code code;
    code.field = field;
    code.nameField = nameField;
    code.box = box;
    code.name = new QLineEdit(parent);
    // With no name field the object name is derived, e.g. "protocolo" gives "protocoloNombre".
    code.name->setObjectName(nameField.isEmpty() ? field + QStringLiteral("Nombre") : nameField);
    if (nameEditable) {
        // An editable name is a stored field of its own, tracked like any other text box.
        binder().bindLineEdit(code.name, nameField);
        m_lineEdits.append(code.name);
    } else {
        // Shown only: it follows the code.
        code.name->setReadOnly(true);
        code.name->setFocusPolicy(Qt::NoFocus);
        // With an empty name field the box stays unbound and is filled elsewhere; for the
        // protocol, showProtocolName does this.
        if (!nameField.isEmpty())
            binder().bindLineEdit(code.name, nameField);
    }
    m_codes.append(code);
    return box;
}

QGroupBox *Tdlgpar::buildHeader()
{
    // Kept so applyState can disable the whole header at once for a transferred order.
    m_header = new QGroupBox(QStringLiteral(" Cabecera orden de trabajo "), body());
    m_header->setObjectName(QStringLiteral("cabecera"));
    QGroupBox *box = m_header;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);

    // nameEdit only finds a name box once addCode has recorded it. Each nameOf(field) therefore
    // has to come after the addCode for the same field.
    const auto nameOf = [this](const QString &field) { return nameEdit(field); };
    // A code table's box with its name beside it, which the user may change.
    const auto master = [this](HeaderLookups::Master codes, const QString &field, const QString &nameField,
                               QWidget *parent) {
        CodeBox *code = m_boxes->masterBox(codes, field, nameField, field, parent);
        if (codes == HeaderLookups::Master::TestType)
            code->button()->setToolTip(QStringLiteral("Selección tipo de prueba"));
        return addCode(code, parent, field, nameField, true);
    };

    // Number, date, work code.
    auto *top = new QHBoxLayout;
    // The series is shown but never typed. The number is limited to 8 characters and is enabled
    // only for a new order (see applyState).
    m_series = addText(box, QStringLiteral("Serie"), 28);
    m_series->setEnabled(false);
    m_number = addText(box, QStringLiteral("Albaran"), 90);
    m_number->setMaxLength(8);
    m_date = addDate(box, QStringLiteral("Fecha"));
    m_workCode = addText(box, QStringLiteral("ctrabajo"), 110);
    top->addWidget(new QLabel(QStringLiteral("NºParte"), box));
    top->addWidget(m_series);
    top->addWidget(m_number);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Fecha"), box));
    top->addWidget(m_date);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Código Trabajo"), box));
    top->addWidget(m_workCode);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Protocolo"), box));
    // No name field is given here, so the protocol name is not bound and showProtocolName supplies
    // it.
    top->addWidget(addCode(m_boxes->masterBox(HeaderLookups::Master::Protocol, QStringLiteral("protocolo"), QString(),
                                              QStringLiteral("protocolo"), box),
                           box, QStringLiteral("protocolo"), QString(), false));
    top->addWidget(nameOf(QStringLiteral("protocolo")), 1);
    layout->addLayout(top);

    // The patient and the two purposes.
    auto *patient = new QHBoxLayout;
    // The patient name is bound to Nompaciente but cannot be typed or focused.
    CodeBox *patientBox = addCode(m_boxes->patientBox(QStringLiteral("Paciente"), box), box, QStringLiteral("Paciente"),
                                   QStringLiteral("Nompaciente"), false);
    patient->addWidget(new QLabel(QStringLiteral("Paciente"), box));
    patient->addWidget(patientBox);
    patient->addWidget(nameOf(QStringLiteral("Paciente")), 1);
    m_compensation = new QCheckBox(QStringLiteral("Compensación de una deficiencia."), box);
    m_compensation->setObjectName(QStringLiteral("Compensacion"));
    // The two purpose flags are plain bound check boxes and are not listed for edit().
    binder().bindCheckBox(m_compensation, QStringLiteral("Compensacion"));
    m_substitution = new QCheckBox(QStringLiteral("Sustitución o modificación de la anatomia dental"), box);
    m_substitution->setObjectName(QStringLiteral("Sustitucion"));
    binder().bindCheckBox(m_substitution, QStringLiteral("Sustitucion"));
    patient->addWidget(m_compensation);
    patient->addWidget(m_substitution);
    layout->addLayout(patient);

    // " Prescriptor " and " Entrega ".
    auto *middle = new QHBoxLayout;
    auto *prescriber = new QGroupBox(QStringLiteral(" Prescriptor "), box);
    prescriber->setObjectName(QStringLiteral("prescriptor"));
    auto *prescriberForm = compact(new QFormLayout(prescriber));
    const auto codeRow = [&](CodeBox *code, const QString &field, const QString &nameField) {
        auto *row = new QHBoxLayout;
        row->addWidget(addCode(code, prescriber, field, nameField, false));
        row->addWidget(nameOf(field), 1);
        return row;
    };
    // The clinic code is stored in Cliente and its name in Nombre. The name is read-only.
    prescriberForm->addRow(QStringLiteral("Clinica"),
                           codeRow(m_boxes->clinicBox(QStringLiteral("Cliente"), prescriber), QStringLiteral("Cliente"),
                                   QStringLiteral("Nombre")));
    // A work order looks its prescriber up only for a code other than 0.
    CodeBox *dentist = m_boxes->masterBox(HeaderLookups::Master::Prescriber, kind().prescriber,
                                          kind().prescriberName, kind().prescriber, prescriber);
    dentist->button()->setToolTip(QStringLiteral("Selección dentista"));
    prescriberForm->addRow(QStringLiteral("Dentista"), codeRow(dentist, kind().prescriber, kind().prescriberName));
    middle->addWidget(prescriber, 3);

    auto *delivery = new QGroupBox(QStringLiteral(" Entrega "), box);
    delivery->setObjectName(QStringLiteral("entrega"));
    auto *deliveryForm = compact(new QFormLayout(delivery));
    deliveryForm->addRow(QStringLiteral("Fecha prescripción"), addDate(delivery, QStringLiteral("Fechap")));
    // Kept to watch its focus-out. The read-only dia box beside it shows the weekday that
    // writeWeekday stores.
    m_deliveryDate = addDate(delivery, QStringLiteral("Fentrega"));
    m_weekday = new QLineEdit(delivery);
    m_weekday->setObjectName(QStringLiteral("dia"));
    m_weekday->setReadOnly(true);
    m_weekday->setFocusPolicy(Qt::NoFocus);
    m_weekday->setMaximumWidth(90);
    binder().bindLineEdit(m_weekday, QStringLiteral("dia"));
    auto *deliveryRow = new QHBoxLayout;
    deliveryRow->addWidget(m_deliveryDate);
    deliveryRow->addWidget(m_weekday);
    deliveryForm->addRow(QStringLiteral("Fecha entrega teorica"), deliveryRow);
    // An unbound time box, read and written by addTime's handler.
    deliveryForm->addRow(QStringLiteral("Hora entrega teorica"), addTime(delivery, QStringLiteral("Horae")));
    middle->addWidget(delivery, 2);
    layout->addLayout(middle);

    // " Caracteristicas " and " Pruebas ".
    auto *lower = new QHBoxLayout;
    auto *features = new QGroupBox(QStringLiteral(" Caracteristicas "), box);
    features->setObjectName(QStringLiteral("caracteristicas"));
    // Column 0 holds labels, column 1 codes and column 2 names. Row 4 takes the spare height so
    // the rows stay at the top.
    auto *featureGrid = compact(new QGridLayout(features));
    featureGrid->addWidget(new QLabel(QStringLiteral("Tipo trabajo"), features), 0, 0);
    featureGrid->addWidget(
        master(HeaderLookups::Master::WorkType, QStringLiteral("ntipoprot"), QStringLiteral("Tipoprot"), features), 0, 1);
    auto *workType = new QHBoxLayout;
    workType->addWidget(new QLabel(QStringLiteral("Protesis"), features));
    workType->addWidget(nameOf(QStringLiteral("ntipoprot")), 1);
    featureGrid->addLayout(workType, 0, 2);
    featureGrid->addWidget(new QLabel(QStringLiteral("Tecnico"), features), 1, 0);
    featureGrid->addWidget(
        master(HeaderLookups::Master::Technician, QStringLiteral("ntecnico"), QStringLiteral("Tecnico"), features), 1, 1);
    featureGrid->addWidget(nameOf(QStringLiteral("ntecnico")), 1, 2);
    featureGrid->addWidget(new QLabel(QStringLiteral("Color"), features), 2, 0);
    featureGrid->addWidget(master(HeaderLookups::Master::Colour, kind().colour, kind().colourName, features), 2, 1);
    featureGrid->addWidget(nameOf(kind().colour), 2, 2);
    featureGrid->addWidget(new QLabel(QStringLiteral("Notas técnicas"), features), 3, 0);
    featureGrid->addWidget(addText(features, QStringLiteral("Observ")), 3, 1, 1, 2);
    featureGrid->setRowStretch(4, 1);
    featureGrid->setColumnStretch(2, 1);
    lower->addWidget(features, 1);

    auto *tests = new QGroupBox(QStringLiteral(" Pruebas "), box);
    tests->setObjectName(QStringLiteral("pruebas"));
    auto *testGrid = compact(new QGridLayout(tests));
    testGrid->addWidget(new QLabel(QStringLiteral("Tipo"), tests), 0, 1, 1, 2);
    testGrid->addWidget(new QLabel(QStringLiteral("Fecha"), tests), 0, 3);
    testGrid->addWidget(new QLabel(QStringLiteral("Hora"), tests), 0, 4);
    const QStringList rows = {QStringLiteral("1ª"), QStringLiteral("2ª"), QStringLiteral("3ª"), QStringLiteral("4ª")};
    // Four test rows numbered 1 to 4. For example, i = 2 gives code Tp2, name Np2, date Fp2 and
    // time Hp2.
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        testGrid->addWidget(new QLabel(rows.at(i - 1), tests), i, 0);
        testGrid->addWidget(master(HeaderLookups::Master::TestType, QStringLiteral("Tp") + n, QStringLiteral("Np") + n, tests), i, 1);
        testGrid->addWidget(nameOf(QStringLiteral("Tp") + n), i, 2);
        testGrid->addWidget(addDate(tests, QStringLiteral("Fp") + n), i, 3);
        testGrid->addWidget(addTime(tests, QStringLiteral("Hp") + n), i, 4);
    }
    testGrid->setColumnStretch(2, 1);
    lower->addWidget(tests, 1);
    layout->addLayout(lower);

    return box;
}

QWidget *Tdlgpar::buildLines()
{
    auto *box = new QWidget(body());
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);

    // The model reads the lines cursor. The grid only displays it; lines are changed through the
    // Tdlgpar1 editor.
    m_linesModel = new TableModel(*m_lines, lineColumns(), this);
    m_grid = new QTableView(box);
    m_grid->setObjectName(QStringLiteral("gridlineas"));
    m_grid->setModel(m_linesModel);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(20);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumHeight(100);
    // Filtered for focus-in, which stores the header, and for keypad plus, keypad minus and
    // Return.
    m_grid->installEventFilter(this);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // While showCurrentLine is moving the grid to match the cursor, this handler does
                // nothing; otherwise it would move the cursor back in a loop. A row below 0 means
                // no current row.
                if (m_followingLines || current.row() < 0)
                    return;
                try {
                    m_lines->gotoBookmark(m_linesModel->bookmarkAt(current.row()));
                } catch (const DatabaseError &e) {
                    PromptService::instance().showError(e);
                }
            });
    // Double-clicking edits only while the edit button is enabled, which means the order is not
    // transferred.
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        if (m_editLine->isEnabled())
            editLine();
    });
    layout->addWidget(m_grid, 1);

    auto *commands = new QHBoxLayout;
    m_add = commandButton(QStringLiteral("Añadir"), QStringLiteral("mas"), box);
    m_add->setToolTip(QStringLiteral("Añadir línea"));
    m_delete = commandButton(QStringLiteral("Borrar"), QStringLiteral("menos"), box);
    m_delete->setToolTip(QStringLiteral("Borrar línea"));
    m_editLine = commandButton(QStringLiteral("Modificar"), QStringLiteral("editar"), box);
    m_editLine->setToolTip(QStringLiteral("Modificar línea"));
    // NoFocus means clicking a button leaves the focus where it is, so it fires no grid focus-in.
    // Each handler calls enterLines itself instead.
    for (QPushButton *b : {m_add, m_delete, m_editLine}) {
        b->setFocusPolicy(Qt::NoFocus);
        commands->addWidget(b);
    }
    connect(m_add, &QPushButton::clicked, this, &Tdlgpar::addLine);
    connect(m_delete, &QPushButton::clicked, this, &Tdlgpar::deleteLine);
    connect(m_editLine, &QPushButton::clicked, this, &Tdlgpar::editLine);
    // When the navigator moves the lines cursor, the callback brings the grid's current row to it.
    m_navigator = new RecordNavigator(*m_lines, [this] { showCurrentLine(); }, box);
    commands->addWidget(m_navigator);
    commands->addStretch();
    // The order's own commands.
    m_print = commandButton(QStringLiteral("Imprimir"), QStringLiteral("bprn"), box);
    connect(m_print, &QPushButton::clicked, this, &Tdlgpar::printOrder);
    // Closes the order and makes a delivery note from it; see transfer.
    m_transfer = commandButton(QStringLiteral("Cerrar parte y traspasar a albarán"), QStringLiteral("bclose"), box);
    connect(m_transfer, &QPushButton::clicked, this, &Tdlgpar::transfer);
    commands->addWidget(m_print);
    commands->addWidget(m_transfer);
    layout->addLayout(commands);
    return box;
}

QGroupBox *Tdlgpar::buildFooter()
{
    // Not bound. Each box is named after its field and filled by showTotals. Three rate rows are
    // followed by the order's grand total.
    auto *box = new QGroupBox(QStringLiteral(" Pie "), body());
    box->setObjectName(QStringLiteral("pie"));
    auto *grid = compact(new QGridLayout(box));
    const QStringList titles = {QStringLiteral(" % "), QStringLiteral("Bases Imp."), QStringLiteral("Cuotas Iva"),
                                QStringLiteral("R.E."), QStringLiteral("TOTALES")};
    for (int c = 0; c < titles.size(); ++c)
        grid->addWidget(new QLabel(titles.at(c), box), 0, c);
    const auto amount = [&](const QString &field, int width) {
        auto *edit = new QLineEdit(box);
        edit->setObjectName(field);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(width);
        m_footer.append(edit);
        return edit;
    };
    for (int i = 1; i <= 3; ++i) {
        const QString n = QString::number(i);
        // Row i reads Iva, Base, iiva, ire and total with suffix i, e.g. Base2 on row 2.
        grid->addWidget(amount(QStringLiteral("Iva") + n, 50), i, 0);
        grid->addWidget(amount(QStringLiteral("Base") + n, 90), i, 1);
        grid->addWidget(amount(QStringLiteral("iiva") + n, 80), i, 2);
        grid->addWidget(amount(QStringLiteral("ire") + n, 70), i, 3);
        grid->addWidget(amount(QStringLiteral("total") + n, 90), i, 4);
    }
    grid->addWidget(new QLabel(QStringLiteral("TOTAL ORDEN TRABAJO"), box), 4, 2, 1, 2, Qt::AlignRight);
    grid->addWidget(amount(QStringLiteral("total"), 90), 4, 4);
    grid->setRowStretch(5, 1);
    return box;
}

// ---------------------------------------------------------------- controls --

QString Tdlgpar::priceList() const
{
    return m_boxes->priceList();
}

CodeBox *Tdlgpar::codeBox(const QString &field) const
{
    // The match is case-insensitive and the first one wins. The result is nullptr when the field
    // has no code box.
    for (const Code &c : m_codes)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return c.box;
    return nullptr;
}

QLineEdit *Tdlgpar::nameEdit(const QString &field) const
{
    for (const Code &c : m_codes)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            return c.name;
    return nullptr;
}

QLineEdit *Tdlgpar::edit(const QString &field) const
{
    // Searches the bound text boxes and then the time boxes. Date, check and footer boxes are
    // never found here.
    for (QLineEdit *line : m_lineEdits)
        if (line->objectName().compare(field, Qt::CaseInsensitive) == 0)
            return line;
    for (QLineEdit *line : m_times)
        if (line->objectName().compare(field, Qt::CaseInsensitive) == 0)
            return line;
    return nullptr;
}

QLineEdit *Tdlgpar::footerEdit(const QString &field) const
{
    for (QLineEdit *line : m_footer)
        if (line->objectName().compare(field, Qt::CaseInsensitive) == 0)
            return line;
    return nullptr;
}

// ----------------------------------------------------------------- showing --

void Tdlgpar::put(const QString &field, const QVariant &value)
{
    try {
        table().setValue(field, value);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    showRecord();
}

// The binder loads the bound fields. The three calls after it cover what the binder does not load.
void Tdlgpar::showRecord()
{
    binder().load();
    showTimes();
    showTotals();
    showProtocolName();
}

void Tdlgpar::showTimes()
{
    // A null or invalid time shows as an empty box. Valid times always show with two-digit hours.
    for (QLineEdit *line : std::as_const(m_times)) {
        const QTime time = table().record().value(line->objectName()).toTime();
        line->setText(time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString());
    }
}

void Tdlgpar::showTotals()
{
    const Record &record = table().record();
    for (QLineEdit *line : std::as_const(m_footer)) {
        const QString field = line->objectName();
        const double value = record.asFloat(field);
        // Iva fields hold rates, so they use the amount format. All other footer fields use the
        // money format.
        line->setText(field.startsWith(QLatin1String("Iva")) ? SpanishFormat::formatEditAmount(value)
                                                             : SpanishFormat::formatMoney(value));
    }
}

void Tdlgpar::showProtocolName()
{
    // The protocol's name is a look-up of the stored record: read here, so
    // that it follows the code as it is typed or picked.
    QString name;
    const double code = table().asFloat(QStringLiteral("protocolo"));
    // A code of 0 means there is no protocol: no look-up is made and the name is emptied.
    if (code != 0) {
        try {
            // If no protocol has this code, value_or leaves the name empty.
            name = HeaderLookups::name(table().database(), HeaderLookups::Master::Protocol, code).value_or(QString());
        } catch (const DatabaseError &) {
            // the name stays empty
        }
    }
    if (QLineEdit *line = nameEdit(QStringLiteral("protocolo")))
        line->setText(name);
}

void Tdlgpar::showCurrentLine()
{
    // Set for the duration so the grid's currentRowChanged handler does not move the cursor back.
    m_followingLines = true;
    // The row is -1 when the cursor is empty or its bookmark is not in the model. The grid then
    // has no current row.
    const int row = m_lines->isEmpty() ? -1 : m_linesModel->locateRow(m_lines->bookmark());
    if (row >= 0) {
        const QModelIndex index = m_linesModel->index(row, 0);
        m_grid->setCurrentIndex(index);
        m_grid->scrollTo(index);
    } else {
        m_grid->setCurrentIndex(QModelIndex());
    }
    m_followingLines = false;
}

bool Tdlgpar::isTransferred() const
{
    return WorkOrders::isTransferred(table().record());
}

bool Tdlgpar::isNew() const
{
    return table().state() == TableComponent::State::Insert;
}

void Tdlgpar::applyState()
{
    // A transferred order keeps only printing and browsing: its header and the add, delete, edit
    // and transfer buttons are all disabled.
    const bool transferred = isTransferred();
    m_header->setEnabled(!transferred);
    // The number can be typed only while a new order is being inserted.
    m_number->setEnabled(isNew());
    for (QPushButton *b : {m_transfer, m_add, m_delete, m_editLine})
        b->setEnabled(!transferred);
}

void Tdlgpar::message(const QString &text, bool error)
{
    // The title is "Error" for errors and "Molvar" otherwise, with the matching icon.
    PromptService::instance().showMessage(error ? QStringLiteral("Error") : QStringLiteral("Molvar"), text,
                                          error ? PromptService::Icon::Error : PromptService::Icon::Information);
}

void Tdlgpar::focusOnShow()
{
    // The price list of the order's clinic, for the lines.
    m_boxes->refreshPriceList();
    // The unbound parts are redrawn before applyState. The model is reloaded before
    // showCurrentLine, which looks the cursor up in it.
    showTimes();
    showTotals();
    showProtocolName();
    applyState();
    m_linesModel->reload();
    showCurrentLine();
    if (isNew()) {
        // A new order starts on its number, which has to be valid before anything is stored.
        m_number->setFocus(Qt::OtherFocusReason);
    } else {
        // Not an entering of the grid: the order is not stored on opening.
        m_quietFocus = true;
        m_grid->setFocus(Qt::OtherFocusReason);
        m_quietFocus = false;
    }
}

void Tdlgpar::focusAfterRefusedClose()
{
    // The number is enabled only for a new order; otherwise the date is the first header field the
    // user can change.
    if (m_number->isEnabled())
        m_number->setFocus(Qt::OtherFocusReason);
    else
        m_date->setFocus(Qt::OtherFocusReason);
}

// ------------------------------------------------------------------ checks --

bool Tdlgpar::checkNumber()
{
    // A stored order always passes, because its number can no longer be typed.
    if (!isNew() || DocumentHeaders::isValidNumberText(m_number->text().trimmed()))
        return true;
    message(WorkOrders::invalidNumberMessage(), true);
    return false;
}

void Tdlgpar::writeWeekday()
{
    // Outside Edit or Insert nothing is written.
    if (!isEditing(table()))
        return;
    const QString day = DocumentHeaders::weekdayName(table().record().asDate(QStringLiteral("Fentrega")));
    // Writes only when the name differs, so an unchanged date neither modifies the record nor
    // forces a redraw. An empty name is stored as null.
    if (table().asString(QStringLiteral("dia")) != day)
        put(QStringLiteral("dia"), day.isEmpty() ? QVariant() : QVariant(day));
}

bool Tdlgpar::checkFocusedBox()
{
    // The checks run in a fixed order and stop at the first refusal. A refocus still pending from
    // the number check blocks closing outright.
    if (m_numberCheck->isRefocusPending())
        return false;
    if (m_number->hasFocus() && !m_numberCheck->run())
        return false;
    if (!m_boxes->checkFocused())
        return false;
    // The focus-out that normally writes the weekday may not come before the dialog closes, so the
    // weekday is written here.
    if (m_deliveryDate->hasFocus())
        writeWeekday();
    return true;
}

// ------------------------------------------------------------------- lines --

bool Tdlgpar::storeHeader()
{
    // A new order is stored under the proposed number. A stored one keeps its own Albaran.
    const bool wasNew = isNew();
    try {
        DocumentHeaders::store(table(), kind(), wasNew ? m_proposedNumber : table().asFloat(QStringLiteral("Albaran")));
    } catch (const AbortError &) {
        focusAfterRefusedClose();
        return false;
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        focusAfterRefusedClose();
        return false;
    }
    // Cleared after a successful store, so the proposed number is used at most once.
    m_proposedNumber = 0;
    return true;
}

bool Tdlgpar::enterLines()
{
    // With nothing to store, the caller may go on: the order is not being edited, or it is
    // transferred.
    if (!isEditing(table()) || isTransferred())
        return true;
    // A new order needs valid number text. A stored one needs a nonzero Albaran.
    const bool invalid = isNew() ? !DocumentHeaders::isValidNumberText(m_number->text().trimmed())
                                 : table().asFloat(QStringLiteral("Albaran")) == 0;
    if (invalid) {
        focusAfterRefusedClose();
        message(WorkOrders::invalidNumberMessage(), true);
        return false;
    }
    // A stored order with no changes is not written again.
    if (!isNew() && !table().isModified())
        return true;
    if (!storeHeader())
        return false;
    // Reread so the screen and the line cursor follow the stored header.
    rereadHeader();
    return true;
}

void Tdlgpar::rereadHeader()
{
    try {
        // Cancel, refresh, then edit: the stored record is read back and the order is left
        // editable again. An abort is ignored, and a database error is shown.
        table().cancel();
        table().refresh();
        table().edit();
    } catch (const AbortError &) {
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    // Bound fields, unbound parts, enabled state and the grid are all redrawn, whatever happened
    // above.
    showRecord();
    applyState();
    m_linesModel->reload();
    showCurrentLine();
}

void Tdlgpar::runLineEditor()
{
    {
        // The inner block destroys the editor before the cursor's state is checked below.
        Tdlgpar1 editor(m_session, *m_lines, table().record(), m_boxes->priceList(), this);
        ModalRunner::run(editor);
    }
    // An editor that neither stored nor dropped its line leaves nothing half-done.
    if (isEditing(*m_lines))
        m_lines->cancel();
    // The line's transaction changed the order's bases: the order is read again.
    rereadHeader();
    // Quiet, so putting the focus back on the grid does not store the order again through
    // eventFilter.
    m_quietFocus = true;
    m_grid->setFocus(Qt::OtherFocusReason);
    m_quietFocus = false;
}

void Tdlgpar::addLine()
{
    // The header is stored first, so the new line can carry the order's stored Serie and Albaran.
    if (isTransferred() || !enterLines())
        return;
    try {
        m_lines->append();
        m_lines->setValue(QStringLiteral("Serie"), table().asString(QStringLiteral("Serie")));
        m_lines->setValue(QStringLiteral("Albaran"), table().asFloat(QStringLiteral("Albaran")));
        // A new line starts with a quantity of 0 and the Iva rate taken from the Ivan document
        // parameter.
        m_lines->setValue(QStringLiteral("Cantidad"), 0.0);
        m_lines->setValue(QStringLiteral("Iva"),
                          DocumentParameters::read(table().database()).asFloat(QStringLiteral("Ivan")));
    } catch (const DatabaseError &e) {
        // An append that failed part-way is dropped rather than left in Insert.
        if (isEditing(*m_lines))
            m_lines->cancel();
        PromptService::instance().showError(e);
        return;
    }
    runLineEditor();
}

void Tdlgpar::editLine()
{
    if (isTransferred())
        return;
    m_lines->guardCursor();
    // The header is stored only once there is a line to edit.
    if (m_lines->isEmpty() || !enterLines())
        return;
    try {
        // An aborted edit ends quietly. A database error is shown and the editor is not opened.
        m_lines->edit();
    } catch (const AbortError &) {
        return;
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    runLineEditor();
}

void Tdlgpar::deleteLine()
{
    if (isTransferred())
        return;
    m_lines->guardCursor();
    if (m_lines->isEmpty() || !enterLines())
        return;
    // Asked only after the header is stored, just before the line is removed.
    if (!StandardQuestions::confirmDelete())
        return;
    try {
        // The line is identified by the order's series and number plus the current line's number
        // field.
        DocumentLines::remove(kind(), table().database(), table().asString(QStringLiteral("Serie")),
                              table().asFloat(QStringLiteral("Albaran")), m_lines->asFloat(kind().lineNumber));
    } catch (const DatabaseError &) {
        // Rolled back as a whole; nothing to add to what the user sees.
    }
    // Reread whether or not the removal succeeded, so the lines and totals on screen match
    // storage.
    rereadHeader();
}

// ---------------------------------------------------------------- transfer --

void Tdlgpar::printOrder()
{
    // The print is made from the stored order, so pending changes are stored first. If storing is
    // refused, nothing is printed.
    if (!enterLines())
        return;
    DocumentPrintDialog::open(m_session, QStringLiteral("Tdlgparprn"), table().asString(QStringLiteral("Serie")),
                              table().asFloat(QStringLiteral("Albaran")), this);
}

void Tdlgpar::transfer()
{
    PromptService &prompts = PromptService::instance();
    // An order that is already transferred says so and closes the dialog without storing.
    if (isTransferred()) {
        message(WorkOrders::alreadyTransferredMessage(), false);
        reject();
        return;
    }
    // Yes is the default answer to the first question.
    if (!prompts.askYesNo(QStringLiteral("Atención"), WorkOrders::transferQuestion(), PromptService::Icon::Question,
                          PromptService::Answer::Yes))
        return;
    // The note is made from the order as stored: what is shown is stored first.
    if (!enterLines())
        return;
    Database &db = table().database();
    const QString series = table().asString(QStringLiteral("Serie"));
    const double number = table().asFloat(QStringLiteral("Albaran"));
    double note = 0;
    try {
        // If the order already has a note, a second question asks again, this time defaulting to
        // No.
        if (const std::optional<double> existing = WorkOrders::existingNote(db, number)) {
            if (!prompts.askYesNo(QStringLiteral("Atención"), WorkOrders::secondTransferQuestion(*existing),
                                  PromptService::Icon::Question, PromptService::Answer::No))
                return;
        }
        note = WorkOrders::transfer(db, series, number);
    } catch (const DatabaseError &e) {
        prompts.showError(e);
        // On failure as on success the order is reread, so the transferred flag and enabled state
        // shown match storage.
        rereadHeader();
        return;
    }
    rereadHeader();
    // The message reports the note number that the transfer returned.
    message(WorkOrders::generatedMessage(note), false);
}

// ------------------------------------------------------------------ closing --

void Tdlgpar::done(int result)
{
    // Only an accepted close checks and stores. Any other result closes without storing.
    if (result == QDialog::Accepted) {
        if (!checkFocusedBox())
            return;
        if (isEditing(table())) {
            // A refused number sends the focus back to the number box, or to the date if the
            // number is not editable.
            if (!checkNumber()) {
                focusAfterRefusedClose();
                return;
            }
            // Stored through the documents' own rule (the number proposed,
            // or the next free one); the base then has nothing left to post.
            if (!storeHeader())
                return;
        }
    }
    // The dialog closes only when every check and the store have passed.
    TWndDatos::done(result);
}

bool Tdlgpar::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the delivery date writes its weekday; checkFocusedBox covers a close made while the
    // focus is still in it.
    if (watched == m_deliveryDate && event->type() == QEvent::FocusOut) {
        writeWeekday();
    } else if (watched == m_grid && event->type() == QEvent::FocusIn) {
        const auto *focus = static_cast<QFocusEvent *>(event);
        bool checking = false;
        // True if any code box is still waiting to take the focus back after refusing to be left.
        for (const CodeBox *box : m_boxes->boxes())
            checking = checking || box->isRefocusPending();
        // A box just refused being left has said why; the focus goes back there.
        if (!m_quietFocus && isUserMove(focus) && !checking && !m_numberCheck->isRefocusPending())
            enterLines();
    } else if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
        // Keypad plus adds and keypad minus deletes. Both keys are consumed even when the button
        // is disabled, so the grid never sees them.
        if (keypad && key->key() == Qt::Key_Plus) {
            if (m_add->isEnabled())
                addLine();
            return true;
        }
        if (keypad && key->key() == Qt::Key_Minus) {
            if (m_delete->isEnabled())
                deleteLine();
            return true;
        }
        // Return and Enter edit the current line and are always consumed, keeping the grid and the
        // dialog from acting on them.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_editLine->isEnabled())
                editLine();
            return true;
        }
    }
    // Every other event is passed to the base class's filter.
    return TWndDatos::eventFilter(watched, event);
}

} // namespace molvar
