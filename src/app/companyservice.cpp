/*
 * Manages companies, each a record in the global "empresas" table plus its storage: a folder on
 * SQLite or a schema on PostgreSQL. create and remove check the code, hold a per-code WorkLock,
 * then take an engine-specific path. Storage is built under a temporary name (".nueva" or
 * "_nueva") and published by rename. On SQLite, the ".incompleta" marker covers every moment when
 * the folder and the record disagree. list first runs removeLeftovers, which uses the same locks
 * and markers to clear what a killed process left behind. isInUse asks the session registry or an
 * advisory lock whether any workstation has the company open.
 */
#include "companyservice.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "readonlylogin.h"
#include "schemabuilder.h"
#include "sessionregistry.h"
#include "tablecomponent.h"
#include "tdm2.h"
#include "transaction.h"
#include "workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace molvar {

namespace {

const QString kCodigo = QStringLiteral("CODIGO");
const QString kDeleteFailed = QStringLiteral("Error al borrar empresa");
// In a company folder from its publication until its record is written,
// and from before its record is deleted until the folder goes.
const QString kIncomplete = QStringLiteral(".incompleta");
// SQLite folder suffixes: ".nueva" while being built, ".borrada" while its contents are being
// deleted. The leftover regex in removeLeftovers matches exactly these.
const QString kNewSuffix = QStringLiteral(".nueva");
const QString kDeletedSuffix = QStringLiteral(".borrada");
const QString kNewSchemaSuffix = QStringLiteral("_nueva");

// Makes a file's or a folder's contents durable (a folder: its entries, so
// a rename or a new file survives a power cut).
bool sync(const QString &path)
{
    // Opens read-only and fsyncs. It returns false when either step fails; only copyTemplate acts
    // on that result.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void writeMarker(const QString &folder)
{
    // An empty file. The flush must succeed; then the file and its folder are synced, so the
    // marker survives a power cut before anything later relies on it.
    QFile marker(folder + QLatin1Char('/') + kIncomplete);
    if (!marker.open(QIODevice::WriteOnly) || !marker.flush())
        throw DatabaseError(OtherError, QStringLiteral("No se puede escribir en la carpeta %1").arg(folder));
    marker.close();
    sync(marker.fileName());
    sync(folder);
}

DatabaseError inUse()
{
    // Carries the CompanyInUse code, which remove passes through unwrapped.
    return DatabaseError::reaction(CompanyInUse, QStringLiteral("Aviso"), CompanyService::inUseMessage());
}

// Only one process at a time creates or deletes a given code: a kernel
// lock (flock) on a file beside the company folder on SQLite, an advisory
// lock on PostgreSQL. Both die with their holder, whatever moment it was
// killed at; the file goes when its holder lets it go.
class WorkLock
{
public:
    // Both branches try without waiting, so isLocked() false means another process holds the code.
    // On PostgreSQL the lock lives on a connection of its own.
    WorkLock(const Workspace &ws, const QString &code)
    {
        if (ws.engine().engine == Engine::Sqlite) {
            m_path = QFile::encodeName(ws.folder().companyFolder(code) + QStringLiteral(".lck"));
            lockFile();
        } else {
            m_db = std::make_unique<Database>(ws.engine(), DatabaseKind::Global, Workspace::globalSchema());
            m_db->open();
            m_locked = m_db->scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"),
                                    {SessionRegistry::kCompanyWork,
                                     SessionRegistry::schemaKey(Workspace::companySchema(code))})
                           .toBool();
        }
    }
    // On PostgreSQL m_fd stays −1, so this returns at once and m_db's destruction frees the
    // advisory lock. On SQLite the file is unlinked while still locked, so a waiter that opened
    // the old file sees the mismatch below.
    ~WorkLock()
    {
        if (m_fd < 0)
            return;
        if (m_locked)
            ::unlink(m_path.constData());
        ::close(m_fd);
    }
    WorkLock(const WorkLock &) = delete;
    WorkLock &operator=(const WorkLock &) = delete;

    bool isLocked() const { return m_locked; }

private:
    void lockFile()
    {
        // At most 10 tries. A failed open, or a flock held elsewhere, returns unlocked; in the
        // latter case m_fd stays open and the destructor closes it without unlinking.
        for (int attempt = 0; attempt < 10; ++attempt) {
            m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (m_fd < 0)
                return;
            if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
                return;
            // The file may have been removed by its previous holder between
            // our open and our lock: only the file at the path counts.
            struct stat held {};
            struct stat named {};
            // Device and inode of the open descriptor must equal those now at the path. A mismatch
            // means the previous holder unlinked the file after our open, so the loop retries with
            // a fresh file.
            if (::fstat(m_fd, &held) == 0 && ::stat(m_path.constData(), &named) == 0 && held.st_dev == named.st_dev
                && held.st_ino == named.st_ino) {
                m_locked = true;
                return;
            }
            ::close(m_fd);
            m_fd = -1;
        }
    }

    QByteArray m_path;
    int m_fd = -1;
    std::unique_ptr<Database> m_db; // its end frees the advisory lock
    bool m_locked = false;
};

DatabaseError busyCode(const QString &code)
{
    return DatabaseError(OtherError, QStringLiteral("La empresa %1 se está creando o borrando en otro puesto").arg(code));
}

bool schemaExists(Database &db, const QString &schema)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM information_schema.schemata WHERE schema_name = ?"), {schema})
               .toInt()
        > 0;
}

} // namespace

