#pragma once

#include "record.h"

#include <QString>

#include <optional>

namespace molvar {

class DataModule;

// The look-ups of the material windows, each reading one record by its key
// in a view of its own (the module's components keep their place, order
// and filters):
//  - a material of `lotes.db` by code: what a protocol line copies;
//  - the name of a supplier (`proveedores.DB`, text code): what a material
//    takes as its distributor;
//  - the description of a batch type (`tipolotes.DB`): a material's family.
class MaterialLookup
{
public:
    static std::optional<Record> material(DataModule &module, double code);
    // Empty when there is no such supplier.
    static QString supplierName(DataModule &module, const QString &code);
    // Empty when there is no such batch type.
    static QString batchTypeName(DataModule &module, double code);

    // The fields a protocol line (and every other batch record) copies from
    // its material, besides the code.
    static QStringList copiedFields();
};

} // namespace molvar
