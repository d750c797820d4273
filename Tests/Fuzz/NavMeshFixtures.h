#pragma once
// The fixtures of the navigation-mesh harnesses: tiles built by the map builder, and the fixture a
// harness's input picks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/NavMesh/NavMeshMemory.h"
#include "Tools/NavMeshData/NavMeshMapBuilder.h"

struct NavMeshFixture
{
    NavMapSettings settings;
    std::vector<NavMapTile> tiles;
};

// The fixture of those `make` gives (made once per call site) that the input's first byte picks; none
// for an empty input. One navigation block stays held for the whole run, which keeps the allocator's
// pool alive: without it every run would map, clear and unmap a fresh pool when its blocks go (most
// of a run's time).
template<class Make>
const NavMeshFixture* PickNavMeshFixture(const uint8_t* data, size_t size, Make make)
{
    static const std::vector<NavMeshFixture> fixtures = make();
    static void* const poolKeeper = dtAlloc(16);
    (void)poolKeeper;
    return size < 1 ? nullptr : &fixtures[data[0] % fixtures.size()];
}
