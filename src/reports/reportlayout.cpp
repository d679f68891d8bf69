/*
 * Lays a report definition out into pages of drawing primitives. run opens the first page and
 * walks the body data band record by record; walk recurses into sub-detail bands and opens and
 * closes groups. Each band goes through render, which evaluates its items against the current
 * record, then bandHeight, then place, which breaks pages and splits tall memo bands. output turns
 * the placed items into primitives on the last page. A stack of frames, one per data band being
 * walked, holds the current record and the aggregate range that field, aggregateRange and
 * currentRow read from the innermost frame.
 */
#include "reportlayout.h"

#include "qrcodeimage.h"

#include "maskformatter.h"
#include "reportdata.h"
#include "reportdefinition.h"
#include "reporterror.h"
#include "reportexpression.h"
#include "textmeasurer.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace molvar {

namespace {

// Tolerance for millimetre comparisons, so a band ending exactly at the body bottom still fits
// despite floating-point rounding.
constexpr double kEpsilon = 1e-6;
// The body walk reports progress once per this many top-level records; with 1000 records the
// callback runs at 256, 512 and 768.
constexpr qsizetype kProgressStep = 256;

} // namespace

// An item of a band ready to go on a page, with its rectangle relative to
// the band's top; a memo carries its lines.
struct ReportLayout::Placed
{
    // Points into the band's item list; output takes font, alignment and pen width from it.
    const ReportItem *item = nullptr;
    ReportPrimitive::Kind kind = ReportPrimitive::Kind::Text;
    QRectF rect;
    QString text;
    // Wrapped lines of a memo, each lineHeight tall; output emits one text primitive per non-empty
    // line.
    QStringList lines;
    double lineHeight = 0.0;
    bool memo = false;
    QImage image;
};

ReportLayout::ReportLayout(const ReportDefinition &definition, const ReportData &data, const TextMeasurer &measurer)
    : m_definition(definition)
    , m_data(data)
    , m_measurer(measurer)
{
}

ReportLayout::~ReportLayout() = default;

ReportDocument ReportLayout::run()
{
    // Each run starts from an empty document, frame stack and progress count, so the layout can be
    // run again.
    m_document = ReportDocument();
    m_document.title = m_definition.title;
    m_document.pageSize = m_definition.page.pageSize();
    m_document.printerName = m_definition.printerName;
    m_document.copies = m_definition.copies;
    m_frames.clear();
    m_done = 0;

    QList<qsizetype> rows;
    const ReportTable *table = nullptr;
    if (m_definition.body) {
        table = m_data.table(m_definition.body->dataSet);
        if (!table)
            throw ReportError(QStringLiteral("El informe no tiene el conjunto de datos «%1»").arg(m_definition.body->dataSet));
        rows.reserve(table->rowCount());
        for (qsizetype i = 0; i < table->rowCount(); ++i)
            rows.append(i);
        m_total = rows.size();
        // The page header of the first page reads the first record.
        m_frames.append(Frame{m_definition.body->dataSet, table, &rows, 0, 0, -1});
    }

    startPage();
    if (m_definition.body) {
        // The temporary frame served only the first page header; walk pushes the body's own frame,
        // which must be at index 0 for progress counting.
        m_frames.clear();
        walk(*m_definition.body, rows);
        // A frame resting on the last record, with aggregates over all rows, lets the summary and
        // the last page footer read final values; with no rows the position is 0 and the range
        // empty.
        m_frames.append(Frame{m_definition.body->dataSet, table, &rows, std::max<qsizetype>(0, rows.size() - 1), 0,
                              rows.size() - 1});
    }
    if (m_definition.summary)
        place(*m_definition.summary);
    finishPage();
    m_frames.clear();

    // PageCount items print a marker because the total is unknown while pages are built; once
    // every page exists, a prefix followed by the marker becomes that prefix followed by 3 in a
    // three-page report.
    const QString marker = ReportExpression::pageCountMarker();
    const QString count = QString::number(m_document.pages.size());
    for (ReportPage &page : m_document.pages) {
        for (ReportPrimitive &p : page.primitives) {
            if (p.kind == ReportPrimitive::Kind::Text && p.text.contains(marker))
                p.text.replace(marker, count);
        }
    }
    return std::move(m_document);
}

