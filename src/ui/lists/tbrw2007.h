#pragma once

#include "listwindowcontext.h"
#include "listwindowdef.h"

#include "tablecomponent.h"

#include <QWidget>

#include <memory>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QTableView;
class QComboBox;
class QToolButton;

namespace molvar {

class SimpleViewProxy;

class GridFooter;
class GroupingProxyModel;
class TableModel;
class WindowLayoutFiles;

// The grid list window: a read-only grid over one table component with
// the commands every list of the program shares, driven by the window's
// declaration (ListWindowDef).
//
//  - Left panel "Opciones": "Añadir", "Modificar", "Eliminar", "Modo
//    simple"/"Modo avanzado", "&Exportar", "&Salir"; panel "Personalizar"
//    (collapsed at start): the style sheets of Testilo ("Estilos",
//    "Modificar estilo", "Guardar estilos", "Restaurar estilos") and the
//    views ("Guardar Vista", "Restaurar vista", "Restaurar vista inicial",
//    "Añadir campos"). Clicking the splitter handle hides or shows the panel.
//  - Advanced mode (the start): the grid reads keyed pages of the view and
//    the top panel searches ("Buscar", "Inicializar": every word of the
//    text contained in the search fields) and orders ("Ordenar por": the
//    component's own order or one column, in the database). Simple mode
//    reads the whole view once and sorts (by the column titles), filters
//    ("Filtrar") and groups ("Agrupar por") it in memory.
//  - Keys in the grid: keypad "+" adds, keypad "-" deletes, Enter and a
//    double click modify, or choose in selection mode. The focus returns to
//    the grid after every command.
//  - Files: ini/<window>_pos.ini (position and style, written on close
//    except in selection mode), ini/<window>_vistas.ini (section "Grid1")
//    and its copy in ini/copia/.
//
// The window works on a cursor of its own, opened from the context's data
// module (DataModule::openCursor) and given up when the window closes: its
// search, order and position disturb no other window. Changes that other
// windows post to the same table reload the grid, which keeps its focused
// record.
//
// In selection mode the window is a top-level window without a minimise
// box, centred on the screen (SelectionPlacement), which its opener shows
// modally; choosing writes the current record to the selected value of its
// kind and closes it.
class Tbrw2007 : public QWidget
{
    Q_OBJECT

public:
    Tbrw2007(ListWindowDef def, const ListWindowContext &context, bool selectionMode,
             QWidget *parent = nullptr);
    ~Tbrw2007() override;

    const ListWindowDef &def() const { return m_def; }
    bool isSelectionMode() const { return m_selectionMode; }
    TableComponent &table() const { return *m_table; }
    TableModel &model() const { return *m_model; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *searchBox() const { return m_searchText; }
    GridFooter *footer() const { return m_footer; }
    QWidget *leftPanel() const { return m_leftPanel; }
    // The button of a panel command by its text ("Añadir", "Guardar Vista").
    QPushButton *button(const QString &text) const;

    // The model row the commands act on (the table model's row, whatever
    // the sort or grouping of the grid); -1 when no row is focused.
    int focusedRow() const;
    // Makes a record of the view the focused row (the component's current
    // record when no mark is given).
    void focusRecord();

    // --- "Opciones" --------------------------------------------------------
    void addRecord();
    void modifyRecord();
    void deleteRecord();
    // One of the declaration's own commands, on the focused record.
    void runCommand(const std::function<void(TableComponent &)> &run);
    void toggleMode();
    // Loads "Modo simple" under a progress dialog; false when stopped.
    bool loadSimpleMode();
    void exportGrid();
    // Selection mode: hands the focused record back and closes.
    void choose();

    // --- search panel ------------------------------------------------------
    void search(const QString &text);
    void clearSearch();
    // "Ordenar por": -1 is the component's own order, else a column.
    void orderByColumn(int column);
    // "Agrupar por" of simple mode: -1 ungroups, else a column.
    void groupByColumn(int column);

    // --- "Personalizar" ----------------------------------------------------
    void applyStyle(const QString &name);
    QString styleName() const { return m_styleName; }
    void modifyStyle();
    void saveStyles();
    void restoreStyles();
    void saveView();
    void restoreView();
    void restoreInitialView();
    void addFields();

    // "&Salir": closes the window (its frame in the work area).
    void closeWindow();
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // A record was added, changed or deleted through this window.
    void dataChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildPanels();
    void buildGrid();
    void setModeTexts();
    // Makes the focused row's record the component's current one; false
    // (an error shown) when there is none or it cannot be read.
    bool goToFocusedRecord();
    void runEditor();
    void afterChange();
    void refocusGrid();
    void restorePosition();
    void savePosition() const;
    void applyLayoutFile();
    // Sizes every column to its built-in width (ColumnWidth) in the grid's
    // fonts of now.
    void applyBuiltInWidths();
    QList<GridColumn> columnsWithFields(const QStringList &fields) const;
    QString stylesFile() const;
    void updateFooter();
    void togglePanel();
    void restoreOwnOrder();
    void spanHeadings();
    void releaseTable();
    // Focuses the grid's own row `viewRow` (a row of the sorted or grouped
    // view), or the nearest record row to it.
    void focusViewRow(int viewRow);

    ListWindowDef m_def;
    ListWindowContext m_context;
    bool m_selectionMode = false;
    bool m_shownOnce = false;
    // Whether the columns have their built-in widths (no saved view gave
    // them theirs): a new style's font then sizes them again.
    bool m_builtInWidths = true;
    std::unique_ptr<TableComponent> m_cursor;
    TableComponent *m_table = nullptr;
    TableModel *m_model = nullptr;
    // The focused record while the grid reads again after another
    // window's change.
    TableComponent::Bookmark m_keep;
    SimpleViewProxy *m_proxy = nullptr;
    GroupingProxyModel *m_grouping = nullptr;
    WindowLayoutFiles *m_files = nullptr;

    QSplitter *m_splitter = nullptr;
    QWidget *m_leftPanel = nullptr;
    QWidget *m_customise = nullptr;
    QToolButton *m_customiseHeader = nullptr;
    QListWidget *m_styles = nullptr;
    QWidget *m_topPanel = nullptr;
    QLineEdit *m_searchText = nullptr;
    QComboBox *m_orderBy = nullptr;
    QWidget *m_filterPanel = nullptr;
    QLineEdit *m_filterText = nullptr;
    QComboBox *m_groupBy = nullptr;
    QPushButton *m_modeButton = nullptr;
    QTableView *m_grid = nullptr;
    GridFooter *m_footer = nullptr;
    QString m_styleName;
    QString m_ownIndex;
    QStringList m_ownOrder;
};

} // namespace molvar
