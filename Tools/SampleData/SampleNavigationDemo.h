#pragma once
// The navigation data of the sample's navigation demo (Content/scenes/navigation-demo.json): a yard
// baked into two navigation tiles with a wall across it that a gap crosses.

#include <string>

#include "Tools/NavMeshData/NavMeshDataRecord.h"

// Where the demo lies: the yard's cells span x 0..16 and z 0..8 at this height.
inline constexpr float kNavigationDemoHeight = -40.0f;

// The yard's navigation data, named.
NavMeshDataFileRecord BuildSampleYardNavMesh(const std::string& name);