void ReportLayout::walk(const ReportDataBand &band, const QList<qsizetype> &rows)
{
    const ReportTable *table = m_data.table(band.dataSet);
    if (!table)
        throw ReportError(QStringLiteral("El informe no tiene el conjunto de datos «%1»").arg(band.dataSet));
    const qsizetype n = rows.size();
    // A band without records draws nothing, not even its header or footer.
    if (n == 0)
        return;
    m_frames.append(Frame{band.dataSet, table, &rows, 0, 0, n - 1});
    const qsizetype depth = m_frames.size() - 1;
    // The frame is looked up by index each time because nested walks append to m_frames, which can
    // reallocate and would leave a held reference dangling.
    const auto frame = [&]() -> Frame & { return m_frames[depth]; };
    // Sets the record that fields read and the range of records that aggregates cover, before a
    // band is placed.
    const auto at = [&](qsizetype position, qsizetype first, qsizetype last) {
        frame().position = position;
        frame().aggregateFirst = first;
        frame().aggregateLast = last;
    };

    if (band.header) {
        at(0, 0, n - 1);
        place(*band.header);
    }

    const qsizetype groups = band.groups.size();
    QList<QString> previous(groups);
    QList<qsizetype> starts(groups, 0);
    // Group keys are the display text of each group's expression evaluated at that record, so they
    // compare as strings.
    const auto keysAt = [&](qsizetype position) {
        QList<QString> keys(groups);
        frame().position = position;
        for (qsizetype g = 0; g < groups; ++g)
            keys[g] = MaskFormatter::display(compiled(band.groups[g].expression).evaluate(*this));
        return keys;
    };

    for (qsizetype p = 0; p < n; ++p) {
        const QList<QString> keys = keysAt(p);
        // level is the outermost group whose key changed; on the first record every group opens,
        // and with no change level equals the group count so nothing closes. With groups region
        // then city, a city change gives 1, a region change gives 0 and closes city too.
        qsizetype level = 0;
        if (p > 0) {
            level = groups;
            for (qsizetype g = 0; g < groups; ++g) {
                if (keys[g] != previous[g]) {
                    level = g;
                    break;
                }
            }
            // Closing footers go innermost first, each reading the previous record and aggregating
            // from its group's first record to that one.
            for (qsizetype g = groups - 1; g >= level; --g) {
                if (band.groups[g].footer) {
                    at(p - 1, starts[g], p - 1);
                    place(*band.groups[g].footer);
                }
            }
        }
        for (qsizetype g = level; g < groups; ++g) {
            const ReportGroup &group = band.groups[g];
            starts[g] = p;
            // No break while nothing sits below the page and column headers, so a group never
            // leaves a blank page.
            if (group.newPage && p > 0 && m_y > m_bodyTop + kEpsilon) {
                finishPage();
                startPage();
            }
            if (group.header) {
                at(p, p, p);
                place(*group.header);
            }
        }
        // The detail's aggregate range runs from the band's first record to the current one.
        at(p, 0, p);
        place(band.detail);
        for (const ReportDataBand &sub : band.subDetails) {
            // The master frame is still innermost here, since each nested walk pops its own frame
            // before returning.
            const QList<qsizetype> linked = linkedRows(sub);
            walk(sub, linked);
        }
        previous = keys;
        // Only the outermost walk counts records; a false return from the callback cancels the run
        // with an error.
        if (depth == 0 && ++m_done % kProgressStep == 0 && m_progress && !m_progress(m_done, m_total))
            throw ReportError(cancelledMessage());
    }
    // Every group still open closes, innermost first, then the band footer aggregates over all
    // records.
    for (qsizetype g = groups - 1; g >= 0; --g) {
        if (band.groups[g].footer) {
            at(n - 1, starts[g], n - 1);
            place(*band.groups[g].footer);
        }
    }
    if (band.footer) {
        at(n - 1, 0, n - 1);
        place(*band.footer);
    }
    m_frames.removeLast();
}

QList<qsizetype> ReportLayout::linkedRows(const ReportDataBand &sub) const
{
    const ReportTable *detail = m_data.table(sub.dataSet);
    if (!detail)
        throw ReportError(QStringLiteral("El informe no tiene el conjunto de datos «%1»").arg(sub.dataSet));
    const Frame &master = m_frames.last();
    const ReportDataSet *def = m_definition.dataSet(sub.dataSet);
    QList<qsizetype> all;
    // Without links, every detail record appears under every master record.
    if (!def || def->links.isEmpty()) {
        for (qsizetype i = 0; i < detail->rowCount(); ++i)
            all.append(i);
        return all;
    }
    QList<int> detailColumns;
    QVariantList masterValues;
    // position indexes the master's row list, which maps to a row of its table.
    const qsizetype masterRow = master.rows->at(master.position);
    for (const ReportDataSet::Link &link : def->links) {
        const int mc = master.table->column(link.masterField);
        const int dc = detail->column(link.detailField);
        if (mc < 0 || dc < 0) {
            throw ReportError(QStringLiteral("El enlace de «%1» nombra un campo que no existe: %2")
                                  .arg(sub.dataSet, mc < 0 ? link.masterField : link.detailField));
        }
        detailColumns.append(dc);
        masterValues.append(master.table->value(masterRow, mc));
    }
    return detail->rowsWithKey(detailColumns, ReportTable::keyText(masterValues));
}

