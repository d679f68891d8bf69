/*
 * Reads memo and blob values of Paradox records from the memo file beside the table. read decodes
 * the ten-byte trailer of a field and returns a value that fits in the record directly. Otherwise
 * it opens the file when first needed and follows the place either to a block of its own (type 2)
 * or to a slot in a shared block (type 3), checking the size stored there against the record's.
 * readAt does every positioned read, with bounds and short-read checks, so each failure returns
 * false with a message.
 */
#include "blobfile.h"

#include <QFileInfo>

namespace molvar {

namespace {

quint32 le32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    // Little-endian: bytes 01 02 03 04 give 0x04030201.
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

// A graphic value starts with eight bytes of its own header.
constexpr int kGraphicHeader = 8;

} // namespace

BlobFile::BlobFile(const QString &path)
    : m_path(path)
    , m_file(path)
{
}

bool BlobFile::exists() const
{
    return QFileInfo::exists(m_path);
}

bool BlobFile::readAt(qint64 offset, qint64 size, QByteArray &out, QString &error)
{
    // The size is checked first so that a place past the end reports a message naming the file
    // rather than a bare short read.
    if (offset < 0 || size < 0 || offset + size > m_file.size()) {
        error = QStringLiteral("el valor está fuera del archivo %1").arg(QFileInfo(m_path).fileName());
        return false;
    }
    if (!m_file.seek(offset)) {
        error = m_file.errorString();
        return false;
    }
    out = m_file.read(size);
    if (out.size() != size) {
        error = QStringLiteral("el archivo %1 está incompleto").arg(QFileInfo(m_path).fileName());
        return false;
    }
    return true;
}

bool BlobFile::read(const char *field, int length, bool graphic, QByteArray &value, QString &error)
{
    value.clear();
    // The trailer is the last ten bytes. For example, length 42 puts it at 32, with the place in
    // bytes 32..35 and the size in 36..39.
    const int leader = length - 10;
    if (leader < 0) {
        error = QStringLiteral("campo de memo demasiado corto");
        return false;
    }
    const quint32 place = le32(field + leader);
    const qint64 size = le32(field + leader + 4);
    if (size == 0)
        return true;
    // A value no longer than the part kept in the record is taken from the record's own bytes,
    // with no file access.
    if (size <= leader) {
        value = QByteArray(field, int(size));
        return true;
    }
    // The high 24 bits give the block offset and the low byte the slot. An offset of zero is taken
    // as no stored value.
    const qint64 offset = place & 0xFFFFFF00u;
    const int slot = int(place & 0xFFu);
    if (offset == 0)
        return true;
    // The file is opened lazily, so a table whose values all fit in their records never needs it.
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("falta el archivo de memos %1").arg(QFileInfo(m_path).fileName());
        return false;
    }
    QByteArray head;
    if (!readAt(offset, 3, head, error))
        return false;
    const int blockType = static_cast<unsigned char>(head.at(0));
    if (blockType == 2) {
        // A block of its own: type, block count, size, modification number,
        // then the value.
        const int headerSize = graphic ? 9 + kGraphicHeader : 9;
        if (slot != 0xFF) {
            error = QStringLiteral("referencia de memo no válida");
            return false;
        }
        if (!readAt(offset, 9, head, error))
            return false;
        // The size in the block header (bytes 3..6) must agree with the one in the record.
        if (le32(head.constData() + 3) != quint32(size)) {
            error = QStringLiteral("el tamaño del memo no coincide con el de su registro");
            return false;
        }
        // Graphic values skip their own eight-byte header, so eight fewer bytes are read.
        return readAt(offset + headerSize, graphic ? size - kGraphicHeader : size, value, error);
    }
    if (blockType == 3) {
        // A block shared by small values: a table of five-byte entries after
        // a twelve-byte header (start and length in units of 16 bytes, the
        // modification number, the bytes used of the last unit).
        QByteArray entry;
        // The entry for slot n sits 12 + 5n bytes into the block; slot 2, for instance, is at 22.
        if (!readAt(offset + 12 + qint64(slot) * 5, 5, entry, error))
            return false;
        const auto *e = reinterpret_cast<const unsigned char *>(entry.constData());
        // The length in units minus one, times 16, plus the bytes used of the last unit: 3 units
        // with 5 used give 2*16+5 = 37.
        const qint64 stored = (qint64(e[1]) - 1) * 16 + e[4];
        if (stored != size) {
            error = QStringLiteral("el tamaño del memo no coincide con el de su registro");
            return false;
        }
        const qint64 skip = graphic ? kGraphicHeader : 0;
        // The value starts e[0] units of 16 bytes into the block.
        return readAt(offset + qint64(e[0]) * 16 + skip, size - skip, value, error);
    }
    error = QStringLiteral("el memo apunta a un bloque que no es de datos");
    return false;
}

} // namespace molvar
