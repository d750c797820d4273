#include "Tools/SampleData/SampleNavigationDemo.h"

#include <vector>

#include "Tools/NavMeshData/NavMeshMapBuilder.h"

namespace
{
// Row r at z = r, column c at x = c. The wall on row 4 has a gap at column 2; the off-mesh link
// crosses it further right.
const std::vector<std::string> kYard = {
    "................",
    "................",
    "................",
    "................",
    "..##############",
    "................",
    "................",
    "................",
};
} // namespace

NavMeshDataFileRecord BuildSampleYardNavMesh(const std::string& name)
{
    NavMapSettings settings;
    settings.tileCells = 8;
    settings.height = [](float, float) { return kNavigationDemoHeight; };
    NavMeshDataFileRecord data;
    data.name = name;
    data.params = NavMapParams(settings);
    for (const NavMapTile& tile : BuildNavMapTiles(kYard, settings))
        data.tiles.push_back(tile.data);
    return data;
}
