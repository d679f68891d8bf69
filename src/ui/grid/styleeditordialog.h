#pragma once

#include "gridstyle.h"

#include <QDialog>
#include <QHash>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace molvar {

// "Modificar estilo": edits one grid style sheet. The font and each colour
// are chosen on buttons that show them; the two flags are check boxes. A
// small grid with a footer row shows the style as it is being edited.
// "Aceptar" accepts, "Cancelar" rejects; style() is the edited style
// either way, and its name never changes here.
//
// Callers show it through ModalRunner::run.
class StyleEditorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit StyleEditorDialog(const GridStyle &style, QWidget *parent = nullptr);

    GridStyle style() const { return m_style; }
    // Shows `style` in every control and the preview.
    void setStyle(const GridStyle &style);

    // The button of a colour: its object name is the colour's key
    // (GridStyle::ColorField::key); nullptr for an unknown key.
    QPushButton *colorButton(QLatin1String key) const;
    QPushButton *fontButton() const { return m_fontButton; }
    QCheckBox *alternateRowsBox() const { return m_alternateRows; }
    QCheckBox *gridLinesBox() const { return m_gridLines; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QTableWidget *preview() const { return m_preview; }
    QLabel *previewFooter() const { return m_footer; }

protected:
    // The choosers the buttons open (QColorDialog, QFontDialog); nothing
    // when the user cancels. Tests take the user's place by overriding them.
    virtual std::optional<QColor> chooseColor(const QColor &current, const QString &title);
    virtual std::optional<QFont> chooseFont(const QFont &current);

private:
    void pickColor(const GridStyle::ColorField &field);
    void pickFont();
    void refresh();

    GridStyle m_style;
    QHash<QString, QPushButton *> m_colorButtons;
    QPushButton *m_fontButton = nullptr;
    QCheckBox *m_alternateRows = nullptr;
    QCheckBox *m_gridLines = nullptr;
    QTableWidget *m_preview = nullptr;
    QLabel *m_footer = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace molvar
