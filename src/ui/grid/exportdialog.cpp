/*
 * A dialog that asks for the format and destination of a grid export and then writes the model's
 * chosen columns with GridExporter. The format combo and the file field keep each other in step:
 * typing a known extension selects its format, and choosing a format rewrites the extension. A
 * relative name is resolved against the folder of the proposed file. Exporting first makes an
 * underlying TableModel settle its row count, reports the outcome through the prompt service, and
 * closes the dialog only after a successful write.
 */
#include "exportdialog.h"

#include "promptservice.h"
#include "tablemodel.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace molvar {

namespace {

// The order of the combo's entries and of the save dialog's filters. The workbook comes first, so
// it is selected until an extension picks another format.
constexpr GridExporter::Format Formats[] = {GridExporter::Format::Workbook, GridExporter::Format::Csv,
                                            GridExporter::Format::Html};

// The extension written for a format.
QString canonicalSuffix(GridExporter::Format format)
{
    switch (format) {
    case GridExporter::Format::Csv:
        return QStringLiteral("csv");
    case GridExporter::Format::Html:
        return QStringLiteral("html");
    case GridExporter::Format::Workbook:
        break;
    }
    // Reached by Workbook, and by any value outside the listed cases, which therefore also gets
    // "xlsx".
    return QStringLiteral("xlsx");
}

// The format an extension names; nothing for an extension of no format.
// ".xls" names the workbook: the windows propose it, and what is written
// is the .xlsx workbook.
std::optional<GridExporter::Format> formatOfSuffix(const QString &fileName)
{
    // QFileInfo::suffix() is the text after the last dot: "lista.tar.csv" gives "csv", and
    // "lista." or "lista" give an empty suffix, which names no format.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QStringLiteral("xlsx") || suffix == QStringLiteral("xls"))
        return GridExporter::Format::Workbook;
    if (suffix == QStringLiteral("csv") || suffix == QStringLiteral("txt"))
        return GridExporter::Format::Csv;
    if (suffix == QStringLiteral("html") || suffix == QStringLiteral("htm"))
        return GridExporter::Format::Html;
    return std::nullopt;
}

// `fileName` with an extension of `format`: an extension that already
// belongs to it stays (".htm", ".txt"), one of another format (or ".xls")
// is replaced, and a name without a known extension gets the format's.
QString withSuffix(const QString &fileName, GridExporter::Format format)
{
    // An empty name stays empty rather than becoming ".xlsx", so fileName() and exportNow() can
    // still see that no file was given.
    if (fileName.isEmpty())
        return fileName;
    const QString suffix = QFileInfo(fileName).suffix();
    const auto named = formatOfSuffix(fileName);
    // Tracing the cases: "a.htm" with Html stays as it is; "a.xls" with Workbook goes on to become
    // "a.xlsx"; "a.csv" with Html becomes "a.html"; "a." becomes "a.xlsx"; "a.doc" becomes
    // "a.doc.xlsx", because an unknown extension is kept and the format's extension is added.
    if (named == format && suffix.toLower() != QStringLiteral("xls"))
        return fileName;
    if (named)
        return fileName.left(fileName.size() - suffix.size()) + canonicalSuffix(format);
    if (fileName.endsWith(QLatin1Char('.')))
        return fileName + canonicalSuffix(format);
    return fileName + QLatin1Char('.') + canonicalSuffix(format);
}

} // namespace

ExportDialog::ExportDialog(const QAbstractItemModel &model, QList<int> columns, const QString &proposedFile,
                           const QString &sheetTitle, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_columns(std::move(columns))
    , m_folder(QFileInfo(proposedFile).absolutePath())
    , m_sheetTitle(sheetTitle)
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(QStringLiteral("Exportar"));

    m_formats = new QComboBox(this);
    m_formats->setObjectName(QStringLiteral("formato"));
    for (const GridExporter::Format format : Formats)
        m_formats->addItem(formatTitle(format), int(format));
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("archivo"));
    m_file->setMinimumWidth(360);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setObjectName(QStringLiteral("examinar"));
    // Without auto-default a focused push button does not take Enter for itself, so Enter in the
    // file field always reaches the default "Exportar" button.
    m_browse->setAutoDefault(false);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Formato"), m_formats);
    form->addRow(QStringLiteral("Archivo"), fileRow);

    m_export = new QPushButton(QStringLiteral("Exportar"), this);
    m_export->setObjectName(QStringLiteral("exportar"));
    m_export->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("cancelar"));
    m_cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_export);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    // Runs before the connections, so filling the combo and setting the first text trigger no
    // handler. fileEdited() lets the proposed file's extension choose the initial format.
    setFileName(proposedFile);

    connect(m_formats, &QComboBox::currentIndexChanged, this, &ExportDialog::formatChosen);
    connect(m_file, &QLineEdit::editingFinished, this, &ExportDialog::fileEdited);
    connect(m_browse, &QPushButton::clicked, this, &ExportDialog::browse);
    connect(m_export, &QPushButton::clicked, this, &ExportDialog::exportNow);
    connect(m_cancel, &QPushButton::clicked, this, &ExportDialog::reject);
}

