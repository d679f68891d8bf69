/*
 * Builds and runs one SELECT for a single stored row. The table's declaration from the schema
 * catalog gives the fields to read and their column names, and a layout shared per table gives the
 * record its shape. The connection runs the statement from its cache of prepared statements. The
 * row identity comes back in the first column and each selected field follows, converted from the
 * engine's value by the dialect.
 */
#include "storedrow.h"

#include "database.h"
#include "dialect.h"
#include "record.h"
#include "recordlayout.h"
#include "schemacatalog.h"
#include "tabledef.h"

#include <QHash>
#include <QMutex>
#include <QSqlQuery>

#include <memory>

namespace molvar {

namespace {

// A table's layout of stored fields, made once: it depends on the
// declaration alone.
std::shared_ptr<const RecordLayout> layoutOf(const TableDef &table)
{
    // Shared by every caller in every thread; the lock guards the cache, which this function fills
    // once per table name and never empties.
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const RecordLayout>> layouts;
    QMutexLocker lock(&mutex);
    // operator[] inserts a null pointer for a table name not seen yet, so the test below builds
    // the layout only on that table's first read.
    auto &layout = layouts[table.sqlName()];
    if (!layout)
        layout = std::make_shared<RecordLayout>(table, nullptr);
    return layout;
}

} // namespace

std::optional<Record> StoredRow::read(Database &db, const QString &table, const QStringList &fields,
                                      const QVariantList &values, bool forUpdate, const QStringList &columns)
{
    const TableDef *def = SchemaCatalog::instance().table(table);
    if (!def)
        return std::nullopt;
    const std::shared_ptr<const RecordLayout> layout = layoutOf(*def);
    // Declaration order is kept, so the column order of the SELECT follows the table, not the
    // order of `columns`.
    QList<int> read; // field indexes, in the order selected
    for (int i = 0; i < def->fields.size(); ++i) {
        if (columns.isEmpty() || columns.contains(def->fields.at(i).name, Qt::CaseInsensitive))
            read.append(i);
    }
    // Column 0 is always `_id`; the field at position k of `read` comes back in column k + 1.
    QStringList selected{Dialect::quote(QStringLiteral("_id"))};
    for (int i : std::as_const(read))
        selected.append(Dialect::quote(def->fields.at(i).name));
    QStringList where;
    for (const QString &f : fields)
        where.append(Dialect::quote(def->field(f) ? def->field(f)->name : f) + QStringLiteral(" = ?"));
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT 1%5")
                            .arg(selected.join(QLatin1Char(',')), Dialect::quote(def->sqlName()),
                                 where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                                 Dialect::quote(QStringLiteral("_id")),
                                 forUpdate ? db.dialect().rowLockSuffix() : QString());
    QSqlQuery &q = db.execCached(sql, values);
    if (!q.next())
        return std::nullopt;
    Record record(layout);
    record.setRowId(q.value(0).toLongLong());
    for (int k = 0; k < read.size(); ++k)
        record.setRaw(read.at(k), db.dialect().fromEngine(def->fields.at(read.at(k)).type, q.value(k + 1)));
    // Tells the driver no more rows are wanted from the cached statement, since only the first row
    // is read.
    q.finish();
    return record;
}

} // namespace molvar
