#pragma once
// The role calculator's formulas on plain numbers: the primary attributes from a role row's growth
// and base values, the secondary attributes from the primaries and a role type's coefficients, and
// the power from both. The game's role calculator (RoleCalc.h) gathers the numbers from its tables
// and the player's records; the test game server gathers the same numbers from its content and its
// state, and both reckon with these, so that the power the server counts is the game's.
//
// Float arithmetic is single precision in the order written; conversions to integers floor and
// saturate (NaN gives 0).

#include <cstdint>

namespace Game::RoleFormula
{
// The number of a bonus block's indices (0-57) and of a role type's coefficients.
constexpr int kBlockIndices = 58;
constexpr int kCoefficients = 19;

// Floor to a signed 32-bit integer, saturating; NaN gives 0.
int32_t FloorToInt(float v);
// What a role's level makes of its growth values.
float LevelFactor(int32_t level);
// The value of a primary attribute (1-5) before the bonus block's own amount of it: the role row's
// growth and base values, the sum gathered for it, e = LevelFactor, m = the rank's percent / 100, and
// the block's per-thousand bonus to it (index 28 + the attribute).
int32_t Primary(int32_t growth, int32_t base, int32_t sum, float e, float m, int32_t level, int64_t perThousand);

// What the secondaries are reckoned from besides the sums.
struct SecondaryInputs
{
    int32_t level = 0;
    uint16_t weapon = 0;                    // the first worn piece's value13 (0: none)
    uint16_t equipLow = 0;
    uint16_t equipHigh = 0;
    int64_t block[kBlockIndices] = {};      // the bonus block's values by index
    float coefficients[kCoefficients] = {}; // the role type's coefficients 1-19, at [n - 1]
};
// The secondary attributes 6-28 of the sums s (s[1]-s[28], the primaries already reckoned), in place.
void Secondaries(int32_t* s, const SecondaryInputs& in);

// Whether a stat index (1-28) has a sum of its own (25 and 27 have none), and a value added to the
// sums s[1]-s[28] at it: stats 14 and 15 take its low byte, 8 and 10 on its low 16 bits.
bool IsSumsSlot(int32_t index);
void AddToSums(int32_t index, int32_t value, int32_t* s);

// Whether a role's skill slot (0-5) is open at its rank: the first two always, the next three from
// rank slot + 2 on, all of them past rank 5.
bool SkillSlotOpen(int32_t slot, int32_t rank);
// Whether a bonus's condition (its code) holds for a role of the group standing at the formation's
// place (0-8; 255 when it stands in none): 1 always, 2-7 by the place's row, 8-57 by the group.
bool ConditionHolds(int32_t code, int32_t group, int32_t place);

// The weighted sum of the stats s[1]-s[28] that the power scales, each weighted part floored, without
// the power's base (s9, s10: stats 9 and 10 as the caller reads them).
int32_t WeightedStats(const int32_t* s, float s9, float s10);
// The power: the weighted stats and their base, scaled, and the skills' levels (main: a lord role).
int32_t Power(const int32_t* s, float s9, float s10, uint16_t skillLevelTotal, bool main);

// A table unit (an enemy of a battle set-up): its level row's sixth threshold makes the factor its
// attributes are scaled by, and each attribute is the factor times the template's value times the
// growth template's, floored (0 when not above 0, saturating at the 32-bit most).
float TableUnitFactor(uint32_t threshold6);
uint32_t TableUnitAttribute(float factor, uint32_t value, uint32_t growth);
} // namespace Game::RoleFormula
