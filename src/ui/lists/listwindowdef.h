#pragma once

#include "gridcolumn.h"
#include "listselection.h"
#include "rowmark.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace molvar {

class TableComponent;

// A grid list window (Tbrw2007) declared as data: its table component, its
// built-in columns, the fields of its word search, the value it hands back
// in selection mode and the editor it opens. Each list window of the
// program is one such declaration; Tbrw2007 does the rest.
struct ListWindowDef
{
    // A cell of the footer row under a column.
    struct Footer
    {
        enum class Kind { Count, Sum };
        QString field;
        Kind kind = Kind::Count;
    };

    // A command of the window's own on the "Opciones" panel, after
    // "Eliminar": it runs with the component on the focused record (nothing
    // happens when no row is focused), and the grid reads again after it.
    struct Command
    {
        QString text;
        std::function<void(TableComponent &)> run;
        // A command whose window is not there yet shows disabled.
        bool enabled = true;
    };

    QString kind;        // window class of the command table: "Tbrwtecnico"
    QString windowName;  // component name, names the layout files: "brwtecnico"
    QString caption;     // "Tecnicos laboratorio"
    QString component;   // table component of the context's module: "tecni"
    QList<GridColumn> columns;   // the built-in layout, in order
    // Records shown marked (grey, struck through, the mark's text in the
    // column of its field, which is no field of the component and is not
    // ordered by); none when `rowMark.rows` is empty.
    RowMark rowMark;
    // Fields whose text the search panel filters by (every word contained);
    // empty: no search panel.
    QStringList searchFields;
    // Whether each search field must hold every word by itself (a record
    // is kept when one of them does), instead of the fields read together.
    bool searchEachField = false;
    // Proposed export file, relative to the program folder.
    QString exportFile = QStringLiteral("exportar/exportar.xls");
    QList<Footer> footer;
    // The value chosen in selection mode; none: Enter modifies even then.
    std::optional<ListSelection> selection;

    // "Añadir": puts the component in insert state with the window's
    // defaults (e.g. the next code). Empty: a plain append().
    std::function<void(TableComponent &)> prepareNew;
    // The editor of the current record (already in edit or insert state),
    // created for one run; the list window runs it modally and deletes it.
    // Empty: "Añadir" and "Modificar" are disabled.
    std::function<QDialog *(TableComponent &, QWidget *parent)> editor;
    // The question before a delete, asked with the component on the record
    // to delete; true deletes. Empty: the standard question.
    std::function<bool(TableComponent &)> confirmDelete;
    // The caption of the delete command ("Anular" where records are
    // annulled instead of deleted).
    QString removeText = QStringLiteral("Eliminar");
    // The delete itself, with the component on the record, once the
    // question was answered Yes. Empty: the component's remove().
    std::function<void(TableComponent &)> remove;
    // The window's own commands, in order.
    QList<Command> commands;
    // When the window is shown (after its position is restored). Empty:
    // the first record.
    std::function<void(TableComponent &)> onShow;
};

} // namespace molvar
