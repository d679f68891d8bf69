#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace molvar {

// The distinct texts of one column of "Modo simple", each stored once as
// UTF-8 in one buffer and named by a 32-bit id: a million rows that name
// four hundred clinics hold four hundred strings. Id 0 is the empty text.
//
// rank(id) orders the ids as the lists order names (TextFold::sortKey, then
// the bytes), so sorting a column compares integers; folded(id) is the text
// as the word search compares it, for the in-memory filter. Both are worked
// out once per distinct text, when first asked for.
class TextPool
{
public:
    TextPool();

    uint32_t intern(QByteArrayView utf8);
    int size() const { return int(m_offsets.size()) - 1; }
    QByteArrayView bytes(uint32_t id) const;
    QString text(uint32_t id) const;
    uint32_t rank(uint32_t id) const;
    const QString &folded(uint32_t id) const;
    // Gives back the room the buffers grew into while loading.
    void squeeze();
    size_t memoryUsed() const;

private:
    void grow();
    uint64_t hash(QByteArrayView utf8) const;

    std::string m_bytes;
    std::vector<uint32_t> m_offsets;   // start of each text; one past the last
    std::vector<uint32_t> m_slots;     // open addressing: id + 1, 0 free
    mutable std::vector<uint32_t> m_ranks;
    mutable std::vector<QString> m_folded;
};

} // namespace molvar
