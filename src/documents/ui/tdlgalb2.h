#pragma once

#include "twnddatos.h"

class QLineEdit;

namespace molvar {

class CodeBox;
class CompanySession;

// The feature and batch editor of a delivery-note line ("Albaranes -
// Caracteristicas - Lotes  - Materiales protesis"), over the current record
// of a view of `caracprote1` in insert or edit state:
//
//  - "Código material" (`codigo`): the material picker "Tbrwclotes" on the
//    button `bref` (no F2); the chosen or typed material's description,
//    distributor, brand, model and batch are copied into the record
//    (leaving the box looks it up: " Material no existe" keeps the focus
//    there). Disabled for an existing record;
//  - the copied texts, upper case, free to change: "Descripción material",
//    "Distribuidor", "Marca", "Modelo", "NºLote".
//
// "Aceptar" stores the record through BatchRecords::save (refused for a
// note that no longer accepts changes: the focus goes back to the code of
// a new record, to the description otherwise). "Cancelar" asks
// " ¿ Cancelar edición en curso ?" when the record was changed.
class Tdlgalb2 : public TWndDatos
{
    Q_OBJECT

public:
    Tdlgalb2(CompanySession &session, TableComponent &records, QWidget *parent = nullptr);
    ~Tdlgalb2() override;

    static QString materialListKind() { return QStringLiteral("Tbrwclotes"); }

    CodeBox *codeBox() const { return m_code; }
    QLineEdit *descriptionEdit() const { return m_description; }
    QLineEdit *batchEdit() const { return m_batch; }

    // Leaving "Código material"; false (message shown) for an unknown
    // material.
    bool checkMaterial();

    void done(int result) override;

protected:
    void focusOnShow() override;
    void focusAfterRefusedClose() override;

private:
    bool copyMaterial(double code);

    CodeBox *m_code = nullptr;
    QLineEdit *m_description = nullptr;
    QLineEdit *m_batch = nullptr;
    bool m_isNew = false;
    bool m_changed = false;
};

} // namespace molvar
