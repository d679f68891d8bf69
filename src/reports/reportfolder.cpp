/*
 * Builds the rows of a report folder list: one per .qr2 file, with its file name, modification
 * date and trimmed title. The title falls back to untitledText() when it is empty or when
 * readTitle throws ReportError.
 */
#include "reportfolder.h"

#include "reporterror.h"
#include "reportfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace molvar {

QList<ReportFolder::Row> ReportFolder::list(const QString &folder)
{
    QList<Row> rows;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.qr2")}, QDir::Files);
    for (const QFileInfo &info : files) {
        Row row;
        row.file = info.fileName();
        row.date = info.lastModified().date();
        try {
            row.title = ReportFile::readTitle(info.filePath()).trimmed();
        } catch (const ReportError &) {
            // A file that is not a report still shows, untitled.
        }
        if (row.title.isEmpty())
            row.title = untitledText();
        rows.append(row);
    }
    // Titles are compared by locale, and equal titles fall back to the file name, so two untitled
    // files keep a fixed order.
    std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        const int byTitle = a.title.localeAwareCompare(b.title);
        return byTitle != 0 ? byTitle < 0 : a.file < b.file;
    });
    return rows;
}

} // namespace molvar
