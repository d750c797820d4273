#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Plane.h"

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);

// transformType: 0 no scale, bit 1 (value 2) non-uniform scale, any other non-zero value uniform
// scale. The box lives in the space spanned by the three axes around origin.
bool IntersectTransformedAABBSphere(const AABB& box, const Vector3f axes[3], const Vector3f& origin, int transformType, const Sphere& sphere);

// Slab test. enter is negative when the origin is inside the box.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outEnter, float* outExit);
bool IntersectRayAABB(const Ray& ray, const AABB& box);
// Two-sided: both windings hit.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* outDistance);
// False when parallel (|dot(dir, n)| <= 1e-6); otherwise the distance is written and the result is distance > 0.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* outDistance);
bool IntersectSegmentPlane(const Vector3f& p1, const Vector3f& p2, const Plane& plane, Vector3f* outPoint);
float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c);
