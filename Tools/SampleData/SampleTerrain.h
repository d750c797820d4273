#pragma once
// The terrain of the sample scene: rolling hills with grass and small trees behind the demos on the
// left of the view, from a terrain asset file the sample folder carries beside "mainData", and a
// directional wind zone.

#include <cstdint>

#include "Tools/SerializedFile/SerializedFileWriter.h"

// The name of the terrain asset file in the data folder.
inline constexpr const char* kSampleTerrainFile = "sampleterrain.assets";

// Adds the terrain's game object (a Terrain on the TerrainData at local ID dataLocalID of external file
// dataFile) and a directional wind zone to the scene file, taking local IDs from localID on.
void WriteTerrainDemo(SerializedFileWriter& writer, int64_t& localID, int32_t dataFile, int64_t dataLocalID);
