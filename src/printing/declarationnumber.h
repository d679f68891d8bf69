#pragma once

#include <QString>

namespace molvar {

class Database;
struct PrintedDocument;

// The number of a declaration of conformity. The first time a document's
// declaration is printed it takes the company's next number (`NFRA` of
// the parameters) and raises it, in one transaction with the document's
// header locked, and the number stays with the document (`Declara` of a
// note, `Declaracion` of an invoice): printing it again shows the same
// number, and two workstations printing at once never share one.
class DeclarationNumber
{
public:
    // Returns the document's number, assigned now when it had none, and
    // sets it on `document`. Throws DatabaseError (the document or the
    // company parameters missing, the engine's errors).
    static double assign(Database &db, PrintedDocument &document);
    static QString missingParametersMessage();
};

} // namespace molvar
