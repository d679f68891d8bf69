/*
 * Writes every row of a table to a device, in primary-key order, either as CSV with a header line
 * or as a JSON array of objects. exportTable builds a TableComponent view and walks it with a
 * RowScan. For each field it writes the cell the scan read directly when there is one, otherwise
 * the scan's calculated amount, otherwise the value of the record the scan builds. Everything is
 * appended as UTF-8 bytes into one PageBytes buffer, which is written to the device after each
 * page of rows and once at the end.
 */
#include "tableexporter.h"

#include "calculationerror.h"
#include "componentcatalog.h"
#include "database.h"
#include "databaseerror.h"
#include "record.h"
#include "rowscan.h"
#include "tablecomponent.h"
#include "tabledef.h"
#include "tabletarget.h"
#include "valuetext.h"

#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace molvar {

namespace {

// The view the export walks: the main component of the table with its
// calculated and lookup fields, ordered by the primary key whatever order
// the component itself declares.
std::unique_ptr<TableComponent> exportView(Database &db, const TableDef &table)
{
    // Uses the table's main component when the catalog has one, so calculated and lookup fields
    // are exported. Otherwise it falls back to a plain component over the table's own columns.
    const ComponentDef *def = ComponentCatalog::instance().mainComponentOf(table.sqlName());
    auto view = def ? std::make_unique<TableComponent>(db, *def) : std::make_unique<TableComponent>(db, table.sqlName());
    view->setPrimaryOrder();
    return view;
}

// Quotes only when the text holds a comma, a double quote, a CR or an LF, and doubles each inner
// quote: say "hi" becomes "say ""hi""".
void appendCsvCell(QString &line, const QString &text)
{
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quote) {
        line += text;
        return;
    }
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    line += QLatin1Char('"') + doubled + QLatin1Char('"');
}

