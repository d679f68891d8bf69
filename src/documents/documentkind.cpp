#include "documentkind.h"

namespace molvar {

const DocumentKind &DocumentKind::note()
{
    static const DocumentKind kind{QStringLiteral("cabalb"), QStringLiteral("linalb"), QStringLiteral("alb"),
                                   QStringLiteral("lalb"), QStringLiteral("numlin"), QStringLiteral("Prescriptor"),
                                   QStringLiteral("Nombrepres"), QStringLiteral("color"), QStringLiteral("ncolor"),
                                   true};
    return kind;
}

const DocumentKind &DocumentKind::workOrder()
{
    static const DocumentKind kind{QStringLiteral("cabpar"), QStringLiteral("linpar"), QStringLiteral("par"),
                                   QStringLiteral("lpar"), QStringLiteral("Numlin"), QStringLiteral("Dentis"),
                                   QStringLiteral("Ndentis"), QStringLiteral("Color"), QStringLiteral("Ncolor"),
                                   false};
    return kind;
}

} // namespace molvar