QString ExportDialog::formatTitle(GridExporter::Format format)
{
    switch (format) {
    case GridExporter::Format::Csv:
        return QStringLiteral("Texto separado por punto y coma (*.csv)");
    case GridExporter::Format::Html:
        return QStringLiteral("Página web (*.html)");
    case GridExporter::Format::Workbook:
        break;
    }
    return QStringLiteral("Libro de Excel (*.xlsx)");
}

GridExporter::Format ExportDialog::format() const
{
    // The item data stored at construction is the format's integer value.
    return GridExporter::Format(m_formats->currentData().toInt());
}

void ExportDialog::setFormat(GridExporter::Format format)
{
    m_formats->setCurrentIndex(m_formats->findData(int(format)));
    // A format chosen again still puts its extension on a file typed since.
    formatChosen();
}

QString ExportDialog::fileName() const
{
    const QString typed = QDir::fromNativeSeparators(m_file->text().trimmed());
    if (typed.isEmpty())
        return QString();
    // Separators typed either way are accepted. An absolute typed path ignores m_folder, and
    // cleanPath removes ".." and doubled separators: with folder "C:/exp", "sub\..\lista" becomes
    // "C:/exp/lista.xlsx" while the workbook is selected.
    return withSuffix(QDir::cleanPath(QDir(m_folder).absoluteFilePath(typed)), format());
}

void ExportDialog::setFileName(const QString &file)
{
    m_file->setText(QDir::toNativeSeparators(file.trimmed()));
    fileEdited();
}

void ExportDialog::fileEdited()
{
    const QString typed = m_file->text().trimmed();
    // For example, "lista.csv" typed while the workbook is selected switches the combo to the text
    // format and keeps the name. A plain "lista" keeps the current format and becomes
    // "lista.xlsx".
    if (const auto named = formatOfSuffix(typed)) {
        // The extension rewrites itself below: no need for formatChosen.
        const QSignalBlocker block(m_formats);
        m_formats->setCurrentIndex(m_formats->findData(int(*named)));
    }
    m_file->setText(withSuffix(typed, format()));
}

void ExportDialog::formatChosen()
{
    // For example, "lista.csv" becomes "lista.html" when the web page format is chosen.
    m_file->setText(withSuffix(m_file->text().trimmed(), format()));
}

void ExportDialog::browse()
{
    // The save dialog opens on the fully resolved path, not on the raw text of the field.
    const QString chosen = browseFile(fileName(), format());
    // An empty result means the user cancelled, so the field keeps its text.
    if (!chosen.isEmpty())
        setFileName(chosen);
}

QString ExportDialog::browseFile(const QString &current, GridExporter::Format format)
{
    QStringList filters;
    for (const GridExporter::Format each : Formats)
        filters.append(formatTitle(each));
    // Preselects the current format's filter. getSaveFileName writes the filter the user finally
    // chose back into this variable.
    QString filter = formatTitle(format);
    // The dialog of the export does not ask before replacing a file: the
    // proposed file is meant to be replaced each time, and every question
    // goes through the prompt service.
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar"), current,
                                                filters.join(QStringLiteral(";;")), &filter,
                                                QFileDialog::DontConfirmOverwrite);
    if (file.isEmpty())
        return file;
    // A name typed without extension takes that of the filter chosen.
    if (!formatOfSuffix(file)) {
        // The filter titles all differ, so at most one format matches. For example, "informe"
        // saved under the web page filter becomes "informe.html".
        for (const GridExporter::Format each : Formats) {
            if (formatTitle(each) == filter)
                file = withSuffix(file, each);
        }
    }
    return file;
}

bool ExportDialog::exportNow()
{
    const QString file = fileName();
    // Only a field that is blank after trimming gets here, because fileName() adds an extension to
    // any other text.
    if (file.isEmpty()) {
        PromptService::instance().showMessage(QStringLiteral("Error"), QStringLiteral("Indique el archivo de destino."),
                                              PromptService::Icon::Error);
        m_file->setFocus();
        return false;
    }
    // Shows the exact path that will be written, in the platform's separators.
    m_file->setText(QDir::toNativeSeparators(file));

    // Every row of the view is written: a grid that opened on an estimated
    // count takes the exact one first.
    const QAbstractItemModel *source = &m_model;
    // Unwraps any chain of proxy models to reach the model that holds the rows. The const_cast is
    // there because the dialog keeps the model as const.
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(source))
        source = proxy->sourceModel();
    if (const auto *table = qobject_cast<const TableModel *>(source))
        const_cast<TableModel *>(table)->settleCount();
    GridExporter exporter(m_model, m_columns);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = exporter.write(format(), file, m_sheetTitle);
    // The cursor is restored before any message is shown, so a message box never appears under the
    // wait cursor.
    QApplication::restoreOverrideCursor();
    // After a failed write the dialog stays open with the focus on the file name, so the user can
    // correct it and try again.
    if (!written) {
        PromptService::instance().showMessage(QStringLiteral("Error"), exporter.errorString(),
                                              PromptService::Icon::Error);
        m_file->setFocus();
        return false;
    }
    PromptService::instance().showMessage(QStringLiteral("Exportar"),
                                          QStringLiteral("Exportación terminada: ") + QDir::toNativeSeparators(file),
                                          PromptService::Icon::Information);
    // Accepting only here means the dialog's Accepted result always stands for a file that was
    // written.
    accept();
    return true;
}

} // namespace molvar
