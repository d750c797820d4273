#include "Runtime/Terrain/PatchIndexCache.h"

#include <utility>

#include "Runtime/Geometry/TriangleStrips.h"
#include "Runtime/Utilities/InitAndCleanup.h"

namespace
{
struct PatchGridPoint
{
    int i, j;
};

struct PatchCacheEntry
{
    bool built = false;
    dynamic_array<uint16_t> strip{kMemTerrain};
};

PatchCacheEntry gPatchIndexEntries[16];

void PatchIndexCacheCleanup(void*)
{
    PatchIndexCache::Clear();
}

[[maybe_unused]] void* const gPatchIndexCacheRegistration =
    RegisterStaticInitEntry(nullptr, nullptr, &PatchIndexCacheCleanup, 0);

// Appends one triangle after mapping its points; a mapping that mirrors the grid flips the triangle,
// so the order is fixed to the interior's front-face winding (negative signed area in (i, j)).
template<class Map>
void AppendPatchTriangle(dynamic_array<uint32_t>& out, PatchGridPoint a, PatchGridPoint b, PatchGridPoint c, const Map& map)
{
    a = map(a);
    b = map(b);
    c = map(c);
    const int area = (b.i - a.i) * (c.j - a.j) - (b.j - a.j) * (c.i - a.i);
    if (area > 0)
        std::swap(b, c);
    out.push_back(uint32_t(17 * a.i + a.j));
    out.push_back(uint32_t(17 * b.i + b.j));
    out.push_back(uint32_t(17 * c.i + c.j));
}

// The stitched -X edge strip, through a mapping of the grid.
template<class Map>
void AppendStitchedEdge(dynamic_array<uint32_t>& out, const Map& map)
{
    for (int d = 0; d <= 10; d += 2)
    {
        AppendPatchTriangle(out, {1, d + 2}, {0, d + 2}, {1, d + 3}, map);
        AppendPatchTriangle(out, {0, d + 2}, {0, d + 4}, {1, d + 3}, map);
        AppendPatchTriangle(out, {0, d + 4}, {1, d + 4}, {1, d + 3}, map);
    }
}

// The corner (0, 16) piece through a mapping: xStitched is the edge that the mapping makes of -X,
// zStitched the one it makes of +Z. Nothing when both are at full resolution.
template<class Map>
void AppendCorner(dynamic_array<uint32_t>& out, bool xStitched, bool zStitched, const Map& map)
{
    if (xStitched && zStitched)
    {
        AppendPatchTriangle(out, {0, 14}, {1, 15}, {1, 14}, map);
        AppendPatchTriangle(out, {1, 15}, {2, 16}, {2, 15}, map);
        AppendPatchTriangle(out, {0, 16}, {1, 15}, {0, 14}, map);
        AppendPatchTriangle(out, {2, 16}, {1, 15}, {0, 16}, map);
    }
    else if (xStitched)
    {
        AppendPatchTriangle(out, {1, 15}, {1, 14}, {0, 14}, map);
        AppendPatchTriangle(out, {0, 16}, {1, 15}, {0, 14}, map);
        AppendPatchTriangle(out, {1, 15}, {0, 16}, {1, 16}, map);
    }
    else if (zStitched)
    {
        AppendPatchTriangle(out, {0, 16}, {1, 15}, {0, 15}, map);
        AppendPatchTriangle(out, {1, 15}, {2, 16}, {2, 15}, map);
        AppendPatchTriangle(out, {2, 16}, {1, 15}, {0, 16}, map);
    }
}
} // namespace

namespace PatchIndexCache
{
void BuildTriangleList(int mask, dynamic_array<uint32_t>& out)
{
    mask &= 15;
    out.clear();
    out.reserve(1734);
    const bool minusX = (mask & 1) == 0; // stitched
    const bool plusX = (mask & 2) == 0;
    const bool plusZ = (mask & 4) == 0;
    const bool minusZ = (mask & 8) == 0;

    const auto identity = [](PatchGridPoint p) { return p; };
    const auto mirrorI = [](PatchGridPoint p) { return PatchGridPoint{16 - p.i, p.j}; };
    const auto mirrorJ = [](PatchGridPoint p) { return PatchGridPoint{p.i, 16 - p.j}; };
    const auto mirrorBoth = [](PatchGridPoint p) { return PatchGridPoint{16 - p.i, 16 - p.j}; };
    const auto transpose = [](PatchGridPoint p) { return PatchGridPoint{p.j, p.i}; };
    const auto transposeMirrorI = [](PatchGridPoint p) { return PatchGridPoint{p.j, 16 - p.i}; };

    // Edges: -X, +X, +Z, -Z.
    if (minusX)
        AppendStitchedEdge(out, identity);
    if (plusX)
        AppendStitchedEdge(out, mirrorI);
    if (plusZ)
        AppendStitchedEdge(out, transposeMirrorI);
    if (minusZ)
        AppendStitchedEdge(out, transpose);

    // Corners: (0, 16), (16, 16), (0, 0), (16, 0).
    AppendCorner(out, minusX, plusZ, identity);
    AppendCorner(out, plusX, plusZ, mirrorI);
    AppendCorner(out, minusX, minusZ, mirrorJ);
    AppendCorner(out, plusX, minusZ, mirrorBoth);

    // Interior quads.
    const int iBegin = minusX ? 1 : 0, iEnd = plusX ? 15 : 16;
    const int jBegin = minusZ ? 1 : 0, jEnd = plusZ ? 15 : 16;
    for (int j = jBegin; j < jEnd; ++j)
        for (int i = iBegin; i < iEnd; ++i)
        {
            const uint32_t e = uint32_t(17 * i + j);
            out.push_back(e);
            out.push_back(e + 1);
            out.push_back(e + 18);
            out.push_back(e);
            out.push_back(e + 18);
            out.push_back(e + 17);
        }
}

PatchIndexList Get(int mask)
{
    PatchCacheEntry& entry = gPatchIndexEntries[mask & 15];
    if (!entry.built)
    {
        entry.built = true;
        dynamic_array<uint32_t> triangles(kMemTempAlloc);
        BuildTriangleList(mask, triangles);
        dynamic_array<uint32_t> strip(kMemTempAlloc);
        entry.strip.clear();
        // A list the stripifier cannot make one strip of is cached empty: the patch draws nothing.
        if (TriangleListToSingleStrip(triangles.data(), int(triangles.size()), strip))
        {
            entry.strip.resize_uninitialized(strip.size());
            for (size_t k = 0; k < strip.size(); ++k)
                entry.strip[k] = uint16_t(strip[k]);
        }
    }
    PatchIndexList list;
    list.indices = entry.strip.data();
    list.count = int(entry.strip.size());
    return list;
}

void Clear()
{
    for (PatchCacheEntry& entry : gPatchIndexEntries)
    {
        entry.built = false;
        entry.strip.clear_dealloc();
    }
}
} // namespace PatchIndexCache
