/*
 * Maps each print kind to its command-line word and back through one five-entry table, so the two
 * directions always agree. An unknown kind gives an empty string, and an unknown word gives
 * std::nullopt.
 */
#include "printkind.h"

#include <array>
#include <utility>

namespace molvar {

namespace {

const std::array<std::pair<PrintKind, const char16_t *>, 5> kWords = {{
    {PrintKind::Note, u"note"},
    {PrintKind::NoteDeclaration, u"declaration"},
    {PrintKind::WorkOrder, u"order"},
    {PrintKind::Invoice, u"invoice"},
    {PrintKind::InvoiceDeclaration, u"invoice-declaration"},
}};

} // namespace

QString PrintKinds::word(PrintKind kind)
{
    for (const auto &[k, w] : kWords)
        if (k == kind)
            return QString::fromUtf16(w);
    return QString();
}

std::optional<PrintKind> PrintKinds::fromWord(const QString &word)
{
    // The comparison is exact and case-sensitive: "Note" or " note" gives std::nullopt.
    for (const auto &[k, w] : kWords)
        if (word == QString::fromUtf16(w))
            return k;
    return std::nullopt;
}

} // namespace molvar
