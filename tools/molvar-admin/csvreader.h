#pragma once

#include <QString>
#include <QStringDecoder>
#include <QStringList>

class QIODevice;

namespace molvar {

// Reads the records of UTF-8 CSV text (RFC 4180): cells separated by
// commas, records by LF or CRLF; a quoted cell may hold commas, line breaks
// and doubled quotes. A quote inside an unquoted cell is taken literally.
// A byte-order mark at the start is skipped.
//
// The device is read a block at a time, so a file of any size costs the
// memory of one record. Malformed input (invalid UTF-8, a character cut
// by the end of the file, a quote that is never closed, text after a
// closing quote) throws DatabaseError naming the line of the file.
class CsvReader
{
public:
    explicit CsvReader(QIODevice &device);

    // The cells of the next record; false at the end of the input.
    bool next(QStringList &cells);
    // Line of the file (1-based) where the record last read begins.
    qint64 recordLine() const { return m_recordLine; }

private:
    bool ensure();  // true when at least one more character is available
    [[noreturn]] void malformed(qint64 line, const QString &what) const;

    QIODevice &m_device;
    QStringDecoder m_decoder;
    QString m_buffer;
    QByteArray m_tail; // the last bytes read, to find a character cut by the end
    qsizetype m_pos = 0;
    qsizetype m_badChar = -1; // where invalid UTF-8 was found in m_buffer
    qint64 m_line = 1;
    qint64 m_recordLine = 0;
    bool m_started = false;
    bool m_deviceDone = false;
};

} // namespace molvar
