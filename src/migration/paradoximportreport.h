#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace molvar {

// What an import of a Paradox data folder did (or, on a trial run, would
// do): per table the rows read, imported and refused, each refused row with
// its reason, the invoice series' next numbers, and the documents whose
// stored amounts disagree with their lines or notes.
struct ParadoxImportReport
{
    enum class Status {
        Imported, // read; its rows counted below
        Missing,  // no file of that name in the folder
        Unreadable, // not a Paradox table, or damaged: `problem` says why
    };
    struct Table
    {
        QString table; // SQL name
        QString file;  // the file found, or the declared name when missing
        Status status = Status::Imported;
        QString problem;
        int codePage = 0;
        qint64 read = 0;
        qint64 imported = 0;
        qint64 refused = 0;
        QStringList notes; // fields left out or missing, types that do not match
    };
    struct Refusal
    {
        QString table;
        qint64 row = 0; // 1-based, in the file's order
        QString field;  // empty when the row as a whole is refused
        QString reason;
    };
    struct Difference
    {
        QString document; // "Albarán A/12", "Factura B/7"
        QString field;
        double stored = 0;
        double computed = 0;
    };
    struct Counter
    {
        QString series;
        double next = 0;
    };

    bool dryRun = false;
    QList<Table> tables;
    QList<Refusal> refusals;
    QList<Difference> differences;
    QList<Counter> counters;

    qint64 importedRows() const;
    qint64 refusedRows() const;
    // The report as text for the command line, one table a line, then the
    // refusals, the counters and the differences.
    QString text() const;
};

} // namespace molvar
