/*
 * Reads single records by key for the material windows. Each read uses its own view on the
 * module's database, so byKey's findKey never moves the module's components. Supplier and
 * batch-type names fall back to an empty text when the key is absent, and copiedFields gives the
 * fixed list a protocol line copies.
 */
#include "materiallookup.h"

#include "datamodule.h"
#include "tablecomponent.h"

#include <QStringList>

namespace molvar {

namespace {

// Opens the table and searches its one-field key; the whole record is returned, not a single
// field.
std::optional<Record> byKey(DataModule &module, const QString &table, const QVariant &key)
{
    TableComponent view(module.database(), table);
    view.open();
    if (!view.findKey({key}))
        return std::nullopt;
    return view.record();
}

} // namespace

std::optional<Record> MaterialLookup::material(DataModule &module, double code)
{
    return byKey(module, QStringLiteral("lotes"), code);
}

QString MaterialLookup::supplierName(DataModule &module, const QString &code)
{
    // The supplier key is text, so the code is searched as a string value.
    const std::optional<Record> supplier = byKey(module, QStringLiteral("proveedores"), code);
    return supplier ? supplier->asString(QStringLiteral("Nombre")) : QString();
}

QString MaterialLookup::batchTypeName(DataModule &module, double code)
{
    const std::optional<Record> type = byKey(module, QStringLiteral("tipolotes"), code);
    return type ? type->asString(QStringLiteral("Descripcion")) : QString();
}

QStringList MaterialLookup::copiedFields()
{
    return {QStringLiteral("Descripcion"), QStringLiteral("Proveedor"), QStringLiteral("Distribuidor"),
            QStringLiteral("Marca"), QStringLiteral("Modelo"), QStringLiteral("Lote")};
}

} // namespace molvar
