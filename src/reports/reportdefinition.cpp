/*
 * Walks the optional bands of a report definition in drawing order and builds lookups and edits by
 * name on that walk, with names compared ignoring case. The setters visit every band and do not
 * stop at the first match, so every band or item sharing a name is changed.
 */
#include "reportdefinition.h"

namespace molvar {

namespace {

// Order within one data band: its header, the group headers from outermost to innermost, the
// detail, each sub-detail's whole walk, then the group footers from innermost to outermost, then
// its footer. Two groups A and B give A header, B header, detail, B footer, A footer.
template<typename Visit>
void visitDataBand(ReportDataBand &data, const Visit &visit)
{
    if (data.header)
        visit(*data.header);
    for (ReportGroup &g : data.groups) {
        if (g.header)
            visit(*g.header);
    }
    visit(data.detail);
    for (ReportDataBand &sub : data.subDetails)
        visitDataBand(sub, visit);
    for (qsizetype i = data.groups.size() - 1; i >= 0; --i) {
        if (data.groups[i].footer)
            visit(*data.groups[i].footer);
    }
    if (data.footer)
        visit(*data.footer);
}

// An empty name never matches, not even another empty name, so unnamed bands and items can never
// be found or changed by name.
bool sameName(const QString &a, const QString &b)
{
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

const ReportDataSet *ReportDefinition::dataSet(const QString &name) const
{
    for (const ReportDataSet &d : dataSets) {
        if (sameName(d.name, name))
            return &d;
    }
    return nullptr;
}

const ReportParameter *ReportDefinition::parameter(const QString &name) const
{
    for (const ReportParameter &p : parameters) {
        if (sameName(p.name, name))
            return &p;
    }
    return nullptr;
}

// Absent optional bands are skipped; the body's walk runs between the column header and the
// summary.
void ReportDefinition::forEachBand(const std::function<void(ReportBand &)> &visit)
{
    if (pageHeader)
        visit(*pageHeader);
    if (columnHeader)
        visit(*columnHeader);
    if (body)
        visitDataBand(*body, visit);
    if (summary)
        visit(*summary);
    if (pageFooter)
        visit(*pageFooter);
}

void ReportDefinition::forEachBand(const std::function<void(const ReportBand &)> &visit) const
{
    // The same walk; the bands are only read.
    const_cast<ReportDefinition *>(this)->forEachBand([&](ReportBand &band) { visit(band); });
}

bool ReportDefinition::setCaption(const QString &itemName, const QString &text)
{
    bool found = false;
    forEachBand([&](ReportBand &band) {
        for (ReportItem &item : band.items) {
            if (sameName(item.name, itemName)) {
                item.text = text;
                found = true;
            }
        }
    });
    return found;
}

bool ReportDefinition::setVisible(const QString &name, bool visible)
{
    bool found = false;
    forEachBand([&](ReportBand &band) {
        // One name can match a band and items at the same time; all of them are set and the result
        // is true.
        if (sameName(band.name, name)) {
            band.visible = visible;
            found = true;
        }
        for (ReportItem &item : band.items) {
            if (sameName(item.name, name)) {
                item.visible = visible;
                found = true;
            }
        }
    });
    return found;
}

} // namespace molvar
