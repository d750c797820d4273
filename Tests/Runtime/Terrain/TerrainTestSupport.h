#pragma once
// The terrain tests' engine (the physics test engine with the terrain classes and a recorder of
// "OnTerrainChanged"), and heightmaps filled from a height function.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "Runtime/Terrain/Heightmap.h"

namespace Zorvo
{
class GameObject;
}

void StartTerrainTestEngine();

// Every "OnTerrainChanged" received since the last clear: (receiver's instance ID, flags).
std::vector<std::pair<int, int>>& TerrainChangeLog();
// A recorder on the game object; when eraseFrom is set, its handler also removes its game object
// from that asset's users (as a terrain that re-registers would).
void AddTerrainChangeRecorder(Zorvo::GameObject& go, class TerrainData* eraseFrom = nullptr);

// A (16 << levels) + 1 square heightmap of raw samples height(x, y), with patch errors of 0 and
// patch ranges computed from the samples.
void FillHeightmap(Heightmap& heightmap, int levels, const Vector3f& scale, const std::function<int16_t(int, int)>& height);