void ReportLayout::startPage()
{
    m_document.pages.append(ReportPage());
    m_pageOpen = true;
    const PageSetup &page = m_definition.page;
    const QSizeF size = page.pageSize();
    // The page footer's designed height is reserved above the bottom margin; the body starts below
    // the headers.
    m_y = page.topMargin;
    double footer = 0.0;
    if (m_definition.pageFooter && m_definition.pageFooter->visible)
        footer = m_definition.pageFooter->height;
    m_bodyBottom = size.height() - page.bottomMargin - footer;
    // Page header, then column header, repeat at the top of each page, drawn whole and never
    // split.
    for (const auto *band : {&m_definition.pageHeader, &m_definition.columnHeader}) {
        if (*band && (*band)->visible) {
            const QList<Placed> items = render(**band);
            const double h = bandHeight(**band, items);
            output(items, m_y, 0.0, h, true);
            m_y += h;
        }
    }
    // m_bodyTop marks an empty body, which place and group breaks check so they never break an
    // empty page.
    m_bodyTop = m_y;
}

void ReportLayout::finishPage()
{
    // Guarded so a page's footer is drawn once, however often finishPage is called.
    if (!m_pageOpen)
        return;
    if (m_definition.pageFooter && m_definition.pageFooter->visible)
        placeFixed(*m_definition.pageFooter, m_bodyBottom);
    m_pageOpen = false;
}

void ReportLayout::placeFixed(const ReportBand &band, double top)
{
    const QList<Placed> items = render(band);
    output(items, top, 0.0, bandHeight(band, items), true);
}

void ReportLayout::place(const ReportBand &band)
{
    if (!band.visible)
        return;
    const QList<Placed> items = render(band);
    const double height = bandHeight(band, items);
    // A band that does not fit moves to a new page unless the body is still empty, where moving
    // would gain nothing.
    if (m_y + height > m_bodyBottom + kEpsilon && m_y > m_bodyTop + kEpsilon) {
        finishPage();
        startPage();
    }
    if (m_y + height <= m_bodyBottom + kEpsilon) {
        output(items, m_y, 0.0, height, true);
        m_y += height;
        return;
    }
    // Taller than a page: cut between memo lines.
    double start = 0.0;
    for (;;) {
        const double end = start + (m_bodyBottom - m_y);
        double next = height;
        for (const Placed &p : items) {
            if (!p.memo)
                continue;
            for (qsizetype l = 0; l < p.lines.size(); ++l) {
                const double top = p.rect.top() + l * p.lineHeight;
                if (top >= start - kEpsilon && top + p.lineHeight > end + kEpsilon) {
                    next = std::min(next, top);
                    break;
                }
            }
        }
        if (next >= height - kEpsilon || next <= start + kEpsilon) {
            // What is left fits, or one line is taller than a page.
            output(items, m_y - start, start, height, false);
            // m_y is capped at the body bottom, so an oversized line leaves the page full rather
            // than past its end.
            m_y += std::min(height - start, m_bodyBottom - m_y);
            return;
        }
        // Drawn at m_y - start so the slice's first line lands at m_y; items whose top lies in the
        // slice go with it.
        output(items, m_y - start, start, next, false);
        finishPage();
        startPage();
        start = next;
    }
}

