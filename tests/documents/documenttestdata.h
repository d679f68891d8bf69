#pragma once

// Rows the document tests start from, written through plain views of the
// company's tables, and what they read back.

#include "database.h"
#include "tablecomponent.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace molvar::testdata {

using Values = QList<QPair<QString, QVariant>>;

// Appends one row to `table` with the given fields.
inline void insertRow(Database &db, const QString &table, const Values &values)
{
    TableComponent t(db, table);
    t.open();
    t.append();
    for (const auto &v : values)
        t.setValue(v.first, v.second);
    t.post();
}

// Sets fields of the company's parameters record, creating it if needed.
inline void setParameters(Database &db, const Values &values)
{
    TableComponent p(db, QStringLiteral("parametros"));
    p.open();
    if (p.isEmpty())
        p.append();
    else
        p.edit();
    for (const auto &v : values)
        p.setValue(v.first, v.second);
    p.post();
}

inline void setRates(Database &db, double ivan, double ivar, double ivas)
{
    setParameters(db, {{QStringLiteral("Ivan"), ivan}, {QStringLiteral("Ivar"), ivar}, {QStringLiteral("Ivas"), ivas}});
}

// The stock of an article; -1 when there is no such article.
inline double stockOf(Database &db, const QString &code)
{
    TableComponent a(db, QStringLiteral("articulos"));
    a.open();
    return a.findKey({code}) ? a.asFloat(QStringLiteral("Stock")) : -1;
}

inline qint64 rowCount(Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

} // namespace molvar::testdata
