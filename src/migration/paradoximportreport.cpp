/*
 * Sums the per-table counts and renders the import report as tab-separated text in Spanish. It
 * gives an optional trial notice, one line per table followed by that table's indented notes, then
 * the refused rows, the invoice series and the amounts that do not match. Each of those three
 * sections appears only when it has entries, and the totals come last.
 */
#include "paradoximportreport.h"

namespace molvar {

namespace {

// Always two decimals, so 12.5 prints as 12.50.
QString amount(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

qint64 ParadoxImportReport::importedRows() const
{
    // The sum of each table's imported count. refusedRows() sums the tables' refused counts the
    // same way; neither counts the refusals list.
    qint64 n = 0;
    for (const Table &t : tables)
        n += t.imported;
    return n;
}

qint64 ParadoxImportReport::refusedRows() const
{
    qint64 n = 0;
    for (const Table &t : tables)
        n += t.refused;
    return n;
}

QString ParadoxImportReport::text() const
{
    QString out;
    // The trial notice comes first, so a trial report cannot be mistaken for a real one.
    out += dryRun ? QStringLiteral("Prueba sin escribir: nada se ha importado.\n") : QString();
    out += QStringLiteral("Tabla\tArchivo\tLeídas\tImportadas\tRechazadas\tEstado\n");
    for (const Table &t : tables) {
        QString state;
        switch (t.status) {
        case Status::Imported:
            // The code page shown is the one recorded on the table.
            state = QStringLiteral("leída (página de códigos %1)").arg(t.codePage);
            break;
        case Status::Missing:
            state = QStringLiteral("no existe el archivo");
            break;
        case Status::Unreadable:
            state = t.problem;
            break;
        }
        out += QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
                   .arg(t.table, t.file)
                   .arg(t.read)
                   .arg(t.imported)
                   .arg(t.refused)
                   .arg(state);
        // Each note is indented and prefixed with its table's name.
        for (const QString &note : t.notes)
            out += QStringLiteral("  %1: %2\n").arg(t.table, note);
    }
    if (!refusals.isEmpty()) {
        out += QStringLiteral("\nFilas rechazadas\nTabla\tFila\tCampo\tMotivo\n");
        for (const Refusal &r : refusals)
            out += QStringLiteral("%1\t%2\t%3\t%4\n").arg(r.table).arg(r.row).arg(r.field, r.reason);
    }
    if (!counters.isEmpty()) {
        out += QStringLiteral("\nSeries de facturas\tSiguiente número\n");
        for (const Counter &c : counters)
            out += QStringLiteral("%1\t%2\n").arg(c.series).arg(c.next, 0, 'f', 0);
    }
    if (!differences.isEmpty()) {
        out += QStringLiteral("\nImportes que no cuadran\nDocumento\tCampo\tGuardado\tCalculado\n");
        for (const Difference &d : differences)
            out += QStringLiteral("%1\t%2\t%3\t%4\n").arg(d.document, d.field, amount(d.stored), amount(d.computed));
    }
    // The totals come from importedRows() and refusedRows(), the per-table sums above.
    out += QStringLiteral("\n%1 filas importadas, %2 rechazadas\n").arg(importedRows()).arg(refusedRows());
    return out;
}

} // namespace molvar
