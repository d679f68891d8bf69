#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace molvar {

class Database;
class Record;

// The invoice series (`seriesfras.db`): the entries of the series selector,
// what choosing one gives a new invoice, and the reservation of a number in
// the transaction that stores the invoice.
class InvoiceSeries
{
public:
    struct Entry
    {
        QString code;
        QString text; // code padded to 2, " - ", description, " - ", clinic name
    };
    struct Applied
    {
        QString series;
        double number = 0; // the series' next number
        double vat = 0;    // the company rate when the series applies VAT, else 0
    };

    // Every series in code order.
    static QList<Entry> entries(Database &db);
    // What choosing the series gives a new invoice; none for an unknown code.
    static std::optional<Applied> apply(Database &db, const QString &code, const Record &parameters);
    // The company's rate for a series that applies VAT.
    static double companyRate(const Record &parameters);

    // Inside the caller's transaction: locks the series row and returns its
    // next number, raised past every invoice of the series already stored
    // (so a counter set back by hand never gives a used number). Throws
    // DatabaseError when the series does not exist (noSeriesMessage() when
    // there is no series at all).
    static double take(Database &db, const QString &series);
    // Inside the caller's transaction: `Numero` := max(`Numero`, number + 1).
    static void reserve(Database &db, const QString &series, double number);

    static QString noSeriesMessage()
    {
        return QStringLiteral("No hay ninguna serie de facturas: cree una en «Series facturas».");
    }
    static QString unknownSeriesMessage(const QString &series);
};

} // namespace molvar
