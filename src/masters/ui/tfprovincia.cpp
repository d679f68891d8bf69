/*
 * Shows a read-only grid of the global provinces table (CODIGO, NOMBRE, ZONA) in a tool window
 * that stays on top. The window opens its own cursor from the DataModule and feeds it to a
 * TableModel. It detaches that cursor as soon as it is closed. On each show it caps its width to
 * the column sizes and centres itself on its screen.
 */
#include "tfprovincia.h"

#include "datamodule.h"
#include "tablecomponent.h"
#include "tablemodel.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace molvar {

Tfprovincia::Tfprovincia(DataModule &globals, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fprovincia"));
    setWindowTitle(QStringLiteral("Provincias"));
    // Closing deletes the window, so the cursor must be given up in closeEvent, before deletion.
    setAttribute(Qt::WA_DeleteOnClose);

    // The cursor belongs to this window through m_cursor and is freed along with it.
    m_cursor = globals.openCursor(QStringLiteral("provincias"));
    TableComponent &provinces = *m_cursor;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    m_model = new TableModel(provinces,
                             {{QStringLiteral("CODIGO"), QStringLiteral("Código"), left, GridColumn::Format::Text},
                              {QStringLiteral("NOMBRE"), QStringLiteral("Nombre"), left, GridColumn::Format::Text},
                              {QStringLiteral("ZONA"), QStringLiteral("Zona"), left, GridColumn::Format::Text}},
                             this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->resizeSection(0, 60);
    m_grid->horizontalHeader()->resizeSection(1, 220);
    m_grid->horizontalHeader()->resizeSection(2, 60);

    auto *quit = new QPushButton(QStringLiteral("Salir"), this);
    quit->setObjectName(QStringLiteral("Salir"));
    auto *edit = new QPushButton(QStringLiteral("Editar provincia en curso"), this);
    edit->setObjectName(QStringLiteral("Editar provincia en curso"));
    // "Salir" closes the window, and because of WA_DeleteOnClose closing also deletes it.
    connect(quit, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(edit);
    buttons->addStretch(1);
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(400, 480);
}

Tfprovincia::~Tfprovincia() = default;

void Tfprovincia::closeEvent(QCloseEvent *event)
{
    // Given up at once: the module may be gone when the window is deleted.
    m_cursor->detach();
    QWidget::closeEvent(event);
}

void Tfprovincia::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // As wide as the columns, and no wider.
    const QHeaderView *header = m_grid->horizontalHeader();
    int width = 0;
    for (int i = 0; i < header->count(); ++i)
        width += header->sectionSize(i) + 15;
    setMaximumWidth(width);
    // Falls back to the primary screen when the widget has none yet; with no screen at all the
    // window is not moved.
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        // The frame's centre goes to the centre of the screen's available area, which excludes
        // panels and taskbars.
        frame.moveCenter(s->availableGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace molvar
