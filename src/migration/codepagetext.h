#pragma once

#include <QByteArray>
#include <QString>

namespace molvar {

// Text of a Paradox file in its DOS or Windows code page, turned into
// Unicode through iconv (Qt's own decoders do not know the DOS pages).
// Every byte of the single-byte pages maps to one character, so a decoded
// text always has as many characters as its source had bytes.
class CodePageText
{
public:
    // `codePage` as a table header stores it (437, 850, 1252, ...); 0 or a
    // page iconv does not know falls back to Windows-1252, whose bytes all
    // decode.
    explicit CodePageText(int codePage);
    ~CodePageText();
    CodePageText(const CodePageText &) = delete;
    CodePageText &operator=(const CodePageText &) = delete;

    // The page actually used.
    int codePage() const { return m_codePage; }
    QString decode(const char *data, qsizetype size) const;
    QString decode(const QByteArray &bytes) const { return decode(bytes.constData(), bytes.size()); }

private:
    int m_codePage = 0;
    void *m_converter = nullptr; // iconv_t
};

} // namespace molvar
