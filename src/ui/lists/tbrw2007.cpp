/*
 * Implements a list window over one table cursor: a grid, a left command panel, an advanced-mode
 * search and order bar, a simple-mode filter and group bar, and a totals footer. Data flows from
 * the TableComponent through TableModel, then SimpleViewProxy, then GroupingProxyModel. In
 * advanced mode the grid shows TableModel directly; in simple mode it shows the grouping proxy, so
 * grid rows must be mapped back whenever m_grid->model() is m_grouping. Commands move the cursor
 * to the focused row, act on it, cancel any edit or insert left open, then afterChange reloads and
 * refocuses. Layout, style and position go through WindowLayoutFiles.
 */
#include "tbrw2007.h"

#include "columnwidth.h"
#include "datamodule.h"
#include "databaseerror.h"
#include "exportdialog.h"
#include "gridfooter.h"
#include "gridstyle.h"
#include "groupingproxymodel.h"
#include "headerlayout.h"
#include "keyboardfilter.h"
#include "modalrunner.h"
#include "promptservice.h"
#include "recordlayout.h"
#include "screenplacement.h"
#include "selectionplacement.h"
#include "simpleviewproxy.h"
#include "spanishformat.h"
#include "standardquestions.h"
#include "styleeditordialog.h"
#include "tablecomponent.h"
#include "tablemodel.h"
#include "tabledef.h"
#include "testilo.h"
#include "windowlayoutfiles.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace molvar {

namespace {

// Object name of the grid and the key under which its layout is read and written in the layout
// files.
const char *const kGrid1 = "Grid1";

QString grid1()
{
    return QLatin1String(kGrid1);
}

// The object name equals the visible text, which is how Tbrw2007::button finds the button later.
// NoFocus keeps the keyboard focus on the grid.
QPushButton *commandButton(const QString &text, QWidget *parent, QVBoxLayout *layout)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(text);
    b->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(b);
    return b;
}

// The handle of the splitter beside the left panel: a click (without a
// drag) hides or shows the panel.
class PanelHandle : public QSplitterHandle
{
public:
    PanelHandle(Qt::Orientation o, QSplitter *parent, std::function<void()> onClick)
        : QSplitterHandle(o, parent)
        , m_onClick(std::move(onClick))
    {
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Stores the global x at press so that the release can tell a click from a drag.
        m_pressX = event->globalPosition().x();
        QSplitterHandle::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QSplitterHandle::mouseReleaseEvent(event);
        // A horizontal travel under 3 pixels counts as a click. The base handler runs first, so a
        // real drag still resizes the panel.
        if (qAbs(event->globalPosition().x() - m_pressX) < 3)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
    qreal m_pressX = 0;
};

class PanelSplitter : public QSplitter
{
public:
    PanelSplitter(std::function<void()> onClick, QWidget *parent)
        : QSplitter(Qt::Horizontal, parent)
        , m_onClick(std::move(onClick))
    {
    }

protected:
    // Every handle this splitter creates gets the same click callback.
    QSplitterHandle *createHandle() override { return new PanelHandle(orientation(), this, m_onClick); }

private:
    std::function<void()> m_onClick;
};

} // namespace

Tbrw2007::Tbrw2007(ListWindowDef def, const ListWindowContext &context, bool selectionMode, QWidget *parent)
    : QWidget(parent)
    , m_def(std::move(def))
    , m_context(context)
    , m_selectionMode(selectionMode)
{
    setObjectName(m_def.windowName);
    setWindowTitle(m_def.caption);
    // The widget is deleted after closing. The cursor is released in closeEvent rather than in the
    // destructor, for the reason given in releaseTable.
    setAttribute(Qt::WA_DeleteOnClose);
    if (m_selectionMode)
        setWindowFlags(SelectionPlacement::flags());

    // m_table is the raw pointer taken from m_cursor; every other method uses m_table.
    m_cursor = m_context.module->openCursor(m_def.component);
    m_table = m_cursor.get();
    // The cursor's starting index and order fields are kept so that restoreOwnOrder can return to
    // them when the blank order entry is chosen.
    m_ownIndex = m_table->indexName();
    m_ownOrder = m_table->orderFields();
    m_model = new TableModel(*m_table, m_def.columns, this);
    if (m_def.rowMark.rows)
        m_model->setRowMark(m_def.rowMark);
    // The exact count, taken after an estimated one, comes as rows at the end.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &Tbrw2007::updateFooter);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &Tbrw2007::updateFooter);
    // Another window changed the table: the grid reads again and keeps
    // the focused record (or the one that took its place).
    connect(m_model, &TableModel::aboutToRefresh, this, [this] {
        const int row = focusedRow();
        // Prefers the grid's focused row, mapped to a model bookmark; with no focus, the cursor's
        // own bookmark is kept instead.
        m_keep = row >= 0 ? m_model->bookmarkAt(row) : m_table->bookmark();
    });
    connect(m_model, &TableModel::refreshed, this, [this] {
        // In simple mode the proxies still hold filtered and sorted rows of the old data, so they
        // are invalidated before the cursor is repositioned.
        if (m_grid->model() == m_grouping)
            m_proxy->invalidate();
        try {
            // If nothing was kept, or the kept record can no longer be reached, refresh rereads at
            // the cursor. m_keep is cleared afterwards in every case, so a later refresh starts
            // without a stale bookmark.
            if (!m_keep.isValid() || !m_table->gotoBookmark(m_keep))
                m_table->refresh();
        } catch (const DatabaseError &) {
            // the grid shows what it could read
        }
        m_keep = {};
        focusRecord();
        updateFooter();
    });
    // The model feeds m_proxy, which feeds m_grouping. The grid is attached to m_model here and is
    // switched to m_grouping only by toggleMode.
    m_proxy = new SimpleViewProxy(this);
    m_proxy->setSourceModel(m_model);
    m_grouping = new GroupingProxyModel(TableModel::RawValueRole, this);
    m_grouping->setSourceModel(m_proxy);
    // Headings span the row; a click folds or unfolds their group.
    connect(m_grouping, &QAbstractItemModel::modelReset, this, &Tbrw2007::spanHeadings);

    // Freed in the destructor, not through a parent widget.
    m_files = new WindowLayoutFiles(m_context.workFolder, m_def.windowName);
    // The grid is built before the panels because buildPanels puts m_grid and m_footer into its
    // layout, and setModeTexts needs the panels.
    buildGrid();
    buildPanels();
    setModeTexts();

    // The user's saved layout, and its first copy.
    m_files->makeCopy();
    // Runs after buildGrid so the header exists; a saved file may also add columns to the model.
    applyLayoutFile();
    updateFooter();
}

