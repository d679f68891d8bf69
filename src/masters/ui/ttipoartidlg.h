#pragma once

#include "twnddonnee.h"

class QLineEdit;

namespace molvar {

// The master editor of an article type: "Código" and "Descripción". A new
// type has its code enabled and focused, an existing one its description.
class Ttipoartidlg : public Twnddonnee
{
    Q_OBJECT

public:
    explicit Ttipoartidlg(TableComponent &types, QWidget *parent = nullptr);

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *nameEdit() const { return m_name; }

private:
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
};

} // namespace molvar