CompanyService::CompanyService(const Workspace &workspace, Tdm2 &globals)
    : m_workspace(workspace)
    , m_globals(globals)
{
}

// One to four letters, digits, underscores or hyphens: "AB_1" passes, while "" and "ABCDE" fail.
// removeLeftovers' patterns use the same character class, so codes recovered from names are valid
// ones.
bool CompanyService::isValidCode(const QString &code)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,4}$"));
    return re.match(code).hasMatch();
}

// Leftover cleanup runs first and its errors are swallowed. The loop reads the first row when the
// table is not empty, then continues while next() reports another row.
QList<CompanyService::Company> CompanyService::list()
{
    try {
        removeLeftovers();
    } catch (const DatabaseError &) {
        // Tried again at the next listing; the list itself is sound.
    }
    QList<Company> out;
    TableComponent t(m_globals.database(), QStringLiteral("empresas"));
    t.open();
    for (bool more = !t.isEmpty(); more; more = t.next()) {
        out.append({t.asString(kCodigo), t.asString(QStringLiteral("NOMBRE")),
                    t.record().asInt(QStringLiteral("YEAR"))});
    }
    return out;
}

// Uses a TableComponent of its own rather than the shared one that postRecord and the removals
// move.
bool CompanyService::recordExists(const QString &code) const
{
    TableComponent t(m_globals.database(), QStringLiteral("empresas"));
    t.open();
    return t.findKey({code});
}

// Any failure cancels the pending append before rethrowing, so the shared component is not left
// mid-insert.
void CompanyService::postRecord(const QString &code, const QString &name, int year)
{
    TableComponent &empresas = m_globals.component(QStringLiteral("empresas"));
    empresas.append();
    try {
        empresas.setValue(kCodigo, code);
        empresas.setValue(QStringLiteral("NOMBRE"), name);
        empresas.setValue(QStringLiteral("YEAR"), year);
        empresas.post();
    } catch (...) {
        empresas.cancel();
        throw;
    }
}

void CompanyService::create(const QString &code, const QString &name, int year, const Progress &progress)
{
    if (!isValidCode(code))
        throw DatabaseError::reaction(OtherError, QStringLiteral("Error"), QStringLiteral("Codigo no válido"));
    if (recordExists(code))
        throw DatabaseError::reaction(KeyViolation, QStringLiteral("Error"), QStringLiteral("Empresa existente"));
    // Both engine paths run under the lock, which is released when create returns or throws.
    WorkLock lock(m_workspace, code);
    if (!lock.isLocked())
        throw busyCode(code);
    if (m_workspace.engine().engine == Engine::Sqlite)
        createSqlite(code, name, year, progress);
    else
        createPostgres(code, name, year, progress);
}

