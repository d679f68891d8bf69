#include "twndbrowers.h"

#include "columnwidth.h"
#include "databaseerror.h"
#include "datamodule.h"
#include "fieldtitles.h"
#include "keyboardfilter.h"
#include "modalrunner.h"
#include "promptservice.h"
#include "recordlayout.h"
#include "recordnavigator.h"
#include "screenplacement.h"
#include "selectionplacement.h"
#include "spanishformat.h"
#include "standardquestions.h"
#include "tablecomponent.h"
#include "tabledef.h"
#include "tablemodel.h"

#include <QAction>
#include <QBrush>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace molvar {

namespace {

const QString kNew = QStringLiteral("Nuevo");
const QString kEdit = QStringLiteral("Editar");
const QString kDelete = QStringLiteral("Suprimir");
const QString kQuit = QStringLiteral("Salir");

// The first field of the component's order: what the search box compares.
QString firstOrderField(const TableComponent &table)
{
    const TableDef &def = table.table();
    if (!table.indexName().isEmpty()) {
        const IndexDef *index = def.index(table.indexName());
        return index ? index->fields.value(0) : QString();
    }
    if (!table.orderFields().isEmpty())
        return table.orderFields().first();
    if (!def.primaryKey.isEmpty())
        return def.primaryKey.first();
    return def.defaultOrder.value(0);
}

// The search text as a value of `field`; invalid when the text is no such
// value (letters typed on a numeric order).
QVariant searchValue(const TableComponent &table, const QString &field, const QString &text)
{
    const FieldDef *def = table.table().field(field);
    if (!def)
        return text;
    bool ok = true;
    switch (def->type) {
    case FieldType::Float:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        const double number = SpanishFormat::parseAmount(text, &ok);
        return ok ? QVariant(number) : QVariant();
    }
    case FieldType::Date: {
        const QDate date = SpanishFormat::parseDate(text, &ok);
        return ok ? QVariant(date) : QVariant();
    }
    default:
        return text;
    }
}

bool isEditing(const TableComponent &table)
{
    return table.state() == TableComponent::State::Edit || table.state() == TableComponent::State::Insert;
}

} // namespace

