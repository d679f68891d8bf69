/*
 * Lists the report folder's files in a read-only grid and acts on the one in the current row.
 * reload reads ReportFolder::list into m_rows and mirrors each row into the three-column grid, so
 * grid row r is always m_rows[r], and currentFile depends on that match. The buttons, the grid's
 * activation, the double click and the keys all lead to design, deleteCurrent, preview or choose,
 * which each start from currentFile and do nothing when it is empty. In selection mode, choose
 * hands the file name to SelectionValues as a template and closes the window. design runs the
 * report designer modally and, after a save, reloads the folder and selects the saved file.
 */
#include "tbrwrepor.h"

#include "companysession.h"
#include "promptservice.h"
#include "modalrunner.h"
#include "reportdesigner.h"
#include "reportlauncher.h"
#include "selectionvalues.h"
#include "workspace.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace molvar {

Tbrwrepor::Tbrwrepor(CompanySession &session, bool selectionMode, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_selectionMode(selectionMode)
{
    setObjectName(kind());
    setWindowTitle(caption());
    // The columns are title, file name and date, and the user cannot edit them in place.
    m_grid = new QTableWidget(this);
    m_grid->setColumnCount(3);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Titulo"), QStringLiteral("Fichero"), QStringLiteral("Fecha")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto *add = new QPushButton(QStringLiteral("Añadir"), this);
    auto *modify = new QPushButton(QStringLiteral("Modificar"), this);
    auto *remove = new QPushButton(QStringLiteral("Eliminar"), this);
    auto *show = new QPushButton(QStringLiteral("Vista previa"), this);
    auto *quit = new QPushButton(QStringLiteral("Salir"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add, modify, remove, show})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(quit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    // An empty name makes the designer start a new report.
    connect(add, &QPushButton::clicked, this, [this] { design(QString()); });
    connect(modify, &QPushButton::clicked, this, [this] {
        if (!currentFile().isEmpty())
            design(currentFile());
    });
    connect(remove, &QPushButton::clicked, this, &Tbrwrepor::deleteCurrent);
    connect(show, &QPushButton::clicked, this, &Tbrwrepor::preview);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    // Enter and a double click (the view's activation) choose in selection
    // mode and modify otherwise.
    connect(m_grid, &QTableWidget::activated, this, [this] {
        // With no current row currentFile is empty, so activation neither chooses nor opens the
        // designer.
        if (m_selectionMode)
            choose();
        else if (!currentFile().isEmpty())
            design(currentFile());
    });
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (m_selectionMode)
            choose();
    });
    resize(640, 420);
    reload();
}

void Tbrwrepor::reload()
{
    // The list is replaced whole, and the grid is resized to match so no rows are left over from
    // an earlier read.
    m_rows = ReportFolder::list(m_session.workspace().folder().reportFolder());
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const ReportFolder::Row &row = m_rows.at(r);
        m_grid->setItem(r, 0, new QTableWidgetItem(row.title));
        m_grid->setItem(r, 1, new QTableWidgetItem(row.file));
        // The date is shown as day/month/four-digit year.
        m_grid->setItem(r, 2, new QTableWidgetItem(row.date.toString(QStringLiteral("dd/MM/yyyy"))));
    }
    m_grid->resizeColumnsToContents();
    // Selecting the first row gives Modificar, Vista previa and Eliminar a target right away; an
    // empty folder leaves no current row.
    if (!m_rows.isEmpty())
        m_grid->selectRow(0);
}

QString Tbrwrepor::currentFile() const
{
    const int row = m_grid->currentRow();
    // currentRow is -1 when no row is current, and that case, like any index past m_rows, yields
    // an empty name.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).file : QString();
}

void Tbrwrepor::choose()
{
    const QString file = currentFile();
    if (!m_selectionMode || file.isEmpty())
        return;
    // The choice is recorded before close, so it is already set when the window goes.
    SelectionValues::instance().choose(SelectionValues::Kind::Template, file);
    close();
}

void Tbrwrepor::preview()
{
    const QString file = currentFile();
    if (file.isEmpty())
        return;
    ReportRun::Request request;
    // m_rows holds bare file names, so the preview path is built against the report folder.
    request.path = QDir(m_session.workspace().folder().reportFolder()).filePath(file);
    ReportLauncher::preview(m_session, request, ReportRun::Options{}, this);
}

void Tbrwrepor::deleteCurrent()
{
    const QString file = currentFile();
    if (file.isEmpty())
        return;
    // The default answer is No, so a bare Enter keeps the file.
    if (!PromptService::instance().askYesNo(QStringLiteral("Atención"), deleteQuestion(), PromptService::Icon::Question,
                                            PromptService::Answer::No))
        return;
    // The row goes only with its file.
    if (QFile::remove(QDir(m_session.workspace().folder().reportFolder()).filePath(file)))
        reload();
}

void Tbrwrepor::design(const QString &file)
{
    ReportDesigner designer(m_session, file, this);
    // savedFile stays empty when the designer closes without saving, and then the list is left as
    // it is.
    ModalRunner::run(designer);
    const QString saved = designer.savedFile();
    if (saved.isEmpty())
        return;
    reload();
    // Names are matched without regard to case, and the loop does not stop at a match, so the last
    // matching row ends up selected.
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows.at(r).file.compare(saved, Qt::CaseInsensitive) == 0)
            m_grid->selectRow(r);
    }
}

void Tbrwrepor::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter are consumed here, and outside selection mode they do nothing at the window
    // level.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_selectionMode)
            choose();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Other keys keep the default QWidget handling.
    QWidget::keyPressEvent(event);
}

} // namespace molvar
