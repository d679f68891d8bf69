/*
 * Batch recall dialog. query() reads the criteria boxes into a BatchRecall::Query, and search adds
 * the material code, checks the query, opens the read-only session on first use and fetches the
 * rows. showRows then fills two views of the same rows: the tree grouped by clinic and a flat item
 * model that export uses. m_query and m_rows are replaced only by a successful search, so printing
 * always uses the criteria that produced the rows shown.
 */
#include "tbuscalote.h"

#include "companysession.h"
#include "databaseerror.h"
#include "exportdialog.h"
#include "insightprinting.h"
#include "insightsession.h"
#include "insightvalues.h"
#include "keyboardfilter.h"
#include "modalrunner.h"
#include "promptservice.h"
#include "readonlysession.h"
#include "reportdata.h"
#include "reporterror.h"
#include "tablemodel.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace molvar {

namespace {

// Error messages of this dialog share one title and icon.
void showError(const QString &text)
{
    PromptService::instance().showMessage(QStringLiteral("Error"), text, PromptService::Icon::Error);
}

} // namespace

Tbuscalote::Tbuscalote(CompanySession &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(caption());
    auto *criteria = new QGridLayout;
    m_batch = new QLineEdit(this);
    m_batch->setMaxLength(20);
    KeyboardFilter::keepEnter(m_batch);
    m_containing = new QCheckBox(QStringLiteral("Contiene el texto"), this);
    m_material = new QLineEdit(this);
    m_material->setMaxLength(9);
    const QDate today = QDate::currentDate();
    m_fromCheck = new QCheckBox(QStringLiteral("Desde"), this);
    // The range is proposed from the first of January of the current year to today, but both date
    // boxes start disabled and query() reads them only when their box is ticked.
    m_from = new QDateEdit(QDate(today.year(), 1, 1), this);
    m_toCheck = new QCheckBox(QStringLiteral("Hasta"), this);
    m_to = new QDateEdit(today, this);
    for (QDateEdit *d : {m_from, m_to}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setEnabled(false);
    }
    // Ticking a date's box enables its date edit; unticking disables it again.
    connect(m_fromCheck, &QCheckBox::toggled, m_from, &QWidget::setEnabled);
    connect(m_toCheck, &QCheckBox::toggled, m_to, &QWidget::setEnabled);
    auto *searchButton = new QPushButton(QStringLiteral("Buscar"), this);
    searchButton->setAutoDefault(false);
    criteria->addWidget(new QLabel(QStringLiteral("Lote"), this), 0, 0);
    criteria->addWidget(m_batch, 0, 1);
    criteria->addWidget(m_containing, 0, 2);
    criteria->addWidget(new QLabel(QStringLiteral("Material"), this), 0, 3);
    criteria->addWidget(m_material, 0, 4);
    criteria->addWidget(m_fromCheck, 1, 0);
    criteria->addWidget(m_from, 1, 1);
    criteria->addWidget(m_toCheck, 1, 3);
    criteria->addWidget(m_to, 1, 4);
    // The search button spans both criteria rows in the last column.
    criteria->addWidget(searchButton, 0, 5, 2, 1);

    m_grid = new QTreeWidget(this);
    // The tree drops the first two titles and puts "Clínica" in front, matching showRows, where
    // each line's cells lose their first two and get an empty first cell while the clinic goes on
    // the branch row.
    QStringList titles = BatchRecall::columnTitles().mid(2);
    titles.prepend(QStringLiteral("Clínica"));
    m_grid->setHeaderLabels(titles);
    m_grid->setRootIsDecorated(true);
    m_grid->setUniformRowHeights(true);
    m_grid->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_lines = new QStandardItemModel(this);
    // The flat model keeps every title, one column per cell of BatchRecall::cells.
    m_lines->setHorizontalHeaderLabels(BatchRecall::columnTitles());

    m_count = new QLabel(this);
    auto *exportButton = new QPushButton(QStringLiteral("Exportar"), this);
    auto *printButton = new QPushButton(QStringLiteral("Imprimir"), this);
    auto *closeButton = new QPushButton(QStringLiteral("Salir"), this);
    for (QPushButton *b : {exportButton, printButton, closeButton})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_count, 1);
    buttons->addWidget(exportButton);
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(1100, 600);

    connect(m_batch, &QLineEdit::returnPressed, this, &Tbuscalote::search);
    connect(searchButton, &QPushButton::clicked, this, &Tbuscalote::search);
    connect(exportButton, &QPushButton::clicked, this, &Tbuscalote::exportLines);
    connect(printButton, &QPushButton::clicked, this, &Tbuscalote::print);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

Tbuscalote::~Tbuscalote() = default;

// The material is not read here; search parses and adds it. Dates stay at the Query's defaults
// when their box is not ticked.
BatchRecall::Query Tbuscalote::query() const
{
    BatchRecall::Query q;
    q.batch = m_batch->text();
    q.match = m_containing->isChecked() ? BatchRecall::Match::Containing : BatchRecall::Match::Exact;
    if (m_fromCheck->isChecked())
        q.from = m_from->date();
    if (m_toCheck->isChecked())
        q.to = m_to->date();
    return q;
}