Tbrw2007::~Tbrw2007()
{
    delete m_files;
}

void Tbrw2007::releaseTable()
{
    // Given up when the window closes, not when it is deleted later, by
    // which time a change of company may have destroyed the module.
    try {
        m_table->detach();
    } catch (const DatabaseError &) {
        // nothing to tell: the window is closing
    }
}

void Tbrw2007::restoreOwnOrder()
{
    // A saved index name takes precedence over saved order fields; with neither, the primary order
    // is used.
    if (!m_ownIndex.isEmpty())
        m_table->setIndexName(m_ownIndex);
    else if (!m_ownOrder.isEmpty())
        m_table->setOrderFields(m_ownOrder);
    else
        m_table->setPrimaryOrder();
}

QPushButton *Tbrw2007::button(const QString &text) const
{
    // Lookup is by object name, which commandButton sets to the text, so renaming a button's text
    // also changes the key used here.
    return findChild<QPushButton *>(text);
}

void Tbrw2007::buildGrid()
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setAlternatingRowColors(true);
    // Row height follows the grid font: a 14-pixel font height gives 20-pixel rows.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // Key presses on the grid go to eventFilter for the keypad and Enter shortcuts.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // Only heading rows of the grouping model fold; clicks on record rows, or any click in
        // advanced mode, do nothing here.
        if (m_grid->model() == m_grouping && m_grouping->isHeading(index.row()))
            m_grouping->toggle(index.row());
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this] {
        // In selection mode with a selection handler, a double-click picks the record and closes
        // the window; otherwise it opens the editor.
        if (m_selectionMode && m_def.selection)
            choose();
        else
            modifyRecord();
    });
    // The column customisation: every column, shown or hidden.
    connect(m_grid->horizontalHeader(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        QHeaderView *header = m_grid->horizontalHeader();
        // Entries follow the visual order the user arranged. Each action captures the logical
        // index, so toggling still hides the right section after later column moves.
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            QAction *a = menu.addAction(m_model->headerData(logical, Qt::Horizontal).toString());
            a->setCheckable(true);
            a->setChecked(!header->isSectionHidden(logical));
            connect(a, &QAction::toggled, header, [header, logical](bool on) { header->setSectionHidden(logical, !on); });
        }
        menu.exec(header->mapToGlobal(pos));
    });
    // The footer is built against the grid and therefore has to follow the grid's creation.
    m_footer = new GridFooter(*m_grid, this);
}

