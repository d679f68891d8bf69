#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace molvar {

class ReadOnlySession;

// The statement of a clinic between two dates: the balance it owed before
// the first date, then its invoices (`cabfra` with `Dentista` the clinic,
// charged their total; what was collected with the invoice itself,
// `Icobro1` and `Icobro2`, paid on the same line) and its collections
// (`cobros`, whose `Cliente` holds the clinic's code as text) in date
// order, invoices before collections on the same day, each with the
// running balance. Amounts in cents; each invoice's total is worked out as
// the invoice editor does (DocumentTotals) and rounded to the cent.
class ClinicStatement
{
public:
    enum class Kind { Invoice, Collection };

    struct Entry
    {
        Kind kind = Kind::Invoice;
        QDate date;
        QString series;
        double number = 0;
        QString text;
        qint64 charge = 0; // what the clinic owes by it
        qint64 payment = 0; // what it paid
        qint64 balance = 0; // after this entry
    };

    struct Statement
    {
        double clinic = 0;
        QString name;
        QString email;
        QDate from;
        QDate to;
        qint64 opening = 0;
        QList<Entry> entries;
        qint64 charges = 0;
        qint64 payments = 0;
        qint64 closing = 0;
    };

    // Throws DatabaseError: an invalid date, a range that ends before it
    // starts, a clinic that does not exist.
    static Statement of(ReadOnlySession &session, double clinic, const QDate &from, const QDate &to);

    static QString kindText(Kind kind);

    static QString invalidDatesMessage() { return QStringLiteral("Fechas no válidas."); }
    static QString badRangeMessage() { return QStringLiteral("La fecha final es anterior a la inicial."); }
    static QString unknownClinicMessage() { return QStringLiteral("Cliente no existe"); }

    ClinicStatement() = delete;
};

} // namespace molvar
