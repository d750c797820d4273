// What the explorer's checks share: the seeded generator gives a seed its own choices.

#include "Tools/GameSample/explorer/ExploreChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

TEST(ExploreChecks, TheGeneratorGivesASeedItsOwnChoices)
{
    Random a(42), b(42), c(43);
    std::vector<uint64_t> first, second, other;
    for (int i = 0; i < 8; ++i)
    {
        first.push_back(a.Next());
        second.push_back(b.Next());
        other.push_back(c.Next());
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    // Choices by weight never take a weight of 0; none to take is -1.
    Random r(1);
    std::set<int32_t> taken;
    for (int i = 0; i < 200; ++i)
        taken.insert(r.Weighted({0, 2, 0, 1}));
    EXPECT_EQ(taken, (std::set<int32_t>{1, 3}));
    EXPECT_EQ(r.Weighted({0, 0}), -1);
    EXPECT_EQ(r.Weighted({}), -1);
    for (int i = 0; i < 100; ++i)
    {
        const double u = r.Between(0.2, 2.0);
        EXPECT_GE(u, 0.2);
        EXPECT_LT(u, 2.0);
        EXPECT_LT(r.Below(5), 5);
    }
}
} // namespace
