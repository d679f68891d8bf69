#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace molvar {

class Database;

// The report file catalogue (`listados`, in the global database): the
// file name and title of each report file of the REPORT folder, and the
// filing of a catalogued file under a category of the reports tree
// (`inform1`). Every write is parameterized and notes its table, so that
// the windows over it read it again.
class ReportCatalog
{
public:
    struct Entry
    {
        QString file;  // name in the REPORT folder, no folder
        QString title;
    };
    // Categories of the reports tree a report is filed under.
    enum Category { Masters = 10, Documents = 20, Others = 30 };

    // By file name.
    static QList<Entry> entries(Database &global);

    // Lists the *.qr2 files of `reportFolder` (the extension in any case)
    // and replaces the whole catalogue by them, each with the title its
    // file holds (empty when the file cannot be read as a report), in one
    // transaction: whoever reads the catalogue meanwhile sees the old one,
    // and a failure leaves it whole. An entry that cannot be written is
    // left out and the next file goes on. A folder that cannot be listed is
    // refused (ReportError) before anything changes. `progress`, when
    // given, is called after each file with the files done and their
    // number. Returns the entries written. Throws DatabaseError.
    static int rebuild(Database &global, const QString &reportFolder,
                       const std::function<void(int done, int total)> &progress = {});

    // Writes the entry of `file` with the title its file holds now, added
    // or replaced. Throws ReportError(writeFailedMessage()).
    static void store(Database &global, const QString &reportFolder, const QString &file);

    // Deletes the file from the folder and, only when it is gone, its
    // entry. False (nothing changed) when the file could not be deleted.
    static bool remove(Database &global, const QString &reportFolder, const QString &file);

    // Files `file` under `category` of the reports tree as `title`: the
    // category's last code + 1, no procedure, the file as its template.
    // Throws ReportError with titleMissingMessage() for an empty title and
    // alreadyFiledMessage() when a node has that file already.
    static void assign(Database &global, const QString &file, const QString &title, Category category);

    static QString unreadableFolderMessage(const QString &folder)
    {
        return QStringLiteral("No se puede leer la carpeta de informes %1").arg(folder);
    }
    static QString writeFailedMessage() { return QStringLiteral("Error al grabar listado"); }
    static QString titleMissingMessage() { return QStringLiteral("Título no válido"); }
    static QString alreadyFiledMessage() { return QStringLiteral("Este informe ya existe"); }
    static QString finishedMessage() { return QStringLiteral(" Proceso finalizado "); }
};

} // namespace molvar
