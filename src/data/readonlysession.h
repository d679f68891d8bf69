#pragma once

#include "engineconfig.h"
#include "tabledef.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <memory>

class QSqlError;

namespace molvar {

class Database;

// A connection for statements whose text the program did not write: a
// query typed by a user, a report's query. It can only read, and a
// statement that runs too long or grows too large is stopped with a Spanish
// message naming the limit it reached.
//
// SQLite: a read-only connection; an authorizer lets through reading
// tables and calling the functions of a safe list, and denies everything
// else (writes, PRAGMA, ATTACH, load_extension, unknown functions); no text
// or blob may pass maxValueBytes; a progress handler interrupts the
// statement once it has run timeoutSeconds or the memory SQLite holds has
// grown by maxMemoryBytes (temporary tables are kept in memory, so they
// count too).
//
// PostgreSQL: a login of its own that can only read (EngineConfig::
// readOnlyUser, [Database] ReadOnlyUser of molvar.ini, granted SELECT on
// the global and company schemas by init), in read-only transactions, with
// the server's statement_timeout; every statement runs in a transaction
// that is rolled back once its rows are read, so that not even what a
// function may do in a read-only transaction (lo_create) is kept. Without
// that login open() refuses and
// says how to set it up: the application's own role can end other
// sessions, create large objects and wait forever, whatever the transaction.
class ReadOnlySession
{
public:
    struct Limits
    {
        int timeoutSeconds = 30;
        qint64 maxValueBytes = qint64(64) << 20;
        qint64 maxMemoryBytes = qint64(512) << 20;
    };

    ReadOnlySession(const EngineConfig &config, DatabaseKind kind, const QString &location, const Limits &limits);
    ~ReadOnlySession();
    ReadOnlySession(const ReadOnlySession &) = delete;
    ReadOnlySession &operator=(const ReadOnlySession &) = delete;

    // Throws DatabaseError.
    void open();
    Engine engine() const { return m_config.engine; }
    const Limits &limits() const { return m_limits; }

    // Prepares and runs one statement under the limits, forward only.
    // Throws DatabaseError with the message of the limit reached or of the
    // refusal. The clock runs from here until the rows are read.
    QSqlQuery run(const QString &sql, const QVariantList &params = {});
    // After the rows were read: throws the same messages when the loop
    // ended on an error rather than at the last row.
    void checkFinished(const QSqlQuery &query);

    // What `sql` on PostgreSQL says when molvar.ini names no read-only login.
    static QString missingLoginMessage();

private:
    static int authorize(void *self, int action, const char *a, const char *b, const char *c, const char *d);
    static int progress(void *self);
    [[noreturn]] void fail(const QSqlError &error);
    void endTransaction();

    enum class Stop { None, Time, Memory };

    EngineConfig m_config;
    DatabaseKind m_kind;
    QString m_location;
    Limits m_limits;
    std::unique_ptr<Database> m_db;
    QElapsedTimer m_clock;
    qint64 m_memoryBase = 0;
    Stop m_stop = Stop::None;
    bool m_inTransaction = false;
    QString m_refused;
};

} // namespace molvar
