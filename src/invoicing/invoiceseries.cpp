/*
 * Lists the invoice series for the selector, turns a chosen series into what a new invoice starts
 * with, and hands out invoice numbers inside the transaction that stores an invoice. entries() and
 * apply() only read. take() reads the series row for update and works out the next free number.
 * reserve() then raises the stored counter past the number used. Calling take() before reserve()
 * in one transaction means the row read for update by take() is the one whose counter reserve()
 * raises.
 */
#include "invoiceseries.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "record.h"
#include "storedrow.h"

#include <QSqlQuery>

namespace molvar {

namespace {

QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

} // namespace

QList<InvoiceSeries::Entry> InvoiceSeries::entries(Database &db)
{
    // The LEFT JOIN keeps a series whose `Dentista` matches no clinic, and its name reads as
    // empty. For example, code "A", description "General" and no clinic give "A  - General - ".
    // leftJustified pads to two characters but does not cut a longer code.
    QSqlQuery rows = db.exec(QStringLiteral("SELECT s.%1, s.%2, d.%3 FROM %4 s LEFT JOIN %5 d ON d.%6 = s.%7 "
                                            "ORDER BY s.%1")
                                 .arg(q(QStringLiteral("Codigo")), q(QStringLiteral("Descripcion")),
                                      q(QStringLiteral("Nombre")), q(QStringLiteral("seriesfras")),
                                      q(QStringLiteral("dentistas")), q(QStringLiteral("Codigo")),
                                      q(QStringLiteral("Dentista"))));
    QList<Entry> entries;
    while (rows.next()) {
        const QString code = rows.value(0).toString();
        entries.append({code, code.leftJustified(2, QLatin1Char(' ')) + QStringLiteral(" - ") + rows.value(1).toString()
                                  + QStringLiteral(" - ") + rows.value(2).toString()});
    }
    return entries;
}

double InvoiceSeries::companyRate(const Record &parameters)
{
    // The company rate: `IVA` where the parameters carry it, else the
    // normal rate.
    if (!parameters.isValid())
        return 0;
    // A parameters record without the field, or with a null `IVA`, falls back to `Ivan`. An
    // invalid record returns 0 before any field is read, so a series with VAT then gets rate 0.
    if (parameters.hasField(QStringLiteral("IVA")) && !parameters.isNull(QStringLiteral("IVA")))
        return parameters.asFloat(QStringLiteral("IVA"));
    return parameters.asFloat(QStringLiteral("Ivan"));
}

std::optional<InvoiceSeries::Applied> InvoiceSeries::apply(Database &db, const QString &code, const Record &parameters)
{
    const auto row = StoredRow::read(db, QStringLiteral("seriesfras"), {QStringLiteral("Codigo")}, {code});
    if (!row)
        return std::nullopt;
    // `aiva` is compared trimmed and upper-cased, so " s" counts as applying VAT. Any other value,
    // null included, gives 0, and companyRate is not called.
    const bool vat = row->asString(QStringLiteral("aiva")).trimmed().toUpper() == QLatin1String("S");
    return Applied{row->asString(QStringLiteral("Codigo")), row->asFloat(QStringLiteral("Numero")),
                   vat ? companyRate(parameters) : 0.0};
}

QString InvoiceSeries::unknownSeriesMessage(const QString &series)
{
    return QStringLiteral("No existe la serie de facturas %1").arg(series);
}

double InvoiceSeries::take(Database &db, const QString &series)
{
    const auto row = StoredRow::read(db, QStringLiteral("seriesfras"), {QStringLiteral("Codigo")}, {series}, true);
    // A missing row is told apart by counting the table: when it is empty the message is
    // noSeriesMessage(), otherwise the unknown code is named.
    if (!row) {
        const QVariant any = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(q(QStringLiteral("seriesfras"))));
        throw DatabaseError(OtherError, any.toLongLong() == 0 ? noSeriesMessage() : unknownSeriesMessage(series));
    }
    // The highest stored number of this series, or null when the series has no invoice yet.
    const QVariant last = db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ?")
                                        .arg(q(QStringLiteral("Numfra")), q(QStringLiteral("cabfra")),
                                             q(QStringLiteral("SERIE"))),
                                    {series});
    // For example, `Numero` 5 with 7 already stored gives max(5, 8, 1) = 8. `Numero` 9 with 7
    // stored gives 9.
    const double next = row->asFloat(QStringLiteral("Numero"));
    // A counter at 0 (a new series) starts at 1.
    return std::max({next, last.isNull() ? 0.0 : last.toDouble() + 1, 1.0});
}

void InvoiceSeries::reserve(Database &db, const QString &series, double number)
{
    // The condition only ever raises the counter. `Numero` 8 and number 8 give 9. `Numero` 10 and
    // number 8 leave 10 unchanged. A null counter counts as 0. An unknown code updates no row and
    // throws nothing.
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND COALESCE(%2, 0) <= ?")
                .arg(q(QStringLiteral("seriesfras")), q(QStringLiteral("Numero")), q(QStringLiteral("Codigo"))),
            {number + 1, series, number});
    db.noteChanged(QStringLiteral("seriesfras"));
}

} // namespace molvar
