#pragma once

class QString;

namespace molvar {

class Database;
class Record;

// The company parameters (`PARAMETROS.DB`) the documents read: the three
// VAT rates and their surcharges, the general rate, the invoice counter,
// the work-code prefix and the source of a transferred work order's batch
// records. A company without a parameters record reads as all empty.
class DocumentParameters
{
public:
    // The first record of `parametros`, read alone.
    static Record read(Database &db);

    // The rate field named "iva" + class ("N" Ivan, "R" Ivar, "S" Ivas, an
    // empty class the general `IVA`); `Ivan` when that field does not
    // exist or holds no value.
    static double rateForClass(const Record &parameters, const QString &vatClass);
};

} // namespace molvar