void Tbrw2007::buildPanels()
{
    // Left panel: "Opciones" and "Personalizar".
    m_leftPanel = new QWidget(this);
    m_leftPanel->setObjectName(QStringLiteral("panelIzquierdo"));
    auto *left = new QVBoxLayout(m_leftPanel);

    auto *optionsTitle = new QLabel(QStringLiteral("Opciones"), m_leftPanel);
    QFont bold = optionsTitle->font();
    bold.setBold(true);
    optionsTitle->setFont(bold);
    left->addWidget(optionsTitle);
    auto *options = new QVBoxLayout;
    left->addLayout(options);
    QPushButton *add = commandButton(QStringLiteral("Añadir"), m_leftPanel, options);
    QPushButton *modify = commandButton(QStringLiteral("Modificar"), m_leftPanel, options);
    // The delete button's text comes from the definition, so button() finds it under that text.
    QPushButton *remove = commandButton(m_def.removeText, m_leftPanel, options);
    for (const ListWindowDef::Command &command : std::as_const(m_def.commands)) {
        QPushButton *b = commandButton(command.text, m_leftPanel, options);
        // A definition command without a run function is shown disabled even if it is marked
        // enabled.
        b->setEnabled(command.enabled && bool(command.run));
        // The init-capture copies run into the lambda, so the connection keeps its own function
        // object.
        connect(b, &QPushButton::clicked, this, [this, run = command.run] { runCommand(run); });
    }
    m_modeButton = commandButton(QStringLiteral("Modo avanzado"), m_leftPanel, options);
    // Renamed after commandButton, so button() does not find it by its label; the label changes
    // with the mode in setModeTexts.
    m_modeButton->setObjectName(QStringLiteral("modo"));
    QPushButton *exportButton = commandButton(QStringLiteral("&Exportar"), m_leftPanel, options);
    QPushButton *quit = commandButton(QStringLiteral("&Salir"), m_leftPanel, options);
    // Add and Modify need an editor factory. Remove stays enabled because deleteRecord does not
    // use the editor.
    const bool editable = bool(m_def.editor);
    add->setEnabled(editable);
    modify->setEnabled(editable);
    connect(add, &QPushButton::clicked, this, &Tbrw2007::addRecord);
    connect(modify, &QPushButton::clicked, this, &Tbrw2007::modifyRecord);
    connect(remove, &QPushButton::clicked, this, &Tbrw2007::deleteRecord);
    connect(m_modeButton, &QPushButton::clicked, this, &Tbrw2007::toggleMode);
    connect(exportButton, &QPushButton::clicked, this, &Tbrw2007::exportGrid);
    connect(quit, &QPushButton::clicked, this, &Tbrw2007::closeWindow);

    m_customiseHeader = new QToolButton(m_leftPanel);
    m_customiseHeader->setText(QStringLiteral("Personalizar"));
    m_customiseHeader->setObjectName(QStringLiteral("Personalizar"));
    m_customiseHeader->setCheckable(true);
    m_customiseHeader->setChecked(false);
    m_customiseHeader->setArrowType(Qt::RightArrow);
    m_customiseHeader->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_customiseHeader->setFont(bold);
    m_customiseHeader->setAutoRaise(true);
    left->addSpacing(8);
    left->addWidget(m_customiseHeader);
    m_customise = new QWidget(m_leftPanel);
    auto *custom = new QVBoxLayout(m_customise);
    custom->setContentsMargins(0, 0, 0, 0);
    custom->addWidget(new QLabel(QStringLiteral("Estilos"), m_customise));
    m_styles = new QListWidget(m_customise);
    m_styles->setObjectName(QStringLiteral("Estilos"));
    // The style list is filled here from Testilo; restoreStyles clears it and fills it again.
    m_styles->addItems(Testilo::instance().names());
    custom->addWidget(m_styles);
    connect(m_styles, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { applyStyle(item->text()); });
    connect(commandButton(QStringLiteral("Modificar estilo"), m_customise, custom), &QPushButton::clicked, this,
            &Tbrw2007::modifyStyle);
    connect(commandButton(QStringLiteral("Guardar estilos"), m_customise, custom), &QPushButton::clicked, this,
            &Tbrw2007::saveStyles);
    connect(commandButton(QStringLiteral("Restaurar estilos"), m_customise, custom), &QPushButton::clicked, this,
            &Tbrw2007::restoreStyles);
    connect(commandButton(QStringLiteral("Guardar Vista"), m_customise, custom), &QPushButton::clicked, this,
            &Tbrw2007::saveView);
    connect(commandButton(QStringLiteral("Restaurar vista"), m_customise, custom), &QPushButton::clicked, this,
            &Tbrw2007::restoreView);
    connect(commandButton(QStringLiteral("Restaurar vista inicial"), m_customise, custom), &QPushButton::clicked, this,
            &Tbrw2007::restoreInitialView);
    connect(commandButton(QStringLiteral("Añadir campos"), m_customise, custom), &QPushButton::clicked, this,
            &Tbrw2007::addFields);
    // The customise section starts folded. The header button's toggled handler below shows it and
    // turns the arrow.
    m_customise->setVisible(false);
    left->addWidget(m_customise);
    left->addStretch(1);
    connect(m_customiseHeader, &QToolButton::toggled, this, [this](bool open) {
        m_customise->setVisible(open);
        m_customiseHeader->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });

    // Top panel of advanced mode: the word search and the order.
    m_topPanel = new QWidget(this);
    m_topPanel->setObjectName(QStringLiteral("panelBuscar"));
    auto *top = new QHBoxLayout(m_topPanel);
    top->setContentsMargins(0, 0, 0, 0);
    m_searchText = new QLineEdit(m_topPanel);
    m_searchText->setObjectName(QStringLiteral("textoBuscar"));
    // Input is limited to 200 characters; search also cuts each word to 100.
    m_searchText->setMaxLength(200);
    // Enter searches, as "Buscar" does, instead of moving on.
    KeyboardFilter::keepEnter(m_searchText);
    auto *find = new QPushButton(QStringLiteral("Buscar"), m_topPanel);
    find->setObjectName(QStringLiteral("Buscar"));
    auto *reset = new QPushButton(QStringLiteral("Inicializar"), m_topPanel);
    reset->setObjectName(QStringLiteral("Inicializar"));
    connect(find, &QPushButton::clicked, this, [this] { search(m_searchText->text()); });
    connect(reset, &QPushButton::clicked, this, &Tbrw2007::clearSearch);
    connect(m_searchText, &QLineEdit::returnPressed, this, [this] { search(m_searchText->text()); });
    top->addWidget(m_searchText, 1);
    top->addWidget(find);
    top->addWidget(reset);
    // Without search fields the box and its two buttons are hidden, and search() returns early in
    // any case.
    const bool searchable = !m_def.searchFields.isEmpty();
    m_searchText->setVisible(searchable);
    find->setVisible(searchable);
    reset->setVisible(searchable);
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("Ordenar por"), m_topPanel));
    m_orderBy = new QComboBox(m_topPanel);
    m_orderBy->setObjectName(QStringLiteral("ordenarPor"));
    m_orderBy->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_orderBy->addItem(QString());
    for (qsizetype i = 0; i < m_def.columns.size(); ++i)
        m_orderBy->addItem(m_model->columns().at(i).title);
    // Entry 0 is blank and means the cursor's own order. Passing i - 1 turns entry 0 into -1, and
    // entry k into model column k - 1.
    connect(m_orderBy, &QComboBox::activated, this, [this](int i) { orderByColumn(i - 1); });
    top->addWidget(m_orderBy);

    // Filter of simple mode, in memory.
    m_filterPanel = new QWidget(this);
    auto *filter = new QHBoxLayout(m_filterPanel);
    filter->setContentsMargins(0, 0, 0, 0);
    filter->addWidget(new QLabel(QStringLiteral("Filtrar"), m_filterPanel));
    m_filterText = new QLineEdit(m_filterPanel);
    m_filterText->setObjectName(QStringLiteral("filtro"));
    m_filterText->setClearButtonEnabled(true);
    filter->addWidget(m_filterText, 1);
    connect(m_filterText, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The filter works in the proxy over rows already read, and the footer is redone so that
        // its count follows the filtered rows.
        m_proxy->setFoldedFilter(text);
        updateFooter();
    });
    filter->addSpacing(12);
    filter->addWidget(new QLabel(QStringLiteral("Agrupar por"), m_filterPanel));
    m_groupBy = new QComboBox(m_filterPanel);
    m_groupBy->setObjectName(QStringLiteral("agruparPor"));
    m_groupBy->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_groupBy->addItem(QString());
    for (qsizetype i = 0; i < m_def.columns.size(); ++i)
        m_groupBy->addItem(m_model->columns().at(i).title);
    // As with the order combo, the blank entry 0 becomes column -1, which means no grouping.
    connect(m_groupBy, &QComboBox::activated, this, [this](int i) { groupByColumn(i - 1); });
    filter->addWidget(m_groupBy);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    rightLayout->addWidget(m_topPanel);
    rightLayout->addWidget(m_filterPanel);
    rightLayout->addWidget(m_grid, 1);
    rightLayout->addWidget(m_footer);

    // A click on the splitter handle hides or shows the left panel; a drag still resizes it.
    m_splitter = new PanelSplitter([this] { togglePanel(); }, this);
    m_splitter->addWidget(m_leftPanel);
    m_splitter->addWidget(right);
    m_splitter->setStretchFactor(1, 1);
    // The grid side cannot be collapsed by dragging; the left panel can.
    m_splitter->setCollapsible(1, false);
    m_splitter->setHandleWidth(7);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_splitter);
    resize(760, 480);
}

