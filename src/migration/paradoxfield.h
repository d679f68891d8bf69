#pragma once

#include <QString>

namespace molvar {

// The field types a Paradox table declares, with the codes its header
// stores them by.
enum class ParadoxType {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FmtMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

// One field of a Paradox table as its header declares it: the name in
// UTF-8, the type and the bytes it takes in a record (for alpha fields the
// width in characters; for memos and blobs the part kept in the record).
struct ParadoxField
{
    QString name;
    ParadoxType type = ParadoxType::Alpha;
    int length = 0;

    // "alfanumérico", "fecha", ... for messages; empty for a code that is
    // no Paradox type.
    static QString typeName(ParadoxType type);
};

} // namespace molvar
