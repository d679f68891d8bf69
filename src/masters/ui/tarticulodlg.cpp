/*
 * Edits one article of the articles table as a Twnddonnee. It shows header fields and three tabs:
 * general fields with supplier and type lookups, a materials grid over an "lotesa" cursor, and a
 * supplier price grid over an "articulop" cursor. Each detail cursor is opened with the article
 * table passed in and wrapped in a DetailRowsModel, and one DraftRecord covers the article and
 * both cursors. The detail lines are reloaded when the dialog is shown. For a new article they are
 * reloaded only after the draft is stored on leaving the first tab. Closing goes through done(),
 * which ends any line still being edited first.
 */
#include "tarticulodlg.h"

#include "articlelookups.h"
#include "companysession.h"
#include "databaseerror.h"
#include "detailgrid.h"
#include "detailrowsmodel.h"
#include "draftrecord.h"
#include "fieldbinder.h"
#include "mastercodes.h"
#include "modalrunner.h"
#include "picker.h"
#include "promptservice.h"
#include "recordnavigator.h"
#include "selectionvalues.h"
#include "spanishformat.h"
#include "standardquestions.h"
#include "supplierpricegrid.h"
#include "tablecomponent.h"
#include "tdlglotes.h"
#include "tdm1.h"
#include "windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace molvar {

namespace {

// These window kinds are looked up in WindowRegistry; the matching buttons are enabled only when
// the kind is registered.
const QString kSuppliers = QStringLiteral("Tbrwprov");
const QString kTypes = QStringLiteral("Tbrwtipoart");
const QString kMaterials = QStringLiteral("Tbrwclotes");
// Button texts also serve as object names and as the keys that button() searches for.
const QString kFindSupplier = QStringLiteral("Buscar proveedor");
const QString kFindType = QStringLiteral("Buscar tipo artículo");
const QString kPickMaterial = QStringLiteral("...");
const QString kNewMaterial = QStringLiteral("Añadir lote nuevo en tabla de lotes");

// Returns true only when the step finished. A DatabaseError is shown and an AbortError is dropped
// silently; in both cases callers skip the steps that depend on it.
bool guarded(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    } catch (const AbortError &) {
    }
    return false;
}

void notFound(const QString &text)
{
    PromptService::instance().showMessage(QStringLiteral("Molvar"), text, PromptService::Icon::Warning);
}

} // namespace

Tarticulodlg::Tarticulodlg(CompanySession &session, TableComponent &articles, QWidget *parent)
    : Twnddonnee(articles, parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("Tarticulodlg"));
    setWindowTitle(QStringLiteral("Trabajos"));

    auto *layout = new QVBoxLayout(body());
    auto *header = new QGridLayout;
    // addEdit binds each box to its field and records it, so edit() can later find it by field
    // name.
    QLineEdit *code = addEdit(QStringLiteral("Codigo"));
    code->setMaximumWidth(110);
    QLineEdit *description = addEdit(QStringLiteral("Descripcion"));
    description->setMinimumWidth(360);
    header->addWidget(new QLabel(QStringLiteral("Código"), body()), 0, 0);
    header->addWidget(code, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Descripción"), body()), 1, 0);
    header->addWidget(description, 1, 1);
    layout->addLayout(header);
    setCodeAndName(code, description);

    Tdm1 &module = *session.company();
    // The cursors are owned by the dialog, so they outlive the models and the draft built on them.
    m_priceCursor = module.openCursor(QStringLiteral("articulop"), &table());
    m_materialCursor = module.openCursor(QStringLiteral("lotesa"), &table());
    // The price columns come from SupplierPriceGrid so that the model's columns match that grid's
    // Column enum.
    m_priceRows = new DetailRowsModel(*m_priceCursor, SupplierPriceGrid::columns(), this);
    // Column 0, "Codigo", is the column where F2 picks a material.
    m_materialRows = new DetailRowsModel(*m_materialCursor,
                                         {{QStringLiteral("Codigo"), QStringLiteral("Codigo"), true},
                                          {QStringLiteral("Descripcion"), QStringLiteral("Descripcion"), true},
                                          {QStringLiteral("Distribuidor"), QStringLiteral("Distribuidor/Proveedor"), true},
                                          {QStringLiteral("Lote"), QStringLiteral("Lote"), true},
                                          {QStringLiteral("Marca"), QStringLiteral("Marca"), true},
                                          {QStringLiteral("Modelo"), QStringLiteral("Modelo"), true}},
                                         this);

    m_pages = new QTabWidget(body());
    m_pages->setObjectName(QStringLiteral("paginas"));
    m_pages->addTab(buildGeneralPage(), QStringLiteral(" General "));
    m_pages->addTab(buildMaterialsPage(), QStringLiteral(" Compuestos/Lotes "));
    m_pages->addTab(buildPricesPage(), QStringLiteral(" Comparativa precios proveedores "));
    layout->addWidget(m_pages, 1);

    m_draft = std::make_unique<DraftRecord>(table(), QList<TableComponent *>{m_materialCursor.get(), m_priceCursor.get()});
    setDraft(m_draft.get());
    // Connected only after the tabs are added, so adding the first tab does not call pageChanged.
    connect(m_pages, &QTabWidget::currentChanged, this, &Tarticulodlg::pageChanged);
}

