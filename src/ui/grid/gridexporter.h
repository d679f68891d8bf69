#pragma once

#include <QList>
#include <QString>

class QAbstractItemModel;
class QIODevice;

namespace molvar {

// Writes what a grid shows to a file: the given columns in the given order
// (the visible ones, in view order: HeaderLayout::visibleColumns), titled
// by the model's horizontal header, every row of the model read in turn.
// Rows are streamed: with a lazy TableModel only its bounded page cache is
// ever held, so nothing is loaded twice.
//
// Values: Qt::DisplayRole is the text shown; TableModel::RawValueRole (or
// Qt::EditRole for other models) the value itself. The workbook writes
// numbers and dates as such (amounts "#,##0.00", dates "dd/mm/yyyy"); the
// CSV writes numbers with a decimal comma and no grouping, dates as
// "dd/mm/yyyy", with ";" between fields, in UTF-8 with a byte-order mark;
// the HTML page is one escaped table.
class GridExporter
{
public:
    enum class Format { Workbook, Csv, Html };

    GridExporter(const QAbstractItemModel &model, QList<int> columns);

    // The file the export dialog proposes: program folder +
    // "exportar/exportar.xlsx" (".csv", ".html" for the other formats).
    static QString proposedFile(const QString &programFolder, Format format);
    // The format a file name asks for by its extension (Workbook when unknown).
    static Format formatOf(const QString &fileName);

    // Writes the file (replacing it); false with errorString() on failure.
    bool write(Format format, const QString &fileName, const QString &sheetTitle = QString());
    QString errorString() const { return m_error; }

private:
    QVariant raw(int row, int column) const;
    QString text(int row, int column) const;
    QString title(int column) const;
    bool writeWorkbook(const QString &fileName, const QString &sheetTitle);
    bool writeCsv(QIODevice &out);
    bool writeHtml(QIODevice &out, const QString &title);

    const QAbstractItemModel &m_model;
    QList<int> m_columns;
    QString m_error;
};

} // namespace molvar