void Tbrw2007::togglePanel()
{
    m_leftPanel->setVisible(!m_leftPanel->isVisible());
}

void Tbrw2007::setModeTexts()
{
    // The button shows the current mode's name. Simple mode shows the filter bar and hides the
    // search and order bar; advanced mode does the reverse.
    const bool simple = m_model->mode() == TableModel::Mode::Simple;
    m_modeButton->setText(simple ? QStringLiteral("Modo simple") : QStringLiteral("Modo avanzado"));
    m_topPanel->setVisible(!simple);
    m_filterPanel->setVisible(simple);
}

// ------------------------------------------------------------------ rows ---

int Tbrw2007::focusedRow() const
{
    // -1 when the grid has no current index; callers treat that as no record.
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return -1;
    // The grid row is mapped back through both proxies, so callers always get a TableModel row
    // that they can pass to bookmarkAt.
    if (m_grid->model() == m_grouping)
        return m_proxy->mapToSource(m_grouping->mapToSource(current)).row();
    return current.row();
}

void Tbrw2007::focusRecord()
{
    // Finds the cursor's record among the loaded rows. If it is not found, row 0 is focused
    // instead; if the model is empty, nothing is focused.
    int row = m_model->locateRow(m_table->bookmark());
    if (row < 0 && m_model->rowCount() > 0)
        row = 0;
    if (row < 0)
        return;
    QModelIndex index = m_model->index(row, 0);
    // In simple mode the model row is mapped forward through both proxies. When the mapping gives
    // an invalid index, the focus is left unchanged.
    if (m_grid->model() == m_grouping)
        index = m_grouping->mapFromSource(m_proxy->mapFromSource(index));
    if (!index.isValid())
        return;
    // The first shown column, so that the focus is visible.
    const int column = m_grid->horizontalHeader()->logicalIndex(0);
    // logicalIndex(0) is the column shown first; -1, when the header has no sections, falls back
    // to column 0.
    index = index.siblingAtColumn(column < 0 ? 0 : column);
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
}

void Tbrw2007::refocusGrid()
{
    // The focus is taken only while the window is visible, so calls made before the first show or
    // after hiding do nothing.
    if (isVisible())
        m_grid->setFocus();
}

void Tbrw2007::afterChange()
{
    // The order matters: reload refills the model, the proxies are invalidated in simple mode,
    // then the cursor's record is refocused and dataChanged is emitted.
    m_model->reload();
    if (m_grid->model() == m_grouping)
        m_proxy->invalidate();
    focusRecord();
    updateFooter();
    Q_EMIT dataChanged();
}

// -------------------------------------------------------------- commands ---

void Tbrw2007::addRecord()
{
    if (!m_def.editor)
        return;
    try {
        // prepareNew replaces the default of moving to the last record and appending.
        if (m_def.prepareNew) {
            m_def.prepareNew(*m_table);
        } else {
            m_table->last();
            m_table->append();
        }
        runEditor();
    } catch (const DatabaseError &e) {
        // Only an insert still open is cancelled, so the cursor is back out of insert state before
        // the error is shown.
        if (m_table->state() == TableComponent::State::Insert)
            m_table->cancel();
        PromptService::instance().showError(e);
    }
    refocusGrid();
}

