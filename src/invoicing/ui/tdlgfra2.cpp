/*
 * Builds the direct-invoice line editor on top of the delivery note editor, giving it its own
 * object name and title and turning on F2 picking in its code box.
 */
#include "tdlgfra2.h"

#include "codebox.h"

namespace molvar {

Tdlgfra2::Tdlgfra2(CompanySession &session, TableComponent &records, QWidget *parent)
    : Tdlgalb2(session, records, parent)
{
    setObjectName(QStringLiteral("Tdlgfra2"));
    setWindowTitle(QStringLiteral("Facturas - Caracteristicas - Lotes  - Materiales protesis"));
    codeBox()->setF2Picks(true);
}

Tdlgfra2::~Tdlgfra2() = default;

} // namespace molvar
