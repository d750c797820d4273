#include "Game/Data/Roles/RoleFormula.h"

#include <algorithm>
#include <cmath>

namespace Game::RoleFormula
{
namespace
{
float F(int64_t v) { return static_cast<float>(v); }
} // namespace

int32_t FloorToInt(float v)
{
    if (!(v == v))
        return 0;
    const float f = std::floor(v);
    if (f >= 2147483648.0f)
        return INT32_MAX;
    if (f < -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(f);
}

float LevelFactor(int32_t level)
{
    if (level > 100)
        return 1.0f;
    return F(FloorToInt(F(level) * 0.1f)) * 0.1f * 0.5f + 0.5f;
}

int32_t Primary(int32_t growth, int32_t base, int32_t sum, float e, float m, int32_t level, int64_t perThousand)
{
    const int32_t g = FloorToInt(F(growth) * e * 0.1f * F(level));
    return FloorToInt(m * F(g + base + sum) * (F(perThousand) * 0.001f + 1.0f));
}

void Secondaries(int32_t* s, const SecondaryInputs& in)
{
    auto c = [&](int32_t n) { return in.coefficients[n - 1]; };
    auto xv = [&](int32_t k) { return in.block[k]; };
    auto xu = [&](int32_t k) { return F(static_cast<uint32_t>(in.block[k])); }; // entering as unsigned 32-bit
    const int32_t level = in.level;
    const float G = 1.0f / F(level + 10);
    const float W = in.weapon != 0 ? F(in.weapon) * 0.001f : 1.0f;
    auto pct = [&](int32_t j) { return F(xv(j) + xv(57)) * 0.001f + 1.0f; };
    const float x56 = F(xv(56));

    s[6] = FloorToInt(x56 + (xu(6) + (F(s[6]) + c(3) * F(s[1]) * 0.01f + c(4) * F(s[4]) * 0.01f) * pct(34)));
    s[7] = FloorToInt(x56 + (xu(7) + (F(s[7]) + c(5) * F(s[2]) * 0.01f + c(6) * F(s[3]) * 0.01f) * pct(35)));
    s[8] = static_cast<int32_t>((xv(8) + FloorToInt(F(s[8]) + c(8) * F(3 * s[3] + s[2]) * 0.01f * pct(36)) + xv(56)) & 0xFFFF);
    s[9] = FloorToInt(x56 + (xu(9) + (F(s[9]) + c(2) * (F(level * 50) + c(1) * F(s[4]) * 0.01f) * 0.01f) * pct(37)));
    s[10] = FloorToInt(x56 + (xu(10) + (F(s[10]) + c(7) * F(s[4]) * 0.01f) * pct(38)));
    const int32_t H = FloorToInt(F(s[5]) * G * 7.0f * c(9) * 0.01f);
    s[11] = FloorToInt(x56 + (F(xv(11)) + (F(s[11]) + W * F(H) * pct(39)))) & 0xFFFF;
    s[12] = static_cast<int32_t>((xv(12) + FloorToInt(F(s[12]) + c(10) * (F(s[5]) * G) * 0.01f)) & 0xFFFF);
    s[13] = static_cast<int32_t>((xv(13) + FloorToInt(F(s[13]) + c(11) * (F(s[5]) * G) * 0.01f)) & 0xFFFF);
    s[14] = std::min<int32_t>(50, static_cast<int32_t>((xv(14) + FloorToInt(c(12) * 30.0f * 0.01f + F(s[14]))) & 0xFF));
    s[15] = std::min<int32_t>(70, FloorToInt(F(s[15]) + (c(13) + 10.0f) * F(xv(15) + 1)) & 0xFF);
    s[16] = std::min<int32_t>(500, FloorToInt(c(14) / 100.0f * 300.0f + F(s[16]) + F(xv(16))) & 0xFFFF);
    s[17] = static_cast<int32_t>((xv(17) + s[17]) & 0xFFFF);
    s[18] = static_cast<int32_t>((xv(18) + s[18]) & 0xFFFF);
    s[19] = FloorToInt(c(15) + F(s[19]) + F(xv(19))) & 0xFFFF;
    s[20] = FloorToInt(c(16) + F(s[20]) + F(xv(20))) & 0xFFFF;
    s[21] = FloorToInt(F(std::min<int32_t>(in.equipLow, 2000) + s[21]) * (F(std::min<int64_t>(xv(49), 4000)) / 1000.0f + 1.0f)) & 0xFFFF;
    if (s[21] == 0)
        s[21] = 1;
    s[22] = static_cast<int32_t>(
        (std::min<int64_t>(xv(22), 7000) + FloorToInt(std::min(F(s[22]) + (c(18) * 0.01f + 1.0f) * (F(s[21]) * 0.05f), 3000.0f))) &
        0xFFFF);
    s[23] = FloorToInt(F(std::min<int32_t>(in.equipHigh, 2000) + s[23]) * (F(xv(51)) * 0.001f + 1.0f)) & 0xFFFF;
    s[24] = static_cast<int32_t>(
        (std::min<int64_t>(xv(24), 300) + FloorToInt(std::min(F(s[24]) + (c(19) * 0.01f + 1.0f) * (F(s[23]) * 0.0125f), 350.0f))) &
        0xFFFF);
    s[26] = FloorToInt(F(s[26]) + G * (c(17) * 0.05f * F(s[3])) * (F(xv(26)) * 0.01f + 1.0f)) & 0xFFFF;
    s[28] = std::min<int32_t>(10000, static_cast<int32_t>((s[28] + xv(28)) & 0xFFFF));
}

bool IsSumsSlot(int32_t index) { return index >= 1 && index <= 28 && index != 25 && index != 27; }

void AddToSums(int32_t index, int32_t value, int32_t* s)
{
    if (!IsSumsSlot(index))
        return;
    int32_t add = value;
    if (index == 14 || index == 15)
        add = value & 0xFF;
    else if (index == 8 || index >= 10)
        add = value & 0xFFFF;
    s[index] += add;
}

bool SkillSlotOpen(int32_t slot, int32_t rank) { return rank > 5 || slot < 2 || (slot <= 4 && rank - 2 >= slot); }

bool ConditionHolds(int32_t code, int32_t group, int32_t place)
{
    const int32_t g = group, p = place;
    if (code == 1)
        return true;
    if (code == 2)
        return p < 3;
    if (code == 3)
        return p >= 3 && p <= 5;
    if (code == 4)
        return p >= 6 && p <= 8;
    if (code == 5)
        return p < 6;
    if (code == 6)
        return p >= 3 && p <= 8;
    if (code == 7)
        return (p >= 0 && p <= 2) || (p >= 6 && p <= 8);
    if (code >= 8 && code <= 27)
        return g == code - 8;
    if (code >= 28 && code <= 37)
        return g == code - 28;
    if (code >= 38 && code <= 57)
        return g == code - 37;
    return false;
}

int32_t WeightedStats(const int32_t* s, float s9, float s10)
{
    return (s[1] + s[2] + s[3] + s[4] + s[5]) * 3 + s[8] + (s[6] + s[7]) * 2 + FloorToInt(s9 * 1.8f) + FloorToInt(s10 * 1.5f) +
           s[11] * 2 + FloorToInt(F(s[12] + s[13]) * 1.3f) + FloorToInt(F(s[14] + s[15] + s[19] + s[20]) * 1.2f) + s[16] +
           FloorToInt(F(s[17] + s[18]) * 2.5f) + FloorToInt(F(s[21] + s[23]) * 1.5f) + FloorToInt(F(s[22] + s[24]) * 1.3f) +
           FloorToInt(F(s[26]) * 1.1f) + FloorToInt(F(s[28]) * 1.4f);
}

int32_t Power(const int32_t* s, float s9, float s10, uint16_t skillLevelTotal, bool main)
{
    const int32_t p = WeightedStats(s, s9, s10) + 100;
    return FloorToInt(F(static_cast<uint32_t>(p)) * 0.1f) + skillLevelTotal * (main ? 30 : 1);
}

float TableUnitFactor(uint32_t threshold6) { return (static_cast<float>(threshold6) / 2762.0f) * 0.01f; }

uint32_t TableUnitAttribute(float factor, uint32_t value, uint32_t growth)
{
    const float v = std::floor(factor * static_cast<float>(value) * static_cast<float>(growth));
    if (!(v > 0))
        return 0;
    return v >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}
} // namespace Game::RoleFormula
