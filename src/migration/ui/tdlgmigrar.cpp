/*
 * A dialog that imports a Paradox data folder into the session's company through ParadoxImport,
 * optionally as a trial run that writes nothing. The user picks a folder, and runImport() confirms
 * the import except on a trial and disables the Import button. It then runs the whole import on
 * the GUI thread, with the progress callback updating the label and bar, and fills the result tree
 * from the report. A DatabaseError ends the run with an error prompt instead of a report.
 */
#include "tdlgmigrar.h"

#include "companysession.h"
#include "databaseerror.h"
#include "paradoximport.h"
#include "promptservice.h"
#include "tdm1.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace molvar {

namespace {

// The same states as ParadoxImportReport::text(), capitalised for the tree's state column. The
// final return only covers a status outside the enum.
QString stateOf(const ParadoxImportReport::Table &t)
{
    switch (t.status) {
    case ParadoxImportReport::Status::Imported:
        return QStringLiteral("Leída (página de códigos %1)").arg(t.codePage);
    case ParadoxImportReport::Status::Missing:
        return QStringLiteral("No existe el archivo");
    case ParadoxImportReport::Status::Unreadable:
        return t.problem;
    }
    return QString();
}

} // namespace

// Builds the folder row, the trial check box and the Import button, the progress label and bar (0
// to 100), and a six-column result tree whose columns match the report's. Salir rejects the
// dialog.
Tdlgmigrar::Tdlgmigrar(CompanySession &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(caption());
    auto *layout = new QVBoxLayout(this);

    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("Carpeta de datos"), this));
    m_folder = new QLineEdit(this);
    folderRow->addWidget(m_folder, 1);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setToolTip(QStringLiteral("Elegir carpeta"));
    folderRow->addWidget(browse);
    layout->addLayout(folderRow);

    auto *actions = new QHBoxLayout;
    m_trial = new QCheckBox(QStringLiteral("Solo comprobar, sin escribir nada"), this);
    actions->addWidget(m_trial, 1);
    m_import = new QPushButton(QStringLiteral("&Importar"), this);
    actions->addWidget(m_import);
    layout->addLayout(actions);

    m_progressLabel = new QLabel(this);
    layout->addWidget(m_progressLabel);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    layout->addWidget(m_progress);

    m_results = new QTreeWidget(this);
    m_results->setHeaderLabels({QStringLiteral("Tabla"), QStringLiteral("Archivo"), QStringLiteral("Leídas"),
                                QStringLiteral("Importadas"), QStringLiteral("Rechazadas"), QStringLiteral("Estado")});
    m_results->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_results, 1);

    auto *close = new QPushButton(QStringLiteral("&Salir"), this);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(760, 520);

    connect(browse, &QPushButton::clicked, this, &Tdlgmigrar::chooseFolder);
    connect(m_import, &QPushButton::clicked, this, &Tdlgmigrar::runImport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void Tdlgmigrar::chooseFolder()
{
    // The dialog starts from the typed folder. Cancelling it returns an empty string and leaves
    // the field as it was, and a chosen path is shown with the platform's separators.
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Carpeta de datos"), m_folder->text());
    if (!folder.isEmpty())
        m_folder->setText(QDir::toNativeSeparators(folder));
}

bool Tdlgmigrar::runImport()
{
    PromptService &prompts = PromptService::instance();
    // The text is trimmed and turned back to '/' separators before it reaches ParadoxImport; an
    // empty field stops here with a warning.
    const QString folder = QDir::fromNativeSeparators(m_folder->text().trimmed());
    if (folder.isEmpty()) {
        prompts.showMessage(caption(), noFolderMessage(), PromptService::Icon::Warning);
        return false;
    }
    Tdm1 *company = m_session.company();
    // Without an open company, nothing is shown and false is returned.
    if (!company)
        return false;
    const bool trial = m_trial->isChecked();
    // Only a real import asks for confirmation, with No as the default answer; a trial starts
    // straight away.
    if (!trial
        && !prompts.askYesNo(caption(),
                             QStringLiteral("¿Importar las tablas de la carpeta %1 en la empresa %2?\n"
                                            "La importación se hace entera o no se hace.")
                                 .arg(QDir::toNativeSeparators(folder), company->companyCode()),
                             PromptService::Icon::Question, PromptService::Answer::No))
        return false;

    // Old results are cleared, and Import stays disabled during the run; it is re-enabled
    // afterwards whatever the outcome.
    m_results->clear();
    m_import->setEnabled(false);
    ParadoxImport import(company->database());
    import.setDryRun(trial);
    import.setProgress([this](const QString &table, qint64 done, qint64 rows) {
        m_progressLabel->setText(QStringLiteral("%1: %2 de %3 filas").arg(table).arg(done).arg(rows));
        // Shows the percent done of the current table: 50 of 200 rows shows 25, and a table with
        // no rows shows 100.
        m_progress->setValue(rows > 0 ? int(done * 100 / rows) : 100);
        // The import runs on this thread, so pending events are processed here to repaint the
        // label and bar. User input is excluded, so clicks made during the run wait until later.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    bool done = false;
    try {
        const ParadoxImportReport report = import.run(folder);
        showReport(report);
        m_progressLabel->setText(trial ? QStringLiteral("Prueba terminada") : QStringLiteral("Importación terminada"));
        prompts.showMessage(caption(),
                            (trial ? QStringLiteral("Prueba terminada, sin escribir nada: %1 filas se importarían, %2 se rechazarían.")
                                   : QStringLiteral("Importación terminada: %1 filas importadas, %2 rechazadas."))
                                .arg(report.importedRows())
                                .arg(report.refusedRows()),
                            PromptService::Icon::Information);
        done = true;
    } catch (const DatabaseError &e) {
        m_progressLabel->setText(QStringLiteral("No se ha importado nada"));
        prompts.showError(e);
    }
    m_import->setEnabled(true);
    return done;
}

void Tdlgmigrar::showReport(const ParadoxImportReport &report)
{
    // Adds one top-level item per table. Its refusals are found by matching the table name across
    // the whole refusal list, and its notes follow them.
    for (const ParadoxImportReport::Table &t : report.tables) {
        auto *item = new QTreeWidgetItem(m_results, {t.table, t.file, QString::number(t.read), QString::number(t.imported),
                                                     QString::number(t.refused), stateOf(t)});
        for (const ParadoxImportReport::Refusal &r : report.refusals) {
            if (r.table != t.table)
                continue;
            // Shows the row and field when the refusal names a field, and just the row when the
            // whole row is refused.
            const QString where = r.field.isEmpty() ? QStringLiteral("Fila %1").arg(r.row)
                                                    : QStringLiteral("Fila %1, campo %2").arg(r.row).arg(r.field);
            new QTreeWidgetItem(item, {where, QString(), QString(), QString(), QString(), r.reason});
        }
        for (const QString &note : t.notes)
            new QTreeWidgetItem(item, {QStringLiteral("Nota"), QString(), QString(), QString(), QString(), note});
    }
    if (!report.counters.isEmpty()) {
        // The series group is added collapsed, unlike the amounts group below.
        auto *series = new QTreeWidgetItem(m_results, {QStringLiteral("Series de facturas")});
        for (const ParadoxImportReport::Counter &c : report.counters) {
            new QTreeWidgetItem(series, {c.series, QString(), QString(), QString(), QString(),
                                         QStringLiteral("Siguiente número %1").arg(c.next, 0, 'f', 0)});
        }
    }
    if (!report.differences.isEmpty()) {
        auto *amounts = new QTreeWidgetItem(m_results, {QStringLiteral("Importes que no cuadran")});
        for (const ParadoxImportReport::Difference &d : report.differences) {
            new QTreeWidgetItem(amounts, {d.document, d.field, QString(), QString(), QString(),
                                          QStringLiteral("Guardado %1, calculado %2")
                                              .arg(QString::number(d.stored, 'f', 2), QString::number(d.computed, 'f', 2))});
        }
        // Only the mismatched amounts are expanded, so they are seen without a click.
        amounts->setExpanded(true);
    }
}

} // namespace molvar
