/*
 * Declares the work-order list window over component "par" as a ListWindowDef. A shared Proposal
 * carries the number prepareNew got from DocumentHeaders::appendNew to the editor hook, which
 * passes it to Tdlgpar only while the component is inserting. Deleting, printing and the mark
 * toggle each act on the order the component is on, read through its Serie and Albaran.
 */
#include "tbrwordenes.h"

#include "documentprintdialog.h"

#include "companysession.h"
#include "databaseerror.h"
#include "documentheaders.h"
#include "documentkind.h"
#include "documentparameters.h"
#include "listcontexts.h"
#include "promptservice.h"
#include "record.h"
#include "tablecomponent.h"
#include "tdlgpar.h"
#include "workorders.h"

#include <memory>

namespace molvar {

namespace {

// The number "Añadir" proposed for the order being added, which the editor
// hands to DocumentHeaders::store: shared by the declaration's two hooks.
struct Proposal
{
    // 0 until the first "Añadir"; afterwards it keeps the last number appended, which only an
    // insert uses.
    double number = 0;
};

// "Desmarcar" on the order the component is on.
void toggleMark(TableComponent &orders)
{
    // The default answer is No, and anything but Yes leaves the order untouched.
    if (!PromptService::instance().askYesNo(QStringLiteral("Atención"), WorkOrders::toggleQuestion(),
                                            PromptService::Icon::Question, PromptService::Answer::No))
        return;
    // Only DatabaseError is caught here; any other exception goes on to the caller.
    try {
        WorkOrders::toggleMark(orders);
    } catch (const DatabaseError &) {
        // Not reported: the order keeps its state (the list drops the edit).
    }
}

} // namespace

ListWindowDef Tbrwordenes::declaration(CompanySession &session)
{
    constexpr auto Right = Qt::AlignRight | Qt::AlignVCenter;
    constexpr auto Left = Qt::AlignLeft | Qt::AlignVCenter;
    using F = GridColumn::Format;
    ListWindowDef s;
    s.kind = kind();
    s.windowName = QStringLiteral("brwordenes");
    s.caption = QStringLiteral("Ordenes de trabajo");
    s.component = QStringLiteral("par");
    // Albaran holds the order number, shown as "NºParte" in plain text format.
    s.columns = {
        {QStringLiteral("Serie"), QStringLiteral("Serie"), Left, F::Text},
        {QStringLiteral("Albaran"), QStringLiteral("NºParte"), Right, F::Text},
        {QStringLiteral("Fecha"), QStringLiteral("Fecha"), Left, F::Date},
        {QStringLiteral("ctrabajo"), QStringLiteral("Código Trabajo"), Left, F::Text},
        {QStringLiteral("Cliente"), QStringLiteral("Clinica"), Right, F::Text},
        {QStringLiteral("Nombre"), QStringLiteral("Nombre clinica"), Left, F::Text},
        {QStringLiteral("Paciente"), QStringLiteral("Paciente"), Right, F::Text},
        {QStringLiteral("Nompaciente"), QStringLiteral("Nombre paciente"), Left, F::Text},
        {QStringLiteral("Ndentis"), QStringLiteral("Dentista"), Left, F::Text},
        {QStringLiteral("Fentrega"), QStringLiteral("Fecha entrega teorica"), Left, F::Date},
        {QStringLiteral("dia"), QStringLiteral("Día entrega"), Left, F::Text},
        {QStringLiteral("Tipoprot"), QStringLiteral("Protesis"), Left, F::Text},
        {QStringLiteral("Tecnico"), QStringLiteral("Tecnico"), Left, F::Text},
        {QStringLiteral("Marca"), QStringLiteral("Traspasada"), Left, F::Text},
        {QStringLiteral("total"), QStringLiteral("Total"), Right, F::Money},
    };
    s.searchFields = {QStringLiteral("Nombre"), QStringLiteral("Nompaciente")};
    s.searchEachField = true;
    s.exportFile = QStringLiteral("exportar/ordenes de trabajo.xls");
    // Held by a shared pointer so both lambdas keep the same Proposal after declaration returns.
    auto proposal = std::make_shared<Proposal>();
    // Runs on "Añadir" before the editor opens, so the editor hook reads the number just appended.
    s.prepareNew = [proposal](TableComponent &orders) {
        proposal->number = DocumentHeaders::appendNew(orders, DocumentKind::workOrder(),
                                                      DocumentParameters::read(orders.database()));
    };
    // The session is captured by reference, so it must outlive the list window.
    s.editor = [&session, proposal](TableComponent &orders, QWidget *parent) -> QDialog * {
        // In edit state 0 is passed, so a number left from an earlier "Añadir" never reaches an
        // order being modified.
        const bool isNew = orders.state() == TableComponent::State::Insert;
        // Tdlgpar takes the component before the session, the reverse of the delivery-note editor.
        return new Tdlgpar(orders, session, isNew ? proposal->number : 0, parent);
    };
    // The lines go with the order, giving back the stock they took.
    s.remove = [window = s.windowName](TableComponent &orders) {
        // The window name, captured by value as "brwordenes", goes to WorkOrders::remove with the
        // current order's keys.
        WorkOrders::remove(orders.database(), orders.asString(QStringLiteral("Serie")),
                           orders.asFloat(QStringLiteral("Albaran")), window);
    };
    // The print caption ends in a space, and printButton looks the button up by that exact text,
    // so the two must stay equal.
    s.commands = {
        {QStringLiteral("Imprimir orden "),
         [&session](TableComponent &orders) {
             DocumentPrintDialog::open(session, QStringLiteral("Tdlgparprn"), orders.asString(QStringLiteral("Serie")),
                                       orders.asFloat(QStringLiteral("Albaran")));
         },
         true},
        {QStringLiteral("Desmarcar"), &toggleMark, true},
    };
    return s;
}

// Everything comes from the declaration; the constructor adds nothing of its own.
Tbrwordenes::Tbrwordenes(CompanySession &session, bool selectionMode, QWidget *parent)
    : Tbrw2007(declaration(session), ListContexts::company(session), selectionMode, parent)
{
}

} // namespace molvar
