/*
 * Declares the fixed list of searchable name columns per table, matches a list window's word
 * filter to one of them, and builds the index that serves it. `find` returns a pointer into that
 * list only for an exact table and field match. `foldedExpression` produces the one text
 * expression shared by queries, triggers and index definitions. `create` builds the index for the
 * engine in use: a trigram GIN index on PostgreSQL, or an FTS5 table kept by three triggers on
 * SQLite. On either engine it first drops an index left over from an older field list.
 */
#include "searchindex.h"

#include "database.h"
#include "dialect.h"

namespace molvar {

// The static local is built once on the first call and lives to program exit, so the pointers
// `find` hands out stay valid.
const QList<SearchIndex> &SearchIndex::all()
{
    // The name columns the list windows search by.
    static const QList<SearchIndex> indexes = {
        {QStringLiteral("cabalb"), {QStringLiteral("Nombre"), QStringLiteral("Nompaciente")}},
        {QStringLiteral("cabpar"), {QStringLiteral("Nombre"), QStringLiteral("Nompaciente")}},
        {QStringLiteral("cabfra"), {QStringLiteral("Nomdentista"), QStringLiteral("Paciente")}},
        {QStringLiteral("clientes"), {QStringLiteral("Nombre")}},
        {QStringLiteral("dentistas"), {QStringLiteral("Nombre")}},
        {QStringLiteral("prescrip"), {QStringLiteral("Nombre")}},
        {QStringLiteral("proveedores"), {QStringLiteral("Nombre")}},
        {QStringLiteral("articulos"), {QStringLiteral("Descripcion")}},
        {QStringLiteral("lotes"), {QStringLiteral("Descripcion")}},
        // The batch of the feature records, for the batch recall's
        // "containing" search.
        {QStringLiteral("caracprote1"), {QStringLiteral("Lote")}},
        {QStringLiteral("caracprote"), {QStringLiteral("Lote")}},
    };
    return indexes;
}

const SearchIndex *SearchIndex::find(const QString &table, const QStringList &fields)
{
    for (const SearchIndex &ix : all()) {
        // The table name must match exactly, and the fields must match in the same order, ignoring
        // only case: {"Nombre","Nompaciente"} does not match {"Nompaciente","Nombre"}.
        if (ix.table != table || ix.fields.size() != fields.size())
            continue;
        bool same = true;
        for (int i = 0; i < fields.size() && same; ++i)
            same = ix.fields.at(i).compare(fields.at(i), Qt::CaseInsensitive) == 0;
        if (same)
            return &ix;
    }
    return nullptr;
}

QString SearchIndex::foldedExpression(const QString &prefix) const
{
    QStringList parts;
    for (const QString &f : fields)
        parts.append(QStringLiteral("coalesce(molvar_fold(%1%2), '')").arg(prefix, Dialect::quote(f)));
    return parts.join(QStringLiteral(" || ' ' || "));
}

void SearchIndex::create(Database &db) const
{
    const QString t = Dialect::quote(table);
    const QString ix = Dialect::quote(sqlName());
    QStringList watched;
    for (const QString &f : fields)
        watched.append(Dialect::quote(f));
    if (db.engine() == Engine::Postgresql) {
        // An index of the same name over other fields (declared so before)
        // is built again.
        const QString definition =
            db.scalar(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE schemaname = ? AND indexname = ?"),
                      {db.location(), sqlName()})
                .toString();
        // A stored definition is stale if it folds a different number of columns or lacks any
        // current quoted field. When no index exists, the definition is empty, so the `contains`
        // loop marks it stale and the DROP IF EXISTS finds nothing.
        bool stale = !definition.isEmpty() && definition.count(QStringLiteral("molvar_fold(")) != fields.size();
        for (const QString &f : watched)
            stale = stale || !definition.contains(f);
        if (stale)
            db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(ix));
        // IF NOT EXISTS leaves an index that passed the check untouched. PostgreSQL fills a new
        // index from the existing rows itself, so no copy step follows.
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin ((%3) public.gin_trgm_ops)")
                    .arg(ix, t, foldedExpression(QString())));
        return;
    }
    // A text table kept for other fields (declared so before) is built
    // again, with its triggers.
    const QString updateTrigger = sqlName() + QStringLiteral("_au");
    // The update trigger's stored SQL names the columns it watches, so it serves as the record of
    // the field list the text table was built for.
    const QString kept = db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?"),
                                   {updateTrigger})
                             .toString();
    // An empty result means nothing exists yet and nothing is dropped. Otherwise all three
    // triggers go along with the table, so none of them keeps writing into a dropped or rebuilt
    // table.
    if (!kept.isEmpty() && !kept.contains(QStringLiteral("UPDATE OF %1 ON").arg(watched.join(QStringLiteral(", "))))) {
        for (const QString &suffix : {QStringLiteral("_ai"), QStringLiteral("_ad"), QStringLiteral("_au")})
            db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(Dialect::quote(sqlName() + suffix)));
        db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(ix));
    }
    // This is read before the CREATE, so rows are copied in below only when the table is new. A
    // table that already existed is assumed to be kept current by its triggers.
    const bool existed = db.hasTable(sqlName());
    db.exec(QStringLiteral("CREATE VIRTUAL TABLE IF NOT EXISTS %1 USING fts5(texto, tokenize = 'trigram')").arg(ix));
    // The FTS rowid mirrors this column of the table, which is how the delete and update triggers
    // find the matching text row.
    const QString id = Dialect::quote(rowIdColumn());
    db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 BEGIN "
                           "INSERT INTO %3 (rowid, texto) VALUES (new.%4, %5); END")
                .arg(Dialect::quote(sqlName() + QStringLiteral("_ai")), t, ix, id, foldedExpression(QStringLiteral("new."))));
    db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER DELETE ON %2 BEGIN "
                           "DELETE FROM %3 WHERE rowid = old.%4; END")
                .arg(Dialect::quote(sqlName() + QStringLiteral("_ad")), t, ix, id));
    // The trigger fires only when a watched column changes, so edits to other columns leave the
    // text row alone.
    db.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 BEGIN "
                           "UPDATE %4 SET texto = %5 WHERE rowid = new.%6; END")
                .arg(Dialect::quote(updateTrigger), watched.join(QStringLiteral(", ")), t, ix,
                     foldedExpression(QStringLiteral("new.")), id));
    if (!existed) {
        db.exec(QStringLiteral("INSERT INTO %1 (rowid, texto) SELECT %2, %3 FROM %4")
                    .arg(ix, id, foldedExpression(QString()), t));
    }
}

} // namespace molvar
