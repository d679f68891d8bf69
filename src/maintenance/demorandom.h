#pragma once

#include <QtGlobal>

namespace molvar {

// The random source of the demo data: xoshiro256** seeded through
// splitmix64. The sequence depends on the seed alone - not on the compiler,
// the standard library or the platform - so a seed always gives the same
// laboratory, byte for byte. Not for anything that needs secrecy.
class DemoRandom
{
public:
    explicit DemoRandom(quint64 seed);

    quint64 next();
    // A whole number in [0, bound); 0 when bound <= 0.
    int below(int bound);
    // A whole number in [low, high], both included.
    int between(int low, int high);
    // A float in [0, 1).
    double unit();
    // True with the given probability.
    bool chance(double probability);
    // An index in [0, count) leaning to the start, the way surnames or the
    // sizes of customers spread: the first indexes come out several times
    // as often as the last ones.
    int skewed(int count);

private:
    quint64 m_s[4];
};

} // namespace molvar