void CompanyService::createSqlite(const QString &code, const QString &name, int year, const Progress &progress)
{
    const QString root = m_workspace.folder().root();
    const QString target = m_workspace.folder().companyFolder(code);
    const QString building = target + kNewSuffix;
    // Remnants of an earlier attempt under this code are cleared; the held lock means no other
    // process is building them.
    QDir(building).removeRecursively();
    QDir(target + kDeletedSuffix).removeRecursively();
    // A folder without a record is cleared only when it carries the marker and no session has it
    // open.
    if (QFileInfo::exists(target)) {
        // No record names it (checked): only a marked folder is ours to clear.
        if (!QFileInfo::exists(target + QLatin1Char('/') + kIncomplete)) {
            throw DatabaseError(OtherError, QStringLiteral("Ya existe la carpeta %1, que no es de ninguna empresa de la "
                                                           "lista: bórrela o cámbiela de nombre antes de crear la empresa")
                                                .arg(target));
        }
        if (isInUse(code))
            throw inUse();
        if (!QDir(target).removeRecursively())
            throw DatabaseError(OtherError, QStringLiteral("No se puede borrar la carpeta %1").arg(target));
    }
    // Order: make the folder, mark it, copy, rename to the final name, then sync the root so the
    // rename is durable. Any failure removes the ".nueva" folder.
    try {
        if (!QDir().mkpath(building))
            throw DatabaseError(OtherError, QStringLiteral("No se puede crear la carpeta %1").arg(building));
        writeMarker(building);
        copyTemplate(building, progress);
        if (!QDir().rename(building, target))
            throw DatabaseError(OtherError, QStringLiteral("No se puede crear la carpeta %1").arg(target));
        sync(root);
    } catch (...) {
        QDir(building).removeRecursively();
        throw;
    }
    // A failed record write removes the published folder, so no folder without a record survives.
    try {
        postRecord(code, name, year);
    } catch (...) {
        QDir(target).removeRecursively();
        throw;
    }
    // The marker goes only after the record exists. A crash just before this leaves a marked
    // folder with a record, which removeLeftovers settles by deleting the marker.
    QFile::remove(target + QLatin1Char('/') + kIncomplete);
    sync(target);
}

void CompanyService::copyTemplate(const QString &target, const Progress &progress)
{
    const QDir source(m_workspace.folder().databaseFolder());
    // Every file of db/; an SQLite database is copied through the engine so
    // that the copy is consistent even while the source is open.
    QStringList files;
    // SQLite's -wal, -shm and -journal side files are skipped; VACUUM INTO copies the database
    // contents without them.
    for (const QString &f : source.entryList(QDir::Files, QDir::Name)) {
        if (!f.endsWith(QLatin1String("-wal")) && !f.endsWith(QLatin1String("-shm"))
            && !f.endsWith(QLatin1String("-journal")))
            files.append(f);
    }
    int done = 0;
    for (const QString &f : std::as_const(files)) {
        const QString from = source.filePath(f);
        const QString to = target + QLatin1Char('/') + f;
        QFile::remove(to);
        if (f.endsWith(QLatin1String(".sqlite"))) {
            {
                Database src(EngineConfig(), DatabaseKind::Company, from, Database::Access::ReadOnly);
                src.open();
                src.exec(QStringLiteral("VACUUM INTO ?"), {to});
            }
            // The copy comes out in rollback-journal mode: switch it to WAL
            // now, while nobody else can open it, rather than at a first
            // open that would need every other workstation out of the way.
            Database copy(EngineConfig(), DatabaseKind::Work, to);
            copy.open();
            // Creation fails unless the copy, opened as a Work database, reports wal.
            if (copy.scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"),
                                                                                    Qt::CaseInsensitive) != 0)
                throw DatabaseError(OtherError, QStringLiteral("No se puede preparar la copia %1").arg(to));
            copy.close();
        } else if (!QFile::copy(from, to)) {
            throw DatabaseError(OtherError, QStringLiteral("No se puede copiar %1").arg(from));
        }
        // Each copied file is synced. Progress counts files: three files report (1,3), (2,3) and
        // (3,3).
        if (!sync(to))
            throw DatabaseError(OtherError, QStringLiteral("No se puede guardar la copia %1").arg(to));
        if (progress)
            progress(++done, int(files.size()));
    }
    sync(target);
}

