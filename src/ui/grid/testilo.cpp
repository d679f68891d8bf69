/*
 * Keeps the program's list of named grid styles, starting from the built-in ones and extended from
 * an INI file. load() first resets the list to the built-ins, then reads each group whose name is
 * the style prefix plus a positive number, in ascending number order. Each field of such a group
 * comes from the file or, failing that, from the standard style, and the style is merged through
 * setStyle(): a built-in name is replaced in place and any other name is appended. save() clears
 * the file and writes the list as groups numbered from 1 in list order, so loading it back keeps
 * that order.
 */
#include "testilo.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace molvar {

namespace {

const QString GroupPrefix = QStringLiteral("Estilo");
const QString NameKey = QStringLiteral("Nombre");
const QString FontKey = QStringLiteral("Fuente");
const QString AlternateRowsKey = QStringLiteral("FilasAlternas");
const QString GridLinesKey = QStringLiteral("LineasVisibles");

// The text of a value. A value written by hand without quotes and holding
// commas (a font) reads as a list: it is joined back.
QString textOf(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QString colorText(const QColor &color)
{
    if (!color.isValid())
        return QString();
    // Opaque colours are written as #rrggbb and translucent ones as #aarrggbb. An invalid colour
    // writes empty text, which readColor() turns back into an invalid QColor.
    return color.name(color.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// An empty value is the platform's colour; text that names no colour takes
// `fallback`.
QColor readColor(const QSettings &settings, const QString &key, const QColor &fallback)
{
    // A missing key keeps the fallback, unlike a key present with empty text, which yields an
    // invalid colour.
    if (!settings.contains(key))
        return fallback;
    const QString text = textOf(settings.value(key)).trimmed();
    if (text.isEmpty())
        return QColor();
    const QColor color = QColor::fromString(text);
    return color.isValid() ? color : fallback;
}

bool readFlag(const QSettings &settings, const QString &key, bool fallback)
{
    // Only true, 1, false and 0 are accepted, in any letter case; QSettings writes bools as true
    // or false. Anything else, such as yes, takes the fallback.
    const QString text = textOf(settings.value(key)).trimmed().toLower();
    if (text == QStringLiteral("true") || text == QStringLiteral("1"))
        return true;
    if (text == QStringLiteral("false") || text == QStringLiteral("0"))
        return false;
    return fallback;
}

QFont readFont(const QSettings &settings, const QString &key, const QFont &fallback)
{
    QFont font;
    const QString text = textOf(settings.value(key)).trimmed();
    // Empty text, or text that QFont::fromString cannot parse, keeps the fallback instead of the
    // default font.
    if (text.isEmpty() || !font.fromString(text))
        return fallback;
    return font;
}

// The number of a style group, 0 for a group that is not one.
int groupNumber(const QString &group)
{
    // Estilo12 gives 12. Estilo0, Estilo-3 (toInt succeeds but the number is not positive),
    // EstiloX and Otro1 all give 0, so load() skips them.
    if (!group.startsWith(GroupPrefix))
        return 0;
    bool ok = false;
    const int number = group.mid(GroupPrefix.size()).toInt(&ok);
    return ok && number > 0 ? number : 0;
}

GridStyle named(GridStyle style, const QString &name)
{
    style.name = name;
    return style;
}

} // namespace

Testilo::Testilo()
    : m_styles(builtInStyles())
{
}

Testilo &Testilo::instance()
{
    // A function-local static is built on first use, and C++ makes that first construction happen
    // once even across threads.
    static Testilo holder;
    return holder;
}

QString Testilo::programFile(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("ini/estilos.ini"));
}

QList<GridStyle> Testilo::builtInStyles()
{
    const GridStyle standard = GridStyle::standard();

    GridStyle classic = named(standard, QStringLiteral("Clásico"));
    classic.headerBackground = QColor(0xd4, 0xd0, 0xc8);
    classic.footerBackground = QColor(0xd4, 0xd0, 0xc8);
    classic.selectionBackground = QColor(0x0a, 0x24, 0x6a);
    classic.gridLines = QColor(0x80, 0x80, 0x80);
    classic.alternateBackground = QColor(0xff, 0xff, 0xe1);

    GridStyle blue = named(standard, QStringLiteral("Azul"));
    blue.alternateBackground = QColor(0xea, 0xf1, 0xfb);
    blue.headerText = QColor(0xff, 0xff, 0xff);
    blue.headerBackground = QColor(0x1f, 0x4e, 0x79);
    blue.selectionBackground = QColor(0x2e, 0x75, 0xb6);
    blue.footerText = QColor(0x1f, 0x4e, 0x79);
    blue.footerBackground = QColor(0xdd, 0xe8, 0xf5);
    blue.gridLines = QColor(0xbd, 0xd7, 0xee);
    blue.alternateRows = true;

    GridStyle green = named(standard, QStringLiteral("Verde"));
    green.alternateBackground = QColor(0xeb, 0xf1, 0xde);
    green.headerText = QColor(0xff, 0xff, 0xff);
    green.headerBackground = QColor(0x37, 0x56, 0x23);
    green.selectionBackground = QColor(0x54, 0x82, 0x35);
    green.footerText = QColor(0x37, 0x56, 0x23);
    green.footerBackground = QColor(0xe2, 0xef, 0xda);
    green.gridLines = QColor(0xc5, 0xe0, 0xb4);
    green.alternateRows = true;

    return {standard, classic, blue, green};
}

bool Testilo::load(const QString &file)
{
    m_file = file;
    m_styles = builtInStyles();
    // A missing file leaves only the built-ins and still records the file name, so a later save
    // can target it.
    if (!QFileInfo::exists(file))
        return true;

    QSettings settings(file, QSettings::IniFormat);
    // Returns false with the built-ins already restored by the line above, so a failed read never
    // leaves a partial list.
    if (settings.status() != QSettings::NoError)
        return false;

    QList<std::pair<int, QString>> groups;
    for (const QString &group : settings.childGroups()) {
        if (const int number = groupNumber(group))
            groups.append({number, group});
    }
    // Pairs sort by number first, so Estilo2 comes before Estilo10, although the group names alone
    // would sort the other way.
    std::sort(groups.begin(), groups.end());

    const GridStyle standard = GridStyle::standard();
    for (const auto &[number, group] : std::as_const(groups)) {
        settings.beginGroup(group);
        // A group without a name leaves style.name empty, and setStyle() then drops it.
        GridStyle style;
        style.name = textOf(settings.value(NameKey)).trimmed();
        style.font = readFont(settings, FontKey, standard.font);
        // Each colour field pairs its key with a pointer to the GridStyle member, so one loop
        // reads every colour, each falling back to the standard style's own value.
        for (const GridStyle::ColorField &field : GridStyle::colorFields())
            style.*field.member = readColor(settings, field.key, standard.*field.member);
        style.alternateRows = readFlag(settings, AlternateRowsKey, standard.alternateRows);
        style.showGridLines = readFlag(settings, GridLinesKey, standard.showGridLines);
        settings.endGroup();
        setStyle(style);
    }
    return true;
}

bool Testilo::save(const QString &file) const
{
    // Creates the folder of the file first; if that fails nothing is written.
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QSettings settings(file, QSettings::IniFormat);
    // Styles are written whole each time: groups of styles that are gone
    // or renumbered must not linger.
    settings.clear();
    for (int i = 0; i < m_styles.size(); ++i) {
        const GridStyle &style = m_styles.at(i);
        // Numbering starts at 1 because groupNumber() treats 0 as not a style group.
        settings.beginGroup(GroupPrefix + QString::number(i + 1));
        settings.setValue(NameKey, style.name);
        settings.setValue(FontKey, style.font.toString());
        for (const GridStyle::ColorField &field : GridStyle::colorFields())
            settings.setValue(field.key, colorText(style.*field.member));
        settings.setValue(AlternateRowsKey, style.alternateRows);
        settings.setValue(GridLinesKey, style.showGridLines);
        settings.endGroup();
    }
    settings.sync();
    // sync() flushes the writes, so the status reports any error in writing the file.
    return settings.status() == QSettings::NoError;
}

QStringList Testilo::names() const
{
    QStringList names;
    for (const GridStyle &style : m_styles)
        names.append(style.name);
    return names;
}

std::optional<GridStyle> Testilo::style(const QString &name) const
{
    for (const GridStyle &style : m_styles) {
        if (style.name == name)
            return style;
    }
    return std::nullopt;
}

void Testilo::setStyle(const GridStyle &style)
{
    if (style.name.isEmpty())
        return;
    for (GridStyle &existing : m_styles) {
        // Names compare exactly, letter case included; the first match is overwritten in place, so
        // the style keeps its position in the list.
        if (existing.name == style.name) {
            existing = style;
            return;
        }
    }
    m_styles.append(style);
}

} // namespace molvar
