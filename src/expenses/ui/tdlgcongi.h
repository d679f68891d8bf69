#pragma once

#include "twnddatos.h"

class QLineEdit;

namespace molvar {

class LeaveFieldCheck;

// The expense concept editor "Conceptos Grupos de gastos" (document editor
// base) over the current record of a `congi` cursor: "Código", enabled and
// focused only for a new concept, and "Descripción" (focused for an
// existing one). Leaving "Código" empty, other than for "Cancelar", keeps
// the focus there. A refused save puts the focus on "Código" for a new
// concept and on "Descripción" otherwise.
class Tdlgcongi : public TWndDatos
{
    Q_OBJECT

public:
    explicit Tdlgcongi(TableComponent &table, QWidget *parent = nullptr);

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *descriptionEdit() const { return m_description; }

protected:
    void focusOnShow() override;
    void focusAfterRefusedClose() override;

private:
    bool isNew() const;

    QLineEdit *m_code = nullptr;
    QLineEdit *m_description = nullptr;
    LeaveFieldCheck *m_codeCheck = nullptr;
};

} // namespace molvar
