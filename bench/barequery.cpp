#include "barequery.h"

#include "componentdef.h"
#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "schemacatalog.h"

#include <QSqlError>
#include <QSqlRecord>

#include <benchmark/benchmark.h>

#include <cmath>

namespace molvar {

BareQuery::BareQuery(Database &db, const QString &sql)
    : m_query(db.connection())
    , m_sql(sql)
{
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        throw DatabaseError(OtherError, m_query.lastError().text(), sql);
}

QString BareQuery::columnsOf(const ComponentDef &component)
{
    const TableDef *table = SchemaCatalog::instance().table(component.table);
    QStringList cols{QStringLiteral("t.") + Dialect::quote(rowIdColumn())};
    for (const FieldDef &f : table->fields)
        cols.append(QStringLiteral("t.") + Dialect::quote(f.name));
    for (const LookupDef &l : component.lookups) {
        const TableDef *src = SchemaCatalog::instance().table(l.sourceTable);
        cols.append(QStringLiteral("(SELECT s.%1 FROM %2 s WHERE s.%3 = t.%4 LIMIT 1) AS %5")
                        .arg(Dialect::quote(src->field(l.resultField)->name), Dialect::quote(src->sqlName()),
                             Dialect::quote(src->field(l.sourceKey)->name),
                             Dialect::quote(table->field(l.keyField)->name), Dialect::quote(l.name)));
    }
    return cols.join(QStringLiteral(", "));
}

QString BareQuery::table(const QString &name)
{
    const TableDef *t = SchemaCatalog::instance().table(name);
    if (!t)
        throw DatabaseError(OtherError, QStringLiteral("Tabla '%1' no encontrada").arg(name));
    return Dialect::quote(t->sqlName());
}

QString BareQuery::field(const QString &tableName, const QString &name, const QString &alias)
{
    const TableDef *t = SchemaCatalog::instance().table(tableName);
    const FieldDef *f = t ? t->field(name) : nullptr;
    if (!f && name != rowIdColumn())
        throw DatabaseError(OtherError, QStringLiteral("Campo '%1' no encontrado en %2").arg(name, tableName));
    const QString quoted = Dialect::quote(f ? f->name : name);
    return alias.isEmpty() ? quoted : alias + QLatin1Char('.') + quoted;
}

int BareQuery::run(const QVariantList &params)
{
    for (int i = 0; i < params.size(); ++i)
        m_query.bindValue(i, params.at(i));
    if (!m_query.exec())
        throw DatabaseError(OtherError, m_query.lastError().text(), m_sql);
    const QSqlRecord rec = m_query.record();
    const int columns = rec.count();
    if (m_base0 < 0 && rec.indexOf(QStringLiteral("Base1")) >= 0) {
        m_base0 = rec.indexOf(QStringLiteral("Base0"));
        for (int i = 0; i < 3; ++i) {
            m_base[i] = rec.indexOf(QStringLiteral("Base%1").arg(i + 1));
            m_rate[i] = rec.indexOf(QStringLiteral("Iva%1").arg(i + 1));
            m_surcharge[i] = rec.indexOf(QStringLiteral("Re%1").arg(i + 1));
        }
        m_regime = rec.indexOf(QStringLiteral("cliiva"));
    }
    int rows = 0;
    while (m_query.next()) {
        for (int c = 0; c < columns; ++c) {
            QVariant v = m_query.value(c);
            benchmark::DoNotOptimize(v);
        }
        if (m_base0 >= 0 && m_base[0] >= 0) {
            // The note's totals, by hand.
            const QString regime = m_regime >= 0 ? m_query.value(m_regime).toString() : QString();
            double total = m_query.value(m_base0).toDouble();
            for (int i = 0; i < 3; ++i) {
                const double base = m_query.value(m_base[i]).toDouble();
                const double vat = regime == QLatin1String("E") ? 0.0
                                                                : std::nearbyint(base * m_query.value(m_rate[i]).toDouble()) / 100.0;
                const double re = regime == QLatin1String("R")
                    ? std::nearbyint(base * m_query.value(m_surcharge[i]).toDouble()) / 100.0
                    : 0.0;
                total += base + vat + re;
            }
            benchmark::DoNotOptimize(total);
        }
        ++rows;
    }
    m_query.finish();
    return rows;
}

} // namespace molvar
