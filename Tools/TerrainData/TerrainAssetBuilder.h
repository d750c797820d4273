#pragma once
// Terrain assets for fixtures and sample content: a heightmap from seeded noise whose per-patch errors
// and height ranges follow the level-of-detail selection's rule (a patch's error is never below its
// children's), splat layers with their control map, one grass detail layer, and a tree wind asset, all
// written into one serialized file.

#include <cstdint>
#include <string>
#include <vector>

struct TerrainHeightData
{
    int side = 0; // (16 << levels) + 1 samples per side
    int levels = 0;
    std::vector<int16_t> samples; // sample (x, y) at y + x * side, 0..32766
    std::vector<float> errors; // per patch, level by level, rows along y, x fastest; normalised
    std::vector<float> ranges; // min, max per patch in the same order; normalised
};

// Rolling hills from seeded Perlin noise over (16 << levels) + 1 samples per side.
TerrainHeightData BuildTerrainHeights(uint32_t seed, int levels);

// The largest vertical distance, in normalised units, between the samples of patch (px, py) at a
// level and the patch's triangles over every (1 << level)-th sample (each cell split from its
// (i, j) corner to its (i + 1, j + 1) corner).
float PatchGeometricError(const TerrainHeightData& heights, int px, int py, int level);

struct TerrainAssetOptions
{
    uint32_t seed = 1;
    int levels = 3;
    float size = 128.0f; // world units across
    float height = 20.0f;
    int alphamapResolution = 64;
    int baseMapResolution = 64;
    int detailPatches = 4; // detail patches per side
    int detailSamples = 8;
    int trees = 60; // mesh trees scattered over the terrain
    float treeScale = 1.0f; // the trees' width and height scales are multiplied by it
};

// Local IDs of the written file's objects.
constexpr int64_t kTerrainAssetDataID = 1;
constexpr int64_t kTerrainAssetWindID = 2;
constexpr int64_t kTerrainAssetFirstTextureID = 10;
// The mesh-tree prefab: game object, transform, mesh filter, mesh renderer, mesh, material and its two
// shaders (the tree and the imposter-atlas variant that the tree names as its billboard shader).
constexpr int64_t kTerrainAssetTreePrefabID = 100;
// The level-of-detail tree prefab (mesh level, billboard level and its asset), which no tree uses.
constexpr int64_t kTerrainAssetLODTreePrefabID = 200;

// The serialized file bytes (this machine's byte order): the TerrainData "SampleTerrain", its textures,
// the wind asset, the mesh-tree prefab its trees use and a level-of-detail tree prefab with a billboard. The engine must be started with SpeedTreeWindAsset registered.
std::vector<uint8_t> BuildTerrainAssetFile(const TerrainAssetOptions& options);
