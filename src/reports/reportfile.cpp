/*
 * Reads and writes report definitions as JSON documents, checking shape and values as it reads and
 * throwing ReportError with a Spanish message at the first problem. parse checks the format marker
 * and the exact version, then fills a ReportDefinition section by section through small readers
 * that return a fallback when a key is absent and throw when the key holds the wrong JSON type.
 * serialize walks the same structure back, leaving out many values that equal their defaults so
 * the files stay short. Enumerations travel as names through the same Names tables in both
 * directions, and read and write wrap parse and serialize with file access, write going through
 * QSaveFile.
 */
#include "reportfile.h"

#include "reportdefinition.h"
#include "reporterror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace molvar {

namespace {

// Every structural problem found while reading goes through here, so its messages all begin with
// the same prefix.
[[noreturn]] void invalid(const QString &what)
{
    throw ReportError(QStringLiteral("Informe no válido: %1").arg(what));
}

// Names of the enumerations as the file writes them.
template<typename E>
struct Names
{
    QList<std::pair<E, QString>> pairs;

    // Linear search by value; a value missing from the table gives an empty string.
    QString name(E e) const
    {
        for (const auto &[v, n] : pairs) {
            if (v == e)
                return n;
        }
        return QString();
    }
    // Names match ignoring case, so "LANDSCAPE" is not affected but "a4" reads as the A4 paper; an
    // unknown name throws, with `what` naming the kind of value in the message.
    E value(const QString &n, const QString &what) const
    {
        for (const auto &[v, name] : pairs) {
            if (name.compare(n, Qt::CaseInsensitive) == 0)
                return v;
        }
        invalid(QStringLiteral("%1 desconocido «%2»").arg(what, n));
    }
};

// The table is built once, on first use, and is shared by reading and writing.
const Names<ReportItem::Kind> &kinds()
{
    using K = ReportItem::Kind;
    static const Names<K> n{{{K::Label, QStringLiteral("label")},
                             {K::Field, QStringLiteral("field")},
                             {K::Memo, QStringLiteral("memo")},
                             {K::Image, QStringLiteral("image")},
                             {K::Date, QStringLiteral("date")},
                             {K::Time, QStringLiteral("time")},
                             {K::PageNumber, QStringLiteral("pageNumber")},
                             {K::PageCount, QStringLiteral("pageCount")},
                             {K::Expression, QStringLiteral("expression")},
                             {K::Line, QStringLiteral("line")},
                             {K::Box, QStringLiteral("box")},
                             {K::QrCode, QStringLiteral("qrcode")}}};
    return n;
}

const Names<PageSetup::Paper> &papers()
{
    using P = PageSetup::Paper;
    static const Names<P> n{{{P::A4, QStringLiteral("A4")}, {P::Letter, QStringLiteral("Letter")},
                             {P::Custom, QStringLiteral("custom")}}};
    return n;
}

const Names<ReportParameter::Type> &types()
{
    using T = ReportParameter::Type;
    static const Names<T> n{{{T::Text, QStringLiteral("text")}, {T::Number, QStringLiteral("number")},
                             {T::Integer, QStringLiteral("integer")}, {T::Date, QStringLiteral("date")},
                             {T::TextList, QStringLiteral("textlist")}}};
    return n;
}

// Only the three horizontal alignments have names in the file.
const Names<Qt::Alignment> &alignments()
{
    static const Names<Qt::Alignment> n{{{Qt::AlignLeft, QStringLiteral("left")},
                                         {Qt::AlignHCenter, QStringLiteral("center")},
                                         {Qt::AlignRight, QStringLiteral("right")}}};
    return n;
}

// Reading ---------------------------------------------------------------

QJsonObject object(const QJsonValue &v, const QString &what)
{
    if (!v.isObject())
        invalid(QStringLiteral("«%1» debe ser un objeto").arg(what));
    return v.toObject();
}

// An absent key gives an empty list, so every list in the file is optional; a key that is present
// but not a list throws.
QJsonArray array(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        return QJsonArray();
    if (!v.isArray())
        invalid(QStringLiteral("«%1» debe ser una lista").arg(key));
    return v.toArray();
}

// A list of lines is joined with newline characters: ["SELECT *", "FROM t"] becomes "SELECT
// *\nFROM t". Any entry in the list that is not a string throws.
QString text(const QJsonObject &o, const QString &key, const QString &fallback = QString())
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        return fallback;
    // Long texts (SQL) may be written as a list of lines.
    if (v.isArray()) {
        QStringList lines;
        for (const QJsonValue &line : v.toArray()) {
            if (!line.isString())
                invalid(QStringLiteral("«%1» debe ser un texto o una lista de líneas").arg(key));
            lines.append(line.toString());
        }
        return lines.join(QLatin1Char('\n'));
    }
    if (!v.isString())
        invalid(QStringLiteral("«%1» debe ser un texto").arg(key));
    return v.toString();
}

