/*
 * Backs DemoTable: the constructor fetches the catalog's table, throwing when it is undeclared,
 * and sizes the row to its fields; insert writes through the RowWriter according to the mode,
 * counts the row and clears it.
 */
#include "demotable.h"

#include "databaseerror.h"
#include "schemacatalog.h"
#include "tabledef.h"

namespace molvar {

namespace {

const TableDef &declared(const QString &name)
{
    const TableDef *t = SchemaCatalog::instance().table(name);
    if (!t)
        throw DatabaseError(OtherError, QStringLiteral("Tabla '%1' no encontrada").arg(name));
    return *t;
}

} // namespace

DemoTable::DemoTable(Database &db, const QString &table, Mode mode)
    : m_table(declared(table))
    , m_writer(db, m_table)
    , m_mode(mode)
{
    m_values.resize(m_table.fields.size());
}

int DemoTable::column(const QString &field) const
{
    const int i = m_table.fieldIndex(field);
    if (i < 0)
        throw DatabaseError(OtherError, QStringLiteral("Campo '%1' no encontrado en %2").arg(field, m_table.fileName));
    return i;
}

void DemoTable::insert()
{
    if (m_mode == Mode::Bulk)
        m_writer.append(m_values);
    else
        m_writer.insert(m_values);
    ++m_written;
    // Cleared so that a column the next row leaves unset is written as null, not as the last row's
    // value.
    for (QVariant &v : m_values)
        v = QVariant();
}

} // namespace molvar
