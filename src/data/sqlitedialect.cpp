#include "sqlitedialect.h"

#include "databaseerror.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QTime>

namespace molvar {

QString SqliteDialect::columnType(const FieldDef &field) const
{
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::FmtMemo:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return QStringLiteral("TEXT");
    case FieldType::Float:
        return QStringLiteral("REAL");
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Boolean:
        return QStringLiteral("INTEGER");
    case FieldType::Picture:
    case FieldType::Bytes:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

QString SqliteDialect::rowIdColumnDefinition() const
{
    // An alias of SQLite's own rowid: no extra storage, every index carries it.
    return quote(rowIdColumn()) + QStringLiteral(" INTEGER PRIMARY KEY");
}

QString SqliteDialect::orderTerm(const QString &quotedColumn, bool descending) const
{
    return descending ? quotedColumn + QStringLiteral(" DESC") : quotedColumn;
}

QString SqliteDialect::indexTerm(const QString &quotedColumn) const
{
    return quotedColumn;
}

QString SqliteDialect::indexesOfTableQuery() const
{
    // The key's own index is declared like the others (no automatic ones).
    return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL "
                          "ORDER BY name");
}

QString SqliteDialect::triggersOfTableQuery() const
{
    return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? ORDER BY name");
}

QString SqliteDialect::tableProblemsQuery() const
{
    // The table's pages and every index of it against its rows.
    return QStringLiteral("SELECT integrity_check FROM pragma_integrity_check(?) WHERE integrity_check <> 'ok'");
}

QString SqliteDialect::dropTriggerStatement(const QString &trigger, const QString &) const
{
    return QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quote(trigger));
}

QString SqliteDialect::insertKeepingFirst(const QString &table, const QString &columns, const QString &select) const
{
    return QStringLiteral("INSERT OR IGNORE INTO %1 (%2) %3").arg(table, columns, select);
}

QString SqliteDialect::identityResetStatement(const QString &) const
{
    return QString();
}

QString SqliteDialect::rowLockSuffix() const
{
    return QString();
}

QString SqliteDialect::beginStatement() const
{
    // Take the write lock at once: a deferred transaction that reads first
    // and writes later fails when another session wrote in between.
    return QStringLiteral("BEGIN IMMEDIATE");
}

QVariant SqliteDialect::temporalToEngine(FieldType type, const QVariant &value) const
{
    switch (type) {
    case FieldType::Boolean:
        return value.toBool() ? 1 : 0;
    case FieldType::Date: {
        const QDate d = value.toDate();
        return d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant();
    }
    case FieldType::Time: {
        const QTime t = value.toTime();
        return t.isValid() ? QVariant(t.toString(Qt::ISODateWithMs)) : QVariant();
    }
    default: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return QVariant();
        return QVariant(dt.date().toString(Qt::ISODate) + QLatin1Char(' ') + dt.time().toString(Qt::ISODateWithMs));
    }
    }
}

QVariant SqliteDialect::temporalFromEngine(FieldType type, const QVariant &value) const
{
    // Qt::ISODate parsing is a fast path; a format string builds a parser
    // for every value, and a page of notes holds hundreds of dates.
    const QString s = value.toString();
    switch (type) {
    case FieldType::Boolean:
        return value.toLongLong() != 0;
    case FieldType::Date:
        return QDate::fromString(s.left(10), Qt::ISODate);
    case FieldType::Time:
        return QTime::fromString(s, Qt::ISODateWithMs);
    default: {
        QString iso = s;
        if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
            iso[10] = QLatin1Char('T');
        return QDateTime::fromString(iso, Qt::ISODateWithMs);
    }
    }
}

int SqliteDialect::engineCode(const QSqlError &error) const
{
    const int native = error.nativeErrorCode().toInt();
    // 2067 and 1555 are the extended codes of a unique or primary-key
    // constraint; the bare constraint code 19 comes with the message.
    if (native == 2067 || native == 1555)
        return KeyViolation;
    if ((native & 0xff) == 19 && error.databaseText().contains(QLatin1String("UNIQUE")))
        return KeyViolation;
    // SQLITE_BUSY and SQLITE_LOCKED with their extended codes: another
    // connection kept the lock past the busy timeout.
    if ((native & 0xff) == 5 || (native & 0xff) == 6)
        return DatabaseBusy;
    return OtherError;
}

QString SqliteDialect::numberFromText(const QString &expression) const
{
    // Comparing a text column with a REAL one applies numeric affinity to
    // the text already, and leaves text that is not a number unequal.
    return expression;
}

QStringList SqliteDialect::appendOnlyGuard(const QString &table) const
{
    const QString message = appendOnlyMessage().replace(QLatin1Char('\''), QStringLiteral("''"));
    QStringList out;
    for (const QString &event : {QStringLiteral("UPDATE"), QStringLiteral("DELETE")}) {
        out.append(QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, '%4'); END")
                       .arg(quote(appendOnlyTrigger(table) + QLatin1Char('_') + event.toLower()), event, quote(table),
                            message));
    }
    return out;
}

} // namespace molvar
