#pragma once
// The home scene's cell loader: the scene is streamed in 45-unit grid cells around a position.
// Declared for its callers; until the cell streaming is built its operation records its call
// (Game/Foundation/ReplySink.h) with the cell it would refresh around.

#include <cstdint>

namespace Game
{
class HomeSceneCells
{
public:
    static constexpr float kCellSize = 45.0f;
    // Around cell (x / 45 + 1, z / 45 + 1) of the map; cell (1, 1) while the scene mode byte is 1.
    static void RefreshAround(uint8_t mapId, float x, float z);
};
} // namespace Game