bool Tbrw2007::goToFocusedRecord()
{
    // False when nothing is focused, when gotoBookmark cannot reach the record, or when it throws;
    // in the last case the error is shown here.
    const int row = focusedRow();
    if (row < 0)
        return false;
    try {
        return m_table->gotoBookmark(m_model->bookmarkAt(row));
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
}

void Tbrw2007::modifyRecord()
{
    // Nothing happens unless an editor factory exists and the cursor reached the focused record.
    if (!m_def.editor || !goToFocusedRecord())
        return;
    try {
        m_table->edit();
        runEditor();
    } catch (const DatabaseError &e) {
        if (m_table->state() == TableComponent::State::Edit)
            m_table->cancel();
        PromptService::instance().showError(e);
    }
    refocusGrid();
}

void Tbrw2007::runEditor()
{
    // The factory may return null. Then no dialog runs, but the state clean-up and reload below
    // still happen.
    std::unique_ptr<QDialog> editor(m_def.editor(*m_table, this));
    if (editor)
        ModalRunner::run(*editor);
    editor.reset();
    // An editor that closed without its close step leaves nothing half-done.
    const TableComponent::State state = m_table->state();
    if (state == TableComponent::State::Edit || state == TableComponent::State::Insert)
        m_table->cancel();
    // The reload runs whether the editor saved, was cancelled or never showed.
    afterChange();
}

void Tbrw2007::deleteRecord()
{
    if (focusedRow() < 0)
        return;
    // The grid's own row: sorted or grouped, the view's rows are not the
    // model's.
    const int viewRow = m_grid->currentIndex().row();
    // The question may speak of the record (what refers to it): the
    // cursor is put on it first.
    bool confirmed = false;
    try {
        // The cursor is put on the record before the question, because a custom confirmDelete
        // receives the table. If the record cannot be reached or an error is thrown, confirmed
        // stays false and nothing is deleted.
        confirmed = goToFocusedRecord()
                    && (m_def.confirmDelete ? m_def.confirmDelete(*m_table) : StandardQuestions::confirmDelete());
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    if (!confirmed) {
        refocusGrid();
        return;
    }
    // This window reads again itself, below.
    m_model->setFollowsTable(false);
    try {
        m_context.module->setActiveWindowName(m_def.windowName);
        if (m_def.remove)
            m_def.remove(*m_table);
        else
            m_table->remove();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    // Following is switched back on even after a failed delete, and the model is then reloaded by
    // hand.
    m_model->setFollowsTable(true);
    m_model->reload();
    if (m_grid->model() == m_grouping)
        m_proxy->invalidate();
    // The row that took the deleted one's place in the view, or the new
    // last one.
    focusViewRow(viewRow);
    updateFooter();
    Q_EMIT dataChanged();
    refocusGrid();
}

void Tbrw2007::runCommand(const std::function<void(TableComponent &)> &run)
{
    // With no run function, or when the focused record cannot be reached, only the focus returns
    // to the grid.
    if (!run || !goToFocusedRecord()) {
        refocusGrid();
        return;
    }
    try {
        run(*m_table);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    // A command that left an edit or insert open is cancelled, so afterChange reloads from a
    // cursor that is not mid-edit.
    const TableComponent::State state = m_table->state();
    if (state == TableComponent::State::Edit || state == TableComponent::State::Insert)
        m_table->cancel();
    afterChange();
    refocusGrid();
}

void Tbrw2007::focusViewRow(int viewRow)
{
    QAbstractItemModel *view = m_grid->model();
    const int rows = view->rowCount();
    if (rows <= 0 || viewRow < 0)
        return;
    // The row is clamped to the last one: deleting view row 4 of 5 leaves 4 rows, and row 3 is
    // focused.
    int row = qMin(viewRow, rows - 1);
    if (view == m_grouping) {
        // A heading is no record: the next record row, else the one before.
        int at = row;
        // Searches forward for a record row; if only headings follow, it searches backward from
        // the same row. With rows H, r, r, H and a start at 3, the forward search runs off the end
        // and the backward search stops at row 2.
        while (at < rows && m_grouping->isHeading(at))
            ++at;
        if (at >= rows) {
            at = row;
            while (at >= 0 && m_grouping->isHeading(at))
                --at;
        }
        // Every row is a heading, so the focus is not changed.
        if (at < 0)
            return;
        row = at;
    }
    const int column = m_grid->horizontalHeader()->logicalIndex(0);
    const QModelIndex index = view->index(row, column < 0 ? 0 : column);
    m_grid->setCurrentIndex(index);
    m_grid->scrollTo(index);
}

void Tbrw2007::groupByColumn(int column)
{
    // Out-of-range columns become -1, which means no grouping, and the combo is set to match:
    // column -1 selects the blank entry 0.
    if (column >= m_model->columns().size())
        column = -1;
    m_grouping->setGroupColumn(column);
    m_groupBy->setCurrentIndex(column + 1);
    focusRecord();
    refocusGrid();
}

void Tbrw2007::spanHeadings()
{
    // Spans apply only while the grid shows the grouping model; toggleMode clears them when
    // leaving simple mode.
    if (m_grid->model() != m_grouping)
        return;
    m_grid->clearSpans();
    const int columns = m_grouping->columnCount();
    for (int row = 0; row < m_grouping->rowCount(); ++row)
        if (m_grouping->isHeading(row) && columns > 1)
            m_grid->setSpan(row, 0, 1, columns);
}

bool Tbrw2007::loadSimpleMode()
{
    // Reading every record takes seconds on a big table: show how far it
    // got and let the user stop it.
    QProgressDialog progress(QStringLiteral("Cargando registros..."), QStringLiteral("Cancelar"), 0, 100, this);
    progress.setWindowTitle(QStringLiteral("Modo simple"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    m_model->setProgress([&progress](qint64 done, qint64 total) {
        // Progress is counted in thousands so that large counts fit an int: 2,500,000 records give
        // a maximum of 2500, and 1,200,000 read shows 1200. The maximum never drops below 1.
        progress.setMaximum(int(std::max<qint64>(1, total / 1000)));
        progress.setValue(int(done / 1000));
        // The callback returns whether to go on: false once Cancel has been pressed.
        return !progress.wasCanceled();
    });
    const bool loaded = m_model->setMode(TableModel::Mode::Simple);
    // The callback captures the local dialog by reference, so it is removed before the dialog goes
    // out of scope.
    m_model->setProgress({});
    return loaded;
}

void Tbrw2007::toggleMode()
{
    const bool toSimple = m_model->mode() == TableModel::Mode::Advanced;
    // The header layout is read before the grid's model is swapped, because setModel resets the
    // header.
    const GridLayout layout = HeaderLayout::read(*m_grid->horizontalHeader(), m_model->columns());
    if (toSimple && !loadSimpleMode()) {
        // Stopped or failed: the list stays in advanced mode.
        if (!m_model->lastError().isEmpty())
            PromptService::instance().showMessage(QStringLiteral("Error"), m_model->lastError(),
                                                  PromptService::Icon::Error);
        focusRecord();
        return;
    }
    if (toSimple) {
        m_proxy->setFoldedFilter(m_filterText->text());
        // sort(-1) drops any earlier proxy sort, so simple mode starts in the cursor's order; the
        // header's sort indicator is cleared to match.
        m_proxy->sort(-1);
        m_grid->setModel(m_grouping);
        m_grid->setSortingEnabled(true);
        m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    } else {
        m_grid->setSortingEnabled(false);
        m_grid->clearSpans();
        m_grid->setModel(m_model);
        m_model->setMode(TableModel::Mode::Advanced);
    }
    // A new model resets the header: the user's layout stays.
    GridLayout kept = layout;
    // The saved sort field is dropped so that reapplying the layout does not sort again. Column
    // order, widths and hidden columns are kept.
    kept.sortField.clear();
    HeaderLayout::apply(*m_grid->horizontalHeader(), m_model->columns(), kept);
    if (!m_model->lastError().isEmpty())
        PromptService::instance().showMessage(QStringLiteral("Error"), m_model->lastError(), PromptService::Icon::Error);
    setModeTexts();
    focusRecord();
    updateFooter();
    refocusGrid();
}

void Tbrw2007::exportGrid()
{
    // The proposed path is the definition's export file inside the program folder. The dialog gets
    // whichever model the grid shows, with the visible columns in header order.
    const QString proposed = QDir(m_context.programFolder).filePath(m_def.exportFile);
    ExportDialog dialog(*m_grid->model(), HeaderLayout::visibleColumns(*m_grid->horizontalHeader()), proposed,
                        m_def.caption, this);
    ModalRunner::run(dialog);
    refocusGrid();
}

void Tbrw2007::choose()
{
    if (!m_def.selection || !goToFocusedRecord())
        return;
    // The selection handler reads the record under the cursor, and then the window closes.
    m_def.selection->choose(*m_table);
    closeWindow();
}

// ---------------------------------------------------------------- search ---

void Tbrw2007::search(const QString &text)
{
    // Empty text does nothing; clearSearch is what removes the word filter.
    if (text.isEmpty() || m_def.searchFields.isEmpty())
        return;
    // Words are cut at each blank; what follows a blank is taken up to 100
    // characters.
    QStringList words;
    // For example, "ana  lopez" gives the two words "ana" and "lopez"; the rejoined text has
    // single blanks.
    for (const QString &w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words.append(w.left(100));
    try {
        // With searchEachField, each field becomes its own alternative group for setWordFilterAny.
        // Otherwise all search fields go together to setWordFilter.
        if (m_def.searchEachField) {
            QList<QStringList> alternatives;
            for (const QString &field : std::as_const(m_def.searchFields))
                alternatives.append({field});
            m_table->setWordFilterAny(alternatives, words.join(QLatin1Char(' ')));
        } else {
            m_table->setWordFilter(m_def.searchFields, words.join(QLatin1Char(' ')));
        }
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    afterChange();
    refocusGrid();
}

void Tbrw2007::clearSearch()
{
    m_searchText->clear();
    m_table->clearWordFilter();
    afterChange();
    refocusGrid();
}

void Tbrw2007::orderByColumn(int column)
{
    try {
        // The row-mark column is not a table field, so choosing it changes nothing, not even the
        // combo.
        const bool markColumn = column >= 0 && column < m_model->columns().size() && !m_def.rowMark.field.isEmpty()
            && m_model->columns().at(column).field.compare(m_def.rowMark.field, Qt::CaseInsensitive) == 0;
        if (markColumn)
            return; // no field of the table to order by
        // Column -1 (the blank entry) or an unknown column returns to the cursor's own order.
        if (column < 0 || column >= m_model->columns().size()) {
            restoreOwnOrder();
        } else {
            m_table->setOrderFields({m_model->columns().at(column).field});
        }
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return;
    }
    // The combo is set only after the order succeeded; column -1 maps back to the blank entry.
    m_orderBy->setCurrentIndex(column < 0 ? 0 : column + 1);
    afterChange();
    refocusGrid();
}

// ------------------------------------------------------------ customise ---

QString Tbrw2007::stylesFile() const
{
    return Testilo::programFile(m_context.programFolder);
}

void Tbrw2007::applyStyle(const QString &name)
{
    const std::optional<GridStyle> style = Testilo::instance().style(name);
    // An unknown name changes nothing, and m_styleName keeps the previous style.
    if (!style)
        return;
    m_styleName = name;
    style->applyTo(*m_grid);
    style->applyToFooter(*m_footer);
    // Built-in widths follow the style's font; widths the user saved stay.
    if (m_builtInWidths)
        applyBuiltInWidths();
    // Selects the list entry so that modifyStyle edits this style by default.
    const QList<QListWidgetItem *> items = m_styles->findItems(name, Qt::MatchExactly);
    if (!items.isEmpty())
        m_styles->setCurrentItem(items.first());
}

void Tbrw2007::modifyStyle()
{
    const QListWidgetItem *item = m_styles->currentItem();
    // Uses the list's current item, else the last applied style.
    const QString name = item ? item->text() : m_styleName;
    const std::optional<GridStyle> style = Testilo::instance().style(name);
    if (!style)
        return;
    StyleEditorDialog dialog(*style, this);
    if (ModalRunner::run(dialog) == QDialog::Accepted) {
        GridStyle edited = dialog.style();
        // The name is set back so that the edited style replaces the one it came from.
        edited.name = name;
        Testilo::instance().setStyle(edited);
        applyStyle(name);
    }
    refocusGrid();
}

void Tbrw2007::saveStyles()
{
    // Writes all styles to the program-folder file; only a failure is reported.
    if (!Testilo::instance().save(stylesFile()))
        PromptService::instance().showMessage(QStringLiteral("Error"),
                                              QStringLiteral("No se pudo guardar ") + QDir::toNativeSeparators(stylesFile()),
                                              PromptService::Icon::Error);
    refocusGrid();
}

void Tbrw2007::restoreStyles()
{
    Testilo::instance().load(stylesFile());
    m_styles->clear();
    m_styles->addItems(Testilo::instance().names());
    if (!m_styleName.isEmpty())
        applyStyle(m_styleName);
    refocusGrid();
}

void Tbrw2007::saveView()
{
    // Stores the header as it is now under the Grid1 key; restoreView reads it back through
    // applyLayoutFile.
    m_files->writeGrid(grid1(), HeaderLayout::read(*m_grid->horizontalHeader(), m_model->columns()));
    refocusGrid();
}

void Tbrw2007::restoreView()
{
    applyLayoutFile();
    refocusGrid();
}

void Tbrw2007::restoreInitialView()
{
    if (!PromptService::instance().askYesNo(QStringLiteral("Configuración rejilla"),
                                            QStringLiteral("¿Esta seguro que desea restaurar la vista inicial?"),
                                            PromptService::Icon::Question, PromptService::Answer::Yes))
        return;
    m_files->restoreInitial();
    // The window closes after the files are restored; outside selection mode, its closeEvent still
    // writes the position.
    closeWindow();
}

QList<GridColumn> Tbrw2007::columnsWithFields(const QStringList &fields) const
{
    // Starts from the current columns and appends each named field that the table defines and the
    // columns lack, compared without case. Unknown names are skipped, and a new column takes the
    // field name as its title, left aligned, in text format.
    QList<GridColumn> columns = m_model->columns();
    for (const QString &name : fields) {
        const FieldDef *def = m_table->table().field(name);
        if (!def)
            continue;
        bool present = false;
        for (const GridColumn &c : std::as_const(columns))
            present = present || c.field.compare(def->name, Qt::CaseInsensitive) == 0;
        if (!present)
            columns.append({def->name, def->name, Qt::AlignLeft | Qt::AlignVCenter, GridColumn::Format::Text});
    }
    return columns;
}

void Tbrw2007::addFields()
{
    const GridLayout layout = HeaderLayout::read(*m_grid->horizontalHeader(), m_model->columns());
    QStringList all;
    for (const FieldDef &f : m_table->table().fields)
        all.append(f.name);
    const int before = int(m_model->columns().size());
    const QList<GridColumn> columns = columnsWithFields(all);
    // Every table field is offered; if all of them are already columns, nothing changes.
    if (columns.size() == before) {
        refocusGrid();
        return;
    }
    m_model->setColumns(columns);
    // The new columns start at their built-in widths, the others as they were.
    applyBuiltInWidths();
    GridLayout kept = layout;
    // The appended columns start hidden; the user shows them from the header menu.
    for (int i = before; i < columns.size(); ++i)
        kept.hidden.append(columns.at(i).field);
    HeaderLayout::apply(*m_grid->horizontalHeader(), m_model->columns(), kept);
    focusRecord();
    updateFooter();
    refocusGrid();
}

void Tbrw2007::applyLayoutFile()
{
    const std::optional<GridLayout> saved = m_files->readGrid(grid1());
    GridLayout layout;
    if (saved) {
        layout = *saved;
        // Fields added through "Añadir campos" come back as columns.
        const QList<GridColumn> columns = columnsWithFields(layout.order);
        if (columns.size() != m_model->columns().size())
            m_model->setColumns(columns);
    } else if (m_model->columns().size() != m_def.columns.size()) {
        m_model->setColumns(m_def.columns);
    }
    // The built-in layout first, so that a file that names only some
    // columns leaves the others as built.
    QHeaderView *header = m_grid->horizontalHeader();
    for (int logical = 0; logical < header->count(); ++logical) {
        header->setSectionHidden(logical, false);
        // Each logical section is moved back to its own visual position in turn, which undoes
        // earlier moves.
        header->moveSection(header->visualIndex(logical), logical);
    }
    applyBuiltInWidths();
    // Built-in widths follow the style's font only when no saved widths exist; applyStyle checks
    // this flag.
    m_builtInWidths = !saved || saved->widths.isEmpty();
    if (saved) {
        layout.sortField.clear(); // the order is the component's
        HeaderLayout::apply(*header, m_model->columns(), layout);
    }
}

void Tbrw2007::applyBuiltInWidths()
{
    QHeaderView *header = m_grid->horizontalHeader();
    const std::shared_ptr<const RecordLayout> fields = m_table->layout();
    const QFontMetrics cells = m_grid->fontMetrics();
    const QFontMetrics titles = header->fontMetrics();
    // Both bounds guard against a header and a column list of different sizes.
    for (int logical = 0; logical < header->count() && logical < m_model->columns().size(); ++logical) {
        const GridColumn &column = m_model->columns().at(logical);
        // -1 when the column's field is not in the cursor's record layout; ColumnWidth then gets
        // null.
        const int i = fields->indexOf(column.field);
        header->resizeSection(logical, ColumnWidth::builtIn(cells, titles, column, i < 0 ? nullptr : &fields->at(i)));
    }
}

// ------------------------------------------------------- footer and keys ---

void Tbrw2007::updateFooter()
{
    m_footer->clear();
    // Records, not the headings of groups.
    const int rows = m_grid->model() == m_grouping ? m_proxy->rowCount() : m_model->rowCount();
    // An estimated count is not shown: the exact one follows at once.
    const QString count = m_model->countIsExact() ? QString::number(rows) : QString();
    if (m_def.footer.isEmpty()) {
        // Without footer definitions, the count goes under column 0.
        m_footer->setText(0, count);
        return;
    }
    const QList<GridColumn> &columns = m_model->columns();
    for (const ListWindowDef::Footer &f : std::as_const(m_def.footer)) {
        int column = -1;
        // A footer's field is matched to a column by name, ignoring case; the last match wins, and
        // a field with no column gets no footer cell.
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).field.compare(f.field, Qt::CaseInsensitive) == 0)
                column = i;
        if (column < 0)
            continue;
        if (f.kind == ListWindowDef::Footer::Kind::Count) {
            m_footer->setText(column, count);
            continue;
        }
        double sum = 0;
        // In simple mode, the total adds the raw values of the proxy's rows, so it follows the
        // filter. In advanced mode, the cursor sums the field over the table.
        if (m_grid->model() == m_grouping) {
            for (int r = 0; r < rows; ++r)
                sum += m_proxy->data(m_proxy->index(r, column), TableModel::RawValueRole).toDouble();
        } else {
            try {
                sum = m_table->sumOf(f.field);
            } catch (const DatabaseError &) {
                continue; // not a stored field: no total
            }
        }
        m_footer->setText(column, SpanishFormat::formatMoney(sum));
    }
}

bool Tbrw2007::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Plus and minus act only from the numeric keypad; the main keyboard's keys still reach
        // the grid.
        const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
        if (keypad && key->key() == Qt::Key_Plus) {
            addRecord();
            return true;
        }
        if (keypad && key->key() == Qt::Key_Minus) {
            deleteRecord();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_selectionMode && m_def.selection)
                choose();
            else
                modifyRecord();
            // Enter is consumed in both cases, so the grid does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------- lifecycle ---

void Tbrw2007::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Setup runs on the first show only; later shows only call the base handler.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // Centring comes before restorePosition. In selection mode, restorePosition applies only the
    // style, so the centring stays.
    if (m_selectionMode && isWindow())
        ScreenPlacement::centre(*this);
    restorePosition();
    try {
        // onShow replaces the default move to the first record.
        if (m_def.onShow)
            m_def.onShow(*m_table);
        else
            m_table->first();
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    }
    focusRecord();
    refocusGrid();
}

void Tbrw2007::restorePosition()
{
    const std::optional<WindowPosition> position = m_files->readPosition();
    if (!position) {
        // With no saved position, the first style, if any, is applied.
        if (!Testilo::instance().names().isEmpty())
            applyStyle(Testilo::instance().names().first());
        return;
    }
    applyStyle(position->styleName);
    if (m_selectionMode)
        return;
    // Inside an MDI area, the sub-window frame is sized, not this widget.
    QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    if (position->geometry.isValid())
        frame->setGeometry(position->geometry);
    if (position->state == WindowPosition::State::Maximized)
        frame->showMaximized();
    else if (position->state == WindowPosition::State::Minimized)
        frame->showMinimized();
}

void Tbrw2007::savePosition() const
{
    const QWidget *frame = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    WindowPosition position;
    // A maximised or minimised frame stores its normal geometry, so the restored window has a
    // normal size to return to. An invalid normal geometry falls back to the current one.
    position.geometry = frame->isMaximized() || frame->isMinimized() ? frame->normalGeometry() : frame->geometry();
    if (!position.geometry.isValid())
        position.geometry = frame->geometry();
    position.state = frame->isMaximized()   ? WindowPosition::State::Maximized
                     : frame->isMinimized() ? WindowPosition::State::Minimized
                                            : WindowPosition::State::Normal;
    position.styleName = m_styleName;
    m_files->writePosition(position);
}

void Tbrw2007::closeWindow()
{
    // Inside the work area the frame closes, and asks this window first.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void Tbrw2007::closeEvent(QCloseEvent *event)
{
    // Selection windows save no position, matching restorePosition, which ignores the geometry for
    // them.
    if (!m_selectionMode)
        savePosition();
    // The cursor is detached on every close, before the base handler runs.
    releaseTable();
    QWidget::closeEvent(event);
}

} // namespace molvar
