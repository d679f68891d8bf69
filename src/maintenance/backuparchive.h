#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace molvar {

// The file a backup is kept in: a gzip-compressed tar archive (libarchive)
// of plain files, so any archive tool can open it by hand. Entries are
// written whole, from files on disk, and read back one by one into a
// folder. Names are flat (no folders); a name with "/" or ".." is never
// extracted, whatever the archive says.
class BackupArchive
{
public:
    // Writes `files` (absolute paths) to `archive` under their file names,
    // with `manifest` first as "manifest.json". Throws DatabaseError with
    // the reason on any failure; a partly written archive is removed.
    static void write(const QString &archive, const QByteArray &manifest, const QStringList &files);

    // Reads "manifest.json" alone.
    static QByteArray readManifest(const QString &archive);

    // Extracts every entry into `folder` (which must exist); returns the
    // names extracted, the manifest included.
    static QStringList extract(const QString &archive, const QString &folder);
};

} // namespace molvar
