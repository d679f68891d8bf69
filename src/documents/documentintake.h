#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class QJsonValue;

namespace molvar {

class Database;
struct DocumentKind;
struct FieldDef;

// Orders taken in from outside (a clinic's own system): a delivery note
// or a work order described in JSON, stored through the same rules as the
// editors. The header's fields go by their stored names ("Serie", "Fecha",
// "Cliente", "Paciente", …); "lineas" is an array of objects with "Ref",
// "Cantidad" and optionally "Dto", "Precio", "Concepto" and, on a note,
// "Lotes" (material codes whose batch records the line gets).
//
// What the editor fills by itself is filled the same way: the number when
// absent (the next of the series, taken when stored), the clinic's and
// patient's names, the patient's clinic and prescriber when not given, the
// names of the work type, colour, technician and prescriber, each line's
// price from the clinic's price list, rate from the article's class,
// stock, composite lists.
//
// All or nothing: bad input (malformed JSON, an unknown field, clinic,
// patient, article or material, a value of the wrong kind, a number
// already used, a document not open) is refused with a DatabaseError that
// names it, and nothing is stored.
class DocumentIntake
{
public:
    struct Stored
    {
        QString series;
        double number = 0;
        QString text() const; // "A 57"
    };

    static Stored add(Database &db, const DocumentKind &kind, const QByteArray &json);

    // A JSON value as a value of the field (numbers given as text, dates
    // and times in ISO form); refused with a DatabaseError naming the
    // field, `where` (" (línea 2)") and the value.
    static QVariant fieldValue(const FieldDef &field, const QJsonValue &value, const QString &where);
};

} // namespace molvar
