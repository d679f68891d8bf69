/*
 * Reads the global database's two report tables and seeds them with a default tree. read() serves
 * both tables with one SELECT, adding the "Plantilla" column only for the reports table.
 * installDelivered() inserts fixed category and report rows inside one transaction, and only when
 * the categories table has no rows.
 */
#include "reporttree.h"

#include "database.h"
#include "transaction.h"

#include <QSqlQuery>

namespace molvar {

namespace {

const QString kCategories = QStringLiteral("infor1");
const QString kReports = QStringLiteral("inform1");

QList<ReportTree::Node> read(Database &global, const QString &table, bool withTemplate)
{
    QList<ReportTree::Node> out;
    // The table name is spliced into the text; it only ever comes from the two constants above.
    QSqlQuery q = global.exec(QStringLiteral("SELECT \"PADRE\", \"CODIGO\", \"TITULO\", \"PROCEDIMIENTO\"%1 FROM %2 "
                                             "ORDER BY \"PADRE\", \"CODIGO\"")
                                  .arg(withTemplate ? QStringLiteral(", \"Plantilla\"") : QString(), table));
    while (q.next()) {
        ReportTree::Node n;
        n.parent = q.value(0).toInt();
        n.code = q.value(1).toInt();
        n.title = q.value(2).toString();
        // Blanks around the stored keyword are removed, so it can be compared as the keyword
        // functions give it.
        n.procedure = q.value(3).toString().trimmed();
        if (withTemplate)
            n.templateFile = q.value(4).toString().trimmed();
        out.append(n);
    }
    return out;
}

} // namespace

QList<ReportTree::Node> ReportTree::categories(Database &global)
{
    return read(global, kCategories, false);
}

QList<ReportTree::Node> ReportTree::reports(Database &global)
{
    return read(global, kReports, true);
}

void ReportTree::installDelivered(Database &global)
{
    Transaction tx(global);
    // Even one category row leaves the whole tree untouched, report rows included.
    if (global.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(kCategories)).toInt() > 0)
        return;
    // Fields in order: parent, code, title, procedure, template. A report sits under the category
    // with the same parent, so a report with parent 20 falls under "Facturas, albaranes, etc...".
    const QList<Node> categories = {
        {10, 1, QStringLiteral("Ficheros Maestros"), {}, {}},
        {20, 2, QStringLiteral("Facturas, albaranes, etc..."), {}, {}},
        {30, 3, QStringLiteral("Otros tipos de documentos"), {}, {}},
    };
    const QList<Node> reports = {
        {10, 1, QStringLiteral("Clientes-Pacientes"), clientsKeyword(), {}},
        {10, 2, QStringLiteral("Dentistas-Colegiados"), dentistsKeyword(), {}},
        {10, 3, QStringLiteral("Proveedores"), suppliersKeyword(), {}},
        {10, 4, QStringLiteral("Articulos"), articlesKeyword(), {}},
        {20, 1, QStringLiteral("Facturas-Clientes"), invoicesKeyword(), {}},
        {20, 2, QStringLiteral("Albaranes pendientes"), pendingNotesKeyword(), {}},
        {20, 3, QStringLiteral("Albaranes facturados"), invoicedNotesKeyword(), {}},
        {20, 4, QStringLiteral("Ordenes de trabajo"), workOrdersKeyword(), {}},
        {30, 1, QStringLiteral("Facturas de proveedores"), supplierInvoicesKeyword(), {}},
        {30, 2, QStringLiteral("Gastos por grupos"), expenseGroupsKeyword(), {}},
    };
    for (const Node &n : categories)
        global.exec(QStringLiteral("INSERT INTO %1 (\"PADRE\", \"CODIGO\", \"TITULO\") VALUES (?, ?, ?)").arg(kCategories),
                    {n.parent, n.code, n.title});
    // No "Plantilla" is written, so every delivered report runs by its keyword.
    for (const Node &n : reports)
        global.exec(QStringLiteral("INSERT INTO %1 (\"PADRE\", \"CODIGO\", \"TITULO\", \"PROCEDIMIENTO\") VALUES (?, ?, ?, ?)")
                        .arg(kReports),
                    {n.parent, n.code, n.title, n.procedure});
    global.noteChanged(kCategories);
    global.noteChanged(kReports);
    tx.commit();
}

} // namespace molvar
