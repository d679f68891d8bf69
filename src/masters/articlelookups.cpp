#include "articlelookups.h"

#include "database.h"
#include "tablecomponent.h"

#include <QStringList>

namespace molvar {

namespace {

// The record of `table` whose key is `key`, read alone; none when absent.
std::optional<Record> byKey(Database &db, const QString &table, const QVariant &key)
{
    TableComponent view(db.reader(), table);
    view.open();
    if (!view.findKey({key}))
        return std::nullopt;
    return view.record();
}

} // namespace

std::optional<ArticleLookups::Found> ArticleLookups::supplier(Database &db, const QString &code)
{
    if (code.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<Record> r = byKey(db, QStringLiteral("proveedores"), code);
    if (!r)
        return std::nullopt;
    return Found{r->asString(QStringLiteral("Codigo")), r->asString(QStringLiteral("Nombre"))};
}

std::optional<ArticleLookups::Found> ArticleLookups::articleType(Database &db, double code)
{
    if (code == 0)
        return std::nullopt;
    const std::optional<Record> r = byKey(db, QStringLiteral("tipoarti"), code);
    if (!r)
        return std::nullopt;
    return Found{r->asFloat(QStringLiteral("Codigo")), r->asString(QStringLiteral("Descripcion"))};
}

bool ArticleLookups::copyMaterial(Database &db, double materialCode, TableComponent &materials)
{
    const std::optional<Record> r = byKey(db, QStringLiteral("lotes"), materialCode);
    if (!r)
        return false;
    if (materials.state() == TableComponent::State::Browse)
        materials.edit();
    materials.setValue(QStringLiteral("Codigo"), r->asFloat(QStringLiteral("Codigo")));
    static const QStringList copied = {QStringLiteral("Descripcion"), QStringLiteral("Proveedor"),
                                       QStringLiteral("Distribuidor"), QStringLiteral("Marca"),
                                       QStringLiteral("Modelo"), QStringLiteral("Lote")};
    for (const QString &field : copied)
        materials.setValue(field, r->value(field));
    return true;
}

} // namespace molvar
