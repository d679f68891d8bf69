/*
 * Gives a printed document its declaration number from the company counter, inside one
 * transaction. The document's header is read first, with the same true flag as the counter read. A
 * number already on the header is returned unchanged. Otherwise the counter's value is written to
 * the header and the counter is raised by one, both before the commit.
 */
#include "declarationnumber.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "printeddocument.h"
#include "record.h"
#include "storedrow.h"
#include "transaction.h"

#include <algorithm>

namespace molvar {

QString DeclarationNumber::missingParametersMessage()
{
    return QStringLiteral("La empresa no tiene parámetros: no hay número de declaración");
}

double DeclarationNumber::assign(Database &db, PrintedDocument &document)
{
    const QString table = document.headerTable();
    const QString field = document.declarationField();
    const QStringList keys = document.keyFields();
    const QString counter = QStringLiteral("NFRA");

    Transaction tx(db);
    // The header first: a second workstation printing the same document
    // waits here and then finds the number given.
    const auto header = StoredRow::read(db, table, keys, {document.series, document.number}, true, {field});
    // A missing header throws before anything is written.
    if (!header)
        throw DatabaseError(OtherError, QStringLiteral("No existe el documento %1-%2")
                                            .arg(document.series, document.numberText()));
    const double kept = header->asFloat(field);
    // A number above zero means the document already has one: it is returned as is and the counter
    // is not read or changed.
    if (kept > 0) {
        tx.commit();
        document.declaration = kept;
        return kept;
    }
    const auto parameters = StoredRow::read(db, QStringLiteral("parametros"), {}, {}, true, {counter});
    if (!parameters)
        throw DatabaseError(OtherError, missingParametersMessage());
    // The counter is cut to a whole number and raised to at least 1: a counter of 0, -2 or 3.7
    // gives 1, 1 or 3, and the counter then becomes that number plus one.
    const double number = std::max(1.0, double(qint64(parameters->asFloat(counter))));
    // The header is matched on its first two key fields with series and number, so keyFields()
    // must hold at least two names.
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %4 = ?")
                .arg(Dialect::quote(table), Dialect::quote(field), Dialect::quote(keys.at(0)), Dialect::quote(keys.at(1))),
            {number, document.series, document.number});
    // The parameters are one record.
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(Dialect::quote(QStringLiteral("parametros")), Dialect::quote(counter)),
            {number + 1});
    // Both tables are noted as changed before the commit.
    db.noteChanged(table);
    db.noteChanged(QStringLiteral("parametros"));
    tx.commit();
    document.declaration = number;
    return number;
}

} // namespace molvar
