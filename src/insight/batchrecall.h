#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QIODevice;

namespace molvar {

class ReadOnlySession;

// Batch recall: every delivery note and direct invoice whose feature and
// batch records (caracprote1 of the note lines, caracprote of the invoice
// lines) carry a batch, with the document, its clinic, prescriber and
// patient, the line's article and the material, ordered by clinic, date
// and document so that the rows of a clinic come together.
//
// An exact batch is found through the index on `Lote` of both tables (the
// text as typed or in upper case, as the editors store it); a batch
// containing the text compares the upper-cased batch with LIKE, which reads
// every feature record. Everything runs on a read-only session, bound.
class BatchRecall
{
public:
    enum class Match { Exact, Containing };
    enum class Source { DeliveryNote, DirectInvoice };

    struct Query
    {
        QString batch;
        Match match = Match::Exact;
        std::optional<double> material; // the material code (`codigo`)
        QDate from;                     // invalid: no lower bound
        QDate to;                       // invalid: no upper bound
    };

    struct Row
    {
        Source source = Source::DeliveryNote;
        QDate date;
        QString series;
        double number = 0;
        double line = 0;
        double clinic = 0;
        QString clinicName;
        double prescriber = 0;
        QString prescriberName;
        QString patient;
        QString patientName;
        QString article;
        QString articleName;
        double material = 0;
        QString materialName;
        QString batch;
    };

    struct ClinicGroup
    {
        double clinic = 0;
        QString clinicName;
        QList<Row> rows;
    };

    // Throws DatabaseError with the message of the first fault: no batch,
    // a date range that ends before it starts.
    static void check(const Query &query);
    // Checks, then reads. Throws DatabaseError.
    static QList<Row> find(ReadOnlySession &session, const Query &query);
    // Consecutive rows of the same clinic, in the order found.
    static QList<ClinicGroup> byClinic(const QList<Row> &rows);

    // "Líneas: 3. Clínicas: 2." under the grid and after the command's rows.
    static QString summary(qsizetype rows, qsizetype clinics);
    // "Albarán" or "Factura".
    static QString sourceText(Source source);
    // The columns of a row as the window, the CSV and the command show them.
    static QStringList columnTitles();
    static QStringList cells(const Row &row);
    // The rows as CSV as the list windows export it: UTF-8 with a
    // byte-order mark, ";" between fields, dates "dd/mm/yyyy", numbers with
    // a decimal comma. False when the device refused the write.
    static bool writeCsv(const QList<Row> &rows, QIODevice &out);

    static QString noBatchMessage() { return QStringLiteral("Escriba el lote que busca."); }
    static QString badRangeMessage() { return QStringLiteral("La fecha final es anterior a la inicial."); }

    BatchRecall() = delete;
};

} // namespace molvar
