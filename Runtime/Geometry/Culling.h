#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Plane.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/DynamicArray.h"

// False when the box lies entirely behind any of the planes; a box touching a plane intersects.
bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int planeCount);
bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6]);
// Tests plane i only where bit i of the mask is set; mask 0 gives true.
bool IntersectAABBPlaneBoundsMasked(const AABB& box, const Plane* planes, uint32_t planeMask);

// Optimised plane sets: groups of four planes as 16 floats (4 normal x, 4 normal y, 4 normal z,
// 4 distances); a last incomplete group repeats the last plane. out needs room for
// OptimizedPlaneFloatCount(planeCount) floats. Returns the plane count rounded up to 4.
inline int OptimizedPlaneFloatCount(int planeCount) { return ((planeCount + 3) & ~3) * 4; }
int PrepareOptimizedPlanes(const Plane* planes, int planeCount, float* out);
bool IntersectAABBOptimizedPlanes(const AABB& box, const float* optimizedPlanes, int roundedPlaneCount);
// sphere: centre x, y, z and radius.
bool IntersectSphereOptimizedPlanes(const Vector4f& sphere, const float* optimizedPlanes, int roundedPlaneCount);

// Among the planes the point lies behind, the smallest distance behind them (positive); 0 when
// it lies behind none.
float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int planeCount);

// Frustum corners from a clip-to-world matrix: near (z = -1) then far (z = +1), each in the order
// (-1,-1), (+1,-1), (+1,+1), (-1,+1).
void ExtractFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f outCorners[8]);
// Near corners at fraction a and far corners at fraction b of each near-to-far edge.
void GetFrustumSlice(const Vector3f corners[8], Vector3f outCorners[8], float a, float b);
// Apex and the four base corners of a pyramid along the matrix's Z axis.
void CalculatePyramidPoints(const Matrix4x4f& m, Vector3f outPoints[5], float distance, float cotangent);
void CalculateFrustumBoundingSphere(const Vector3f points[8], Vector3f* outCenter, float* outRadius);
void CalculateSphereFrom4Points(const Vector3f points[4], Vector3f* outCenter, float* outRadius);

// Sutherland-Hodgman clip keeping the front side. out needs room for 2 * vertexCount points;
// every crossing is also appended to capPoints at index capCount (room is the caller's). True
// when anything remains.
bool ClipPolygonByPlane(int vertexCount, const Vector3f* vertices, const Plane& plane, int& outCount, Vector3f* outVertices,
    int& capCount, Vector3f* capPoints);

// Clips each polygon by the plane, projects what remains with the matrix (divide by w) and grows
// bounds (initialised by the caller); x and y end up within [-1, 1].
enum { kClippedScreenBoundsMaxPolygons = 64, kClippedScreenBoundsMaxVertices = 128 };
void CalculateClippedScreenBounds(const Vector3f* vertices, const int* vertexCounts, int polygonCount, const Plane& plane,
    const Matrix4x4f& m, MinMaxAABB& bounds);

// The frustum clipped to the box, each remaining vertex followed by its projection along -dir to
// the box boundary, appended to out.
void CalculateLightHull(const Vector3f corners[8], const Vector3f& dir, const MinMaxAABB& box, dynamic_array<Vector3f>& out);
