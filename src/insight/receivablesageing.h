#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace molvar {

class ReadOnlySession;

// The pending collections (`pendiente`) of every clinic at a date, in
// columns by the days past their due date `Vto`: not yet due (due that day
// or later), 1-30, 31-60, 61-90 and over 90 days, in cents, with the total
// of each clinic and the overall totals.
//
// A pending collection counts when its invoice date is not after the date
// (an invoice made later was not owed then) and its amount is not zero; one
// without a due date is due on its invoice date, and one without either is
// not yet due. Each amount is rounded to the cent before it is added.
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
