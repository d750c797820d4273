#include "Game/Data/Roles/BattleFormula.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Game::BattleFormula
{
int32_t FloorToIntSat(float v)
{
    if (!(v > -2147483648.0f))
        return std::numeric_limits<int32_t>::min();
    if (v >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::floor(v));
}

int32_t BaseDamage(uint8_t type, uint32_t attackValue, uint32_t defenceValue, uint32_t raise, uint32_t lower, bool ignoreDefence)
{
    const float attack = static_cast<float>(attackValue);
    const float k = type != 0 ? 0.8f : 0.4f;
    float v;
    if (ignoreDefence)
        v = (1.0f + k) * attack;
    else
    {
        const float defence = static_cast<float>(defenceValue);
        if (attack - defence > 0.0f)
            v = (attack - defence) + k * (attack - k * defence);
        else
            v = k * (attack - k * defence);
    }
    int64_t e = FloorToIntSat(v);
    if (e < 0)
        e = 0;
    float up = 1.0f + static_cast<float>(raise) * 0.001f;
    if (up > 4.0f)
        up = 4.0f;
    float down = 1.0f - static_cast<float>(lower) * 0.001f;
    if (down < 0.3f)
        down = 0.3f;
    const int32_t result = FloorToIntSat(static_cast<float>(e) * (up * down));
    return result < 1 ? 1 : result;
}
} // namespace Game::BattleFormula
