#include "gridstyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QPalette>
#include <QTableView>
#include <QTreeView>

namespace molvar {

namespace {

QString cssColor(const QColor &color)
{
    if (color.alpha() == 255)
        return color.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// "property: colour; " for a valid colour; nothing for an invalid one, so
// that colour keeps the platform's look.
QString declare(QLatin1String property, const QColor &color)
{
    if (!color.isValid())
        return QString();
    return QString(property) + QStringLiteral(": ") + cssColor(color) + QStringLiteral("; ");
}

// A style sheet selector naming exactly the class of `object`, so the rule
// reaches the view and not its header, scroll bars or editors.
QString selectorOf(const QObject &object)
{
    return QString::fromLatin1(object.metaObject()->className()).replace(QStringLiteral("::"), QStringLiteral("--"));
}

// The selection keeps its colours when the grid loses the focus: the list
// windows move the focus to their panels and the chosen row must stay
// visible. Disabled grids keep the platform's greyed look.
void setRole(QPalette &palette, QPalette::ColorRole role, const QColor &color)
{
    if (!color.isValid())
        return;
    palette.setColor(QPalette::Active, role, color);
    palette.setColor(QPalette::Inactive, role, color);
}

void styleHeader(QHeaderView &header, const GridStyle &style)
{
    // From the application's palette, not the header's current one, so a
    // colour the new style leaves to the platform is really reset.
    QPalette palette = QApplication::palette(&header);
    setRole(palette, QPalette::Button, style.headerBackground);
    setRole(palette, QPalette::Window, style.headerBackground);
    setRole(palette, QPalette::ButtonText, style.headerText);
    setRole(palette, QPalette::WindowText, style.headerText);
    header.setPalette(palette);
    header.setFont(style.font);
}

} // namespace

const QList<GridStyle::ColorField> &GridStyle::colorFields()
{
    static const QList<ColorField> fields = {
        {QLatin1String("Texto"), QStringLiteral("Texto"), &GridStyle::text},
        {QLatin1String("Fondo"), QStringLiteral("Fondo"), &GridStyle::background},
        {QLatin1String("FondoAlterno"), QStringLiteral("Fondo de las filas alternas"), &GridStyle::alternateBackground},
        {QLatin1String("TextoTitulos"), QStringLiteral("Texto de los títulos"), &GridStyle::headerText},
        {QLatin1String("FondoTitulos"), QStringLiteral("Fondo de los títulos"), &GridStyle::headerBackground},
        {QLatin1String("TextoSeleccion"), QStringLiteral("Texto de la selección"), &GridStyle::selectionText},
        {QLatin1String("FondoSeleccion"), QStringLiteral("Fondo de la selección"), &GridStyle::selectionBackground},
        {QLatin1String("TextoPie"), QStringLiteral("Texto del pie"), &GridStyle::footerText},
        {QLatin1String("FondoPie"), QStringLiteral("Fondo del pie"), &GridStyle::footerBackground},
        {QLatin1String("LineasRejilla"), QStringLiteral("Líneas de la rejilla"), &GridStyle::gridLines},
    };
    return fields;
}

void GridStyle::applyTo(QAbstractItemView &view) const
{
    // Styles honour the palette unevenly (native styles paint headers and
    // grid lines their own way): the style sheet makes the look the same
    // on every platform, and repeats the palette so both always agree.
    // It goes first: changing a style sheet puts back the palettes its
    // widgets had before the old one, and those must not outlive the
    // palettes set below.
    QString css = selectorOf(view) + QStringLiteral(" { ") + declare(QLatin1String("color"), text)
        + declare(QLatin1String("background-color"), background)
        + declare(QLatin1String("alternate-background-color"), alternateBackground)
        + declare(QLatin1String("selection-color"), selectionText)
        + declare(QLatin1String("selection-background-color"), selectionBackground)
        + declare(QLatin1String("gridline-color"), gridLines) + QStringLiteral("}\n");
    if (headerText.isValid() || headerBackground.isValid()) {
        css += QStringLiteral("QHeaderView { ") + declare(QLatin1String("background-color"), headerBackground)
            + QStringLiteral("}\nQHeaderView::section { ") + declare(QLatin1String("color"), headerText)
            + declare(QLatin1String("background-color"), headerBackground) + QStringLiteral("padding: 2px 4px; ");
        // A styled section draws no border of its own: the grid-line
        // colour separates the titles as it separates the cells.
        if (gridLines.isValid()) {
            css += QStringLiteral("border: none; border-right: 1px solid %1; border-bottom: 1px solid %1; ")
                       .arg(cssColor(gridLines));
        }
        css += QStringLiteral("}\n");
    }
    view.setStyleSheet(css);

    QPalette palette = QApplication::palette(&view);
    setRole(palette, QPalette::Text, text);
    setRole(palette, QPalette::Base, background);
    setRole(palette, QPalette::AlternateBase, alternateBackground);
    setRole(palette, QPalette::Highlight, selectionBackground);
    setRole(palette, QPalette::HighlightedText, selectionText);
    view.setPalette(palette);
    view.setFont(font);
    view.setAlternatingRowColors(alternateRows);

    QList<QHeaderView *> headers;
    if (auto *table = qobject_cast<QTableView *>(&view)) {
        table->setShowGrid(showGridLines);
        headers = {table->horizontalHeader(), table->verticalHeader()};
    } else if (auto *tree = qobject_cast<QTreeView *>(&view)) {
        headers = {tree->header()};
    }
    for (QHeaderView *header : std::as_const(headers))
        styleHeader(*header, *this);
}

void GridStyle::applyToFooter(QWidget &footer) const
{
    QPalette palette = QApplication::palette(&footer);
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        setRole(palette, role, footerBackground);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        setRole(palette, role, footerText);
    footer.setPalette(palette);
    footer.setAutoFillBackground(true);
    footer.setFont(font);
}

GridStyle GridStyle::standard()
{
    GridStyle style;
    style.name = QStringLiteral("Estándar");
    style.font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    style.text = QColor(0x00, 0x00, 0x00);
    style.background = QColor(0xff, 0xff, 0xff);
    style.alternateBackground = QColor(0xf2, 0xf2, 0xf2);
    style.headerText = QColor(0x00, 0x00, 0x00);
    style.headerBackground = QColor(0xe6, 0xe6, 0xe6);
    style.selectionText = QColor(0xff, 0xff, 0xff);
    style.selectionBackground = QColor(0x33, 0x66, 0x99);
    style.footerText = QColor(0x00, 0x00, 0x00);
    style.footerBackground = QColor(0xe6, 0xe6, 0xe6);
    style.gridLines = QColor(0xd0, 0xd0, 0xd0);
    style.alternateRows = false;
    style.showGridLines = true;
    return style;
}

} // namespace molvar
