// The explorer's check of the ground under the player's character, failing off the map's ground.

#include "Tools/GameSample/explorer/ExploreGroundCheck.h"

#include "Game/Text/GameGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

// A map whose ground is a solid box of the ground layer over x and z from -20 to 20, its top at 0,
// with a trigger of the ground's tag beside it.
class FakeRays : public Game::IGroundRays
{
public:
    bool CastDown(const ZorvoEngine::Vector3& origin, int32_t, float& hitHeight) override
    {
        if (!OverGround(origin))
            return false;
        hitHeight = 0;
        return origin.y >= 0;
    }
    std::vector<Hit> CastDownAll(const ZorvoEngine::Vector3& origin, float distance, int32_t) override
    {
        std::vector<Hit> hits;
        if (OverGround(origin) && origin.y >= 0 && origin.y - distance <= 0)
            hits.push_back(Hit{ZorvoEngine::Vector3{origin.x, 0, origin.z}, false, true});
        if (origin.x > 30 && origin.x < 40 && origin.y >= 0 && origin.y - distance <= 0)
            hits.push_back(Hit{ZorvoEngine::Vector3{origin.x, 0, origin.z}, true, true});
        return hits;
    }

private:
    static bool OverGround(const ZorvoEngine::Vector3& p) { return p.x > -20 && p.x < 20 && p.z > -20 && p.z < 20; }
};

TEST(ExploreGroundCheck, ThePlayersCharacterStaysOnTheGroundInsideTheMap)
{
    FakeRays rays;
    EXPECT_EQ(GroundFault(rays, 0, 0, 0), "");
    EXPECT_EQ(GroundFault(rays, 19.5f, 0.4f, -19.5f), "");
    // On a slope a little below its feet, or just above them.
    EXPECT_EQ(GroundFault(rays, 3, -1.2f, 3), "");
    // Planted: off the map's edge.
    EXPECT_EQ(GroundFault(rays, 25, 0, 0), "the player's character at (25.0, 0.0, 0.0) has left the map: there is no ground under it");
    // A trigger of the ground's tag is no ground to stand on.
    EXPECT_EQ(GroundFault(rays, 35, 0, 0),
              "the player's character at (35.0, 0.0, 0.0) has left the map: there is no ground under it (under it: a trigger at 0.0 tagged as ground)");
    // Sunk under the ground, and floating far above it.
    EXPECT_EQ(GroundFault(rays, 2, -2.8f, 2), "the player's character at (2.0, -2.8, 2.0) is off the ground, which lies at 0.0 there");
    EXPECT_EQ(GroundFault(rays, 2, 6, 2), "the player's character at (2.0, 6.0, 2.0) is off the ground, which lies at 0.0 there");
    EXPECT_EQ(GroundFault(rays, 0, std::numeric_limits<float>::quiet_NaN(), 0), "the player's character stands nowhere: (0.0, nan, 0.0)");
}
} // namespace
