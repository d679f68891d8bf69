#include "articlelookups.h"

#include "database.h"
#include "dialect.h"
#include "tablecomponent.h"

#include <QSqlQuery>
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
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    if (const std::optional<Record> r = byKey(db, QStringLiteral("proveedores"), typed))
        return Found{r->asString(QStringLiteral("Codigo")), r->asString(QStringLiteral("Nombre"))};
    // Typed in another case than stored ("p01" for "P01"): the codes equal
    // ignoring case, the first in code order when several do. lower() folds
    // ASCII letters alike on both engines; the exact comparison below
    // decides for the others.
    QSqlQuery q = db.reader().exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE lower(%1) = lower(?) ORDER BY %1")
                                       .arg(Dialect::quote(QStringLiteral("Codigo")),
                                            Dialect::quote(QStringLiteral("Nombre")),
                                            Dialect::quote(QStringLiteral("proveedores"))),
                                   {QVariant(typed)});
    while (q.next()) {
        const QString stored = q.value(0).toString();
        if (stored.trimmed().compare(typed, Qt::CaseInsensitive) == 0)
            return Found{stored, q.value(1).toString()};
    }
    return std::nullopt;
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
