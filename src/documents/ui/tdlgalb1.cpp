/*
 * Builds the delivery-note line editor: a DocumentLineEditor for the note document kind over the
 * given lines, header and price list.
 */
#include "tdlgalb1.h"

#include "documentkind.h"

namespace molvar {

Tdlgalb1::Tdlgalb1(CompanySession &session, TableComponent &lines, const Record &header, const QString &priceList,
                   QWidget *parent)
    : DocumentLineEditor(session, DocumentKind::note(), lines, header, priceList, true, parent)
{
    setObjectName(QStringLiteral("Tdlgalb1"));
    setWindowTitle(QStringLiteral("Albaranes de Venta"));
}

} // namespace molvar
