/*
 * Interns UTF-8 texts into one byte buffer and gives each distinct text a dense id; m_offsets
 * brackets each text, so bytes(id) spans m_offsets[id] to m_offsets[id + 1]. An open-addressing
 * table of id + 1 values finds an existing id by hash and byte comparison, and grow() doubles it
 * once it is past half full. rank() and folded() build their tables for every id at once, on first
 * use, and rebuild them whenever the number of texts has changed.
 */
#include "textpool.h"

#include "textfold.h"

#include <algorithm>
#include <numeric>

namespace molvar {

// Offsets {0, 0} make id 0 the empty text before anything is interned; the slot count must stay a
// power of two for the masks to work.
TextPool::TextPool()
    : m_offsets{0, 0}
    , m_slots(64, 0)
{
}

uint64_t TextPool::hash(QByteArrayView utf8) const
{
    // FNV-1a: short names, no need for more.
    uint64_t h = 14695981039346656037ull;
    for (const char c : utf8)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

uint32_t TextPool::intern(QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return 0;
    const size_t mask = m_slots.size() - 1;
    size_t slot = size_t(hash(utf8)) & mask;
    // Linear probing: a non-zero slot holds id + 1, so a slot whose bytes match returns the
    // existing id.
    while (m_slots[slot] != 0) {
        const uint32_t id = m_slots[slot] - 1;
        if (bytes(id) == utf8)
            return id;
        slot = (slot + 1) & mask;
    }
    const auto id = uint32_t(m_offsets.size() - 1);
    m_bytes.append(utf8.data(), size_t(utf8.size()));
    m_offsets.push_back(uint32_t(m_bytes.size()));
    m_slots[slot] = id + 1;
    // Clearing m_ranks makes the next rank() rebuild, since a new text can shift the ranks of
    // older ids.
    m_ranks.clear();
    // The count includes id 0: with 64 slots, interning the 32nd text makes 33 × 2 > 64, and the
    // table doubles to 128.
    if ((m_offsets.size() - 1) * 2 > m_slots.size())
        grow();
    return id;
}

void TextPool::grow()
{
    std::vector<uint32_t> slots(m_slots.size() * 2, 0);
    const size_t mask = slots.size() - 1;
    for (uint32_t id = 1; id + 1 < m_offsets.size(); ++id) {
        size_t slot = size_t(hash(bytes(id))) & mask;
        while (slots[slot] != 0)
            slot = (slot + 1) & mask;
        slots[slot] = id + 1;
    }
    m_slots.swap(slots);
}

QByteArrayView TextPool::bytes(uint32_t id) const
{
    return QByteArrayView(m_bytes.data() + m_offsets[id], qsizetype(m_offsets[id + 1] - m_offsets[id]));
}

QString TextPool::text(uint32_t id) const
{
    if (id == 0)
        return QString();
    const QByteArrayView b = bytes(id);
    return QString::fromUtf8(b.data(), b.size());
}

uint32_t TextPool::rank(uint32_t id) const
{
    if (m_ranks.size() != size_t(size())) {
        const int n = size();
        std::vector<std::string> keys(static_cast<size_t>(n));
        for (int i = 1; i < n; ++i) {
            const QByteArrayView b = bytes(uint32_t(i));
            TextFold::sortKeyUtf8(b.data(), int(b.size()), keys[size_t(i)]);
        }
        std::vector<uint32_t> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0u);
        // The empty text (id 0, empty key) comes first.
        std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            if (keys[a] != keys[b])
                return keys[a] < keys[b];
            // Distinct texts never tie on bytes, so every id gets its own rank.
            return bytes(a) < bytes(b);
        });
        m_ranks.assign(size_t(n), 0);
        for (int r = 0; r < n; ++r)
            m_ranks[order[size_t(r)]] = uint32_t(r);
    }
    return m_ranks[id];
}

const QString &TextPool::folded(uint32_t id) const
{
    if (m_folded.size() != size_t(size())) {
        m_folded.resize(size_t(size()));
        for (int i = 1; i < size(); ++i)
            m_folded[size_t(i)] = TextFold::fold(text(uint32_t(i)));
    }
    return m_folded[id];
}

void TextPool::squeeze()
{
    m_bytes.shrink_to_fit();
    m_offsets.shrink_to_fit();
}

size_t TextPool::memoryUsed() const
{
    return m_bytes.capacity() + m_offsets.capacity() * 4 + m_slots.capacity() * 4;
}

} // namespace molvar
