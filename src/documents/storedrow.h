#pragma once

#include <QStringList>
#include <QVariantList>

#include <optional>

namespace molvar {

class Database;
class Record;

// One stored row read by a condition on its fields, in one prepared
// statement kept by the connection, as a record of the table's stored
// fields: what the document rules read (a header before its lines are
// written, an article), without a cursor's page. `forUpdate` locks the row
// for the running transaction (see Dialect::rowLockSuffix). The first row
// by row identity when several match (no fields: the table's first row);
// none when none does.
class StoredRow
{
public:
    // `columns` names the fields to read (the others stay empty); empty:
    // every field.
    static std::optional<Record> read(Database &db, const QString &table, const QStringList &fields,
                                      const QVariantList &values, bool forUpdate = false,
                                      const QStringList &columns = {});
};

} // namespace molvar
