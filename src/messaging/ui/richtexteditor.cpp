/*
 * Builds a rich-text editing widget: a QTextEdit under a toolbar whose combo boxes and actions
 * merge character formats into the selection, toggle lists, edit, zoom and print, plus a
 * find/replace row that starts hidden. Every toolbar action is made through addCommand, which
 * keeps it in m_actions so action() can find it by its text. When the cursor's character format
 * changes, the bold, italic and underline check states and the font and size boxes are set to
 * match it. The colour and print dialogs run through ModalRunner and act only when accepted.
 */
#include "richtexteditor.h"

#include "modalrunner.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

namespace molvar {

RichTextEditor::RichTextEditor(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("Formato"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_text = new QTextEdit(this);
    m_text->setObjectName(QStringLiteral("texto"));
    m_text->setAcceptRichText(true);

    m_font = new QFontComboBox(m_toolBar);
    m_font->setObjectName(QStringLiteral("fuente"));
    m_font->setToolTip(QStringLiteral("Fuente"));
    m_toolBar->addWidget(m_font);
    m_size = new QComboBox(m_toolBar);
    m_size->setObjectName(QStringLiteral("tamano"));
    m_size->setToolTip(QStringLiteral("Tamaño"));
    // Editable so that a size missing from the standard list can be typed in and is then parsed by
    // the textActivated handler.
    m_size->setEditable(true);
    for (int size : QFontDatabase::standardSizes())
        m_size->addItem(QString::number(size));
    m_toolBar->addWidget(m_size);
    connect(m_font, &QFontComboBox::textActivated, this, [this](const QString &family) {
        QTextCharFormat format;
        format.setFontFamilies({family});
        // mergeCurrentCharFormat changes only the family, on the selection or on what is typed
        // next, and keeps the other attributes.
        m_text->mergeCurrentCharFormat(format);
        m_text->setFocus();
    });
    connect(m_size, &QComboBox::textActivated, this, [this](const QString &text) {
        // Text that is not a number parses to 0 and is ignored, as are zero and negative sizes;
        // e.g. "12.5" applies 12.5 pt, "abc" does nothing.
        const double size = text.toDouble();
        if (size <= 0)
            return;
        QTextCharFormat format;
        format.setFontPointSize(size);
        m_text->mergeCurrentCharFormat(format);
        m_text->setFocus();
    });

    addCommand(QStringLiteral("Color"), QStringLiteral("format-text-color"), [this] { chooseColour(); });
    QAction *bold = addCommand(QStringLiteral("Negrita"), QStringLiteral("format-text-bold"), [this] {
        QTextCharFormat format;
        // Any weight heavier than Normal counts as bold and is turned back to Normal; a lighter or
        // normal weight becomes Bold.
        format.setFontWeight(m_text->fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
        m_text->mergeCurrentCharFormat(format);
    });
    QAction *italic = addCommand(QStringLiteral("Cursiva"), QStringLiteral("format-text-italic"), [this] {
        QTextCharFormat format;
        format.setFontItalic(!m_text->fontItalic());
        m_text->mergeCurrentCharFormat(format);
    });
    QAction *underline = addCommand(QStringLiteral("Subrayado"), QStringLiteral("format-text-underline"), [this] {
        QTextCharFormat format;
        format.setFontUnderline(!m_text->fontUnderline());
        m_text->mergeCurrentCharFormat(format);
    });
    // Checkable only to show state; the handlers compute each toggle from the text's format, not
    // from the check state.
    for (QAction *style : {bold, italic, underline})
        style->setCheckable(true);
    m_toolBar->addSeparator();
    addCommand(QStringLiteral("Viñetas"), QStringLiteral("format-list-unordered"), [this] { toggleList(false); });
    addCommand(QStringLiteral("Numeración"), QStringLiteral("format-list-ordered"), [this] { toggleList(true); });
    m_toolBar->addSeparator();
    addCommand(QStringLiteral("Copiar"), QStringLiteral("edit-copy"), [this] { m_text->copy(); });
    addCommand(QStringLiteral("Cortar"), QStringLiteral("edit-cut"), [this] { m_text->cut(); });
    addCommand(QStringLiteral("Pegar"), QStringLiteral("edit-paste"), [this] { m_text->paste(); });
    m_toolBar->addSeparator();
    addCommand(QStringLiteral("Buscar"), QStringLiteral("edit-find"), [this] { showFindRow(false); });
    addCommand(QStringLiteral("Reemplazar"), QStringLiteral("edit-find-replace"), [this] { showFindRow(true); });
    m_toolBar->addSeparator();
    addCommand(QStringLiteral("Ampliar"), QStringLiteral("zoom-in"), [this] { m_text->zoomIn(1); });
    addCommand(QStringLiteral("Reducir"), QStringLiteral("zoom-out"), [this] { m_text->zoomOut(1); });
    m_toolBar->addSeparator();
    addCommand(QStringLiteral("Imprimir"), QStringLiteral("document-print"), [this] { printText(); });

    m_findRow = new QWidget(this);
    auto *findLayout = new QHBoxLayout(m_findRow);
    findLayout->setContentsMargins(0, 0, 0, 0);
    m_find = new QLineEdit(m_findRow);
    m_find->setObjectName(QStringLiteral("buscar"));
    m_replace = new QLineEdit(m_findRow);
    m_replace->setObjectName(QStringLiteral("reemplazar"));
    auto *next = new QPushButton(QStringLiteral("Buscar siguiente"), m_findRow);
    auto *replace = new QPushButton(QStringLiteral("Reemplazar"), m_findRow);
    auto *replaceAllButton = new QPushButton(QStringLiteral("Reemplazar todo"), m_findRow);
    // Not auto-default, so Enter in the find or replace box does not press one of these buttons
    // when the widget sits in a dialog.
    for (QPushButton *button : {next, replace, replaceAllButton})
        button->setAutoDefault(false);
    findLayout->addWidget(new QLabel(QStringLiteral("Buscar"), m_findRow));
    findLayout->addWidget(m_find, 1);
    findLayout->addWidget(new QLabel(QStringLiteral("Reemplazar por"), m_findRow));
    findLayout->addWidget(m_replace, 1);
    findLayout->addWidget(next);
    findLayout->addWidget(replace);
    findLayout->addWidget(replaceAllButton);
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    connect(replace, &QPushButton::clicked, this, [this] { replaceNext(); });
    connect(replaceAllButton, &QPushButton::clicked, this, [this] { replaceAll(); });
    // Shown by showFindRow; nothing here hides it again.
    m_findRow->hide();

    layout->addWidget(m_toolBar);
    layout->addWidget(m_findRow);
    layout->addWidget(m_text, 1);

    // The toolbar shows the format where the cursor is.
    connect(m_text, &QTextEdit::currentCharFormatChanged, this, [this, bold, italic, underline] {
        bold->setChecked(m_text->fontWeight() > QFont::Normal);
        italic->setChecked(m_text->fontItalic());
        underline->setChecked(m_text->fontUnderline());
        followCursor();
    });
}

QAction *RichTextEditor::addCommand(const QString &text, const QString &icon, const std::function<void()> &run)
{
    auto *action = new QAction(QIcon::fromTheme(icon), text, this);
    // The visible text is also the object name, so action() and findChild both find the action by
    // the same string.
    action->setObjectName(text);
    action->setToolTip(text);
    // run is captured by value, so the slot keeps its own copy of the function after addCommand
    // returns.
    connect(action, &QAction::triggered, this, [run] { run(); });
    m_toolBar->addAction(action);
    m_actions.append(action);
    return action;
}

QAction *RichTextEditor::action(const QString &text) const
{
    // Linear search; the first action whose text matches wins, and null is returned when none
    // does.
    for (QAction *action : m_actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void RichTextEditor::followCursor()
{
    const QTextCharFormat format = m_text->currentCharFormat();
    const QStringList families = format.fontFamilies().toStringList();
    // Only the first family is shown; with no family at the cursor the box keeps its current font.
    if (!families.isEmpty())
        m_font->setCurrentFont(QFont(families.first()));
    // fontPointSize is 0 when the format sets no size, so the size box keeps its text then.
    if (format.fontPointSize() > 0)
        m_size->setEditText(QString::number(format.fontPointSize()));
}

void RichTextEditor::toggleList(bool numbered)
{
    QTextCursor cursor = m_text->textCursor();
    const QTextListFormat::Style style = numbered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
    // The edit block makes the whole list change a single undo step.
    cursor.beginEditBlock();
    // Only a list of the same style is removed; a list of the other style, or no list, gets a new
    // list of the requested style through createList.
    if (QTextList *list = cursor.currentList(); list && list->format().style() == style) {
        // The same command again takes the paragraph out of the list.
        list->remove(cursor.block());
        QTextBlockFormat block = cursor.blockFormat();
        // After removal from the list, objectIndex -1 and indent 0 drop the block's link to the
        // list object and the indentation the list gave it.
        block.setObjectIndex(-1);
        block.setIndent(0);
        cursor.setBlockFormat(block);
    } else {
        QTextListFormat format;
        format.setStyle(style);
        cursor.createList(format);
    }
    cursor.endEditBlock();
}

void RichTextEditor::showFindRow(bool withReplace)
{
    m_findRow->show();
    m_replace->setEnabled(withReplace);
    m_find->setFocus(Qt::OtherFocusReason);
}

bool RichTextEditor::findNext()
{
    const QString text = m_find->text();
    // An empty find text returns false and leaves the cursor where it is.
    if (text.isEmpty())
        return false;
    // QTextEdit::find searches forward from the cursor and selects the match.
    if (m_text->find(text))
        return true;
    // Round again from the start.
    QTextCursor cursor = m_text->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_text->setTextCursor(cursor);
    // A second miss, now from the start, means the text has no occurrence; the cursor stays at the
    // start.
    return m_text->find(text);
}

bool RichTextEditor::replaceNext()
{
    QTextCursor cursor = m_text->textCursor();
    // Only a selection exactly equal to the find text is replaced, so a first press with nothing
    // matching selected only finds; e.g. find "ab" with "ab" selected replaces it, then selects
    // the next "ab".
    if (cursor.hasSelection() && cursor.selectedText() == m_find->text())
        cursor.insertText(m_replace->text());
    return findNext();
}

int RichTextEditor::replaceAll()
{
    const QString text = m_find->text();
    if (text.isEmpty())
        return 0;
    int count = 0;
    // One undo step for the whole replacement.
    QTextCursor undoBlock(m_text->document());
    undoBlock.beginEditBlock();
    // Each search starts after the previous replacement, since insertText leaves the cursor after
    // the new text; replacing "a" by "aa" thus makes one pass and does not loop.
    QTextCursor found(m_text->document());
    while (true) {
        found = m_text->document()->find(text, found);
        // A null cursor means no match remains after that position.
        if (found.isNull())
            break;
        found.insertText(m_replace->text());
        ++count;
    }
    undoBlock.endEditBlock();
    return count;
}

void RichTextEditor::chooseColour()
{
    QColorDialog dialog(m_text->textColor(), this);
    // Cancelling the dialog leaves the format unchanged.
    if (ModalRunner::run(dialog) != QDialog::Accepted)
        return;
    QTextCharFormat format;
    format.setForeground(dialog.selectedColor());
    m_text->mergeCurrentCharFormat(format);
}

void RichTextEditor::printText()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // Printing is skipped when the print dialog is cancelled.
    if (ModalRunner::run(dialog) == QDialog::Accepted)
        m_text->document()->print(&printer);
}

} // namespace molvar
