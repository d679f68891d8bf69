#pragma once

#include "gridcolumn.h"
#include "listselection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace molvar {

class TableComponent;

// A lookup list window (Twndbrowers) or a standard list window (Tbrwstd)
// declared as data: its table component, its columns, the orders its order
// selector offers, the value it hands back in selection mode and the editor
// it opens. Each such window of the program is one declaration; the family
// does the rest.
struct LookupWindowDef
{
    // One entry of the order selector. The order is a named index of the
    // table when `index` is given, else the field list `fields`, else the
    // table's key. The first field of the order is what the search box
    // compares its text with.
    struct Order
    {
        QString title;        // shown in the selector: "Nombre"; empty: the column's field title
        QString index;        // "NOM"
        QStringList fields;   // used when no index is named
        QString column;       // field of the column whose title turns yellow
    };

    // A command of a standard list window, run over the component with the
    // window as the parent of whatever it opens. Afterwards the window
    // reloads its grid and shows the component's current record.
    using Command = std::function<void(TableComponent &, QWidget *window)>;

    // The standard list window's own commands ("Nuevo", "Editar",
    // "Suprimir", "Salir"). The lookup list window ignores them. An empty
    // one keeps the family's command: "Nuevo" and "Editar" open `editor`,
    // "Suprimir" asks and deletes, "Salir" closes.
    struct Commands
    {
        Command newRecord;
        Command editRecord;
        Command deleteRecord;
        Command quit;
    };

    QString kind;        // window class, the window's object name: "Tbrwclientes"
    QString windowName;  // names the window in the deletion log: "brwclientes"
    QString caption;     // "Clientes-pacientes"
    QString component;   // table component of the context's module: "clientes"
    QList<GridColumn> columns;  // in order
    // The entries of the order selector, in order; F5 goes through them
    // and starts again after the last. Empty: the component keeps its own
    // order and the selector is empty.
    QList<Order> orders;
    int startOrder = 0;  // the entry the window starts with
    // The value chosen in selection mode; none: Enter edits even then.
    std::optional<ListSelection> selection;

    // "Nuevo": puts the component in insert state with the window's
    // defaults (e.g. the next code). Empty: a plain append().
    std::function<void(TableComponent &)> prepareNew;
    // The editor of the current record (already in edit or insert state),
    // created for one run; the window runs it modally and deletes it.
    // Empty: "Nuevo" and "Editar" are disabled.
    std::function<QDialog *(TableComponent &, QWidget *parent)> editor;
    // The question before a delete, asked with the component on the record
    // to delete; true deletes. Empty: the standard question.
    std::function<bool(TableComponent &)> confirmDelete;
    // When the window is first shown. Empty: the first record.
    std::function<void(TableComponent &)> onShow;

    Commands commands;
};

} // namespace molvar
