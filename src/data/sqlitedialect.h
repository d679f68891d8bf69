/*
 * Declares the SQLite side of the Dialect interface: the SQL fragments, catalog queries and
 * statements this engine needs, and the conversion of values to and from its storage. Every member
 * is a stateless const override.
 */
#pragma once

#include "dialect.h"

namespace molvar {

// SQLite: dates and times are ISO text, booleans 0/1, NULL sorts first
// going up by itself.
class SqliteDialect final : public Dialect
{
public:
    Engine engine() const override { return Engine::Sqlite; }
    // QSQLITE is the name under which Qt's SQL module registers its SQLite driver.
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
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
    // Booleans become 0 or 1, dates ISO text, date-times a date and a time joined by a space, and
    // invalid values NULL; the reverse accepts the space or a T.
    QVariant temporalToEngine(FieldType type, const QVariant &value) const override;
    QVariant temporalFromEngine(FieldType type, const QVariant &value) const override;
};

} // namespace molvar
