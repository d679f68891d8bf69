/*
 * An editor for one report definition, held in m_definition, laid out as three tabs: page set-up,
 * the band tree with the items of the selected band, and the data sets with the report's
 * parameters. The show* methods fill the widgets from the definition while m_loading is set, and
 * the read/…Changed handlers, fired by widget signals, write the edits straight back; each handler
 * returns at once while m_loading is set, so filling never writes back. Bands are reached through
 * the BandSlot list m_slots, whose index each tree node keeps as its UserRole data; the tree and
 * the list are rebuilt together whenever bands are added or removed. Parameters stay in their
 * table until readParameters copies them in before saving, previewing or testing. markClean keeps
 * the serialized definition, and New, Open, Close and Escape ask before dropping anything that
 * differs from it.
 */
#include "reportdesigner.h"

#include "companysession.h"
#include "databaseerror.h"
#include "modalrunner.h"
#include "promptservice.h"
#include "readonlysession.h"
#include "reportdata.h"
#include "reportdesignersave.h"
#include "reporterror.h"
#include "reportfile.h"
#include "reportfolder.h"
#include "reportlauncher.h"
#include "reportquery.h"
#include "reporttable.h"
#include "tdm1.h"
#include "workspace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryFile>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>

namespace molvar {

namespace {

// Every failure in the designer reaches the user through this one call: a warning box titled
// "Aviso" from PromptService.
void tell(const QString &text)
{
    PromptService::instance().showMessage(QStringLiteral("Aviso"), text, PromptService::Icon::Warning);
}

// The palette, in the order of ReportItem::Kind.
const QStringList &kindNames()
{
    // Built once, on the first call; the returned reference stays valid afterwards. Its index is
    // cast to and from ReportItem::Kind by itemText, addItem and itemChanged, so an entry out of
    // order would give items the wrong kind.
    static const QStringList names = {
        QStringLiteral("Etiqueta"),   QStringLiteral("Campo"),           QStringLiteral("Memo"),
        QStringLiteral("Imagen"),     QStringLiteral("Fecha"),           QStringLiteral("Hora"),
        QStringLiteral("Número de página"), QStringLiteral("Total de páginas"), QStringLiteral("Expresión"),
        QStringLiteral("Línea"),      QStringLiteral("Recuadro"),        QStringLiteral("Código QR")};
    return names;
}

const QStringList &bandNames()
{
    // Indexed by the band kinds PageHeader, ColumnHeader and the rest, both in fillBandTree and
    // through the band palette's index in addBand, so the entries must follow the order of those
    // kinds.
    static const QStringList names = {
        QStringLiteral("Cabecera de página"), QStringLiteral("Cabecera de columna"), QStringLiteral("Cabecera de datos"),
        QStringLiteral("Detalle"),            QStringLiteral("Pie de datos"),        QStringLiteral("Grupo"),
        QStringLiteral("Resumen"),            QStringLiteral("Pie de página")};
    return names;
}

// A millimetre box from 0 up to the given maximum, with two decimals: 2000 for paper sizes and
// item geometry, 200 for margins and 1000 for band heights.
QDoubleSpinBox *millimetres(QWidget *parent, double maximum = 2000.0)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(0.0, maximum);
    box->setDecimals(2);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

// The line shown in the item list: the kind, then the name, then the field, or else the
// expression, or else the text. For example, a "Campo" named "total" bound to "importe" shows
// "Campo total: importe". A kind beyond the palette gets an empty kind name from value().
QString itemText(const ReportItem &item)
{
    QString shown = item.text;
    if (!item.field.isEmpty())
        shown = item.field;
    else if (!item.expression.isEmpty())
        shown = item.expression;
    QString text = kindNames().value(int(item.kind));
    if (!item.name.isEmpty())
        text += QStringLiteral(" ") + item.name;
    if (!shown.isEmpty())
        text += QStringLiteral(": ") + shown;
    return text;
}

// A name typed or chosen in a modal box run through ModalRunner (tests
// answer it there); nothing when cancelled.
std::optional<QString> askName(QWidget *parent, const QString &title, const QString &label, const QString &initial,
                const QStringList &choices = {})
{
    // The box lives on the stack and ModalRunner runs it. With choices it becomes a fixed combo
    // box, and the initial text selects the matching entry.
    QInputDialog box(parent);
    box.setWindowTitle(title);
    box.setLabelText(label);
    if (!choices.isEmpty()) {
        box.setComboBoxItems(choices);
        box.setComboBoxEditable(false);
    }
    box.setTextValue(initial);
    if (ModalRunner::run(box) != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

// All the band's other fields keep their defaults; only the height in millimetres is set.
ReportBand newBand(double height)
{
    ReportBand band;
    band.height = height;
    return band;
}

} // namespace

// m_folder is where open, save, preview and the Open list look for reports. buildUi must run
// before open, because open fills the widgets. When no file is given or it cannot be opened (open
// has already told the user why), an empty report is shown instead.
ReportDesigner::ReportDesigner(CompanySession &session, const QString &file, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_folder(session.workspace().folder().reportFolder())
{
    setObjectName(QStringLiteral("ReportDesigner"));
    buildUi();
    if (file.isEmpty() || !open(file))
        newReport();
    resize(980, 640);
}

void ReportDesigner::buildUi()
{
    // Every editor is connected to the handler that writes it back into m_definition, so the
    // definition is always up to date except for the parameter table.
    auto *tabs = new QTabWidget(this);

    // The report: title and page set-up.
    auto *pageTab = new QWidget(tabs);
    auto *pageForm = new QFormLayout(pageTab);
    m_title = new QLineEdit(pageTab);
    m_paper = new QComboBox(pageTab);
    // The index is cast to and from PageSetup::Paper in showPage and readPage, so these entries
    // follow that enum's order.
    m_paper->addItems({QStringLiteral("A4 - 210 x 297 mm"), QStringLiteral("Carta - 8'5 x 11\""),
                       QStringLiteral("Personalizado")});
    m_orientation = new QComboBox(pageTab);
    // Index 1 is read as landscape.
    m_orientation->addItems({QStringLiteral("Vertical"), QStringLiteral("Horizontal")});
    m_paperWidth = millimetres(pageTab);
    m_paperHeight = millimetres(pageTab);
    pageForm->addRow(QStringLiteral("Título"), m_title);
    pageForm->addRow(QStringLiteral("Papel"), m_paper);
    pageForm->addRow(QStringLiteral("Ancho"), m_paperWidth);
    pageForm->addRow(QStringLiteral("Alto"), m_paperHeight);
    pageForm->addRow(QStringLiteral("Orientación"), m_orientation);
    const QStringList marginNames = {QStringLiteral("Margen izquierdo"), QStringLiteral("Margen superior"),
                                     QStringLiteral("Margen derecho"), QStringLiteral("Margen inferior")};
    // Left, top, right, bottom: the same order that showPage fills and readPage reads.
    for (int i = 0; i < 4; ++i) {
        m_margins[i] = millimetres(pageTab, 200.0);
        pageForm->addRow(marginNames.at(i), m_margins[i]);
        connect(m_margins[i], &QDoubleSpinBox::valueChanged, this, &ReportDesigner::readPage);
    }
    // textEdited fires only on the user's typing, not on setText, so showPage's fill does not come
    // back here through the title.
    connect(m_title, &QLineEdit::textEdited, this, &ReportDesigner::readPage);
    connect(m_paper, &QComboBox::currentIndexChanged, this, &ReportDesigner::readPage);
    connect(m_orientation, &QComboBox::currentIndexChanged, this, &ReportDesigner::readPage);
    connect(m_paperWidth, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::readPage);
    connect(m_paperHeight, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::readPage);
    tabs->addTab(pageTab, QStringLiteral("Página"));

    // The bands, the items of the selected one and the selected item.
    auto *bandsTab = new QWidget(tabs);
    auto *bandsLayout = new QHBoxLayout(bandsTab);
    auto *bandColumn = new QVBoxLayout;
    m_bands = new QTreeWidget(bandsTab);
    m_bands->setHeaderLabel(QStringLiteral("Bandas"));
    m_bandPalette = new QComboBox(bandsTab);
    m_bandPalette->addItems(bandNames());
    auto *addBandButton = new QPushButton(QStringLiteral("Añadir banda"), bandsTab);
    auto *removeBandButton = new QPushButton(QStringLiteral("Quitar banda"), bandsTab);
    auto *bandForm = new QFormLayout;
    m_bandName = new QLineEdit(bandsTab);
    m_bandHeight = millimetres(bandsTab, 1000.0);
    m_bandVisible = new QCheckBox(QStringLiteral("Visible"), bandsTab);
    m_bandDataSet = new QLineEdit(bandsTab);
    m_groupExpression = new QLineEdit(bandsTab);
    m_groupNewPage = new QCheckBox(QStringLiteral("Nueva página"), bandsTab);
    bandForm->addRow(QStringLiteral("Nombre"), m_bandName);
    bandForm->addRow(QStringLiteral("Alto"), m_bandHeight);
    bandForm->addRow(QString(), m_bandVisible);
    bandForm->addRow(QStringLiteral("Consulta"), m_bandDataSet);
    bandForm->addRow(QStringLiteral("Agrupar por"), m_groupExpression);
    bandForm->addRow(QString(), m_groupNewPage);
    bandColumn->addWidget(m_bands, 1);
    bandColumn->addWidget(m_bandPalette);
    auto *bandButtons = new QHBoxLayout;
    bandButtons->addWidget(addBandButton);
    bandButtons->addWidget(removeBandButton);
    bandColumn->addLayout(bandButtons);
    bandColumn->addLayout(bandForm);
    connect(m_bands, &QTreeWidget::currentItemChanged, this, &ReportDesigner::showBand);
    // The palette index is passed on as the band kind, which is why bandNames follows the order of
    // the kinds.
    connect(addBandButton, &QPushButton::clicked, this, [this] { addBand(m_bandPalette->currentIndex()); });
    connect(removeBandButton, &QPushButton::clicked, this, &ReportDesigner::removeBand);
    connect(m_bandName, &QLineEdit::textEdited, this, &ReportDesigner::bandChanged);
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::bandChanged);
    connect(m_bandVisible, &QCheckBox::toggled, this, &ReportDesigner::bandChanged);
    connect(m_bandDataSet, &QLineEdit::textEdited, this, &ReportDesigner::bandChanged);
    connect(m_groupExpression, &QLineEdit::textEdited, this, &ReportDesigner::bandChanged);
    connect(m_groupNewPage, &QCheckBox::toggled, this, &ReportDesigner::bandChanged);

    auto *itemColumn = new QVBoxLayout;
    m_items = new QListWidget(bandsTab);
    m_itemPalette = new QComboBox(bandsTab);
    m_itemPalette->addItems(kindNames());
    auto *addItemButton = new QPushButton(QStringLiteral("Añadir elemento"), bandsTab);
    auto *removeItemButton = new QPushButton(QStringLiteral("Quitar elemento"), bandsTab);
    itemColumn->addWidget(new QLabel(QStringLiteral("Elementos"), bandsTab));
    itemColumn->addWidget(m_items, 1);
    itemColumn->addWidget(m_itemPalette);
    auto *itemButtons = new QHBoxLayout;
    itemButtons->addWidget(addItemButton);
    itemButtons->addWidget(removeItemButton);
    itemColumn->addLayout(itemButtons);
    // Selecting another item refills the property form through showItem.
    connect(m_items, &QListWidget::currentRowChanged, this, &ReportDesigner::showItem);
    connect(addItemButton, &QPushButton::clicked, this, [this] { addItem(m_itemPalette->currentIndex()); });
    connect(removeItemButton, &QPushButton::clicked, this, &ReportDesigner::removeItem);

    auto *propertyForm = new QFormLayout;
    m_kind = new QComboBox(bandsTab);
    // The same list as the item palette; itemChanged casts this index to the item's kind.
    m_kind->addItems(kindNames());
    m_name = new QLineEdit(bandsTab);
    const QStringList geometryNames = {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Ancho"),
                                       QStringLiteral("Alto")};
    propertyForm->addRow(QStringLiteral("Tipo"), m_kind);
    propertyForm->addRow(QStringLiteral("Nombre"), m_name);
    // X, Y, width and height in millimetres, in the order that showItem fills and itemChanged
    // reads.
    for (int i = 0; i < 4; ++i) {
        m_geometry[i] = millimetres(bandsTab);
        propertyForm->addRow(geometryNames.at(i), m_geometry[i]);
        connect(m_geometry[i], &QDoubleSpinBox::valueChanged, this, &ReportDesigner::itemChanged);
    }
    m_text = new QLineEdit(bandsTab);
    m_field = new QLineEdit(bandsTab);
    m_expression = new QLineEdit(bandsTab);
    m_mask = new QLineEdit(bandsTab);
    m_fontFamily = new QLineEdit(bandsTab);
    m_fontSize = new QDoubleSpinBox(bandsTab);
    m_fontSize->setRange(1.0, 200.0);
    m_fontSize->setDecimals(2);
    m_bold = new QCheckBox(QStringLiteral("Negrita"), bandsTab);
    m_italic = new QCheckBox(QStringLiteral("Cursiva"), bandsTab);
    m_alignment = new QComboBox(bandsTab);
    // Index 0 is left, 1 is centre and 2 is right; showItem and itemChanged translate these to and
    // from Qt's horizontal alignment flags.
    m_alignment->addItems({QStringLiteral("Izquierda"), QStringLiteral("Centro"), QStringLiteral("Derecha")});
    m_visible = new QCheckBox(QStringLiteral("Visible"), bandsTab);
    propertyForm->addRow(QStringLiteral("Texto"), m_text);
    propertyForm->addRow(QStringLiteral("Campo"), m_field);
    propertyForm->addRow(QStringLiteral("Expresión"), m_expression);
    propertyForm->addRow(QStringLiteral("Máscara"), m_mask);
    propertyForm->addRow(QStringLiteral("Fuente"), m_fontFamily);
    propertyForm->addRow(QStringLiteral("Tamaño"), m_fontSize);
    propertyForm->addRow(QString(), m_bold);
    propertyForm->addRow(QString(), m_italic);
    propertyForm->addRow(QStringLiteral("Alineación"), m_alignment);
    propertyForm->addRow(QString(), m_visible);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &ReportDesigner::itemChanged);
    // textChanged also fires when showItem sets the text; itemChanged ignores those calls because
    // m_loading is set.
    for (QLineEdit *edit : {m_name, m_text, m_field, m_expression, m_mask, m_fontFamily})
        connect(edit, &QLineEdit::textChanged, this, &ReportDesigner::itemChanged);
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, &ReportDesigner::itemChanged);
    connect(m_bold, &QCheckBox::toggled, this, &ReportDesigner::itemChanged);
    connect(m_italic, &QCheckBox::toggled, this, &ReportDesigner::itemChanged);
    connect(m_alignment, &QComboBox::currentIndexChanged, this, &ReportDesigner::itemChanged);
    connect(m_visible, &QCheckBox::toggled, this, &ReportDesigner::itemChanged);

