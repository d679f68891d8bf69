/*
 * Builds the table verification and rebuild window and runs TableRepair over the tables of the
 * database picked by the radio buttons: the company's when "Empresa" is checked and a company is
 * open, otherwise the global one. Choosing a table fills its location and property labels. Verify
 * and rebuild report through the four phase bars, the outcome label and a row of the results list.
 * A rebuild first refuses while other windows are open, then holds a MaintenanceMode in
 * m_maintenance while it works: runAll keeps one across all tables, and a single rebuild makes and
 * drops its own. Progress callbacks pump the event loop without user input so the bars repaint
 * during long work.
 */
#include "tregendb.h"

#include "companysession.h"
#include "database.h"
#include "databaseerror.h"
#include "maintenancemode.h"
#include "otherwindows.h"
#include "promptservice.h"
#include "tablerepair.h"
#include "tdm1.h"
#include "tdm2.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace molvar {

namespace {

// These captions are also the keys of m_properties, and their order must match the values list
// built in chooseTable, because both are walked by the same index.
const QStringList kPropertyCaptions = {
    QStringLiteral("Campos:"), QStringLiteral("Long. Registro:"), QStringLiteral("Indices:"),
    QStringLiteral("Validaciones:"), QStringLiteral("Referencias:"), QStringLiteral("Versión Estructura:"),
    QStringLiteral("Aux Passwords:"), QStringLiteral("Código Página:"), QStringLiteral("Long. Bloque:"),
};

// A 0 to 100 bar at zero, the scale of the phase percents; the overall bar gets its range reset
// later in fillTables and runAll.
QProgressBar *bar(QWidget *parent)
{
    auto *b = new QProgressBar(parent);
    b->setRange(0, 100);
    b->setValue(0);
    return b;
}

// The hourglass for as long as a piece of work runs.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Restored in the destructor, so every early return and every thrown DatabaseError in
    // verifyCurrent and rebuildCurrent also drops the hourglass.
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Lays out the selection, the table information, the phase bars, the overall bar and the results
// list, then wires the buttons and falls back to the global tables when no company is open.
Tregendb::Tregendb(CompanySession &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(QStringLiteral("Verificación y Regeneración de Ficheros"));
    auto *layout = new QVBoxLayout(this);

    auto *selection = new QGroupBox(QStringLiteral(" Selección de Tablas "), this);
    auto *selectionLayout = new QGridLayout(selection);
    m_companyChoice = new QRadioButton(QStringLiteral("Empresa"), selection);
    m_globalChoice = new QRadioButton(QStringLiteral("Tablas globales"), selection);
    m_companyChoice->setChecked(true);
    auto *which = new QHBoxLayout;
    which->addWidget(m_companyChoice);
    which->addWidget(m_globalChoice);
    which->addStretch();
    selectionLayout->addLayout(which, 0, 0, 1, 2);
    selectionLayout->addWidget(new QLabel(QStringLiteral("Nombre de Tabla"), selection), 1, 0);
    m_table = new QComboBox(selection);
    selectionLayout->addWidget(m_table, 1, 1);
    selectionLayout->addWidget(new QLabel(QStringLiteral("Ubicación"), selection), 2, 0);
    m_location = new QLineEdit(selection);
    m_location->setReadOnly(true);
    selectionLayout->addWidget(m_location, 2, 1);
    layout->addWidget(selection);

    auto *information = new QGroupBox(QStringLiteral(" Información de la Tabla  "), this);
    auto *informationLayout = new QGridLayout(information);
    // Three properties per grid row, each caption with its value beside it: i = 4
    // ("Validaciones:") goes to row 1, columns 2 and 3; the buttons take row 3 across all six
    // columns.
    for (int i = 0; i < kPropertyCaptions.size(); ++i) {
        auto *value = new QLabel(QStringLiteral("0"), information);
        m_properties.insert(kPropertyCaptions.at(i), value);
        informationLayout->addWidget(new QLabel(kPropertyCaptions.at(i), information), i / 3, (i % 3) * 2);
        informationLayout->addWidget(value, i / 3, (i % 3) * 2 + 1);
    }
    m_verify = new QPushButton(QStringLiteral("Verificar"), information);
    m_rebuild = new QPushButton(QStringLiteral("Reconstruir"), information);
    // Both stay disabled until chooseTable picks a table, since neither has anything to work on
    // before that.
    m_verify->setEnabled(false);
    m_rebuild->setEnabled(false);
    auto *tableButtons = new QHBoxLayout;
    tableButtons->addStretch();
    tableButtons->addWidget(m_verify);
    tableButtons->addWidget(m_rebuild);
    informationLayout->addLayout(tableButtons, 3, 0, 1, 6);
    layout->addWidget(information);

    auto *situation = new QGroupBox(QStringLiteral(" Situación "), this);
    auto *situationLayout = new QFormLayout(situation);
    m_header = bar(situation);
    m_indexes = bar(situation);
    m_data = bar(situation);
    m_creation = bar(situation);
    situationLayout->addRow(QStringLiteral("Cabecera :"), m_header);
    situationLayout->addRow(QStringLiteral("Indices:"), m_indexes);
    situationLayout->addRow(QStringLiteral("Datos:"), m_data);
    situationLayout->addRow(QStringLiteral("Creación:"), m_creation);
    m_outcome = new QLabel(situation);
    m_outcome->setWordWrap(true);
    situationLayout->addRow(QStringLiteral("Mensages:"), m_outcome);
    layout->addWidget(situation);

    m_overall = bar(this);
    m_overall->setValue(0);
    layout->addWidget(m_overall);
    m_results = new QTreeWidget(this);
    m_results->setColumnCount(3);
    m_results->setHeaderLabels({QStringLiteral("Tabla"), QStringLiteral("Resultado"), QStringLiteral("Detalle")});
    m_results->setRootIsDecorated(false);
    m_results->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_results, 1);

