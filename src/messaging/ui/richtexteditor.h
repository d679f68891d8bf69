#pragma once

#include <QWidget>

class QAction;
class QFontComboBox;
class QComboBox;
class QLineEdit;
class QTextEdit;
class QToolBar;

namespace molvar {

// The word processor of the e-mail templates: a QTextEdit holding rich
// text under a toolbar of fonts, sizes, colour, bold, italic, underline,
// bullets, numbering, copy, cut, paste, find, replace, zoom and print.
// Find and replace work in a row under the toolbar ("Buscar" shows it)
// rather than in a dialog of their own.
class RichTextEditor : public QWidget
{
    Q_OBJECT

public:
    explicit RichTextEditor(QWidget *parent = nullptr);

    QTextEdit *textEdit() const { return m_text; }
    QToolBar *toolBar() const { return m_toolBar; }
    // A toolbar command by its text ("Negrita", "Viñetas", "Buscar").
    QAction *action(const QString &text) const;
    QFontComboBox *fontBox() const { return m_font; }
    QComboBox *sizeBox() const { return m_size; }
    QLineEdit *findEdit() const { return m_find; }
    QLineEdit *replaceEdit() const { return m_replace; }

    // Selects the next occurrence of the find text after the cursor (from
    // the start when there is none after it); false when the text has none.
    bool findNext();
    // Replaces the selected occurrence, then finds the next one.
    bool replaceNext();
    // Replaces every occurrence; returns how many.
    int replaceAll();
    // Bullets or numbering on the current paragraphs; again: a plain
    // paragraph.
    void toggleList(bool numbered);

private:
    QAction *addCommand(const QString &text, const QString &icon, const std::function<void()> &run);
    void showFindRow(bool withReplace);
    void printText();
    void chooseColour();
    void followCursor();

    QTextEdit *m_text = nullptr;
    QToolBar *m_toolBar = nullptr;
    QFontComboBox *m_font = nullptr;
    QComboBox *m_size = nullptr;
    QWidget *m_findRow = nullptr;
    QLineEdit *m_find = nullptr;
    QLineEdit *m_replace = nullptr;
    QList<QAction *> m_actions;
};

} // namespace molvar
