#include "dialect.h"

#include "postgresdialect.h"
#include "sqlitedialect.h"

namespace molvar {

std::unique_ptr<Dialect> Dialect::create(Engine engine)
{
    if (engine == Engine::Postgresql)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

QString Dialect::quote(const QString &identifier)
{
    QString out = identifier;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

} // namespace molvar