// JSON holds every number as a double; integers such as the number of copies come through here and
// the caller truncates them.
double number(const QJsonObject &o, const QString &key, double fallback)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        return fallback;
    if (!v.isDouble())
        invalid(QStringLiteral("«%1» debe ser un número").arg(key));
    return v.toDouble();
}

bool flag(const QJsonObject &o, const QString &key, bool fallback)
{
    const QJsonValue v = o.value(key);
    if (v.isUndefined())
        return fallback;
    if (!v.isBool())
        invalid(QStringLiteral("«%1» debe ser true o false").arg(key));
    return v.toBool();
}

// The kind defaults to label and an unknown kind throws; a missing position or size is 0. The font
// is only read when a "font" object is present: a missing family or size keeps the ReportItem
// default, and bold and italic default to false.
ReportItem readItem(const QJsonObject &o)
{
    ReportItem item;
    item.kind = kinds().value(text(o, QStringLiteral("kind"), QStringLiteral("label")), QStringLiteral("tipo de elemento"));
    item.name = text(o, QStringLiteral("name"));
    item.rect = QRectF(number(o, QStringLiteral("x"), 0), number(o, QStringLiteral("y"), 0),
                       number(o, QStringLiteral("width"), 0), number(o, QStringLiteral("height"), 0));
    item.text = text(o, QStringLiteral("text"));
    item.field = text(o, QStringLiteral("field"));
    item.expression = text(o, QStringLiteral("expression"));
    item.mask = text(o, QStringLiteral("mask"));
    item.file = text(o, QStringLiteral("file"));
    if (o.contains(QStringLiteral("font"))) {
        const QJsonObject f = object(o.value(QStringLiteral("font")), QStringLiteral("font"));
        item.font.family = text(f, QStringLiteral("family"), item.font.family);
        item.font.size = number(f, QStringLiteral("size"), item.font.size);
        item.font.bold = flag(f, QStringLiteral("bold"), false);
        item.font.italic = flag(f, QStringLiteral("italic"), false);
    }
    // The alignment defaults to left; any name other than left, center or right throws.
    item.alignment = alignments().value(text(o, QStringLiteral("align"), QStringLiteral("left")), QStringLiteral("alineación"));
    item.penWidth = number(o, QStringLiteral("penWidth"), item.penWidth);
    item.visible = flag(o, QStringLiteral("visible"), true);
    return item;
}

// The band must be a JSON object. A missing height is 0, which is allowed; a negative height is
// refused.
ReportBand readBand(const QJsonValue &v, const QString &what)
{
    const QJsonObject o = object(v, what);
    ReportBand band;
    band.name = text(o, QStringLiteral("name"));
    band.height = number(o, QStringLiteral("height"), 0);
    if (band.height < 0)
        invalid(QStringLiteral("altura negativa en «%1»").arg(what));
    band.visible = flag(o, QStringLiteral("visible"), true);
    // Each entry of "items" must be an object; items keep their order in the file.
    for (const QJsonValue &i : array(o, QStringLiteral("items")))
        band.items.append(readItem(object(i, QStringLiteral("items"))));
    return band;
}

// An absent key gives no band, but a key that is present and is not an object throws through
// readBand.
std::optional<ReportBand> optionalBand(const QJsonObject &o, const QString &key)
{
    if (!o.contains(key))
        return std::nullopt;
    return readBand(o.value(key), key);
}