Twndbrowers::Twndbrowers(LookupWindowDef def, const ListWindowContext &context, bool selectionMode,
                         QWidget *parent)
    : QWidget(parent)
    , m_def(std::move(def))
    , m_context(context)
    , m_selectionMode(selectionMode)
{
    setObjectName(m_def.kind);
    setWindowTitle(m_def.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    if (m_selectionMode) {
        setWindowFlags(SelectionPlacement::flags());
        // Room for the grid's columns; the screen bounds it when shown.
        resize(760, 480);
    }

    m_cursor = m_context.module->openCursor(m_def.component);
    m_table = m_cursor.get();
    m_model = new TableModel(*m_table, m_def.columns, this);
    // Another window changed the table: the cursor reads its record again
    // (the next one when it is gone) and the grid shows it.
    connect(m_model, &TableModel::aboutToRefresh, this, [this] { m_following = true; });
    connect(m_model, &TableModel::refreshed, this, [this] {
        m_following = false;
        guarded([this] { m_table->refresh(); });
        showCurrentRecord();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    buildToolBar();
    layout->addWidget(m_toolBar);
    buildSearchRow();
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(m_orders, 1);
    searchRow->addWidget(m_navigator);
    layout->addLayout(searchRow);
    buildGrid();
    layout->addWidget(m_grid, 1);

    if (m_def.orders.isEmpty()) {
        reloadGrid();
    } else {
        const int start = qBound(0, m_def.startOrder, int(m_def.orders.size()) - 1);
        {
            const QSignalBlocker block(m_orders);
            m_orders->setCurrentIndex(start);
        }
        applyOrder(start);
    }
    connect(m_orders, &QComboBox::currentIndexChanged, this, [this](int entry) {
        applyOrder(entry);
        m_search->setFocus(Qt::OtherFocusReason);
    });
    // Choosing the entry already in use changes nothing but the focus.
    connect(m_orders, &QComboBox::activated, this, [this] { m_search->setFocus(Qt::OtherFocusReason); });
}

Twndbrowers::~Twndbrowers() = default;

void Twndbrowers::buildToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("Herramientas"), this);
    m_toolBar->setObjectName(QStringLiteral("Herramientas"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto add = [this](const QString &text, void (Twndbrowers::*command)()) {
        auto *action = new QAction(text, this);
        action->setObjectName(text);
        // Through a lambda: the commands are virtual, so the standard list
        // window's own run.
        connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
        m_toolBar->addAction(action);
        m_actions.append(action);
    };
    add(kNew, &Twndbrowers::newRecord);
    add(kEdit, &Twndbrowers::editRecord);
    add(kDelete, &Twndbrowers::deleteRecord);
    add(kQuit, &Twndbrowers::quit);
    setCommandEnabled(kNew, bool(m_def.editor));
    setCommandEnabled(kEdit, bool(m_def.editor));
}

void Twndbrowers::buildSearchRow()
{
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("search"));
    m_search->setPlaceholderText(QStringLiteral("Buscar..."));
    m_search->setToolTip(QStringLiteral("Buscar..."));
    m_search->installEventFilter(this);
    // Enter goes to the record found (eventFilter), not to the next control.
    KeyboardFilter::keepEnter(m_search);
    connect(m_search, &QLineEdit::textChanged, this, &Twndbrowers::search);

    m_orders = new QComboBox(this);
    m_orders->setObjectName(QStringLiteral("orders"));
    m_orders->setToolTip(QStringLiteral("Selector de indices de busqueda"));
    // An order declared without a title is named after its column.
    for (const LookupWindowDef::Order &order : std::as_const(m_def.orders)) {
        const QString field = !order.column.isEmpty() ? order.column : order.fields.value(0);
        m_orders->addItem(order.title.isEmpty() && !field.isEmpty()
                              ? FieldTitles::title(field, m_table->table().sqlName())
                              : order.title);
    }

    m_navigator = new RecordNavigator(*m_table, [this] { showCurrentRecord(); }, this);
}

void Twndbrowers::buildGrid()
{
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->hide();

    // The titles come from a header model of the window's own, which also
    // carries their background: the ordering column's title is painted
    // yellow. The header only reads titles from its model, so the grid's
    // rows still come from the table model.
    const QList<GridColumn> &columns = m_model->columns();
    m_titles = new QStandardItemModel(0, int(columns.size()), this);
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &column = columns.at(i);
        m_titles->setHeaderData(i, Qt::Horizontal, column.title);
        m_titles->setHeaderData(i, Qt::Horizontal, QVariant::fromValue(column.alignment), Qt::TextAlignmentRole);
    }
    QHeaderView *header = m_grid->horizontalHeader();
    header->setModel(m_titles);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    const std::shared_ptr<const RecordLayout> fields = m_table->layout();
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &column = columns.at(i);
        const int f = fields->indexOf(column.field);
        header->resizeSection(i, ColumnWidth::builtIn(m_grid->fontMetrics(), header->fontMetrics(), column,
                                                      f < 0 ? nullptr : &fields->at(f)));
    }
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    paintTitles();

    m_grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_grid->addActions(m_actions);
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { enterPressed(); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { gridRowChanged(current.isValid() ? current.row() : -1); });
}

