#pragma once

#include <QColor>
#include <QFont>
#include <QLatin1String>
#include <QList>
#include <QString>

class QAbstractItemView;
class QWidget;

namespace molvar {

// A named style sheet of the grids ("Estilos"): the font and colours of
// the rows, the column titles, the selection and the footer row, whether
// rows alternate their background and whether grid lines are drawn.
//
// An invalid colour means "the platform's own": applyTo() then paints that
// colour as the application palette has it. Applying a style
// replaces whatever an earlier style had set, so a grid can switch styles
// any number of times and always looks as the last one says.
struct GridStyle
{
    QString name;
    QFont font;
    QColor text;
    QColor background;
    QColor alternateBackground;
    QColor headerText;
    QColor headerBackground;
    QColor selectionText;
    QColor selectionBackground;
    QColor footerText;
    QColor footerBackground;
    QColor gridLines;
    bool alternateRows = false;
    bool showGridLines = true;

    // One colour of the style: its key in the style file, its title in the
    // style editor and the member that holds it. colorFields() lists them
    // all, in the editor's order, so the file and the editor never miss one.
    struct ColorField
    {
        QLatin1String key;
        QString title;
        QColor GridStyle::*member;
    };
    static const QList<ColorField> &colorFields();

    // Sets the font and colours of the view, its horizontal header (the
    // header of a QTableView or QTreeView) and, for a QTableView, its grid
    // lines. Sets the view's palette and a style sheet of its own, which it
    // replaces: a view styled here should not carry another style sheet.
    void applyTo(QAbstractItemView &view) const;
    // Sets the font and the footer colours of the footer row of a grid
    // (its palette's window, base and button roles and their texts).
    void applyToFooter(QWidget &footer) const;

    // The built-in look used when no style has been chosen ("Estándar").
    static GridStyle standard();

    bool operator==(const GridStyle &) const = default;
};

} // namespace molvar