void appendJsonString(QString &out, const QString &text)
{
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(uint(c.unicode()), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
}

void appendJsonValue(QString &out, FieldType type, const QVariant &value)
{
    // A missing or null value is JSON null, whatever the field's type.
    if (!value.isValid() || value.isNull()) {
        out += QLatin1String("null");
        return;
    }
    switch (type) {
    case FieldType::Float: {
        // JSON has no NaN nor infinity.
        const double d = value.toDouble();
        out += std::isfinite(d) ? ValueText::formatNumber(d) : QStringLiteral("null");
        return;
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Boolean:
        // Integers and booleans go out bare, as ValueText formats them; every type not listed here
        // is written as a JSON string.
        out += ValueText::format(type, value);
        return;
    case FieldType::DateTime:
        appendJsonString(out, ValueText::formatDateTime(value.toDateTime(), QLatin1Char('T')));
        return;
    default:
        appendJsonString(out, ValueText::format(type, value));
        return;
    }
}

bool isText(FieldType type)
{
    return type == FieldType::Text || type == FieldType::Memo || type == FieldType::FmtMemo;
}

// An ISO date as both engines give it: "YYYY-MM-DD", maybe followed by more.
bool isIsoDate(QByteArrayView t)
{
    // Only the first ten characters are checked, so a longer value such as a timestamp still
    // passes. Its date part is all that gets copied.
    if (t.size() < 10 || t.at(4) != '-' || t.at(7) != '-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (t.at(i) < '0' || t.at(i) > '9')
            return false;
    }
    // A day the calendar does not have reads as empty: leave it to QDate.
    const auto digits = [t](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i)
            n = n * 10 + (t.at(i) - '0');
        return n;
    };
    // Digits that form no calendar day fail QDate::isValid. Such a cell then takes the slower path
    // through scan.value.
    return QDate::isValid(digits(0, 4), digits(5, 2), digits(8, 2));
}

// The bytes of a page of rows: one buffer, kept from page to page, written
// through inline appends (a CSV row is a hundred small pieces).
struct PageBytes
{
    std::string buffer;
    // Bytes from used up to buffer.size() are stale room, not output. clear() only resets used, so
    // the allocation survives from page to page.
    size_t used = 0;

    // Grows to twice the size, or to just what is needed if that is more. With 1024 bytes, 1000
    // used and room(100), the buffer becomes 2048 bytes.
    Q_NEVER_INLINE void grow(size_t n) { buffer.resize(std::max(buffer.size() * 2, used + n)); }
    // Returns a pointer to free space without counting it. The caller writes there and then
    // advances used itself, as appendNumber does. The pointer is stale after the next grow.
    Q_ALWAYS_INLINE char *room(size_t n)
    {
        if (used + n > buffer.size()) [[unlikely]]
            grow(n);
        return buffer.data() + used;
    }
    Q_ALWAYS_INLINE void push_back(char c)
    {
        *room(1) = c;
        ++used;
    }
    Q_ALWAYS_INLINE void append(const char *p, size_t n)
    {
        std::memcpy(room(n), p, n);
        used += n;
    }
    void append(const char *text) { append(text, std::strlen(text)); }
    void append(const std::string &text) { append(text.data(), text.size()); }
    void clear() { used = 0; }
    bool empty() const { return used == 0; }
    std::string_view view() const { return {buffer.data(), used}; }
};

void appendNumber(PageBytes &out, double value)
{
    // Reserves 64 bytes without taking them. If writeNumber returns 0, nothing is counted, and the
    // formatted text is appended over the same spot.
    char *p = out.room(64);
    if (const int n = ValueText::writeNumber(p, value)) {
        out.used += size_t(n);
        return;
    }
    const QByteArray text = ValueText::formatNumber(value).toUtf8();
    out.append(text.constData(), size_t(text.size()));
}

// The bytes that make a CSV cell quoted.
constexpr std::array<bool, 256> kQuoted = [] {
    std::array<bool, 256> t{};
    // Same set of characters as appendCsvCell. Bytes of UTF-8 multibyte sequences are 0x80 or
    // above, so they never force quoting.
    t[size_t(',')] = t[size_t('"')] = t[size_t('\n')] = t[size_t('\r')] = true;
    return t;
}();

void appendCsvBytes(PageBytes &out, QByteArrayView text)
{
    bool quote = false;
    for (const char c : text) {
        if (kQuoted[static_cast<unsigned char>(c)]) {
            quote = true;
            break;
        }
    }
    if (!quote) {
        out.append(text.data(), size_t(text.size()));
        return;
    }
    out.push_back('"');
    for (const char c : text) {
        if (c == '"')
            out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

void appendJsonBytes(PageBytes &out, QByteArrayView text)
{
    out.push_back('"');
    for (const char c : text) {
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        default:
            // The unsigned cast matters where char is signed: a UTF-8 lead byte such as 0xC3 would
            // otherwise compare below 0x20 and be escaped.
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
                out.append(buf);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

// A time as both engines give it: "HH:MM:SS", maybe with at most three
// digits of a second (what a QTime holds exactly, so nothing rounds).
bool isIsoTime(QByteArrayView t)
{
    // Accepts exactly 8 characters, or 10 to 12 with a '.' and one to three digits; a lone '.'
    // (length 9) is refused. QTime::isValid then rejects hours over 23 and minutes or seconds over
    // 59.
    if (t.size() < 8 || t.at(2) != ':' || t.at(5) != ':')
        return false;
    for (int i : {0, 1, 3, 4, 6, 7}) {
        if (t.at(i) < '0' || t.at(i) > '9')
            return false;
    }
    if (t.size() > 8) {
        if (t.at(8) != '.' || t.size() > 12 || t.size() == 9)
            return false;
        for (qsizetype i = 9; i < t.size(); ++i) {
            if (t.at(i) < '0' || t.at(i) > '9')
                return false;
        }
    }
    return QTime::isValid((t.at(0) - '0') * 10 + (t.at(1) - '0'), (t.at(3) - '0') * 10 + (t.at(4) - '0'),
                          (t.at(6) - '0') * 10 + (t.at(7) - '0'));
}

void appendUtf8(PageBytes &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    out.append(utf8.constData(), size_t(utf8.size()));
}

// One cell read by the scan, written as the record's value would be.
void appendCell(PageBytes &out, const RowScan &scan, int cell, bool csv)
{
    const FieldType type = scan.column(cell).type;
    if (type == FieldType::Float) {
        double d = 0;
        // When readNumber fails, the float is empty: nothing in CSV, null in JSON. In CSV a NaN or
        // infinity is written as ValueText text, while JSON gets null.
        if (!scan.readNumber(cell, d)) {
            if (!csv)
                out.append("null");
        } else if (std::isfinite(d)) {
            appendNumber(out, d);
        } else if (!csv) {
            out.append("null");
        } else {
            appendUtf8(out, ValueText::formatNumber(d));
        }
        return;
    }
    if (isText(type) || type == FieldType::Date || type == FieldType::Time) {
        QByteArrayView t;
        if (!scan.readText(cell, t)) {
            if (!csv)
                out.append("null");
            return;
        }
        if (isText(type)) {
            if (csv)
                appendCsvBytes(out, t);
            else
                appendJsonBytes(out, t);
            return;
        }
        // Dates and times as ISO text, the digits copied as they come.
        if (type == FieldType::Date ? isIsoDate(t) : isIsoTime(t)) {
            if (!csv)
                out.push_back('"');
            out.append(t.data(), type == FieldType::Date ? 10 : 8);
            if (!csv)
                out.push_back('"');
            return;
        }
    } else if (scan.isNull(cell)) {
        if (!csv)
            out.append("null");
        return;
    }
    const QVariant v = scan.value(cell);
    QString text;
    if (csv)
        appendCsvCell(text, ValueText::format(type, v));
    else
        appendJsonValue(text, type, v);
    appendUtf8(out, text);
}

void writeOut(QIODevice &out, std::string_view bytes)
{
    // An empty view writes nothing. A short write throws and names the device's error.
    if (bytes.empty())
        return;
    if (out.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()))
        throw DatabaseError(OtherError, QStringLiteral("No se puede escribir la exportación: %1").arg(out.errorString()));
}

} // namespace

TableExporter::TableExporter(Database &db)
    : m_db(db)
{
}

qint64 TableExporter::exportTable(const QString &tableName, Format format, QIODevice &out)
{
    const TableDef &table = TableTarget::resolve(m_db, tableName);
    const std::unique_ptr<TableComponent> view = exportView(m_db.reader(), table);
    const QList<RecordLayout::Field> &fields = view->layout()->fields();
    const bool csv = format == Format::Csv;

    // One buffer for a page of rows, reused page after page.
    PageBytes bytes;
    // The starting size is 1 KiB per row of a page; PageBytes grows the buffer if rows are longer.
    bytes.buffer.resize(size_t(m_pageSize) * 1024);
    if (csv) {
        QString header;
        for (int i = 0; i < fields.size(); ++i) {
            if (i > 0)
                header += QLatin1Char(',');
            appendCsvCell(header, fields.at(i).name);
        }
        appendUtf8(bytes, header);
        bytes.push_back('\n');
    } else {
        bytes.push_back('[');
    }
    // The names of JSON objects, written once.
    std::vector<std::string> names;
    // Each name is escaped once and stored with its colon, so a field id is written as "id": on
    // every row.
    for (const RecordLayout::Field &f : fields) {
        QString name;
        appendJsonString(name, f.name);
        names.push_back(name.toUtf8().toStdString());
        names.back().push_back(':');
    }

    const std::unique_ptr<RowScan> scan = view->scan();
    QList<int> cells;
    // cellOf gives each field's position in the scan, or a negative value when the scan does not
    // read that field directly.
    for (int i = 0; i < fields.size(); ++i)
        cells.append(scan->cellOf(i));
    // Written out every page of rows: memory does not grow with the table.
    qint64 count = 0;
    for (;;) {
        try {
            // A calculation failure becomes a DatabaseError that tells how many rows came before
            // it. Pages already written stay in out.
            if (!scan->next())
                break;
        } catch (const CalculationError &) {
            throw DatabaseError(OtherError, QStringLiteral("No se pueden calcular los importes de una fila de %1 "
                                                           "posterior a la fila %2")
                                                .arg(table.sqlName()).arg(count));
        }
        if (!csv)
            bytes.append(count > 0 ? ",\n{" : "\n{");
        for (int i = 0; i < fields.size(); ++i) {
            if (i > 0)
                bytes.push_back(',');
            if (!csv)
                bytes.append(names[size_t(i)]);
            const int cell = cells.at(i);
            if (cell >= 0) {
                appendCell(bytes, *scan, cell, csv);
                continue;
            }
            if (fields.at(i).kind == RecordLayout::Kind::Calculated) {
                // The amounts as the scan worked them out, no record built.
                const std::optional<double> amount = scan->amount(i);
                if (amount && std::isfinite(*amount)) {
                    appendNumber(bytes, *amount);
                    continue;
                }
            }
            const QVariant v = scan->record().value(i);
            // A finite double from the record is written bare in both formats, without going
            // through ValueText.
            if (v.typeId() == QMetaType::Double && std::isfinite(v.toDouble())) {
                appendNumber(bytes, v.toDouble());
                continue;
            }
            QString text;
            if (csv)
                appendCsvCell(text, ValueText::format(fields.at(i).type, v));
            else
                appendJsonValue(text, fields.at(i).type, v);
            appendUtf8(bytes, text);
        }
        bytes.push_back(csv ? '\n' : '}');
        ++count;
        // The page is flushed after each m_pageSize rows counted, so the buffer holds at most one
        // page.
        if (count % m_pageSize == 0) {
            writeOut(out, bytes.view());
            bytes.clear(); // keeps its room for the next page
        }
    }
    // Writes the last, partial page before the JSON closing bracket, so the bracket always comes
    // after every row.
    writeOut(out, bytes.view());
    if (!csv)
        writeOut(out, std::string_view(count > 0 ? "\n]\n" : "]\n"));
    return count;
}

} // namespace molvar
