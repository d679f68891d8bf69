#pragma once

#include "fielddef.h"
#include "indexdef.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace molvar {

// Where a table lives: the current company's database, the global one, or
// the user's private work folder.
enum class DatabaseKind { Company, Global, Work };

// The declared layout of one table. The SQL name is the file name without
// its extension, in lower case ("CABALB.DB" -> "cabalb", "347.db" -> "347").
struct TableDef
{
    QString fileName;               // "CABALB.DB"
    DatabaseKind database = DatabaseKind::Company;
    QList<FieldDef> fields;         // in declared order
    QStringList primaryKey;         // empty when the table has no key
    QStringList defaultOrder;       // natural order of a table without key
    QList<IndexDef> indexes;        // named secondary indexes
    // Rows are only ever added: the engine refuses UPDATE and DELETE
    // (Dialect::appendOnlyGuard), as the invoice registration records need.
    bool appendOnly = false;

    QString sqlName() const;
    // Case-insensitive field lookup; -1 when the table has no such field.
    int fieldIndex(const QString &name) const;
    const FieldDef *field(const QString &name) const;
    const IndexDef *index(const QString &name) const;
    // Whether an order over `field` follows the Spanish name order (the
    // sort key of TextFold::sortKey) rather than the bytes: names,
    // descriptions and other texts of 25 characters or more that are not
    // part of the key. Codes, series and the key itself keep byte order.
    bool ordersByName(const FieldDef &field) const;
    // An order given by its leading fields ("Serie;Albaran" of the lines)
    // continues as the first of the key, the natural order or a named index
    // that it begins, as the rows of a note follow their line number.
    // Field names come back as the table spells them.
    QStringList completeOrder(const QStringList &fields) const;
};

} // namespace molvar