// "dataSet" is required on every data band, sub-details included. A missing "detail" leaves the
// detail band default-constructed.
ReportDataBand readDataBand(const QJsonValue &v, const QString &what)
{
    const QJsonObject o = object(v, what);
    ReportDataBand data;
    data.dataSet = text(o, QStringLiteral("dataSet"));
    if (data.dataSet.isEmpty())
        invalid(QStringLiteral("falta «dataSet» en «%1»").arg(what));
    data.header = optionalBand(o, QStringLiteral("header"));
    for (const QJsonValue &g : array(o, QStringLiteral("groups"))) {
        const QJsonObject go = object(g, QStringLiteral("groups"));
        ReportGroup group;
        group.name = text(go, QStringLiteral("name"));
        group.expression = text(go, QStringLiteral("expression"));
        // A group whose expression is missing or blank is refused; groups keep their file order,
        // outermost first.
        if (group.expression.trimmed().isEmpty())
            invalid(QStringLiteral("un grupo sin «expression»"));
        group.newPage = flag(go, QStringLiteral("newPage"), false);
        group.header = optionalBand(go, QStringLiteral("header"));
        group.footer = optionalBand(go, QStringLiteral("footer"));
        data.groups.append(group);
    }
    if (o.contains(QStringLiteral("detail")))
        data.detail = readBand(o.value(QStringLiteral("detail")), QStringLiteral("detail"));
    data.footer = optionalBand(o, QStringLiteral("footer"));
    // Sub-details are read recursively with the same rules as this band.
    for (const QJsonValue &s : array(o, QStringLiteral("subDetails")))
        data.subDetails.push_back(readDataBand(s, QStringLiteral("subDetails")));
    return data;
}

// Writing ---------------------------------------------------------------

QJsonValue sqlText(const QString &sql)
{
    if (!sql.contains(QLatin1Char('\n')))
        return sql;
    QJsonArray lines;
    for (const QString &line : sql.split(QLatin1Char('\n')))
        lines.append(line);
    return lines;
}

// A default-constructed item gives the reference values. Kind and geometry are always written;
// texts only when they are not empty; font, alignment and pen width only when they differ from the
// default; visibility only when false.
QJsonObject writeItem(const ReportItem &item)
{
    const ReportItem defaults;
    QJsonObject o;
    o.insert(QStringLiteral("kind"), kinds().name(item.kind));
    if (!item.name.isEmpty())
        o.insert(QStringLiteral("name"), item.name);
    o.insert(QStringLiteral("x"), item.rect.x());
    o.insert(QStringLiteral("y"), item.rect.y());
    o.insert(QStringLiteral("width"), item.rect.width());
    o.insert(QStringLiteral("height"), item.rect.height());
    const auto put = [&](const QString &key, const QString &value) {
        if (!value.isEmpty())
            o.insert(key, value);
    };
    put(QStringLiteral("text"), item.text);
    put(QStringLiteral("field"), item.field);
    put(QStringLiteral("expression"), item.expression);
    put(QStringLiteral("mask"), item.mask);
    put(QStringLiteral("file"), item.file);
    // The whole font is written, family and size together, as soon as any part differs; bold and
    // italic appear only when true, matching the false fallback used when reading.
    if (!(item.font == defaults.font)) {
        QJsonObject f;
        f.insert(QStringLiteral("family"), item.font.family);
        f.insert(QStringLiteral("size"), item.font.size);
        if (item.font.bold)
            f.insert(QStringLiteral("bold"), true);
        if (item.font.italic)
            f.insert(QStringLiteral("italic"), true);
        o.insert(QStringLiteral("font"), f);
    }
    if (item.alignment != defaults.alignment)
        o.insert(QStringLiteral("align"), alignments().name(item.alignment));
    if (item.penWidth != defaults.penWidth)
        o.insert(QStringLiteral("penWidth"), item.penWidth);
    if (!item.visible)
        o.insert(QStringLiteral("visible"), false);
    return o;
}

