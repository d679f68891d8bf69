#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace molvar {

class ReadOnlySession;

// What every clinic owed at a date, in columns by the days past the due
// date `Vto`: not yet due (due that day or later), 1-30, 31-60, 61-90 and
// over 90 days, in cents, with the total of each clinic and the overall
// totals.
//
// What was owed at the date is rebuilt from the pending collections
// (`pendiente`) and the collections (`cobros`): the invoices issued on or
// before the date, less what was collected on or before it, that is, what
// is pending now plus the collections dated after the date. At today's
// date (no collection dated later) it is the pending collections as they
// stand. An amount counts when its invoice date is not after the date (an
// invoice made later was not owed then) and it is not zero; one without a
// due date is due on its invoice date, and one without either is not yet
// due. A collection after the date is owed as its invoice's pending
// collections still are (the earliest due date of them); when its invoice
// has none left it is due on the invoice's date (the due date an invoice's
// pending collection is given); a collection tied to no invoice is left
// out, as nothing dates it. Each amount is rounded to the cent before it
// is added.
class ReceivablesAgeing
{
public:
    enum Bucket { NotDue, Days1To30, Days31To60, Days61To90, Over90, BucketCount };
    using Amounts = std::array<qint64, BucketCount>;

    struct Clinic
    {
        double clinic = 0;
        QString name;
        QString email;
        Amounts buckets{};
        qint64 total = 0;
    };

    struct Table
    {
        QDate date;
        QList<Clinic> clinics; // by clinic code
        Amounts totals{};
        qint64 total = 0;
    };

    // The column of a pending collection `daysPastDue` days past its due date.
    static Bucket bucketOf(qint64 daysPastDue);
    // Throws DatabaseError (an invalid date is refused with invalidDateMessage()).
    static Table at(ReadOnlySession &session, const QDate &date);

    // The column titles, in bucket order.
    static QString bucketTitle(Bucket bucket);
    // The table as text: one line per clinic and the totals, columns
    // separated by tabs, amounts "1.234,56".
    static QString text(const Table &table);

    static QString invalidDateMessage() { return QStringLiteral("Fecha no válida."); }

    ReceivablesAgeing() = delete;
};

} // namespace molvar
