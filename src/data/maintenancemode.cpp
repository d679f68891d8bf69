/*
 * Starts and ends maintenance on a database so that no other session opens it. On SQLite the
 * constructor takes a non-waiting lock file in the sessions folder, checks that no other session
 * is registered, and writes the reason beside the lock file; openers read these through
 * refusalFor(). On PostgreSQL company schemas it takes the schema's in-use advisory lock
 * exclusively, plus a lock of class kMaintenance that isMarked() looks for. end() releases
 * whatever was taken and does nothing on a second call.
 */
#include "maintenancemode.h"

#include "database.h"
#include "databaseerror.h"
#include "sessionregistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>

namespace molvar {

namespace {

QString markFile(const QString &folder)
{
    return folder + QStringLiteral("/mantenimiento.mnt");
}

QString reasonFile(const QString &folder)
{
    return folder + QStringLiteral("/mantenimiento.txt");
}

} // namespace

QString MaintenanceMode::busyMessage(const QString &reason, const QString &host)
{
    // Example: reason "Restaurar copia" and host "PC2" give "La empresa está en mantenimiento
    // (Restaurar copia) en el puesto PC2. Inténtelo cuando termine."
    QString text = QStringLiteral("La empresa está en mantenimiento");
    if (!reason.isEmpty())
        text += QStringLiteral(" (%1)").arg(reason);
    if (!host.isEmpty())
        text += QStringLiteral(" en el puesto %1").arg(host);
    return text + QStringLiteral(". Inténtelo cuando termine.");
}

MaintenanceMode::MaintenanceMode(Database &db, const QString &reason)
    : m_db(db)
{
    if (db.engine() == Engine::Sqlite) {
        const QString folder = SessionRegistry::folderFor(db.location());
        if (!QDir().mkpath(folder))
            throw DatabaseError(OtherError, QStringLiteral("No se puede escribir en %1").arg(folder));
        m_file = std::make_unique<QLockFile>(markFile(folder));
        // A stale time of 0 switches off the age test, and tryLock(0) returns at once instead of
        // waiting.
        m_file->setStaleLockTime(0);
        if (!m_file->tryLock(0)) {
            qint64 pid = 0;
            QString host, app;
            m_file->getLockInfo(&pid, &host, &app);
            m_file.reset();
            throw DatabaseError(CompanyInUse, busyMessage(QString(), host));
        }
        // Taken before the check: a session that opens meanwhile either
        // was already registered (and is seen below) or sees the mark.
        if (SessionRegistry::anyAlive(folder, db.sessionId())) {
            // Releases the lock file before refusing, because a constructor that throws never
            // reaches the destructor.
            end();
            throw DatabaseError(CompanyInUse, inUseMessage());
        }
        m_reasonFile = reasonFile(folder);
        QFile text(m_reasonFile);
        if (text.open(QIODevice::WriteOnly | QIODevice::Truncate))
            text.write(reason.toUtf8());
        return;
    }
    // PostgreSQL connections to anything but a company schema take no locks, so end() has nothing
    // to release.
    if (db.kind() != DatabaseKind::Company)
        return;
    // Advisory locks are re-entrant within a session: a second start on
    // the same connection is refused here.
    if (isMarked(db, db.location()))
        throw DatabaseError(CompanyInUse, busyMessage(QString(), QString()));
    // Tried without waiting: a refusal means another session holds the schema's in-use lock.
    const QVariantList key{SessionRegistry::kSchemaInUse, SessionRegistry::schemaKey(db.location())};
    if (!db.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"), key).toBool())
        throw DatabaseError(CompanyInUse, inUseMessage());
    db.scalar(QStringLiteral("SELECT pg_advisory_lock(?, ?)"), {kMaintenance, SessionRegistry::schemaKey(db.location())});
    m_pgHeld = true;
}

MaintenanceMode::~MaintenanceMode()
{
    try {
        end();
    } catch (...) {
        // The connection is gone: its session's locks went with it.
    }
}

void MaintenanceMode::end()
{
    if (m_file) {
        if (!m_reasonFile.isEmpty())
            QFile::remove(m_reasonFile);
        m_file->unlock();
        m_file.reset();
    }
    if (m_pgHeld) {
        // Cleared first, so an unlock query that fails is not run again by the destructor's end().
        m_pgHeld = false;
        const int schema = SessionRegistry::schemaKey(m_db.location());
        // The maintenance mark is dropped before the in-use lock, so the schema never becomes free
        // to others while it is still marked.
        m_db.scalar(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"), {kMaintenance, schema});
        m_db.scalar(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"), {SessionRegistry::kSchemaInUse, schema});
    }
}

QString MaintenanceMode::refusalFor(const QString &databaseFile)
{
    const QString folder = SessionRegistry::folderFor(databaseFile);
    const QString path = markFile(folder);
    if (!QFile::exists(path))
        return QString();
    QLockFile probe(path);
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock(); // left by a process that died
        return QString();
    }
    qint64 pid = 0;
    QString host, app;
    if (!probe.getLockInfo(&pid, &host, &app))
        return QString();
    QFile text(reasonFile(folder));
    // A missing reason file leaves the reason empty, and busyMessage() then leaves out the
    // parenthesis.
    const QString reason = text.open(QIODevice::ReadOnly) ? QString::fromUtf8(text.readAll()).trimmed() : QString();
    return busyMessage(reason, host);
}

// The keys are passed as unsigned 32-bit values widened to qint64 to compare with the oid columns,
// so a negative key still matches.
bool MaintenanceMode::isMarked(Database &db, const QString &schema)
{
    // An advisory lock of two int keys shows in pg_locks as classid, objid
    // and objsubid 2.
    return db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND "
                                    "classid = ?::oid AND objid = ?::oid AND objsubid = 2)"),
                     {qint64(quint32(kMaintenance)), qint64(quint32(SessionRegistry::schemaKey(schema)))})
        .toBool();
}

} // namespace molvar
