#pragma once

#include <QString>
#include <Qt>

namespace molvar {

// One column of a grid: the component field it shows, its title, how its
// text is aligned and how its value is written.
struct GridColumn
{
    // Text: the plain form of the field (numbers with a decimal comma);
    // Date: "dd/mm/yyyy"; Money: "#,0.00".
    enum class Format { Text, Date, Money };

    QString field;
    QString title;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Format format = Format::Text;
};

} // namespace molvar
