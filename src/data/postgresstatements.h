#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>

struct pg_conn;
struct pg_result;

namespace molvar {

class Database;

// The statements a PostgreSQL connection keeps prepared for the data
// layer's own reads through libpq (PQprepare once per text, then
// PQexecPrepared with the values as text), beside those of Qt's driver. One
// set per connection, owned by the connection's driver: a connection made
// again (another libpq connection, another server process) starts a new
// set, since the server forgets prepared statements with the session.
class PostgresStatements : public QObject
{
    Q_OBJECT

public:
    // The set of the database's connection; null when the connection is
    // not a libpq one (SQLite, closed).
    static PostgresStatements *of(Database &db);

    // Runs `sql` ('?' placeholders, the dialect's values) and returns its
    // whole result, which the caller clears; null on failure, with the
    // server's message and SQLSTATE (empty when the client failed, as when
    // the connection is gone) in `message` and `state`.
    pg_result *execute(const QString &sql, const QVariantList &params, QString &message, QString &state);

    pg_conn *connection() const { return m_conn; }

    // '?' placeholders as $1, $2, … outside quoted literals and identifiers.
    static QByteArray numbered(const QString &sql);
    // A bound value as PostgreSQL's text input of it.
    static QByteArray paramText(const QVariant &value);

private:
    PostgresStatements(pg_conn *conn, int backend, QObject *driver);

    pg_conn *m_conn = nullptr;
    int m_backend = 0;
    QHash<QString, QByteArray> m_names; // statement text -> prepared name
    int m_next = 0;
};

} // namespace molvar
