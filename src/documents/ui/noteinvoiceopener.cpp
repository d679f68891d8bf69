/*
 * Looks up the invoice editor's factory in the window registry under kind(). It builds that
 * window, hands it the notes as its "notes" property, runs it modally and reads back whether it
 * invoiced.
 */
#include "noteinvoiceopener.h"

#include "modalrunner.h"
#include "windowregistry.h"

#include <QDialog>

#include <memory>

namespace molvar {

bool NoteInvoiceOpener::available()
{
    // Says only whether a factory is registered for kind(); it does not build a window.
    return WindowRegistry::has(kind());
}

bool NoteInvoiceOpener::open(CompanySession &session, const QStringList &notes, QWidget *parent)
{
    // False without a window when nothing is registered under kind().
    const WindowRegistry::Factory factory = WindowRegistry::factory(kind());
    if (!factory)
        return false;
    // The unique_ptr owns the window, so it is deleted when open returns, including on the early
    // return for a non-dialog.
    std::unique_ptr<QWidget> window(factory(session, parent));
    auto *dialog = qobject_cast<QDialog *>(window.get());
    if (!dialog)
        return false;
    // Set before the run, so the editor already has the notes when it is shown.
    dialog->setProperty("notes", notes);
    ModalRunner::run(*dialog);
    return dialog->property("invoiced").toBool();
}

} // namespace molvar
