#pragma once
// The success rate of a skill transfer (window 27), as the server rolls it: the skill's base rate,
// scaled down by how far apart the two roles' bytes lie and up by the boost item.

#include <cstdint>

namespace Game
{
struct SkillTransferRate
{
    // The boost item that multiplies the rate, and the multiplier.
    static constexpr uint16_t kBoostItem = 6551;
    static constexpr float kBoostMultiplier = 1.5f;

    // The distance of two bytes on a ring of 256: 0-128.
    static uint8_t Distance(uint8_t current, uint8_t material);
    // 1.0 is certain; it may exceed 1.0. No material role gives 0.
    static float Rate(uint16_t baseRate, uint8_t currentByte, uint8_t materialByte, float multiplier, bool hasMaterial);
    // The percent shown: the rate times 100, at most 100, truncated toward zero.
    static int32_t ShownPercent(float rate);
};
} // namespace Game
