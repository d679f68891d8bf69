#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace molvar {

class Tdm2;
class Workspace;

// Creates, deletes and lists the companies: a record of empresas plus the
// company's own tables (a folder copied from db/ on SQLite, a schema on
// PostgreSQL).
//
// A company is listed only when it is complete: its storage is built under
// a temporary name (db<CODE>.nueva/, schema db<CODE>_nueva), made complete
// and durable, published under its own name, and its empresas record is
// written last. A process killed at any moment leaves either no company or
// a complete one; what it leaves half-made is cleared by removeLeftovers().
// On SQLite a published folder carries a marker (.incompleta) until its
// record is written, and a folder being deleted carries it from before its
// record goes; on PostgreSQL publishing (rename and record) and deleting
// (record and schema) are one transaction each. Creating and deleting one
// code is exclusive across processes (a kernel lock on db<CODE>.lck in the
// data folder; an advisory lock on PostgreSQL).
class CompanyService
{
public:
    struct Company
    {
        QString code;
        QString name;
        int year = 0;
    };
    // Called after each file copied or deleted: done of total.
    using Progress = std::function<void(int done, int total)>;

    CompanyService(const Workspace &workspace, Tdm2 &globals);

    // The companies in code order, after clearing leftovers.
    QList<Company> list();

    // A code is 1 to 4 letters, digits, '-' or '_': it names a folder and a
    // schema, so nothing else may reach the file system or the engine.
    static bool isValidCode(const QString &code);

    // The refusal to delete a company that another session has open.
    static QString inUseMessage() { return QStringLiteral("La empresa está en uso en otro puesto"); }

    // Throws DatabaseError: "Codigo no válido", the reaction "Empresa
    // existente", or the failure of building the storage (then nothing of
    // the company is left).
    void create(const QString &code, const QString &name, int year, const Progress &progress = {});

    // Throws the reaction inUseMessage() (caption "Aviso", code
    // CompanyInUse) when any session has the company open, and then
    // nothing is deleted; otherwise DatabaseError "Error al borrar
    // empresa" on failure, and what was deleted stays deleted. The caller
    // closes its own company first.
    void remove(const QString &code, const Progress &progress = {});

    // Whether any session (of any process, on any workstation) has the
    // company's tables open.
    bool isInUse(const QString &code) const;

    // Clears what a create or delete killed part-way left: storage under a
    // temporary name, a marked folder whose record never came (or went).
    // A code that another process is creating or deleting now is skipped.
    void removeLeftovers();

private:
    bool recordExists(const QString &code) const;
    void postRecord(const QString &code, const QString &name, int year);
    void createSqlite(const QString &code, const QString &name, int year, const Progress &progress);
    void createPostgres(const QString &code, const QString &name, int year, const Progress &progress);
    void copyTemplate(const QString &target, const Progress &progress);
    void removeSqlite(const QString &code, const Progress &progress);
    void removePostgres(const QString &code, const Progress &progress);

    const Workspace &m_workspace;
    Tdm2 &m_globals;
};

} // namespace molvar
