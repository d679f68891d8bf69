/*
 * Shows supplier invoices in a lookup list and lets the user narrow it to one supplier, search
 * that supplier's invoice numbers, add invoices and export the grid. The supplier row sits above
 * the base window's search box. The code box is checked on leaving it, and F2 or "Consultar
 * proveedor" pick a supplier from another list. Each route ends in showSupplier, which sets both
 * m_supplier and the table's index and range before the grid reloads. searchNumber and newRecord
 * both read m_supplier, so the search only works once a single supplier is shown.
 */
#include "tbrwfrasprov.h"

#include "companysession.h"
#include "databaseerror.h"
#include "exportdialog.h"
#include "expenselookups.h"
#include "headerlayout.h"
#include "modalrunner.h"
#include "leavefieldcheck.h"
#include "listcontexts.h"
#include "picker.h"
#include "promptservice.h"
#include "record.h"
#include "selectionvalues.h"
#include "supplierentrymemory.h"
#include "supplierinvoices.h"
#include "tablecomponent.h"
#include "tdlgfraprov.h"
#include "tdm1.h"
#include "windowregistry.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace molvar {

namespace {

// Text columns align left and numbers align right, each centred vertically.
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// The name shown beside code 0, which stands for every supplier.
const QString kAll = QStringLiteral("TODOS LOS PROVEEDORES");

// Builds the lookup definition over component "fpro": the grid columns, the Tdlgfraprov editor,
// and opening on the last record.
LookupWindowDef declaration(CompanySession &session)
{
    LookupWindowDef s;
    s.kind = Tbrwfrasprov::kind();
    s.windowName = QStringLiteral("brwfrasprov");
    s.caption = QStringLiteral("Compras y gastos");
    s.component = QStringLiteral("fpro");
    // Field names go through Latin-1 while titles go through UTF-8, because a title such as
    // "Retención" has a non-ASCII letter.
    const auto money = [](const char *field, const char *title) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(title), kRight, GridColumn::Format::Money};
    };
    s.columns = {{QStringLiteral("Orden"), QStringLiteral("Orden"), kRight, GridColumn::Format::Text},
                 {QStringLiteral("FECHA"), QStringLiteral("Fecha"), kLeft, GridColumn::Format::Date},
                 {QStringLiteral("Nompro"), QStringLiteral("Proveedor"), kLeft, GridColumn::Format::Text},
                 {QStringLiteral("Nomgrupo"), QStringLiteral("Grupo"), kLeft, GridColumn::Format::Text},
                 {QStringLiteral("FACTURA"), QStringLiteral("Factura"), kLeft, GridColumn::Format::Text},
                 money("totalfra", "Total Fra"),
                 money("totb", "Bases"),
                 money("toti", "Iva"),
                 money("totr", "Re"),
                 money("Baseexe", "Base Ex"),
                 money("iretencion", "Retención")};
    // The editor lambda keeps only the session's address, so the session must outlive every use of
    // the editor.
    CompanySession *sessionPtr = &session;
    s.editor = [sessionPtr](TableComponent &t, QWidget *parent) -> QDialog * {
        return new Tdlgfraprov(*sessionPtr, t, parent);
    };
    s.onShow = [](TableComponent &t) { t.last(); };
    return s;
}

} // namespace

// Takes the selection flag before constructing, so the flag is cleared even when the window fails
// to open.
QWidget *Tbrwfrasprov::create(CompanySession &session, QWidget *parent)
{
    const bool selection = SelectionValues::instance().takeSelectionFlag();
    return new Tbrwfrasprov(session, selection, parent);
}