QList<ReportLayout::Placed> ReportLayout::render(const ReportBand &band)
{
    QList<Placed> out;
    out.reserve(band.items.size());
    for (const ReportItem &item : band.items) {
        // Hidden items, images that fail to load and QR codes with nothing to encode produce no
        // primitive.
        if (!item.visible)
            continue;
        Placed p;
        p.item = &item;
        p.rect = item.rect;
        switch (item.kind) {
        case ReportItem::Kind::Line:
            p.kind = ReportPrimitive::Kind::Line;
            break;
        case ReportItem::Kind::Box:
            p.kind = ReportPrimitive::Kind::Rect;
            break;
        case ReportItem::Kind::Image:
            p.kind = ReportPrimitive::Kind::Image;
            p.image = image(item);
            if (p.image.isNull())
                continue;
            break;
        case ReportItem::Kind::QrCode: {
            p.kind = ReportPrimitive::Kind::Image;
            p.image = QrCodeImage::render(qrText(item));
            if (p.image.isNull())
                continue;
            // Square, in the item's top-left corner.
            const double side = std::min(item.rect.width(), item.rect.height());
            p.rect = QRectF(item.rect.topLeft(), QSizeF(side, side));
            break;
        }
        case ReportItem::Kind::Memo:
            p.memo = true;
            p.lines = m_measurer.wrap(evaluateText(item), item.font, item.rect.width());
            p.lineHeight = m_measurer.lineHeight(item.font);
            break;
        default:
            p.text = evaluateText(item);
            break;
        }
        out.append(std::move(p));
    }
    return out;
}

double ReportLayout::bandHeight(const ReportBand &band, const QList<Placed> &items) const
{
    // A memo keeps the space designed below it: band 20, memo from 5 to 15 with 4 lines of 4 mm
    // gives 5 + 16 + 5 = 26. The band never shrinks below its designed height.
    double height = band.height;
    for (const Placed &p : items) {
        if (p.memo)
            height = std::max(height, p.rect.top() + p.lines.size() * p.lineHeight + (band.height - p.rect.bottom()));
    }
    return height;
}

void ReportLayout::output(const QList<Placed> &items, double top, double sliceStart, double sliceEnd, bool everything)
{
    // top is where the band's top lands, and the left margin is added here; when everything is
    // false, only items and lines whose top lies in [sliceStart, sliceEnd) are emitted.
    QList<ReportPrimitive> &page = m_document.pages.last().primitives;
    const double left = m_definition.page.leftMargin;
    for (const Placed &p : items) {
        if (p.memo) {
            for (qsizetype l = 0; l < p.lines.size(); ++l) {
                const double lineTop = p.rect.top() + l * p.lineHeight;
                if (!everything && (lineTop < sliceStart - kEpsilon || lineTop >= sliceEnd - kEpsilon))
                    continue;
                // An empty memo line still takes its height but emits nothing.
                if (p.lines.at(l).isEmpty())
                    continue;
                ReportPrimitive prim;
                prim.kind = ReportPrimitive::Kind::Text;
                prim.rect = QRectF(left + p.rect.left(), top + lineTop, p.rect.width(), p.lineHeight);
                prim.text = p.lines.at(l);
                prim.font = p.item->font;
                prim.alignment = p.item->alignment;
                page.append(std::move(prim));
            }
            continue;
        }
        if (!everything && (p.rect.top() < sliceStart - kEpsilon || p.rect.top() >= sliceEnd - kEpsilon))
            continue;
        // Empty text is dropped; lines, boxes and images are emitted regardless.
        if (p.kind == ReportPrimitive::Kind::Text && p.text.isEmpty())
            continue;
        ReportPrimitive prim;
        prim.kind = p.kind;
        prim.rect = p.rect.translated(left, top);
        prim.text = p.text;
        prim.font = p.item->font;
        prim.alignment = p.item->alignment;
        prim.penWidth = p.item->penWidth;
        prim.image = p.image;
        page.append(std::move(prim));
    }
}

QString ReportLayout::evaluateText(const ReportItem &item)
{
    switch (item.kind) {
    case ReportItem::Kind::Label:
        return item.text;
    case ReportItem::Kind::Field:
    case ReportItem::Kind::Memo: {
        // Without a field, text is shown; with one, text is a prefix to the formatted value, and
        // an unknown field is an error.
        if (item.field.isEmpty())
            return item.text;
        bool found = false;
        const QVariant value = field(item.field, &found);
        if (!found)
            throw ReportError(QStringLiteral("Campo desconocido en «%1»: %2").arg(item.name, item.field));
        return item.text + MaskFormatter::format(value, item.mask);
    }
    case ReportItem::Kind::Expression:
        return item.text + MaskFormatter::format(compiled(item.expression).evaluate(*this), item.mask);
    case ReportItem::Kind::Date:
        return item.text
            + MaskFormatter::formatDateTime(m_now, item.mask.isEmpty() ? QStringLiteral("dd/mm/yyyy") : item.mask);
    case ReportItem::Kind::Time:
        return item.text + MaskFormatter::formatDateTime(m_now, item.mask.isEmpty() ? QStringLiteral("hh:nn") : item.mask);
    case ReportItem::Kind::PageNumber:
        // The page being built is the last one, so the count so far is its number.
        return item.text + QString::number(m_document.pages.size());
    case ReportItem::Kind::PageCount:
        return item.text + ReportExpression::pageCountMarker();
    default:
        return QString();
    }
}

