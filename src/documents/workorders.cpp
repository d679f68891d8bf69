/*
 * Keeps the transferred mark of work orders (`Marca`), deletes orders and turns an order into a
 * new delivery note. Both remove and transfer open a Transaction, read the order's header through
 * DocumentLines::lockHeader inside it, and decide from its mark through isTransferred; commit is
 * their last step, and each early return or throw happens before it. transfer writes the note
 * header through a cursor on the declared note component, copies the order's lines into the note's
 * lines table, adds batch records according to the parameter `upd`, recomputes the note's bases
 * and only then marks the order "S". toggleMark works on the caller's cursor instead.
 */
#include "workorders.h"

#include "batchrecords.h"
#include "componentcatalog.h"
#include "componentdef.h"
#include "database.h"
#include "databaseerror.h"
#include "dataerrors.h"
#include "dialect.h"
#include "documentheaders.h"
#include "documentkind.h"
#include "documentlines.h"
#include "documentparameters.h"
#include "record.h"
#include "tablecomponent.h"
#include "transaction.h"

#include <QSqlQuery>

namespace molvar {

namespace {

const QString kSeries = QStringLiteral("Serie");
// "Albaran" is the document number column in the order tables as well as in the note tables, so
// one name serves both sides.
const QString kNumber = QStringLiteral("Albaran");
const QString kMark = QStringLiteral("Marca");

// Every identifier spliced into the SQL below goes through the dialect's quoting.
QString q(const QString &identifier)
{
    return Dialect::quote(identifier);
}

// No decimals: 1234.0 shows as "1234", and 12.6 would round to "13".
QString wholeNumber(double value)
{
    return QString::number(value, 'f', 0);
}

} // namespace

// Trimmed and upper-cased first, so " s " counts as transferred; an empty or any other mark does
// not.
bool WorkOrders::isTransferred(const Record &order)
{
    return order.asString(kMark).trimmed().toUpper() == QLatin1String("S");
}

WorkOrders::RemoveResult WorkOrders::remove(Database &db, const QString &series, double number,
                                            const QString &logWindow)
{
    const DocumentKind &kind = DocumentKind::workOrder();
    Transaction tx(db);
    // The header is read before the lines go because its mark decides whether their quantities go
    // back to stock.
    const auto header = DocumentLines::lockHeader(kind, db, series, number);
    if (!header)
        return RemoveResult::NotFound;

    // A transferred order's stock now belongs to its delivery note.
    DocumentLines::removeAll(kind, db, series, number, !isTransferred(*header));
    // Returning here skips the commit, so the line removal above is not committed either.
    if (!DocumentLines::removeHeader(kind, db, series, number, logWindow))
        return RemoveResult::NotFound;
    tx.commit();
    return RemoveResult::Removed;
}

void WorkOrders::toggleMark(TableComponent &orders)
{
    // A browsing cursor is put in edit state; one already inserting or editing is left as it is.
    if (orders.state() == TableComponent::State::Browse)
        orders.edit();
    try {
        // Only an exact "N" after trimming becomes "S"; "n", an empty mark or "S" all become "N".
        orders.setValue(kMark, orders.asString(kMark).trimmed() == QLatin1String("N") ? QStringLiteral("S")
                                                                                      : QStringLiteral("N"));
        orders.post();
    } catch (...) {
        orders.cancel();
        throw;
    }
}

std::optional<double> WorkOrders::existingNote(Database &db, double orderNumber)
{
    // Ordering by `_id` with LIMIT 1 picks the earliest note when several were made from the same
    // order.
    const QVariant note = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 LIMIT 1")
                                        .arg(q(kNumber), q(QStringLiteral("cabalb")), q(QStringLiteral("Ordent")),
                                             q(QStringLiteral("_id"))),
                                    {orderNumber});
    // A null value means no note to report.
    if (note.isNull())
        return std::nullopt;
    return note.toDouble();
}

QString WorkOrders::secondTransferQuestion(double noteNumber)
{
    return QStringLiteral("Esta orden de trabajo ya se traspasó al albarán %1. ¿Generar otro albarán?")
        .arg(wholeNumber(noteNumber));
}

QString WorkOrders::generatedMessage(double noteNumber)
{
    return QStringLiteral(" Se ha generado el albarán ") + wholeNumber(noteNumber);
}

