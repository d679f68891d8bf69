/*
 * Writes the feature and batch records of document lines. It reads materials from lotes, composite
 * lists from lotesa, and protocol materials from protocolosl. Bulk copies go through RowWriter,
 * which takes values in the target table's declared field order. Single records go through a
 * TableComponent. save() and remove() open their own Transaction and check the owning document
 * first. addMaterials(), addCompositeList() and addProtocolMaterials() open no transaction and
 * rely on the caller's.
 */
#include "batchrecords.h"

#include "database.h"
#include "databaseerror.h"
#include "dialect.h"
#include "documentkind.h"
#include "documentlines.h"
#include "record.h"
#include "rowwriter.h"
#include "schemacatalog.h"
#include "tablecomponent.h"
#include "tabledef.h"
#include "transaction.h"

#include <QSqlQuery>

namespace molvar {

namespace {

// These fields link a record to its line: the series, the document number and the line number.
const QString kSeries = QStringLiteral("Serie");
const QString kNumber = QStringLiteral("Numfra");
const QString kLine = QStringLiteral("nlinea");

// material() returns values in this order, and copyMaterial() and addMaterials() assign them by
// position, so the list and those loops must stay in step.
const QStringList &materialFields()
{
    static const QStringList fields = {QStringLiteral("Descripcion"), QStringLiteral("Distribuidor"),
                                       QStringLiteral("Marca"), QStringLiteral("Modelo"), QStringLiteral("Lote")};
    return fields;
}

std::optional<QVariantList> material(Database &db, double code)
{
    QStringList columns;
    for (const QString &f : materialFields())
        columns << Dialect::quote(f);
    // When several rows share the code, the one with the lowest _id is used.
    QSqlQuery row = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 LIMIT 1")
                                .arg(columns.join(QLatin1Char(',')), Dialect::quote(QStringLiteral("lotes")),
                                     Dialect::quote(QStringLiteral("Codigo")), Dialect::quote(QStringLiteral("_id"))),
                            {code});
    if (!row.next())
        return std::nullopt;
    QVariantList values;
    for (int i = 0; i < materialFields().size(); ++i)
        values << row.value(i);
    return values;
}

// Inside the caller's transaction: the document of the record (by the
// records' table) must exist and accept changes.
void checkDocument(Database &db, const QString &table, const QString &series, double number)
{
    const DocumentKind *found = DocumentKind::ofBatchesTable(table);
    // A table that is not registered as a batches table is checked as a delivery note.
    const DocumentKind &kind = found ? *found : DocumentKind::note();
    const auto header = DocumentLines::lockHeader(kind, db, series, number);
    // A missing header and a read-only document both abort with DatabaseError, leaving the
    // caller's transaction to roll back.
    if (!header)
        throw DatabaseError(OtherError, DocumentLines::missingMessage(kind));
    if (!DocumentLines::isWritable(kind, *header))
        throw DatabaseError(OtherError, DocumentLines::readOnlyMessage(kind));
}

// Appends, as records of a line in `target`, the rows of `table` whose
// `link` equals `value`, in the order they were added.
void copyRows(Database &db, const QString &table, const QString &link, const QVariant &value,
              const QString &series, double number, double lineNumber,
              const QString &target = QStringLiteral("caracprote1"))
{
    // Codigo comes first, so row positions match the copied list below: position 0 is the code,
    // and positions 1 to 5 are the material fields.
    QStringList columns{Dialect::quote(QStringLiteral("Codigo"))};
    for (const QString &f : materialFields())
        columns << Dialect::quote(f);
    QSqlQuery source = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                                   .arg(columns.join(QLatin1Char(',')), Dialect::quote(table), Dialect::quote(link),
                                        Dialect::quote(QStringLiteral("_id"))),
                               {value});
    QList<QVariantList> rows;
    while (source.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row << source.value(i);
        rows.append(row);
    }
    // All rows are fetched and the query is finished before any insert, so the read is complete
    // before writing to the same connection.
    source.finish();
    // An empty source writes nothing, reads no Autoinc value and sends no change notice.
    if (rows.isEmpty())
        return;
    // The writer takes the values in the target's declared order, which
    // differs between the two tables.
    const TableDef &records = *SchemaCatalog::instance().table(target);
    // Matching against this list is exact and case-sensitive, so the target's fields must be
    // spelled this way to receive their copied values.
    const QStringList copied{QStringLiteral("codigo"), QStringLiteral("Descripcion"), QStringLiteral("Distribuidor"),
                             QStringLiteral("Marca"), QStringLiteral("Modelo"), QStringLiteral("Lote")};
    // The counter is read once and then incremented for each row: if it returns 7, three rows get
    // 7, 8 and 9.
    qint64 next = TableComponent::nextAutoIncrement(db, records, QStringLiteral("Autoinc"));
    RowWriter writer(db, records);
    for (const QVariantList &row : rows) {
        QVariantList values;
        for (const FieldDef &field : records.fields) {
            const QString &name = field.name;
            const qsizetype at = copied.indexOf(name);
            if (name == kSeries) {
                values << series;
            } else if (name == kNumber) {
                values << number;
            } else if (name == kLine) {
                values << lineNumber;
            } else if (name == QLatin1String("Autoinc")) {
                values << next++;
            } else if (at >= 0) {
                // The composite list's texts are wider than an invoice's
                // records: they are cut to the field.
                const QVariant v = row.at(at);
                // For example, a 30-character description in a field of width 20 keeps its first
                // 20 characters. Null values and fields of width 0 are left as they are.
                values << (field.width > 0 && !v.isNull() ? QVariant(v.toString().left(field.width)) : v);
            } else {
                // Any field that is not a link, the counter or a copied field is inserted as null.
                values << QVariant();
            }
        }
        writer.insert(values);
    }
    // A single change notice is sent after all the inserts.
    db.noteChanged(records.sqlName());
}

} // namespace

