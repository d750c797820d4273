#include "Game/Roles/SkillTransferRate.h"

namespace Game
{
uint8_t SkillTransferRate::Distance(uint8_t current, uint8_t material)
{
    const uint8_t d = static_cast<uint8_t>(current - material);
    return d >= 129 ? static_cast<uint8_t>(256 - d) : d;
}

float SkillTransferRate::Rate(uint16_t baseRate, uint8_t currentByte, uint8_t materialByte, float multiplier,
                              bool hasMaterial)
{
    if (!hasMaterial)
        return 0;
    // Single precision, in this order, as the server computes it.
    const float s = static_cast<float>(baseRate) / 100.0f;
    const float f = ((100.0f - Distance(currentByte, materialByte)) * 0.5f + 100.0f) * 0.01f;
    return multiplier * (s * f);
}

int32_t SkillTransferRate::ShownPercent(float rate)
{
    float percent = rate * 100.0f;
    if (percent > 100.0f)
        percent = 100.0f;
    return static_cast<int32_t>(percent);
}
} // namespace Game
