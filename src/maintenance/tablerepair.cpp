/*
 * Verifies and rebuilds the tables that SchemaCatalog declares for the database's kind. Statements
 * whose form differs between SQLite and PostgreSQL come from the database's Dialect. `definition`
 * resolves a SQL name to its TableDef and is the first step of properties, verify and rebuild;
 * `textRows` collects the first column of a query. `verify` only reads. `rebuild` works inside one
 * Transaction: it refuses while othersHaveItOpen, turns the table into its backup, recreates it
 * from the declaration and copies rows keeping the first per key. It then gathers the leftovers in
 * a rejected table and recreates the search and kind-wide schema objects.
 */
#include "tablerepair.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "schemabuilder.h"
#include "schemacatalog.h"
#include "searchindex.h"
#include "sessionregistry.h"
#include "transaction.h"

#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>

namespace molvar {

namespace {

// Gives a per-field width that `properties` sums into recordLength. For example, a Text of width
// 30, an Integer and a Float give 30 + 4 + 8 = 42.
int declaredWidth(const FieldDef &f)
{
    switch (f.type) {
    case FieldType::Text: return f.width;
    case FieldType::SmallInt: return 2;
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time: return 4;
    case FieldType::Boolean: return 1;
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::Picture:
    case FieldType::Bytes: return 10; // the part kept in the row; the rest apart
    case FieldType::Float:
    case FieldType::DateTime: return 8;
    }
    // A type value outside the cases above adds nothing to the length.
    return 0;
}

} // namespace

TableRepair::TableRepair(Database &db)
    : m_db(db)
{
}

QString TableRepair::outcomeText(Status status)
{
    switch (status) {
    case Status::NoErrors: return QStringLiteral("Verificación Terminada. Tabla sin Errores.");
    case Status::Complete: return QStringLiteral("Verificación Terminada. Verificación Completa.");
    case Status::NotPossible: return QStringLiteral("Verificación Terminada. No se pudo llevar a cabo.");
    }
    // Reached only for a value outside the three enumerators.
    return QStringLiteral("Verificación Terminada.");
}

QStringList TableRepair::tables() const
{
    QStringList out;
    for (const TableDef *t : SchemaCatalog::instance().tables(m_db.kind()))
        out << t->sqlName();
    // The names are sorted alphabetically, so the catalog's own order is not kept.
    std::sort(out.begin(), out.end());
    return out;
}

const TableDef &TableRepair::definition(const QString &table) const
{
    // Exact match on the SQL name; an undeclared name throws, even if a table by that name exists
    // in the database.
    for (const TableDef *t : SchemaCatalog::instance().tables(m_db.kind())) {
        if (t->sqlName() == table)
            return *t;
    }
    throw DatabaseError(OtherError, QStringLiteral("Tabla desconocida: %1").arg(table));
}

QString TableRepair::location(const QString &table) const
{
    // SQLite names the absolute file path joined to the table with '/'; otherwise the location and
    // table are joined with '.', so a location "emp01" and table "clientes" give "emp01.clientes".
    if (m_db.engine() == Engine::Sqlite)
        return QFileInfo(m_db.location()).absoluteFilePath() + QLatin1Char('/') + table;
    return m_db.location() + QLatin1Char('.') + table;
}

QStringList TableRepair::textRows(const QString &sql, const QVariantList &params) const
{
    QStringList out;
    QSqlQuery q = m_db.exec(sql, params);
    while (q.next())
        out << q.value(0).toString();
    return out;
}

TableRepair::Properties TableRepair::properties(const QString &table) const
{
    const TableDef &def = definition(table);
    Properties p;
    p.fields = int(def.fields.size());
    for (const FieldDef &f : def.fields)
        p.recordLength += declaredWidth(f);
    // Indexes counts what the engine reports for the table, while checks counts only the declared
    // unique indexes, so the two can differ on a damaged table.
    p.indexes = int(textRows(m_db.dialect().indexesOfTableQuery(), {table}).size());
    for (const SchemaBuilder::PhysicalIndex &ix : SchemaBuilder::physicalIndexes(def))
        p.checks += ix.unique ? 1 : 0;
    if (m_db.engine() == Engine::Sqlite) {
        p.version = m_db.scalar(QStringLiteral("PRAGMA schema_version")).toInt();
        p.codePage = m_db.scalar(QStringLiteral("PRAGMA encoding")).toString();
        p.blockSize = m_db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
    } else {
        p.version = m_db.scalar(QStringLiteral("SELECT current_setting('server_version_num')::int")).toInt();
        p.codePage = m_db.scalar(QStringLiteral("SELECT pg_encoding_to_char(encoding) FROM pg_database "
                                                "WHERE datname = current_database()")).toString();
        p.blockSize = m_db.scalar(QStringLiteral("SELECT current_setting('block_size')::int")).toInt();
    }
    // A full count, which reads the whole table on both engines.
    p.rows = m_db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(Dialect::quote(table))).toLongLong();
    return p;
}

