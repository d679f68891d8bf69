/*
 * Builds the line editor of a work order: a DocumentLineEditor for the work-order document kind,
 * over the given lines cursor, header and price list.
 */
#include "tdlgpar1.h"

#include "documentkind.h"

namespace molvar {

Tdlgpar1::Tdlgpar1(CompanySession &session, TableComponent &lines, const Record &header, const QString &priceList,
                   QWidget *parent)
    : DocumentLineEditor(session, DocumentKind::workOrder(), lines, header, priceList, false, parent)
{
    // The object name is the one the header's comment gives this editor.
    setObjectName(QStringLiteral("Tdlgpar1"));
    setWindowTitle(QStringLiteral("Partes de trabajo"));
}

} // namespace molvar
