/*
 * Reads a Paradox .DB file row by row into QVariants, taking memo and binary fields from the .MB
 * file beside it. open() first checks the fixed header and the chain of data blocks directly from
 * the file. Only then does it hand the file to pxlib, whose parsed header must agree on field
 * count and record size. It then builds the field list with each field's byte offset in a record,
 * the decoder for the header's code page, and the blob reader. readRow() needs a successful
 * open(): it has pxlib copy one record into a reused buffer and decodes each field at its offset
 * by type, and failures leave a message in m_error instead of throwing.
 */
#include "paradoxtable.h"

#include "blobfile.h"
#include "codepagetext.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

// pxlib declares its functions without C linkage for C++.
extern "C" {
#include <paradox.h>
}

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace molvar {

namespace {

// Paradox counts days from 1 January of year 1 (day 1); the Julian day
// number of that day is 1721426.
constexpr qint64 kJulianDayOffset = 1721425;
// Milliseconds in a day. Time fields hold milliseconds since midnight, and readRow divides
// timestamps by this to get their day.
constexpr qint64 kMsPerDay = 86400000;

// pxlib reports problems to this handler; the last one is kept for the
// message of the operation that failed.
void collectError(pxdoc_t *, int, const char *message, void *data)
{
    // Only the latest message is kept, in the QString passed as data (Doc::lastError); earlier
    // ones are overwritten.
    if (data && message)
        *static_cast<QString *>(data) = QString::fromLocal8Bit(message).trimmed();
}

// The size of a Paradox file's fixed header: nothing shorter is a table.
constexpr qint64 kMinimumFileSize = 0x58;

// Numbers are stored big-endian with the sign bit flipped, so that their
// bytes sort as the numbers do; all bytes zero is an empty field. Gives the
// two's complement bits of the value.
bool storedInteger(const char *data, int size, quint64 &value)
{
    // Bytes are read most significant first, then the top bit is flipped. For example, the two
    // bytes 0x80 0x05 give 0x8005 and so 5, while 0x7F 0xFB give 0xFFFB, which the caller narrows
    // to qint16 as -5. All-zero bytes return false and leave value untouched.
    const auto *u = reinterpret_cast<const unsigned char *>(data);
    quint64 raw = 0;
    for (int i = 0; i < size; ++i)
        raw = raw << 8 | u[i];
    if (raw == 0)
        return false;
    const quint64 sign = quint64(1) << (size * 8 - 1);
    value = raw ^ sign;
    return true;
}

// Doubles: big-endian; a positive value has its sign bit set, a negative one
// has every bit inverted.
bool storedDouble(const char *data, double &value)
{
    const auto *u = reinterpret_cast<const unsigned char *>(data);
    quint64 raw = 0;
    for (int i = 0; i < 8; ++i)
        raw = raw << 8 | u[i];
    if (raw == 0)
        return false;
    const quint64 sign = quint64(1) << 63;
    // A set top bit marks a positive value, so only that bit is cleared; otherwise every bit is
    // inverted, which also restores a negative double's sign bit. The bits are then copied, not
    // converted, into the double.
    raw = (raw & sign) ? raw ^ sign : ~raw;
    std::memcpy(&value, &raw, sizeof value);
    return true;
}

// Stops at the first NUL within the field's length, so the padding after a shorter text is
// dropped. A text that fills the whole field is decoded without needing a terminator.
QString textOf(const CodePageText &text, const char *data, int length)
{
    int size = 0;
    while (size < length && data[size] != '\0')
        ++size;
    return text.decode(data, size);
}

} // namespace

// Owns the pxlib document. The destructor closes and frees it, so every early return of open()
// after PX_new3 still releases it. lastError is where collectError writes.
struct ParadoxTable::Doc
{
    pxdoc_t *doc = nullptr;
    QString lastError;
    ~Doc()
    {
        if (doc) {
            PX_close(doc);
            PX_delete(doc);
        }
    }
};

ParadoxTable::ParadoxTable(const QString &path)
    : m_path(path)
{
}

ParadoxTable::~ParadoxTable() = default;

int ParadoxTable::codePage() const
{
    // Returns 0 until open() has created the decoder. After that it returns the decoder's page,
    // which may differ from the declared one.
    return m_text ? m_text->codePage() : 0;
}

bool ParadoxTable::open()
{
    const QString name = QFileInfo(m_path).fileName();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("No se puede abrir %1: %2").arg(name, file.errorString());
        return false;
    }
    // pxlib trusts the header's sizes; check them against the file before
    // handing it over so that a damaged header is refused here.
    const QByteArray head = file.read(kMinimumFileSize);
    if (head.size() < kMinimumFileSize) {
        m_error = QStringLiteral("%1 no es una tabla Paradox: el archivo es demasiado corto").arg(name);
        return false;
    }
    const auto *h = reinterpret_cast<const unsigned char *>(head.constData());
    // Two-byte header values are little-endian: for example, bytes 0x00 0x02 give a record size of
    // 512.
    const int recordSize = h[0] | h[1] << 8;
    const int headerSize = h[2] | h[3] << 8;
    const int fileType = h[4];
    const int blockSize = h[5]; // in kilobytes
    const int fieldCount = h[0x21] | h[0x22] << 8;
    // Only the two table file types pass. Block sizes must be one of the listed kilobyte counts,
    // and from 1 to 255 fields are accepted.
    const bool typeOk = fileType == pxfFileTypIndexDB || fileType == pxfFileTypNonIndexDB;
    const bool blockOk = blockSize == 1 || blockSize == 2 || blockSize == 3 || blockSize == 4 || blockSize == 8
                         || blockSize == 16 || blockSize == 32;
    if (!typeOk || !blockOk || recordSize <= 0 || headerSize < kMinimumFileSize || headerSize > file.size()
        || fieldCount <= 0 || fieldCount > 255) {
        m_error = QStringLiteral("%1 no es una tabla Paradox o su cabecera está dañada").arg(name);
        return false;
    }
    // The data after the header must be whole blocks. With 2 KB blocks, 4096 data bytes hold 2
    // blocks, while 4000 bytes are refused.
    const qint64 dataSize = file.size() - headerSize;
    if (dataSize % (qint64(blockSize) * 1024) != 0) {
        m_error = QStringLiteral("%1 está dañado: su tamaño no corresponde a bloques completos").arg(name);
        return false;
    }
    // The rows the chain of data blocks holds must be the rows the header
    // counts: pxlib reads by the header's count.
    const qint64 blockBytes = qint64(blockSize) * 1024;
    const qint64 blocks = dataSize / blockBytes;
    // The four-byte row count is assembled through quint32, so a high top byte cannot make it
    // negative.
    const qint64 headerRows = qint64(quint32(h[6] | h[7] << 8 | h[8] << 16 | quint32(h[9]) << 24));
    qint64 blockRows = 0;
    // Blocks are numbered from 1 and 0 ends the chain; block n starts at headerSize + (n - 1) *
    // blockBytes.
    int block = h[0x0E] | h[0x0F] << 8;
    // seen counts the blocks visited. A chain longer than the file's block count must loop back on
    // itself, so it is refused rather than followed forever.
    for (qint64 seen = 0; block != 0; ++seen) {
        if (block > blocks || seen >= blocks || !file.seek(headerSize + (block - 1) * blockBytes)) {
            m_error = QStringLiteral("%1 está dañado: la cadena de bloques de datos está rota").arg(name);
            return false;
        }
        const QByteArray b = file.read(6);
        if (b.size() < 6) {
            m_error = QStringLiteral("%1 está dañado: la cadena de bloques de datos está rota").arg(name);
            return false;
        }
        const auto *u = reinterpret_cast<const unsigned char *>(b.constData());
        // The last two of the six bytes read form a signed little-endian value. A block counts
        // added / recordSize + 1 rows, and none when that value is negative: with 100-byte
        // records, 200 gives 3 rows.
        const qint16 added = qint16(quint16(u[4] | u[5] << 8));
        if (added >= 0)
            blockRows += added / recordSize + 1;
        // The first two bytes give the number of the next block in the chain.
        block = u[0] | u[1] << 8;
    }
    if (blockRows != headerRows) {
        m_error = QStringLiteral("%1 está dañado: la cabecera cuenta %2 filas y sus bloques guardan %3")
                      .arg(name)
                      .arg(headerRows)
                      .arg(blockRows);
        return false;
    }
    // The file is closed here because pxlib opens the file itself by name.
    file.close();

    m_doc = std::make_unique<Doc>();
    // The last argument reaches collectError as its data, so pxlib's messages land in lastError
    // for the error texts below.
    m_doc->doc = PX_new3(collectError, nullptr, nullptr, nullptr, &m_doc->lastError);
    if (!m_doc->doc) {
        m_error = QStringLiteral("No se puede leer %1: falta memoria").arg(name);
        return false;
    }
    const QByteArray local = QFile::encodeName(m_path);
    if (PX_open_file(m_doc->doc, local.constData()) < 0) {
        m_error = QStringLiteral("%1 no es una tabla Paradox o su cabecera está dañada (%2)")
                      .arg(name, m_doc->lastError);
        // The document is freed without PX_close and set to null, so the destructor does not close
        // a document that never opened.
        PX_delete(m_doc->doc);
        m_doc->doc = nullptr;
        return false;
    }
    pxhead_t *px = m_doc->doc->px_head;
    // pxlib's parsed header must agree with the bytes checked above, and a negative record count
    // is refused as well.
    if (!px || px->px_numfields != fieldCount || px->px_recordsize != recordSize || px->px_numrecords < 0) {
        m_error = QStringLiteral("%1 no es una tabla Paradox o su cabecera está dañada").arg(name);
        return false;
    }
    if (px->px_encryption != 0) {
        m_error = QStringLiteral("%1 está protegida con contraseña").arg(name);
        return false;
    }
    m_declaredCodePage = px->px_doscodepage;
    // This decoder serves field names, alpha fields and memo texts alike.
    m_text = std::make_unique<CodePageText>(m_declaredCodePage);

    int offset = 0;
    // Offsets are the running sum of field lengths in declaration order. For example, fields of
    // 10, 4 and 8 bytes start at 0, 10 and 14, making a 22-byte record.
    for (int i = 0; i < px->px_numfields; ++i) {
        const pxfield_t &f = px->px_fields[i];
        ParadoxField field;
        field.name = f.px_fname ? textOf(*m_text, f.px_fname, int(qstrlen(f.px_fname))).trimmed() : QString();
        field.type = ParadoxType(static_cast<unsigned char>(f.px_ftype));
        // typeName is empty for a type code ParadoxField does not know. This refuses the whole
        // table here, instead of failing on each row in readRow.
        if (ParadoxField::typeName(field.type).isEmpty()) {
            m_error = QStringLiteral("%1 está dañado: el campo %2 tiene un tipo desconocido (%3)")
                          .arg(name, field.name)
                          .arg(int(field.type));
            return false;
        }
        field.length = f.px_flen;
        m_fields.append(field);
        m_offsets.append(offset);
        offset += f.px_flen;
    }
    // The field lengths must add up exactly to the header's record size, or the offsets would read
    // past or short of each record.
    if (offset != recordSize) {
        m_error = QStringLiteral("%1 está dañado: sus campos no ocupan el registro").arg(name);
        return false;
    }
    m_rowCount = PX_get_num_records(m_doc->doc);
    // This one buffer is reused by every readRow call.
    m_record.resize(recordSize);

    const QFileInfo info(m_path);
    // The memo file has the table's name with the extension .MB, in the
    // case the folder spells it.
    QString blobPath = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".MB");
    // The compare keeps only an entry equal to the memo name ignoring case, and the last match
    // wins. With no match, the upper-case .MB path built above is kept.
    const QStringList entries = info.dir().entryList({info.completeBaseName() + QStringLiteral(".mb")},
                                                     QDir::Files);
    for (const QString &entry : entries) {
        if (entry.compare(info.completeBaseName() + QStringLiteral(".mb"), Qt::CaseInsensitive) == 0)
            blobPath = info.path() + QLatin1Char('/') + entry;
    }
    m_blobs = std::make_unique<BlobFile>(blobPath);
    return true;
}

