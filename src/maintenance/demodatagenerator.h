#pragma once

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

namespace molvar {

class Database;

// Fills a company with a believable Spanish prosthesis laboratory: clinics
// under the three VAT regimes with their price lists, prescribers,
// patients, payment methods, works and materials with their batches,
// colours, technicians, invoice series, and years of delivery notes with
// their lines and traceability records, invoices for the invoiced notes,
// pending collections and collections. Used for demonstrations, manual
// testing and the benchmarks.
//
// The data follows the rules the editors keep: a note's bases are the sums
// of its line amounts by VAT rate, an invoiced note ("F") names an existing
// invoice whose amount is the sum of its notes' bases, the stock of a
// stock-controlled article is its receipts less what the lines delivered,
// an invoice is either pending or collected.
//
// The same seed and options give the same rows. The company must not hold
// clinics, patients, articles, notes or invoices yet. Rows are appended
// through one RowWriter per table (the patients and the documents in bulk:
// COPY on PostgreSQL), in transactions of `notesPerTransaction` notes,
// without reading anything back: a million notes take minutes.
class DemoDataGenerator
{
public:
    struct Options
    {
        quint64 seed = 1;
        qint64 notes = 1000;
        int years = 20;              // the notes spread over this many years ...
        QDate lastDate;              // ... up to this day; today when not valid
        int notesPerTransaction = 20000;
    };

    // What was written. The global counts stay 0 when the global tables
    // were left alone.
    struct Result
    {
        qint64 provinces = 0;
        qint64 towns = 0;
        qint64 clinics = 0;
        qint64 prescribers = 0;
        qint64 patients = 0;
        qint64 articles = 0;
        qint64 materials = 0;
        qint64 notes = 0;
        qint64 lines = 0;
        qint64 features = 0;
        qint64 invoices = 0;
        qint64 pending = 0;
        qint64 collections = 0;
        qint64 elapsedMs = 0;
    };

    // Called as the work goes on: the stage in words ("Albaranes") and how
    // much of it is done.
    using Progress = std::function<void(const QString &stage, qint64 done, qint64 total)>;

    // `company`: the open database of a created company. `global`: the
    // global database, whose provinces and towns are filled when they are
    // empty; without it the global tables are not touched.
    explicit DemoDataGenerator(Database &company, Database *global = nullptr);
    ~DemoDataGenerator();
    DemoDataGenerator(const DemoDataGenerator &) = delete;
    DemoDataGenerator &operator=(const DemoDataGenerator &) = delete;

    void setProgress(Progress progress);

    // Throws DatabaseError: a company that holds data already, or the
    // engine's failure. What was committed before a failure stays.
    Result run(const Options &options);

private:
    struct Private;
    Database &m_company;
    Database *m_global;
    Progress m_progress;
};

} // namespace molvar