QJsonObject writeBand(const ReportBand &band)
{
    QJsonObject o;
    if (!band.name.isEmpty())
        o.insert(QStringLiteral("name"), band.name);
    // The height is always written, even when 0; visibility only when false, matching the true
    // fallback used when reading.
    o.insert(QStringLiteral("height"), band.height);
    if (!band.visible)
        o.insert(QStringLiteral("visible"), false);
    QJsonArray items;
    for (const ReportItem &item : band.items)
        items.append(writeItem(item));
    if (!items.isEmpty())
        o.insert(QStringLiteral("items"), items);
    return o;
}

void putBand(QJsonObject &o, const QString &key, const std::optional<ReportBand> &band)
{
    if (band)
        o.insert(key, writeBand(*band));
}

QJsonObject writeDataBand(const ReportDataBand &data)
{
    QJsonObject o;
    o.insert(QStringLiteral("dataSet"), data.dataSet);
    putBand(o, QStringLiteral("header"), data.header);
    QJsonArray groups;
    for (const ReportGroup &g : data.groups) {
        QJsonObject go;
        if (!g.name.isEmpty())
            go.insert(QStringLiteral("name"), g.name);
        go.insert(QStringLiteral("expression"), g.expression);
        if (g.newPage)
            go.insert(QStringLiteral("newPage"), true);
        putBand(go, QStringLiteral("header"), g.header);
        putBand(go, QStringLiteral("footer"), g.footer);
        groups.append(go);
    }
    if (!groups.isEmpty())
        o.insert(QStringLiteral("groups"), groups);
    // The detail band is always written, even when it is empty, so the data band reads back with
    // the same detail.
    o.insert(QStringLiteral("detail"), writeBand(data.detail));
    putBand(o, QStringLiteral("footer"), data.footer);
    QJsonArray subs;
    for (const ReportDataBand &s : data.subDetails)
        subs.append(writeDataBand(s));
    if (!subs.isEmpty())
        o.insert(QStringLiteral("subDetails"), subs);
    return o;
}

} // namespace

