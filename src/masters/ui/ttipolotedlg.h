#pragma once

#include "twnddonnee.h"

class QLineEdit;

namespace molvar {

// The batch type editor "Tipos de lotes" (master editor base): "Código"
// and a box labelled "Color" that edits the type's `Descripcion`, both
// upper case. The code is enabled only for a new type.
class Ttipolotedlg : public Twnddonnee
{
    Q_OBJECT

public:
    explicit Ttipolotedlg(TableComponent &table, QWidget *parent = nullptr);

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *descriptionEdit() const { return m_description; }

private:
    QLineEdit *m_code = nullptr;
    QLineEdit *m_description = nullptr;
};

} // namespace molvar
