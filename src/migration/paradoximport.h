#pragma once

#include "paradoximportreport.h"

#include <QString>

#include <functional>

namespace molvar {

class Database;

// Imports a laboratory's Paradox data folder into an empty company.
//
// Every declared company table is looked for in the folder by its file name,
// ignoring case; a table without a file is reported and skipped, and so is a
// file that cannot be read as a Paradox table. Fields are matched by name,
// ignoring case, and by type: a field of the file whose type cannot hold the
// declared field's values, and the fields the table does not declare, are
// left out and named in the report; declared fields the file lacks stay
// empty.
//
// A row is refused, and reported with its table, row number, field and
// reason, when a value does not fit its field (a text longer than the
// field, a whole number out of range or with decimals, a NUL character), a
// date or time is broken, its key is empty, or its key repeats one already
// read; the other rows go in. The refusal rules are those of the CSV import.
// An empty automatic number continues from the highest one read.
//
// All or nothing: the whole import is one transaction, so a failure of the
// database (or a killed run) leaves the company empty. A trial run
// does everything inside the transaction and rolls it back, so that its
// report is the one the import would give, and nothing is written.
//
// After the rows: each invoice series' next number is raised past its
// highest imported invoice (the note numbers, the automatic numbers and the
// deletion log continue from the stored rows by themselves); the search
// indexes are completed; and the amounts the program would work out - the
// bases of every note from its lines, the gross amount of every invoice
// from its notes or its lines - are compared with the imported ones, every
// document that differs being listed. Imported amounts are never changed:
// documents already handed to clinics keep their figures.
class ParadoxImport
{
public:
    // (table, rows done, rows of the table)
    using Progress = std::function<void(const QString &, qint64, qint64)>;

    explicit ParadoxImport(Database &company);

    void setDryRun(bool dryRun) { m_dryRun = dryRun; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Throws DatabaseError when the folder cannot be read, the company is
    // not empty, or the database fails (nothing is then imported).
    ParadoxImportReport run(const QString &folder);

    // The first company table that holds rows; empty when none does.
    static QString firstTableWithRows(Database &company);

private:
    Database &m_db;
    bool m_dryRun = false;
    Progress m_progress;
};

} // namespace molvar
