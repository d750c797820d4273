// Serialized path graphs and searches over them. An input whose first byte is even is read as
// serialized graphs as it stands; an odd one describes a small grid (size, node size, walkable bits,
// heights, two end points) that is serialized, read back and searched. Whatever reads must write a form
// that reads back to itself, and every path found must have finite points from start to end.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/PathFinding/GridGraph.h"

namespace
{
struct Input
{
    const uint8_t* p;
    size_t left;
    uint8_t Byte()
    {
        if (left == 0)
            return 0;
        --left;
        return *p++;
    }
    float Float()
    {
        float f = 0;
        if (left >= 4)
        {
            std::memcpy(&f, p, 4);
            p += 4;
            left -= 4;
        }
        return f;
    }
};

void Search(const Pathfinding::GridGraph& g, Pathfinding::Point3 from, Pathfinding::Point3 to)
{
    Pathfinding::PathResult r = Pathfinding::FindGridPath(g, from, to);
    if (r.error)
    {
        if (!r.vectorPath.empty())
            std::abort();
        return;
    }
    if (r.vectorPath.size() < 2)
        std::abort();
    for (const Pathfinding::Point3& q : r.vectorPath)
    {
        int32_t x, z;
        g.NodeAt(q, x, z);
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
            std::abort();
        (void)x;
        (void)z;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Pathfinding::GraphData read;
    if ((data[0] & 1) == 0)
    {
        if (read.DeserializeGraphs(data + 1, size - 1))
        {
            // Walkability bytes other than 0 read as walkable, so the written form is the input with
            // those bytes made 1: same size, and read again it writes itself.
            const std::vector<uint8_t> again = read.SerializeGraphs();
            Pathfinding::GraphData reread;
            if (again.size() != size - 1 || !reread.DeserializeGraphs(again.data(), again.size()) || reread.SerializeGraphs() != again)
                std::abort();
            if (const Pathfinding::GridGraph* g = read.FirstGridGraph(); g != nullptr && int64_t(g->width()) * g->depth() <= 4096)
                Search(*g, {0, 0, 0}, {float(g->width()) * g->nodeSize(), 0, float(g->depth()) * g->nodeSize()});
        }
        else if (!read.graphs.empty())
            std::abort();
        return 0;
    }
    Input in{data + 1, size - 1};
    const int32_t width = 1 + in.Byte() % 48, depth = 1 + in.Byte() % 48;
    float nodeSize = in.Float();
    if (!std::isfinite(nodeSize) || nodeSize <= 0.0f || nodeSize > 1e6f)
        nodeSize = 1.0f;
    Pathfinding::GraphData data0;
    auto grid = std::make_unique<Pathfinding::GridGraph>(width, depth, nodeSize, Pathfinding::Point3{float(in.Byte()) - 128.0f, 0, 0});
    for (int32_t z = 0; z < depth; ++z)
        for (int32_t x = 0; x < width; x += 8)
        {
            const uint8_t bits = in.Byte();
            for (int32_t b = 0; b < 8 && x + b < width; ++b)
                grid->SetWalkable(x + b, z, ((bits >> b) & 1) == 0);
        }
    grid->SetHeight(0, 0, std::isfinite(in.Float()) ? 1.0f : 0.0f);
    const Pathfinding::Point3 from{in.Float(), 0, in.Float()}, to{in.Float(), 0, in.Float()};
    data0.graphs.push_back(std::move(grid));
    const std::vector<uint8_t> bytes = data0.SerializeGraphs();
    if (!read.DeserializeGraphs(bytes.data(), bytes.size()) || read.SerializeGraphs() != bytes)
        std::abort();
    Search(*read.FirstGridGraph(), from, to);
    return 0;
}
