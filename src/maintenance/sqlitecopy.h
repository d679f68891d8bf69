#pragma once

#include <QString>

#include <functional>

namespace molvar {

// Whole-database copies of SQLite files through SQLite's online backup,
// outside Qt's driver so that progress can be followed page by page.
class SqliteCopy
{
public:
    // done of total pages; false stops the copy.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Copies `source` into `target` as one snapshot of the source: a read
    // transaction is held on it throughout, so other connections may go
    // on writing and the copy is what was committed when it began. The
    // target is replaced as a whole inside its own write transaction: a
    // live database is either left as it was or holds the full copy.
    // Throws DatabaseError (a busy target, a failed read or write; the
    // message "Copia cancelada" when `progress` stopped it). A target that
    // did not exist is left as one self-contained file (rollback journal).
    static void copy(const QString &source, const QString &target, const Progress &progress = {});

    // SQLite's integrity check of the whole file: empty when sound, else
    // the first problems it reports.
    static QString integrityProblems(const QString &file);
};

} // namespace molvar
