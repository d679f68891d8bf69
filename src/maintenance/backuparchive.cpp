/*
 * Backup archives are gzip-compressed tar files. write() stores manifest.json first and then each
 * given file under its bare file name. readManifest() returns only the manifest, and extract()
 * unpacks regular entries with plain names into a folder. Every failure throws a DatabaseError
 * through fail(), with libarchive's error text as the detail when an archive handle is given.
 * write() removes a partial archive whenever it fails.
 */
#include "backuparchive.h"

#include "databaseerror.h"

#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <cstring>
#include <functional>
#include <memory>

#include <unistd.h>

namespace molvar {

namespace {

// The deleters let unique_ptr free libarchive handles on every path, including the exceptions
// thrown by fail().
struct WriterDeleter { void operator()(archive *a) const { archive_write_free(a); } };
struct ReaderDeleter { void operator()(archive *a) const { archive_read_free(a); } };
struct EntryDeleter { void operator()(archive_entry *e) const { archive_entry_free(e); } };

// The detail is added only when a handle is passed and libarchive has an error string for it;
// otherwise it stays empty.
[[noreturn]] void fail(const QString &message, archive *a = nullptr)
{
    QString detail;
    if (a && archive_error_string(a))
        detail = QString::fromLocal8Bit(archive_error_string(a));
    throw DatabaseError(OtherError, message, detail);
}

QString unreadable(const QString &archive)
{
    return QStringLiteral("No se puede leer la copia %1").arg(QFileInfo(archive).fileName());
}

// A name is rejected if it is empty, contains any slash or backslash, or is "." or "..". Because
// of this, "../x" and "data/x.db" are both refused, and each accepted entry lands directly inside
// the target folder.
bool safeName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && name != QLatin1String(".") && name != QLatin1String("..");
}

// The entry header is written with the declared size first, then the data follows. read() must
// supply exactly that many bytes, and a short or failed read throws.
void writeEntry(archive *a, const QString &name, qint64 size, const std::function<qint64(char *, qint64)> &read,
                const QString &failure)
{
    std::unique_ptr<archive_entry, EntryDeleter> entry(archive_entry_new());
    const QByteArray utf8 = name.toUtf8();
    archive_entry_set_pathname(entry.get(), utf8.constData());
    archive_entry_set_size(entry.get(), size);
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    // Each entry is stored as a regular file readable and writable only by its owner.
    archive_entry_set_perm(entry.get(), 0600);
    if (archive_write_header(a, entry.get()) != ARCHIVE_OK)
        fail(failure, a);
    // Data moves through a 1 MiB buffer; a 2.5 MiB file takes three reads, of 1 MiB, 1 MiB and 0.5
    // MiB.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 left = size;
    while (left > 0) {
        const qint64 n = read(buffer.data(), qMin<qint64>(left, buffer.size()));
        if (n <= 0)
            fail(failure);
        if (archive_write_data(a, buffer.constData(), size_t(n)) != n)
            fail(failure, a);
        left -= n;
    }
}

// The reader accepts only tar data, with or without gzip, and reads the file in 64 KiB blocks.
std::unique_ptr<archive, ReaderDeleter> openReader(const QString &path)
{
    std::unique_ptr<archive, ReaderDeleter> a(archive_read_new());
    archive_read_support_filter_gzip(a.get());
    archive_read_support_format_tar(a.get());
    const QByteArray native = QFile::encodeName(path);
    if (archive_read_open_filename(a.get(), native.constData(), 1 << 16) != ARCHIVE_OK)
        fail(unreadable(path), a.get());
    return a;
}

} // namespace