    bandsLayout->addLayout(bandColumn, 1);
    bandsLayout->addLayout(itemColumn, 1);
    bandsLayout->addLayout(propertyForm, 1);
    tabs->addTab(bandsTab, QStringLiteral("Bandas"));

    // The data sets and the report's parameters.
    auto *dataTab = new QWidget(tabs);
    auto *dataLayout = new QHBoxLayout(dataTab);
    auto *dataColumn = new QVBoxLayout;
    m_dataSets = new QListWidget(dataTab);
    auto *addDataSetButton = new QPushButton(QStringLiteral("Añadir consulta"), dataTab);
    auto *removeDataSetButton = new QPushButton(QStringLiteral("Quitar consulta"), dataTab);
    dataColumn->addWidget(new QLabel(QStringLiteral("Consultas"), dataTab));
    dataColumn->addWidget(m_dataSets, 1);
    dataColumn->addWidget(addDataSetButton);
    dataColumn->addWidget(removeDataSetButton);
    // Columns: name, type name and default value, all read back by typedParameters.
    m_parameters = new QTableWidget(0, 3, dataTab);
    m_parameters->setObjectName(QStringLiteral("parametros"));
    m_parameters->setHorizontalHeaderLabels(
        {QStringLiteral("Parámetro"), QStringLiteral("Tipo"), QStringLiteral("Valor por defecto")});
    m_parameters->horizontalHeader()->setStretchLastSection(true);
    auto *addParameter = new QPushButton(QStringLiteral("Añadir parámetro"), dataTab);
    auto *removeParameter = new QPushButton(QStringLiteral("Quitar parámetro"), dataTab);
    dataColumn->addWidget(new QLabel(QStringLiteral("Parámetros (texto, número, entero, fecha, lista de textos)"), dataTab));
    dataColumn->addWidget(m_parameters, 1);
    dataColumn->addWidget(addParameter);
    dataColumn->addWidget(removeParameter);
    auto *sqlColumn = new QVBoxLayout;
    m_dataSetName = new QLineEdit(dataTab);
    m_sql = new QPlainTextEdit(dataTab);
    auto *testButton = new QPushButton(QStringLiteral("Probar"), dataTab);
    m_testRows = new QTableWidget(dataTab);
    m_testRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *nameRow = new QFormLayout;
    nameRow->addRow(QStringLiteral("Nombre"), m_dataSetName);
    sqlColumn->addLayout(nameRow);
    sqlColumn->addWidget(new QLabel(QStringLiteral("SQL"), dataTab));
    sqlColumn->addWidget(m_sql, 2);
    sqlColumn->addWidget(testButton);
    sqlColumn->addWidget(m_testRows, 2);
    dataLayout->addLayout(dataColumn, 1);
    dataLayout->addLayout(sqlColumn, 2);
    connect(m_dataSets, &QListWidget::currentRowChanged, this, &ReportDesigner::showDataSet);
    connect(addDataSetButton, &QPushButton::clicked, this, &ReportDesigner::addDataSet);
    connect(removeDataSetButton, &QPushButton::clicked, this, &ReportDesigner::removeDataSet);
    connect(m_dataSetName, &QLineEdit::textEdited, this, &ReportDesigner::dataSetChanged);
    connect(m_sql, &QPlainTextEdit::textChanged, this, &ReportDesigner::dataSetChanged);
    connect(testButton, &QPushButton::clicked, this, &ReportDesigner::testDataSet);
    // A new row starts as a text parameter with no name; typedParameters skips it until a name is
    // typed.
    connect(addParameter, &QPushButton::clicked, this, [this] {
        const int row = m_parameters->rowCount();
        m_parameters->insertRow(row);
        m_parameters->setItem(row, 1, new QTableWidgetItem(ReportParameter::typeName(ReportParameter::Type::Text)));
        m_parameters->setCurrentCell(row, 0);
    });
    // Only the table changes here; m_definition.parameters follows at the next readParameters.
    connect(removeParameter, &QPushButton::clicked, this, [this] {
        if (m_parameters->currentRow() >= 0)
            m_parameters->removeRow(m_parameters->currentRow());
    });
    tabs->addTab(dataTab, QStringLiteral("Datos"));

