/*
 * Backs the predefined reports with fixed tables of list reports and document files, plus small
 * queries on a company Database. firstAndLast reads the first and last record of a list's table in
 * the chosen order. listParameters turns those bounds into the named parameters a list report file
 * takes. The document helpers map each Document to its report file, title and export path, and
 * codeRange, nameOf and seriesCodes read picker values from tables with a "Codigo" column.
 */
#include "predefinedreports.h"

#include "database.h"

#include <QSqlQuery>

namespace molvar {

namespace {

QString column(const QString &name)
{
    // Wraps a name in double quotes so it is read as an SQL identifier.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

const QList<PredefinedReports::ListReport> &PredefinedReports::lists()
{
    // Built once on first use; list() hands out pointers into this list, which stays alive for the
    // rest of the run. The last field is true for the two entries whose codes are kept as text.
    static const QList<ListReport> all = {
        {QStringLiteral("clipac"), QStringLiteral("Clientes-Pacientes"), QStringLiteral("clientes"), QStringLiteral("Codigo"),
         QStringLiteral("Nombre"), QStringLiteral("clientes_pacientes.qr2"), false},
        {QStringLiteral("dencol"), QStringLiteral("Dentistas-Colegiados"), QStringLiteral("dentistas"), QStringLiteral("Codigo"),
         QStringLiteral("Nombre"), QStringLiteral("dentistas_colegiados.qr2"), false},
        {QStringLiteral("proveed"), QStringLiteral("Proveedores"), QStringLiteral("proveedores"), QStringLiteral("Codigo"),
         QStringLiteral("Nombre"), QStringLiteral("proveedores.qr2"), true},
        {QStringLiteral("articul"), QStringLiteral("Articulos"), QStringLiteral("articulos"), QStringLiteral("Codigo"),
         QStringLiteral("Descripcion"), QStringLiteral("articulos.qr2"), true},
    };
    return all;
}

const PredefinedReports::ListReport *PredefinedReports::list(const QString &keyword)
{
    for (const ListReport &r : lists()) {
        // An exact, case-sensitive match on the keyword.
        if (r.keyword == keyword)
            return &r;
    }
    return nullptr;
}

std::optional<std::pair<PredefinedReports::Bound, PredefinedReports::Bound>>
PredefinedReports::firstAndLast(Database &company, const ListReport &report, bool alphabetical)
{
    // Names and fields come from the declarations above, never from the user.
    const QString code = column(report.codeField);
    const QString name = column(report.nameField);
    const auto edge = [&](bool last) -> std::optional<Bound> {
        const QString direction = last ? QStringLiteral(" DESC") : QString();
        // Alphabetical order sorts by the SQL function molvar_sortkey of the name, with the code
        // as tie-breaker, and reverses both for the last record, e.g. molvar_sortkey("Nombre")
        // DESC, "Codigo" DESC. Otherwise the order is by code alone.
        const QString order = alphabetical
            ? QStringLiteral("molvar_sortkey(%1)%3, %2%3").arg(name, code, direction)
            : code + direction;
        QSqlQuery q = company.exec(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4 LIMIT 1")
                                       .arg(code, name, report.table, order));
        if (!q.next())
            return std::nullopt;
        Bound b;
        const QVariant c = q.value(0);
        // Numeric codes print with no decimals, so a stored 12.0 becomes "12"; text codes are kept
        // as read.
        b.code = report.textCode ? c.toString() : QString::number(c.toDouble(), 'f', 0);
        b.name = q.value(1).toString();
        return b;
    };
    const std::optional<Bound> first = edge(false);
    // No first record means the table is empty.
    if (!first)
        return std::nullopt;
    // If the second query finds nothing, the first record stands for both ends.
    return std::make_pair(*first, edge(true).value_or(*first));
}

QVariantHash PredefinedReports::listParameters(bool alphabetical, const Bound &from, const Bound &to)
{
    QVariantHash p;
    // Stored as the integer 1 or 0, not as a boolean.
    p.insert(QStringLiteral("alfabetico"), alphabetical ? 1 : 0);
    // Only the bounds of the chosen order are set; the other pair of parameters is left out of the
    // hash.
    if (alphabetical) {
        p.insert(QStringLiteral("nombre1"), from.name);
        p.insert(QStringLiteral("nombre2"), to.name);
    } else {
        p.insert(QStringLiteral("desde"), from.code);
        p.insert(QStringLiteral("hasta"), to.code);
    }
    return p;
}

QString PredefinedReports::documentFile(Document document)
{
    switch (document) {
    case Document::Invoices: return QStringLiteral("facturas_emitidas.qr2");
    case Document::PendingNotes: return QStringLiteral("albaranes_pendientes.qr2");
    case Document::InvoicedNotes: return QStringLiteral("albaranes_facturados.qr2");
    case Document::WorkOrders: return QStringLiteral("ordenes_trabajo.qr2");
    }
    // Reached only for a value outside the enum, which gives empty text; the same holds for the
    // two functions below.
    return QString();
}

QString PredefinedReports::documentTitle(Document document)
{
    switch (document) {
    case Document::Invoices: return QStringLiteral("Facturas-Clientes");
    case Document::PendingNotes: return QStringLiteral("Albaranes pendientes de facturar");
    case Document::InvoicedNotes: return QStringLiteral("Relación de albaranes de clinicas facturados");
    case Document::WorkOrders: return QStringLiteral("Ordenes de trabajo");
    }
    return QString();
}

QString PredefinedReports::exportFile(Document document)
{
    switch (document) {
    case Document::Invoices: return QStringLiteral("exportar/factucli.xls");
    case Document::PendingNotes: return QStringLiteral("exportar/albar_pend.xls");
    case Document::InvoicedNotes: return QStringLiteral("exportar/albar_fras.xls");
    case Document::WorkOrders: return QStringLiteral("exportar/ordenes_trabajo.xls");
    }
    return QString();
}

QString PredefinedReports::workOrderKind(int choice)
{
    switch (choice) {
    case 0: return QStringLiteral("cerrados");
    case 1: return QStringLiteral("sincerrar");
    case 2: return QStringLiteral("todos");
    // Any choice other than 0, 1 or 2, such as -1 when nothing is selected, gives "ninguno".
    default: return QStringLiteral("ninguno");
    }
}

std::optional<std::pair<double, double>> PredefinedReports::codeRange(Database &company, const QString &table)
{
    QSqlQuery q = company.exec(QStringLiteral("SELECT MIN(\"Codigo\"), MAX(\"Codigo\") FROM %1").arg(table));
    // MIN over an empty table still returns one row holding NULL, so the null check is what marks
    // an empty table.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    // Both codes come back as doubles whatever the column holds.
    return std::make_pair(q.value(0).toDouble(), q.value(1).toDouble());
}

std::optional<QString> PredefinedReports::nameOf(Database &company, const QString &table, double code)
{
    // The code goes in through the '?' placeholder, while the table name is placed in the query
    // text.
    QSqlQuery q = company.exec(QStringLiteral("SELECT \"Nombre\" FROM %1 WHERE \"Codigo\" = ?").arg(table), {code});
    // If several records share the code, the first row returned gives the name.
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

QStringList PredefinedReports::seriesCodes(Database &company)
{
    QStringList codes;
    // Series codes are returned in "Codigo" order, read as text.
    QSqlQuery q = company.exec(QStringLiteral("SELECT \"Codigo\" FROM seriesfras ORDER BY \"Codigo\""));
    while (q.next())
        codes.append(q.value(0).toString());
    return codes;
}

} // namespace molvar
