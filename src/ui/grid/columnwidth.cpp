#include "columnwidth.h"

#include "gridcolumn.h"

#include <QFontMetrics>

namespace molvar {

namespace {

// Room around a cell's text (the item's margins and the grid line), and
// around a title (the header's margins and padding, and the sort arrow,
// which any column may show).
constexpr int CellMargin = 14;
constexpr int TitleMargin = 34;

int characters(const QFontMetrics &metrics, int count)
{
    // A wide lower-case letter: names, addresses and e-mails fit, and so
    // do the digits of codes and telephones.
    return metrics.horizontalAdvance(QLatin1Char('n')) * count;
}

} // namespace

int ColumnWidth::builtIn(const QFontMetrics &cells, const QFontMetrics &titles, const GridColumn &column,
                         const RecordLayout::Field *field)
{
    int text = characters(cells, 10);  // numbers and undeclared columns
    const FieldType type = field ? field->type : FieldType::Float;
    if (column.format == GridColumn::Format::Money) {
        text = cells.horizontalAdvance(QStringLiteral("-99.999.999,99"));
    } else if (column.format == GridColumn::Format::Date || type == FieldType::Date) {
        text = cells.horizontalAdvance(QStringLiteral("00/00/0000"));
    } else if (type == FieldType::Text) {
        text = characters(cells, qBound(4, field->width > 0 ? field->width : 20, MaxChars));
    } else if (type == FieldType::Memo || type == FieldType::FmtMemo) {
        text = characters(cells, MaxChars);
    } else if (type == FieldType::Boolean) {
        text = characters(cells, 4);
    }
    const int title = titles.horizontalAdvance(column.title) + TitleMargin;
    return qMax(text + CellMargin, title);
}

} // namespace molvar
