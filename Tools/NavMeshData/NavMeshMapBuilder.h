#pragma once
// Builds navigation tile blobs from an ASCII map: one square polygon per walkable cell, split into
// tiles of tileCells × tileCells cells. Row r of the map lies at world z = r × cellSize, column c at
// x = c × cellSize. Characters: '.' walkable (area 0), '0'-'9' walkable with that area, anything
// else blocked. The height function gives the y of every vertex; with detail centres each polygon
// gets one detail vertex at its centre (four detail triangles), otherwise two triangles.

#include "Runtime/NavMesh/NavMesh.h"

#include <functional>
#include <string>
#include <vector>

struct NavMapSettings
{
    float cellSize = 1.0f;
    int tileCells = 8;
    bool bvTree = true;
    bool detailCentres = false;
    // Each cell as two triangles split along its (x, z) → (x + 1, z + 1) diagonal, each with one
    // detail triangle marking all three edges (detail centres do not apply).
    bool triangles = false;
    // Polygon flags are 1 << area unless set here (non-zero).
    uint32_t polyFlagsOverride = 0;
    std::function<float(float x, float z)> height;
    float walkableHeight = 2.0f;
    float walkableRadius = 0.5f;
    float walkableClimb = 0.5f;
};

struct NavMapTile
{
    int x = 0;
    int y = 0;
    std::vector<unsigned char> data;
};

// Tiles of the map that hold at least one walkable cell, in row-major tile order.
std::vector<NavMapTile> BuildNavMapTiles(const std::vector<std::string>& rows, const NavMapSettings& settings);
NavMeshParams NavMapParams(const NavMapSettings& settings);

// Converts a native blob to the other byte order (header last, as a writer does).
bool SwapNavMapTileToForeign(std::vector<unsigned char>& data);
