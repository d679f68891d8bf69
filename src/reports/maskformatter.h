#pragma once

#include <QString>
#include <QVariant>

class QDate;
class QDateTime;

namespace molvar {

// Values as a report shows them, with masks written the way the lab's
// reports write them and Spanish separators ("." between thousands, ","
// before the decimals).
//
// Number masks: "0" is a digit always shown, "#" a digit shown when it
// counts, "," anywhere before the decimal point groups the thousands, "."
// is the decimal point; text before and after the digits (or quoted) is
// kept. Up to three sections "positive;negative;zero". The value is
// rounded half away from zero on its shortest decimal form, so "#,0.00"
// shows 1.005 as "1,01", and "##,###" shows 0 as nothing at all.
//
// Date and time masks: d, dd, ddd, dddd (day, day name), m, mm, mmm, mmmm
// (month, month name; after h or hh they are minutes), yy, yyyy, h, hh, n,
// nn (minutes), s, ss; anything else is copied. Texts in ISO form (as
// SQLite keeps dates) count as dates.
class MaskFormatter
{
public:
    static QString format(const QVariant &value, const QString &mask);
    static QString formatNumber(double value, const QString &mask);
    static QString formatDateTime(const QDateTime &value, const QString &mask);

    // Without a mask: dates as "dd/mm/yyyy", numbers with a decimal comma
    // and no grouping, texts as they are, an empty value as nothing.
    static QString display(const QVariant &value);

    // A date, date-time or ISO date text as a date-time (time 00:00 for a
    // date); an invalid QDateTime for anything else.
    static QDateTime asDateTime(const QVariant &value);
    // A number, or a text that reads as one; nullopt-like false in *ok.
    static double asNumber(const QVariant &value, bool *ok = nullptr);

    static bool isDateMask(const QString &mask);
};

} // namespace molvar