double WorkOrders::transfer(Database &db, const QString &series, double number)
{
    const DocumentKind &orderKind = DocumentKind::workOrder();
    const DocumentKind &noteKind = DocumentKind::note();
    Transaction tx(db);
    // A missing order and an already transferred one are both refused before anything is written.
    const auto found = DocumentLines::lockHeader(orderKind, db, series, number);
    if (!found)
        throw DatabaseError(OtherError, QStringLiteral("La orden de trabajo no existe"));
    const Record &order = *found;
    if (isTransferred(order))
        throw DatabaseError(OtherError, alreadyTransferredMessage());
    // Read once; only its `upd` flag is used below.
    const Record parameters = DocumentParameters::read(db);

    // The header, through the note's declared component so that a number
    // taken meanwhile by another workstation is raised and retried.
    const ComponentDef *def = ComponentCatalog::instance().component(QStringLiteral("tdm1.alb"));
    // The header goes through the declared component rather than plain SQL, so a note number taken
    // meanwhile is handled as the header's comment describes.
    TableComponent notes(db, *def);
    DataErrors::install(notes);
    notes.setPageSize(2);
    notes.open();
    notes.append();
    // The note's series is fixed at "A", whatever the order's series is.
    const QString noteSeries = QStringLiteral("A");
    notes.setValue(kSeries, noteSeries);
    notes.setValue(kNumber, DocumentHeaders::takeNumber(db, noteKind, noteSeries));
    // Each copy reads from the order record read at the start, not from the database again.
    const auto copy = [&](const QString &to, const QString &from) { notes.setValue(to, order.value(from)); };
    // These fields have the same name in the order and in the note.
    for (const char *field : {"Fecha", "ctrabajo", "Cliente", "Nombre", "Paciente", "Nompaciente", "Observ",
                              "ntipoprot", "Tipoprot", "ntecnico", "Tecnico", "Compensacion", "Sustitucion",
                              "Horae", "Base0", "Base1", "Base2", "Base3", "Iva1", "Iva2", "Iva3", "Re1", "Re2",
                              "Re3", "dia", "protocolo"})
        copy(QString::fromLatin1(field), QString::fromLatin1(field));
    // The order's number goes into `Ordent`, which existingNote later searches for.
    copy(QStringLiteral("Ordent"), kNumber);
    // From here on the note's field names differ from the order's.
    copy(QStringLiteral("Prescriptor"), QStringLiteral("Dentis"));
    copy(QStringLiteral("Nombrepres"), QStringLiteral("Ndentis"));
    copy(QStringLiteral("color"), QStringLiteral("Color"));
    copy(QStringLiteral("ncolor"), QStringLiteral("Ncolor"));
    copy(QStringLiteral("Fechae"), QStringLiteral("Fentrega"));
    notes.setValue(kMark, QStringLiteral("N"));
    notes.setValue(QStringLiteral("Factura"), 0.0);
    notes.post();
    // The number is read back after post because post may have raised it from the one taken above.
    const double noteNumber = notes.asFloat(kNumber);

    // The lines, numbered from 1 in the order's order. Their stock stays
    // where the order's lines put it.
    QSqlQuery source = db.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE %9 = ? AND %10 = ? "
                                              "ORDER BY %11, %12")
                                   .arg(q(QStringLiteral("Ref")), q(QStringLiteral("Concepto")),
                                        q(QStringLiteral("Cantidad")), q(QStringLiteral("Precio")),
                                        q(QStringLiteral("Pcoste")), q(QStringLiteral("Iva")), q(QStringLiteral("Dto")),
                                        q(orderKind.linesTable), q(kSeries))
                                   .arg(q(kNumber), q(orderKind.lineNumber), q(QStringLiteral("_id"))),
                               {series, number});
    // All rows are buffered and the query finished before any line is posted, so no read stays
    // open while the note's lines are written.
    QList<QVariantList> rows;
    while (source.next())
        rows.append({source.value(0), source.value(1), source.value(2), source.value(3), source.value(4),
                     source.value(5), source.value(6)});
    source.finish();

    // Without a parameters record `upd` stays empty, so neither the "D" nor the "P" step runs.
    const QString upd = parameters.isValid() ? parameters.asString(QStringLiteral("upd")).trimmed().toUpper() : QString();
    TableComponent lines(db, noteKind.linesTable);
    lines.setPageSize(2);
    lines.open();
    double lineNumber = 0;
    for (const QVariantList &row : rows) {
        lines.append();
        lines.setValue(kSeries, noteSeries);
        lines.setValue(kNumber, noteNumber);
        lines.setValue(noteKind.lineNumber, ++lineNumber);
        static const char *const fields[] = {"Ref", "Concepto", "Cantidad", "Precio", "Pcoste", "Iva", "Dto"};
        // The field order matches the SELECT's column order, so row.at(i) lands in the right
        // field.
        for (int i = 0; i < 7; ++i)
            lines.setValue(QString::fromLatin1(fields[i]), row.at(i));
        lines.post();
        const QString ref = row.at(0).toString().trimmed();
        // Only for `upd` "D" and lines with a reference; the article's `Compuesto` must read "S"
        // after trimming and upper-casing.
        if (upd == QLatin1String("D") && !ref.isEmpty()) {
            const QVariant composite = db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                                     .arg(q(QStringLiteral("Compuesto")), q(QStringLiteral("articulos")),
                                                          q(QStringLiteral("Codigo"))),
                                                 {ref});
            if (composite.toString().trimmed().toUpper() == QLatin1String("S"))
                BatchRecords::addCompositeList(db, ref, noteSeries, noteNumber, lineNumber);
        }
    }
    const double protocol = order.asFloat(QStringLiteral("protocolo"));
    // For `upd` "P" the protocol's materials go onto the last note line, and only when the order
    // has a protocol and the note got at least one line.
    if (upd == QLatin1String("P") && protocol != 0 && lineNumber > 0)
        BatchRecords::addProtocolMaterials(db, protocol, noteSeries, noteNumber, lineNumber);
    // Announced whether or not a batch step ran.
    db.noteChanged(QStringLiteral("caracprote1"));

    // Run after every line is posted, so the note's bases come from all the copied lines.
    DocumentLines::recomputeBases(noteKind, db, noteSeries, noteNumber);
    // The order is marked "S" by series and number only after the note is complete, so a failure
    // before this leaves the order unmarked.
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %4 = ?")
                .arg(q(orderKind.headerTable), q(kMark), q(kSeries), q(kNumber)),
            {QStringLiteral("S"), series, number});
    db.noteChanged(orderKind.headerTable);
    // Committing last makes the note, its lines, the batch records and the mark one unit.
    tx.commit();
    return noteNumber;
}

} // namespace molvar
