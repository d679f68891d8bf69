/*
 * Column names and cursor rules of the protocol lines grid, as pure functions of the columns and
 * the line's code.
 */
#include "protocollinecolumns.h"

namespace molvar {

const QStringList &ProtocolLineColumns::fields()
{
    static const QStringList list = {
        QStringLiteral("Codigo"), QStringLiteral("Descripcion"), QStringLiteral("Distribuidor"),
        QStringLiteral("Marca"),  QStringLiteral("Modelo"),      QStringLiteral("Lote"),
        QStringLiteral("Proveedor"),
    };
    return list;
}

int ProtocolLineColumns::enter(int from, int to, double lineCode)
{
    // Code 0 sends any move to another column back to the code: enter(Code, Brand, 0) gives Code.
    if (to != Code && lineCode == 0)
        return Code;
    if (to == Description)
        return from == Code ? Distributor : Code;
    return to;
}

bool ProtocolLineColumns::savesOnLeaving(int from, int to)
{
    return from == Batch && to != Batch;
}

} // namespace molvar
