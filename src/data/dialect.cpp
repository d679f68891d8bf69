/*
 * Picks the engine's dialect and holds the rules both engines share: quoting, the sort-key call,
 * and value conversion in both directions. The engine-specific cases are handed to the virtual
 * temporal conversions.
 */
#include "dialect.h"

#include "postgresdialect.h"
#include "sqlitedialect.h"

namespace molvar {

std::unique_ptr<Dialect> Dialect::create(Engine engine)
{
    // Any engine other than PostgreSQL gets the SQLite dialect.
    if (engine == Engine::Postgresql)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

QString Dialect::sortKey(const QString &expression)
{
    return QStringLiteral("molvar_sortkey(") + expression + QLatin1Char(')');
}

QString Dialect::quote(const QString &identifier)
{
    QString out = identifier;
    // Embedded quotes are doubled, so a"b becomes "a""b".
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QVariant Dialect::toEngine(FieldType type, const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::FmtMemo: {
        const QString s = value.toString();
        // An empty text is bound as NULL, so an empty value and a missing one read back alike.
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case FieldType::Float:
        return value.toDouble();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return value.toInt();
    case FieldType::Picture:
    case FieldType::Bytes: {
        const QByteArray b = value.toByteArray();
        return b.isEmpty() ? QVariant() : QVariant(b);
    }
    case FieldType::Boolean:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return temporalToEngine(type, value);
    }
    // A type outside the cases is passed through unconverted.
    return value;
}

QVariant Dialect::fromEngine(FieldType type, const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::FmtMemo:
        // An empty string read back stays an empty QString; only a NULL becomes an invalid
        // QVariant.
        return value.toString();
    case FieldType::Float:
        return value.toDouble();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return value.toInt();
    case FieldType::Picture:
    case FieldType::Bytes:
        return value.toByteArray();
    case FieldType::Boolean:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return temporalFromEngine(type, value);
    }
    return value;
}

} // namespace molvar
