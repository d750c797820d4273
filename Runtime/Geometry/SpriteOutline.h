#pragma once

#include <cstdint>

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Memory/DynamicArray.h"

// One vertex of an outline path.
struct OutlinePoint
{
    float x, y;             // pixel units of the sprite rectangle
    float normalX, normalY; // points out of the opaque region
    int32_t convexity;      // +1 or -1
    float accumulatedCost;  // area already charged by removals of neighbours
    float cost;             // area change if removed; -1 when it may not be removed
    float displacement;     // how far the neighbours move when this vertex is collapsed
};
static_assert(sizeof(OutlinePoint) == 32, "outline points are 32 bytes");

typedef dynamic_array<OutlinePoint> OutlinePoints;

// Drops every point within 0.0001 of the segment between its neighbours.
void RemoveCollinearPoints(OutlinePoints& points);

struct OutlineTracePoint
{
    int x, y;
};

class OutlinePath
{
public:
    enum { kOuter = '+', kHole = '-' };

    OutlinePath();

    void Build(const dynamic_array<OutlineTracePoint>& traced, int width, int height, int sign, float area, float offset);
    void Simplify(int mode, float detail);

    OutlinePoints& GetPoints() { return m_Points; }
    const OutlinePoints& GetPoints() const { return m_Points; }
    int GetSign() const { return m_Sign; }
    float GetArea() const { return m_Area; }
    // min x, min y, max x, max y of the fitted path within the sprite rectangle.
    const float* GetBounds() const { return m_Bounds; }

    // Steps of simplification, exposed for tests.
    void FitPolygon(float offset);
    void UpdateNormal(int i);
    void UpdateConvexity(int i);
    void CalculateTriangleCost(int i);
    void CalculateCollapseCost(int i);
    bool RemoveCheapestVertex();
    void ClipToBounds();

private:
    void SplitRecursive(int start, int end, dynamic_array<int>& kept) const;
    // True when segment a-b crosses an edge of the path. The excludeCount edges starting at
    // vertex excludeStart (cyclic) are about to be replaced and are not tested.
    bool IntersectsSegment(const Vector2f& a, const Vector2f& b, int excludeStart, int excludeCount) const;
    const OutlinePoint& At(int i) const { return m_Points[Wrap(i)]; }
    OutlinePoint& At(int i) { return m_Points[Wrap(i)]; }
    int Wrap(int i) const
    {
        const int n = (int)m_Points.size();
        return ((i % n) + n) % n;
    }

    OutlinePoints m_Points;
    int m_Width;
    int m_Height;
    int m_Sign;
    float m_Area;
    float m_Bounds[4];
    OutlinePoints m_FittedPoints;
    dynamic_array<int> m_UpdateList;
};

// Bit grid of (width + 1) x (height + 1) pixel corners; access outside the grid does nothing.
class OutlineGrid
{
public:
    OutlineGrid();
    void Resize(int width, int height);
    bool Get(int x, int y) const;
    void Set(int x, int y, bool value);
    void Toggle(int x, int y);
    // Index (x + y * (width + 1)) of the first set corner, or -1.
    int FindFirstSet() const;
    int GetPointsWide() const { return m_PointsWide; }
    int GetPointsHigh() const { return m_PointsHigh; }

private:
    int m_PointsWide;
    int m_PointsHigh;
    dynamic_array<uint32_t> m_Bits;
};

class SpriteOutline
{
public:
    SpriteOutline();

    int GetPathCount() const { return (int)m_Paths.size(); }
    // A copy of the path with collinear points removed.
    OutlinePoints GetPath(int index) const;
    const OutlinePath& GetRawPath(int index) const { return m_Paths[index]; }
    // Union of the path bounds as (x, y, width, height); false when there are no paths.
    bool GetBounds(Rectf& out) const;

    dynamic_array<OutlinePath>& GetPaths() { return m_Paths; }
    const dynamic_array<OutlinePath>& GetPaths() const { return m_Paths; }
    OutlineGrid& GetReferenceGrid() { return m_ReferenceGrid; }
    OutlineGrid& GetWorkingGrid() { return m_WorkingGrid; }

    // Traces the next closed path from the working grid; false when none is left.
    bool TracePath(dynamic_array<OutlineTracePoint>& points, int& sign, float& signedArea);

private:
    bool FindNextPoint(const OutlineTracePoint& previous, const OutlineTracePoint& current, OutlineTracePoint& next) const;
    void ErasePathArea(const dynamic_array<OutlineTracePoint>& points);

    dynamic_array<OutlinePath> m_Paths;
    OutlineGrid m_ReferenceGrid;
    OutlineGrid m_WorkingGrid;
};

// Bit 0 of the flags: keep holes.
enum { kSpriteOutlineDetectHoles = 1 };

// Builds the corner grid from RGBA8 pixels: a pixel is opaque when its alpha exceeds the
// tolerance; a non-zero extrude also makes every pixel within that city-block distance opaque.
void BuildOutlineGrid(const uint8_t* pixels, int width, int height, int alphaTolerance, int extrude, OutlineGrid& grid);
// City-block distance from every pixel to the nearest opaque one.
void CityBlockDistanceTransform(const dynamic_array<uint8_t>& opaque, int width, int height, dynamic_array<int>& distance);
float CalculateAutomaticDetail(const SpriteOutline& outline, float k, float totalArea);

// Traces, fits and simplifies the outline of the opaque pixels. mode 1 removes vertices by area;
// other modes subdivide by farthest points. detail < 0 asks for automatic detail.
void GenerateSpriteOutline(SpriteOutline& outline, const uint8_t* pixels, int width, int height, int alphaTolerance, uint32_t flags,
    int extrude, int mode, float detail, float offset);
// Triangulates all paths (non-zero winding); vertices are shared between triangles.
void TessellateSpriteOutline(const SpriteOutline& outline, dynamic_array<Vector2f>& vertices, dynamic_array<int>& indices);
