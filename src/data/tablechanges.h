#pragma once

#include <QObject>
#include <QString>

namespace molvar {

// Tells the open views over a database which of its tables changed: one
// signal per changed table, after the write stands. A write inside a
// transaction is told once the outermost transaction ends, once per table
// however many rows changed; a rolled-back transaction is told as well,
// since views may have read rows that are gone again. Owned by the
// Database the writes go through (Database::changes()).
class TableChanges : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // `table` is the table's SQL name (TableDef::sqlName()).
    void changed(const QString &table);
};

} // namespace molvar
