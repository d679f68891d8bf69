/*
 * Holds the fixed table of template kinds and answers lookups on it by stored code.
 */
#include "templatekinds.h"

namespace molvar {

const QList<TemplateKinds::Kind> &TemplateKinds::all()
{
    // A function-local static: it is built once, on the first call, and shared by every caller for
    // the rest of the program.
    static const QList<Kind> kinds = {
        {QStringLiteral("A"), QStringLiteral("Albaranes"), QStringLiteral("Albaranes")},
        {QStringLiteral("D"), QStringLiteral("Declaración de conformidad"), QStringLiteral("Declaracíon conformidad")},
        {QStringLiteral("F"), QStringLiteral("Factura directa"), QStringLiteral("Factura directa")},
        {QStringLiteral("C"), QStringLiteral("Caracteristicas"), QStringLiteral("Caracteristicas")},
        {QStringLiteral("I"), QStringLiteral("Informes"), QStringLiteral("Informes")},
        {QStringLiteral("J"), QStringLiteral("Factura albarán"), QStringLiteral("Factura albarán")},
        {QStringLiteral("P"), QStringLiteral("Presupuestos"), QStringLiteral("Presupuestos")},
        {QStringLiteral("T"), QStringLiteral("Orden de trabajo"), QStringLiteral("Orden de trabajo")},
    };
    return kinds;
}

QString TemplateKinds::allKindsText()
{
    return QStringLiteral("TODOS LOS TIPOS");
}

QString TemplateKinds::allKindsCode()
{
    // A single dot, which matches no kind's code, so listText and kindForNew treat it as unknown.
    return QStringLiteral(".");
}

QString TemplateKinds::listText(const QString &code)
{
    for (const Kind &kind : all()) {
        if (kind.code == code)
            return kind.listText;
    }
    // An unknown code, allKindsCode() included, is shown as itself.
    return code;
}

QString TemplateKinds::kindForNew(const QString &selected)
{
    for (const Kind &kind : all()) {
        if (kind.code == selected)
            return kind.code;
    }
    // Reached for "." and for an empty selection alike, since neither is the code of a kind.
    return QStringLiteral("A");
}

} // namespace molvar
