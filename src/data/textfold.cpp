#include "textfold.h"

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
        if (u >= 'A' && u <= 'Z') {
            c = QChar(u + ('a' - 'A'));
        } else if (u >= 0x80) {
            const qsizetype i = from.indexOf(c);
            if (i >= 0)
                c = to.at(i);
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
            if (u >= 0x80 && u <= 0xff)
                map[u - 0x80] = char(to.at(i).unicode());
        }
    }
};

} // namespace

void TextFold::foldUtf8(const char *text, int bytes, std::string &out)
{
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
                out.push_back(char(c));
                out.push_back(char(c2));
            }
            ++i;
        } else {
            out.push_back(char(c));
        }
    }
}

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
