/*
 * Looks a table name up in the schema catalog and returns its declaration only when it belongs to
 * the same kind of database the tool opened. Any other outcome throws a DatabaseError whose
 * message tells the user where the table lives.
 */
#include "tabletarget.h"

#include "database.h"
#include "databaseerror.h"
#include "schemacatalog.h"

namespace molvar {

const TableDef &TableTarget::resolve(const Database &db, const QString &name)
{
    const TableDef *table = SchemaCatalog::instance().table(name);
    if (!table)
        throw DatabaseError(OtherError, QStringLiteral("Tabla desconocida: %1").arg(name));
    if (table->database == db.kind())
        return *table;
    // Reached only on a kind mismatch. Work tables break out of the switch and share the final
    // throw with any kind the switch does not name.
    switch (table->database) {
    case DatabaseKind::Global:
        throw DatabaseError(OtherError, QStringLiteral("La tabla %1 es global: indique «global» en lugar de una empresa")
                                            .arg(table->sqlName()));
    case DatabaseKind::Company:
        throw DatabaseError(OtherError, QStringLiteral("La tabla %1 es de empresa: indique el código de la empresa")
                                            .arg(table->sqlName()));
    case DatabaseKind::Work:
        break;
    }
    throw DatabaseError(OtherError, QStringLiteral("La tabla %1 es una tabla de trabajo del usuario").arg(table->sqlName()));
}

} // namespace molvar
