/*
 * Shows one image in a QLabel inside a scroll area, with a zoom spin box under it. m_image holds
 * the current picture. render() always rescales it from m_image at the spin box's percentage, and
 * every zoom change calls render(). Each transform builds a new image and passes it to change(),
 * which pushes the previous image onto a bounded history that undo() pops. load() and clear()
 * empty that history. An event filter on the label and on the viewport emits clicked() and opens
 * the context menu.
 */
#include "patientpicture.h"

#include "modalrunner.h"

#include <QContextMenuEvent>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollArea>
#include <QSpinBox>
#include <QTransform>
#include <QVBoxLayout>

#include <cfenv>
#include <cmath>

namespace molvar {

namespace {

// The history a picture keeps for "Deshacer": enough for a few steps back
// without holding many full-size copies.
constexpr int kUndoSteps = 10;

// The result depends on the current floating-point rounding mode, which is why fitZoom sets it
// first. Example: box 400, picture 300 gives 133.33, which rounds to 133, then 132.
int roundedMinusOne(int box, int picture)
{
    // Multiplied first, so that a half is exact (101 × 100 ÷ 200 = 50.5).
    const double ratio = double(box) * 100.0 / double(picture);
    return int(std::nearbyint(ratio)) - 1;
}

} // namespace

PatientPicture::PatientPicture(QWidget *parent)
    : QWidget(parent)
{
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setObjectName(QStringLiteral("picture"));
    // The label is not resized by the scroll area, so its size follows the pixmap through
    // adjustSize and scroll bars appear once the zoom exceeds the box.
    m_area = new QScrollArea(this);
    m_area->setWidget(m_label);
    m_area->setWidgetResizable(false);
    m_area->setAlignment(Qt::AlignCenter);
    m_area->setMinimumSize(160, 160);
    m_area->setFrameShape(QFrame::Box);
    // Filtering both the viewport and the label catches clicks on the picture and on the margin
    // around it.
    m_area->viewport()->installEventFilter(this);
    m_label->installEventFilter(this);

    m_zoom = new QSpinBox(this);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    // The lower bound of 1 matches the least value fitZoom returns.
    m_zoom->setRange(1, 1000);
    m_zoom->setSuffix(QStringLiteral(" %"));
    m_zoom->setValue(100);
    connect(m_zoom, &QSpinBox::valueChanged, this, [this] { render(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_area, 1);
    layout->addWidget(m_zoom, 0, Qt::AlignRight);
    buildMenu();
    setSelected(false);
}

// Example: box 300×200, picture 600×300. The width gives 50 − 1 = 49, the height gives 66.67,
// rounded to 67, minus 1 = 66, so the zoom is 49. The caller's rounding mode is restored before
// returning.
int PatientPicture::fitZoom(const QSize &box, const QSize &picture)
{
    if (picture.width() <= 0 || picture.height() <= 0 || box.width() <= 0 || box.height() <= 0)
        return 100;
    // Round to nearest, halves to even, whatever mode the caller left.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const int zoom = qMin(roundedMinusOne(box.width(), picture.width()),
                          roundedMinusOne(box.height(), picture.height()));
    std::fesetround(mode);
    return qMax(1, zoom);
}

void PatientPicture::buildMenu()
{
    m_menu = new QMenu(this);
    QMenu *rotate = m_menu->addMenu(QStringLiteral("Rotar"));
    rotate->addAction(QStringLiteral("90 grados"), this, [this] { this->rotate(90); });
    rotate->addAction(QStringLiteral("180 grados"), this, [this] { this->rotate(180); });
    rotate->addAction(QStringLiteral("270 grados"), this, [this] { this->rotate(270); });
    rotate->addAction(QStringLiteral("Libre"), this, &PatientPicture::rotateFree);
    QMenu *flip = m_menu->addMenu(QStringLiteral("Flip"));
    flip->addAction(QStringLiteral("Horizontal"), this, [this] { this->flip(true, false); });
    flip->addAction(QStringLiteral("Vertical"), this, [this] { this->flip(false, true); });
    m_menu->addAction(QStringLiteral("Negativo"), this, &PatientPicture::negative);
    m_menu->addAction(QStringLiteral("Convertir a gris"), this, &PatientPicture::toGray);
    m_menu->addAction(QStringLiteral("Tamaño original"), this, &PatientPicture::originalSize);
    m_menu->addAction(QStringLiteral("Deshacer"), this, &PatientPicture::undo);
}

bool PatientPicture::load(const QString &file)
{
    // The history is emptied even when the load fails.
    m_history.clear();
    QImage image;
    // On failure the previous picture is dropped too, so render() and fit() do nothing until a
    // picture loads.
    if (file.isEmpty() || !image.load(file)) {
        m_image = QImage();
        m_label->setPixmap(QPixmap());
        m_label->setText(loadErrorText());
        m_label->adjustSize();
        return false;
    }
    m_image = image;
    // The text is emptied so message() reports no error while a picture is shown.
    m_label->setText(QString());
    fit();
    return true;
}

void PatientPicture::clear()
{
    m_history.clear();
    m_image = QImage();
    m_label->setPixmap(QPixmap());
    m_label->setText(QString());
    m_label->adjustSize();
}

QString PatientPicture::message() const
{
    return m_label->text();
}

int PatientPicture::zoom() const
{
    return m_zoom->value();
}

void PatientPicture::setZoom(int percent)
{
    m_zoom->setValue(percent);
}

void PatientPicture::fit()
{
    if (m_image.isNull())
        return;
    // The viewport size is used, so the frame and the zoom box are not counted as room for the
    // picture.
    const int zoom = fitZoom(m_area->viewport()->size(), m_image.size());
    // Setting an unchanged value emits no valueChanged, so render() must be called directly in
    // that case.
    if (zoom == m_zoom->value())
        render();
    else
        m_zoom->setValue(zoom);  // renders
}

void PatientPicture::render()
{
    if (m_image.isNull())
        return;
    // QSize times a fraction rounds each side, and expandedTo keeps each side at least 1. Example:
    // 50×40 at 1% gives 1×0, shown as 1×1.
    const QSize size = m_image.size() * (m_zoom->value() / 100.0);
    // Scaling always starts from m_image and never from the shown pixmap, so repeated zooms lose
    // no detail.
    m_label->setPixmap(QPixmap::fromImage(m_image.scaled(size.expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio,
                                                         Qt::SmoothTransformation)));
    m_label->adjustSize();
}

void PatientPicture::setSelected(bool on)
{
    m_selected = on;
    m_area->setStyleSheet(on ? QStringLiteral("QScrollArea { border: 2px solid #3874d8; }")
                             : QStringLiteral("QScrollArea { border: 1px solid #a0a0a0; }"));
}

void PatientPicture::change(const QImage &image)
{
    // A missing picture, or a transform that produced nothing, records no step.
    if (m_image.isNull() || image.isNull())
        return;
    m_history.append(m_image);
    // The eleventh step pushes out the oldest one, so at most ten steps can be undone.
    if (m_history.size() > kUndoSteps)
        m_history.removeFirst();
    m_image = image;
    // The zoom is kept, so a rotated picture may no longer fit its box.
    render();
}

void PatientPicture::rotate(double degrees)
{
    // An angle that is not a multiple of 90 yields the rotated picture's bounding box, which is
    // larger than the original.
    change(m_image.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation));
}

void PatientPicture::rotateFree()
{
    if (m_image.isNull())
        return;
    QInputDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Rotar"));
    dialog.setLabelText(QStringLiteral("Grados"));
    dialog.setInputMode(QInputDialog::DoubleInput);
    // Angles from -360 to 360, in tenths of a degree.
    dialog.setDoubleRange(-360.0, 360.0);
    dialog.setDoubleDecimals(1);
    if (ModalRunner::run(dialog) == QDialog::Accepted)
        rotate(dialog.doubleValue());
}

void PatientPicture::flip(bool horizontal, bool vertical)
{
    change(m_image.mirrored(horizontal, vertical));
}

void PatientPicture::negative()
{
    // The pixels are inverted in a copy, so the unchanged image can still go to the history. A
    // null copy is ignored by change().
    QImage image = m_image;
    image.invertPixels();
    change(image);
}

void PatientPicture::toGray()
{
    // The colors are lost from m_image, but "Deshacer" brings them back from the history.
    change(m_image.convertToFormat(QImage::Format_Grayscale8));
}

void PatientPicture::originalSize()
{
    // Only the zoom changes, through valueChanged. This is not a transform, so it is not recorded
    // for "Deshacer".
    if (!m_image.isNull())
        m_zoom->setValue(100);
}

void PatientPicture::undo()
{
    if (m_history.isEmpty())
        return;
    // The zoom is left as it is.
    m_image = m_history.takeLast();
    render();
}

bool PatientPicture::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label || watched == m_area->viewport()) {
        // The press is not consumed, so the scroll area still handles it.
        if (event->type() == QEvent::MouseButtonPress) {
            Q_EMIT clicked();
        } else if (event->type() == QEvent::ContextMenu) {
            // The right click counts as a click too. The event is then consumed so that no other
            // context menu opens.
            Q_EMIT clicked();
            m_menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace molvar
