/*
 * Makes, checks and restores the backup of one company. backup copies the company data and the
 * global data into a temporary folder inside the target folder. SQLite files are copied with
 * SqliteCopy, and PostgreSQL schemas with pg_dump. It then writes a manifest of each file's name,
 * SHA-256 digest and size, packs everything under a ".parcial" name, verifies that file and
 * renames it to its dated name. verify and restore both go through extractVerified, which extracts
 * into a temporary folder and rejects any archive whose format, version, digests or database
 * checks fail. restore then checks the company code and engine, and replaces only the company's
 * data; it never writes back the global file in the archive.
 */
#include "companybackup.h"

#include "backuparchive.h"
#include "companyservice.h"
#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "postgrestools.h"
#include "readonlylogin.h"
#include "schemabuilder.h"
#include "sessionregistry.h"
#include "sqlitecopy.h"
#include "tdm2.h"
#include "workspace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace molvar {

namespace {

// The manifest's "formato" and "version" must equal these exactly; anything else is refused as not
// a backup or as an unrecognised version.
const QString kFormat = QStringLiteral("molvar-copia");
constexpr int kVersion = 1;
// Names of the files inside the archive. restore reads the company file back by kCompanySqlite or
// kCompanyDump, so an archive whose company file has another name cannot be restored.
const QString kCompanySqlite = QStringLiteral("empresa.sqlite");
const QString kGlobalSqlite = QStringLiteral("global.sqlite");
const QString kCompanyDump = QStringLiteral("empresa.dump");
const QString kGlobalDump = QStringLiteral("global.dump");

// The text stored as "motor" and compared on restore; every engine other than Sqlite is reported
// as "postgresql".
QString engineName(const Workspace &ws)
{
    return ws.engine().engine == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
}

// Streams the whole file through the hash and returns the digest as lower-case hex bytes. Any
// digest compared with it must use the same form. An unopenable or unreadable file throws, with
// only its file name in the message.
QByteArray sha256(const QString &file)
{
    QFile f(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !hash.addData(&f))
        throw DatabaseError(OtherError, QStringLiteral("No se puede leer %1").arg(QFileInfo(file).fileName()));
    return hash.result().toHex();
}

// Runs before any file name or schema name is built from the code.
void checkCode(const QString &code)
{
    if (!CompanyService::isValidCode(code))
        throw DatabaseError(OtherError, QStringLiteral("Código de empresa no válido: %1").arg(code));
}

// Looks the code up in the full company list read through a fresh global connection; an unknown
// code throws.
CompanyService::Company findCompany(const Workspace &ws, const QString &code)
{
    Tdm2 globals(ws.openGlobal());
    for (const CompanyService::Company &c : CompanyService(ws, globals).list()) {
        if (c.code == code)
            return c;
    }
    throw DatabaseError(OtherError, QStringLiteral("No existe la empresa %1").arg(code));
}

// Adapts Progress for external tools that report no amounts: each poll calls progress(0, 0) and
// hands back its result. With no Progress the tool gets an empty function.
std::function<bool()> poller(const CompanyBackup::Progress &progress)
{
    if (!progress)
        return {};
    return [progress]() { return progress(0, 0); };
}

// The files of the archive, extracted into `folder` and checked against
// its manifest and, each database, against its engine.
CompanyBackup::Contents extractVerified(const Workspace &ws, const QString &archive, const QString &folder)
{
    // Every "damaged" error starts with the archive's file name. The bare reason is also passed as
    // the third argument, which callers can read back through detail().
    const QString damagedText = QStringLiteral("La copia %1 está dañada").arg(QFileInfo(archive).fileName());
    const auto damaged = [&](const QString &why) {
        return DatabaseError(OtherError, damagedText + QStringLiteral(": ") + why, why);
    };
    // Checked before extracting, so a missing archive gets its own message instead of the
    // extractor's error.
    if (!QFileInfo(archive).isFile())
        throw DatabaseError(OtherError, QStringLiteral("No existe la copia %1").arg(archive));
    // The returned names are flat, because names with "/" or ".." are never extracted. Joining
    // them to `folder` below therefore stays inside it.
    const QStringList extracted = BackupArchive::extract(archive, folder);
    QFile manifestFile(folder + QStringLiteral("/manifest.json"));
    // An archive without "manifest.json" is not one of these backups at all, not a damaged one.
    if (!manifestFile.open(QIODevice::ReadOnly))
        throw DatabaseError(OtherError, QStringLiteral("%1 no es una copia de seguridad").arg(QFileInfo(archive).fileName()));
    // Text that is not a JSON object parses to an empty object, so it fails the format check below
    // with the same "not a backup" message.
    const QJsonObject manifest = QJsonDocument::fromJson(manifestFile.readAll()).object();
    if (manifest.value(QStringLiteral("formato")).toString() != kFormat)
        throw DatabaseError(OtherError, QStringLiteral("%1 no es una copia de seguridad").arg(QFileInfo(archive).fileName()));
    if (manifest.value(QStringLiteral("version")).toInt() != kVersion)
        throw DatabaseError(OtherError, QStringLiteral("Versión de copia no reconocida"));

    // These fields are taken as stored, without checks: a missing key gives an empty string, 0 or
    // an invalid date. Only the file list is validated.
    CompanyBackup::Contents contents;
    contents.code = manifest.value(QStringLiteral("empresa")).toString();
    contents.name = manifest.value(QStringLiteral("nombre")).toString();
    contents.year = manifest.value(QStringLiteral("ejercicio")).toInt();
    contents.engine = manifest.value(QStringLiteral("motor")).toString();
    contents.created = QDateTime::fromString(manifest.value(QStringLiteral("fecha")).toString(), Qt::ISODate);
    const QJsonArray files = manifest.value(QStringLiteral("ficheros")).toArray();
    // A manifest that lists no files is treated as damaged. Otherwise an archive with nothing in
    // it would pass verification.
    if (files.isEmpty())
        throw damaged(QStringLiteral("manifest.json sin ficheros"));
    // Each listed file must have been extracted and must match its stored digest. Extracted files
    // the manifest does not list are left out of `contents.files` and are never checked.
    for (const QJsonValue &v : files) {
        const QJsonObject f = v.toObject();
        const QString name = f.value(QStringLiteral("nombre")).toString();
        if (!extracted.contains(name))
            throw damaged(QStringLiteral("falta %1").arg(name));
        const QString path = folder + QLatin1Char('/') + name;
        if (sha256(path) != f.value(QStringLiteral("sha256")).toString().toLatin1())
            throw damaged(QStringLiteral("%1 no coincide con su suma SHA-256").arg(name));
        contents.files << name;
    }
    // The engine checks run only once every digest has matched, so they never read a file already
    // known to differ. Files that are neither ".sqlite" nor ".dump" get only the digest check.
    for (const QString &name : std::as_const(contents.files)) {
        const QString path = folder + QLatin1Char('/') + name;
        if (name.endsWith(QLatin1String(".sqlite"))) {
            const QString problems = SqliteCopy::integrityProblems(path);
            if (!problems.isEmpty())
                throw damaged(name + QStringLiteral(": ") + problems);
        } else if (name.endsWith(QLatin1String(".dump"))) {
            try {
                // "pg_restore --list" only reads the dump's table of contents and needs no
                // database. Its failure detail becomes the reason of a "damaged" error.
                PostgresTools(ws.engine()).run(QStringLiteral("pg_restore"), {QStringLiteral("--list"), path}, damagedText);
            } catch (const DatabaseError &e) {
                throw damaged(name + QStringLiteral(": ") + e.detail());
            }
        }
    }
    return contents;
}

} // namespace