bool Tbuscalote::search()
{
    BatchRecall::Query q = query();
    // The material is optional: an empty box binds none, while text that does not parse as a
    // number (e.g. "12a") is refused before any database work, with focus sent back to the box.
    const QString material = m_material->text().trimmed();
    if (!material.isEmpty()) {
        bool ok = false;
        const double code = material.toDouble(&ok);
        if (!ok) {
            showError(badMaterialMessage());
            m_material->setFocus();
            return false;
        }
        q.material = code;
    }
    try {
        // A query refused by check() throws DatabaseError and is handled like a read error:
        // message, focus on the batch box, and the previous results kept.
        BatchRecall::check(q);
        // The session is opened on the first search and reused by later ones.
        if (!m_reader)
            m_reader = InsightSession::open(m_session);
        m_rows = BatchRecall::find(*m_reader, q);
    } catch (const DatabaseError &e) {
        showError(e.message());
        m_batch->setFocus();
        return false;
    }
    // The query is stored only after success, so printing describes exactly the search whose rows
    // are shown.
    m_query = q;
    showRows();
    // An empty result still clears the views and updates the count before the message is shown.
    if (m_rows.isEmpty())
        PromptService::instance().showMessage(caption(), nothingFoundMessage(), PromptService::Icon::Information);
    return true;
}

void Tbuscalote::showRows()
{
    // Both views are rebuilt from scratch on each search.
    m_grid->clear();
    m_lines->removeRows(0, m_lines->rowCount());
    const QList<BatchRecall::ClinicGroup> groups = BatchRecall::byClinic(m_rows);
    for (const BatchRecall::ClinicGroup &g : groups) {
        auto *clinic = new QTreeWidgetItem(m_grid);
        // The branch row reads "code name (n)", n being the clinic's line count, in bold across
        // all columns.
        clinic->setText(0, QStringLiteral("%1 %2 (%3)").arg(InsightValues::code(g.clinic), g.clinicName).arg(g.rows.size()));
        QFont bold = clinic->font(0);
        bold.setBold(true);
        clinic->setFont(0, bold);
        clinic->setFirstColumnSpanned(true);
        for (const BatchRecall::Row &r : g.rows) {
            QStringList cells = BatchRecall::cells(r).mid(2);
            cells.prepend(QString());
            new QTreeWidgetItem(clinic, cells);
        }
        clinic->setExpanded(true);
    }
    // The flat model holds every line in the order of m_rows, with all cells including the
    // clinic's.
    for (const BatchRecall::Row &r : std::as_const(m_rows)) {
        QList<QStandardItem *> items;
        const QStringList cells = BatchRecall::cells(r);
        // The indexes with raw values must follow the cell order of BatchRecall::cells; changing
        // that order means changing them too.
        for (qsizetype i = 0; i < cells.size(); ++i) {
            auto *item = new QStandardItem(cells.at(i));
            // Raw values where the export writes numbers and dates as such.
            if (i == 0)
                item->setData(r.clinic, TableModel::RawValueRole);
            else if (i == 2)
                item->setData(r.date, TableModel::RawValueRole);
            else if (i == 5)
                item->setData(r.number, TableModel::RawValueRole);
            else if (i == 11)
                item->setData(r.material, TableModel::RawValueRole);
            items.append(item);
        }
        m_lines->appendRow(items);
    }
    // The count label summarises the number of lines and of clinics.
    m_count->setText(BatchRecall::summary(m_rows.size(), groups.size()));
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->resizeColumnToContents(c);
}

// Every column is offered for export, with "lote.xlsx" in the export folder proposed as the file.
void Tbuscalote::exportLines()
{
    QList<int> columns;
    for (int c = 0; c < m_lines->columnCount(); ++c)
        columns.append(c);
    const QString proposed = QDir(m_session.workspace().folder().exportFolder()).filePath(QStringLiteral("lote.xlsx"));
    ExportDialog dialog(*m_lines, columns, proposed, caption(), this);
    ModalRunner::run(dialog);
}

// With no rows the print is refused with the same message as an empty search. Only ReportError is
// caught; then the message is shown and an empty path returned.
QString Tbuscalote::printToPdf(const QString &pdfPath)
{
    if (m_rows.isEmpty()) {
        PromptService::instance().showMessage(caption(), nothingFoundMessage(), PromptService::Icon::Information);
        return QString();
    }
    try {
        // The PDF's folder is created if missing, so the first print into a new export folder can
        // be written.
        QDir().mkpath(QFileInfo(pdfPath).absolutePath());
        // The parameters come from m_query, the criteria of the search that produced m_rows.
        InsightPrinting::writePdf(m_session.workspace().folder().reportFolder(), InsightPrinting::recallReport(),
                                  InsightPrinting::recallData(m_rows), InsightPrinting::recallParameters(m_query), pdfPath);
    } catch (const ReportError &e) {
        showError(e.message());
        return QString();
    }
    return pdfPath;
}

void Tbuscalote::print()
{
    // The system viewer opens the PDF only when printToPdf returned a path.
    const QString pdf = printToPdf(QDir(m_session.workspace().folder().exportFolder()).filePath(QStringLiteral("lote.pdf")));
    if (!pdf.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(pdf));
}

} // namespace molvar
