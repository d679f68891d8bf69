#include "receivablesageing.h"

#include "databaseerror.h"
#include "dialect.h"
#include "insightvalues.h"
#include "readonlysession.h"

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSqlQuery>
#include <QStringList>

namespace molvar {

namespace {

QString q(const char *identifier)
{
    return Dialect::quote(QString::fromLatin1(identifier));
}

} // namespace

ReceivablesAgeing::Bucket ReceivablesAgeing::bucketOf(qint64 daysPastDue)
{
    if (daysPastDue <= 0)
        return NotDue;
    if (daysPastDue <= 30)
        return Days1To30;
    if (daysPastDue <= 60)
        return Days31To60;
    if (daysPastDue <= 90)
        return Days61To90;
    return Over90;
}

ReceivablesAgeing::Table ReceivablesAgeing::at(ReadOnlySession &session, const QDate &date)
{
    if (!date.isValid())
        throw DatabaseError(OtherError, invalidDateMessage());
    const QVariant at = InsightValues::dateParameter(session.engine(), date);

    // What was owed at the date is what is owed now plus what was collected
    // after it, of the invoices issued by then: a collection takes its
    // amount off the pending collection it pays (deleting it at zero), so
    // this is the invoice's amount less the collections dated by then, and
    // today gives the pending collections as they stand.
    struct Owed
    {
        double clinic = 0;
        QString name; // the pending collection's or the invoice's copy
        QString masterName;
        QString email;
        QDate issued; // invalid: unknown, counted
        QDate due;    // invalid: unknown, not yet due
        qint64 amount = 0;
    };
    QList<Owed> owed;
    // The pending collections of each invoice (series, number), for the
    // collections made after the date.
    QHash<QPair<QString, double>, QList<qsizetype>> byInvoice;

    // The dates are compared here rather than in SQL: date arithmetic is
    // not the same on both engines, and the pending collections are few.
    {
        const QString sql =
            QStringLiteral("SELECT p.%1, p.%2, p.%3, p.%4, p.%5, d.%6, d.%7, p.%8, p.%9 FROM %10 p LEFT JOIN %11 d "
                           "ON d.%12 = p.%1 ORDER BY p.%1, p.%13")
                .arg(q("Cliente"), q("Nomcli"), q("Fechafra"), q("Vto"), q("Pendiente"), q("Nombre"), q("Email"),
                     q("Serie"), q("Factura"))
                .arg(q("pendiente"), q("dentistas"), q("Codigo"), q("Autonum"));
        QSqlQuery rows = session.run(sql);
        while (rows.next()) {
            Owed o;
            o.clinic = rows.value(0).toDouble();
            o.name = rows.value(1).toString().trimmed();
            o.masterName = rows.value(5).toString().trimmed();
            o.email = rows.value(6).toString().trimmed();
            o.issued = InsightValues::date(rows.value(2));
            // One without a due date is due on its invoice date.
            o.due = InsightValues::date(rows.value(3));
            if (!o.due.isValid())
                o.due = o.issued;
            o.amount = InsightValues::cents(rows.value(4).toDouble());
            const double invoice = rows.value(8).toDouble();
            if (invoice != 0)
                byInvoice[{rows.value(7).toString().trimmed(), invoice}].append(owed.size());
            owed.append(o);
        }
        session.checkFinished(rows);
    }

    // The collections dated after the date. One whose invoice still has
    // pending collections is owed as they are (the earliest due date of
    // them); one whose invoice has none left (collected in full) is owed
    // from the invoice, due on its date, the due date its pending
    // collection is given; one tied to no invoice cannot be dated and is
    // left out.
    QList<Owed> collected;
    {
        const QString sql =
            QStringLiteral("SELECT c.%1, c.%2, c.%3, f.%4, f.%5, f.%6, d.%7, d.%8 FROM %9 c "
                           "LEFT JOIN %10 f ON f.%11 = c.%1 AND f.%12 = c.%2 LEFT JOIN %13 d ON d.%14 = f.%5 "
                           "WHERE c.%15 > ?")
                .arg(q("Serie"), q("Factura"), q("Importe"), q("FECHA"), q("Dentista"), q("Razonsoc"), q("Nombre"),
                     q("Email"), q("cobros"))
                .arg(q("cabfra"), q("SERIE"), q("Numfra"), q("dentistas"), q("Codigo"), q("Fecha"));
        QSqlQuery rows = session.run(sql, {at});
        while (rows.next()) {
            const double invoice = rows.value(1).toDouble();
            if (invoice == 0)
                continue;
            const qint64 amount = InsightValues::cents(rows.value(2).toDouble());
            const auto pending = byInvoice.constFind({rows.value(0).toString().trimmed(), invoice});
            if (pending != byInvoice.constEnd()) {
                const Owed *earliest = nullptr;
                for (const qsizetype i : *pending) {
                    const Owed &p = owed.at(i);
                    if (!earliest || (p.due.isValid() && (!earliest->due.isValid() || p.due < earliest->due)))
                        earliest = &p;
                }
                Owed o = *earliest;
                o.amount = amount;
                collected.append(o);
                continue;
            }
            if (rows.value(3).isNull())
                continue;
            Owed o;
            o.clinic = rows.value(4).toDouble();
            o.name = rows.value(5).toString().trimmed();
            o.masterName = rows.value(6).toString().trimmed();
            o.email = rows.value(7).toString().trimmed();
            o.issued = InsightValues::date(rows.value(3));
            o.due = o.issued;
            o.amount = amount;
            collected.append(o);
        }
        session.checkFinished(rows);
    }
    owed.append(collected);

    QMap<double, Clinic> clinics;
    Table table;
    table.date = date;
    for (const Owed &o : std::as_const(owed)) {
        // An invoice made later was not owed then.
        if (o.amount == 0 || (o.issued.isValid() && o.issued > date))
            continue;
        Clinic &c = clinics[o.clinic];
        if (c.name.isEmpty()) {
            c.clinic = o.clinic;
            c.name = o.masterName.isEmpty() ? o.name : o.masterName;
            c.email = o.email;
        }
        const Bucket b = o.due.isValid() ? bucketOf(o.due.daysTo(date)) : NotDue;
        c.buckets[b] += o.amount;
        c.total += o.amount;
        table.totals[b] += o.amount;
        table.total += o.amount;
    }
    table.clinics = clinics.values();
    return table;
}

QString ReceivablesAgeing::bucketTitle(Bucket bucket)
{
    switch (bucket) {
    case NotDue:
        return QStringLiteral("Sin vencer");
    case Days1To30:
        return QStringLiteral("1-30 días");
    case Days31To60:
        return QStringLiteral("31-60 días");
    case Days61To90:
        return QStringLiteral("61-90 días");
    case Over90:
    case BucketCount:
        break;
    }
    return QStringLiteral("Más de 90 días");
}

QString ReceivablesAgeing::text(const Table &table)
{
    QStringList header = {QStringLiteral("Clínica"), QStringLiteral("Nombre")};
    for (int b = 0; b < BucketCount; ++b)
        header.append(bucketTitle(Bucket(b)));
    header.append(QStringLiteral("Total"));
    QString out = QStringLiteral("Antigüedad de saldos al %1\n").arg(table.date.toString(QStringLiteral("dd/MM/yyyy")));
    out += header.join(QLatin1Char('\t')) + QLatin1Char('\n');
    const auto amounts = [](const Amounts &a, qint64 total) {
        QStringList cells;
        for (const qint64 v : a)
            cells.append(InsightValues::money(v));
        cells.append(InsightValues::money(total));
        return cells.join(QLatin1Char('\t'));
    };
    for (const Clinic &c : table.clinics)
        out += InsightValues::code(c.clinic) + QLatin1Char('\t') + c.name + QLatin1Char('\t') + amounts(c.buckets, c.total)
            + QLatin1Char('\n');
    out += QStringLiteral("\tTotal\t") + amounts(table.totals, table.total) + QLatin1Char('\n');
    return out;
}

} // namespace molvar