Tbrwfrasprov::Tbrwfrasprov(CompanySession &session, bool selectionMode, QWidget *parent)
    : Twndbrowers(declaration(session), ListContexts::company(session), selectionMode, parent)
    , m_session(session)
{
    // Kept for exportGrid's proposed file path.
    m_programFolder = ListContexts::company(session).programFolder;
    // "Exportar" after "Editar", before the navigator and "Salir".
    auto *exportAction = new QAction(QStringLiteral("Exportar"), this);
    exportAction->setObjectName(QStringLiteral("Exportar"));
    // The fallback is to insert before "Salir". If "Editar" is found and some action follows it,
    // the new action goes before that follower instead.
    QAction *before = action(QStringLiteral("Salir"));
    const QList<QAction *> tools = toolBar()->actions();
    for (qsizetype i = 0; i < tools.size(); ++i) {
        if (tools.at(i) == action(QStringLiteral("Editar")) && i + 1 < tools.size()) {
            before = tools.at(i + 1);
            break;
        }
    }
    toolBar()->insertAction(before, exportAction);
    connect(exportAction, &QAction::triggered, this, &Tbrwfrasprov::exportGrid);

    auto *row = new QHBoxLayout;
    // Starts at "0" to match m_supplier's initial 0 (every supplier).
    m_code = new QLineEdit(QStringLiteral("0"), this);
    m_code->setObjectName(QStringLiteral("proveedor"));
    m_code->setToolTip(QStringLiteral("Pulse F2 para consultar proveedor"));
    m_code->setMaxLength(7);
    m_code->setMaximumWidth(80);
    // Lets eventFilter catch F2 in the code box.
    m_code->installEventFilter(this);
    m_name = new QLineEdit(kAll, this);
    m_name->setObjectName(QStringLiteral("nombre"));
    m_name->setReadOnly(true);
    m_name->setFocusPolicy(Qt::NoFocus);
    m_pick = new QPushButton(QStringLiteral("Consultar proveedor"), this);
    m_pick->setObjectName(QStringLiteral("consultar"));
    // Picking is only possible when a "Tbrwproveedor" window kind is registered.
    m_pick->setEnabled(WindowRegistry::has(QStringLiteral("Tbrwproveedor")));
    m_all = new QPushButton(QStringLiteral("Todos los proveedores"), this);
    m_all->setObjectName(QStringLiteral("todos"));
    row->addWidget(new QLabel(QStringLiteral("Proveedor"), this));
    row->addWidget(m_code);
    row->addWidget(m_pick);
    row->addWidget(m_name, 1);
    row->addWidget(m_all);
    // Inserted at index 1 of the window's vertical layout, and only if that layout is a
    // QVBoxLayout.
    if (auto *box = qobject_cast<QVBoxLayout *>(layout()))
        box->insertLayout(1, row);

    // Runs checkSupplier when the focus leaves the code box. If it returns false, the focus stays
    // in the box.
    m_check = new LeaveFieldCheck(m_code, m_all, [this] { return checkSupplier(); });
    connect(m_pick, &QPushButton::clicked, this, &Tbrwfrasprov::pickSupplier);
    connect(m_all, &QPushButton::clicked, this, [this] {
        showSupplier(0, kAll);
        focusGrid();
    });

    // The search goes by invoice number within the supplier shown.
    disconnect(searchBox(), &QLineEdit::textChanged, this, nullptr);
    searchBox()->setToolTip(QStringLiteral("Introduzca nº de albaran"));
    searchBox()->setPlaceholderText(QString());
    connect(searchBox(), &QLineEdit::textChanged, this, &Tbrwfrasprov::searchNumber);
}

// Code 0 cancels the range and returns to primary (entry) order on the last invoice. Any other
// code switches to index "prov" with a range of that code alone and goes to the first invoice. The
// grid reloads even if the guarded steps fail.
void Tbrwfrasprov::showSupplier(double code, const QString &name)
{
    m_supplier = code;
    m_code->setText(ExpenseLookups::supplierCode(code));
    m_name->setText(name);
    guarded([this, code] {
        if (code == 0) {
            table().cancelRange();
            table().setPrimaryOrder();
            table().last();
        } else {
            table().setIndexName(QStringLiteral("prov"));
            table().setRange({code}, {code});
            table().first();
        }
    });
    reloadGrid();
}

