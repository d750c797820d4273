#include "Runtime/Math/Intersection.h"

#include <limits>

#include "Runtime/Math/RaySlab.h"

bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    return CalculateSqrDistance(sphere.center, box) < sphere.radius * sphere.radius;
}

bool IntersectTransformedAABBSphere(const AABB& box, const Vector3f axes[3], const Vector3f& origin, int transformType, const Sphere& sphere)
{
    const float radius = sphere.radius;
    if ((transformType & 2) == 0)
    {
        // Rotation and uniform scale: take the sphere into box space.
        const float f = transformType != 0 ? 1.0f / Magnitude(axes[0]) : 1.0f;
        const float f2 = f * f;
        const Vector3f d = sphere.center - origin;
        const Vector3f local(f2 * Dot(d, axes[0]), f2 * Dot(d, axes[1]), f2 * Dot(d, axes[2]));
        const float localRadius = radius * f;
        return CalculateSqrDistance(local, box) < localRadius * localRadius;
    }

    const Vector3f boxCenter = origin + axes[0] * box.m_Center.x + axes[1] * box.m_Center.y + axes[2] * box.m_Center.z;
    const Vector3f w = sphere.center - boxCenter;
    if (SqrMagnitude(w) < radius * radius)
        return true;

    float lengths[3];
    Vector3f unitAxes[3];
    for (int i = 0; i < 3; ++i)
    {
        lengths[i] = Magnitude(axes[i]);
        unitAxes[i] = axes[i] / lengths[i];
    }
    float skew = std::fabs(Dot(unitAxes[0], unitAxes[1]));
    skew = std::fmax(skew, std::fabs(Dot(unitAxes[1], unitAxes[2])));
    skew = std::fmax(skew, std::fabs(Dot(unitAxes[2], unitAxes[0])));

    Vector3f normals[3];
    float halfSizes[3];
    const bool skewed = skew > 1e-4f;
    if (skewed)
    {
        // Face normals of a sheared box are the columns of the inverse transpose.
        Matrix4x4f m;
        m.SetBasis(axes[0], axes[1], axes[2]);
        Matrix4x4f::InvertAffine(m, m);
        m.Transpose();
        for (int i = 0; i < 3; ++i)
        {
            Vector3f n(m.Get(0, i), m.Get(1, i), m.Get(2, i));
            const float len = Magnitude(n);
            normals[i] = len > 1e-5f ? n / len : Vector3f(0.0f, 0.0f, 0.0f);
            halfSizes[i] = std::fabs(box.m_Extent[i] * Dot(normals[i], axes[i]));
        }
    }
    else
    {
        for (int i = 0; i < 3; ++i)
        {
            normals[i] = unitAxes[i];
            halfSizes[i] = box.m_Extent[i] * lengths[i];
        }
    }

    float s[3];
    for (int i = 0; i < 3; ++i)
        s[i] = std::fmax(0.0f, std::fabs(Dot(w, normals[i])) - halfSizes[i]);

    if (skewed)
        return std::fmax(std::fmax(s[0], s[1]), s[2]) < radius;
    return s[0] * s[0] + s[1] * s[1] + s[2] * s[2] < radius * radius;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outEnter, float* outExit)
{
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 3; ++i)
    {
        const float v = box.m_Center[i] - ray.origin[i];
        // NaN (0/0 on a slab face with a zero direction) leaves the range.
        NarrowToSlab((v + box.m_Extent[i]) / ray.direction[i], (v - box.m_Extent[i]) / ray.direction[i], enter, exit);
        if (exit < enter || exit < 0.0f)
            return false;
    }
    if (outEnter)
        *outEnter = enter;
    if (outExit)
        *outExit = exit;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box)
{
    return IntersectRayAABB(ray, box, nullptr, nullptr);
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* outDistance)
{
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f p = Cross(ray.direction, e2);
    const float det = Dot(e1, p);
    if (std::fabs(det) < 1e-6f)
        return false;

    const Vector3f t = ray.origin - a;
    const float u = Dot(t, p) / det;
    if (u < 0.0f || u > 1.0f)
        return false;

    const Vector3f q = Cross(t, e1);
    const float v = Dot(ray.direction, q) / det;
    if (v < 0.0f || u + v > 1.0f)
        return false;

    const float distance = Dot(e2, q) / det;
    if (distance < 0.0f)
        return false;
    if (outDistance)
        *outDistance = distance;
    return true;
}

bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* outDistance)
{
    const float denominator = Dot(ray.direction, plane.normal);
    if (std::fabs(denominator) <= 1e-6f)
        return false;
    const float t = (-Dot(plane.normal, ray.origin) - plane.distance) / denominator;
    if (outDistance)
        *outDistance = t;
    return t > 0.0f;
}

bool IntersectSegmentPlane(const Vector3f& p1, const Vector3f& p2, const Plane& plane, Vector3f* outPoint)
{
    const Vector3f dir = p2 - p1;
    const float denominator = Dot(dir, plane.normal);
    if (std::fabs(denominator) <= 1e-6f)
        return false;
    const float t = (-Dot(plane.normal, p1) - plane.distance) / denominator;
    if (t < 0.0f || t > 1.0f)
        return false;
    if (outPoint)
        *outPoint = p1 + dir * t;
    return true;
}

float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}
