// The explorer's watch of a screen standing still.

#include "Tools/GameSample/explorer/ExploreStillScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

TEST(ExploreStillScreen, AScreenUnchangedForTwentySecondsIsStill)
{
    StillScreen still;
    EXPECT_FALSE(still.Still(7, 0));
    EXPECT_FALSE(still.Still(7, 19.9));
    EXPECT_TRUE(still.Still(7, 20.0));
    // The time counts anew, and from any change.
    EXPECT_FALSE(still.Still(7, 30));
    EXPECT_FALSE(still.Still(8, 39));
    EXPECT_FALSE(still.Still(8, 58));
    EXPECT_TRUE(still.Still(8, 59.5));
}
} // namespace
