#pragma once

#include <QString>
#include <QStringList>

namespace molvar {

class DataModule;
class Database;
class Record;
class TableComponent;

// The header of an invoice that has a VERI*FACTU registration record
// (issued, or issued and then annulled) no longer changes in what the
// record covers: series, number, date, clinic, the clinic's NIF and name,
// kind, amounts, rates, discount and retention (coveredFields()). A
// correction is a rectifying invoice. The other fields (notes, clinical
// data, payment methods) stay editable.
//
// The rule runs before every post of a cursor over `cabfra`, inside the
// post's transaction, against the row as stored (read for update), so an
// editor, molvar-admin or any other writer through a cursor is refused
// alike; a new header (insert) is not concerned. Installed on the
// company's module by install() (a company rule) and on any other cursor
// by adding beforePost().
class IssuedInvoiceGuard
{
public:
    // The `cabfra` fields the registration record covers.
    static const QStringList &coveredFields();
    static bool isCovered(const QString &field);

    // Whether the invoice has a registration record.
    static bool isLocked(Database &db, const QString &series, double number);

    // The rule: throws DatabaseError (lockedMessage(), the first changed
    // field set) when the edit of a locked invoice changes a covered field.
    static void beforePost(TableComponent &header);
    // The covered fields in which `edited` differs from `stored` (amounts
    // compared in cents, texts trimmed).
    static QStringList changedFields(const Record &stored, const Record &edited);

    // Adds the rule to every cursor of the module's components over `cabfra`.
    static void install(DataModule &module);

    static QString lockedMessage()
    {
        return QStringLiteral("La factura ya está registrada en VERI*FACTU: no se puede modificar. "
                              "Emita una factura rectificativa.");
    }
};

} // namespace molvar
