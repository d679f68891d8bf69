#pragma once

#include <QList>
#include <QString>

namespace molvar {

class Database;
class TableComponent;

// The feature and batch records of a delivery-note line (`caracprote1`) or
// of a direct-invoice line (`caracprote`): the materials used in it, from
// which the declaration of conformity is built. Every write checks, in its
// own transaction, that the document of the records' table still accepts
// changes (a note open and not invoiced, an invoice of type "D").
class BatchRecords
{
public:
    // Appends to `records` (a view of `caracprote1`, left in insert state)
    // a record linked to the line: `Serie`, `Numfra` := the note's number,
    // `nlinea` := the line's number.
    static void appendFor(TableComponent &records, const QString &series, double number, double lineNumber);

    // Copies the material `code` of `lotes.db` (`codigo`, `Descripcion`,
    // `Distribuidor`, `Marca`, `Modelo`, `Lote`) into the record being
    // edited. False, nothing changed, when there is no such material.
    static bool copyMaterial(Database &db, double code, TableComponent &records);

    // Posts the record being edited or inserted; DatabaseError when the
    // note is closed, invoiced or gone.
    static void save(TableComponent &records);
    // Deletes the current record under the same check.
    static void remove(TableComponent &records);

    // Adds one record per material code to the line, in order, inside the
    // caller's transaction. Throws DatabaseError naming an unknown material.
    static void addMaterials(Database &db, const QString &series, double number, double lineNumber,
                             const QList<double> &materials);

    // Adds the composite list of an article (`lotesa.DB`, in its order) as
    // records of the line in `table`, inside the caller's transaction.
    static void addCompositeList(Database &db, const QString &article, const QString &series, double number,
                                 double lineNumber, const QString &table = QStringLiteral("caracprote1"));
    // Adds the material lines of a protocol (`protocolosl.DB`, in order).
    static void addProtocolMaterials(Database &db, double protocol, const QString &series, double number,
                                     double lineNumber);

    static QString unknownMaterialMessage() { return QStringLiteral(" Material no existe"); }
};

} // namespace molvar
