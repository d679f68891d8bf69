#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace molvar {

// How the total of a supplier invoice is split into payables: pure
// arithmetic over the invoice's total and dates and its payment method
// (`FPAGO.DB`). Every amount is in cents (rnd2) and, whenever the method
// splits the whole total, the instalments add up to it exactly: the last
// one is the total minus the earlier ones.
//
//  - No payment method (none given, or the method or the supplier not
//    found), a method without a type, an unknown type, "F" or "Z" without
//    days or without an amount or number of instalments, "P" without any
//    percentage: one payable of the whole total, due on the invoice's `Vto`,
//    concept "FRA Nº: " + number.
//  - "P": one instalment per percentage that is not 0, due `FECHA` + its
//    days (0 days: on `FECHA`), of total × percentage / 100. When the
//    percentages add up to 100 the last is the total minus the others;
//    otherwise each is applied as it is. The third percentage's concept is
//    "FRA Nº: " + number, the others' "FRA Nº :" + number.
//  - "F": n = the whole part of total / fixed amount instalments, due
//    `FECHA` + days × i, of the fixed amount, the last the rest; a total
//    below the fixed amount (or not positive) gives one payable of the
//    whole total, due `FECHA` + days.
//  - "Z": n = the whole part of `Plazos` instalments, due `FECHA` + days ×
//    i, of total / n, the last the rest; fewer than one instalment falls
//    back to the single payable.
class SupplierInstalments
{
public:
    // The payment method's fields that the split reads.
    struct Terms
    {
        QString type;            // "P", "F", "Z" (any case); else none
        double fixedAmount = 0;  // Importefijo
        double days = 0;         // Dias
        std::array<double, 5> percentages{}; // Porcenapla1..5
        std::array<double, 5> percentageDays{}; // Diasapla1..5
        double instalments = 0;  // Plazos
    };

    struct Invoice
    {
        double total = 0;     // totalfra
        QDate entryDate;      // FECHA
        QDate dueDate;        // Vto
        QString number;       // FACTURA
    };

    struct Instalment
    {
        QDate due;
        double amount = 0;
        QString description;
        bool operator==(const Instalment &) const = default;
    };

    // `terms` empty: no payment method applies. Throws DatabaseError
    // (tooManyMessage) rather than write more than MaxInstalments payables
    // (a fixed amount of cents against a large total).
    static QList<Instalment> split(const Invoice &invoice, const std::optional<Terms> &terms);

    static constexpr qint64 MaxInstalments = 1000;
    static QString tooManyMessage()
    {
        return QStringLiteral("La forma de pago divide la factura en más de 1000 vencimientos");
    }

    static QString conceptOf(const QString &number) { return QStringLiteral("FRA Nº :") + number; }
    static QString singleConcept(const QString &number) { return QStringLiteral("FRA Nº: ") + number; }
};

} // namespace molvar