    auto *buttons = new QHBoxLayout;
    m_verifyAll = new QPushButton(QStringLiteral("&Verificar todo"), this);
    m_rebuildAll = new QPushButton(QStringLiteral("&Reconstruir Todo"), this);
    auto *close = new QPushButton(QStringLiteral("&Salir"), this);
    buttons->addWidget(m_verifyAll);
    buttons->addWidget(m_rebuildAll);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Both radio buttons share a parent and are auto-exclusive, so checking either one toggles
    // this one, and this single connection covers both.
    connect(m_companyChoice, &QRadioButton::toggled, this, [this]() { fillTables(); });
    // activated fires only on a user pick, so the clear and setCurrentIndex(-1) in fillTables do
    // not call chooseTable.
    connect(m_table, &QComboBox::activated, this, &Tregendb::chooseTable);
    connect(m_verify, &QPushButton::clicked, this, [this]() { verifyCurrent(); });
    connect(m_rebuild, &QPushButton::clicked, this, [this]() {
        // A single rebuild refuses while other windows are open, before any maintenance is
        // entered.
        if (OtherWindows::open(*this)) {
            PromptService::instance().showMessage(windowTitle(), rebuildOthersOpenMessage(), PromptService::Icon::Warning);
            return;
        }
        rebuildCurrent();
    });
    connect(m_verifyAll, &QPushButton::clicked, this, [this]() { runAll(false); });
    connect(m_rebuildAll, &QPushButton::clicked, this, [this]() { runAll(true); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // With no company, checking the global choice toggles the company choice off, which already
    // refills the list; the call below covers the company case, where nothing toggles.
    m_companyChoice->setEnabled(m_session.company() != nullptr);
    if (!m_session.company())
        m_globalChoice->setChecked(true);
    fillTables();
}

// Null only when the company choice is checked and no company is open; every caller tests for
// null.
Database *Tregendb::database() const
{
    if (m_companyChoice->isChecked())
        return m_session.company() ? &m_session.company()->database() : nullptr;
    return &m_session.globals().database();
}

void Tregendb::fillTables()
{
    // Everything tied to the previous list is reset, so no location, property or progress of an
    // old table shows against the new one.
    m_table->clear();
    m_location->clear();
    m_verify->setEnabled(false);
    m_rebuild->setEnabled(false);
    for (QLabel *value : std::as_const(m_properties))
        value->setText(QStringLiteral("0"));
    clearProgress();
    if (Database *db = database())
        m_table->addItems(TableRepair(*db).tables());
    // Leaves no table selected, so currentText is empty and verifyCurrent and rebuildCurrent do
    // nothing until a pick.
    m_table->setCurrentIndex(-1);
    // qMax keeps the range at least 0..1 for an empty list; a 0..0 range would make QProgressBar
    // show a busy indicator.
    m_overall->setRange(0, qMax(1, m_table->count()));
    m_overall->setValue(0);
}

void Tregendb::clearProgress()
{
    m_outcome->clear();
    for (QProgressBar *b : {m_header, m_indexes, m_data, m_creation})
        b->setValue(0);
}

// Called for a user pick, by runAll for each index, and by rebuildCurrent to reread the properties
// after a rebuild.
void Tregendb::chooseTable(int index)
{
    Database *db = database();
    if (!db || index < 0)
        return;
    // Needed when runAll passes an index the combo box is not showing, because verifyCurrent and
    // rebuildCurrent read currentText.
    m_table->setCurrentIndex(index);
    const QString table = m_table->itemText(index);
    TableRepair repair(*db);
    m_location->setText(repair.location(table));
    m_verify->setEnabled(true);
    m_rebuild->setEnabled(true);
    // This also clears m_outcome, which is why rebuildCurrent sets the outcome text again after
    // calling chooseTable.
    clearProgress();
    try {
        const TableRepair::Properties p = repair.properties(table);
        const QList<QString> values = {
            QString::number(p.fields), QString::number(p.recordLength), QString::number(p.indexes),
            QString::number(p.checks), QString::number(p.references), QString::number(p.version),
            QString::number(p.auxPasswords), p.codePage, QString::number(p.blockSize),
        };
        // Values are matched to captions by position: values.at(i) must describe
        // kPropertyCaptions.at(i).
        for (int i = 0; i < kPropertyCaptions.size(); ++i)
            m_properties.value(kPropertyCaptions.at(i))->setText(values.at(i));
    } catch (const DatabaseError &) {
        // A table that cannot be read keeps the values shown before.
    }
}

// True when the verification ran, whatever it found; false when there is no database, no table or
// a DatabaseError. The problems go to the label one per line and to the result row joined by "; ".
bool Tregendb::verifyCurrent()
{
    Database *db = database();
    const QString table = m_table->currentText();
    if (!db || table.isEmpty())
        return false;
    clearProgress();
    WaitCursor wait;
    // The phase is passed as an int and mapped to a bar in showProgress.
    const auto progress = [this](TableRepair::Phase phase, int percent) { showProgress(int(phase), percent); };
    try {
        const TableRepair::Verification v = TableRepair(*db).verify(table, progress);
        m_outcome->setText(TableRepair::outcomeText(v.status)
                           + (v.problems.isEmpty() ? QString() : QLatin1Char('\n') + v.problems.join(QLatin1Char('\n'))));
        addResult(table, TableRepair::outcomeText(v.status), v.problems.join(QStringLiteral("; ")));
        return true;
    } catch (const DatabaseError &e) {
        // On error the label shows the NotPossible text, and the result row carries the error's
        // message as its detail.
        m_outcome->setText(TableRepair::outcomeText(TableRepair::Status::NotPossible));
        addResult(table, m_outcome->text(), e.message());
        return false;
    }
}

// Stopped means maintenance could not start or the verification could not run, and runAll ends on
// it; Failed means there was no database or table, or the rebuild threw, and runAll goes on; Done
// is a finished rebuild.
Tregendb::Outcome Tregendb::rebuildCurrent()
{
    Database *db = database();
    const QString table = m_table->currentText();
    if (!db || table.isEmpty())
        return Outcome::Failed;
    clearProgress();
    WaitCursor wait;
    const auto progress = [this](TableRepair::Phase phase, int percent) { showProgress(int(phase), percent); };
    // True for a single rebuild, so the guard below releases the maintenance this call starts;
    // under runAll it is false and runAll releases it.
    const bool ownMaintenance = !m_maintenance;
    if (!enterMaintenance(*db))
        return Outcome::Stopped;
    // Runs on every return after maintenance is entered, including the Stopped return when
    // verification throws.
    const auto leave = qScopeGuard([this, ownMaintenance]() {
        if (ownMaintenance)
            m_maintenance.reset();
    });
    TableRepair repair(*db);
    try {
        // The verification runs before the rebuild only to make sure the table can be read: its
        // error is shown as a message and stops without a result row, and its findings are not
        // used.
        repair.verify(table, progress);
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return Outcome::Stopped;
    }
    try {
        const TableRepair::Rebuild r = repair.rebuild(table, progress);
        // With r.copied 120 and r.rejected 3 this reads "120 filas copiadas; la tabla anterior
        // queda como …" followed by "; 3 filas con la clave repetida en …"; the second part
        // appears only when rows were rejected.
        QString detail = QStringLiteral("%1 filas copiadas; la tabla anterior queda como %2").arg(r.copied).arg(r.backupTable);
        if (r.rejected > 0)
            detail += QStringLiteral("; %1 filas con la clave repetida en %2").arg(r.rejected).arg(r.rejectedTable);
        m_outcome->setText(TableRepair::rebuiltText() + QLatin1Char('\n') + detail);
        addResult(table, TableRepair::rebuiltText(), detail);
        // Rereads the rebuilt table's properties, but this clears the outcome label, so the text
        // is set again on the next line.
        chooseTable(m_table->currentIndex());
        m_outcome->setText(TableRepair::rebuiltText() + QLatin1Char('\n') + detail);
        return Outcome::Done;
    } catch (const DatabaseError &e) {
        m_outcome->setText(TableRepair::notRebuiltText() + QLatin1Char('\n') + e.message());
        addResult(table, TableRepair::notRebuiltText(), e.message());
        return Outcome::Failed;
    }
}

// Walks every table in combo box order, selecting each one so the property panel follows it, and
// advances the overall bar once per table.
void Tregendb::runAll(bool rebuild)
{
    // Checked before the results are cleared, so a refused rebuild keeps the previous results on
    // screen.
    if (rebuild && OtherWindows::open(*this)) {
        PromptService::instance().showMessage(windowTitle(), rebuildOthersOpenMessage(), PromptService::Icon::Warning);
        return;
    }
    m_results->clear();
    m_overall->setRange(0, qMax(1, m_table->count()));
    m_overall->setValue(0);
    Database *db = database();
    // A rebuild enters maintenance once for the whole run; if that fails, the run ends with the
    // results already cleared. A verify-only run holds no maintenance.
    if (rebuild && (!db || !enterMaintenance(*db)))
        return;
    // Releases maintenance on every exit, including the early return after a Stopped table; for a
    // verify-only run it resets an empty pointer.
    const auto leave = qScopeGuard([this]() { m_maintenance.reset(); });
    for (int i = 0; i < m_table->count(); ++i) {
        chooseTable(i);
        if (rebuild) {
            // A verification that cannot run stops the whole run (already said).
            if (rebuildCurrent() == Outcome::Stopped)
                return;
        } else {
            verifyCurrent();
        }
        m_overall->setValue(i + 1);
        // Repaints between tables; user input is held back, so no click can start other work in
        // the middle of the loop.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

// A DatabaseError thrown while creating the MaintenanceMode is shown, false is returned, and
// m_maintenance stays empty.
bool Tregendb::enterMaintenance(Database &db)
{
    if (m_maintenance)
        return true;
    try {
        m_maintenance = std::make_unique<MaintenanceMode>(db, QStringLiteral("Regenerar tablas"));
        return true;
    } catch (const DatabaseError &e) {
        PromptService::instance().showError(e);
        return false;
    }
}

// Defined here, where MaintenanceMode is a complete type, as std::unique_ptr needs for a type that
// the header only declares.
Tregendb::~Tregendb() = default;

void Tregendb::showProgress(int phase, int percent)
{
    // Header, Indexes and Data each have their own bar; any other phase goes to the creation bar.
    QProgressBar *b = phase == int(TableRepair::Phase::Header) ? m_header
        : phase == int(TableRepair::Phase::Indexes)            ? m_indexes
        : phase == int(TableRepair::Phase::Data)               ? m_data
                                                               : m_creation;
    b->setValue(percent);
    // Without this the bars would not repaint until the long TableRepair call returns.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void Tregendb::addResult(const QString &table, const QString &outcome, const QString &detail)
{
    // Scrolling keeps the newest row visible while runAll adds one row per table.
    auto *item = new QTreeWidgetItem(m_results, {table, outcome, detail});
    m_results->scrollToItem(item);
}

} // namespace molvar
