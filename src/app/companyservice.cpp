#include "companyservice.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "schemabuilder.h"
#include "tablecomponent.h"
#include "tdm2.h"
#include "workspace.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace molvar {

namespace {

const QString kCodigo = QStringLiteral("CODIGO");
const QString kDeleteFailed = QStringLiteral("Error al borrar empresa");

} // namespace

CompanyService::CompanyService(const Workspace &workspace, Tdm2 &globals)
    : m_workspace(workspace)
    , m_globals(globals)
{
}

bool CompanyService::isValidCode(const QString &code)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]{1,4}$"));
    return re.match(code).hasMatch();
}

QList<CompanyService::Company> CompanyService::list()
{
    QList<Company> out;
    TableComponent t(m_globals.database(), QStringLiteral("empresas"));
    t.open();
    for (bool more = !t.isEmpty(); more; more = t.next()) {
        out.append({t.asString(kCodigo), t.asString(QStringLiteral("NOMBRE")),
                    t.record().asInt(QStringLiteral("YEAR"))});
    }
    return out;
}

void CompanyService::create(const QString &code, const QString &name, int year, const Progress &progress)
{
    if (!isValidCode(code))
        throw DatabaseError::reaction(OtherError, QStringLiteral("Error"), QStringLiteral("Codigo no válido"));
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
    try {
        if (m_workspace.engine().engine == Engine::Sqlite) {
            copyTemplate(code, progress);
        } else {
            Database db(m_workspace.engine(), DatabaseKind::Company, Workspace::companySchema(code));
            db.open();
            SchemaBuilder::create(db, DatabaseKind::Company);
            if (progress)
                progress(1, 1);
        }
    } catch (...) {
        // Leave no half-made company behind: the record goes with the copy.
        try {
            dropStorage(code, {});
        } catch (...) {
        }
        if (empresas.findKey({code}))
            empresas.remove();
        throw;
    }
}

void CompanyService::copyTemplate(const QString &code, const Progress &progress)
{
    const DataFolder &folder = m_workspace.folder();
    const QDir source(folder.databaseFolder());
    const QString target = folder.companyFolder(code);
    if (!QDir().mkpath(target))
        throw DatabaseError(OtherError, QStringLiteral("No se puede crear la carpeta %1").arg(target));
    // Every file of db/; an SQLite database is copied through the engine so
    // that the copy is consistent even while the source is open.
    QStringList files;
    for (const QString &f : source.entryList(QDir::Files, QDir::Name)) {
        if (!f.endsWith(QLatin1String("-wal")) && !f.endsWith(QLatin1String("-shm")))
            files.append(f);
    }
    int done = 0;
    for (const QString &f : std::as_const(files)) {
        const QString from = source.filePath(f);
        const QString to = target + QLatin1Char('/') + f;
        QFile::remove(to);
        if (f.endsWith(QLatin1String(".sqlite"))) {
            Database src(EngineConfig(), DatabaseKind::Company, from, Database::Access::ReadOnly);
            src.open();
            src.exec(QStringLiteral("VACUUM INTO ?"), {to});
        } else if (!QFile::copy(from, to)) {
            throw DatabaseError(OtherError, QStringLiteral("No se puede copiar %1").arg(from));
        }
        if (progress)
            progress(++done, int(files.size()));
    }
}

void CompanyService::dropStorage(const QString &code, const Progress &progress)
{
    if (m_workspace.engine().engine == Engine::Postgresql) {
        Database db(m_workspace.engine(), DatabaseKind::Global, Workspace::globalSchema());
        db.open();
        db.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(Dialect::quote(Workspace::companySchema(code))));
        if (progress)
            progress(1, 1);
        return;
    }
    QDir dir(m_workspace.folder().companyFolder(code));
    if (!dir.exists())
        return;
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

void CompanyService::remove(const QString &code, const Progress &progress)
{
    if (!isValidCode(code))
        throw DatabaseError(OtherError, kDeleteFailed);
    try {
        TableComponent &empresas = m_globals.component(QStringLiteral("empresas"));
        if (empresas.findKey({code}))
            empresas.remove();
        dropStorage(code, progress);
    } catch (const AbortError &) {
        throw DatabaseError(OtherError, kDeleteFailed);
    } catch (const DatabaseError &e) {
        throw DatabaseError(OtherError, kDeleteFailed, e.detail().isEmpty() ? e.message() : e.detail());
    }
}

} // namespace molvar
