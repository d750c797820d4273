#pragma once
// The detail surface of a tile while it is carved: a tile-local copy of every polygon's detail
// triangles with a small bounding-volume tree per polygon, the prisms of an obstacle over the
// touched surface, heights of new vertices and the detail triangles cut down to new polygons.

#include "Runtime/Math/AABB.h"
#include "Runtime/NavMesh/DynamicMesh.h"

#include <cstdint>
#include <vector>

struct dtMeshTile;

class DetailMesh
{
public:
    struct SubMesh
    {
        int vertBase;
        int vertCount;
        int triBase;
        int triCount;
        int bvBase;
        int bvCount;
    };
    struct Node
    {
        float min[3];
        float max[3];
        int i;
    };

    void Build(const dtMeshTile& tile, const Vector3f& tc);

    dynamic_array<Vector3f> vertices;
    dynamic_array<uint16_t> triangles;
    dynamic_array<SubMesh> subMeshes;
    dynamic_array<Node> nodes;

private:
    struct Item
    {
        float min[3];
        float max[3];
        int i;
    };
    void BuildNode(std::vector<Item>& items, int first, int end);
};

class QueryDetailBVTreeCallback
{
public:
    virtual ~QueryDetailBVTreeCallback() = default;
    // triangles are absolute (triBase + number), at most 32 per call.
    virtual void Process(const DetailMesh& mesh, const DetailMesh::SubMesh& sub, const int* triangles, int count) = 0;
};

void QueryDetailBVTree(const DetailMesh& mesh, const DetailMesh::SubMesh& sub, const Vector3f& bmin, const Vector3f& bmax,
                       QueryDetailBVTreeCallback& callback);

float PickDetailPolyHeight(const DetailMesh& mesh, int polygon, const Vector3f& position);

void BuildDetailHulls(std::vector<DynamicMesh::DetailHull>& hulls, const dynamic_array<Plane>& planes, const MinMaxAABB& bounds,
                      const DetailMesh& mesh, const dtMeshTile* tile);

struct ClippedDetailMesh
{
    int polygon;
    dynamic_array<Vector3f> vertices;
    dynamic_array<uint16_t> indices;
};

// out gets one entry per mesh polygon (null where none is made); the caller deletes them.
void ClipDetailMeshes(dynamic_array<ClippedDetailMesh*>& out, const DynamicMesh& mesh, const DetailMesh& detail,
                      const dtMeshTile* tile, const Vector3f& tc, float tol);

// Keeps the part of the polygon with signed distance <= 0 to every plane (no snapping).
void ClipPolygonByPlanes(std::vector<Vector3f>& polygon, const dynamic_array<Plane>& planes);
