#pragma once

#include "reportfont.h"

#include <QRectF>
#include <QString>

namespace molvar {

// One thing drawn in a band. Geometry is in millimetres from the band's
// top-left corner. What the item shows depends on its kind:
//   Label       `text`
//   Field       the value of `field` (a column of the band's data set, or
//               "dataset.column"), formatted by `mask`
//   Memo        like Field (or `text` when no field is named), wrapped to
//               the item's width; the band grows to hold every line and
//               is split across pages when it does not fit on one
//   Image       the picture in `field` (bytes of an image) or in `file`
//               (relative to the report's folder), scaled to the rectangle
//   Date, Time  the moment the report runs, by `mask` (default
//               "dd/mm/yyyy" and "hh:nn")
//   PageNumber  the page number, PageCount the number of pages; `text`,
//               when given, is put before it ("Página Nº: ")
//   Expression  `expression` (see ReportExpression), formatted by `mask`
//   Line        a line from the top-left to the bottom-right corner
//   Box         the rectangle's outline
//   QrCode      a QR code (level M) of the value of `field`, else of
//               `expression`, else of `text`, square in the rectangle;
//               nothing when that value is empty
// Captions (`text`) and visibility may be changed by the caller before a
// run, by the item's name.
struct ReportItem
{
    enum class Kind { Label, Field, Memo, Image, Date, Time, PageNumber, PageCount, Expression, Line, Box, QrCode };

    Kind kind = Kind::Label;
    QString name;
    QRectF rect;
    QString text;
    QString field;
    QString expression;
    QString mask;
    QString file;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    double penWidth = 0.2;
    bool visible = true;
};

} // namespace molvar
