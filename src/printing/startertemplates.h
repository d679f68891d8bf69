#pragma once

#include <QList>
#include <QString>

namespace molvar {

class Database;

// The templates a lab starts with, one of each kind of document: delivery
// note (A), declaration of conformity (D, for notes and direct invoices),
// work order (T), invoice of notes (J), direct invoice (F) and the
// prosthesis features (C). Their files come from src/printing/starter/ and
// are written into REPORT/ by `molvar-admin init` (a file the lab has, in
// any case of its name, is kept); their catalogue entries are added to a
// company whose catalogue is empty: when the company is created by
// `molvar-admin company create`, at `init` for every company, and when a
// document is first printed (so a company created in the program prints
// on its first day). A catalogue with any entry is the lab's and is left
// alone.
class StarterTemplates
{
public:
    struct Entry
    {
        QString name; // "Descripción", upper case
        QString kind;
        QString file;
    };
    static QList<Entry> entries();
    static QByteArray contents(const QString &file);
    // Writes those missing from `reportFolder` (created if needed); returns
    // how many were written. Throws ReportError.
    static int install(const QString &reportFolder);
    // Adds the entries to an empty catalogue, in one transaction; returns
    // how many were added (0 when the catalogue has entries).
    static int fillCatalogue(Database &db);
};

} // namespace molvar
