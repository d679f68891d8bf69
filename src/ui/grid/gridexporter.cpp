/*
 * Writes the model's chosen columns to a file as an .xlsx workbook (through libxlsxwriter), a
 * semicolon-separated UTF-8 text or an HTML table. write() makes the target folder, then hands the
 * workbook to writeWorkbook, which creates and closes the file itself; CSV and HTML go through a
 * QSaveFile that is committed only if their writer succeeds. Each writer walks the model row by
 * row, reading the shown text through text(), the underlying value through raw() and titles
 * through title(). Every failure leaves its reason in m_error for errorString().
 */
#include "gridexporter.h"

#include "gridcolumn.h"
#include "tablemodel.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <cmath>

namespace molvar {

namespace {

// Excel's last row: a longer view cannot go into one sheet.
constexpr int WorkbookRows = 1048576;

// Only these metatypes are written as numbers; anything else, including Bool, text and dates, goes
// down the text or date path of the caller.
bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

// An invalid QDate is the "not a date" answer, so callers test isValid() rather than the type.
QDate dateOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate();
}

// A field is quoted only when it holds the separator, a quote or a line break, and inner quotes
// are doubled: a;b becomes "a;b" and say "x" becomes "say ""x""".
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QStringLiteral("\"") + quoted + QStringLiteral("\"");
}

// A sheet name: at most 31 characters, none of []:*?/\ .
QString sheetName(const QString &title)
{
    // Characters are removed before trimming and cutting, so "Ventas [2]" becomes "Ventas 2"; a
    // title that ends up empty falls back to "Hoja1".
    QString name = title;
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        name.remove(c);
    name = name.trimmed().left(31);
    return name.isEmpty() ? QStringLiteral("Hoja1") : name;
}

} // namespace

GridExporter::GridExporter(const QAbstractItemModel &model, QList<int> columns)
    : m_model(model)
    , m_columns(std::move(columns))
{
}

// The name follows the format, so proposedFile("/prog", Format::Csv) gives
// "/prog/exportar/exportar.csv".
QString GridExporter::proposedFile(const QString &programFolder, Format format)
{
    QString name;
    switch (format) {
    case Format::Workbook:
        name = QStringLiteral("exportar.xlsx");
        break;
    case Format::Csv:
        name = QStringLiteral("exportar.csv");
        break;
    case Format::Html:
        name = QStringLiteral("exportar.html");
        break;
    }
    return QDir(programFolder).filePath(QStringLiteral("exportar/") + name);
}

GridExporter::Format GridExporter::formatOf(const QString &fileName)
{
    // The suffix is lowercased first, so "lista.TXT" is Csv; no suffix, ".xls" or ".xlsx" all give
    // Workbook.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QStringLiteral("csv") || suffix == QStringLiteral("txt"))
        return Format::Csv;
    if (suffix == QStringLiteral("html") || suffix == QStringLiteral("htm"))
        return Format::Html;
    return Format::Workbook;
}

QVariant GridExporter::raw(int row, int column) const
{
    // A model that gives no valid RawValueRole value falls back to its EditRole value.
    const QModelIndex index = m_model.index(row, column);
    const QVariant v = m_model.data(index, TableModel::RawValueRole);
    return v.isValid() ? v : m_model.data(index, Qt::EditRole);
}

QString GridExporter::text(int row, int column) const
{
    return m_model.data(m_model.index(row, column), Qt::DisplayRole).toString();
}

