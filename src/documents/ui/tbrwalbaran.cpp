/*
 * Declares the delivery-note list window as a ListWindowDef: its columns, search, export file,
 * footer, the hooks for adding, editing and deleting a note, and its commands. Each hook and
 * command acts on the note current in the table component it receives. The add hook and the editor
 * hook share one proposed number through a shared pointer, so the number prepareNew obtained is
 * the one the editor gets while the component is inserting. Outside selection mode, the
 * constructor turns on multi-row selection and rewires one command's button to read the grid's
 * chosen rows instead of the focused record.
 */
#include "tbrwalbaran.h"

#include "documentprintdialog.h"

#include "deliverynotes.h"
#include "documentheaders.h"
#include "documentkind.h"
#include "documentparameters.h"
#include "listcontexts.h"
#include "noteinvoiceopener.h"
#include "noteselection.h"
#include "promptservice.h"
#include "record.h"
#include "standardquestions.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tdlgalb.h"

#include <QAbstractProxyModel>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <memory>

namespace molvar {

namespace {

// A Yes/No question whose default answer is Yes; it returns true only on Yes.
bool ask(const QString &question)
{
    return PromptService::instance().askYesNo(QStringLiteral("Atención"), question, PromptService::Icon::Question,
                                              PromptService::Answer::Yes);
}

} // namespace

ListWindowDef Tbrwalbaran::declaration(CompanySession &session)
{
    constexpr auto Right = Qt::AlignRight | Qt::AlignVCenter;
    constexpr auto Left = Qt::AlignLeft | Qt::AlignVCenter;
    // The format defaults to plain text; only dates and money columns pass one.
    const auto column = [](const QString &field, const QString &title, Qt::Alignment alignment,
                           GridColumn::Format format = GridColumn::Format::Text) {
        return GridColumn{field, title, alignment, format};
    };
    ListWindowDef s;
    s.kind = kind();
    s.windowName = QStringLiteral("brwalbaran");
    s.caption = QStringLiteral("Albaranes a clinicas");
    s.component = DocumentKind::note().headerComponent;
    s.columns = {
        column(QStringLiteral("Serie"), QStringLiteral("Serie"), Left),
        column(QStringLiteral("Albaran"), QStringLiteral("Albarán"), Right),
        column(QStringLiteral("Fecha"), QStringLiteral("Fecha"), Left, GridColumn::Format::Date),
        column(QStringLiteral("Cliente"), QStringLiteral("Cliente"), Right),
        column(QStringLiteral("Nombre"), QStringLiteral("Nombre"), Left),
        column(QStringLiteral("Paciente"), QStringLiteral("Paciente"), Left),
        column(QStringLiteral("Nompaciente"), QStringLiteral("Nombre paciente"), Left),
        column(QStringLiteral("Nombrepres"), QStringLiteral("Dentista"), Left),
        column(QStringLiteral("ctrabajo"), QStringLiteral("Cod.Trabajo"), Left),
        column(QStringLiteral("Marca"), QStringLiteral("Marca"), Left),
        column(QStringLiteral("tbase"), QStringLiteral("Base"), Right, GridColumn::Format::Money),
        column(QStringLiteral("total"), QStringLiteral("Total"), Right, GridColumn::Format::Money),
        column(QStringLiteral("Serief"), QStringLiteral("Serie fra."), Left),
        column(QStringLiteral("Factura"), QStringLiteral("Factura"), Right),
        column(QStringLiteral("Fechafac"), QStringLiteral("Fecha fra."), Left, GridColumn::Format::Date),
    };
    s.searchFields = {QStringLiteral("Nombre"), QStringLiteral("Nompaciente")};
    s.searchEachField = true;
    s.exportFile = QStringLiteral("exportar/albaranes.xls");
    // The footer counts the notes shown on the Albaran column and sums their total.
    s.footer = {{QStringLiteral("Albaran"), ListWindowDef::Footer::Kind::Count},
                {QStringLiteral("total"), ListWindowDef::Footer::Kind::Sum}};

    // The number "Añadir" proposed, which the editor hands to the store
    // of a new note.
    auto proposed = std::make_shared<double>(0);
    // Runs on "Añadir" before the editor opens and keeps the number appendNew returned; the shared
    // pointer keeps that value alive in both lambdas after declaration returns.
    s.prepareNew = [proposed](TableComponent &notes) {
        *proposed = DocumentHeaders::appendNew(notes, DocumentKind::note(), DocumentParameters::read(notes.database()));
    };
    // The session is captured by reference, so it must outlive the list window.
    s.editor = [&session, proposed](TableComponent &notes, QWidget *parent) -> QDialog * {
        // Only an insert gets the proposed number. In edit state 0 is passed, so a number left
        // from an earlier "Añadir" never reaches a note being modified.
        const bool inserting = notes.state() == TableComponent::State::Insert;
        return new Tdlgalb(session, notes, inserting ? *proposed : 0, parent);
    };
    s.confirmDelete = &Tbrwalbaran::confirmDelete;
    // The removal itself decides about invoiced notes: on RemoveResult::Invoiced only the warning
    // is shown, and any other result gives no message here.
    s.remove = [](TableComponent &notes) {
        const Record note = notes.record();
        if (DeliveryNotes::remove(notes.database(), note.asString(QStringLiteral("Serie")),
                                  note.asFloat(QStringLiteral("Albaran")))
            == DeliveryNotes::RemoveResult::Invoiced)
            PromptService::instance().showMessage(QStringLiteral("Atención"), DeliveryNotes::invoicedDeleteMessage(),
                                                  PromptService::Icon::Warning);
    };
    // The invoice editor belongs to invoicing and is enabled once it is
    // registered. "Imprimir varios albaranes" works on the grid's chosen
    // rows: the window connects it (printSeveral) in place of this run.
    const bool invoicing = NoteInvoiceOpener::available();
    // Each command is its caption, its action on the current note and, last, whether it is
    // enabled; the two invoicing commands take the registry check made above.
    s.commands = {
        {QStringLiteral("Imprimir"),
         [&session](TableComponent &notes) {
             // Prints the focused note, found by its series and number.
             DocumentPrintDialog::open(session, QStringLiteral("Tdlgalbprn"), notes.asString(QStringLiteral("Serie")),
                                       notes.asFloat(QStringLiteral("Albaran")));
         },
         true},
        {QStringLiteral("Imprimir varios albaranes"), [](TableComponent &) {}, true},
        {QStringLiteral("Imprimir declaración conformidad"),
         [&session](TableComponent &notes) {
             // The series and number are read before the summary is stored, so the dialog opens on
             // the note that was current when the command ran.
             const QString series = notes.asString(QStringLiteral("Serie"));
             const double number = notes.asFloat(QStringLiteral("Albaran"));
             // The batch summary is stored first so the declaration dialog, opened afterwards,
             // finds it.
             DeliveryNotes::storeBatchSummary(notes);
             DocumentPrintDialog::open(session, QStringLiteral("Tdlgconfprn"), series, number);
         },
         true},
        {QStringLiteral("Cerrar"), &Tbrwalbaran::closeNote, true},
        {QStringLiteral("Abrir albarán cerrado"), &Tbrwalbaran::reopenNote, true},
        {QStringLiteral("Facturar albarán"), [&session](TableComponent &notes) { invoiceNote(session, notes); },
         invoicing},
        {QStringLiteral("Facturar varios albaranes"),
         [&session](TableComponent &) { NoteInvoiceOpener::open(session, {}, nullptr); }, invoicing},
    };
    return s;
}

// A non-zero Factura refuses the delete with the warning and asks nothing; otherwise the standard
// question decides.
bool Tbrwalbaran::confirmDelete(TableComponent &notes)
{
    // For example, Factura 0 goes on to the question, while Factura 57 stops here and returns
    // false.
    if (notes.asFloat(QStringLiteral("Factura")) != 0.0) {
        PromptService::instance().showMessage(QStringLiteral("Atención"), DeliveryNotes::invoicedDeleteMessage(),
                                              PromptService::Icon::Warning);
        return false;
    }
    return StandardQuestions::confirmDelete();
}

// When canClose refuses, nothing is shown at all. The second question is asked only after a Yes to
// the first, and both need Yes before the note is closed.
void Tbrwalbaran::closeNote(TableComponent &notes)
{
    if (!DeliveryNotes::canClose(notes.record()))
        return;
    if (!ask(DeliveryNotes::closeQuestion()) || !ask(DeliveryNotes::closeConfirmQuestion()))
        return;
    DeliveryNotes::close(notes, DeliveryNotes::CloseFrom::List);
}

// Like closing, but with a single question; a note that cannot be reopened is left without a
// message.
void Tbrwalbaran::reopenNote(TableComponent &notes)
{
    if (!DeliveryNotes::canReopen(notes.record()))
        return;
    if (!ask(DeliveryNotes::reopenQuestion()))
        return;
    DeliveryNotes::reopen(notes);
}

// The focused note goes alone, as a one-element list in NoteSelection's text form. Whether an
// invoice was saved is not looked at here, and the editor opens without a parent.
void Tbrwalbaran::invoiceNote(CompanySession &session, TableComponent &notes)
{
    const Record note = notes.record();
    if (!DeliveryNotes::canInvoice(note))
        return;
    if (!ask(DeliveryNotes::invoiceQuestion()))
        return;
    NoteInvoiceOpener::open(session,
                            {NoteSelection::resultText({note.asString(QStringLiteral("Serie")),
                                                        note.asFloat(QStringLiteral("Albaran"))})},
                            nullptr);
}

// The declaration is built before the base is constructed and handed to it whole.
Tbrwalbaran::Tbrwalbaran(CompanySession &session, bool selectionMode, QWidget *parent)
    : Tbrw2007(declaration(session), ListContexts::company(session), selectionMode, parent)
    , m_session(session)
{
    // In selection mode the grid keeps the base's selection behaviour and the print command keeps
    // its declared, empty action.
    if (selectionMode)
        return;
    // Several notes are chosen with Ctrl and Shift, as in any list.
    grid()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A command of the declaration runs on the focused record only: the
    // chosen rows are read here instead, before anything re-reads the grid.
    if (QPushButton *several = button(QStringLiteral("Imprimir varios albaranes"))) {
        // Drops every connection from this button's clicked signal whose receiver is this window,
        // then connects printSeveral, so one click prints the chosen rows once.
        disconnect(several, &QPushButton::clicked, this, nullptr);
        connect(several, &QPushButton::clicked, this, &Tbrwalbaran::printSeveral);
    }
}

// The view's selected rows are mapped down to source-model rows and de-duplicated. The source rows
// are then sorted, and each row's record gives a series and number; rows without a valid record
// are skipped.
QList<std::pair<QString, double>> Tbrwalbaran::chosenNotes() const
{
    QList<int> rows;
    for (QModelIndex index : grid()->selectionModel()->selectedRows()) {
        // Through the views of simple mode down to the model's own rows.
        const QAbstractItemModel *m = grid()->model();
        // Walks any depth of proxy models; with a plain model the loop never runs and the index is
        // used as it is.
        while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(m)) {
            index = proxy->mapToSource(index);
            m = proxy->sourceModel();
        }
        if (index.isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    // The result follows the model's row order, not the order of clicking. For example, picking
    // source rows 7 and then 3 prints 3 before 7.
    std::sort(rows.begin(), rows.end());
    QList<std::pair<QString, double>> notes;
    for (int row : std::as_const(rows)) {
        // Reads the record at that model row, not the component's current one.
        const Record note = model().currentRecord(row);
        if (note.isValid())
            notes.append({note.asString(QStringLiteral("Serie")), note.asFloat(QStringLiteral("Albaran"))});
    }
    return notes;
}

// With nothing chosen, no dialog opens. Each dialog gets this window as parent.
void Tbrwalbaran::printSeveral()
{
    // One dialog after the other: the next opens when the previous closes.
    for (const auto &[series, number] : chosenNotes())
        DocumentPrintDialog::open(m_session, QStringLiteral("Tdlgalbprn"), series, number, this);
}

} // namespace molvar
