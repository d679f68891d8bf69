#include "csvreader.h"

#include "databaseerror.h"

#include <QIODevice>

namespace molvar {

namespace {

constexpr qint64 kBlock = 64 * 1024;
const QChar kQuote = QLatin1Char('"');
const QChar kComma = QLatin1Char(',');
const QChar kLf = QLatin1Char('\n');
const QChar kCr = QLatin1Char('\r');
const QString kNotUtf8 = QStringLiteral("el archivo no está codificado en UTF-8");

// Whether `tail`, the last bytes of the input, ends before the last UTF-8
// sequence it begins is complete (a lead byte expecting more continuation
// bytes than follow it).
bool endsInsideCharacter(const QByteArray &tail)
{
    int continuations = 0;
    for (qsizetype i = tail.size() - 1; i >= 0; --i) {
        const auto b = static_cast<unsigned char>(tail.at(i));
        if ((b & 0xC0) == 0x80) {
            ++continuations;
            continue;
        }
        const int length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return continuations + 1 < length;
    }
    return false;
}

} // namespace

CsvReader::CsvReader(QIODevice &device)
    : m_device(device)
    , m_decoder(QStringDecoder::Utf8)
{
}

void CsvReader::malformed(qint64 line, const QString &what) const
{
    throw DatabaseError(OtherError, QStringLiteral("Línea %1 del archivo: %2").arg(line).arg(what));
}

bool CsvReader::ensure()
{
    while (m_pos >= m_buffer.size()) {
        if (m_deviceDone)
            return false;
        const QByteArray block = m_device.read(kBlock);
        if (block.isEmpty()) {
            // The decoder keeps the bytes of a character cut by the end of
            // a block for the next one; a character cut by the end of the
            // file is malformed input, not a character to drop.
            m_deviceDone = true;
            m_buffer.clear();
            if (endsInsideCharacter(m_tail))
                malformed(m_line, kNotUtf8);
        } else {
            m_buffer = m_decoder(block);
            m_tail = QByteArray(m_tail + block).right(3);
        }
        m_pos = 0;
        if (m_decoder.hasError() && m_badChar < 0) {
            // The decoder puts a replacement character where the bad bytes
            // were: the error is reported when the reader gets there, with
            // the line it is on (always within this block, as the reader
            // consumes a block before it reads the next).
            m_badChar = m_buffer.indexOf(QChar(QChar::ReplacementCharacter));
            if (m_badChar < 0)
                malformed(m_line, kNotUtf8);
        }
        if (!m_started && !m_buffer.isEmpty()) {
            m_started = true;
            if (m_buffer.front() == QChar(0xFEFF))
                m_pos = 1;
        }
    }
    return true;
}

bool CsvReader::next(QStringList &cells)
{
    cells.clear();
    if (!ensure())
        return false;
    m_recordLine = m_line;

    enum class State { CellStart, Unquoted, Quoted, AfterQuote };
    State state = State::CellStart;
    QString cell;

    auto endOfLine = [this](QChar c) {
        if (c == kCr && ensure() && m_buffer.at(m_pos) == kLf)
            ++m_pos;
        ++m_line;
    };

    for (;;) {
        if (!ensure()) {
            if (state == State::Quoted)
                malformed(m_recordLine, QStringLiteral("falta la comilla que cierra un campo"));
            cells.append(cell);
            return true;
        }
        if (m_pos == m_badChar)
            malformed(m_line, kNotUtf8);
        const QChar c = m_buffer.at(m_pos++);
        switch (state) {
        case State::CellStart:
            if (c == kQuote) {
                state = State::Quoted;
                break;
            }
            state = State::Unquoted;
            [[fallthrough]];
        case State::Unquoted:
            if (c == kComma) {
                cells.append(cell);
                cell.clear();
                state = State::CellStart;
            } else if (c == kLf || c == kCr) {
                endOfLine(c);
                cells.append(cell);
                return true;
            } else {
                cell.append(c);
            }
            break;
        case State::Quoted:
            if (c == kQuote) {
                if (ensure() && m_buffer.at(m_pos) == kQuote) {
                    cell.append(kQuote);
                    ++m_pos;
                } else {
                    state = State::AfterQuote;
                }
            } else {
                if (c == kLf)
                    ++m_line;
                cell.append(c);
            }
            break;
        case State::AfterQuote:
            if (c == kComma) {
                cells.append(cell);
                cell.clear();
                state = State::CellStart;
            } else if (c == kLf || c == kCr) {
                endOfLine(c);
                cells.append(cell);
                return true;
            } else {
                malformed(m_line, QStringLiteral("hay texto después de la comilla que cierra un campo"));
            }
            break;
        }
    }
}

} // namespace molvar
