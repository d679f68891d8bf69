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

    QList<Company> list();

    // A code is 1 to 4 letters, digits, '-' or '_': it names a folder and a
    // schema, so nothing else may reach the file system or the engine.
    static bool isValidCode(const QString &code);

    // Throws DatabaseError: "Codigo no válido", the reaction "Empresa
    // existente", or the copy's failure (then nothing of the company is left).
    void create(const QString &code, const QString &name, int year, const Progress &progress = {});

    // Throws DatabaseError "Error al borrar empresa"; what was deleted stays
    // deleted. The caller closes the company's data module first.
    void remove(const QString &code, const Progress &progress = {});

private:
    void copyTemplate(const QString &code, const Progress &progress);
    void dropStorage(const QString &code, const Progress &progress);

    const Workspace &m_workspace;
    Tdm2 &m_globals;
};

} // namespace molvar
