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
