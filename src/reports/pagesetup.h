#pragma once

#include <QSizeF>

namespace molvar {

// Paper, orientation and margins of a report, in millimetres.
struct PageSetup
{
    enum class Paper { A4, Letter, Custom };

    Paper paper = Paper::A4;
    double width = 210.0;  // of the sheet upright; read for Custom only
    double height = 297.0;
    bool landscape = false;
    double leftMargin = 10.0;
    double topMargin = 10.0;
    double rightMargin = 10.0;
    double bottomMargin = 10.0;

    // The sheet as printed, turned when landscape.
    QSizeF pageSize() const;
};

} // namespace molvar
