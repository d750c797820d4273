#pragma once
// The region one carving obstacle removes from a tile: its horizontal outline grown by the agent
// radius, bounded above by its top and below by its bottom lowered by the agent height, as convex
// planes in the tile's local frame. A point is inside a plane when its signed distance is <= 0.
// Also the 2D helpers the detail-surface step reuses (points are (x, z), polygons clockwise).

#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"

#include <vector>

struct NavMeshObstacleShape;

struct NavPoint2D
{
    float x;
    float z;
};

// Vertical plane of the edge a -> b of a clockwise polygon, pointing outward; a zero normal for an
// edge of length <= 1e-5.
Plane NavEdgePlane2D(const NavPoint2D& a, const NavPoint2D& b);
Plane NavEdgePlane(const Vector3f& a, const Vector3f& b);

// Monotone chain: clockwise, no collinear or repeated points; one point yields an empty polygon.
std::vector<NavPoint2D> ConvexHull2D(std::vector<NavPoint2D> points);
// Removes vertices closer than tolerance to the segment between their neighbours (one walk).
void SimplifyPolygon2D(std::vector<NavPoint2D>& polygon, float tolerance);

// Shape 1 box, 0 capsule; other shapes give no hull. The planes are the grown outline's edge
// planes, the bottom and top planes and, for a tilted shape, a horizontal floor and ceiling.
bool CalcCarveHull(const NavMeshObstacleShape& shape, const Vector3f& tileCenter, float walkableHeight, float walkableRadius,
                   dynamic_array<Plane>& out);
