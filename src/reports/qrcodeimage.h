#pragma once

#include <QImage>
#include <QString>

namespace molvar {

// A QR code (ISO/IEC 18004) drawn by libzint, error correction level M,
// with its four-module quiet zone. Each module is `modulePixels` pixels
// wide, so the picture stays sharp when a PDF viewer or a printer scales
// it. The text is encoded as UTF-8. A null image when the text is empty
// or too long for a QR code.
class QrCodeImage
{
public:
    static QImage render(const QString &text, int modulePixels = 8);
};

} // namespace molvar