void BackupArchive::write(const QString &archivePath, const QByteArray &manifest, const QStringList &files)
{
    const QString failure = QStringLiteral("No se puede escribir la copia %1").arg(QFileInfo(archivePath).fileName());
    bool done = false;
    // Cleanup is declared before the writer's block, so during an exception the writer is freed
    // first and only then is the partial file removed.
    struct Cleanup {
        const QString &path;
        const bool &done;
        ~Cleanup() { if (!done) QFile::remove(path); }
    } cleanup{archivePath, done};

    {
        std::unique_ptr<archive, WriterDeleter> a(archive_write_new());
        archive_write_add_filter_gzip(a.get());
        archive_write_set_format_pax_restricted(a.get());
        const QByteArray native = QFile::encodeName(archivePath);
        if (archive_write_open_filename(a.get(), native.constData()) != ARCHIVE_OK)
            fail(failure, a.get());

        // offset advances with each copy, so the lambda hands out the manifest in consecutive
        // slices.
        qint64 offset = 0;
        writeEntry(a.get(), QStringLiteral("manifest.json"), manifest.size(),
                   [&](char *out, qint64 max) {
                       const qint64 n = qMin<qint64>(max, manifest.size() - offset);
                       memcpy(out, manifest.constData() + offset, size_t(n));
                       offset += n;
                       return n;
                   },
                   failure);
        for (const QString &path : files) {
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly))
                fail(failure);
            // Only the file name is stored, so the file's folder is not kept in the archive.
            writeEntry(a.get(), QFileInfo(path).fileName(), in.size(),
                       [&](char *out, qint64 max) { return in.read(out, max); }, failure);
        }
        if (archive_write_close(a.get()) != ARCHIVE_OK)
            fail(failure, a.get());
    }
    // The archive is complete on disk before anyone is told it exists.
    QFile f(archivePath);
    // The file is reopened only to fsync it; done is set after that succeeds, so Cleanup keeps the
    // file.
    if (!f.open(QIODevice::ReadWrite) || ::fsync(f.handle()) != 0)
        fail(failure);
    done = true;
}

QByteArray BackupArchive::readManifest(const QString &archivePath)
{
    auto a = openReader(archivePath);
    archive_entry *entry = nullptr;
    while (archive_read_next_header(a.get(), &entry) == ARCHIVE_OK) {
        // Entries other than manifest.json are skipped without reading their data.
        if (QString::fromUtf8(archive_entry_pathname(entry)) != QLatin1String("manifest.json")) {
            archive_read_data_skip(a.get());
            continue;
        }
        const la_int64_t size = archive_entry_size(entry);
        // A manifest is accepted only if its declared size is between 0 and 1 MiB (1 << 20 bytes),
        // so a larger one is refused before any memory is allocated.
        if (size < 0 || size > (1 << 20))
            fail(unreadable(archivePath));
        QByteArray data(int(size), Qt::Uninitialized);
        if (archive_read_data(a.get(), data.data(), size_t(size)) != size)
            fail(unreadable(archivePath), a.get());
        return data;
    }
    // Reaching the end without finding the manifest, or hitting a header error, is treated as an
    // unreadable copy.
    fail(unreadable(archivePath), a.get());
}

QStringList BackupArchive::extract(const QString &archivePath, const QString &folder)
{
    auto a = openReader(archivePath);
    QStringList names;
    archive_entry *entry = nullptr;
    int r;
    while ((r = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
        const QString name = QString::fromUtf8(archive_entry_pathname(entry));
        // Entries with unsafe names or types other than regular files are skipped instead of
        // failing the whole extraction.
        if (!safeName(name) || archive_entry_filetype(entry) != AE_IFREG) {
            archive_read_data_skip(a.get());
            continue;
        }
        QFile out(folder + QLatin1Char('/') + name);
        // An existing file with the same name in the folder is truncated and overwritten.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail(unreadable(archivePath));
        const void *block = nullptr;
        size_t length = 0;
        la_int64_t offset = 0;
        int b;
        while ((b = archive_read_data_block(a.get(), &block, &length, &offset)) == ARCHIVE_OK) {
            // Each block is written at the offset libarchive reports, so gaps between blocks keep
            // their place in the output file.
            if (!out.seek(offset) || out.write(static_cast<const char *>(block), qint64(length)) != qint64(length))
                fail(unreadable(archivePath));
        }
        // The inner loop has to end at ARCHIVE_EOF; any other code means the entry's data was
        // damaged.
        if (b != ARCHIVE_EOF)
            fail(unreadable(archivePath), a.get());
        names << name;
    }
    if (r != ARCHIVE_EOF)
        fail(unreadable(archivePath), a.get());
    // The names are returned in archive order and include manifest.json when the archive contains
    // it.
    return names;
}

} // namespace molvar
