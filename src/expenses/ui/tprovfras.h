#pragma once

#include "expenserangedialog.h"

namespace molvar {

// The report dialog "Facturas de proveedores": the entry dates, the range
// of suppliers (first and last codes at first; "Proveedor inexistente")
// and "Agrupar por proveedor".
class Tprovfras : public ExpenseRangeDialog
{
    Q_OBJECT

public:
    static QString kind() { return QStringLiteral("Tprovfras"); }
    explicit Tprovfras(CompanySession &session, QWidget *parent = nullptr);

    QCheckBox *groupBox() const { return m_group; }

protected:
    void prepare(ReportRun::Request &request) const override;

private:
    QCheckBox *m_group = nullptr;
};

} // namespace molvar
