/*
 * Builds the definition of the "Facturas" list window and the handlers behind its commands. The
 * direct invoice editor and its defaults are held in function-local statics set by
 * setDirectEditor. The add and edit callbacks read them when they run, not when the definition is
 * built. Deleting goes through confirmRemove and then remove. Whether VERI*FACTU is on is read
 * once while building: it decides the "Anulada" column, the "Anular" label and the "Rectificar"
 * command.
 */
#include "invoicelists.h"

#include "directinvoices.h"
#include "documentprintdialog.h"
#include "printdialogdef.h"

#include "directinvoices.h"

#include "companysession.h"
#include "databaseerror.h"
#include "documentparameters.h"
#include "invoiceregistry.h"
#include "invoices.h"
#include "modalrunner.h"
#include "noteinvoiceopener.h"
#include "promptservice.h"
#include "record.h"
#include "standardquestions.h"
#include "tablecomponent.h"
#include "tdlgfraauto.h"
#include "tdlgrectifica.h"
#include "tdm1.h"
#include "verifactusettings.h"

#include <QDate>
#include <QDialog>

namespace molvar {

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// A function-local static, empty until setDirectEditor assigns it; bool(editor) is how every
// caller tests for it.
InvoiceLists::DirectEditor &directEditor()
{
    static InvoiceLists::DirectEditor editor;
    return editor;
}

InvoiceLists::DirectDefaults &directDefaults()
{
    static InvoiceLists::DirectDefaults defaults;
    return defaults;
}

// Trimmed and uppercased before comparing, so " d" also counts as a direct invoice.
bool isDirect(const TableComponent &invoices)
{
    return invoices.asString(QStringLiteral("Tipofra")).trimmed().toUpper() == QLatin1String("D");
}

} // namespace

// Replaces both at once; an empty `defaults` makes prepareNew fall back to newDirectInvoice.
void InvoiceLists::setDirectEditor(DirectEditor editor, DirectDefaults defaults)
{
    directEditor() = std::move(editor);
    directDefaults() = std::move(defaults);
}

bool InvoiceLists::hasDirectEditor()
{
    return bool(directEditor());
}

void InvoiceLists::newDirectInvoice(TableComponent &invoices)
{
    // The cursor goes into insert state first, so the defaults are written into the new row.
    invoices.append();
    DirectInvoices::applyNewDefaults(invoices);
}

void InvoiceLists::remove(TableComponent &invoices)
{
    const Record invoice = invoices.record();
    // Series and number come from a copy of the current record, taken before Invoices::remove
    // changes anything.
    const Invoices::RemoveResult result =
        Invoices::remove(invoices.database(), invoice.asString(QStringLiteral("SERIE")),
                         invoice.asFloat(QStringLiteral("Numfra")), deleteWindowName());
    // Under VERI*FACTU a registered invoice is annulled instead (the
    // question said so).
    if (result == Invoices::RemoveResult::Collected)
        PromptService::instance().showMessage(Invoices::collectedCaption(), Invoices::collectedMessage(),
                                              PromptService::Icon::Warning);
}

bool InvoiceLists::confirmRemove(TableComponent &invoices)
{
    const QString series = invoices.asString(QStringLiteral("SERIE"));
    const double number = invoices.asFloat(QStringLiteral("Numfra"));
    // When the invoice would really be deleted, the standard question decides.
    if (!Invoices::annulsInsteadOfDeleting(invoices.database(), series, number))
        return StandardQuestions::confirmDelete();
    // An invoice already annulled is refused with a warning and returns false, so nothing is
    // removed.
    if (InvoiceRegistry::isAnnulled(invoices.database(), series, number)) {
        PromptService::instance().showMessage(QStringLiteral("Aviso"), InvoiceRegistry::annulledMessage(),
                                              PromptService::Icon::Warning);
        return false;
    }
    // Defaults to No, so an unanswered prompt annuls nothing.
    return PromptService::instance().askYesNo(QStringLiteral("Anular factura"),
                                              Invoices::annulQuestion(InvoiceRegistry::printedNumber(series, number)),
                                              PromptService::Icon::Question, PromptService::Answer::No);
}

