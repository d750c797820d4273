#pragma once
// The path-finding kit's graphs and their search. A map's walkable ground is a grid graph: square
// nodes of one size laid from a corner along x and z, each walkable or not and at its own height.
// Paths run between node centres through the eight neighbours (a diagonal step only where both
// straight steps beside it are walkable), are found with A* and are then straightened where a
// straight line stays on walkable nodes.
//
// Serialized graphs (little-endian): "ZPFG", version 1 (uint32), graph count (uint32), then per graph:
// type (uint32, 1 = grid), width and depth (int32), node size (float), corner x, y, z (float), then
// width x depth walkability bytes (0 or 1, row by row along x) and width x depth heights (float).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Pathfinding
{
struct Point3
{
    float x = 0, y = 0, z = 0;
};

class NavGraph
{
public:
    virtual ~NavGraph() = default;
    virtual uint32_t Type() const = 0;
};

class GridGraph final : public NavGraph
{
public:
    static constexpr uint32_t kType = 1;
    // At most this many nodes in one graph (a 1024 x 1024 map): a search holds nine bytes a node.
    static constexpr int64_t kMaxNodes = int64_t(1024) * 1024;

    GridGraph(int32_t width, int32_t depth, float nodeSize, Point3 corner);
    uint32_t Type() const override { return kType; }

    int32_t width() const { return m_Width; }
    int32_t depth() const { return m_Depth; }
    float nodeSize() const { return m_NodeSize; }
    Point3 corner() const { return m_Corner; }

    bool Walkable(int32_t x, int32_t z) const { return m_Walkable[Index(x, z)] != 0; }
    void SetWalkable(int32_t x, int32_t z, bool walkable) { m_Walkable[Index(x, z)] = walkable ? 1 : 0; }
    float Height(int32_t x, int32_t z) const { return m_Heights[Index(x, z)]; }
    void SetHeight(int32_t x, int32_t z, float height) { m_Heights[Index(x, z)] = height; }

    // The centre of a node at its height.
    Point3 NodePosition(int32_t x, int32_t z) const;
    // The node under a point (clamped to the grid).
    void NodeAt(Point3 p, int32_t& x, int32_t& z) const;
    // Whether the point lies inside the grid's rectangle over a walkable node (x and z only).
    bool IsWalkableAt(Point3 p) const;
    // The point nearest to p on the walkable node nearest to the node under p (p itself, at the
    // node's height, when it lies on a walkable node); false when no node is walkable.
    bool NearestWalkablePoint(Point3 p, Point3& nearest) const;

    const std::vector<uint8_t>& WalkableBytes() const { return m_Walkable; }
    const std::vector<float>& Heights() const { return m_Heights; }

private:
    friend class GraphData;
    size_t Index(int32_t x, int32_t z) const { return size_t(z) * size_t(m_Width) + size_t(x); }
    int32_t m_Width, m_Depth;
    float m_NodeSize;
    Point3 m_Corner;
    std::vector<uint8_t> m_Walkable;
    std::vector<float> m_Heights;
};

struct PathResult
{
    bool error = false;
    std::string errorLog;
    std::vector<Point3> vectorPath; // from the start point to the end point
};

// A path over a grid graph from one point to another. Each end is taken to the nearest walkable node
// (searched outwards from the node under it); the path starts at the start point and ends at the point
// of the end node nearest the target. A target that no walkable route reaches fails the path.
PathResult FindGridPath(const GridGraph& graph, Point3 from, Point3 to);

// The graphs of one host, replaced as a whole when new ones are read.
class GraphData
{
public:
    static constexpr uint32_t kVersion = 1;

    std::vector<std::unique_ptr<NavGraph>> graphs;

    // Replaces the graphs with those read from the bytes. Damaged or unknown data leaves no graphs
    // and answers false with the reason in `error`.
    bool DeserializeGraphs(const uint8_t* bytes, size_t size, std::string* error = nullptr);
    std::vector<uint8_t> SerializeGraphs() const;

    GridGraph* FirstGridGraph() const;
};
} // namespace Pathfinding