QAction *Twndbrowers::action(const QString &text) const
{
    for (QAction *a : m_actions) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

void Twndbrowers::setCommandEnabled(const QString &text, bool enabled)
{
    if (QAction *a = action(text))
        a->setEnabled(enabled);
}

int Twndbrowers::currentRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// ------------------------------------------------------------------ orders --

int Twndbrowers::currentOrder() const
{
    return m_def.orders.isEmpty() ? -1 : m_orders->currentIndex();
}

void Twndbrowers::selectOrder(int entry)
{
    if (entry < 0 || entry >= m_def.orders.size())
        return;
    if (entry != m_orders->currentIndex())
        m_orders->setCurrentIndex(entry);  // applies it
    m_search->setFocus(Qt::OtherFocusReason);
}

void Twndbrowers::nextOrder()
{
    if (m_def.orders.isEmpty())
        return;
    selectOrder((currentOrder() + 1) % int(m_def.orders.size()));
    m_search->clear();
}

void Twndbrowers::applyOrder(int entry)
{
    if (entry < 0 || entry >= m_def.orders.size())
        return;
    const LookupWindowDef::Order &order = m_def.orders.at(entry);
    // The current record stays current in the new order.
    guarded([this, &order] {
        if (!order.index.isEmpty())
            m_table->setIndexName(order.index);
        else if (!order.fields.isEmpty())
            m_table->setOrderFields(order.fields);
        else
            m_table->setPrimaryOrder();
    });
    m_highlighted = -1;
    for (int i = 0; i < m_def.columns.size(); ++i) {
        if (m_def.columns.at(i).field.compare(order.column, Qt::CaseInsensitive) == 0) {
            m_highlighted = i;
            break;
        }
    }
    paintTitles();
    // A bookmark holds its place in the order it was taken in.
    m_navigator->clearMark();
    reloadGrid();
}

void Twndbrowers::paintTitles()
{
    for (int i = 0; i < m_def.columns.size(); ++i) {
        const QColor colour = i == m_highlighted ? orderTitleColor() : otherTitleColor();
        m_titles->setHeaderData(i, Qt::Horizontal, QBrush(colour), Qt::BackgroundRole);
    }
}

QColor Twndbrowers::titleColor(int column) const
{
    const QAbstractItemModel *titles = m_grid->horizontalHeader()->model();
    return titles->headerData(column, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color();
}

// ------------------------------------------------------------------ search --

void Twndbrowers::search(const QString &text)
{
    const bool moved = guarded([this, &text] {
        if (text.isEmpty()) {
            m_table->first();
            return;
        }
        const QVariant value = searchValue(*m_table, firstOrderField(*m_table), text);
        if (value.isValid())
            m_table->findNearest({value});
    });
    if (moved)
        showCurrentRecord();
}

// ---------------------------------------------------------- grid and table --

void Twndbrowers::showCurrentRecord()
{
    const int row = m_table->isEmpty() ? -1 : m_model->locateRow(m_table->bookmark());
    QItemSelectionModel *selection = m_grid->selectionModel();
    m_following = true;
    if (row >= 0) {
        const int column = qMax(0, m_grid->currentIndex().column());
        const QModelIndex index = m_model->index(row, column);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_grid->scrollTo(index);
    } else {
        selection->clear();
    }
    m_following = false;
}

void Twndbrowers::reloadGrid()
{
    m_following = true;
    m_model->reload();
    m_following = false;
    showCurrentRecord();
}

void Twndbrowers::gridRowChanged(int row)
{
    if (m_following || row < 0)
        return;
    const TableComponent::Bookmark mark = m_model->bookmarkAt(row);
    if (mark.isValid())
        guarded([this, &mark] { m_table->gotoBookmark(mark); });
}

// ---------------------------------------------------------------- commands --

bool Twndbrowers::guarded(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
    } catch (const AbortError &) {
    }
    return false;
}

bool Twndbrowers::hasCurrentRecord()
{
    if (isEditing(*m_table))
        return false;
    m_table->guardCursor();
    return !m_table->isEmpty() && !m_table->eof();
}

void Twndbrowers::newRecord()
{
    if (!m_def.editor)
        return;
    const bool prepared = guarded([this] {
        if (m_def.prepareNew)
            m_def.prepareNew(*m_table);
        else
            m_table->append();
    });
    if (!prepared) {
        if (isEditing(*m_table))
            guarded([this] { m_table->cancel(); });
        focusGrid();
        return;
    }
    runEditor();
}

void Twndbrowers::editRecord()
{
    if (!m_def.editor || !hasCurrentRecord())
        return;
    if (!guarded([this] { m_table->edit(); })) {
        focusGrid();
        return;
    }
    runEditor();
}

void Twndbrowers::runEditor()
{
    std::unique_ptr<QDialog> editor;
    if (guarded([this, &editor] { editor.reset(m_def.editor(*m_table, this)); }) && editor)
        ModalRunner::run(*editor);
    editor.reset();
    // The editor's close step posts or cancels; one that did neither (or
    // failed to open) must not leave the list stuck in edit state.
    if (isEditing(*m_table))
        guarded([this] { m_table->cancel(); });
    reloadGrid();
    focusGrid();
}

void Twndbrowers::deleteRecord()
{
    if (!hasCurrentRecord())
        return;
    bool confirmed = false;
    guarded([this, &confirmed] {
        confirmed = m_def.confirmDelete ? m_def.confirmDelete(*m_table) : StandardQuestions::confirmDelete();
    });
    if (confirmed) {
        if (!m_def.windowName.isEmpty())
            m_context.module->setActiveWindowName(m_def.windowName);
        // The next record becomes current, the previous one at the end.
        // This window reads again itself.
        m_model->setFollowsTable(false);
        guarded([this] { m_table->remove(); });
        m_model->setFollowsTable(true);
        reloadGrid();
    }
    focusGrid();
}

void Twndbrowers::quit()
{
    closeWindow();
}

void Twndbrowers::closeWindow()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void Twndbrowers::enterPressed()
{
    if (m_selectionMode && m_def.selection)
        choose();
    else
        editRecord();
}

void Twndbrowers::choose()
{
    if (!m_def.selection || !hasCurrentRecord())
        return;
    m_def.selection->choose(*m_table);
    closeWindow();
}

void Twndbrowers::focusGrid()
{
    m_grid->setFocus(Qt::OtherFocusReason);
}

// ------------------------------------------------------------------ window --

void Twndbrowers::exec()
{
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_loop = &loop;
    // The window deletes itself when it closes: nothing of it is touched
    // once the loop ends unless it still exists.
    QPointer<Twndbrowers> self(this);
    show();
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    if (self)
        m_loop = nullptr;
}

void Twndbrowers::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (m_selectionMode && isWindow())
        ScreenPlacement::centre(*this);
    guarded([this] {
        if (m_def.onShow)
            m_def.onShow(*m_table);
        else
            m_table->first();
    });
    showCurrentRecord();
    focusGrid();
}

void Twndbrowers::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // The cursor is given up now, not when the window is deleted later, by
    // which time a change of company may have destroyed its module.
    try {
        m_table->detach();
    } catch (const DatabaseError &) {
        // nothing to tell: the window is closing
    }
    if (m_loop) {
        m_loop->quit();
        m_loop = nullptr;
    }
}

void Twndbrowers::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        nextOrder();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Twndbrowers::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search) {
        if (event->type() == QEvent::FocusIn) {
            // The user entering the box empties it; the window coming back
            // to the front (or a popup closing) gives the focus back to
            // where it was and must not move the record.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_search->clear();
        } else if (event->type() == QEvent::KeyPress) {
            // Enter: the record found as the text was typed is the one to
            // work on, and stays current; the grid takes the focus there
            // and chooses or edits only at the next Enter.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                focusGrid();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving by keyboard (Tab, Down) goes to the grid; a click
            // elsewhere, a popup, another window or a command keep their own
            // focus. Queued: the focus is still changing here.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                QTimer::singleShot(0, this, [this] { focusGrid(); });
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            enterPressed();
            return true;
        case Qt::Key_Plus:
            newRecord();
            return true;
        case Qt::Key_Minus:
            deleteRecord();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace molvar
