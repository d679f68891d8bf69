#pragma once

#include "barcodekind.h"

#include <QImage>
#include <QLabel>

#include <optional>

namespace molvar {

// The picture of a material's bar code under its "Código de barra" box:
// the text drawn as the chosen type by libzint, or, when the type cannot
// encode the text, BarcodeKind::invalidMessage() in place of a picture.
// Nothing is shown while no type is chosen or the text is empty.
class BarcodePicture : public QLabel
{
    Q_OBJECT

public:
    explicit BarcodePicture(QWidget *parent = nullptr);

    // Draws `text` as `type` (none: clears the picture).
    void draw(std::optional<BarcodeKind::Type> type, const QString &text);
    // Whether a bar code is shown (false: empty or the message).
    bool hasPicture() const { return !m_image.isNull(); }
    const QImage &image() const { return m_image; }

    // The bar code as an image; a null image when the type cannot encode
    // the text.
    static QImage render(BarcodeKind::Type type, const QString &text);

private:
    QImage m_image;
};

} // namespace molvar
