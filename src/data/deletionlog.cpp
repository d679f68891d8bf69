/*
 * Writes deletion audit entries. describe() turns chosen fields of a record into one line, and
 * write() numbers a new log row after the newest one and inserts it through RowWriter.
 */
#include "deletionlog.h"

#include "database.h"
#include "dialect.h"
#include "record.h"
#include "rowwriter.h"
#include "schemacatalog.h"

#include <QDate>
#include <QTime>

namespace molvar {

QString DeletionLog::describe(const Record &record, const QStringList &fields)
{
    QStringList parts;
    for (const QString &f : fields)
        parts.append(record.hasField(f) ? record.displayText(f) : QString());
    return parts.join(QLatin1Char(' ')).left(255);
}

void DeletionLog::write(Database &db, const QString &label, const QString &description, const QString &windowName)
{
    const TableDef &log = *SchemaCatalog::instance().table(QStringLiteral("log"));
    // "Last" is the last entry written, as the log only grows.
    const QVariant last = db.scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 DESC LIMIT 1")
                                        .arg(Dialect::quote(QStringLiteral("Registro")), Dialect::quote(log.sqlName()),
                                             Dialect::quote(rowIdColumn())));
    // An empty log gives an invalid value and so entry 1; a last entry of 41 gives 42.
    const double number = (last.isValid() && !last.isNull() ? last.toDouble() : 0.0) + 1.0;

    QVariantList values(log.fields.size());
    auto set = [&](const char *field, const QVariant &v) {
        const int i = log.fieldIndex(QLatin1String(field));
        // Fields the log table does not declare are skipped; columns never set stay empty.
        if (i >= 0)
            values[i] = v;
    };
    set("Registro", number);
    set("Tabla", label);
    set("Fecha", QDate::currentDate());
    set("Hora", QTime::currentTime());
    set("Usuario", 1);
    set("Comentario", windowName);
    set("Comentario1", description);
    RowWriter(db, log).insert(values);
}

} // namespace molvar
