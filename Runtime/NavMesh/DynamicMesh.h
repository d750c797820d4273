#pragma once
// The editable polygon mesh a carved tile is cut in: convex polygons of 3 to 6 vertices in the
// tile's local frame, each remembering the baked polygon it came from. Convex hulls are subtracted
// from the polygons they may cut, the remainders merged back into convex polygons, degenerate
// results removed and neighbours rebuilt.

#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"

#include <cstdint>
#include <vector>

// Vertex deduplication within a tolerance over a growing vertex array; cells are 10 x tolerance.
class VertexWelder
{
public:
    // bucketCount 2048 (mesh vertices) or 64 (detail work).
    VertexWelder(float tolerance, dynamic_array<Vector3f>& vertices, int bucketCount);
    int FindOrAdd(const Vector3f& p);
    // Appends without looking for an existing vertex.
    int Add(const Vector3f& p);
    void Reset();

private:
    int Cell(float v) const;
    int Hash(int ix, int iy, int iz) const;

    float m_Tolerance;
    dynamic_array<Vector3f>& m_Vertices;
    std::vector<int> m_Chain;
    std::vector<int> m_Buckets;
};

class DynamicMesh
{
public:
    struct Poly
    {
        uint16_t neighbours[6];
        uint16_t vertices[6];
        uint8_t vertexCount;
        uint8_t status;
    };
    struct DetailHull
    {
        dynamic_array<Plane> planes;
        dynamic_array<int> polygons;
    };

    explicit DynamicMesh(float tol);
    DynamicMesh(const DynamicMesh&) = delete;
    DynamicMesh& operator=(const DynamicMesh&) = delete;

    void Reserve(int vertexCount, int polygonCount);
    void AddVertex(const Vector3f& v);
    void AddPolygon(const uint16_t* vertexIndices, int count, int source);
    void AddPolygon(const dynamic_array<Vector3f>& vertices, int source, int status);
    bool ClipPolys(const std::vector<DetailHull>& hulls);
    void Cleanup();

    void RemoveDegeneratePolygons();
    void RemoveDuplicateVertexIndices();
    void CompactVertices();
    void BuildNeighbours();

    int GetPolyCount() const { return int(m_Polys.size()); }
    int GetVertCount() const { return int(m_Vertices.size()); }
    const Poly& GetPoly(int i) const { return m_Polys[size_t(i)]; }
    const dynamic_array<Poly>& GetPolys() const { return m_Polys; }
    const dynamic_array<Vector3f>& GetVertices() const { return m_Vertices; }
    dynamic_array<Vector3f>& GetVertices() { return m_Vertices; }
    const dynamic_array<int>& GetPolyData() const { return m_PolyData; }
    // Set once a welded vertex would need an index beyond 16 bits; the mesh is then unusable.
    bool HasIndexOverflow() const { return m_IndexOverflow; }

private:
    void RemovePolyAt(size_t index);

    dynamic_array<Poly> m_Polys;
    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<int> m_PolyData;
    VertexWelder m_Welder;
    float m_CollapseTolerance;
    bool m_IndexOverflow = false;
};

// Building blocks of the clipping, exposed for the detail step and the tests.
// The part of the polygon inside all planes; codes label the edge that ends at each output vertex
// (below 0x80: an edge of the uncut polygon; 0x80 | p: plane p).
void ClipPolyByHull(std::vector<Vector3f>& polygon, std::vector<uint8_t>& codes, const dynamic_array<Plane>& planes, float tol);
// Triangles covering uncut minus inside.
void SubtractHull(const std::vector<Vector3f>& uncut, const std::vector<Vector3f>& inside, const std::vector<uint8_t>& codes,
                  const dynamic_array<Plane>& planes, float tol, std::vector<std::vector<Vector3f>>& triangles);
void MergeConvexPolygons(std::vector<std::vector<Vector3f>>& polygons);
