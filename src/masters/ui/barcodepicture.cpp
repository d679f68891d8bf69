/*
 * Renders a bar code through libzint into a QImage and shows it in a label, or shows the
 * invalid-text message instead. render() filters the text, chooses the symbology, encodes and
 * rasterises, then copies the bitmap out before the symbol is freed. draw() clears the label and
 * then calls render().
 */
#include "barcodepicture.h"

#include <zint.h>

#include <QPixmap>

#include <memory>

namespace molvar {

namespace {

struct SymbolDeleter
{
    // Lets unique_ptr free the zint symbol, on the early returns too.
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

BarcodePicture::BarcodePicture(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("codigoBarras"));
    setAlignment(Qt::AlignCenter);
    setMinimumHeight(70);
    setWordWrap(true);
}

QImage BarcodePicture::render(BarcodeKind::Type type, const QString &text)
{
    // Only what the type can encode reaches the library: its own rules
    // would take a short EAN as an add-on or pad it into another length.
    const std::optional<QString> data = BarcodeKind::encodable(type, text);
    if (!data)
        return QImage();
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return QImage();
    // A full-length EAN already carries its check digit, so zint is asked to check it: an 8-digit
    // EAN-8 or a 13-digit EAN-13 uses BARCODE_EANX_CHK, and any other EAN length uses
    // BARCODE_EANX.
    const bool withCheckDigit = (type == BarcodeKind::Type::Ean8 && data->size() == 8)
                                || (type == BarcodeKind::Type::Ean13 && data->size() == 13);
    symbol->symbology = type == BarcodeKind::Type::Codabar ? BARCODE_CODABAR
                        : withCheckDigit                   ? BARCODE_EANX_CHK
                                                           : BARCODE_EANX;
    symbol->scale = 1.0f;
    // toLatin1 gives one byte per character for zint's input.
    const QByteArray bytes = data->toLatin1();
    const int encoded = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                                        int(bytes.size()));
    if (encoded >= ZINT_ERROR || ZBarcode_Buffer(symbol.get(), 0) >= ZINT_ERROR || !symbol->bitmap)
        return QImage();
    // The bitmap is RGB, three bytes a pixel, rows without padding.
    const QImage view(symbol->bitmap, symbol->bitmap_width, symbol->bitmap_height, symbol->bitmap_width * 3,
                      QImage::Format_RGB888);
    // Copied because the view points into the symbol's bitmap, which is freed when `symbol` goes
    // out of scope.
    return view.copy();
}

void BarcodePicture::draw(std::optional<BarcodeKind::Type> type, const QString &text)
{
    m_image = QImage();
    clear();
    if (!type || text.trimmed().isEmpty())
        return;
    m_image = render(*type, text);
    if (m_image.isNull())
        setText(BarcodeKind::invalidMessage());
    else
        setPixmap(QPixmap::fromImage(m_image));
}

} // namespace molvar
