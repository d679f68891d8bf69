#pragma once

// The text of a PDF file as `pdftotext -layout` reads it (poppler-utils),
// one string per page with its lines simplified, for tests that check what
// a report printed rather than how it looks.

#include <QProcess>
#include <QStringList>

namespace molvar {

inline QList<QStringList> pdfPages(const QString &path, QString *error)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("pdftotext (poppler-utils) could not read %1: %2")
                     .arg(path, QString::fromLocal8Bit(process.readAllStandardError()) + process.errorString());
        return {};
    }
    QList<QStringList> pages;
    QStringList rawPages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!rawPages.isEmpty() && rawPages.last().trimmed().isEmpty())
        rawPages.removeLast();
    for (const QString &page : rawPages) {
        QStringList lines;
        for (const QString &line : page.split(QLatin1Char('\n'))) {
            // Ligatures the fonts drew (ﬁ) read as their letters.
            QString letters;
            for (const QChar c : line) {
                if (c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06)
                    letters += QString(c).normalized(QString::NormalizationForm_KC);
                else
                    letters += c;
            }
            const QString simple = letters.simplified();
            if (!simple.isEmpty())
                lines.append(simple);
        }
        pages.append(lines);
    }
    return pages;
}

} // namespace molvar
