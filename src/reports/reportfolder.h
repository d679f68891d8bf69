#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace molvar {

// The report files of the REPORT folder as its list window shows them:
// each *.qr2 file (any case of the extension) with its title and date.
class ReportFolder
{
public:
    struct Row
    {
        QString title;  // untitledText() when the file holds none
        QString file;
        QDate date;
    };

    // Sorted by title, then file name; empty for a folder that cannot be
    // read.
    static QList<Row> list(const QString &folder);

    static QString untitledText() { return QStringLiteral("Informe sin Titulo"); }
};

} // namespace molvar
