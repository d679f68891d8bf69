#pragma once

#include "listwindowcontext.h"
#include "lookupwindowdef.h"

#include <QColor>
#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QEventLoop;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QToolBar;

namespace molvar {

class RecordNavigator;
class TableComponent;
class TableModel;

// The lookup list window: a read-only grid over one table component, whole
// rows selected and columns resizable, driven by its declaration
// (LookupWindowDef). It serves mostly as the selection window of editors
// and reports.
//
//  - Toolbar "Herramientas" and the grid's context menu: "Nuevo" (prepare a
//    new record and open the editor), "Editar" (edit the current record in
//    the editor), "Suprimir" (ask StandardQuestions::confirmDelete and
//    delete on Yes), "Salir". Without an editor "Nuevo" and "Editar" are
//    disabled. "Editar" and "Suprimir" do nothing on an empty view.
//  - Search box ("Buscar..."): entering it empties it; every change of its
//    text makes current the first record whose first order field is at or
//    after the text; Enter, or leaving it, gives the focus to the grid on
//    that record (Enter never chooses nor edits there).
//  - Order selector ("Selector de indices de busqueda"): switches the
//    component to the chosen order, paints the title of the ordering
//    column yellow and the others light, and gives the focus to the search
//    box. F5 anywhere in the window selects the next order (the first after
//    the last) and empties the search box.
//  - Navigator: first, ten back, previous, next, ten forward, last, mark.
//  - Grid keys: Enter (or a double click) chooses in selection mode and
//    edits otherwise; "+" runs "Nuevo"; "-" runs "Suprimir".
//
// The grid and the component follow each other: moving in the grid makes
// the row's record current, and every move of the component (navigator,
// search, commands) selects its row in the grid and scrolls to it.
//
// The window works on a cursor of its own, opened from the context's data
// module (DataModule::openCursor) and given up when the window closes: the
// order and the record it chooses disturb no other window. Changes that
// other windows post to the same table reload the grid, which keeps the
// current record.
//
// The window is destroyed when it is closed. In selection mode exec()
// shows it as an application-modal top-level window without a minimise
// box, centred on the screen (SelectionPlacement), until it closes; choosing writes the current record to the selected
// value of its kind and closes it.
class Twndbrowers : public QWidget
{
    Q_OBJECT

public:
    // `context.module` must hold the declared component; a module without
    // it throws DatabaseError here, before any control exists.
    Twndbrowers(LookupWindowDef def, const ListWindowContext &context, bool selectionMode,
                QWidget *parent = nullptr);
    ~Twndbrowers() override;

    const LookupWindowDef &def() const { return m_def; }
    bool isSelectionMode() const { return m_selectionMode; }
    TableComponent &table() const { return *m_table; }
    TableModel &model() const { return *m_model; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *searchBox() const { return m_search; }
    QComboBox *orderSelector() const { return m_orders; }
    RecordNavigator *navigator() const { return m_navigator; }
    QToolBar *toolBar() const { return m_toolBar; }
    // A command by its text: "Nuevo", "Editar", "Suprimir", "Salir". The
    // toolbar and the grid's context menu show the same actions.
    QAction *action(const QString &text) const;

    // The grid's current row, which is the component's current record; -1
    // on an empty view.
    int currentRow() const;

    // --- orders ------------------------------------------------------------
    // The entry of the order selector in use; -1 without orders.
    int currentOrder() const;
    void selectOrder(int entry);
    // F5: the next entry, the first after the last; empties the search box.
    void nextOrder();
    // The column whose title is painted yellow; -1 when none is.
    int highlightedColumn() const { return m_highlighted; }
    // The background of a column title as the header paints it.
    QColor titleColor(int column) const;
    static QColor orderTitleColor() { return QColor(Qt::yellow); }
    static QColor otherTitleColor() { return QColor(0xF0, 0xF0, 0xF0); }

    // --- search -------------------------------------------------------------
    // Makes current the first record at or after `text` in the current
    // order (the last when none is); an empty text: the first record. A
    // text that is no value of the order's first field moves nothing.
    void search(const QString &text);

    // --- commands -------------------------------------------------------------
    virtual void newRecord();
    virtual void editRecord();
    virtual void deleteRecord();
    // "Salir": closes the window, and its frame inside the work area.
    virtual void quit();
    // Enter: in selection mode hands the current record back and closes;
    // otherwise edits it.
    void enterPressed();
    // Selection mode: writes the current record to the selected value and
    // closes; nothing on an empty view or without a declared selection.
    void choose();

    // Selects the grid row of the component's current record and scrolls
    // to it; after every move of the component.
    void showCurrentRecord();
    // Reads the view again (after a change of its data) and shows the
    // component's current record.
    void reloadGrid();

    // Shows the window modally (selection mode) and returns when it closes.
    void exec();

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // Whether "Editar" and "Suprimir" have a record to act on: not on an
    // empty view (a component past its end first comes back to its last
    // record).
    bool hasCurrentRecord();
    // Runs a step that reads or writes the table; a DatabaseError is shown
    // through the prompt service, an AbortError ends it silently. Returns
    // whether the step completed.
    bool guarded(const std::function<void()> &step);
    // Runs the declared editor over the component (already in edit or
    // insert state), then reloads the grid.
    void runEditor();
    // The grid takes the focus back after a command.
    void focusGrid();
    void setCommandEnabled(const QString &text, bool enabled);
    // Closes the window; inside the work area its frame closes, which asks
    // the window first, so that no empty frame stays behind.
    void closeWindow();

private:
    void buildToolBar();
    void buildSearchRow();
    void buildGrid();
    void applyOrder(int entry);
    void paintTitles();
    void gridRowChanged(int row);

    LookupWindowDef m_def;
    ListWindowContext m_context;
    bool m_selectionMode = false;
    bool m_shownOnce = false;
    // Set while the window moves the grid to the component, so that the
    // grid's own row change does not move the component back.
    bool m_following = false;
    int m_highlighted = -1;
    std::unique_ptr<TableComponent> m_cursor;
    TableComponent *m_table = nullptr;
    TableModel *m_model = nullptr;
    QStandardItemModel *m_titles = nullptr;

    QToolBar *m_toolBar = nullptr;
    QList<QAction *> m_actions;
    QLineEdit *m_search = nullptr;
    QComboBox *m_orders = nullptr;
    RecordNavigator *m_navigator = nullptr;
    QTableView *m_grid = nullptr;
    QEventLoop *m_loop = nullptr;
};

} // namespace molvar
