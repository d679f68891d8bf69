#pragma once

#include <QSet>
#include <QString>

#include <functional>

namespace molvar {

class Database;

// Records a grid shows marked (an annulled invoice): their rows in grey,
// struck through, and `text` in the column whose field is `field`, a name
// that is no field of the component (every other row leaves it empty).
// The marked records are known by their row identity, all of them read in
// one query each time the grid reads its view again: the rows need no
// query of their own, whether read page by page or all in memory.
struct RowMark
{
    QString field;
    QString text;
    // The row identities of the marked records; empty: no mark.
    std::function<QSet<qint64>(Database &)> rows;
};

} // namespace molvar
