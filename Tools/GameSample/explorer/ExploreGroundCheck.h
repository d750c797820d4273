#pragma once
// The explorer's check of the ground under the player's character: inside the map, on its ground.

#include "Tools/GameSample/explorer/ExploreChecks.h"

namespace Game
{
class IGroundRays;
}

namespace GameExplore
{
// The player's character on walkable ground inside the map: a ray down from above its feet must
// meet the map's ground (a solid collider of the ground layer with the ground-point tag) near its
// feet. Off the map's edge there is none.
std::string GroundFault(Game::IGroundRays& rays, float x, float y, float z);
} // namespace GameExplore
