/*
 * Implements the text folding used by the word search and the Spanish name order, in two versions.
 * One works on QString; the other works on raw UTF-8 bytes for the SQL functions. Both read the
 * same pair of strings, accented() and plain(). These strings are matched by position, so they
 * must stay the same length and stay aligned. The byte version builds its lookup table once from
 * them. sortKeyUtf8 reuses foldUtf8 and only rebuilds the key when the text contains an ñ.
 */
#include "textfold.h"

#include <algorithm>

namespace molvar {

const QString &TextFold::accented()
{
    static const QString s = QStringLiteral("ÁÀÂÄÃÉÈÊËÍÌÎÏÓÒÔÖÕÚÙÛÜÑÇáàâäãéèêëíìîïóòôöõúùûüñçª º");
    return s;
}

const QString &TextFold::plain()
{
    static const QString s = QStringLiteral("aaaaaeeeeiiiiooooouuuuncaaaaaeeeeiiiiooooouuuunca o");
    return s;
}

QString TextFold::fold(const QString &text)
{
    const QString &from = accented();
    const QString &to = plain();
    QString out = text;
    for (QChar &c : out) {
        const ushort u = c.unicode();
        // Only ASCII capitals are lowered here. Other non-ASCII characters change only if they
        // appear in accented().
        if (u >= 'A' && u <= 'Z') {
            c = QChar(u + ('a' - 'A'));
        } else if (u >= 0x80) {
            // The replacement is the character at the same position in plain(). Characters that
            // are not in the table are kept as they are.
            const qsizetype i = from.indexOf(c);
            if (i >= 0)
                c = to.at(i);
        }
    }
    return out;
}

QString TextFold::sortKey(const QString &text)
{
    QString out;
    // The extra 2 characters leave room for the longer "n~" form.
    out.reserve(text.size() + 2);
    const QString &from = accented();
    const QString &to = plain();
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u >= 'A' && u <= 'Z') {
            out.append(QChar(u + ('a' - 'A')));
        } else if (u < 0x80) {
            out.append(c);
        } else if (u == 0xf1 || u == 0xd1) {
            out.append(QLatin1String("n~"));
        } else {
            const qsizetype i = from.indexOf(c);
            out.append(i >= 0 ? to.at(i) : c);
        }
    }
    return out;
}

namespace {

// Folded ASCII letter of each character U+0080..U+00FF, 0 when unchanged.
struct Latin1Table
{
    char map[128] = {};
    Latin1Table()
    {
        const QString &from = TextFold::accented();
        const QString &to = TextFold::plain();
        for (qsizetype i = 0; i < from.size(); ++i) {
            const ushort u = from.at(i).unicode();
            // Only code points that fit in two-byte UTF-8 sequences starting with 0xC2 or 0xC3 get
            // an entry. Any other character in accented() is ignored here.
            if (u >= 0x80 && u <= 0xff)
                map[u - 0x80] = char(to.at(i).unicode());
        }
    }
};

} // namespace

void TextFold::foldUtf8(const char *text, int bytes, std::string &out)
{
    // This is a function-local static, so the table is built once, on the first call.
    static const Latin1Table table;
    out.clear();
    out.reserve(size_t(bytes));
    for (int i = 0; i < bytes; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : char(c));
        } else if ((c == 0xc2 || c == 0xc3) && i + 1 < bytes) {
            const auto c2 = static_cast<unsigned char>(text[i + 1]);
            const unsigned code = ((c & 0x1fu) << 6) | (c2 & 0x3fu);
            const char mapped = code >= 0x80 && code <= 0xff ? table.map[code - 0x80] : 0;
            if (mapped) {
                out.push_back(mapped);
            } else {
                // Characters with no mapping keep both of their original bytes.
                out.push_back(char(c));
                out.push_back(char(c2));
            }
            ++i;
        } else {
            // This copies unchanged any other byte: the bytes of longer sequences, and a lead byte
            // that is the last byte of the text.
            out.push_back(char(c));
        }
    }
}

void TextFold::sortKeyUtf8(const char *text, int bytes, std::string &out)
{
    foldUtf8(text, bytes, out);
    // "ñ" and "Ñ" folded to 'n'; put the tilde back after them.
    bool enye = false;
    for (int i = 0; i + 1 < bytes && !enye; ++i)
        enye = text[i] == '\xc3' && (text[i + 1] == '\xb1' || text[i + 1] == '\x91');
    // Without ñ, the folded text is already the sort key, so the second pass is skipped.
    if (!enye)
        return;
    std::string keyed;
    keyed.reserve(out.size() + 4);
    for (int i = 0; i < bytes; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0xc3 && i + 1 < bytes
            && (static_cast<unsigned char>(text[i + 1]) == 0xb1 || static_cast<unsigned char>(text[i + 1]) == 0x91)) {
            keyed.append("n~");
            ++i;
            continue;
        }
        std::string one;
        // The lead byte gives the length of the sequence, clamped to the bytes that remain. Each
        // character is folded alone so that the ñ test stays aligned to character starts.
        const int len = c < 0x80 ? 1 : (c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1);
        foldUtf8(text + i, std::min(len, bytes - i), one);
        keyed.append(one);
        i += std::min(len, bytes - i) - 1;
    }
    out.swap(keyed);
}

// For example, the word "50%" gives "%50!%%". The '!' only acts as an escape where the LIKE
// declares it as its ESCAPE character.
QString TextFold::likeContains(const QString &word)
{
    QString escaped;
    escaped.reserve(word.size() + 4);
    for (const QChar c : fold(word)) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('!'))
            escaped.append(QLatin1Char('!'));
        escaped.append(c);
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace molvar
