#include "rowwriter.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "record.h"
#include "tabledef.h"

#include <QSqlError>
#include <QSqlQuery>

namespace molvar {

struct RowWriter::Private
{
    QSqlQuery query;
    QString sql;
};

RowWriter::RowWriter(Database &db, const TableDef &table)
    : m_db(db)
    , m_table(table)
    , d(new Private)
{
    QStringList cols, marks;
    for (const FieldDef &f : table.fields) {
        cols.append(Dialect::quote(f.name));
        marks.append(QStringLiteral("?"));
    }
    d->sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                 .arg(Dialect::quote(table.sqlName()), cols.join(QStringLiteral(", ")),
                      marks.join(QStringLiteral(", ")), Dialect::quote(rowIdColumn()));
    d->query = QSqlQuery(db.connection());
    if (!d->query.prepare(d->sql))
        throw DatabaseError(OtherError, d->query.lastError().text(), d->sql);
}

RowWriter::~RowWriter()
{
    delete d;
}

qint64 RowWriter::insert(const QVariantList &values)
{
    const Dialect &dialect = m_db.dialect();
    for (int i = 0; i < m_table.fields.size(); ++i) {
        const FieldDef &f = m_table.fields.at(i);
        QVariant v = i < values.size() ? values.at(i) : QVariant();
        if (f.type == FieldType::Text && f.width > 0 && v.isValid() && !v.isNull())
            v = Record::cutToWidth(v.toString(), f.width);
        d->query.bindValue(i, dialect.toEngine(f.type, v));
    }
    if (!d->query.exec()) {
        const QSqlError err = d->query.lastError();
        const int code = dialect.engineCode(err);
        throw DatabaseError(code, code == KeyViolation ? QStringLiteral("Violación de clave.") : err.databaseText(),
                            err.text());
    }
    const qint64 id = d->query.next() ? d->query.value(0).toLongLong() : 0;
    d->query.finish();
    m_db.noteChanged(m_table.sqlName());
    return id;
}

} // namespace molvar
