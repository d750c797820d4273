// The skill transfer's success rate: byte distances on the ring, the boost and the shown percent.

#include "Game/Roles/SkillTransferRate.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
TEST(SkillTransferRateTest, RatesAndShownPercents)
{
    struct Case
    {
        const char* name;
        uint16_t base;
        uint8_t current, material;
        float multiplier;
        bool hasMaterial;
        uint8_t distance;
        int32_t shown;
    };
    const Case cases[] = {
        {"wrap-around distance", 100, 10, 250, 1.0f, true, 16, 100}, // factor 1.42
        {"boosted beyond certain", 60, 7, 7, 1.5f, true, 0, 100},    // 1.5 x 0.6 x 1.5 = 1.35
        {"farthest apart", 50, 0, 128, 1.0f, true, 128, 42},         // 0.43, a hair below in floats
        {"same bytes", 50, 3, 3, 1.0f, true, 0, 75},
        {"no material", 50, 3, 3, 1.5f, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SkillTransferRate::Distance(c.current, c.material), c.distance);
        EXPECT_EQ(SkillTransferRate::ShownPercent(
                      SkillTransferRate::Rate(c.base, c.current, c.material, c.multiplier, c.hasMaterial)),
                  c.shown);
    }
    EXPECT_FLOAT_EQ(SkillTransferRate::Rate(100, 10, 250, 1.0f, true), 1.42f);
    EXPECT_FLOAT_EQ(SkillTransferRate::Rate(60, 7, 7, 1.5f, true), 1.35f);
    EXPECT_LT(SkillTransferRate::Rate(50, 0, 128, 1.0f, true), 0.43f);
}
} // namespace
} // namespace Game
