#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace molvar {

// The .MB file beside a Paradox table, which holds the memos and binary
// values that do not fit in their records. Read here rather than through
// pxlib, whose reading of these files is not safe on the versions the
// distributions ship.
//
// A memo or blob field of a record ends in ten bytes: the value's place in
// this file (block offset, and in the low byte its slot in a block shared
// by small values, 0xFF for a block of its own), its size and a
// modification number; the bytes before them hold the start of the value,
// which is the whole value when it fits there.
class BlobFile
{
public:
    // Does not open: a table without memo values needs no such file.
    explicit BlobFile(const QString &path);

    bool exists() const;
    const QString &path() const { return m_path; }

    // The value of a memo or blob field whose bytes in the record are
    // `field` (`length` of them). An empty array for an empty value. False
    // with `error` set when the value cannot be read (no file, a place
    // outside it, sizes that disagree).
    bool read(const char *field, int length, bool graphic, QByteArray &value, QString &error);

private:
    bool readAt(qint64 offset, qint64 size, QByteArray &out, QString &error);

    QString m_path;
    QFile m_file;
};

} // namespace molvar
