#pragma once

#include <QString>

namespace molvar {

class DataFolder;

// The user's private work folder: $MOLVAR_WORK_DIR when set, else the
// platform's application-data folder + tmp_molvar. It holds the work tables
// (tmp*) copied from the global database folder, and ini/ with ini/copia/
// for the grid layouts of each window.
class WorkFolder
{
public:
    explicit WorkFolder(const QString &path);
    static WorkFolder fromEnvironment();

    const QString &path() const { return m_path; }
    QString iniFolder() const;
    QString iniCopyFolder() const;

    // Creates the folder, ini/ and ini/copia/ when missing. Throws
    // DatabaseError "Error creando directorio temporal de la aplicación".
    void prepare() const;

    // Copies every tmp*.* file of the global database folder here,
    // overwriting older copies. A file that cannot be copied is skipped:
    // the previous copy, if any, is used. Returns the names copied.
    QStringList copyWorkTables(const DataFolder &data) const;

    static QString creationFailedMessage();

private:
    QString m_path;
};

} // namespace molvar