const ReportExpression &ReportLayout::compiled(const QString &text)
{
    // Compiled expressions are cached by source text; shared_ptr keeps the returned reference
    // valid when later inserts move entries.
    auto it = m_expressions.find(text);
    if (it == m_expressions.end())
        it = m_expressions.insert(text, std::make_shared<ReportExpression>(ReportExpression::compile(text)));
    return **it;
}

QString ReportLayout::qrText(const ReportItem &item)
{
    // Source order: field, else expression, else text.
    if (!item.field.isEmpty()) {
        bool found = false;
        const QVariant value = field(item.field, &found);
        if (!found)
            throw ReportError(QStringLiteral("Campo desconocido en «%1»: %2").arg(item.name, item.field));
        return value.toString();
    }
    if (!item.expression.isEmpty())
        return compiled(item.expression).evaluate(*this).toString();
    return item.text;
}

QImage ReportLayout::image(const ReportItem &item)
{
    if (!item.field.isEmpty()) {
        bool found = false;
        const QVariant value = field(item.field, &found);
        if (!found)
            throw ReportError(QStringLiteral("Campo desconocido en «%1»: %2").arg(item.name, item.field));
        return QImage::fromData(value.toByteArray());
    }
    if (item.file.isEmpty())
        return QImage();
    // Relative files resolve against m_baseFolder; loads are cached per path, failures included,
    // so a missing file is tried once.
    const QString path = QFileInfo(item.file).isAbsolute() ? item.file : QDir(m_baseFolder).filePath(item.file);
    auto it = m_images.find(path);
    if (it == m_images.end())
        it = m_images.insert(path, QImage(path));
    return *it;
}

QVariant ReportLayout::field(const QString &name, bool *found) const
{
    *found = false;
    // A name splits at its first dot: "orders.total" looks only in frames of data set orders, in
    // any case, while "total" takes the column from the innermost frame that has it.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const QString dataSet = dot > 0 ? name.left(dot) : QString();
    const QString column = dot > 0 ? name.mid(dot + 1) : name;
    for (qsizetype i = m_frames.size() - 1; i >= 0; --i) {
        const Frame &f = m_frames.at(i);
        if (!dataSet.isEmpty() && f.dataSet.compare(dataSet, Qt::CaseInsensitive) != 0)
            continue;
        const int c = f.table->column(column);
        if (c < 0)
            continue;
        *found = true;
        // A frame without rows still counts as found but gives a null value; the position is
        // clamped into the row list.
        if (f.rows->isEmpty())
            return QVariant();
        return f.table->value(f.rows->at(std::clamp<qsizetype>(f.position, 0, f.rows->size() - 1)), c);
    }
    // A data set outside the bands being walked (the company's own
    // record in a page header): its first row.
    if (!dataSet.isEmpty()) {
        if (const ReportTable *t = m_data.table(dataSet)) {
            const int c = t->column(column);
            if (c >= 0) {
                *found = true;
                return t->value(0, c);
            }
        }
    }
    return QVariant();
}

QVariant ReportLayout::parameter(const QString &name, bool *found) const
{
    // Names match ignoring case; the first match in iteration order wins.
    for (auto it = m_parameters.cbegin(); it != m_parameters.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            *found = true;
            return it.value();
        }
    }
    *found = false;
    return QVariant();
}

std::pair<qsizetype, qsizetype> ReportLayout::aggregateRange() const
{
    // With no frame open, as when a report without a body draws its pages, the range is empty.
    if (m_frames.isEmpty())
        return {0, -1};
    return {m_frames.last().aggregateFirst, m_frames.last().aggregateLast};
}

qsizetype ReportLayout::currentRow() const
{
    // Positions index the innermost frame's row list, not the table; setCurrentRow moves the
    // record field reads and does nothing with no frame.
    return m_frames.isEmpty() ? 0 : m_frames.last().position;
}

void ReportLayout::setCurrentRow(qsizetype row)
{
    if (!m_frames.isEmpty())
        m_frames.last().position = row;
}

} // namespace molvar
