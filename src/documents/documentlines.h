#pragma once

#include <QString>

#include <array>
#include <optional>

namespace molvar {

class Database;
class Record;
class TableComponent;
struct DocumentKind;

// Saving and deleting the lines of a delivery note, a work order or a
// direct invoice (DocumentKind names the fields of each). Each
// operation is one transaction holding the line, the stock of its
// articles, the line's feature and batch records and the header's bases:
// all change or none does.
//
// The header's `Base1`..`Base3` are recomputed inside that transaction,
// with the header row locked, from every line of the document: each line's
// `importe` counts in the first base whose rate (`Iva1`..`Iva3` of the
// header itself) equals the line's `Iva`, and a line matching none counts
// in none. A direct invoice also keeps its gross amount `IMPORTE`: the
// three bases plus the lines at rate 0 that count in none of them, so a
// line counts in exactly one sum. Two workstations writing lines of one document never lose each
// other's amounts.
//
// Stock: an article with `Cstock` "S" gives back what the stored line took
// and takes what the saved line holds; nothing moves when the article and
// the quantity are unchanged.
//
// Every operation refuses a document that is closed, invoiced or
// transferred (DatabaseError with readOnlyMessage()), whatever the caller.
class DocumentLines
{
public:
    // The base (0, 1 or 2) a rate counts in among the header's three rates;
    // none when it matches none.
    static std::optional<int> baseFor(const std::array<double, 3> &rates, double rate);
    static std::array<double, 3> ratesOf(const Record &header);

    // Whether the header (edited or stored) accepts line changes: a note
    // whose `Marca` is "N" and `Factura` 0, a work order not transferred,
    // an invoice of type "D".
    static bool isWritable(const DocumentKind &kind, const Record &header);

    // Stores the line being inserted or edited in `lines` (a view of the
    // kind's lines table; `Serie` and `Albaran` set). A new line takes the
    // last line number of its document + 1 inside the transaction. When
    // the article changed and is composite, a note line gets one feature
    // and batch record per entry of the article's composite list. Throws
    // DatabaseError; on failure nothing is stored and the line stays in
    // its state for another try.
    static void save(const DocumentKind &kind, TableComponent &lines);

    // Deletes the line `lineNumber` of the document with its feature and
    // batch records, giving its quantity back to stock. False when there is
    // no such line. Throws DatabaseError; nothing changes on failure.
    static bool remove(const DocumentKind &kind, Database &db, const QString &series, double number,
                       double lineNumber);

    // Inside the caller's transaction: deletes every line of the document
    // (refused with RecordLocked when another session edits one) and, on a
    // note, their feature and batch records; `giveBackStock` returns each
    // stock-controlled line's quantity to its article.
    static void removeAll(const DocumentKind &kind, Database &db, const QString &series, double number,
                          bool giveBackStock);
    // Inside the caller's transaction: deletes the header, writing its
    // deletion log entry naming `logWindow` unless that is null. False when
    // there is no such document.
    static bool removeHeader(const DocumentKind &kind, Database &db, const QString &series, double number,
                             const QString &logWindow);

    // Recomputes and stores the bases of a document from its lines, inside
    // the caller's transaction (which must hold the header's row lock on
    // PostgreSQL: see lockHeader()).
    static void recomputeBases(const DocumentKind &kind, Database &db, const QString &series, double number);
    // Locks the header's row for the running transaction and returns it
    // (fields of the table, no calculated fields); none when the document
    // does not exist.
    static std::optional<Record> lockHeader(const DocumentKind &kind, Database &db, const QString &series,
                                            double number);

    // The question before saving a line whose rate is none of the
    // document's own rates (caption "Atención", default "No").
    static QString unmatchedRateQuestion(double rate);
    static QString missingMessage(const DocumentKind &kind);
    static QString saveFailedMessage() { return QStringLiteral("error al grabar linea"); }
    static QString readOnlyMessage(const DocumentKind &kind);

    // Moves `delta` units into the stock of a stock-controlled article, in
    // one statement (never read-modify-write); other articles and an empty
    // code are left alone.
    static void moveStock(Database &db, const QString &code, double delta);

    // The amount of a line of that kind (its calculated `importe`); 0 when
    // it cannot be calculated.
    static double lineAmount(const DocumentKind &kind, double price, double discount, double quantity);

private:
    // Stores the bases of the document from its lines and the rates given.
    static void storeBases(const DocumentKind &kind, Database &db, const QString &series, double number,
                           const std::array<double, 3> &rates);
};

} // namespace molvar