// Only a reference is kept, so the Workspace must outlive this object.
CompanyBackup::CompanyBackup(const Workspace &workspace)
    : m_workspace(workspace)
{
}

QString CompanyBackup::fileName(const QString &code, const QDateTime &when)
{
    // The name has a resolution of one second, so two copies of one company in the same second get
    // the same name. backup removes the older one before renaming.
    return QStringLiteral("molvar_%1_%2.tar.gz").arg(code, when.toString(QStringLiteral("yyyyMMdd_HHmmss")));
}

QString CompanyBackup::backup(const QString &code, const QString &folder, const Progress &progress) const
{
    // The code is validated and the company must be listed before anything is written to disk.
    checkCode(code);
    const CompanyService::Company company = findCompany(m_workspace, code);
    // mkpath also creates missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw DatabaseError(OtherError, QStringLiteral("No se puede crear la carpeta %1").arg(folder));
    // QTemporaryDir replaces the X's with a unique suffix. It deletes the folder and every file in
    // it when `work` leaves scope, whether backup returns or throws.
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral(".molvar-copia-XXXXXX")));
    if (!work.isValid())
        throw DatabaseError(OtherError, QStringLiteral("No se puede escribir en la carpeta %1").arg(folder));

    // Taken once, so the manifest's "fecha" and the archive's name carry the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList files;
    if (m_workspace.engine().engine == Engine::Sqlite) {
        // The company first and larger: its pages are the progress shown.
        SqliteCopy::copy(m_workspace.companyLocation(code), work.filePath(kCompanySqlite), progress);
        SqliteCopy::copy(m_workspace.globalLocation(), work.filePath(kGlobalSqlite));
        // The order of `files` is the order of the manifest's "ficheros" and of the archive's
        // entries after the manifest.
        files << work.filePath(kCompanySqlite) << work.filePath(kGlobalSqlite);
    } else {
        const PostgresTools tools(m_workspace.engine());
        const QString failure = QStringLiteral("No se ha podido hacer la copia de la empresa %1").arg(code);
        // Dumps one schema into its own custom-format file. The path goes into `files` only after
        // pg_dump has returned, because a failure throws out of backup.
        const auto dump = [&](const QString &schema, const QString &file) {
            tools.run(QStringLiteral("pg_dump"),
                      {QStringLiteral("--format=custom"), QStringLiteral("--schema=") + schema,
                       QStringLiteral("--file=") + work.filePath(file)},
                      failure, poller(progress));
            files << work.filePath(file);
        };
        dump(Workspace::companySchema(code), kCompanyDump);
        dump(Workspace::globalSchema(), kGlobalDump);
    }

    // The digest and size are taken from the files in the work folder, the same files that are
    // then packed.
    QJsonArray list;
    for (const QString &path : std::as_const(files)) {
        list.append(QJsonObject{{QStringLiteral("nombre"), QFileInfo(path).fileName()},
                                {QStringLiteral("sha256"), QString::fromLatin1(sha256(path))},
                                {QStringLiteral("bytes"), QFileInfo(path).size()}});
    }
    const QJsonObject manifest{{QStringLiteral("formato"), kFormat},
                               {QStringLiteral("version"), kVersion},
                               {QStringLiteral("empresa"), code},
                               {QStringLiteral("nombre"), company.name},
                               {QStringLiteral("ejercicio"), company.year},
                               {QStringLiteral("motor"), engineName(m_workspace)},
                               {QStringLiteral("fecha"), now.toString(Qt::ISODate)},
                               {QStringLiteral("ficheros"), list}};

    // Written under a name no one takes for a copy, verified, then named.
    const QString target = QDir(folder).filePath(fileName(code, now));
    // The archive gets a suffix so that it is not taken for a finished copy while it is written
    // and checked. write removes it by itself on failure.
    const QString partial = target + QStringLiteral(".parcial");
    BackupArchive::write(partial, QJsonDocument(manifest).toJson(), files);
    try {
        // The whole archive is read back through the same checks a restore makes, database checks
        // included.
        verify(partial);
    } catch (...) {
        QFile::remove(partial);
        // The partial archive is deleted and the original error goes on unchanged.
        throw;
    }
    // QFile::rename refuses to overwrite an existing file, so a copy already under this name is
    // removed first.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        throw DatabaseError(OtherError, QStringLiteral("No se puede escribir la copia %1").arg(target));
    }
    return target;
}

