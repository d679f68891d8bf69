#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QWidget>

class QLabel;
class QMenu;
class QScrollArea;
class QSpinBox;

namespace molvar {

// One of the two pictures of a patient: the picture fitted to its box, a
// zoom box that sets any percentage, and a context menu of view
// transforms ("Rotar", "Flip", "Negativo", "Convertir a gris", "Tamaño
// original", "Deshacer"). The transforms change what is shown, never the
// file. Clicking the picture selects it, for "Recuperar una imagen de
// disco".
class PatientPicture : public QWidget
{
    Q_OBJECT

public:
    explicit PatientPicture(QWidget *parent = nullptr);

    // The largest whole percentage at which a picture fits its box: the
    // smaller of (box width × 100 ÷ picture width, rounded, minus 1) and
    // the same for the heights. Halves round to even. Never below 1, the
    // zoom box's least value; an empty picture or box gives 100.
    static int fitZoom(const QSize &box, const QSize &picture);

    // Shows the file fitted to the box; false (and " Error cargando
    // imagen " in the box) when it cannot be read. The undo history starts
    // again.
    bool load(const QString &file);
    void clear();
    static QString loadErrorText() { return QStringLiteral(" Error cargando imagen "); }

    QImage image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }
    // The text shown instead of a picture (empty while one is shown).
    QString message() const;
    int zoom() const;
    void setZoom(int percent);
    // Fits the picture to the box at its current size.
    void fit();
    QSpinBox *zoomBox() const { return m_zoom; }
    QMenu *menu() const { return m_menu; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool on);

    // --- transforms (each one can be undone) -----------------------------
    void rotate(double degrees);
    // "Libre": asks the angle, then rotates.
    void rotateFree();
    void flip(bool horizontal, bool vertical);
    void negative();
    void toGray();
    void originalSize();
    void undo();
    bool canUndo() const { return !m_history.isEmpty(); }

Q_SIGNALS:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenu();
    void change(const QImage &image);
    void render();

    QScrollArea *m_area = nullptr;
    QLabel *m_label = nullptr;
    QSpinBox *m_zoom = nullptr;
    QMenu *m_menu = nullptr;
    QImage m_image;
    QList<QImage> m_history;
    bool m_selected = false;
};

} // namespace molvar
