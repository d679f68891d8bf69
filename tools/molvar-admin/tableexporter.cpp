#include "tableexporter.h"

#include "calculationerror.h"
#include "componentcatalog.h"
#include "database.h"
#include "databaseerror.h"
#include "record.h"
#include "tablecomponent.h"
#include "tabledef.h"
#include "tabletarget.h"
#include "valuetext.h"

#include <QDateTime>
#include <QIODevice>

#include <cmath>
#include <memory>

namespace molvar {

namespace {

// The view the export walks: the main component of the table with its
// calculated and lookup fields, ordered by the primary key whatever order
// the component itself declares.
std::unique_ptr<TableComponent> exportView(Database &db, const TableDef &table)
{
    const ComponentDef *def = ComponentCatalog::instance().mainComponentOf(table.sqlName());
    auto view = def ? std::make_unique<TableComponent>(db, *def) : std::make_unique<TableComponent>(db, table.sqlName());
    view->setPrimaryOrder();
    return view;
}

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

void writeOut(QIODevice &out, const QString &text)
{
    if (text.isEmpty())
        return;
    const QByteArray bytes = text.toUtf8();
    if (out.write(bytes) != bytes.size())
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

    QString text;
    if (csv) {
        for (int i = 0; i < fields.size(); ++i) {
            if (i > 0)
                text += QLatin1Char(',');
            appendCsvCell(text, fields.at(i).name);
        }
        text += QLatin1Char('\n');
    } else {
        text += QLatin1Char('[');
    }

    qint64 count = 0;
    TableComponent::Bookmark last;
    for (;;) {
        QList<Record> page;
        try {
            page = view->fetchAfter(count > 0 ? &last : nullptr, m_pageSize);
        } catch (const CalculationError &) {
            throw DatabaseError(OtherError, QStringLiteral("No se pueden calcular los importes de una fila de %1 "
                                                           "posterior a la fila %2")
                                                .arg(table.sqlName()).arg(count));
        }
        for (const Record &record : std::as_const(page)) {
            if (csv) {
                for (int i = 0; i < fields.size(); ++i) {
                    if (i > 0)
                        text += QLatin1Char(',');
                    appendCsvCell(text, ValueText::format(fields.at(i).type, record.value(i)));
                }
                text += QLatin1Char('\n');
            } else {
                text += count > 0 ? QLatin1String(",\n{") : QLatin1String("\n{");
                for (int i = 0; i < fields.size(); ++i) {
                    if (i > 0)
                        text += QLatin1Char(',');
                    appendJsonString(text, fields.at(i).name);
                    text += QLatin1Char(':');
                    appendJsonValue(text, fields.at(i).type, record.value(i));
                }
                text += QLatin1Char('}');
            }
            ++count;
        }
        writeOut(out, text);
        text.clear();
        // A short page is the last one: no need to ask again.
        if (page.size() < m_pageSize)
            break;
        last = view->bookmarkOf(page.last());
    }
    if (!csv)
        writeOut(out, count > 0 ? QStringLiteral("\n]\n") : QStringLiteral("]\n"));
    return count;
}

} // namespace molvar
