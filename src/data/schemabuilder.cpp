#include "schemabuilder.h"

#include "componentcatalog.h"
#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "schemacatalog.h"
#include "searchindex.h"
#include "textfold.h"
#include "transaction.h"

namespace molvar {

namespace {

bool isPrefixOf(const QStringList &shorter, const QStringList &longer)
{
    if (shorter.size() > longer.size())
        return false;
    for (int i = 0; i < shorter.size(); ++i) {
        if (shorter.at(i).compare(longer.at(i), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

// Field names as the table spells them.
QStringList canonical(const TableDef &table, const QStringList &fields)
{
    QStringList out;
    for (const QString &f : fields) {
        const FieldDef *def = table.field(f);
        out.append(def ? def->name : f);
    }
    return out;
}

QString sqlLiteral(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

} // namespace

SchemaBuilder::SchemaBuilder(const Dialect &dialect)
    : m_dialect(dialect)
{
}

QString SchemaBuilder::createTable(const TableDef &table) const
{
    QStringList columns;
    columns.append(m_dialect.rowIdColumnDefinition());
    for (const FieldDef &f : table.fields)
        columns.append(Dialect::quote(f.name) + QLatin1Char(' ') + m_dialect.columnType(f));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
        .arg(Dialect::quote(table.sqlName()), columns.join(QStringLiteral(", ")));
}

QList<SchemaBuilder::PhysicalIndex> SchemaBuilder::physicalIndexes(const TableDef &table)
{
    QList<PhysicalIndex> out;
    const QString base = table.sqlName();
    // An order with the row identity appended is served by a non-unique
    // index of exactly its fields (which ends with the identity); an order
    // that begins with the whole key is served by the key.
    auto covered = [&out](const QStringList &fields) {
        for (const PhysicalIndex &ix : out) {
            if (ix.unique ? isPrefixOf(ix.fields, fields)
                          : ix.fields.size() == fields.size() && isPrefixOf(fields, ix.fields))
                return true;
        }
        return false;
    };
    if (!table.primaryKey.isEmpty())
        out.append({base + QStringLiteral("__pk"), canonical(table, table.primaryKey), true});
    // An index over a name's sort key has a name of its own, so that the
    // byte-wise index an older data folder holds under the plain name is
    // replaced rather than kept.
    auto named = [&table](const QString &name, const QStringList &fields) -> QString {
        for (const QString &f : fields) {
            const FieldDef *def = table.field(f);
            if (def && table.ordersByName(*def))
                return name + QStringLiteral("_es");
        }
        return name;
    };
    for (const IndexDef &ix : table.indexes)
        out.append({named(base + QStringLiteral("__") + ix.name, ix.fields), canonical(table, ix.fields), false});
    if (!table.defaultOrder.isEmpty() && !covered(canonical(table, table.defaultOrder)))
        out.append({named(base + QStringLiteral("__orden"), table.defaultOrder), canonical(table, table.defaultOrder), false});
    // The next automatic number is the largest + 1: an index makes that one
    // step instead of a pass over the table.
    for (const FieldDef &f : table.fields) {
        if (f.type == FieldType::AutoInc && !covered({f.name}))
            out.append({base + QStringLiteral("__auto_") + f.name.toLower(), {f.name}, false});
    }
    int n = 0;
    for (const ComponentDef &c : ComponentCatalog::instance().components()) {
        if (c.table != base || c.orderFields.isEmpty() || !c.indexName.isEmpty())
            continue;
        const QStringList fields = table.completeOrder(c.orderFields);
        if (!covered(fields))
            out.append({named(base + QStringLiteral("__orden") + QString::number(++n), fields), fields, false});
    }
    return out;
}

QStringList SchemaBuilder::createIndexes(const TableDef &table) const
{
    QStringList out;
    for (const PhysicalIndex &ix : physicalIndexes(table)) {
        QStringList terms;
        for (const QString &f : ix.fields) {
            const FieldDef *def = table.field(f);
            terms.append(m_dialect.indexTerm(def && table.ordersByName(*def) ? Dialect::sortKey(Dialect::quote(f))
                                                                              : Dialect::quote(f)));
        }
        // Rows that tie on every field are ordered by their identity; the
        // index carries it so the order is read from the index alone.
        if (!ix.unique)
            terms.append(Dialect::quote(rowIdColumn()));
        if (ix.sqlName.endsWith(QLatin1String("_es")))
            out.append(QStringLiteral("DROP INDEX IF EXISTS %1").arg(Dialect::quote(ix.sqlName.chopped(3))));
        out.append(QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)")
                       .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), Dialect::quote(ix.sqlName),
                            Dialect::quote(table.sqlName()), terms.join(QStringLiteral(", "))));
    }
    return out;
}

void SchemaBuilder::create(Database &db, DatabaseKind kind)
{
    const SchemaBuilder builder(db.dialect());
    bool trigrams = db.engine() == Engine::Sqlite;
    if (db.engine() == Engine::Postgresql) {
        db.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(Dialect::quote(db.location())));
        // Trigram indexes need pg_trgm; without it the word search scans.
        try {
            db.exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm WITH SCHEMA public"));
        } catch (const DatabaseError &) {
        }
        trigrams = db.scalar(QStringLiteral("SELECT count(*) FROM pg_extension WHERE extname = 'pg_trgm'")).toInt() > 0;
    }
    Transaction tx(db);
    if (db.engine() == Engine::Postgresql) {
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1.molvar_fold(text) RETURNS text "
                               "LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS "
                               "$fold$ SELECT lower(translate($1, %2, %3)) $fold$")
                    .arg(Dialect::quote(db.location()), sqlLiteral(TextFold::accented()),
                         sqlLiteral(TextFold::plain())));
        // Lower case in the "C" collation (ASCII letters only), as the
        // program folds; "ñ" becomes "n~" before the accents go.
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION %1.molvar_sortkey(text) RETURNS text "
                               "LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE AS "
                               "$key$ SELECT lower(translate(replace(replace($1, 'ñ', 'n~'), 'Ñ', 'n~'), %2, %3) "
                               "COLLATE \"C\") $key$")
                    .arg(Dialect::quote(db.location()), sqlLiteral(TextFold::accented()),
                         sqlLiteral(TextFold::plain())));
    }
    for (const TableDef *table : SchemaCatalog::instance().tables(kind)) {
        db.exec(builder.createTable(*table));
        for (const QString &sql : builder.createIndexes(*table))
            db.exec(sql);
        if (table->appendOnly) {
            for (const QString &sql : db.dialect().appendOnlyGuard(table->sqlName()))
                db.exec(sql);
        }
    }
    if (trigrams) {
        for (const SearchIndex &ix : SearchIndex::all()) {
            const TableDef *table = SchemaCatalog::instance().table(ix.table);
            if (table && table->database == kind)
                ix.create(db);
        }
    }
    tx.commit();
}

} // namespace molvar
