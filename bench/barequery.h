#pragma once

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace molvar {

class Database;
struct ComponentDef;

// The hand-written side of a benchmark: one statement prepared once on the
// connection of the data layer and run with QSqlQuery directly, every
// column of every row read as a QVariant - what a program without the data
// layer would do to answer the same question.
class BareQuery
{
public:
    BareQuery(Database &db, const QString &sql);

    // Runs with the values bound and reads every row; returns the rows read.
    // Notes also get their totals computed from the stored amounts, as the
    // data layer does on every fetch.
    int run(const QVariantList &params = {});
    QSqlQuery &query() { return m_query; }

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

private:
    QSqlQuery m_query;
    QString m_sql;
    int m_base[3] = {-1, -1, -1};
    int m_rate[3] = {-1, -1, -1};
    int m_surcharge[3] = {-1, -1, -1};
    int m_base0 = -1;
    int m_regime = -1;
};

} // namespace molvar