Tarticulodlg::~Tarticulodlg() = default;

void Tarticulodlg::pageChanged(int index)
{
    if (index == 0 || table().state() != TableComponent::State::Insert)
        return;
    // A refused article goes back to the page of its fields.
    if (!storeDraft([this] {
            // The blocker stops this switch back to the first tab from re-entering pageChanged.
            const QSignalBlocker blocker(m_pages);
            m_pages->setCurrentIndex(0);
        }))
        return;
    // Reached only once the draft is stored. The grids are loaded now because showEvent skipped
    // them while the article was new.
    m_materialRows->reload();
    m_priceRows->reload();
}

QLineEdit *Tarticulodlg::addEdit(const QString &field)
{
    auto *e = new QLineEdit(body());
    e->setObjectName(field);
    binder().bindLineEdit(e, field);
    m_edits.append(e);
    return e;
}

QLineEdit *Tarticulodlg::edit(const QString &field) const
{
    // Matching ignores case; a field never added gives nullptr.
    for (QLineEdit *e : m_edits) {
        if (e->objectName().compare(field, Qt::CaseInsensitive) == 0)
            return e;
    }
    return nullptr;
}

QPushButton *Tarticulodlg::button(const QString &text) const
{
    // Matching is on the exact button text.
    for (QPushButton *b : m_buttons) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

QWidget *Tarticulodlg::buildGeneralPage()
{
    auto *page = new QWidget(m_pages);
    auto *grid = new QGridLayout(page);
    const auto addButton = [this, page](const QString &text) {
        auto *b = new QPushButton(text, page);
        b->setObjectName(text);
        b->setAutoDefault(false);
        m_buttons.append(b);
        return b;
    };
    const QList<QPair<QString, QString>> amounts = {
        {QStringLiteral("Pcoste"), QStringLiteral("Precio coste")}, {QStringLiteral("Pvp1"), QStringLiteral("Pvp -1")},
        {QStringLiteral("Pvp2"), QStringLiteral("Pvp -2")},         {QStringLiteral("Pvp3"), QStringLiteral("Pvp -3")},
        {QStringLiteral("Pvp4"), QStringLiteral("Pvp -4")},         {QStringLiteral("Stock"), QStringLiteral("Stock")},
        {QStringLiteral("Entradas"), QStringLiteral("Entradas")},   {QStringLiteral("Salidas"), QStringLiteral("Salidas")},
    };
    int row = 0;
    for (const auto &[field, title] : amounts) {
        QLineEdit *e = addEdit(field);
        // addEdit parented the box to body(); it is moved onto this tab's page.
        e->setParent(page);
        e->setMaximumWidth(120);
        e->setAlignment(Qt::AlignRight);
        grid->addWidget(new QLabel(title, page), row, 0);
        grid->addWidget(e, row, 1);
        ++row;
    }

    auto *vat = new QGroupBox(QStringLiteral(" Iva "), page);
    vat->setObjectName(QStringLiteral("Iva"));
    auto *vatLayout = new QVBoxLayout(vat);
    QList<QPair<QAbstractButton *, QVariant>> vatButtons;
    // The radio buttons write "N", "R" or "S" into field "Iva".
    const QList<QPair<QString, QString>> classes = {{QStringLiteral("Normal"), QStringLiteral("N")},
                                                    {QStringLiteral("Reducido"), QStringLiteral("R")},
                                                    {QStringLiteral("Super reducido"), QStringLiteral("S")}};
    for (const auto &[title, value] : classes) {
        auto *radio = new QRadioButton(title, vat);
        radio->setObjectName(title);
        vatLayout->addWidget(radio);
        vatButtons.append({radio, value});
    }
    binder().bindRadioButtons(QStringLiteral("Iva"), vatButtons);
    // The VAT box spans rows 0 to 3 of columns 2 and 3; the check boxes fill the same columns from
    // row 4.
    grid->addWidget(vat, 0, 2, 4, 2);

    const QList<QPair<QString, QString>> checks = {
        {QStringLiteral("Editar"), QStringLiteral("Editar descripción en documentos")},
        {QStringLiteral("Cstock"), QStringLiteral("Controlar stock")},
        {QStringLiteral("Compuesto"), QStringLiteral("Producto compuesto")},
    };
    int checkRow = 4;
    for (const auto &[field, title] : checks) {
        auto *box = new QCheckBox(title, page);
        box->setObjectName(field);
        binder().bindCheckBox(box, field);
        grid->addWidget(box, checkRow++, 2, 1, 2);
    }

    QLineEdit *supplier = addEdit(QStringLiteral("Proveedor"));
    supplier->setParent(page);
    supplier->setMaximumWidth(120);
    // The filter makes F2 open the picker and checks the code when focus leaves the box.
    supplier->installEventFilter(this);
    m_supplierName = new QLabel(page);
    m_supplierName->setObjectName(QStringLiteral("nproveedor"));
    QPushButton *findSupplier = addButton(kFindSupplier);
    connect(findSupplier, &QPushButton::clicked, this, &Tarticulodlg::pickSupplier);
    // row is 8 here, after the eight amount rows.
    grid->addWidget(new QLabel(QStringLiteral("Proveedor"), page), row, 0);
    grid->addWidget(supplier, row, 1);
    grid->addWidget(m_supplierName, row, 2);
    grid->addWidget(findSupplier, row, 3);
    ++row;

    QLineEdit *type = addEdit(QStringLiteral("Tipoarticulo"));
    type->setParent(page);
    type->setMaximumWidth(120);
    type->installEventFilter(this);
    m_typeName = new QLabel(page);
    m_typeName->setObjectName(QStringLiteral("ntarticulo"));
    QPushButton *findType = addButton(kFindType);
    connect(findType, &QPushButton::clicked, this, &Tarticulodlg::pickType);
    grid->addWidget(new QLabel(QStringLiteral("Tipo artículo"), page), row, 0);
    grid->addWidget(type, row, 1);
    grid->addWidget(m_typeName, row, 2);
    grid->addWidget(findType, row, 3);
    // The stretch row below the last row keeps the fields at the top of the page.
    grid->setRowStretch(row + 1, 1);
    return page;
}

QWidget *Tarticulodlg::buildMaterialsPage()
{
    auto *page = new QWidget(m_pages);
    auto *layout = new QVBoxLayout(page);
    m_materials = new DetailGrid(m_materialRows, page);
    m_materials->setObjectName(QStringLiteral("materiales"));
    m_materials->installEventFilter(this);
    auto *buttons = new QHBoxLayout;
    const auto addButton = [this, page, buttons](const QString &text, void (Tarticulodlg::*slot)()) {
        auto *b = new QPushButton(text, page);
        b->setObjectName(text);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        m_buttons.append(b);
        return b;
    };
    addButton(QStringLiteral("Añadir"), &Tarticulodlg::addMaterial);
    addButton(QStringLiteral("Suprimir"), &Tarticulodlg::deleteMaterial);
    addButton(kPickMaterial, &Tarticulodlg::pickMaterial)->setToolTip(QStringLiteral("Buscar material"));
    addButton(kNewMaterial, &Tarticulodlg::addNewMaterialToCatalogue);
    buttons->addStretch();
    // Runs after the navigator moves the cursor. If a line was being edited and the component is
    // back in Browse, the move has posted it, so the rows are reloaded. The grid cursor then
    // follows the component's current row and keeps its column.
    auto *navigator = new RecordNavigator(m_materialRows->component(), [this] {
        if (m_materialRows->editingRow() >= 0 && m_materialRows->component().state() == TableComponent::State::Browse)
            m_materialRows->reload();  // the move posted the line
        const int row = m_materialRows->rowOfCurrent();
        if (row >= 0)
            m_materials->placeCursor(row, qMax(0, m_materials->currentIndex().column()));
    }, page);
    buttons->addWidget(navigator);
    layout->addWidget(m_materials, 1);
    layout->addLayout(buttons);
    return page;
}

QWidget *Tarticulodlg::buildPricesPage()
{
    auto *page = new QWidget(m_pages);
    auto *layout = new QVBoxLayout(page);
    m_prices = new SupplierPriceGrid(m_priceRows, page);
    auto *buttons = new QHBoxLayout;
    auto *remove = new QPushButton(QStringLiteral("Suprimir linea en curso"), page);
    remove->setObjectName(remove->text());
    remove->setAutoDefault(false);
    m_buttons.append(remove);
    // Deletion, with its question, is left to the price grid.
    connect(remove, &QPushButton::clicked, m_prices, &SupplierPriceGrid::deleteCurrentLine);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto *navigator = new RecordNavigator(m_priceRows->component(), [this] {
        if (m_priceRows->editingRow() >= 0 && m_priceRows->component().state() == TableComponent::State::Browse)
            m_priceRows->reload();
        const int row = m_priceRows->rowOfCurrent();
        if (row >= 0)
            m_prices->placeCursor(row, 0);
    }, page);
    buttons->addWidget(navigator);
    layout->addWidget(m_prices, 1);
    layout->addLayout(buttons);
    return page;
}

void Tarticulodlg::showEvent(QShowEvent *event)
{
    Twnddonnee::showEvent(event);
    // The lines belong to a stored article; a new one has none yet.
    if (table().state() != TableComponent::State::Insert) {
        m_materialRows->reload();
        m_priceRows->reload();
    }
    // button() finds these buttons because buildGeneralPage and buildMaterialsPage created them.
    button(kFindSupplier)->setEnabled(WindowRegistry::has(kSuppliers));
    button(kFindType)->setEnabled(WindowRegistry::has(kTypes));
    button(kPickMaterial)->setEnabled(WindowRegistry::has(kMaterials));
    showNames();
}

void Tarticulodlg::showNames()
{
    m_supplierName->setText(table().asString(QStringLiteral("nproveedor")));
    m_typeName->setText(table().asString(QStringLiteral("ntarticulo")));
}

// ------------------------------------------------------- supplier and type --

bool Tarticulodlg::leaveSupplier()
{
    // m_checking stays true until return, so focus moved by the message box or by setFocus here
    // does not start another check from eventFilter.
    const QScopedValueRollback<bool> checking(m_checking, true);
    QLineEdit *box = edit(QStringLiteral("Proveedor"));
    const QString code = box->text().trimmed();
    // An empty code is accepted and clears the name.
    if (code.isEmpty()) {
        m_supplierName->clear();
        return true;
    }
    std::optional<ArticleLookups::Found> found;
    if (!guarded([this, &code, &found] { found = ArticleLookups::supplier(table().database(), code); }))
        return false;
    if (!found) {
        m_supplierName->clear();
        notFound(QStringLiteral("Proveedor no existe"));
        box->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const QString stored = found->code.toString();
    // The untrimmed box text is compared, so surrounding spaces also cause a rewrite. The box is
    // updated even if the table write fails.
    if (box->text() != stored) {
        guarded([this, &stored] { table().setValue(QStringLiteral("Proveedor"), stored); });
        box->setText(stored);
    }
    m_supplierName->setText(found->name);
    return true;
}

bool Tarticulodlg::leaveType()
{
    const QScopedValueRollback<bool> checking(m_checking, true);
    QLineEdit *box = edit(QStringLiteral("Tipoarticulo"));
    bool ok = true;
    // A zero code is accepted like an empty one. Text that fails to parse skips the lookup, so it
    // gets "Tipo de artículo no existe".
    const double code = SpanishFormat::parseAmount(box->text(), &ok);
    if (ok && code == 0) {
        m_typeName->clear();
        return true;
    }
    std::optional<ArticleLookups::Found> found;
    if (ok && !guarded([this, code, &found] { found = ArticleLookups::articleType(table().database(), code); }))
        return false;
    if (!found) {
        m_typeName->clear();
        notFound(QStringLiteral("Tipo de artículo no existe"));
        box->setFocus(Qt::OtherFocusReason);
        return false;
    }
    m_typeName->setText(found->name);
    return true;
}

void Tarticulodlg::pickSupplier()
{
    // A cancelled pick changes nothing.
    if (!Picker::pick(m_session, kSuppliers, SelectionValues::Kind::Supplier, this))
        return;
    const QString code = SelectionValues::instance().text(SelectionValues::Kind::Supplier);
    if (guarded([this, &code] { table().setValue(QStringLiteral("Proveedor"), code); }))
        edit(QStringLiteral("Proveedor"))->setText(code);
    // The check runs even when the write failed, so the name shown and the code box are brought
    // into line.
    leaveSupplier();
}

void Tarticulodlg::pickType()
{
    if (!Picker::pick(m_session, kTypes, SelectionValues::Kind::ArticleType, this))
        return;
    const double code = SelectionValues::instance().number(SelectionValues::Kind::ArticleType);
    if (guarded([this, code] { table().setValue(QStringLiteral("Tipoarticulo"), code); }))
        edit(QStringLiteral("Tipoarticulo"))->setText(Record::plainText(FieldType::Float, code));
    leaveType();
}

// --------------------------------------------------------------- materials --

void Tarticulodlg::addMaterial()
{
    m_materials->appendRow();
    m_materials->setFocus(Qt::OtherFocusReason);
}

void Tarticulodlg::deleteMaterial()
{
    const QModelIndex current = m_materials->currentIndex();
    if (!current.isValid() || current.row() >= m_materialRows->rowCount())
        return;
    if (!StandardQuestions::confirmDeleteLine())
        return;
    m_session.company()->setActiveWindowName(QStringLiteral("articulodlg"));
    m_materialRows->removeRow(current.row());
}

void Tarticulodlg::pickMaterial()
{
    if (!Picker::pick(m_session, kMaterials, SelectionValues::Kind::Material, this))
        return;
    const double code = SelectionValues::instance().number(SelectionValues::Kind::Material);
    // With no usable current row, a new line is appended for the material; if the append is
    // refused, the pick is dropped.
    int row = m_materials->currentIndex().isValid() ? m_materials->currentIndex().row() : -1;
    if (row < 0 || row >= m_materialRows->rowCount()) {
        if (!m_materials->appendRow())
            return;
        row = m_materialRows->rowCount() - 1;
    }
    if (!m_materialRows->beginEdit(row))
        return;
    // A failed copy is reported, but the row is still refreshed with whatever the component now
    // holds.
    guarded([this, code] {
        ArticleLookups::copyMaterial(table().database(), code, m_materialRows->component());
    });
    m_materialRows->refreshRow(row);
    m_materials->setFocus(Qt::OtherFocusReason);
}

void Tarticulodlg::addNewMaterialToCatalogue()
{
    std::unique_ptr<TableComponent> cursor;
    // A separate cursor on "lotes" is opened, independent of the materials grid's cursor, and it
    // is freed on return.
    if (!guarded([this, &cursor] { cursor = m_session.company()->openCursor(QStringLiteral("lotes")); }))
        return;
    TableComponent &materials = *cursor;
    if (!guarded([&materials] { MasterCodes::appendWithNextCode(materials); }))
        return;
    std::unique_ptr<Tdlglotes> editor;
    if (guarded([this, &materials, &editor] { editor = std::make_unique<Tdlglotes>(m_session, materials, this); }))
        ModalRunner::run(*editor);
    // The editor is destroyed before the cursor state is checked.
    editor.reset();
    // An editor that neither posted nor cancelled leaves no half record.
    if (materials.state() == TableComponent::State::Insert)
        materials.cancel();
}

// ------------------------------------------------------------------ close --

bool Tarticulodlg::endDetailEdits(bool keep)
{
    // keep is true only when the dialog is accepted. A complete line is then posted, and any other
    // line is cancelled. If the material post fails, false is returned at once and the price line
    // is left untouched.
    const int materialRow = m_materialRows->editingRow();
    if (materialRow >= 0) {
        if (keep && m_materials->rowIsComplete(materialRow)) {
            if (!m_materialRows->postRow())
                return false;
        } else {
            m_materialRows->cancelRow();
        }
    }
    const int priceRow = m_priceRows->editingRow();
    if (priceRow >= 0) {
        if (keep && m_prices->rowIsComplete(priceRow)) {
            if (!m_priceRows->postRow())
                return false;
        } else {
            m_priceRows->cancelRow();
        }
    }
    return true;
}

void Tarticulodlg::done(int result)
{
    // A refused post keeps the dialog open.
    if (!endDetailEdits(result == QDialog::Accepted))
        return;
    Twnddonnee::done(result);
}

bool Tarticulodlg::eventFilter(QObject *watched, QEvent *event)
{
    QLineEdit *supplier = edit(QStringLiteral("Proveedor"));
    QLineEdit *type = edit(QStringLiteral("Tipoarticulo"));
    // F2 in either code box opens its picker and is consumed, so it never reaches the box.
    if ((watched == supplier || watched == type) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        watched == supplier ? pickSupplier() : pickType();
        return true;
    }
    if (watched == m_materials && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2 && m_materials->currentIndex().column() == 0) {
        pickMaterial();
        return true;
    }
    if ((watched == supplier || watched == type) && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        QWidget *to = QApplication::focusWidget();
        // Not towards "Cancelar", nor to a message box or another window.
        if (!m_checking && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && to
            && to != cancelButton() && to->window() == this) {
            // The check's result is not used here. Focus still leaves, and a refused code pulls
            // focus back through setFocus.
            watched == supplier ? leaveSupplier() : leaveType();
        }
    }
    // Every other event, including the focus-out, still reaches the base class filter.
    return Twnddonnee::eventFilter(watched, event);
}

} // namespace molvar
