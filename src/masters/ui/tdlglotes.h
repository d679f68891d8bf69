#pragma once

#include "barcodekind.h"
#include "twnddatos.h"

#include <optional>

class QLineEdit;
class QRadioButton;
class QToolButton;

namespace molvar {

class BarcodePicture;
class CompanySession;

// The material editor "Materiales" (document editor base): code,
// distributor (picked from the suppliers), description, brand and model,
// batch number, bar code with its type and picture, and family (picked
// from the batch types). Every text box is upper case.
//
//  - The code is enabled only for a new material; leaving it with code 0
//    (other than for "Cancelar") says "Codigo no válido" and keeps the
//    focus there.
//  - Choosing a bar code type stores "8", "1" or "B" in `Cbarras` and
//    draws `Ean` as that type under the box; a text the type cannot encode
//    shows BarcodeKind::invalidMessage() instead.
class Tdlglotes : public TWndDatos
{
    Q_OBJECT

public:
    Tdlglotes(CompanySession &session, TableComponent &table, QWidget *parent = nullptr);

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *descriptionEdit() const { return m_description; }
    QLineEdit *distributorEdit() const { return m_distributor; }
    QLineEdit *eanEdit() const { return m_ean; }
    QLineEdit *familyEdit() const { return m_family; }
    QRadioButton *typeButton(BarcodeKind::Type type) const;
    BarcodePicture *picture() const { return m_picture; }
    QToolButton *supplierButton() const { return m_supplierButton; }
    QToolButton *familyButton() const { return m_familyButton; }

    // "Seleccionar proveedor/distribuidor": a chosen supplier's name becomes
    // the distributor.
    void pickSupplier();
    // "Seleccionar tipo": a chosen batch type sets `tipo` and the family.
    void pickFamily();
    // Draws the bar code of the record's `Ean` as its `Cbarras` type.
    void redrawBarcode();

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void showEvent(QShowEvent *event) override;
    void focusOnShow() override;
    void focusAfterRefusedClose() override;

private:
    CompanySession &m_session;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_distributor = nullptr;
    QLineEdit *m_description = nullptr;
    QLineEdit *m_brand = nullptr;
    QLineEdit *m_model = nullptr;
    QLineEdit *m_batch = nullptr;
    QLineEdit *m_ean = nullptr;
    QLineEdit *m_family = nullptr;
    QRadioButton *m_ean8 = nullptr;
    QRadioButton *m_ean13 = nullptr;
    QRadioButton *m_codabar = nullptr;
    BarcodePicture *m_picture = nullptr;
    QToolButton *m_supplierButton = nullptr;
    QToolButton *m_familyButton = nullptr;
};

} // namespace molvar
