#include "receivablesageing.h"

#include "databaseerror.h"
#include "dialect.h"
#include "insightvalues.h"
#include "readonlysession.h"

#include <QMap>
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
    // The dates are compared here rather than in SQL: date arithmetic is
    // not the same on both engines, and the pending collections are few.
    const QString sql = QStringLiteral("SELECT p.%1, p.%2, p.%3, p.%4, p.%5, d.%6, d.%7 FROM %8 p LEFT JOIN %9 d ON d.%10 = p.%1 "
                                       "WHERE (p.%3 IS NULL OR p.%3 <= ?) ORDER BY p.%1")
                            .arg(q("Cliente"), q("Nomcli"), q("Fechafra"), q("Vto"), q("Pendiente"), q("Nombre"), q("Email"),
                                 q("pendiente"), q("dentistas"))
                            .arg(q("Codigo"));
    QSqlQuery rows = session.run(sql, {InsightValues::dateParameter(session.engine(), date)});
    QMap<double, Clinic> clinics;
    Table table;
    table.date = date;
    while (rows.next()) {
        const qint64 amount = InsightValues::cents(rows.value(4).toDouble());
        if (amount == 0)
            continue;
        const double code = rows.value(0).toDouble();
        Clinic &c = clinics[code];
        if (c.name.isEmpty()) {
            c.clinic = code;
            const QString master = rows.value(5).toString().trimmed();
            c.name = master.isEmpty() ? rows.value(1).toString().trimmed() : master;
            c.email = rows.value(6).toString().trimmed();
        }
        QDate due = InsightValues::date(rows.value(3));
        if (!due.isValid())
            due = InsightValues::date(rows.value(2));
        const Bucket b = due.isValid() ? bucketOf(due.daysTo(date)) : NotDue;
        c.buckets[b] += amount;
        c.total += amount;
        table.totals[b] += amount;
        table.total += amount;
    }
    session.checkFinished(rows);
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