TableRepair::Verification TableRepair::verify(const QString &table, const Progress &progress) const
{
    const TableDef &def = definition(table);
    const QString quoted = Dialect::quote(table);
    Verification v;
    // Tested first, because a declared table can be missing from the database and every later
    // query would then fail.
    if (!m_db.hasTable(table)) {
        v.status = Status::NotPossible;
        v.problems << QStringLiteral("La tabla %1 no existe").arg(table);
        return v;
    }
    // The result is discarded: the call makes verify throw when the table's properties cannot be
    // read.
    properties(table);
    if (progress)
        progress(Phase::Header, 100);

    // The declared indexes, each present on the engine.
    const QStringList present = textRows(m_db.dialect().indexesOfTableQuery(), {table});
    // Indexes are compared by name only; an index that exists under the right name but with other
    // columns passes.
    for (const SchemaBuilder::PhysicalIndex &ix : SchemaBuilder::physicalIndexes(def)) {
        if (!present.contains(ix.sqlName))
            v.problems << QStringLiteral("Falta el índice %1").arg(ix.sqlName);
    }
    if (progress)
        progress(Phase::Indexes, 100);

    // Rows that repeat the key (written around a missing or broken index).
    if (!def.primaryKey.isEmpty()) {
        QStringList key;
        for (const QString &f : def.primaryKey)
            key << Dialect::quote(def.field(f) ? def.field(f)->name : f);
        const qint64 repeated = m_db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 GROUP BY %2 HAVING count(*) > 1) d")
                                                .arg(quoted, key.join(QStringLiteral(", "))))
                                    .toLongLong();
        if (repeated > 0)
            v.problems << QStringLiteral("%1 claves repetidas").arg(repeated);
    }
    // The problems the engine itself reports are added after the index and key checks.
    v.problems += textRows(m_db.dialect().tableProblemsQuery(), {table});
    if (progress)
        progress(Phase::Data, 100);
    // Complete means the check ran and found problems; NoErrors only when nothing was found.
    v.status = v.problems.isEmpty() ? Status::NoErrors : Status::Complete;
    return v;
}

bool TableRepair::othersHaveItOpen() const
{
    // For SQLite, live sessions are looked up in the session registry of the database's folder,
    // not counting this database's own session.
    if (m_db.engine() == Engine::Sqlite)
        return SessionRegistry::anyAlive(SessionRegistry::folderFor(m_db.location()), m_db.sessionId());
    // On PostgreSQL only company schemas are guarded; the global database never counts as in use
    // here.
    if (m_db.kind() != DatabaseKind::Company)
        return false;
    // Held exclusively until the transaction ends: refused while another
    // session holds it shared, and no session opens the company meanwhile.
    return !m_db.scalar(QStringLiteral("SELECT pg_try_advisory_xact_lock(?, ?)"),
                        {SessionRegistry::kSchemaInUse, SessionRegistry::schemaKey(m_db.location())})
                .toBool();
}

