// The explorer's check of the ground under the player's character: inside the map, on its ground.

#include "Tools/GameSample/explorer/ExploreGroundCheck.h"

#include "Game/Text/GameGeometry.h"

#include <cmath>
#include <string>

namespace GameExplore
{
std::string GroundFault(Game::IGroundRays& rays, float x, float y, float z)
{
    char where[96];
    std::snprintf(where, sizeof where, "(%.1f, %.1f, %.1f)", x, y, z);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return std::string("the player's character stands nowhere: ") + where;
    // From a little above the feet down to a little below them: a character walking a slope or a
    // step stands on ground within that reach.
    constexpr float kAbove = 2.0f, kBelow = 1.5f;
    const std::vector<Game::IGroundRays::Hit> hits =
        rays.CastDownAll(ZorvoEngine::Vector3{x, y + kAbove, z}, kAbove + kBelow, 1 << Game::GameUtil::kGroundLayer);
    for (const Game::IGroundRays::Hit& hit : hits)
        if (hit.hasTag && !hit.isTrigger)
            return {};
    float ground = 0;
    if (rays.CastDown(ZorvoEngine::Vector3{x, y + 1000.0f, z}, 1 << Game::GameUtil::kGroundLayer, ground))
    {
        char lies[64];
        std::snprintf(lies, sizeof lies, "%.1f", ground);
        return std::string("the player's character at ") + where + " is off the ground, which lies at " + lies + " there";
    }
    // What lies under it instead, on any layer, says where it went.
    std::string under;
    for (const Game::IGroundRays::Hit& hit : rays.CastDownAll(ZorvoEngine::Vector3{x, y + 1000.0f, z}, 2000.0f, ~0))
    {
        char text[96];
        std::snprintf(text, sizeof text, "%s%s at %.1f%s", under.empty() ? "" : ", ", hit.isTrigger ? "a trigger" : "a collider", hit.point.y,
                      hit.hasTag ? " tagged as ground" : "");
        under += text;
    }
    return std::string("the player's character at ") + where + " has left the map: there is no ground under it" +
           (under.empty() ? std::string() : " (under it: " + under + ")");
}
} // namespace GameExplore
