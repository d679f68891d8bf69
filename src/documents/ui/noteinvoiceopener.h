#pragma once

#include <QStringList>

class QWidget;

namespace molvar {

class CompanySession;

// Opens the invoice editor of delivery notes, which belongs to invoicing
// (a library built on this one), through the window registry by its kind
// "Tdlgfactura": the notes go over as its property "notes" ("A57", …;
// none for the invoice of several notes) and the property "invoiced" tells
// afterwards whether an invoice was saved.
class NoteInvoiceOpener
{
public:
    static QString kind() { return QStringLiteral("Tdlgfactura"); }
    // Whether the invoice editor is registered.
    static bool available();
    // Runs the invoice editor modally; true when it saved an invoice.
    static bool open(CompanySession &session, const QStringList &notes, QWidget *parent);
};

} // namespace molvar