TableRepair::Rebuild TableRepair::rebuild(const QString &table, const Progress &progress)
{
    const TableDef &def = definition(table);
    const Dialect &dialect = m_db.dialect();
    Rebuild r;
    r.backupTable = backupName(table);
    r.rejectedTable = rejectedName(table);
    const QString t = Dialect::quote(table);
    const QString backup = Dialect::quote(r.backupTable);
    const QString rejected = Dialect::quote(r.rejectedTable);

    Transaction tx(m_db);
    // Checked after the transaction opens, so the PostgreSQL advisory lock taken by the check
    // lasts for the whole rebuild.
    if (othersHaveItOpen())
        throw DatabaseError(CompanyInUse, inUseMessage());
    if (progress)
        progress(Phase::Header, 100);

    // The old table becomes the backup, bare of its indexes and triggers
    // (their names belong to the new one).
    m_db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(backup));
    m_db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(rejected));
    // Triggers are listed under the table's current name and dropped before the rename; indexes
    // are listed afterwards under the backup's name.
    const QStringList triggers = textRows(dialect.triggersOfTableQuery(), {table});
    for (const QString &trigger : triggers)
        m_db.exec(dialect.dropTriggerStatement(trigger, table));
    m_db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(t, backup));
    const QStringList indexes = textRows(dialect.indexesOfTableQuery(), {r.backupTable});
    for (const QString &index : indexes)
        m_db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(Dialect::quote(index)));
    // The SQLite word-search table is filled again from the new table.
    for (const SearchIndex &ix : SearchIndex::all()) {
        // Only SQLite's search tables are dropped here; the loop at the end creates every search
        // index of the table again.
        if (ix.table == table && m_db.engine() == Engine::Sqlite)
            m_db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(Dialect::quote(ix.sqlName())));
    }
    if (progress)
        progress(Phase::Indexes, 50);

    const SchemaBuilder builder(dialect);
    m_db.exec(builder.createTable(def));
    // The key's unique index first: it is what leaves a repeated key out.
    for (const QString &sql : builder.createIndexes(def))
        m_db.exec(sql);
    if (def.appendOnly) {
        for (const QString &sql : dialect.appendOnlyGuard(table))
            m_db.exec(sql);
    }
    // The row identity column is copied too, so each row keeps its identity and the rejected rows
    // can be found by it afterwards.
    QStringList columns{Dialect::quote(rowIdColumn())};
    for (const FieldDef &f : def.fields)
        columns << Dialect::quote(f.name);
    const QString list = columns.join(QStringLiteral(", "));
    // Rows go in ascending row identity, so for each repeated key the earliest row is the one
    // kept.
    m_db.exec(dialect.insertKeepingFirst(t, list, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                                                      .arg(list, backup, Dialect::quote(rowIdColumn()))));
    if (progress)
        progress(Phase::Data, 100);
    // Row identities were inserted explicitly, so the dialect may need the automatic counter moved
    // past them; an empty statement means nothing to do.
    const QString reset = dialect.identityResetStatement(table);
    if (!reset.isEmpty())
        m_db.exec(reset);
    // Rejected rows are the backup rows whose identity is missing from the new table. For example,
    // a 100-row backup with 97 rows copied leaves 3 here.
    m_db.exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2 b WHERE NOT EXISTS (SELECT 1 FROM %3 n WHERE n.%4 = b.%4)")
                  .arg(rejected, backup, t, Dialect::quote(rowIdColumn())));
    r.copied = m_db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t)).toLongLong();
    r.rejected = m_db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(rejected)).toLongLong();
    // The rejected table is kept only when it holds rows.
    if (r.rejected == 0)
        m_db.exec(QStringLiteral("DROP TABLE %1").arg(rejected));
    // Its search index and whatever else every table of the kind gets.
    for (const SearchIndex &ix : SearchIndex::all()) {
        if (ix.table == table)
            ix.create(m_db);
    }
    SchemaBuilder::create(m_db, m_db.kind());
    if (progress)
        progress(Phase::Indexes, 100);
    // Every statement above runs before the commit, so a throw at any step leaves the transaction
    // uncommitted.
    tx.commit();
    // Changes are announced only after the commit succeeds.
    m_db.noteChanged(table);
    if (progress)
        progress(Phase::Creation, 100);
    return r;
}

} // namespace molvar
