#pragma once

#include <QString>

namespace molvar {

// The words a user reads for a field of the schema: the titles of grid
// columns, of the order selectors and of exported files, wherever a list
// declares a column without a title of its own.
//
// Field names are found ignoring case. A title known for the field of one
// table (the SQL name: "clientes") comes before the title of the field
// name alone, because a few names mean different things in different
// tables (`Dentista` of a patient is the prescriber's code). A field with
// no known title shows its name split into words, the first capitalised:
// "Fecha_ultima" is "Fecha ultima", "CodPostal" is "Cod postal", "Tel5"
// is "Tel 5".
class FieldTitles
{
public:
    static QString title(const QString &field, const QString &table = QString());
    // Whether the field has a title of its own (title() is not words()).
    static bool isKnown(const QString &field, const QString &table = QString());
    // The column's declared title when it has one, that is a title that is
    // neither empty nor the field's name as the field spells it (a list
    // built from the schema's names); else title(). "NIF" over `Nif` is a
    // title of its own.
    static QString columnTitle(const QString &field, const QString &declared, const QString &table = QString());
    // The fallback: the name split into words (at "_" and blanks, where a
    // lower-case letter meets a capital, and between letters and digits),
    // the first word capitalised and the others in lower case.
    static QString words(const QString &field);
};

} // namespace molvar