ReportDefinition ReportFile::parse(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // Malformed JSON and a top level that is not an object both give the generic unknown-format
    // message.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw ReportError(ReportError::unknownFormatMessage());
    const QJsonObject root = doc.object();
    // The version must be a JSON number equal to Version, so a version written as the string "1"
    // is refused like a wrong number.
    if (root.value(QStringLiteral("format")).toString() != formatMarker()
        || !root.value(QStringLiteral("version")).isDouble()
        || root.value(QStringLiteral("version")).toDouble() != double(Version))
        throw ReportError(ReportError::unknownFormatMessage());

    ReportDefinition def;
    def.title = text(root, QStringLiteral("title"));
    // The page section is optional; when it is absent the PageSetup defaults stand and the margin
    // check below is not run.
    if (root.contains(QStringLiteral("page"))) {
        const QJsonObject page = object(root.value(QStringLiteral("page")), QStringLiteral("page"));
        def.page.paper = papers().value(text(page, QStringLiteral("paper"), QStringLiteral("A4")), QStringLiteral("papel"));
        def.page.width = number(page, QStringLiteral("width"), def.page.width);
        def.page.height = number(page, QStringLiteral("height"), def.page.height);
        const QString orientation = text(page, QStringLiteral("orientation"), QStringLiteral("portrait"));
        // The orientation is compared with case, unlike the enumeration names.
        if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
            invalid(QStringLiteral("orientación desconocida «%1»").arg(orientation));
        def.page.landscape = orientation == QLatin1String("landscape");
        if (page.contains(QStringLiteral("margins"))) {
            const QJsonObject m = object(page.value(QStringLiteral("margins")), QStringLiteral("margins"));
            def.page.leftMargin = number(m, QStringLiteral("left"), def.page.leftMargin);
            def.page.topMargin = number(m, QStringLiteral("top"), def.page.topMargin);
            def.page.rightMargin = number(m, QStringLiteral("right"), def.page.rightMargin);
            def.page.bottomMargin = number(m, QStringLiteral("bottom"), def.page.bottomMargin);
        }
        // The margins must leave room on both axes: on a sheet 297 high, top and bottom margins of
        // 150 each add up to 300 and are refused.
        const QSizeF size = def.page.pageSize();
        if (size.width() <= 0 || size.height() <= 0
            || def.page.topMargin + def.page.bottomMargin >= size.height()
            || def.page.leftMargin + def.page.rightMargin >= size.width())
            invalid(QStringLiteral("el papel no deja sitio entre los márgenes"));
    }
    if (root.contains(QStringLiteral("printer"))) {
        const QJsonObject printer = object(root.value(QStringLiteral("printer")), QStringLiteral("printer"));
        def.printerName = text(printer, QStringLiteral("name"));
        // The number is truncated to an int, so 2.7 gives 2 copies and 0.5 gives 0, which is
        // refused.
        def.copies = int(number(printer, QStringLiteral("copies"), 1));
        if (def.copies < 1)
            invalid(QStringLiteral("número de copias no válido"));
    }
    for (const QJsonValue &v : array(root, QStringLiteral("parameters"))) {
        const QJsonObject o = object(v, QStringLiteral("parameters"));
        ReportParameter p;
        p.name = text(o, QStringLiteral("name"));
        // A parameter needs a name; its type defaults to text, and its default value is kept as
        // written.
        if (p.name.isEmpty())
            invalid(QStringLiteral("un parámetro sin nombre"));
        p.type = types().value(text(o, QStringLiteral("type"), QStringLiteral("text")), QStringLiteral("tipo de parámetro"));
        p.defaultValue = text(o, QStringLiteral("default"));
        def.parameters.append(p);
    }
    for (const QJsonValue &v : array(root, QStringLiteral("dataSets"))) {
        const QJsonObject o = object(v, QStringLiteral("dataSets"));
        ReportDataSet d;
        d.name = text(o, QStringLiteral("name"));
        d.sql = text(o, QStringLiteral("sql"));
        // A data set needs both a name and a non-blank query; links and the calculated component
        // are optional.
        if (d.name.isEmpty() || d.sql.trimmed().isEmpty())
            invalid(QStringLiteral("un conjunto de datos sin nombre o sin consulta"));
        d.master = text(o, QStringLiteral("master"));
        for (const QJsonValue &l : array(o, QStringLiteral("links"))) {
            const QJsonObject lo = object(l, QStringLiteral("links"));
            d.links.append({text(lo, QStringLiteral("master")), text(lo, QStringLiteral("detail"))});
        }
        d.calculated = text(o, QStringLiteral("calculated"));
        def.dataSets.append(d);
    }
    // Masters are checked only after all data sets are read, so a detail may come before its
    // master; the lookup ignores case.
    for (const ReportDataSet &d : def.dataSets) {
        if (!d.master.isEmpty() && !def.dataSet(d.master))
            invalid(QStringLiteral("«%1» enlaza con un conjunto de datos que no existe: %2").arg(d.name, d.master));
    }
    def.pageHeader = optionalBand(root, QStringLiteral("pageHeader"));
    def.columnHeader = optionalBand(root, QStringLiteral("columnHeader"));
    if (root.contains(QStringLiteral("body")))
        def.body = readDataBand(root.value(QStringLiteral("body")), QStringLiteral("body"));
    def.summary = optionalBand(root, QStringLiteral("summary"));
    def.pageFooter = optionalBand(root, QStringLiteral("pageFooter"));
    return def;
}

