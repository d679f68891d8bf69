#include "demorandom.h"

namespace molvar {

namespace {

quint64 splitmix(quint64 &x)
{
    quint64 z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

quint64 rotl(quint64 x, int k)
{
    return (x << k) | (x >> (64 - k));
}

} // namespace

DemoRandom::DemoRandom(quint64 seed)
{
    quint64 x = seed;
    for (quint64 &s : m_s)
        s = splitmix(x);
}

quint64 DemoRandom::next()
{
    const quint64 result = rotl(m_s[1] * 5, 7) * 9;
    const quint64 t = m_s[1] << 17;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = rotl(m_s[3], 45);
    return result;
}

int DemoRandom::below(int bound)
{
    if (bound <= 0)
        return 0;
    // Multiply-shift: the slight bias of a 32-bit draw does not matter here,
    // and it needs no rejection loop, so every call costs one draw.
    return int(((next() >> 32) * quint64(bound)) >> 32);
}

int DemoRandom::between(int low, int high)
{
    return high <= low ? low : low + below(high - low + 1);
}

double DemoRandom::unit()
{
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

bool DemoRandom::chance(double probability)
{
    return unit() < probability;
}

int DemoRandom::skewed(int count)
{
    if (count <= 1)
        return 0;
    // A bound drawn first, then an index below it: index i comes out with
    // probability (H(count) - H(i)) / count, integers only.
    return below(below(count) + 1);
}

} // namespace molvar
