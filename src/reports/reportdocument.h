#pragma once

#include "reportpage.h"

#include <QList>
#include <QSizeF>
#include <QString>

namespace molvar {

// A laid-out report: its pages of primitives on sheets of `pageSize`
// millimetres, ready for the preview, the printer or a PDF file.
struct ReportDocument
{
    QString title;
    QSizeF pageSize;
    QString printerName;
    int copies = 1;
    QList<ReportPage> pages;
};

} // namespace molvar
