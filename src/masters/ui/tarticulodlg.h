#pragma once

#include "twnddonnee.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace molvar {

class CompanySession;
class DetailGrid;
class DetailRowsModel;
class DraftRecord;
class SupplierPriceGrid;

// The article editor "Trabajos" over the current record of the module's
// "articulos" component (in edit or insert state):
//
//  - header: "Código" (editable for a new article only) and "Descripción";
//  - page " General ": "Precio coste" (first field), "Pvp -1" … "Pvp -4",
//    the stock counters, " Iva " ("Normal" N, "Reducido" R, "Super
//    reducido" S), "Editar descripción en documentos", "Controlar stock",
//    "Producto compuesto", the supplier (F2 or "Buscar proveedor" picks it
//    in "Tbrwprov"; leaving a non-empty code looks it up: unknown gives
//    "Proveedor no existe" and the focus stays) and the article type (F2 or
//    "Buscar tipo artículo" picks it in "Tbrwtipoart"; leaving a non-zero
//    code looks it up: unknown gives "Tipo de artículo no existe");
//  - page " Compuestos/Lotes ": the article's materials ("lotesa") with
//    "Añadir", "Suprimir", the material picker of the code column ("..."
//    or F2 in the grid, "Tbrwclotes"), "Añadir lote nuevo en tabla de
//    lotes" (a material with the next code, in the material editor
//    Tdlglotes) and a navigator;
//  - page " Comparativa precios proveedores ": the supplier prices
//    ("articulop", SupplierPriceGrid) with "Suprimir linea en curso" and a
//    navigator.
//
// The detail pages belong to a stored article: entering one with a new
// article stores the article first (a refused code keeps the user on the
// code). "Cancelar" on an article stored that way asks before the edit is
// abandoned and then deletes the article with the lines added under it.
// "Aceptar" posts a pending line first (a blank line, or a price line
// without supplier, is dropped); "Cancelar" drops it.
class Tarticulodlg : public Twnddonnee
{
    Q_OBJECT

public:
    Tarticulodlg(CompanySession &session, TableComponent &articles, QWidget *parent = nullptr);
    ~Tarticulodlg() override;

    QTabWidget *pages() const { return m_pages; }
    QLineEdit *edit(const QString &field) const;
    QLabel *supplierName() const { return m_supplierName; }
    QLabel *typeName() const { return m_typeName; }
    QPushButton *button(const QString &text) const;
    SupplierPriceGrid *priceGrid() const { return m_prices; }
    DetailGrid *materialGrid() const { return m_materials; }

    // Leaving the supplier and type boxes; whether the focus may leave.
    bool leaveSupplier();
    bool leaveType();
    void pickSupplier();
    void pickType();
    // The materials page.
    void addMaterial();
    void deleteMaterial();
    void pickMaterial();
    void addNewMaterialToCatalogue();

    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildGeneralPage();
    QWidget *buildMaterialsPage();
    QWidget *buildPricesPage();
    QLineEdit *addEdit(const QString &field);
    void showNames();
    bool endDetailEdits(bool keep);
    // A detail page was entered: a new article is stored first.
    void pageChanged(int index);

    CompanySession &m_session;
    // The editor's own cursors on the article's materials and supplier
    // prices, following the edited record.
    std::unique_ptr<TableComponent> m_materialCursor;
    std::unique_ptr<TableComponent> m_priceCursor;
    // The new article once a detail page stored it.
    std::unique_ptr<DraftRecord> m_draft;
    QTabWidget *m_pages = nullptr;
    QLabel *m_supplierName = nullptr;
    QLabel *m_typeName = nullptr;
    DetailRowsModel *m_materialRows = nullptr;
    DetailRowsModel *m_priceRows = nullptr;
    DetailGrid *m_materials = nullptr;
    SupplierPriceGrid *m_prices = nullptr;
    QList<QLineEdit *> m_edits;
    QList<QPushButton *> m_buttons;
    // Set while a box is checked: the focus it sends back must not check
    // the box it leaves (two wrong boxes would send it back and forth).
    bool m_checking = false;
};

} // namespace molvar
