/*
 * Declares the PostgreSQL answers to the Dialect interface: the type names, query texts,
 * statements and value conversions the data layer asks a dialect for. Only engine() and
 * driverName() are defined here.
 */
#pragma once

#include "dialect.h"

namespace molvar {

// PostgreSQL: native types, text compared byte-wise (COLLATE "C") so both
// engines order names alike, explicit NULLS FIRST/LAST.
class PostgresDialect final : public Dialect
{
public:
    Engine engine() const override { return Engine::Postgresql; }
    // QPSQL is the name of Qt's PostgreSQL driver. Its native handle is the libpq connection that
    // PostgresStatements::of unwraps.
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    QString columnType(const FieldDef &field) const override;
    QString rowIdColumnDefinition() const override;
    QString orderTerm(const QString &quotedColumn, bool descending) const override;
    QString indexTerm(const QString &quotedColumn) const override;
    QString beginStatement() const override;
    QString rowLockSuffix() const override;
    QString numberFromText(const QString &expression) const override;
    QString indexesOfTableQuery() const override;
    QString triggersOfTableQuery() const override;
    QString tableProblemsQuery() const override;
    QString dropTriggerStatement(const QString &trigger, const QString &table) const override;
    QString insertKeepingFirst(const QString &table, const QString &columns, const QString &select) const override;
    QString identityResetStatement(const QString &table) const override;
    QStringList appendOnlyGuard(const QString &table) const override;
    int engineCode(const QSqlError &error) const override;

protected:
    // These are protected, so only Dialect and its subclasses can reach them. Other code gets
    // converted values through Dialect's own members.
    QVariant temporalToEngine(FieldType type, const QVariant &value) const override;
    QVariant temporalFromEngine(FieldType type, const QVariant &value) const override;
};

} // namespace molvar