void CompanyService::createPostgres(const QString &code, const QString &name, int year, const Progress &progress)
{
    const QString schema = Workspace::companySchema(code);
    const QString building = schema + kNewSchemaSuffix;
    Database global(m_workspace.engine(), DatabaseKind::Global, Workspace::globalSchema());
    global.open();
    // A stale "_nueva" schema from an earlier attempt is dropped first; the held lock means no
    // other process is building it.
    global.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Dialect::quote(building)));
    if (schemaExists(global, schema)) {
        throw DatabaseError(OtherError, QStringLiteral("Ya existe el esquema %1, que no es de ninguna empresa de la "
                                                       "lista: bórrelo o cámbielo de nombre antes de crear la empresa")
                                            .arg(schema));
    }
    // The build connection sits in its own scope, so it is closed before the rename. A failure
    // drops the "_nueva" schema, and errors in that cleanup are ignored so the original error is
    // the one rethrown.
    try {
        {
            Database db(m_workspace.engine(), DatabaseKind::Company, building);
            db.open();
            SchemaBuilder::create(db, DatabaseKind::Company);
            if (!m_workspace.engine().readOnlyUser.isEmpty())
                ReadOnlyLogin::grantSchema(db, m_workspace.engine().readOnlyUser, building);
        }
        // Publishing is one transaction: the schema takes its name and the
        // record is written together, or neither.
        Database &globals = m_globals.database();
        Transaction tx(globals);
        globals.exec(QStringLiteral("ALTER SCHEMA %1 RENAME TO %2").arg(Dialect::quote(building), Dialect::quote(schema)));
        postRecord(code, name, year);
        tx.commit();
    } catch (...) {
        try {
            global.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Dialect::quote(building)));
        } catch (const DatabaseError &) {
        }
        throw;
    }
    if (progress)
        progress(1, 1);
}

