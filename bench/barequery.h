#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace molvar {

class Database;
struct ComponentDef;

// The hand-written side of a benchmark: one statement prepared once on the
// connection of the data layer and run directly, every column of every row
// read - what a program without the data layer would do to answer the same
// question. On SQLite through QSqlQuery (each value a QVariant); on
// PostgreSQL through libpq on the same connection (PQprepare,
// PQexecPrepared, each value read as the server's text), the way a program
// written for that server would ask it.
class BareQuery
{
public:
    // `stream`: PostgreSQL reads the rows one by one (single-row mode)
    // instead of the whole result at once, for statements that read a
    // whole table.
    BareQuery(Database &db, const QString &sql, bool stream = false);
    ~BareQuery();
    BareQuery(const BareQuery &) = delete;
    BareQuery &operator=(const BareQuery &) = delete;

    // Runs with the values bound and reads every row; returns the rows read.
    // Notes also get their totals computed from the stored amounts, as the
    // data layer does on every fetch.
    int run(const QVariantList &params = {});

    // The select list of a component: the row identity, every stored field
    // and each lookup as a correlated subquery - the same columns the data
    // layer reads.
    static QString columnsOf(const ComponentDef &component);
    // A declared table, quoted; a declared field of it, quoted and
    // qualified by the alias "t" (or bare with an empty alias). They throw
    // DatabaseError for a name the catalog does not declare, so the SQL of
    // the benchmarks names nothing else.
    static QString table(const QString &name);
    static QString field(const QString &table, const QString &name, const QString &alias = QStringLiteral("t"));
    // An ORDER BY list as the data layer writes it on this engine (empty
    // values first going up: NULLS FIRST on PostgreSQL, which its indexes
    // are built for).
    static QString orderBy(Database &db, const QStringList &terms, bool descending = false);

private:
    int runLibpq(const QVariantList &params);

    Database &m_db;
    void *m_conn = nullptr; // PGconn*, PostgreSQL only
    QByteArray m_name;      // of the prepared statement
    bool m_stream = false;
    QSqlQuery m_query;
    QString m_sql;
    int m_base[3] = {-1, -1, -1};
    int m_rate[3] = {-1, -1, -1};
    int m_surcharge[3] = {-1, -1, -1};
    int m_base0 = -1;
    int m_regime = -1;
};

} // namespace molvar