void BatchRecords::addCompositeList(Database &db, const QString &article, const QString &series, double number,
                                    double lineNumber, const QString &table)
{
    // The article code is trimmed before it is compared with Codigoa, so a padded code still finds
    // its list.
    copyRows(db, QStringLiteral("lotesa"), QStringLiteral("Codigoa"), article.trimmed(), series, number, lineNumber,
             table);
}

void BatchRecords::addProtocolMaterials(Database &db, double protocol, const QString &series, double number,
                                        double lineNumber)
{
    // Protocol materials always go to the default target, caracprote1.
    copyRows(db, QStringLiteral("protocolosl"), QStringLiteral("Codigop"), protocol, series, number, lineNumber);
}

void BatchRecords::appendFor(TableComponent &records, const QString &series, double number, double lineNumber)
{
    // append() leaves the component in insert state, and the link values go into that new record.
    records.append();
    records.setValue(kSeries, series);
    records.setValue(kNumber, number);
    records.setValue(kLine, lineNumber);
}

bool BatchRecords::copyMaterial(Database &db, double code, TableComponent &records)
{
    const auto values = material(db, code);
    if (!values)
        return false;
    // A record already being inserted or edited keeps its state, so the values go into that
    // pending record.
    if (records.state() == TableComponent::State::Browse)
        records.edit();
    records.setValue(QStringLiteral("codigo"), code);
    for (int i = 0; i < materialFields().size(); ++i)
        records.setValue(materialFields().at(i), values->at(i));
    return true;
}

void BatchRecords::save(TableComponent &records)
{
    Database &db = records.database();
    Transaction tx(db);
    // The check runs before the post. If either throws, the Transaction's destructor rolls back
    // the post.
    checkDocument(db, records.table().sqlName(), records.asString(kSeries), records.asFloat(kNumber));
    records.post();
    tx.commit();
}

void BatchRecords::remove(TableComponent &records)
{
    Database &db = records.database();
    Transaction tx(db);
    // The document is checked against the current record's series and number, read before the
    // delete.
    checkDocument(db, records.table().sqlName(), records.asString(kSeries), records.asFloat(kNumber));
    records.remove();
    tx.commit();
}

void BatchRecords::addMaterials(Database &db, const QString &series, double number, double lineNumber,
                                const QList<double> &materials)
{
    if (materials.isEmpty())
        return;
    TableComponent records(db, QStringLiteral("caracprote1"));
    records.setPageSize(2);
    records.open();
    // Each code is looked up before its record is appended. An unknown code throws before its own
    // record is added, but records already posted stay in the caller's transaction for it to keep
    // or undo.
    for (double code : materials) {
        const auto values = material(db, code);
        if (!values)
            throw DatabaseError(OtherError, unknownMaterialMessage().trimmed() + QStringLiteral(": ")
                                                + Record::plainText(FieldType::Float, code));
        appendFor(records, series, number, lineNumber);
        records.setValue(QStringLiteral("codigo"), code);
        for (int i = 0; i < materialFields().size(); ++i)
            records.setValue(materialFields().at(i), values->at(i));
        records.post();
    }
}

} // namespace molvar