// On PostgreSQL it tries the shared-use key exclusively. Success means no session holds it, and
// the lock is released at once; failure means the company is open somewhere.
bool CompanyService::isInUse(const QString &code) const
{
    if (m_workspace.engine().engine == Engine::Sqlite)
        return SessionRegistry::anyAlive(SessionRegistry::folderFor(m_workspace.folder().companyDatabaseFile(code)));
    Database db(m_workspace.engine(), DatabaseKind::Global, Workspace::globalSchema());
    db.open();
    const QVariantList key{SessionRegistry::kSchemaInUse, SessionRegistry::schemaKey(Workspace::companySchema(code))};
    if (!db.scalar(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"), key).toBool())
        return true;
    db.exec(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"), key);
    return false;
}

// Every failure becomes the generic delete error carrying the cause as detail. CompanyInUse is
// rethrown as is, and an AbortError loses its detail.
void CompanyService::remove(const QString &code, const Progress &progress)
{
    if (!isValidCode(code))
        throw DatabaseError(OtherError, kDeleteFailed);
    try {
        WorkLock lock(m_workspace, code);
        if (!lock.isLocked())
            throw DatabaseError(OtherError, kDeleteFailed, busyCode(code).message());
        if (m_workspace.engine().engine == Engine::Sqlite)
            removeSqlite(code, progress);
        else
            removePostgres(code, progress);
    } catch (const AbortError &) {
        throw DatabaseError(OtherError, kDeleteFailed);
    } catch (const DatabaseError &e) {
        if (e.code() == CompanyInUse)
            throw;
        throw DatabaseError(OtherError, kDeleteFailed, e.detail().isEmpty() ? e.message() : e.detail());
    }
}

// The marker is written before the record is deleted, so a crash afterwards leaves a marked folder
// without a record, which removeLeftovers deletes. With no folder, only the record is removed.
void CompanyService::removeSqlite(const QString &code, const Progress &progress)
{
    const QString target = m_workspace.folder().companyFolder(code);
    const bool hasFolder = QFileInfo(target).isDir();
    if (hasFolder) {
        if (isInUse(code))
            throw inUse();
        writeMarker(target);
    }
    {
        TableComponent &empresas = m_globals.component(QStringLiteral("empresas"));
        if (empresas.findKey({code}))
            empresas.remove();
    }
    if (!hasFolder)
        return;
    const QString trash = target + kDeletedSuffix;
    QDir(trash).removeRecursively();
    // Renaming to ".borrada" first takes the company's name out of use in one step, before the
    // slow deletion of its contents.
    if (!QDir().rename(target, trash))
        throw DatabaseError(OtherError, kDeleteFailed);
    sync(m_workspace.folder().root());
    QDir dir(trash);
    // Hidden entries are included, so the marker file goes too and the final rmdir finds the
    // folder empty.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    int done = 0;
    for (const QFileInfo &e : entries) {
        const bool ok = e.isDir() ? QDir(e.absoluteFilePath()).removeRecursively() : QFile::remove(e.absoluteFilePath());
        if (!ok)
            throw DatabaseError(OtherError, kDeleteFailed);
        if (progress)
            progress(++done, int(entries.size()));
    }
    if (!dir.rmdir(dir.absolutePath()))
        throw DatabaseError(OtherError, kDeleteFailed);
}

// The exclusive transaction-level lock, the record deletion and DROP SCHEMA commit together. If
// the lock is refused, the thrown error ends the transaction without changes.
void CompanyService::removePostgres(const QString &code, const Progress &progress)
{
    const QString schema = Workspace::companySchema(code);
    Database &globals = m_globals.database();
    Transaction tx(globals);
    // Exclusive until the end of the transaction: refused while any
    // session holds it shared, and no session opens the company meanwhile.
    if (!globals.scalar(QStringLiteral("SELECT pg_try_advisory_xact_lock(?, ?)"),
                        {SessionRegistry::kSchemaInUse, SessionRegistry::schemaKey(schema)}).toBool())
        throw inUse();
    {
        TableComponent &empresas = m_globals.component(QStringLiteral("empresas"));
        if (empresas.findKey({code}))
            empresas.remove();
    }
    globals.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Dialect::quote(schema)));
    tx.commit();
    if (progress)
        progress(1, 1);
}

void CompanyService::removeLeftovers()
{
    if (m_workspace.engine().engine == Engine::Postgresql) {
        Database global(m_workspace.engine(), DatabaseKind::Global, Workspace::globalSchema());
        global.open();
        QStringList building;
        {
            QSqlQuery q = global.exec(QStringLiteral("SELECT schema_name FROM information_schema.schemata "
                                                     "WHERE schema_name ~ '^db[A-Za-z0-9_-]{1,4}_nueva$'"));
            while (q.next())
                building.append(q.value(0).toString());
        }
        for (const QString &schema : std::as_const(building)) {
            // The code sits between the "db" prefix and the suffix: "dbAB_nueva" has size 10, so
            // mid(2, 10 − 2 − 6) gives "AB".
            const QString code = schema.mid(2, schema.size() - 2 - kNewSchemaSuffix.size());
            WorkLock lock(m_workspace, code);
            // Dropped only when the lock is free, so a schema still being built elsewhere is left
            // alone.
            if (lock.isLocked())
                global.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Dialect::quote(schema)));
        }
        return;
    }
    static const QRegularExpression re(QStringLiteral("^db([A-Za-z0-9_-]{1,4})(\\.nueva|\\.borrada)?$"));
    static const QRegularExpression lockRe(QStringLiteral("^db([A-Za-z0-9_-]{1,4})\\.lck$"));
    const QDir root(m_workspace.folder().root());
    // The lock file of a process that died: taking and leaving it removes it.
    for (const QString &entry : root.entryList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch m = lockRe.match(entry);
        // A temporary WorkLock that succeeds unlinks the file on destruction, clearing a dead
        // process's lock file; a lock still held is left in place.
        if (m.hasMatch())
            WorkLock(m_workspace, m.captured(1));
    }
    for (const QString &entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QRegularExpressionMatch m = re.match(entry);
        if (!m.hasMatch())
            continue;
        const QString path = root.filePath(entry);
        const bool temporary = !m.captured(2).isEmpty();
        // A plain company folder without the marker is a normal company and is skipped.
        if (!temporary && !QFileInfo::exists(path + QLatin1Char('/') + kIncomplete))
            continue;
        const QString code = m.captured(1);
        WorkLock lock(m_workspace, code);
        if (!lock.isLocked())
            continue;
        // Temporary folders are deleted outright. A marked folder with a record is complete, so
        // only its marker goes. A marked folder without a record is deleted only when no session
        // has it open.
        if (temporary) {
            QDir(path).removeRecursively();
        } else if (recordExists(code)) {
            // Killed after the record was written, or before it was deleted:
            // the company is complete.
            QFile::remove(path + QLatin1Char('/') + kIncomplete);
        } else if (!isInUse(code)) {
            QDir(path).removeRecursively();
        }
    }
}

} // namespace molvar
