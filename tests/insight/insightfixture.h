#pragma once

// Rows written as the programs' windows leave them, for the tests of the
// batch recall, the ageing and the statement.

#include "database.h"
#include "tablecomponent.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace molvar::insightfixture {

using Values = QList<QPair<QString, QVariant>>;

inline void insert(Database &db, const QString &table, const Values &values)
{
    TableComponent t(db, table);
    t.open();
    t.append();
    for (const auto &v : values)
        t.setValue(v.first, v.second);
    t.post();
}

inline void clinic(Database &db, double code, const QString &name, const QString &email = QString())
{
    insert(db, QStringLiteral("dentistas"),
           {{QStringLiteral("Codigo"), code}, {QStringLiteral("Nombre"), name}, {QStringLiteral("Email"), email}});
}

} // namespace molvar::insightfixture