    // The file.
    auto *buttons = new QHBoxLayout;
    auto *newButton = new QPushButton(QStringLiteral("Nuevo"), this);
    auto *openButton = new QPushButton(QStringLiteral("Abrir"), this);
    auto *saveButton = new QPushButton(QStringLiteral("Guardar"), this);
    auto *saveAsButton = new QPushButton(QStringLiteral("Guardar como"), this);
    auto *previewButton = new QPushButton(QStringLiteral("Vista previa"), this);
    auto *closeButton = new QPushButton(QStringLiteral("Cerrar"), this);
    for (QPushButton *b : {newButton, openButton, saveButton, saveAsButton, previewButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    // A new report is started only when the current changes may be dropped.
    connect(newButton, &QPushButton::clicked, this, [this] {
        if (mayDiscardChanges())
            newReport();
    });
    // The choices are the files ReportFolder lists in the report folder, offered in a fixed combo
    // box; with none there, nothing happens. A failed open keeps the current report, because the
    // definition is replaced only after a successful read.
    connect(openButton, &QPushButton::clicked, this, [this] {
        if (!mayDiscardChanges())
            return;
        QStringList files;
        for (const ReportFolder::Row &row : ReportFolder::list(m_folder))
            files.append(row.file);
        if (files.isEmpty())
            return;
        const std::optional<QString> file =
            askName(this, QStringLiteral("Abrir informe"), QStringLiteral("Informe"), files.first(), files);
        if (file)
            open(*file);
    });
    connect(saveButton, &QPushButton::clicked, this, &ReportDesigner::save);
    // The current file name is offered as the starting name; cancelling does nothing.
    connect(saveAsButton, &QPushButton::clicked, this, [this] {
        const std::optional<QString> name =
            askName(this, QStringLiteral("Guardar informe como"), QStringLiteral("Nombre del informe"), m_file);
        if (name)
            saveAs(*name);
    });
    connect(previewButton, &QPushButton::clicked, this, &ReportDesigner::preview);
    // Close accepts the dialog only after the discard check; reject uses the same check.
    connect(closeButton, &QPushButton::clicked, this, [this] {
        if (mayDiscardChanges())
            accept();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(tabs, 1);
}

void ReportDesigner::newReport()
{
    // Empty, so that it can be saved as it is: the body comes with its
    // first band and names its data set.
    m_definition = ReportDefinition();
    // With no file name, the next save asks for one.
    m_file.clear();
    showDefinition();
    // Snapshot taken after the reset, so a fresh report counts as unchanged.
    markClean();
}

bool ReportDesigner::open(const QString &file)
{
    QString error;
    // ReportDesignerSave turns the given name into a report file name, or returns an empty one and
    // sets error to the reason.
    const QString name = ReportDesignerSave::fileName(file, &error);
    if (name.isEmpty()) {
        tell(error);
        return false;
    }
    const QString path = ReportFile::resolve(m_folder, name);
    try {
        // When the read throws, the assignment never happens and the previous definition stays.
        m_definition = ReportFile::read(path);
    } catch (const ReportError &e) {
        tell(e.message());
        return false;
    }
    // Only the file's own name is kept; save and the title use it.
    m_file = QFileInfo(path).fileName();
    showDefinition();
    markClean();
    return true;
}

bool ReportDesigner::save()
{
    // No name yet: one is asked for and the work goes to saveAs. Cancelling returns false.
    if (m_file.isEmpty()) {
        const std::optional<QString> name =
            askName(this, QStringLiteral("Guardar informe"), QStringLiteral("Nombre del informe"), QString());
        return name && saveAs(*name);
    }
    // The parameter table is copied into the definition first, so the file gets what the table
    // shows; an unreadable row stops the save.
    if (!readParameters())
        return false;
    // Its own file: no question about overwriting it.
    QString saved;
    if (!ReportDesignerSave::save(m_folder, m_file, m_definition, &saved, false))
        return false;
    // The name ReportDesignerSave reports as written is kept in m_savedFile.
    m_savedFile = saved;
    markClean();
    return true;
}

// Saving under a new name: ReportDesignerSave may report a different name than the one typed, and
// that reported name becomes the current file and the window title.
bool ReportDesigner::saveAs(const QString &name)
{
    if (!readParameters())
        return false;
    QString saved;
    if (!ReportDesignerSave::save(m_folder, name, m_definition, &saved))
        return false;
    m_file = saved;
    m_savedFile = saved;
    markClean();
    updateTitle();
    return true;
}

void ReportDesigner::preview()
{
    // Like saving, the preview uses the parameters as they stand in the table.
    if (!readParameters())
        return;
    // The report as it stands, in the report folder so that its pictures
    // are found beside it; not a .qr2, so no list shows it.
    QTemporaryFile file(QDir(m_folder).filePath(QStringLiteral("disenador-XXXXXX.tmp")));
    if (!file.open()) {
        tell(QStringLiteral("No se puede preparar la vista previa en %1").arg(m_folder));
        return;
    }
    // Closed so that ReportFile::write can open it by name.
    file.close();
    // A non-empty message from ReportDesignerSave::fault stops the preview before anything is
    // written.
    const QString refused = ReportDesignerSave::fault(m_definition);
    if (!refused.isEmpty()) {
        tell(refused);
        return;
    }
    try {
        ReportFile::write(file.fileName(), m_definition);
    } catch (const ReportError &e) {
        tell(e.message());
        return;
    }
    // The request names only the temporary file; the options stay at their defaults.
    ReportRun::Request request;
    request.path = file.fileName();
    ReportLauncher::preview(m_session, request, ReportRun::Options{}, this);
}

// Runs the selected data set's SQL on the open company and shows up to 50 of its rows. No
// selection, a row out of range, or an unreadable parameter table runs nothing.
void ReportDesigner::testDataSet()
{
    const int row = m_dataSets->currentRow();
    if (row < 0 || row >= m_definition.dataSets.size() || !readParameters())
        return;
    // The grid is emptied first, so any failure below leaves it blank rather than showing an older
    // result.
    m_testRows->clear();
    m_testRows->setRowCount(0);
    m_testRows->setColumnCount(0);
    ReportDefinition probe;
    // Only a copy is run, so the definition is never touched by the test.
    probe.parameters = m_definition.parameters;
    ReportDataSet dataSet = m_definition.dataSets.at(row);
    // Alone: the rows of its master are not fetched here.
    dataSet.master.clear();
    dataSet.links.clear();
    probe.dataSets = {dataSet};
    if (!m_session.company()) {
        tell(QStringLiteral("No hay ninguna empresa abierta."));
        return;
    }
    try {
        // Refused before any connection when it is not a single SELECT.
        ReportQuery::prepare(dataSet.sql);
        QVariantHash values;
        // Only parameters that have a default are bound, each converted from its text to its type;
        // the others are left unbound.
        for (const ReportParameter &parameter : probe.parameters) {
            if (!parameter.defaultValue.isEmpty())
                values.insert(parameter.name, parameter.convert(parameter.defaultValue));
        }
        // A read-only connection to the current company's database, with default limits.
        ReadOnlySession reader(m_session.workspace().engine(), DatabaseKind::Company,
                               m_session.workspace().companyLocation(m_session.company()->companyCode()),
                               ReadOnlySession::Limits{});
        const ReportData data = ReportQuery::fetch(reader, probe, values);
        // The result is looked up by the data set's name; when there is no such table, the grid
        // stays empty.
        const ReportTable *table = data.table(dataSet.name);
        if (!table)
            return;
        // For example, 120 rows show the first 50, and 7 rows show all 7.
        constexpr qsizetype shownRows = 50;
        const qsizetype rows = std::min(table->rowCount(), shownRows);
        m_testRows->setColumnCount(int(table->columns().size()));
        m_testRows->setHorizontalHeaderLabels(table->columns());
        m_testRows->setRowCount(int(rows));
        for (qsizetype r = 0; r < rows; ++r) {
            for (int c = 0; c < table->columns().size(); ++c)
                m_testRows->setItem(int(r), c, new QTableWidgetItem(table->value(r, c).toString()));
        }
    } catch (const ReportError &e) {
        tell(e.message());
    } catch (const DatabaseError &e) {
        tell(e.message());
    }
}

// For example "<caption> - (nuevo)" for an unsaved report, or the caption followed by the file
// name.
void ReportDesigner::updateTitle()
{
    setWindowTitle(caption() + QStringLiteral(" - ")
                   + (m_file.isEmpty() ? QStringLiteral("(nuevo)") : m_file));
}

// Refills every tab from m_definition; used after new and open.
void ReportDesigner::showDefinition()
{
    updateTitle();
    showPage();
    fillBandTree();
    m_loading = true;
    // The list is filled with m_loading set, so currentRowChanged does not call showDataSet
    // halfway through.
    m_dataSets->clear();
    for (const ReportDataSet &dataSet : m_definition.dataSets)
        m_dataSets->addItem(dataSet.name);
    m_loading = false;
    // After clear the row is already -1, so selecting -1 emits no signal; the explicit showDataSet
    // call that follows empties the editors in that case.
    m_dataSets->setCurrentRow(m_definition.dataSets.isEmpty() ? -1 : 0);
    showDataSet();
    showParameters();
}

void ReportDesigner::showPage()
{
    // Setting the boxes fires their change signals; m_loading makes readPage ignore them.
    m_loading = true;
    const PageSetup &page = m_definition.page;
    m_title->setText(m_definition.title);
    m_paper->setCurrentIndex(int(page.paper));
    m_orientation->setCurrentIndex(page.landscape ? 1 : 0);
    m_paperWidth->setValue(page.width);
    m_paperHeight->setValue(page.height);
    // Width and height can be typed only for a custom paper; named papers keep their fixed sizes.
    m_paperWidth->setEnabled(page.paper == PageSetup::Paper::Custom);
    m_paperHeight->setEnabled(page.paper == PageSetup::Paper::Custom);
    const double margins[4] = {page.leftMargin, page.topMargin, page.rightMargin, page.bottomMargin};
    for (int i = 0; i < 4; ++i)
        m_margins[i]->setValue(margins[i]);
    m_loading = false;
}

// Writes the page tab back into the definition on every change. A paper change is handled on its
// own: named papers get their size, and the form is refilled. For example, choosing Letter sets
// 215.9 x 279.4 mm; choosing custom keeps the last size as its starting point.
void ReportDesigner::readPage()
{
    if (m_loading)
        return;
    PageSetup &page = m_definition.page;
    m_definition.title = m_title->text();
    const auto paper = PageSetup::Paper(m_paper->currentIndex());
    if (paper != page.paper) {
        page.paper = paper;
        // The sizes of the named papers, shown; a custom one starts from them.
        if (paper == PageSetup::Paper::A4) {
            page.width = 210.0;
            page.height = 297.0;
        } else if (paper == PageSetup::Paper::Letter) {
            page.width = 215.9;
            page.height = 279.4;
        }
        showPage();
        // The other boxes were just refilled from the definition, so there is nothing more to read
        // this time.
        return;
    }
    page.landscape = m_orientation->currentIndex() == 1;
    // For a named paper, the boxes are disabled and its fixed size stays.
    if (page.paper == PageSetup::Paper::Custom) {
        page.width = m_paperWidth->value();
        page.height = m_paperHeight->value();
    }
    page.leftMargin = m_margins[0]->value();
    page.topMargin = m_margins[1]->value();
    page.rightMargin = m_margins[2]->value();
    page.bottomMargin = m_margins[3]->value();
}

// Follows a path of sub-detail indices down from the body: an empty path is the body itself, and
// {1, 0} is the first sub-detail of the body's second sub-detail. Returns null when there is no
// body or an index is out of range.
ReportDataBand *ReportDesigner::dataBand(const QList<int> &path)
{
    if (!m_definition.body)
        return nullptr;
    ReportDataBand *data = &*m_definition.body;
    for (int index : path) {
        if (index < 0 || index >= int(data->subDetails.size()))
            return nullptr;
        data = &data->subDetails[size_t(index)];
    }
    return data;
}

ReportBand *ReportDesigner::band(const BandSlot &slot)
{
    // The four page-level bands hang off the definition itself and ignore the path.
    switch (slot.kind) {
    case PageHeader:
        return m_definition.pageHeader ? &*m_definition.pageHeader : nullptr;
    case ColumnHeader:
        return m_definition.columnHeader ? &*m_definition.columnHeader : nullptr;
    case Summary:
        return m_definition.summary ? &*m_definition.summary : nullptr;
    case PageFooter:
        return m_definition.pageFooter ? &*m_definition.pageFooter : nullptr;
    default:
        break;
    }
    ReportDataBand *data = dataBand(slot.path);
    if (!data)
        return nullptr;
    switch (slot.kind) {
    case BodyHeader:
        return data->header ? &*data->header : nullptr;
    case Detail:
        return &data->detail;
    case BodyFooter:
        return data->footer ? &*data->footer : nullptr;
    // The flag in the slot picks the group's header or its footer; either one may be absent, which
    // gives null.
    case Group: {
        if (slot.group < 0 || slot.group >= data->groups.size())
            return nullptr;
        std::optional<ReportBand> &part = slot.header ? data->groups[slot.group].header : data->groups[slot.group].footer;
        return part ? &*part : nullptr;
    }
    default:
        return nullptr;
    }
}

// Rebuilds the tree and m_slots together: each node's UserRole value is its index in m_slots.
// Top-level order: page header, column header, the body, summary, page footer. Within a data band
// come its groups, its header, the detail, then its footer, and its sub-details hang under the
// detail node.
void ReportDesigner::fillBandTree()
{
    m_loading = true;
    m_bands->clear();
    m_slots.clear();
    auto add = [this](QTreeWidgetItem *parent, const QString &text, const BandSlot &slot) {
        auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_bands);
        node->setText(0, text);
        node->setData(0, Qt::UserRole, int(m_slots.size()));
        m_slots.append(slot);
        return node;
    };
    if (m_definition.pageHeader)
        add(nullptr, bandNames().at(PageHeader), {PageHeader, {}, -1, true});
    if (m_definition.columnHeader)
        add(nullptr, bandNames().at(ColumnHeader), {ColumnHeader, {}, -1, true});
    // A std::function so that the lambda can call itself for nested sub-details.
    std::function<void(QTreeWidgetItem *, const ReportDataBand &, const QList<int> &)> addData =
        [&](QTreeWidgetItem *parent, const ReportDataBand &data, const QList<int> &path) {
            for (int g = 0; g < data.groups.size(); ++g) {
                const ReportGroup &group = data.groups.at(g);
                if (group.header)
                    add(parent, QStringLiteral("Cabecera de grupo: %1").arg(group.expression), {Group, path, g, true});
                if (group.footer)
                    add(parent, QStringLiteral("Pie de grupo: %1").arg(group.expression), {Group, path, g, false});
            }
            if (data.header)
                add(parent, bandNames().at(BodyHeader), {BodyHeader, path, -1, true});
            QTreeWidgetItem *detail =
                add(parent, QStringLiteral("Detalle: %1").arg(data.dataSet), {Detail, path, -1, true});
            if (data.footer)
                add(parent, bandNames().at(BodyFooter), {BodyFooter, path, -1, true});
            for (int s = 0; s < int(data.subDetails.size()); ++s)
                addData(detail, data.subDetails.at(size_t(s)), path + QList<int>{s});
        };
    if (m_definition.body)
        addData(nullptr, *m_definition.body, {});
    if (m_definition.summary)
        add(nullptr, bandNames().at(Summary), {Summary, {}, -1, true});
    if (m_definition.pageFooter)
        add(nullptr, bandNames().at(PageFooter), {PageFooter, {}, -1, true});
    m_bands->expandAll();
    // m_loading is cleared before selecting, so the selection change reaches showBand. The extra
    // call covers an empty tree, where no selection change happens.
    m_loading = false;
    if (m_bands->topLevelItemCount() > 0)
        m_bands->setCurrentItem(m_bands->topLevelItem(0));
    showBand();
}

int ReportDesigner::currentBandSlot() const
{
    const QTreeWidgetItem *node = m_bands->currentItem();
    // -1 when no node is selected.
    return node ? node->data(0, Qt::UserRole).toInt() : -1;
}

ReportBand *ReportDesigner::currentBand()
{
    const int slot = currentBandSlot();
    // Null for no selection, for a slot out of range, or for a band that band() cannot find.
    return slot >= 0 && slot < m_slots.size() ? band(m_slots.at(slot)) : nullptr;
}

// Fills the band form from the selected band. The data set box is enabled only for a detail, and
// the group fields only for a group band; with nothing selected, the form is blank and disabled.
// The item list follows through fillItems.
void ReportDesigner::showBand()
{
    if (m_loading)
        return;
    m_loading = true;
    const ReportBand *shown = currentBand();
    const int slot = currentBandSlot();
    const BandSlot where = slot >= 0 ? m_slots.at(slot) : BandSlot{};
    m_bandName->setText(shown ? shown->name : QString());
    m_bandHeight->setValue(shown ? shown->height : 0.0);
    // Visible is shown checked when no band is selected.
    m_bandVisible->setChecked(shown ? shown->visible : true);
    ReportDataBand *data = shown && (where.kind == Detail) ? dataBand(where.path) : nullptr;
    m_bandDataSet->setEnabled(data != nullptr);
    m_bandDataSet->setText(data ? data->dataSet : QString());
    ReportDataBand *owner = shown && where.kind == Group ? dataBand(where.path) : nullptr;
    const ReportGroup *group = owner ? &owner->groups.at(where.group) : nullptr;
    m_groupExpression->setEnabled(group != nullptr);
    m_groupNewPage->setEnabled(group != nullptr);
    m_groupExpression->setText(group ? group->expression : QString());
    m_groupNewPage->setChecked(group && group->newPage);
    for (QWidget *w : std::initializer_list<QWidget *>{m_bandName, m_bandHeight, m_bandVisible})
        w->setEnabled(shown != nullptr);
    m_loading = false;
    fillItems();
}

// Writes the whole band form back into the selected band. For a detail or group band it also
// stores the data set name or the group's expression (both trimmed), and relabels the tree node to
// match.
void ReportDesigner::bandChanged()
{
    if (m_loading)
        return;
    ReportBand *edited = currentBand();
    if (!edited)
        return;
    edited->name = m_bandName->text();
    edited->height = m_bandHeight->value();
    edited->visible = m_bandVisible->isChecked();
    // currentBand found a band, so the selected slot is within m_slots.
    const BandSlot where = m_slots.at(currentBandSlot());
    if (where.kind == Detail) {
        if (ReportDataBand *data = dataBand(where.path)) {
            data->dataSet = m_bandDataSet->text().trimmed();
            m_bands->currentItem()->setText(0, QStringLiteral("Detalle: %1").arg(data->dataSet));
        }
    } else if (where.kind == Group) {
        if (ReportDataBand *data = dataBand(where.path)) {
            ReportGroup &group = data->groups[where.group];
            group.expression = m_groupExpression->text().trimmed();
            group.newPage = m_groupNewPage->isChecked();
            m_bands->currentItem()->setText(0, (where.header ? QStringLiteral("Cabecera de grupo: %1")
                                                             : QStringLiteral("Pie de grupo: %1"))
                                                   .arg(group.expression));
        }
    }
}

// Adding a page-level band that already exists changes nothing. With no body yet, any body band
// first creates the body with a 5 mm detail; adding a detail stops there. For example, "Grupo"
// with no body gives a new body plus one group with 6 mm header and footer.
void ReportDesigner::addBand(int kind)
{
    // Bands of the body go to the data band selected (the body itself
    // when none of its bands is selected).
    QList<int> path;
    const int slot = currentBandSlot();
    // A selected page-level band carries no path, so body bands then go to the body itself.
    if (slot >= 0 && m_slots.at(slot).kind != PageHeader && m_slots.at(slot).kind != ColumnHeader
        && m_slots.at(slot).kind != Summary && m_slots.at(slot).kind != PageFooter)
        path = m_slots.at(slot).path;
    if (!m_definition.body && kind != PageHeader && kind != ColumnHeader && kind != Summary && kind != PageFooter) {
        ReportDataBand body;
        body.detail = newBand(5.0);
        m_definition.body = std::move(body);
        path.clear();
        if (kind == Detail) {
            fillBandTree();
            return;
        }
    }
    ReportDataBand *data = dataBand(path);
    switch (kind) {
    case PageHeader:
        if (!m_definition.pageHeader)
            m_definition.pageHeader = newBand(10.0);
        break;
    case ColumnHeader:
        if (!m_definition.columnHeader)
            m_definition.columnHeader = newBand(6.0);
        break;
    case Summary:
        if (!m_definition.summary)
            m_definition.summary = newBand(8.0);
        break;
    case PageFooter:
        if (!m_definition.pageFooter)
            m_definition.pageFooter = newBand(8.0);
        break;
    case BodyHeader:
        if (data && !data->header)
            data->header = newBand(6.0);
        break;
    case BodyFooter:
        if (data && !data->footer)
            data->footer = newBand(6.0);
        break;
    case Group:
        if (data) {
            ReportGroup group;
            group.header = newBand(6.0);
            group.footer = newBand(6.0);
            data->groups.append(group);
        }
        break;
    case Detail:
        // A sub-detail: the rows of a linked data set under each record.
        if (data) {
            ReportDataBand sub;
            sub.detail = newBand(5.0);
            data->subDetails.push_back(std::move(sub));
        }
        break;
    // An index outside the band kinds leaves the tree untouched.
    default:
        return;
    }
    // The rebuilt tree selects its first top-level band, not the band just added.
    fillBandTree();
}

void ReportDesigner::removeBand()
{
    const int slot = currentBandSlot();
    if (slot < 0)
        return;
    const BandSlot where = m_slots.at(slot);
    // Each case resets or erases the part of the definition that the selected slot points to; the
    // tree is then rebuilt from what remains.
    switch (where.kind) {
    case PageHeader:
        m_definition.pageHeader.reset();
        break;
    case ColumnHeader:
        m_definition.columnHeader.reset();
        break;
    case Summary:
        m_definition.summary.reset();
        break;
    case PageFooter:
        m_definition.pageFooter.reset();
        break;
    case BodyHeader:
        if (ReportDataBand *data = dataBand(where.path))
            data->header.reset();
        break;
    case BodyFooter:
        if (ReportDataBand *data = dataBand(where.path))
            data->footer.reset();
        break;
    case Group:
        // A group is its header and footer: both go.
        if (ReportDataBand *data = dataBand(where.path))
            data->groups.removeAt(where.group);
        break;
    case Detail:
        // The detail is its data band: the body, or that sub-detail, goes.
        if (where.path.isEmpty()) {
            m_definition.body.reset();
        } else {
            QList<int> parentPath = where.path;
            // The last index is the position in the parent's sub-details: {0, 2} removes the third
            // sub-detail of the body's first sub-detail, along with everything under it.
            const int index = parentPath.takeLast();
            if (ReportDataBand *parent = dataBand(parentPath))
                parent->subDetails.erase(parent->subDetails.begin() + index);
        }
        break;
    default:
        break;
    }
    fillBandTree();
}

// Lists the selected band's items, selects the first one and shows it. The explicit showItem call
// covers an empty list, where the row stays -1 and no signal comes.
void ReportDesigner::fillItems()
{
    m_loading = true;
    m_items->clear();
    if (const ReportBand *shown = currentBand()) {
        for (const ReportItem &item : shown->items)
            m_items->addItem(itemText(item));
    }
    m_loading = false;
    m_items->setCurrentRow(m_items->count() > 0 ? 0 : -1);
    showItem();
}

ReportItem *ReportDesigner::currentItem()
{
    ReportBand *shown = currentBand();
    const int row = m_items->currentRow();
    // The list row indexes the band's items directly, so the list must stay in step with items.
    return shown && row >= 0 && row < shown->items.size() ? &shown->items[row] : nullptr;
}

// With no item selected, a default ReportItem fills the form and every editor is disabled.
void ReportDesigner::showItem()
{
    if (m_loading)
        return;
    m_loading = true;
    const ReportItem blank;
    const ReportItem *item = currentItem();
    const ReportItem &shown = item ? *item : blank;
    m_kind->setCurrentIndex(int(shown.kind));
    m_name->setText(shown.name);
    const double geometry[4] = {shown.rect.x(), shown.rect.y(), shown.rect.width(), shown.rect.height()};
    for (int i = 0; i < 4; ++i)
        m_geometry[i]->setValue(geometry[i]);
    m_text->setText(shown.text);
    m_field->setText(shown.field);
    m_expression->setText(shown.expression);
    m_mask->setText(shown.mask);
    m_fontFamily->setText(shown.font.family);
    m_fontSize->setValue(shown.font.size);
    m_bold->setChecked(shown.font.bold);
    m_italic->setChecked(shown.font.italic);
    // Only the horizontal bits are shown: centre is tested before right, and anything else counts
    // as left.
    const Qt::Alignment horizontal = shown.alignment & Qt::AlignHorizontal_Mask;
    m_alignment->setCurrentIndex(horizontal & Qt::AlignHCenter ? 1 : horizontal & Qt::AlignRight ? 2 : 0);
    m_visible->setChecked(shown.visible);
    for (QWidget *w : std::initializer_list<QWidget *>{m_kind, m_name, m_text, m_field, m_expression, m_mask,
                                                       m_fontFamily, m_fontSize, m_bold, m_italic, m_alignment,
                                                       m_visible, m_geometry[0], m_geometry[1], m_geometry[2],
                                                       m_geometry[3]})
        w->setEnabled(item != nullptr);
    m_loading = false;
}

// Writes the whole property form back into the selected item. The item's vertical alignment is
// kept and only the horizontal part is replaced: AlignBottom|AlignLeft with "Derecha" chosen
// becomes AlignBottom|AlignRight.
void ReportDesigner::itemChanged()
{
    if (m_loading)
        return;
    ReportItem *item = currentItem();
    if (!item)
        return;
    item->kind = ReportItem::Kind(m_kind->currentIndex());
    item->name = m_name->text();
    item->rect = QRectF(m_geometry[0]->value(), m_geometry[1]->value(), m_geometry[2]->value(), m_geometry[3]->value());
    item->text = m_text->text();
    item->field = m_field->text();
    item->expression = m_expression->text();
    item->mask = m_mask->text();
    item->font.family = m_fontFamily->text();
    item->font.size = m_fontSize->value();
    item->font.bold = m_bold->isChecked();
    item->font.italic = m_italic->isChecked();
    const Qt::Alignment vertical = item->alignment & Qt::AlignVertical_Mask;
    const Qt::Alignment horizontal[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    // The clamp maps an index of -1, with nothing chosen, to left.
    item->alignment = vertical | horizontal[std::clamp(m_alignment->currentIndex(), 0, 2)];
    item->visible = m_visible->isChecked();
    // The list line is rebuilt so a new kind, name or field shows at once.
    m_items->currentItem()->setText(itemText(*item));
}

// A new item is 30 mm wide at the band's top left. Its height is the band height bounded to 1 to 5
// mm: a 3 mm band gives 3, a 10 mm band 5, a 0.5 mm band 1. Labels start with their kind name as
// text, and the new item is selected.
void ReportDesigner::addItem(int kind)
{
    ReportBand *target = currentBand();
    if (!target || kind < 0 || kind >= kindNames().size())
        return;
    ReportItem item;
    item.kind = ReportItem::Kind(kind);
    item.rect = QRectF(0.0, 0.0, 30.0, std::max(1.0, std::min(5.0, target->height)));
    if (item.kind == ReportItem::Kind::Label)
        item.text = kindNames().at(kind);
    target->items.append(item);
    fillItems();
    m_items->setCurrentRow(m_items->count() - 1);
}

void ReportDesigner::removeItem()
{
    ReportBand *target = currentBand();
    const int row = m_items->currentRow();
    // Nothing is removed without a band and a row inside its items.
    if (!target || row < 0 || row >= target->items.size())
        return;
    target->items.removeAt(row);
    fillItems();
}

// Shows the selected data set's name and SQL; with none selected, both boxes are emptied and
// disabled.
void ReportDesigner::showDataSet()
{
    if (m_loading)
        return;
    m_loading = true;
    const int row = m_dataSets->currentRow();
    const bool any = row >= 0 && row < m_definition.dataSets.size();
    m_dataSetName->setText(any ? m_definition.dataSets.at(row).name : QString());
    m_sql->setPlainText(any ? m_definition.dataSets.at(row).sql : QString());
    m_dataSetName->setEnabled(any);
    m_sql->setEnabled(any);
    m_loading = false;
}

// Stores the name (trimmed) and the SQL, and relabels the list row. setPlainText in showDataSet
// also fires textChanged, which m_loading turns away.
void ReportDesigner::dataSetChanged()
{
    if (m_loading)
        return;
    const int row = m_dataSets->currentRow();
    if (row < 0 || row >= m_definition.dataSets.size())
        return;
    ReportDataSet &dataSet = m_definition.dataSets[row];
    dataSet.name = m_dataSetName->text().trimmed();
    dataSet.sql = m_sql->toPlainText();
    m_dataSets->item(row)->setText(dataSet.name);
}

void ReportDesigner::addDataSet()
{
    ReportDataSet dataSet;
    // Numbered from the current count: with two data sets, the new one is "consulta3". Selecting
    // it shows it through showDataSet.
    dataSet.name = QStringLiteral("consulta%1").arg(m_definition.dataSets.size() + 1);
    m_definition.dataSets.append(dataSet);
    m_dataSets->addItem(dataSet.name);
    m_dataSets->setCurrentRow(m_dataSets->count() - 1);
}

void ReportDesigner::removeDataSet()
{
    const int row = m_dataSets->currentRow();
    if (row < 0 || row >= m_definition.dataSets.size())
        return;
    // Detail bands that name this data set keep the name.
    m_definition.dataSets.removeAt(row);
    // Taking the row moves the selection; m_loading keeps that change from showing a row while the
    // list is out of step, and the explicit call shows the new current row.
    m_loading = true;
    delete m_dataSets->takeItem(row);
    m_loading = false;
    showDataSet();
}

void ReportDesigner::showParameters()
{
    // The row count follows the definition: extra rows go, missing ones are added and filled
    // below.
    m_parameters->setRowCount(int(m_definition.parameters.size()));
    for (int r = 0; r < m_definition.parameters.size(); ++r) {
        const ReportParameter &parameter = m_definition.parameters.at(r);
        m_parameters->setItem(r, 0, new QTableWidgetItem(parameter.name));
        m_parameters->setItem(r, 1, new QTableWidgetItem(ReportParameter::typeName(parameter.type)));
        m_parameters->setItem(r, 2, new QTableWidgetItem(parameter.defaultValue));
    }
}

// Reads the parameter table into typed parameters. Rows without a name are skipped; an unknown
// type name stops the read with a message naming it. The result is written into read, which is
// cleared first.
bool ReportDesigner::typedParameters(QList<ReportParameter> *read, QString *error) const
{
    read->clear();
    for (int r = 0; r < m_parameters->rowCount(); ++r) {
        auto cell = [this, r](int column) {
            const QTableWidgetItem *item = m_parameters->item(r, column);
            return item ? item->text().trimmed() : QString();
        };
        ReportParameter parameter;
        parameter.name = cell(0);
        if (parameter.name.isEmpty())
            continue;
        if (!ReportParameter::typeFromName(cell(1), &parameter.type)) {
            *error = QStringLiteral("Tipo de parámetro no válido: %1").arg(cell(1));
            return false;
        }
        // Taken as typed: a blank is a value (the lowest name of a range).
        const QTableWidgetItem *given = m_parameters->item(r, 2);
        parameter.defaultValue = given ? given->text() : QString();
        read->append(parameter);
    }
    return true;
}

// The definition's parameters are replaced only when every row can be read; otherwise the user is
// told and it keeps the previous ones.
bool ReportDesigner::readParameters()
{
    QList<ReportParameter> read;
    QString error;
    if (!typedParameters(&read, &error)) {
        tell(error);
        return false;
    }
    m_definition.parameters = read;
    return true;
}

void ReportDesigner::markClean()
{
    // The saved form of the definition is the reference for hasUnsavedChanges.
    m_clean = ReportFile::serialize(m_definition);
}

// Compares a copy carrying the table's parameters, so parameter edits not yet read in also count
// as changes.
bool ReportDesigner::hasUnsavedChanges() const
{
    ReportDefinition current = m_definition;
    QString error;
    // A parameter row that cannot be read is a change the file lacks.
    if (!typedParameters(&current.parameters, &error))
        return true;
    return ReportFile::serialize(current) != m_clean;
}

bool ReportDesigner::mayDiscardChanges()
{
    if (!hasUnsavedChanges())
        return true;
    // Asks only when something changed; the default answer is No, which keeps the report.
    return PromptService::instance().askYesNo(caption(), discardQuestion(), PromptService::Icon::Question,
                                              PromptService::Answer::No);
}

// Both routes close the dialog only after the same discard question as the Close button.
void ReportDesigner::reject()
{
    // Escape and the window's close button end here.
    if (mayDiscardChanges())
        QDialog::reject();
}

} // namespace molvar
