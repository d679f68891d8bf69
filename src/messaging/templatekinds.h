#pragma once

#include <QList>
#include <QString>

namespace molvar {

// The kinds of document of the template catalogue (`plantillas`.`Tipo`):
// which report template file prints a delivery note, a declaration of
// conformity, an invoice and so on. The list window and the editor show
// each kind with a text of their own.
class TemplateKinds
{
public:
    struct Kind
    {
        QString code;        // stored in `Tipo`: "A"
        QString listText;    // the list window's "Tipo" selector: "Albaranes"
        QString editorText;  // the editor's radio group: "Albaranes"
    };

    // The kinds in the order the windows offer them.
    static const QList<Kind> &all();
    // The selector's entry that restricts nothing: "TODOS LOS TIPOS".
    static QString allKindsText();
    // The value that entry stands for: ".".
    static QString allKindsCode();
    // The list text of a stored kind; the code itself for an unknown one.
    static QString listText(const QString &code);
    // The kind a new template takes while the list shows `selected`: the
    // selected kind, "A" under "TODOS LOS TIPOS" (or nothing selected).
    static QString kindForNew(const QString &selected);
};

} // namespace molvar
