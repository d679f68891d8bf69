#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace molvar {

class Database;

// What the predefined reports of the reports tree need from the company's
// tables, without windows: the four lists chosen by a from/to range and the
// document reports chosen by clinic and dates, each with its report file
// (shipped into REPORT/) and the parameters that file declares.
class PredefinedReports
{
public:
    struct ListReport
    {
        QString keyword;    // "clipac"
        QString title;      // "Clientes-Pacientes"
        QString table;      // "clientes"
        QString codeField;  // "Codigo"
        QString nameField;  // "Nombre"
        QString file;       // "clientes_pacientes.qr2"
        bool textCode = false;
    };
    struct Bound
    {
        QString code;
        QString name;
    };

    static const QList<ListReport> &lists();
    // Null for a keyword that is not a list's.
    static const ListReport *list(const QString &keyword);

    // The first and the last record of the list's table in the order
    // chosen: by name (the name sort key, then the code) or by code. None
    // for an empty table.
    static std::optional<std::pair<Bound, Bound>> firstAndLast(Database &company, const ListReport &report,
                                                               bool alphabetical);
    // The parameters of a list run: the order, and the bounds of the order
    // chosen (the names whole, as long as they are).
    static QVariantHash listParameters(bool alphabetical, const Bound &from, const Bound &to);

    // The document reports.
    enum class Document { Invoices, PendingNotes, InvoicedNotes, WorkOrders };
    static QString documentFile(Document document);
    static QString documentTitle(Document document);
    // The export file proposed, under the program folder: "exportar/factucli.xls".
    static QString exportFile(Document document);
    // The work orders' kinds: " Tipo " none chosen, "Cerrados", "Sin cerrar",
    // "Todos", as the report file names them.
    static QString workOrderKind(int choice);

    // The smallest and largest code of a table with a numeric "Codigo"
    // (dentistas, prescrip); none when it is empty.
    static std::optional<std::pair<double, double>> codeRange(Database &company, const QString &table);
    // The name of a record of such a table; none when no record has that
    // code.
    static std::optional<QString> nameOf(Database &company, const QString &table, double code);
    // The codes of the invoice series, in order.
    static QStringList seriesCodes(Database &company);

    static QString noSeriesMessage() { return QStringLiteral("Seleccione al menos una serie"); }
};

} // namespace molvar
