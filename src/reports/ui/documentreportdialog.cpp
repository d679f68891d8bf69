/*
 * Dialog for one of four document reports: a date range, a clinic code range (plus a prescriber
 * range for pending notes), invoice series or a work order type. The constructor fills the code
 * boxes from codeRange and their labels from nameFor, and checkCode and pick keep each label in
 * step with its code. parameters() turns the boxes into the report's named parameters. print() and
 * exportRows() both use them: print() previews through ReportLauncher with requireRows, and
 * exportRows() runs bodyRows on a read-only session and passes the rows to ExportDialog.
 */
#include "documentreportdialog.h"

#include "companysession.h"
#include "database.h"
#include "databaseerror.h"
#include "exportdialog.h"
#include "modalrunner.h"
#include "picker.h"
#include "promptservice.h"
#include "readonlysession.h"
#include "reporterror.h"
#include "reportfile.h"
#include "reportlauncher.h"
#include "reporttable.h"
#include "selectionvalues.h"
#include "tdm1.h"
#include "waitwindow.h"
#include "windowregistry.h"
#include "workspace.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <numeric>

namespace molvar {

namespace {

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");

void tell(const QString &text)
{
    PromptService::instance().showMessage(QStringLiteral("Aviso"), text, PromptService::Icon::Warning);
}

QString codeText(double code)
{
    // Codes are shown with no decimals: 12.0 gives "12" and 12.6 gives "13".
    return QString::number(code, 'f', 0);
}

// F2 in a code box asks for its picker.
class F2Filter : public QObject
{
public:
    F2Filter(QObject *parent, std::function<void()> pick)
        : QObject(parent)
        , m_pick(std::move(pick))
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only F2 presses are taken, and they are consumed, so the box never sees them.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
            m_pick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_pick;
};

} // namespace

// Used as the dialog's object name; a value outside the four cases gives an empty name.
QString DocumentReportDialog::kindOf(Document document)
{
    switch (document) {
    case Document::Invoices: return QStringLiteral("Tdlgfactcli");
    case Document::PendingNotes: return QStringLiteral("Tdlgalbapend");
    case Document::InvoicedNotes: return QStringLiteral("Tdlgalbafra");
    case Document::WorkOrders: return QStringLiteral("Tdlgotrep");
    }
    return QString();
}

DocumentReportDialog::DocumentReportDialog(CompanySession &session, Document document, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_document(document)
{
    setObjectName(kindOf(document));
    setWindowTitle(PredefinedReports::documentTitle(document));
    m_fromDate = new QLineEdit(this);
    // "Hasta" defaults to today and "Desde" starts empty, which parameters() leaves out so the
    // report's own default applies.
    m_toDate = new QLineEdit(QDate::currentDate().toString(kDateFormat), this);
    for (QLineEdit *d : {m_fromDate, m_toDate}) {
        d->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
        d->setMaxLength(10);
    }
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Desde fecha"), this), 0, 0);
    grid->addWidget(m_fromDate, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hasta fecha"), this), 1, 0);
    grid->addWidget(m_toDate, 1, 1);
    // Clinic boxes are indexes 0 and 1 on grid rows 2 and 3. Prescriber boxes are 2 and 3 on rows
    // 4 and 5, built only for pending notes; otherwise their pointers stay null.
    buildCodeRange(grid, 2, 0, QStringLiteral("Clinica"), QStringLiteral("dentistas"));
    if (document == Document::PendingNotes)
        buildCodeRange(grid, 4, 2, QStringLiteral("Prescriptor"), QStringLiteral("prescrip"));

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);

    if (document == Document::Invoices) {
        m_series = new QListWidget(this);
        m_series->setSelectionMode(QAbstractItemView::ExtendedSelection);
        m_series->setToolTip(QStringLiteral("Use Ctrl + Clic para seleccionar más de una serie"));
        // Without a company the list stays empty, and parameters() then refuses to run with the
        // no-series message.
        if (session.company()) {
            try {
                m_series->addItems(PredefinedReports::seriesCodes(session.company()->database()));
            } catch (const DatabaseError &e) {
                PromptService::instance().showError(e);
            }
        }
        if (m_series->count() > 0)
            m_series->item(0)->setSelected(true);
        m_series->setMaximumHeight(120);
        layout->addWidget(new QLabel(QStringLiteral("Series"), this));
        layout->addWidget(m_series);
    }
    if (document == Document::WorkOrders) {
        auto *box = new QGroupBox(QStringLiteral(" Tipo "), this);
        m_types = new QButtonGroup(this);
        auto *row = new QHBoxLayout(box);
        const QStringList titles = {QStringLiteral("Cerrados"), QStringLiteral("Sin cerrar"), QStringLiteral("Todos")};
        // Each button's id is its index in `titles`. None is checked at the start, so checkedId()
        // is -1 until the user picks one.
        for (int i = 0; i < titles.size(); ++i) {
            auto *radio = new QRadioButton(titles.at(i), box);
            m_types->addButton(radio, i);
            row->addWidget(radio);
        }
        layout->addWidget(box);
    }

    m_print = new QPushButton(QStringLiteral("Imprimir informe"), this);
    m_export = new QPushButton(QStringLiteral("Exportar"), this);
    auto *quit = new QPushButton(QStringLiteral("Salir"), this);
    m_quit = quit;
    // Off so that Enter in a box does not click a button as the dialog's default.
    for (QPushButton *b : {m_print, m_export, quit})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_print);
    buttons->addWidget(m_export);
    buttons->addWidget(quit);
    layout->addLayout(buttons);
    connect(m_print, &QPushButton::clicked, this, &DocumentReportDialog::print);
    connect(m_export, &QPushButton::clicked, this, &DocumentReportDialog::exportRows);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void DocumentReportDialog::buildCodeRange(QGridLayout *grid, int row, int first, const QString &label,
                                          const QString &table)
{
    // Stays empty without a company or after a database error, which leaves both boxes blank.
    std::optional<std::pair<double, double>> range;
    if (m_session.company()) {
        try {
            range = PredefinedReports::codeRange(m_session.company()->database(), table);
        } catch (const DatabaseError &e) {
            PromptService::instance().showError(e);
        }
    }
    // The first box of the pair gets the lowest code of the table and the second the highest.
    for (int i = first; i < first + 2; ++i) {
        m_tables[i] = table;
        m_codes[i] = new QLineEdit(this);
        m_codes[i]->setMaxLength(6);
        m_names[i] = new QLabel(this);
        m_names[i]->setMinimumWidth(240);
        auto *choose = new QPushButton(QStringLiteral("Selección"), this);
        choose->setAutoDefault(false);
        // A copy of the index for the lambdas, so each one keeps its own box.
        const int box = i;
        connect(choose, &QPushButton::clicked, this, [this, box] { pick(box); });
        // The filter is parented to the box, so it is deleted with it.
        m_codes[i]->installEventFilter(new F2Filter(m_codes[i], [this, box] { pick(box); }));
        connect(m_codes[i], &QLineEdit::editingFinished, this, [this, box] { checkCode(box); });
        if (range)
            m_codes[i]->setText(codeText(i == first ? range->first : range->second));
        const int r = row + (i - first);
        grid->addWidget(new QLabel(label, this), r, 0);
        grid->addWidget(m_codes[i], r, 1);
        grid->addWidget(m_names[i], r, 2);
        grid->addWidget(choose, r, 3);
        try {
            m_names[i]->setText(nameFor(i).value_or(QString()));
        } catch (const DatabaseError &) {
            // Told by the range above.
        }
    }
}

std::optional<QString> DocumentReportDialog::nameFor(int box) const
{
    bool ok = false;
    // An empty or non-numeric box gives no name, without querying.
    const double code = m_codes[box]->text().trimmed().toDouble(&ok);
    if (!ok || !m_session.company())
        return std::nullopt;
    return PredefinedReports::nameOf(m_session.company()->database(), m_tables[box], code);
}

bool DocumentReportDialog::checkCode(int box)
{
    // Leaving the box for "Salir" checks nothing: the user is going.
    if (m_checking || !m_session.company() || (m_quit && QApplication::focusWidget() == m_quit))
        return true;
    std::optional<QString> name;
    try {
        name = nameFor(box);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
    m_names[box]->setText(name.value_or(QString()));
    if (name)
        return true;
    // Said once, with the focus back on the box.
    m_checking = true;
    // Boxes 0 and 1 are the clinic pair, 2 and 3 the prescriber pair.
    tell(box < 2 ? QStringLiteral("Clinica inexistente") : QStringLiteral("Prescriptor inexistente"));
    m_codes[box]->setFocus();
    m_codes[box]->selectAll();
    m_checking = false;
    return false;
}

void DocumentReportDialog::pick(int box)
{
    const bool clinic = box < 2;
    const SelectionValues::Kind kind = clinic ? SelectionValues::Kind::Clinic : SelectionValues::Kind::Prescriber;
    const QString window = clinic ? QStringLiteral("Tbrwdentistas") : QStringLiteral("Tbrwprescrip");
    // When the picker returns false, the box is left as it was.
    if (!Picker::pick(m_session, window, kind, this))
        return;
    // The chosen code and name are read back from SelectionValues under the same kind.
    m_codes[box]->setText(codeText(SelectionValues::instance().number(kind)));
    m_names[box]->setText(SelectionValues::instance().name(kind));
}

bool DocumentReportDialog::parameters(QVariantHash *out) const
{
    QVariantHash p;
    const auto date = [&](QLineEdit *edit, const QString &name) {
        const QString text = edit->text().trimmed();
        if (text.isEmpty())
            return true; // the report's default: the widest range
        const QDate d = QDate::fromString(text, kDateFormat);
        if (!d.isValid()) {
            tell(QStringLiteral("Fecha no válida: %1").arg(text));
            edit->setFocus();
            return false;
        }
        p.insert(name, d);
        return true;
    };
    // Evaluation stops at the first bad date, so at most one message is shown and focus lands on
    // that box.
    if (!date(m_fromDate, QStringLiteral("fecha1")) || !date(m_toDate, QStringLiteral("fecha2")))
        return false;
    // For invoices the first two boxes bind as pro1/pro2, otherwise as cli1/cli2. For example,
    // clinics 5 to 20 on invoices give pro1 "5" and pro2 "20".
    const bool clinicFirst = m_document != Document::Invoices;
    const QString names[4] = {clinicFirst ? QStringLiteral("cli1") : QStringLiteral("pro1"),
                              clinicFirst ? QStringLiteral("cli2") : QStringLiteral("pro2"),
                              QStringLiteral("pre1"), QStringLiteral("pre2")};
    for (int i = 0; i < 4; ++i) {
        // Boxes 2 and 3 exist only for pending notes.
        if (!m_codes[i])
            continue;
        // Typed as the user typed it; the report reads it as a number.
        if (!m_codes[i]->text().trimmed().isEmpty())
            p.insert(names[i], m_codes[i]->text().trimmed());
    }
    if (m_series) {
        QStringList chosen;
        for (const QListWidgetItem *item : m_series->selectedItems())
            chosen.append(item->text());
        if (chosen.isEmpty()) {
            tell(PredefinedReports::noSeriesMessage());
            return false;
        }
        // Sorted, so the bound list does not depend on the order of the clicks.
        chosen.sort();
        p.insert(QStringLiteral("series"), chosen);
    }
    if (m_types)
        p.insert(QStringLiteral("tipo"), PredefinedReports::workOrderKind(m_types->checkedId()));
    *out = p;
    return true;
}

void DocumentReportDialog::print()
{
    ReportRun::Request request;
    if (!parameters(&request.parameters))
        return;
    // resolve() finds the file in the report folder the way the windows match names.
    request.path = ReportFile::resolve(m_session.workspace().folder().reportFolder(),
                                       PredefinedReports::documentFile(m_document));
    ReportRun::Options options;
    // An empty body is refused with noDataMessage() instead of previewing an empty document.
    options.requireRows = true;
    ReportLauncher::preview(m_session, request, options, this);
}

void DocumentReportDialog::exportRows()
{
    ReportRun::Request request;
    // The read-only session needs the company's location, so without a company nothing happens.
    if (!parameters(&request.parameters) || !m_session.company())
        return;
    request.path = ReportFile::resolve(m_session.workspace().folder().reportFolder(),
                                       PredefinedReports::documentFile(m_document));
    QStandardItemModel model;
    try {
        // Scoped to the try block, so the wait window closes before any message is shown.
        WaitWindow wait(WaitWindow::preparingText(), this);
        ReadOnlySession reader(m_session.workspace().engine(), DatabaseKind::Company,
                               m_session.workspace().companyLocation(m_session.company()->companyCode()),
                               ReadOnlySession::Limits{});
        const ReportTable rows = ReportRun::bodyRows(reader, request);
        model.setColumnCount(int(rows.columns().size()));
        model.setHorizontalHeaderLabels(rows.columns());
        for (qsizetype r = 0; r < rows.rowCount(); ++r) {
            QList<QStandardItem *> items;
            // EditRole keeps the variant's own type, so the export sees numbers and dates as such.
            for (const QVariant &v : rows.row(r)) {
                auto *item = new QStandardItem;
                item->setData(v, Qt::EditRole);
                items.append(item);
            }
            model.appendRow(items);
        }
    } catch (const ReportError &e) {
        tell(e.message());
        return;
    } catch (const DatabaseError &e) {
        tell(e.message());
        return;
    }
    // Every column, in order: with 4 columns the list is 0, 1, 2, 3.
    QList<int> columns(model.columnCount());
    std::iota(columns.begin(), columns.end(), 0);
    // The proposed file goes in the workspace's root folder.
    const QString proposed = QDir(m_session.workspace().folder().root()).filePath(PredefinedReports::exportFile(m_document));
    ExportDialog dialog(model, columns, proposed, windowTitle(), this);
    ModalRunner::run(dialog);
}

} // namespace molvar