// If the typed code equals the one shown, it is accepted without a lookup. Text that is not a
// number fails with "Proveedor inexistente". "0" shows every supplier. A lookup error is shown and
// keeps the focus in the box.
bool Tbrwfrasprov::checkSupplier()
{
    bool ok = false;
    const double code = m_code->text().trimmed().toDouble(&ok);
    if (ok && code == m_supplier)
        return true;
    std::optional<Record> found;
    if (ok && code != 0) {
        try {
            found = ExpenseLookups::supplier(table().database(), code);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
            return false;
        }
    }
    if (ok && code == 0) {
        showSupplier(0, kAll);
        return true;
    }
    if (!found) {
        PromptService::instance().showMessage(QStringLiteral("Error"), QStringLiteral("Proveedor inexistente"),
                                              PromptService::Icon::Error);
        return false;
    }
    showSupplier(code, found->asString(QStringLiteral("Nombre")));
    return true;
}

void Tbrwfrasprov::pickSupplier()
{
    // The code is read back from SelectionValues as text. A pick whose text is not a number is
    // refused. The focus goes back to the code box whether or not a supplier was picked.
    if (Picker::pick(m_session, QStringLiteral("Tbrwproveedor"), SelectionValues::Kind::Supplier, this)) {
        const SelectionValues &values = SelectionValues::instance();
        bool ok = false;
        const double code = values.text(SelectionValues::Kind::Supplier).trimmed().toDouble(&ok);
        if (ok)
            showSupplier(code, values.name(SelectionValues::Kind::Supplier));
        else
            PromptService::instance().showMessage(QStringLiteral("Error"), QStringLiteral("Proveedor inexistente"),
                                                  PromptService::Icon::Error);
    }
    m_code->setFocus(Qt::OtherFocusReason);
}

void Tbrwfrasprov::searchNumber(const QString &text)
{
    // The search key pairs the supplier with the upper-cased number, matching index "prov". With
    // every supplier shown, there is no supplier to put in the key, so the search does nothing.
    if (m_supplier == 0 || text.isEmpty())
        return;
    // A number not found leaves the list where it is.
    try {
        table().findNearest({m_supplier, text.toUpper()});
    } catch (const DatabaseError &) {
        return;
    }
    showCurrentRecord();
}

// A supplier of 0 falls back to the one remembered in SupplierEntryMemory. The first "parametros"
// record, or an empty record if that table is empty, seeds the new invoice.
void Tbrwfrasprov::newRecord()
{
    const double supplier = m_supplier != 0 ? m_supplier : SupplierEntryMemory::instance().supplier;
    const bool prepared = guarded([this, supplier] {
        Record parameters;
        TableComponent &p = m_session.company()->component(QStringLiteral("parametros"));
        p.first();
        if (!p.isEmpty())
            parameters = p.record();
        SupplierInvoices::appendNew(table(), parameters, supplier);
    });
    if (!prepared) {
        // A failure part-way may leave a half-made insert. It is cancelled so the table does not
        // stay in insert state.
        if (table().state() == TableComponent::State::Insert)
            guarded([this] { table().cancel(); });
        focusGrid();
        return;
    }
    runEditor();
}

void Tbrwfrasprov::exportGrid()
{
    const QString proposed = QDir(m_programFolder).filePath(QStringLiteral("exportar/exportar.xls"));
    // Only the header's visible columns are exported, in the order they are shown.
    ExportDialog dialog(*grid()->model(), HeaderLayout::visibleColumns(*grid()->horizontalHeader()), proposed,
                        windowTitle(), this);
    ModalRunner::run(dialog);
    focusGrid();
}

bool Tbrwfrasprov::eventFilter(QObject *watched, QEvent *event)
{
    // F2 in the code box is consumed here and never reaches the base filter.
    if (watched == m_code && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        pickSupplier();
        return true;
    }
    return Twndbrowers::eventFilter(watched, event);
}

} // namespace molvar
