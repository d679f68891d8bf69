#include "codepagetext.h"

#include <iconv.h>

#include <vector>

namespace molvar {

namespace {

iconv_t openConverter(int codePage)
{
    const QByteArray name = "CP" + QByteArray::number(codePage);
    return iconv_open("UTF-8", name.constData());
}

} // namespace

CodePageText::CodePageText(int codePage)
    : m_codePage(codePage)
{
    iconv_t cd = codePage > 0 ? openConverter(codePage) : iconv_t(-1);
    if (cd == iconv_t(-1)) {
        m_codePage = 1252;
        cd = openConverter(m_codePage);
    }
    m_converter = cd == iconv_t(-1) ? nullptr : cd;
}

CodePageText::~CodePageText()
{
    if (m_converter)
        iconv_close(static_cast<iconv_t>(m_converter));
}

QString CodePageText::decode(const char *data, qsizetype size) const
{
    if (size <= 0)
        return QString();
    if (!m_converter)
        return QString::fromLatin1(data, size);
    iconv_t cd = static_cast<iconv_t>(m_converter);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // One byte of a single-byte page is at most three bytes of UTF-8.
    std::vector<char> out(size_t(size) * 3 + 4);
    char *in = const_cast<char *>(data);
    size_t inLeft = size_t(size);
    char *outPtr = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        // A byte the page leaves undefined: kept as the replacement
        // character so that the rest of the text still reads.
        if (outLeft < 3)
            break;
        ++in;
        --inLeft;
        *outPtr++ = char(0xEF);
        *outPtr++ = char(0xBF);
        *outPtr++ = char(0xBD);
        outLeft -= 3;
    }
    return QString::fromUtf8(out.data(), outPtr - out.data());
}

} // namespace molvar
