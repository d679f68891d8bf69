/*
 * Declares the two expense-concept windows as plain data: a grid list and a lookup picker. Both
 * read the congi component, create new rows with ExpenseConcepts::appendNew, edit them in a
 * Tdlgcongi dialog, and hand back the Codigo field as the ExpenseConcept selection.
 * conceptEditor() is the shared factory that builds the dialog over the table the window passes
 * in.
 */
#include "conceptlists.h"

#include "expenseconcepts.h"
#include "selectionvalues.h"
#include "tablecomponent.h"
#include "tdlgcongi.h"

namespace molvar {

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

QDialog *conceptEditor(TableComponent &table, QWidget *parent)
{
    return new Tdlgcongi(table, parent);
}

} // namespace

ListWindowDef ConceptLists::list()
{
    ListWindowDef s;
    s.kind = listKind();
    // The window name is the kind without its first letter.
    s.windowName = listKind().mid(1);
    s.caption = QStringLiteral("Grupos de gastos");
    s.component = QStringLiteral("congi");
    // The code column is right-aligned but shown with the text format.
    s.columns = {{QStringLiteral("Codigo"), QStringLiteral("Código"), kRight, GridColumn::Format::Text},
                 {QStringLiteral("Des"), QStringLiteral("Descripción"), kLeft, GridColumn::Format::Text},
                 {QStringLiteral("Gi"), QStringLiteral("Gastos / Ingreso"), kLeft, GridColumn::Format::Text}};
    s.searchFields = {QStringLiteral("Des")};
    s.selection = ListSelection{SelectionValues::Kind::ExpenseConcept, QStringLiteral("Codigo"), QString()};
    s.prepareNew = &ExpenseConcepts::appendNew;
    s.editor = &conceptEditor;
    return s;
}

LookupWindowDef ConceptLists::picker(bool selectionMode)
{
    LookupWindowDef s;
    s.kind = pickerKind();
    s.windowName = pickerKind().mid(1);
    s.caption = QStringLiteral("Conceptos. Grupos de gastos");
    s.component = QStringLiteral("congi");
    s.columns = {{QStringLiteral("Codigo"), QStringLiteral("Código"), kRight, GridColumn::Format::Text},
                 {QStringLiteral("Des"), QStringLiteral("Descripción"), kLeft, GridColumn::Format::Text}};
    s.orders = {{QStringLiteral("Código "), QString(), {}, QStringLiteral("Codigo")},
                {QStringLiteral("Nombre"), QStringLiteral("nom"), {}, QStringLiteral("Des")}};
    // Order index 1 is "Nombre", used in selection mode; index 0 is "Código ", used otherwise.
    s.startOrder = selectionMode ? 1 : 0;
    s.selection = ListSelection{SelectionValues::Kind::ExpenseConcept, QStringLiteral("Codigo"), QString()};
    s.prepareNew = &ExpenseConcepts::appendNew;
    s.editor = &conceptEditor;
    return s;
}

} // namespace molvar
