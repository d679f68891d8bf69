#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace molvar {

class Database;
struct TableDef;

// An index over the folded text of some fields of a table, for the word
// search of the list windows: an FTS5 trigram table kept by triggers on
// SQLite, a pg_trgm GIN index over the same folded expression on
// PostgreSQL. A word filter on exactly these fields uses it; any other word
// filter still works, by scanning.
struct SearchIndex
{
    QString table;
    QStringList fields;

    // The declared search indexes.
    static const QList<SearchIndex> &all();
    static const SearchIndex *find(const QString &table, const QStringList &fields);

    // "<table>__busca": the FTS table (SQLite) or the GIN index (PostgreSQL).
    QString sqlName() const { return table + QStringLiteral("__busca"); }
    // The folded text the index holds, over columns qualified by `prefix`
    // ("t." in queries, "new." in triggers, "" in the index definition).
    QString foldedExpression(const QString &prefix) const;

    // Creates what is missing, fills it from the rows already stored.
    void create(Database &db) const;
};

} // namespace molvar