bool ParadoxTable::readRow(int row, QVariantList &values)
{
    // values is sized to the field count before any check. A caller therefore gets one slot per
    // field, all invalid, even when the read fails.
    values = QVariantList(m_fields.size());
    // row is 0-based; the message shows it 1-based.
    if (!m_doc || !m_doc->doc || row < 0 || row >= m_rowCount) {
        m_error = QStringLiteral("No existe la fila %1").arg(row + 1);
        return false;
    }
    pxdoc_t *doc = m_doc->doc;
    if (!PX_get_record(doc, row, m_record.data())) {
        m_error = QStringLiteral("%1 está dañado: no se puede leer la fila %2 (%3)")
                      .arg(QFileInfo(m_path).fileName())
                      .arg(row + 1)
                      .arg(m_doc->lastError);
        return false;
    }
    for (int i = 0; i < m_fields.size(); ++i) {
        const ParadoxField &field = m_fields.at(i);
        char *data = m_record.data() + m_offsets.at(i);
        const int len = field.length;
        QVariant &v = values[i];
        switch (field.type) {
        // An alpha field whose first byte is NUL is empty and stays an invalid QVariant, as does
        // any numeric field whose bytes are all zero.
        case ParadoxType::Alpha:
            if (data[0] != '\0')
                v = textOf(*m_text, data, len);
            break;
        case ParadoxType::Short:
            // raw holds two's complement bits, so narrowing through quint16 to qint16 restores the
            // sign.
            if (quint64 raw; storedInteger(data, 2, raw))
                v = int(qint16(quint16(raw)));
            break;
        case ParadoxType::Long:
        case ParadoxType::AutoInc:
            if (quint64 raw; storedInteger(data, 4, raw))
                v = int(qint32(quint32(raw)));
            break;
        case ParadoxType::Number:
        case ParadoxType::Currency:
            if (double value; storedDouble(data, value))
                v = value;
            break;
        case ParadoxType::Bcd: {
            char *text = nullptr;
            if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char *>(data), field.length, &text) > 0 && text) {
                v = QString::fromLatin1(text).toDouble();
                doc->free(doc, text);
            }
            break;
        }
        case ParadoxType::Logical:
            // Logical uses one byte: 0x80 gives false, 0x81 gives true, and 0x00 is empty.
            if (quint64 raw; storedInteger(data, 1, raw))
                v = raw != 0;
            break;
        case ParadoxType::Date:
            // Day 0 comes before the first day Paradox counts: some writers
            // store an empty date so. Other days before it, or past what a
            // date holds, are a broken date (an invalid QDate).
            if (quint64 raw; storedInteger(data, 4, raw) && qint32(quint32(raw)) != 0) {
                const qint32 day = qint32(quint32(raw));
                // Day 1 maps to Julian day 1721426. A negative day gives an invalid QDate, which
                // is a broken date rather than an empty one.
                const QDate date = day > 0 ? QDate::fromJulianDay(qint64(day) + kJulianDayOffset) : QDate();
                v = QVariant(date);
            }
            break;
        case ParadoxType::Time:
            if (quint64 raw; storedInteger(data, 4, raw)) {
                const qint32 ms = qint32(quint32(raw));
                // A time outside 0 to 86399999 ms becomes an invalid QTime, a broken time rather
                // than an empty one.
                v = QVariant(ms >= 0 && ms < kMsPerDay ? QTime::fromMSecsSinceStartOfDay(ms) : QTime());
            }
            break;
        case ParadoxType::Timestamp:
            if (double value; storedDouble(data, value) && value != 0) {
                QDateTime moment;
                // A value under one day would fall before day 1, and the 1e17 limit keeps llround
                // within qint64. Anything else out of range, including NaN or infinity, stays an
                // invalid QDateTime. For example, 86400000 gives day 1 at 00:00.
                if (std::isfinite(value) && value >= kMsPerDay && value < 1e17) {
                    const qint64 ms = qint64(std::llround(value));
                    moment = QDateTime(QDate::fromJulianDay(ms / kMsPerDay + kJulianDayOffset),
                                       QTime::fromMSecsSinceStartOfDay(int(ms % kMsPerDay)));
                }
                v = QVariant(moment);
            }
            break;
        case ParadoxType::Bytes: {
            // Trailing NULs are padding, as for alpha fields.
            int size = len;
            while (size > 0 && data[size - 1] == '\0')
                --size;
            if (size > 0)
                v = QByteArray(data, size);
            break;
        }
        case ParadoxType::Memo:
        case ParadoxType::FmtMemo:
        case ParadoxType::Blob:
        case ParadoxType::Ole:
        case ParadoxType::Graphic: {
            QByteArray bytes;
            QString problem;
            // The field's bytes in the record are handed to BlobFile, with a flag set only for
            // graphic fields. A memo that cannot be read fails the whole row.
            if (!m_blobs->read(data, len, field.type == ParadoxType::Graphic, bytes, problem)) {
                m_error = QStringLiteral("Fila %1, campo %2: %3").arg(row + 1).arg(field.name, problem);
                return false;
            }
            // An empty memo or blob leaves the value invalid, as an empty field.
            if (bytes.isEmpty())
                break;
            // Memo texts are decoded with the table's code page and cut at their first NUL. The
            // other types stay raw bytes.
            if (field.type == ParadoxType::Memo || field.type == ParadoxType::FmtMemo)
                v = textOf(*m_text, bytes.constData(), int(bytes.size()));
            else
                v = bytes;
            break;
        }
        // Kept as a guard, although open() already refuses unknown type codes.
        default:
            m_error = QStringLiteral("Campo %1: tipo de campo Paradox desconocido (%2)")
                          .arg(field.name)
                          .arg(int(field.type));
            return false;
        }
    }
    return true;
}

} // namespace molvar
