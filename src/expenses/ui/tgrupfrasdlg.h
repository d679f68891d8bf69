#pragma once

#include "expenserangedialog.h"

namespace molvar {

// The report dialog "Gastos por grupos": the entry dates and the range of
// expense concepts (first and last codes at first, picked from
// Tbrwcongi; "Grupo inexistente").
class Tgrupfrasdlg : public ExpenseRangeDialog
{
    Q_OBJECT

public:
    static QString kind() { return QStringLiteral("Tgrupfrasdlg"); }
    explicit Tgrupfrasdlg(CompanySession &session, QWidget *parent = nullptr);
};

} // namespace molvar
