/*
 * Keeps the report catalogue table and the reports tree table of the global database in step with
 * the report files of one folder. Titles come from reading each file through ReportFile, and a
 * file that cannot be read as a report still gets an entry, with a null title. Every write runs
 * inside a Transaction and calls noteChanged on the table it touched after the writes and before
 * the commit. rebuild nests one Transaction per entry inside the outer one, so that a single
 * failed insert is rolled back alone while the rest of the rebuild goes on.
 */
#include "reportcatalog.h"

#include "database.h"
#include "databaseerror.h"
#include "reporterror.h"
#include "reportfile.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace molvar {

namespace {

const QString kCatalogue = QStringLiteral("listados");
const QString kTree = QStringLiteral("inform1");
// The widths of the columns written: a longer file name cannot be
// catalogued; longer titles are cut.
constexpr int kFileWidth = 100;
constexpr int kTitleWidth = 50;
constexpr int kNodeTitleWidth = 30;

// Parses the whole file only to get its title, cut to the title column width. Any ReportError,
// whether the file cannot be opened or is not a report, gives an empty string, which text() then
// stores as null.
QString titleOf(const QString &path)
{
    try {
        return ReportFile::readTitle(path).left(kTitleWidth);
    } catch (const ReportError &) {
        return QString();
    }
}

// An empty string becomes a null QString variant, so a missing title is bound as SQL NULL and not
// as an empty text.
QVariant text(const QString &s)
{
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

} // namespace

QList<ReportCatalog::Entry> ReportCatalog::entries(Database &global)
{
    QList<Entry> out;
    QSqlQuery q = global.exec(QStringLiteral("SELECT \"Informe\", \"Titulo\" FROM %1 ORDER BY \"Informe\"").arg(kCatalogue));
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

int ReportCatalog::rebuild(Database &global, const QString &reportFolder,
                           const std::function<void(int done, int total)> &progress)
{
    const QDir dir(reportFolder);
    if (!dir.exists() || !QFileInfo(reportFolder).isReadable())
        throw ReportError(unreadableFolderMessage(QDir::toNativeSeparators(reportFolder)));
    // Only bare file names come back, sorted by name ignoring case, so entries are inserted in
    // that order; dir.filePath joins each one back to the folder when its title is read.
    const QStringList files =
        dir.entryList({QStringLiteral("*.qr2")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);

    int written = 0;
    Transaction tx(global);
    global.exec(QStringLiteral("DELETE FROM %1").arg(kCatalogue));
    for (int i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        // A name longer than the column gets no entry and is not counted in the result, but it
        // still advances the progress count.
        if (file.size() <= kFileWidth) {
            // Each entry on its own savepoint: one that cannot be written
            // is undone alone.
            Transaction entry(global);
            try {
                global.exec(QStringLiteral("INSERT INTO %1 (\"Informe\", \"Titulo\") VALUES (?, ?)").arg(kCatalogue),
                            {file, text(titleOf(dir.filePath(file)))});
                entry.commit();
                ++written;
            } catch (const DatabaseError &) {
                entry.rollback();
            }
        }
        // Called after every file, whether written or skipped: with three files it gets (1, 3),
        // (2, 3), (3, 3).
        if (progress)
            progress(i + 1, int(files.size()));
    }
    global.noteChanged(kCatalogue);
    tx.commit();
    return written;
}

void ReportCatalog::store(Database &global, const QString &reportFolder, const QString &file)
{
    // An empty name and a name too long for the column are refused with the same message as a
    // database failure, before the file is read.
    if (file.isEmpty() || file.size() > kFileWidth)
        throw ReportError(writeFailedMessage());
    const QString title = titleOf(QDir(reportFolder).filePath(file));
    try {
        Transaction tx(global);
        // Deleting first and then inserting replaces an existing entry of that name, or adds one
        // when there is none; both statements run inside the same transaction.
        global.exec(QStringLiteral("DELETE FROM %1 WHERE \"Informe\" = ?").arg(kCatalogue), {file});
        global.exec(QStringLiteral("INSERT INTO %1 (\"Informe\", \"Titulo\") VALUES (?, ?)").arg(kCatalogue),
                    {file, text(title)});
        global.noteChanged(kCatalogue);
        tx.commit();
    } catch (const DatabaseError &) {
        throw ReportError(writeFailedMessage());
    }
}

bool ReportCatalog::remove(Database &global, const QString &reportFolder, const QString &file)
{
    // Only a bare file name is accepted. An empty name, or one holding either path separator,
    // returns false before the folder or the table is touched.
    if (file.isEmpty() || file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')))
        return false;
    const QString path = QDir(reportFolder).filePath(file);
    // A file already gone still takes its entry with it.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return false;
    global.exec(QStringLiteral("DELETE FROM %1 WHERE \"Informe\" = ?").arg(kCatalogue), {file});
    global.noteChanged(kCatalogue);
    return true;
}

void ReportCatalog::assign(Database &global, const QString &file, const QString &title, Category category)
{
    // The title is trimmed and cut to 30 characters, so a title of blanks alone is refused here.
    const QString name = title.trimmed().left(kNodeTitleWidth);
    if (name.isEmpty())
        throw ReportError(titleMissingMessage());
    Transaction tx(global);
    // The check and the insert share one transaction. A node already using this file as its
    // template blocks a second filing in any category, not only in the one asked for.
    if (global.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"Plantilla\" = ?").arg(kTree), {file}).toInt() > 0)
        throw ReportError(alreadyFiledMessage());
    // MAX over a category with no nodes gives NULL, which toInt turns into 0, so the first node
    // gets code 1. With codes 1 to 4 already present, the new node gets 5.
    const int last = global.scalar(QStringLiteral("SELECT MAX(\"CODIGO\") FROM %1 WHERE \"PADRE\" = ?").arg(kTree),
                                   {int(category)})
                         .toInt();
    global.exec(QStringLiteral("INSERT INTO %1 (\"PADRE\", \"CODIGO\", \"TITULO\", \"Plantilla\") VALUES (?, ?, ?, ?)")
                    .arg(kTree),
                {int(category), last + 1, name, file});
    global.noteChanged(kTree);
    tx.commit();
}

} // namespace molvar
