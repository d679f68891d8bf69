/*
 * An editor for e-mail templates, built on `CatalogEditor` with code and description boxes, a
 * radio group of template types, a rich-text editor and a tab widget of reference lists. The
 * binder links the description to `Nombre`, the radio group to `Tipo` (values 1, 2, 3… in the
 * order of `EmailTemplateFields::typeTexts()`) and the editor's text to `Notas`. The visible
 * reference tab follows the record's `Tipo`: it is set when the dialog is shown and each time the
 * binder reports `Tipo` changed. An event filter on the description box copies the description
 * into an empty text when focus leaves it.
 */
#include "tdlgpemail.h"

#include "emailtemplatefields.h"
#include "fieldbinder.h"
#include "richtexteditor.h"
#include "tablecomponent.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace molvar {

Tdlgpemail::Tdlgpemail(TableComponent &table, QWidget *parent)
    : CatalogEditor(table, QStringLiteral("Codigo no válido"), parent)
{
    setObjectName(QStringLiteral("Tdlgpemail"));
    setWindowTitle(QStringLiteral("Plantillas email"));
    auto *layout = new QVBoxLayout(body());

    auto *top = new QHBoxLayout;
    auto *form = new QFormLayout;
    auto *code = new QLineEdit(body());
    code->setObjectName(QStringLiteral("Codigo"));
    code->setMaximumWidth(90);
    form->addRow(QStringLiteral("Código"), code);
    auto *name = new QLineEdit(body());
    name->setObjectName(QStringLiteral("Nombre"));
    name->setMinimumWidth(360);
    form->addRow(QStringLiteral("Descripción"), name);
    top->addLayout(form, 1);
    auto *types = new QGroupBox(QStringLiteral(" Tipo de plantilla "), body());
    types->setObjectName(QStringLiteral("Tipo"));
    auto *typeLayout = new QHBoxLayout(types);
    QList<QPair<QAbstractButton *, QVariant>> buttons;
    const QStringList texts = EmailTemplateFields::typeTexts();
    for (int i = 0; i < texts.size(); ++i) {
        auto *button = new QRadioButton(texts.at(i), types);
        typeLayout->addWidget(button);
        m_types.append(button);
        // Each button stores its 1-based position as a double: the first type text binds to 1.0,
        // the second to 2.0. `typeButton()` maps a type back with `type - 1`.
        buttons.append({button, double(i + 1)});
    }
    top->addWidget(types);
    layout->addLayout(top);

    auto *middle = new QHBoxLayout;
    m_editor = new RichTextEditor(body());
    m_editor->setMinimumSize(520, 360);
    middle->addWidget(m_editor, 3);
    m_pages = new QTabWidget(body());
    m_pages->setObjectName(QStringLiteral("referencias"));
    // The type chooses the page; the user only reads them.
    m_pages->tabBar()->setEnabled(false);
    // One tab is added per page of `EmailTemplateFields::pages()`. Each list in a page becomes an
    // optional title label plus a list widget that takes the spare height.
    for (const EmailTemplateFields::Page &page : EmailTemplateFields::pages()) {
        auto *sheet = new QWidget(m_pages);
        auto *sheetLayout = new QVBoxLayout(sheet);
        for (const EmailTemplateFields::List &list : page.lists) {
            if (!list.title.isEmpty())
                sheetLayout->addWidget(new QLabel(list.title, sheet));
            auto *entries = new QListWidget(sheet);
            entries->addItems(list.entries);
            sheetLayout->addWidget(entries, 1);
        }
        m_pages->addTab(sheet, page.title);
    }
    middle->addWidget(m_pages, 2);
    layout->addLayout(middle, 1);

    binder().bindLineEdit(name, QStringLiteral("Nombre"));
    binder().bindRadioButtons(QStringLiteral("Tipo"), buttons);
    binder().bindTextEdit(m_editor->textEdit(), QStringLiteral("Notas"));
    // `eventFilter()` compares against `nameEdit()`, so the filter installed on `name` below only
    // acts when `nameEdit()` is this same box.
    setCodeAndName(code, name);

    connect(&binder(), &FieldBinder::fieldChanged, this, [this](const QString &field) {
        // Field names are matched case-insensitively, so "tipo" or "TIPO" also switch the page.
        if (field.compare(QStringLiteral("Tipo"), Qt::CaseInsensitive) == 0)
            showPageOfType();
    });
    name->installEventFilter(this);
}

QRadioButton *Tdlgpemail::typeButton(int type) const
{
    // `QList::value` returns a null pointer for an out-of-range index, so type 0 or any type past
    // the last button gives nullptr instead of crashing.
    return m_types.value(type - 1);
}

void Tdlgpemail::showPageOfType()
{
    // The stored `Tipo` is read as a float and truncated to an int (2.0 becomes 2). A negative
    // page from `pageForType` leaves the current tab as it was.
    const int page = EmailTemplateFields::pageForType(int(table().asFloat(QStringLiteral("Tipo"))));
    if (page >= 0)
        m_pages->setCurrentIndex(page);
}

void Tdlgpemail::showEvent(QShowEvent *event)
{
    // The base runs first so the record shown is in place before its type picks the tab.
    CatalogEditor::showEvent(event);
    showPageOfType();
}

bool Tdlgpemail::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == nameEdit() && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost because the window was deactivated, a popup opened, the focus moved onto the
        // cancel button, or the dialog is hidden does not count as leaving, so no text is copied
        // in those cases.
        const bool leaving = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason
                             && QApplication::focusWidget() != cancelButton() && isVisible();
        QTextEdit *text = m_editor->textEdit();
        // The description is copied as plain text, and only when the editor's document is empty
        // and the description is not.
        if (leaving && text->document()->isEmpty() && !nameEdit()->text().isEmpty())
            text->setPlainText(nameEdit()->text());
    }
    // The event is always passed on to the base filter, so `CatalogEditor` still sees the focus
    // change.
    return CatalogEditor::eventFilter(watched, event);
}

} // namespace molvar