// The extraction goes to a fresh system temporary folder, which is removed on return. Only the
// manifest's data comes back.
CompanyBackup::Contents CompanyBackup::verify(const QString &archive) const
{
    QTemporaryDir work;
    if (!work.isValid())
        throw DatabaseError(OtherError, QStringLiteral("No hay espacio temporal para comprobar la copia"));
    return extractVerified(m_workspace, archive, work.path());
}

// Nothing in the workspace changes until the archive has passed every check of verify and its
// company and engine match.
CompanyBackup::Contents CompanyBackup::restore(const QString &code, const QString &archive, const Progress &progress) const
{
    checkCode(code);
    QTemporaryDir work;
    if (!work.isValid())
        throw DatabaseError(OtherError, QStringLiteral("No hay espacio temporal para restaurar la copia"));
    const Contents contents = extractVerified(m_workspace, archive, work.path());
    // The archive's company code must equal `code`, so a copy cannot be restored under another
    // company.
    if (contents.code != code)
        throw DatabaseError(OtherError, QStringLiteral("La copia es de la empresa %1").arg(contents.code));
    if (contents.engine != engineName(m_workspace))
        throw DatabaseError(OtherError, QStringLiteral("La copia es de otro motor de datos (%1)").arg(contents.engine));

    {
        // The global connection lives only in this block and is closed before the company's data
        // is replaced.
        Tdm2 globals(m_workspace.openGlobal());
        CompanyService service(m_workspace, globals);
        bool listed = false;
        for (const CompanyService::Company &c : service.list())
            listed = listed || c.code == code;
        if (!listed)
            service.create(code, contents.name, contents.year);
        else if (service.isInUse(code))
            throw DatabaseError(CompanyInUse, inUseMessage());
    }

    if (m_workspace.engine().engine == Engine::Sqlite) {
        // The company file is copied over the live one. The global file in the archive is never
        // read.
        SqliteCopy::copy(work.filePath(kCompanySqlite), m_workspace.companyLocation(code), progress);
    } else {
        const QString schema = Workspace::companySchema(code);
        const QString failure = QStringLiteral("No se ha podido restaurar la copia de la empresa %1").arg(code);
        const PostgresTools tools(m_workspace.engine());
        // The dump as SQL, then one psql transaction that takes the
        // schema's lock exclusively (refused while a session holds it),
        // drops the schema and loads the copy: all of it or nothing.
        const QString script = work.filePath(QStringLiteral("empresa.sql"));
        // Without a target database, pg_restore writes the dump out as a SQL script. --no-owner
        // and --no-privileges leave out ownership and grant statements.
        tools.run(QStringLiteral("pg_restore"),
                  {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--file=") + script,
                   work.filePath(kCompanyDump)},
                  failure, poller(progress));
        // A small script run before the restored SQL in the same transaction.
        const QString prologue = work.filePath(QStringLiteral("previo.sql"));
        {
            QFile f(prologue);
            if (!f.open(QIODevice::WriteOnly))
                throw DatabaseError(OtherError, failure);
            // pg_try_advisory_xact_lock takes the schema's key without waiting and keeps it until
            // the transaction ends. If a session holds the key, the exception's marker text aborts
            // everything before the schema is dropped.
            const QString sql = QStringLiteral(
                                    "DO $$ BEGIN IF NOT pg_try_advisory_xact_lock(%1, %2) THEN "
                                    "RAISE EXCEPTION 'molvar-en-uso'; END IF; END $$;\n"
                                    "DROP SCHEMA IF EXISTS %3 CASCADE;\n")
                                    .arg(SessionRegistry::kSchemaInUse)
                                    .arg(SessionRegistry::schemaKey(schema))
                                    .arg(Dialect::quote(schema));
            f.write(sql.toUtf8());
        }
        try {
            // --single-transaction and ON_ERROR_STOP=1 make psql stop at the first error and roll
            // back, leaving the old schema in place. --no-psqlrc keeps user startup files out of
            // the run.
            tools.run(QStringLiteral("psql"),
                      {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"), QStringLiteral("--single-transaction"),
                       QStringLiteral("--set=ON_ERROR_STOP=1"), QStringLiteral("--file=") + prologue,
                       QStringLiteral("--file=") + script},
                      failure, poller(progress));
        } catch (const DatabaseError &e) {
            // The marker text from the prologue becomes the same CompanyInUse error as the check
            // above. Any other failure is rethrown as it came.
            if (e.detail().contains(QLatin1String("molvar-en-uso")))
                throw DatabaseError(CompanyInUse, inUseMessage());
            throw;
        }
        // When a read-only user is configured, ReadOnlyLogin::prepare runs again over the global
        // connection, after the company schema has been dropped and recreated.
        if (!m_workspace.engine().readOnlyUser.isEmpty())
            ReadOnlyLogin::prepare(*m_workspace.openGlobal(), m_workspace.engine().readOnlyUser);
    }
    // A copy made by an earlier version gets what has been declared since.
    SchemaBuilder::create(*m_workspace.openCompany(code), DatabaseKind::Company);
    // Reports completion whatever the engine. The bool this call returns is ignored.
    if (progress)
        progress(1, 1);
    return contents;
}

} // namespace molvar
