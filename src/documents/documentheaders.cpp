/*
 * Numbers, fills and stores document headers in the table a DocumentKind names, keyed on the
 * "Serie" and "Albaran" fields. appendNew proposes a number with nextNumber outside any
 * transaction. store later swaps that proposal for the number takeNumber reads after locking the
 * series, inside its own transaction, and carries a work code built from the old number over to
 * the new one. The number-text check and the weekday name serve the header editors and the intake
 * of outside orders.
 */
#include "documentheaders.h"

#include "database.h"
#include "dialect.h"
#include "documentkind.h"
#include "record.h"
#include "tablecomponent.h"
#include "transaction.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>

namespace molvar {

namespace {

const QString kSeries = QStringLiteral("Serie");
const QString kNumber = QStringLiteral("Albaran");

// Numbers are held as doubles; 'f' with 0 decimals writes 57.0 as "57", never "57.0" or an
// exponent form.
QString wholeNumber(double value)
{
    return QString::number(value, 'f', 0);
}

} // namespace

double DocumentHeaders::nextNumber(Database &db, const DocumentKind &kind, const QString &series)
{
    QSqlQuery &max = db.execCached(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE %3 = ?")
                                       .arg(Dialect::quote(kNumber), Dialect::quote(kind.headerTable),
                                            Dialect::quote(kSeries)),
                                   {series});
    const QVariant last = max.next() ? max.value(0) : QVariant();
    max.finish();
    // A series with no header yet reads NULL, so its first number is 1; a series whose highest
    // number is 56 gives 57.
    return (last.isNull() ? 0.0 : last.toDouble()) + 1.0;
}

double DocumentHeaders::takeNumber(Database &db, const DocumentKind &kind, const QString &series)
{
    // Another workstation storing a header of the series waits here until
    // this transaction ends, then reads the number it took.
    TableComponent::lockNumbering(db, kind.headerTable + QLatin1Char('.') + kNumber + QLatin1Char('.') + series);
    return nextNumber(db, kind, series);
}

double DocumentHeaders::appendNew(TableComponent &headers, const DocumentKind &kind, const Record &parameters)
{
    const QString series = QStringLiteral("A");
    const double number = nextNumber(headers.database(), kind, series);
    const auto parameter = [&](const QString &field) {
        // An invalid parameters record leaves the rates, surcharges and prefix null instead of
        // failing.
        return parameters.isValid() ? parameters.value(field) : QVariant();
    };
    headers.append();
    headers.setValue(kSeries, series);
    headers.setValue(kNumber, number);
    headers.setValue(QStringLiteral("Fecha"), QDate::currentDate());
    headers.setValue(QStringLiteral("Iva1"), parameter(QStringLiteral("Ivan")));
    headers.setValue(QStringLiteral("Iva2"), parameter(QStringLiteral("Ivar")));
    headers.setValue(QStringLiteral("Iva3"), parameter(QStringLiteral("Ivas")));
    headers.setValue(QStringLiteral("Re1"), parameter(QStringLiteral("Re1")));
    headers.setValue(QStringLiteral("Re2"), parameter(QStringLiteral("Re2")));
    headers.setValue(QStringLiteral("Re3"), parameter(QStringLiteral("Re3")));
    headers.setValue(QStringLiteral("Marca"), QStringLiteral("N"));
    if (kind.hasBatches) {
        headers.setValue(QStringLiteral("Compensacion"), QStringLiteral("S"));
        headers.setValue(QStringLiteral("Factura"), 0.0);
    } else {
        // A number of 57 and a prefijo of " LAB " give the code "57/LAB".
        headers.setValue(QStringLiteral("ctrabajo"),
                         QString(wholeNumber(number) + QLatin1Char('/') + parameter(QStringLiteral("prefijo")).toString().trimmed()));
    }
    return number;
}

double DocumentHeaders::store(TableComponent &header, const DocumentKind &kind, double proposedNumber)
{
    Database &db = header.database();
    Transaction tx(db);
    // Only a new header that still carries the proposed number is renumbered; an edited header, or
    // one whose number the user typed, keeps it. Example: 57 was proposed, another workstation
    // stored 57 meanwhile, so takeNumber returns 58.
    if (header.state() == TableComponent::State::Insert && header.asFloat(kNumber) == proposedNumber) {
        const double number = takeNumber(db, kind, header.asString(kSeries));
        if (number != proposedNumber) {
            header.setValue(kNumber, number);
            // A work code made from the proposed number follows the number.
            if (!kind.hasBatches) {
                const QString code = header.asString(QStringLiteral("ctrabajo"));
                const QString old = wholeNumber(proposedNumber) + QLatin1Char('/');
                // "57/LAB" becomes "58/LAB"; a code the user rewrote so it no longer starts with
                // "57/" is left alone.
                if (code.startsWith(old))
                    header.setValue(QStringLiteral("ctrabajo"),
                                    QString(wholeNumber(number) + QLatin1Char('/') + code.mid(old.size())));
            }
        }
    }
    header.post();
    tx.commit();
    return header.asFloat(kNumber);
}

bool DocumentHeaders::isValidNumberText(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*[0-9]{1,8}\\s*$"));
    // The pattern allows 1 to 8 digits with blanks around them; the second test then rejects "0"
    // and "00000000".
    return digits.match(text).hasMatch() && text.trimmed().toLongLong() > 0;
}

QString DocumentHeaders::weekdayName(const QDate &date)
{
    if (!date.isValid())
        return QString();
    static const char16_t *const names[] = {u"lunes", u"martes", u"miércoles", u"jueves",
                                            u"viernes", u"sábado", u"domingo"};
    // QDate::dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Sunday reads names[6],
    // "domingo".
    return QString::fromUtf16(names[date.dayOfWeek() - 1]);
}

} // namespace molvar
