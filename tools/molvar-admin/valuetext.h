#pragma once

#include "fieldtype.h"

#include <QString>
#include <QVariant>

namespace molvar {

// The plain, locale-free text form of field values that the import reads
// and the export and the query output write, so that an exported file can
// be imported again unchanged:
//   numbers     "." as decimal point, no grouping; floats with the fewest
//               digits that read back as the same double
//   dates       YYYY-MM-DD
//   times       HH:MM:SS
//   date-times  YYYY-MM-DD HH:MM:SS (read also with 'T' instead of the space)
//   booleans    true / false (read also 1/0 and S/N, in any case)
//   bytes       base64
// An empty value is empty text.
class ValueText
{
public:
    // The text of a value of a declared field.
    static QString format(FieldType type, const QVariant &value);
    // The text of a value known only by its own type (query results).
    static QString formatVariant(const QVariant &value);
    static QString formatNumber(double value);
    // The same text as formatNumber(), appended as UTF-8 without building a
    // QString (the export writes millions of them).
    static void appendNumber(QByteArray &out, double value);
    // The same text written into `out` (64 bytes of room); returns its
    // length, or 0 for the rare values only formatNumber() writes.
    static int writeNumber(char *out, double value);
    static QString formatDateTime(const QDateTime &value, QChar separator = QLatin1Char(' '));

    // Reads `text` as a value of `type` into `value`: an invalid QVariant for
    // empty text, the typed value otherwise. Returns an empty string, or a
    // short description of what is wrong with the text. Text fields are
    // taken as they are; for the other types surrounding blanks are ignored.
    static QString parse(FieldType type, const QString &text, QVariant &value);
};

} // namespace molvar
