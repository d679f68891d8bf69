#pragma once

#include <QString>

#include <optional>

namespace molvar {

// The documents the print dialogs and `molvar-admin print` hand over: a
// delivery note, its declaration of conformity, a work order, an invoice
// (of notes or direct, by its `Tipofra`) and the declaration of a direct
// invoice.
enum class PrintKind { Note, NoteDeclaration, WorkOrder, Invoice, InvoiceDeclaration };

class PrintKinds
{
public:
    // The command-line word: "note", "declaration", "order", "invoice",
    // "invoice-declaration".
    static QString word(PrintKind kind);
    static std::optional<PrintKind> fromWord(const QString &word);
    static bool isDeclaration(PrintKind kind)
    {
        return kind == PrintKind::NoteDeclaration || kind == PrintKind::InvoiceDeclaration;
    }
};

} // namespace molvar