// The fields are written in the order parse reads them, so parse accepts the output and gives back
// the same definition.
QByteArray ReportFile::serialize(const ReportDefinition &def)
{
    QJsonObject root;
    root.insert(QStringLiteral("format"), formatMarker());
    root.insert(QStringLiteral("version"), Version);
    root.insert(QStringLiteral("title"), def.title);

    const PageSetup defaults;
    QJsonObject page;
    page.insert(QStringLiteral("paper"), papers().name(def.page.paper));
    // The paper size itself is written only for custom paper; the orientation and all four margins
    // are always written.
    if (def.page.paper == PageSetup::Paper::Custom) {
        page.insert(QStringLiteral("width"), def.page.width);
        page.insert(QStringLiteral("height"), def.page.height);
    }
    page.insert(QStringLiteral("orientation"), def.page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    QJsonObject margins;
    margins.insert(QStringLiteral("left"), def.page.leftMargin);
    margins.insert(QStringLiteral("top"), def.page.topMargin);
    margins.insert(QStringLiteral("right"), def.page.rightMargin);
    margins.insert(QStringLiteral("bottom"), def.page.bottomMargin);
    page.insert(QStringLiteral("margins"), margins);
    root.insert(QStringLiteral("page"), page);

    // The printer section appears only when a printer name is set or the number of copies is not
    // 1.
    if (!def.printerName.isEmpty() || def.copies != 1) {
        QJsonObject printer;
        printer.insert(QStringLiteral("name"), def.printerName);
        printer.insert(QStringLiteral("copies"), def.copies);
        root.insert(QStringLiteral("printer"), printer);
    }
    QJsonArray parameters;
    for (const ReportParameter &p : def.parameters) {
        QJsonObject o;
        o.insert(QStringLiteral("name"), p.name);
        o.insert(QStringLiteral("type"), types().name(p.type));
        if (!p.defaultValue.isEmpty())
            o.insert(QStringLiteral("default"), p.defaultValue);
        parameters.append(o);
    }
    if (!parameters.isEmpty())
        root.insert(QStringLiteral("parameters"), parameters);
    QJsonArray dataSets;
    for (const ReportDataSet &d : def.dataSets) {
        QJsonObject o;
        o.insert(QStringLiteral("name"), d.name);
        o.insert(QStringLiteral("sql"), sqlText(d.sql));
        if (!d.master.isEmpty())
            o.insert(QStringLiteral("master"), d.master);
        QJsonArray links;
        for (const ReportDataSet::Link &l : d.links) {
            QJsonObject lo;
            lo.insert(QStringLiteral("master"), l.masterField);
            lo.insert(QStringLiteral("detail"), l.detailField);
            links.append(lo);
        }
        if (!links.isEmpty())
            o.insert(QStringLiteral("links"), links);
        if (!d.calculated.isEmpty())
            o.insert(QStringLiteral("calculated"), d.calculated);
        dataSets.append(o);
    }
    if (!dataSets.isEmpty())
        root.insert(QStringLiteral("dataSets"), dataSets);
    putBand(root, QStringLiteral("pageHeader"), def.pageHeader);
    putBand(root, QStringLiteral("columnHeader"), def.columnHeader);
    if (def.body)
        root.insert(QStringLiteral("body"), writeDataBand(*def.body));
    putBand(root, QStringLiteral("summary"), def.summary);
    putBand(root, QStringLiteral("pageFooter"), def.pageFooter);
    // Indented output keeps the files readable and easy to compare line by line.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// An open failure reports the path and Qt's error text; any format or content error comes from
// parse.
ReportDefinition ReportFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("No se puede leer el informe %1: %2").arg(path, file.errorString()));
    return parse(file.readAll());
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves the existing file as it was. Failures to open, write or commit give the same message.
void ReportFile::write(const QString &path, const ReportDefinition &definition)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(serialize(definition)) < 0 || !file.commit())
        throw ReportError(QStringLiteral("No se puede escribir el informe %1: %2").arg(path, file.errorString()));
}

// The whole file is parsed, so a file that is not a valid report throws here instead of returning
// a title.
QString ReportFile::readTitle(const QString &path)
{
    return read(path).title;
}

// The exact path is tried first; otherwise the containing folder is searched for a file whose name
// is equal ignoring case, so "Factura.QR2" finds "factura.qr2". When nothing matches, the exact
// path is returned, so a later open reports the file as missing.
QString ReportFile::resolve(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    const QString fileName = QFileInfo(name).fileName();
    const QDir parent(QFileInfo(exact).absolutePath());
    const QStringList entries = parent.entryList(QDir::Files);
    for (const QString &entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return parent.filePath(entry);
    }
    return exact;
}

} // namespace molvar
