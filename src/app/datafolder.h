#pragma once

#include <QString>

namespace molvar {

// The lab's data folder and its layout:
//   db/            global database, the empty template of every company
//                  table, and the work-table templates (tmp*)
//   db<CODE>/      one company
//   REPORT/ fotos/ exportar/ ini/ bmp/
// It is --home DIR, else $MOLVAR_HOME, else ~/Molvar.
class DataFolder
{
public:
    explicit DataFolder(const QString &root);
    // Resolves the folder from a --home value (may be empty) and the
    // environment.
    static DataFolder resolve(const QString &homeOption = QString());

    const QString &root() const { return m_root; }
    QString path(const QString &relative) const;
    QString databaseFolder() const;             // db/
    QString companyFolder(const QString &code) const; // db<CODE>/
    QString globalDatabaseFile() const;         // db/molvar_ini.sqlite
    QString companyTemplateFile() const;        // db/molvar.sqlite
    QString workTemplateFile() const;           // db/tmpmolvar.sqlite
    QString companyDatabaseFile(const QString &code) const;
    QString reportFolder() const;
    QString picturesFolder() const;
    QString exportFolder() const;
    QString iniFolder() const;

    // Creates every folder of the layout that is missing; false on failure.
    bool createLayout() const;

    static QString companyDatabaseFileName() { return QStringLiteral("molvar.sqlite"); }

private:
    QString m_root;
};

} // namespace molvar