QString GridExporter::title(int column) const
{
    return m_model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

bool GridExporter::write(Format format, const QString &fileName, const QString &sheetTitle)
{
    m_error.clear();
    // The result of mkpath is not checked; a folder that cannot be made shows up as the open or
    // create failure below.
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    if (format == Format::Workbook)
        return writeWorkbook(fileName, sheetTitle);
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // export leaves any earlier file untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    // writeCsv and writeHtml have already set m_error when they return false.
    const bool ok = format == Format::Csv ? writeCsv(file) : writeHtml(file, sheetTitle);
    if (!ok) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    return true;
}

bool GridExporter::writeCsv(QIODevice &out)
{
    const int rows = m_model.rowCount();
    QString line;
    auto flush = [&]() {
        line += QStringLiteral("\r\n");
        const QByteArray bytes = line.toUtf8();
        line.clear();
        if (out.write(bytes) != bytes.size()) {
            m_error = out.errorString();
            return false;
        }
        return true;
    };
    // These three bytes go before the title line; a short write ends the export with the device's
    // error.
    if (out.write("\xEF\xBB\xBF", 3) != 3) {
        m_error = out.errorString();
        return false;
    }
    for (int i = 0; i < m_columns.size(); ++i) {
        if (i)
            line += QLatin1Char(';');
        // Titles are quoted by the same rule as cell texts.
        line += csvField(title(m_columns.at(i)));
    }
    if (!flush())
        return false;
    for (int row = 0; row < rows; ++row) {
        for (int i = 0; i < m_columns.size(); ++i) {
            const int column = m_columns.at(i);
            if (i)
                line += QLatin1Char(';');
            const QVariant v = raw(row, column);
            // The column's format comes from the header's FormatRole and only decides between two
            // decimals and up to fifteen significant digits.
            const auto format = GridColumn::Format(m_model.headerData(column, Qt::Horizontal, TableModel::FormatRole).toInt());
            if (isNumber(v)) {
                // Money 1234.5 gives "1234.50" and then "1234,50"; a plain 0.25 gives "0.25" and
                // then "0,25". Numbers are never quoted, as the comma cannot clash with the ";"
                // separator.
                QString s = format == GridColumn::Format::Money ? QString::number(v.toDouble(), 'f', 2)
                                                                : QString::number(v.toDouble(), 'g', 15);
                s.replace(QLatin1Char('.'), QLatin1Char(','));
                line += s;
            } else {
                // Every non-number, dates included, is written as the text the model displays.
                line += csvField(text(row, column));
            }
        }
        if (!flush())
            return false;
    }
    return true;
}

bool GridExporter::writeHtml(QIODevice &out, const QString &title)
{
    const int rows = m_model.rowCount();
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>")
        + title.toHtmlEscaped() + QStringLiteral("</title>\n</head>\n<body>\n<table border=\"1\">\n<tr>");
    for (const int column : m_columns)
        html += QStringLiteral("<th>") + this->title(column).toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    auto flush = [&]() {
        const QByteArray bytes = html.toUtf8();
        html.clear();
        if (out.write(bytes) != bytes.size()) {
            m_error = out.errorString();
            return false;
        }
        return true;
    };
    for (int row = 0; row < rows; ++row) {
        html += QStringLiteral("<tr>");
        for (const int column : m_columns) {
            // Alignment is read per column from the header's TextAlignmentRole; only right
            // alignment is carried into the page.
            const auto align = Qt::Alignment(m_model.headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
            html += (align & Qt::AlignRight) ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
            html += text(row, column).toHtmlEscaped() + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>\n");
        // The page is sent out whenever the buffer passes 65536 characters, so memory stays
        // bounded however many rows the model has.
        if (html.size() > 65536 && !flush())
            return false;
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    // This final flush writes the last rows together with the closing tags.
    return flush();
}

bool GridExporter::writeWorkbook(const QString &fileName, const QString &sheetTitle)
{
    const int rows = m_model.rowCount();
    // One sheet row goes to the titles, so the model may have at most WorkbookRows - 1 rows:
    // 1048575 rows pass, 1048576 are refused.
    if (rows + 1 > WorkbookRows) {
        m_error = QStringLiteral("La hoja de cálculo admite como máximo %1 filas.").arg(WorkbookRows - 1);
        return false;
    }
    // Constant memory: each row goes to disk once written, so the size of
    // the view does not matter.
    lxw_workbook_options options = {};
    // In constant-memory mode libxlsxwriter requires rows to be written in increasing order, which
    // is why the title row goes first and data rows follow in model order.
    options.constant_memory = LXW_TRUE;
    const QByteArray path = QFile::encodeName(fileName);
    lxw_workbook *book = workbook_new_opt(path.constData(), &options);
    if (!book) {
        m_error = QStringLiteral("No se puede crear el archivo %1.").arg(fileName);
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName(sheetTitle).toUtf8().constData());
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    lxw_format *date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");

    for (int i = 0; i < m_columns.size(); ++i)
        worksheet_write_string(sheet, 0, lxw_col_t(i), title(m_columns.at(i)).toUtf8().constData(), bold);
    // Each column's format is read once here rather than per cell.
    QList<GridColumn::Format> formats;
    for (const int column : m_columns)
        formats.append(GridColumn::Format(m_model.headerData(column, Qt::Horizontal, TableModel::FormatRole).toInt()));

    for (int row = 0; row < rows; ++row) {
        // Data rows start at sheet row 1, under the title row.
        const lxw_row_t r = lxw_row_t(row + 1);
        for (int i = 0; i < m_columns.size(); ++i) {
            const int column = m_columns.at(i);
            const lxw_col_t c = lxw_col_t(i);
            const QVariant v = raw(row, column);
            // Null or invalid values leave the cell empty rather than writing an empty string.
            if (!v.isValid() || v.isNull())
                continue;
            if (isNumber(v)) {
                const double d = v.toDouble();
                // Infinite or NaN numbers leave the cell empty.
                if (std::isfinite(d))
                    worksheet_write_number(sheet, r, c, d, formats.at(i) == GridColumn::Format::Money ? money : nullptr);
                continue;
            }
            const QDate day = dateOf(v);
            if (day.isValid()) {
                // The time part is zero; the cell shows only the day through the date format.
                lxw_datetime when = {day.year(), day.month(), day.day(), 0, 0, 0.0};
                worksheet_write_datetime(sheet, r, c, &when, date);
                continue;
            }
            const QString shown = text(row, column);
            if (!shown.isEmpty())
                worksheet_write_string(sheet, r, c, shown.left(32767).toUtf8().constData(), nullptr);
        }
    }
    // The workbook is written out here, so this is where disk errors surface; its code is turned
    // into text with lxw_strerror.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        m_error = QStringLiteral("No se puede escribir el archivo %1: %2")
                      .arg(fileName, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    return true;
}

} // namespace molvar
