/*
 * Gives each Paradox field type the Spanish name that import messages show.
 */
#include "paradoxfield.h"

namespace molvar {

QString ParadoxField::typeName(ParadoxType type)
{
    // The switch lists every enumerator, so compilers that warn on unhandled enum cases flag a new
    // type added without a name.
    switch (type) {
    case ParadoxType::Alpha: return QStringLiteral("alfanumérico");
    case ParadoxType::Date: return QStringLiteral("fecha");
    case ParadoxType::Short: return QStringLiteral("entero corto");
    case ParadoxType::Long: return QStringLiteral("entero largo");
    case ParadoxType::Currency: return QStringLiteral("moneda");
    case ParadoxType::Number: return QStringLiteral("número");
    case ParadoxType::Logical: return QStringLiteral("lógico");
    case ParadoxType::Memo: return QStringLiteral("memo");
    case ParadoxType::Blob: return QStringLiteral("binario");
    case ParadoxType::FmtMemo: return QStringLiteral("memo con formato");
    case ParadoxType::Ole: return QStringLiteral("OLE");
    case ParadoxType::Graphic: return QStringLiteral("gráfico");
    case ParadoxType::Time: return QStringLiteral("hora");
    case ParadoxType::Timestamp: return QStringLiteral("fecha y hora");
    case ParadoxType::AutoInc: return QStringLiteral("autoincremento");
    case ParadoxType::Bcd: return QStringLiteral("BCD");
    case ParadoxType::Bytes: return QStringLiteral("bytes");
    }
    // Reached only for a value outside the enumerators, such as a header code that matches no
    // declared type.
    return QString();
}

} // namespace molvar
