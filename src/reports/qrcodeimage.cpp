#include "qrcodeimage.h"

#include <zint.h>

#include <memory>

namespace molvar {

namespace {

struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

// libzint's option_1 for QR codes: 1 L, 2 M, 3 Q, 4 H.
constexpr int kErrorCorrectionM = 2;

} // namespace

QImage QrCodeImage::render(const QString &text, int modulePixels)
{
    if (text.isEmpty() || modulePixels < 1)
        return QImage();
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return QImage();
    symbol->symbology = BARCODE_QRCODE;
    symbol->input_mode = UNICODE_MODE;
    symbol->option_1 = kErrorCorrectionM;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    // A module is two pixels at scale 1.
    symbol->scale = float(modulePixels) / 2.0f;
    const QByteArray bytes = text.toUtf8();
    const int encoded = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                        int(bytes.size()));
    if (encoded >= ZINT_ERROR || ZBarcode_Buffer(symbol.get(), 0) >= ZINT_ERROR || !symbol->bitmap)
        return QImage();
    // The bitmap is RGB, three bytes a pixel, rows without padding.
    const QImage view(symbol->bitmap, symbol->bitmap_width, symbol->bitmap_height, symbol->bitmap_width * 3,
                      QImage::Format_RGB888);
    return view.convertToFormat(QImage::Format_Mono);
}

} // namespace molvar
