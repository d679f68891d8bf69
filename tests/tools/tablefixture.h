#pragma once

// Rows stored and counted directly on a database, without the tools under
// test, for the tests of those tools.

#include "database.h"
#include "dialect.h"
#include "rowwriter.h"
#include "schemacatalog.h"
#include "tabledef.h"

#include <QVariantMap>

#include <stdexcept>

namespace molvar {

// Stores one row given by field name; the fields left out are empty.
inline void insertRow(Database &db, const QString &table, const QVariantMap &values)
{
    const TableDef *def = SchemaCatalog::instance().table(table);
    if (!def)
        throw std::logic_error("unknown table in a test fixture");
    QVariantList row(def->fields.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const int i = def->fieldIndex(it.key());
        if (i < 0)
            throw std::logic_error("unknown field in a test fixture");
        row[i] = it.value();
    }
    RowWriter(db, *def).insert(row);
}

inline qint64 rowCount(Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + Dialect::quote(table)).toLongLong();
}

} // namespace molvar
