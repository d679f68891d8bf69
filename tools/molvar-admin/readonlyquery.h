#pragma once

#include "engineconfig.h"
#include "readonlysession.h"

#include <QString>

#include <memory>

class QIODevice;

namespace molvar {

class Database;

// Runs a query typed by the user and prints its rows tab-separated, after a
// header line with the column names.
//
// Only one read-only statement is accepted: its first keyword, after blanks
// and comments, must be SELECT, WITH or VALUES, and nothing but blanks and
// comments may follow a ';' that ends it. That check only gives a clear
// message early; what guarantees that nothing is written, nothing else is
// done and nothing runs for ever is that the statement is prepared (a
// prepared statement is a single statement on both engines) and runs in a
// ReadOnlySession under its limits (a read-only SQLite connection with an
// authorizer and a progress handler; a PostgreSQL login that can only read,
// with a statement time limit), so a "WITH ... DELETE" or a call of
// pg_terminate_backend that passes the first keyword is still refused.
//
// Values are written as ValueText does; a backslash, tab, line feed or
// carriage return inside a value is written \\, \t, \n or \r, so every row
// is one line and every cell one column. An empty value is an empty cell.
class ReadOnlyQuery
{
public:
    // Queries on the data of `db`, through a session of their own.
    explicit ReadOnlyQuery(const Database &db, const ReadOnlySession::Limits &limits = {});
    ReadOnlyQuery(const EngineConfig &config, DatabaseKind kind, const QString &location,
                  const ReadOnlySession::Limits &limits = {});
    ~ReadOnlyQuery();

    // The statement to run: `sql` from its first keyword, without the final
    // ';' and what follows it. Throws DatabaseError when `sql` is not a
    // single statement starting with SELECT, WITH or VALUES. Quoting and
    // comments are read as `engine` reads them.
    static QString singleStatement(const QString &sql, Engine engine);

    // Returns the number of rows written. Throws DatabaseError.
    qint64 run(const QString &sql, QIODevice &out);

    static QString escape(const QString &text);

private:
    std::unique_ptr<ReadOnlySession> m_session;
};

} // namespace molvar
