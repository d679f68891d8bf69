#pragma once

#include "twnddonnee.h"

class QLineEdit;

namespace molvar {

// The account editor "Cuentas" (master editor base) over the current
// record of a `cta` cursor: "Código" (enabled and focused only for a new
// account) and "Descripción". A refused save returns the focus to "Código"
// for a new account, to "Descripción" otherwise.
class Tdlgcuent : public Twnddonnee
{
    Q_OBJECT

public:
    explicit Tdlgcuent(TableComponent &table, QWidget *parent = nullptr);

    QLineEdit *codeEdit() const { return m_code; }
    QLineEdit *nameEdit() const { return m_name; }

private:
    QLineEdit *m_code = nullptr;
    QLineEdit *m_name = nullptr;
};

} // namespace molvar
