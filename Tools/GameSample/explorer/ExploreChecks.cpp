// What the explorer's checks share (ExploreChecks.h): a request's pair and the seeded generator.

#include "Tools/GameSample/explorer/ExploreChecks.h"

#include <cstdio>

namespace GameExplore
{
std::string Tenths(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

std::string PairText(const Pair& pair) { return "(" + std::to_string(pair.first) + "," + std::to_string(pair.second) + ")"; }

Random::Random(uint64_t seed) : m_State(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull)
{
    if (m_State == 0)
        m_State = 0x2545F4914F6CDD1Dull;
    for (int i = 0; i < 4; ++i)
        Next();
}

uint64_t Random::Next()
{
    m_State ^= m_State >> 12;
    m_State ^= m_State << 25;
    m_State ^= m_State >> 27;
    return m_State * 0x2545F4914F6CDD1Dull;
}

double Random::Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }

int32_t Random::Below(int32_t n) { return n <= 0 ? 0 : int32_t(Next() % uint64_t(n)); }

double Random::Between(double low, double high) { return low + (high - low) * Unit(); }

int32_t Random::Weighted(const std::vector<double>& weights)
{
    double total = 0;
    for (double w : weights)
        total += w > 0 ? w : 0;
    if (!(total > 0))
        return -1;
    double at = Unit() * total;
    int32_t last = -1;
    for (size_t i = 0; i < weights.size(); ++i)
    {
        if (!(weights[i] > 0))
            continue;
        last = int32_t(i);
        if (at < weights[i])
            return last;
        at -= weights[i];
    }
    return last;
}
} // namespace GameExplore