// The callbacks capture `session` by reference, so the session must outlive the returned
// definition.
ListWindowDef InvoiceLists::invoices(CompanySession &session)
{
    // Format defaults to Text; only dates and money amounts pass another.
    const auto column = [](const QString &field, const QString &title, Qt::Alignment alignment,
                           GridColumn::Format format = GridColumn::Format::Text) {
        return GridColumn{field, title, alignment, format};
    };
    const auto money = GridColumn::Format::Money;
    const auto date = GridColumn::Format::Date;
    ListWindowDef s;
    s.kind = kind();
    s.windowName = QStringLiteral("brwfactura");
    s.caption = QStringLiteral("Facturas");
    s.component = QStringLiteral("fra");
    // Columns without a title of their own show the field's title.
    s.columns = {
        column(QStringLiteral("SERIE"), QStringLiteral("Serie"), kLeft),
        column(QStringLiteral("Numfra"), QStringLiteral("Factura"), kRight),
        column(QStringLiteral("FECHA"), QStringLiteral("Fecha"), kLeft, date),
        column(QStringLiteral("Dentista"), QStringLiteral("Cod.Clinica"), kRight),
        column(QStringLiteral("Razonsoc"), QStringLiteral("Nombre"), kLeft),
        column(QStringLiteral("nprescriptor"), QStringLiteral("Cod.Presc"), kRight),
        column(QStringLiteral("Nomdentista"), QStringLiteral("Nombre Presc"), kLeft),
        column(QStringLiteral("IMPORTE"), QStringLiteral("Importe"), kRight, money),
        column(QStringLiteral("DTO"), QStringLiteral("Dto"), kRight),
        column(QStringLiteral("IVA"), QStringLiteral("%Iva"), kRight),
        column(QStringLiteral("COBRADO"), QStringLiteral("Cobrado"), kLeft),
        column(QStringLiteral("Codpaciente"), QStringLiteral("Cod.Paciente"), kLeft),
        column(QStringLiteral("Paciente"), QString(), kLeft),
        column(QStringLiteral("Fechanac"), QStringLiteral("Fec.Nac"), kLeft, date),
        column(QStringLiteral("Compensacion"), QString(), kLeft),
        column(QStringLiteral("Sustitucion"), QString(), kLeft),
        column(QStringLiteral("Fechafabri"), QStringLiteral("Fec.Fabr."), kLeft, date),
        column(QStringLiteral("idto"), QStringLiteral("Imp.Dto"), kRight, money),
        column(QStringLiteral("base"), QStringLiteral("Base Imp."), kRight, money),
        column(QStringLiteral("total"), QStringLiteral("Total"), kRight, money),
        column(QStringLiteral("Colegiado"), QString(), kRight),
        column(QStringLiteral("Cif"), QString(), kLeft),
        column(QStringLiteral("ntipoprot"), QString(), kRight),
        column(QStringLiteral("Tipoprotesis"), QString(), kLeft),
        column(QStringLiteral("ntecnico"), QString(), kRight),
        column(QStringLiteral("Tecnico"), QString(), kLeft),
        column(QStringLiteral("Tipofra"), QString(), kLeft),
        column(QStringLiteral("ncolor"), QString(), kLeft),
        column(QStringLiteral("color"), QString(), kRight),
    };
    // Annulled invoices stay in the list, marked (grey, struck through,
    // "Sí" under "Anulada" where VERI*FACTU is on).
    s.rowMark.field = annulledColumn();
    s.rowMark.text = QStringLiteral("Sí");
    // The annulled rows are obtained through a callback given the database, not computed here.
    s.rowMark.rows = [](Database &db) { return InvoiceRegistry::annulledInvoiceRows(db); };
    // A session with no company counts as VERI*FACTU off.
    const bool verifactu = session.company() && VerifactuSettings::isOn(session.company()->database());
    if (verifactu)
        s.columns.insert(3, column(annulledColumn(), annulledColumn(), kLeft));
    s.searchFields = {QStringLiteral("Nomdentista"), QStringLiteral("Paciente")};
    // Each listed field is searched on its own, so a match in either name keeps the invoice.
    s.searchEachField = true;
    s.exportFile = QStringLiteral("exportar/facturas.xls");
    // The footer counts invoice numbers and sums the amount, discount, base and total columns.
    s.footer = {{QStringLiteral("Numfra"), ListWindowDef::Footer::Kind::Count},
                {QStringLiteral("IMPORTE"), ListWindowDef::Footer::Kind::Sum},
                {QStringLiteral("idto"), ListWindowDef::Footer::Kind::Sum},
                {QStringLiteral("base"), ListWindowDef::Footer::Kind::Sum},
                {QStringLiteral("total"), ListWindowDef::Footer::Kind::Sum}};

    // Without the direct invoice editor there is nothing to add: the
    // factory disables "Añadir", and the keypad's "+" finds no editor.
    s.prepareNew = [&session](TableComponent &invoices) {
        // Without an editor, preparing a new invoice leaves the cursor as it is.
        if (!directEditor())
            return;
        if (directDefaults())
            directDefaults()(session, invoices);
        else
            newDirectInvoice(invoices);
    };
    // A direct invoice is complete when its editor is accepted: then it is
    // issued (registered under VERI*FACTU) and no longer changes.
    const auto issuing = [](QDialog *editor, TableComponent &invoices) -> QDialog * {
        // A null editor is passed through unchanged. The connection's context is the editor, so
        // the handler goes away with it, but it holds `invoices` by reference and reads series and
        // number only on acceptance.
        if (editor) {
            QObject::connect(editor, &QDialog::accepted, editor, [&invoices] {
                try {
                    DirectInvoices::issue(invoices.database(), invoices.asString(QStringLiteral("SERIE")),
                                          invoices.asFloat(QStringLiteral("Numfra")));
                } catch (const DatabaseError &e) {
                    // Issuing errors are shown, not rethrown, so the accepted dialog still closes.
                    PromptService::instance().showError(e);
                }
            });
        }
        return editor;
    };
    s.editor = [&session, issuing](TableComponent &invoices, QWidget *parent) -> QDialog * {
        // Insert always uses the direct editor; Edit picks by `Tipofra`; any other state gets no
        // dialog.
        switch (invoices.state()) {
        case TableComponent::State::Insert:
            return directEditor() ? issuing(directEditor()(session, invoices, parent), invoices) : nullptr;
        case TableComponent::State::Edit:
            if (isDirect(invoices))
                return directEditor() ? issuing(directEditor()(session, invoices, parent), invoices) : nullptr;
            // Every invoice that is not direct is edited in Tdlgfraauto, whether or not the direct
            // editor is set.
            return new Tdlgfraauto(session, invoices, parent);
        default:
            return nullptr;
        }
    };
    s.confirmDelete = &InvoiceLists::confirmRemove;
    s.remove = &InvoiceLists::remove;
    // Under VERI*FACTU an issued invoice is annulled, never deleted, and
    // corrected by a rectifying one.
    if (verifactu)
        s.removeText = QStringLiteral("Anular");
    // Read once while building; it is passed as the third element of the "Facturar varios
    // albaranes" command.
    const bool invoicing = NoteInvoiceOpener::available();
    s.commands = {
        // An invoice of notes opens the invoice print dialog, any other
        // the direct-invoice one.
        {QStringLiteral("Imprimir"),
         [&session](TableComponent &invoices) {
             // The print dialog class is chosen from the invoice's `Tipofra`.
             DocumentPrintDialog::open(session,
                                       PrintDialogs::forInvoice(invoices.asString(QStringLiteral("Tipofra"))).className,
                                       invoices.asString(QStringLiteral("SERIE")), invoices.asFloat(QStringLiteral("Numfra")));
         },
         true},
        // Only a direct invoice has a declaration: its batches summary is
        // rebuilt first.
        {QStringLiteral("Imprimir declaración conformidad"),
         [&session](TableComponent &invoices) {
             // On an invoice that is not direct, the command does nothing.
             if (!isDirect(invoices))
                 return;
             const QString series = invoices.asString(QStringLiteral("SERIE"));
             const double number = invoices.asFloat(QStringLiteral("Numfra"));
             // The batch summary is stored before the dialog opens, so the declaration prints the
             // fresh data.
             DirectInvoices::storeBatchSummary(invoices.database(), series, number);
             DocumentPrintDialog::open(session, QStringLiteral("Tdlgconfdprn"), series, number);
         },
         true},
        {QStringLiteral("Facturar varios albaranes"),
         [&session](TableComponent &) { NoteInvoiceOpener::open(session, {}, nullptr); }, invoicing},
    };
    if (verifactu) {
        s.commands.append({QStringLiteral("Rectificar"),
                           [](TableComponent &invoices) {
                               // The dialog lives on the stack and is run modally, so it is gone
                               // when the command returns.
                               Tdlgrectifica dialog(invoices.database(), invoices.asString(QStringLiteral("SERIE")),
                                                    invoices.asFloat(QStringLiteral("Numfra")));
                               ModalRunner::run(dialog);
                           },
                           true});
    }
    return s;
}

} // namespace molvar
