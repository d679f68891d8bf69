/*
 * Picks the closed, uninvoiced notes of one clinic. restrict() narrows a notes view through an
 * index range, and release() returns it to primary order. stillSelectable() and total() re-read
 * each chosen note by key in their own view, so notes that no longer qualify drop out, and total()
 * sums the `tbase` of those that remain.
 */
#include "noteselection.h"

#include "componentcatalog.h"
#include "database.h"
#include "documenttotals.h"
#include "record.h"
#include "tablecomponent.h"

namespace molvar {

namespace {

const QString kSeries = QStringLiteral("Serie");
const QString kNumber = QStringLiteral("Albaran");

bool selectable(const Record &note, double clinic)
{
    // A note qualifies only with an empty invoice series, invoice 0, this clinic's code and a
    // `Marca` of "S" after trimming and upper-casing.
    return note.asString(QStringLiteral("Serief")).trimmed().isEmpty() && note.asFloat(QStringLiteral("Factura")) == 0
        && note.asFloat(QStringLiteral("Cliente")) == clinic
        && note.asString(QStringLiteral("Marca")).trimmed().toUpper() == QLatin1String("S");
}

} // namespace

void NoteSelection::restrict(TableComponent &notes, double clinic)
{
    // The leading fields of the index `ifactura`, so that the index serves
    // it: no invoice series (stored empty), invoice 0 (as every note is
    // written), the clinic, closed.
    notes.clearConditions();
    notes.setIndexName(QStringLiteral("ifactura"));
    const QVariantList key{QString(), 0.0, clinic, QStringLiteral("S")};
    // Equal low and high keys confine the view to rows matching all four key values.
    notes.setRange(key, key);
    notes.first();
}

void NoteSelection::release(TableComponent &notes)
{
    notes.clearConditions();
    notes.cancelRange();
    notes.setPrimaryOrder();
}

QString NoteSelection::resultText(const NoteId &note)
{
    // Series "A" and number 15 give "A15", since fixed notation keeps the number free of decimals
    // and exponent.
    return note.series + QString::number(note.number, 'f', 0);
}

QList<NoteSelection::NoteId> NoteSelection::stillSelectable(Database &db, double clinic, const QList<NoteId> &notes)
{
    const ComponentDef *def = ComponentCatalog::instance().component(QStringLiteral("tdm1.alb"));
    TableComponent view(db, *def);
    view.setPageSize(2);
    view.open();
    QList<NoteId> result;
    for (const NoteId &id : notes) {
        if (view.findKey({id.series, id.number}) && selectable(view.record(), clinic))
            result.append(id);
    }
    return result;
}

double NoteSelection::total(Database &db, double clinic, const QList<NoteId> &notes)
{
    const ComponentDef *def = ComponentCatalog::instance().component(QStringLiteral("tdm1.alb"));
    TableComponent view(db, *def);
    view.setPageSize(2);
    view.open();
    // The amounts are summed in long double and rounded once at the end by DocumentTotals::rnd2,
    // not after each addition.
    long double sum = 0;
    for (const NoteId &id : notes) {
        if (view.findKey({id.series, id.number}) && selectable(view.record(), clinic))
            sum += view.asFloat(QStringLiteral("tbase"));
    }
    return double(DocumentTotals::rnd2(sum));
}

} // namespace molvar
