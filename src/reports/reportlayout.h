#pragma once

#include "expressioncontext.h"
#include "reportdocument.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace molvar {

struct ReportBand;
struct ReportDataBand;
struct ReportDefinition;
struct ReportItem;
class ReportData;
class ReportExpression;
class ReportTable;
class TextMeasurer;

// The one layout pass: a report definition over its rows becomes pages of
// primitives. Pure: no database, no painting; text sizes come from the
// TextMeasurer, so the same pass feeds the preview, the printer and PDF
// files, and tests run it with a measurer of fixed-width characters.
//
// Each page gets the page header and the column header at its top margin
// and the page footer above its bottom margin; the body's bands fill what
// is between. A band that does not fit starts a new page; a band that is
// taller than a whole page (a long memo) is cut between its memo lines and
// goes on over as many pages as it needs. Groups draw their footers, then
// their headers, when their key changes (a group with newPage starts a new
// page unless the page holds nothing of the body yet); sums and counts in a
// group footer cover the group's rows, in the data band's footer and in the
// summary all its rows, in a detail band the rows so far.
// The number of pages is known at the end; page-count items are filled in
// then.
class ReportLayout : private ExpressionContext
{
public:
    // Called every few hundred records with the records laid out and the
    // body's total; returning false stops the layout (ReportError).
    using Progress = std::function<bool(qsizetype done, qsizetype total)>;

    ReportLayout(const ReportDefinition &definition, const ReportData &data, const TextMeasurer &measurer);
    ~ReportLayout() override;

    void setParameters(const QVariantHash &values) { m_parameters = values; }
    void setNow(const QDateTime &now) { m_now = now; }
    // Where picture files of Image items are looked for.
    void setBaseFolder(const QString &folder) { m_baseFolder = folder; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }

    // Throws ReportError (a data set without rows table, a link to a
    // missing column, an expression that cannot be read, a cancel).
    ReportDocument run();

    static QString cancelledMessage() { return QStringLiteral("Informe cancelado"); }

private:
    struct Frame
    {
        QString dataSet;
        const ReportTable *table = nullptr;
        const QList<qsizetype> *rows = nullptr;
        qsizetype position = 0;
        qsizetype aggregateFirst = 0;
        qsizetype aggregateLast = -1;
    };
    struct Placed;

    // ExpressionContext
    QVariant field(const QString &name, bool *found) const override;
    QVariant parameter(const QString &name, bool *found) const override;
    int pageNumber() const override { return int(m_document.pages.size()); }
    QDateTime now() const override { return m_now; }
    std::pair<qsizetype, qsizetype> aggregateRange() const override;
    qsizetype currentRow() const override;
    void setCurrentRow(qsizetype row) override;

    void walk(const ReportDataBand &band, const QList<qsizetype> &rows);
    QList<qsizetype> linkedRows(const ReportDataBand &sub) const;
    void place(const ReportBand &band);
    void placeFixed(const ReportBand &band, double top);
    QList<Placed> render(const ReportBand &band);
    void output(const QList<Placed> &items, double top, double sliceStart, double sliceEnd, bool everything);
    void startPage();
    void finishPage();
    double bandHeight(const ReportBand &band, const QList<Placed> &items) const;
    QString evaluateText(const ReportItem &item);
    const ReportExpression &compiled(const QString &text);
    QImage image(const ReportItem &item);
    QString qrText(const ReportItem &item);

    const ReportDefinition &m_definition;
    const ReportData &m_data;
    const TextMeasurer &m_measurer;
    QVariantHash m_parameters;
    QDateTime m_now = QDateTime::currentDateTime();
    QString m_baseFolder;
    Progress m_progress;

    ReportDocument m_document;
    QList<Frame> m_frames;
    QHash<QString, std::shared_ptr<ReportExpression>> m_expressions;
    QHash<QString, QImage> m_images;
    double m_y = 0.0;
    double m_bodyTop = 0.0;
    double m_bodyBottom = 0.0;
    bool m_pageOpen = false;
    qsizetype m_done = 0;
    qsizetype m_total = 0;
};

} // namespace molvar
