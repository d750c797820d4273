#include "Runtime/Math/AABB.h"

#include <limits>

#include "Runtime/Math/Matrix3x3.h"

AABB AABB::zero = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));

bool AABB::IsInside(const Vector3f& p) const
{
    const Vector3f min = GetMin();
    const Vector3f max = GetMax();
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

void AABB::GetVertices(Vector3f out[8]) const
{
    const Vector3f min = GetMin();
    const Vector3f max = GetMax();
    for (int i = 0; i < 8; ++i)
        out[i] = Vector3f((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
}

void MinMaxAABB::Init()
{
    const float inf = std::numeric_limits<float>::infinity();
    m_Min = Vector3f(inf, inf, inf);
    m_Max = Vector3f(-inf, -inf, -inf);
}

void MinMaxAABB::GetVertices(Vector3f out[8]) const
{
    out[0] = Vector3f(m_Min.x, m_Min.y, m_Min.z);
    out[1] = Vector3f(m_Max.x, m_Min.y, m_Min.z);
    out[2] = Vector3f(m_Max.x, m_Max.y, m_Min.z);
    out[3] = Vector3f(m_Min.x, m_Max.y, m_Min.z);
    out[4] = Vector3f(m_Min.x, m_Min.y, m_Max.z);
    out[5] = Vector3f(m_Max.x, m_Min.y, m_Max.z);
    out[6] = Vector3f(m_Max.x, m_Max.y, m_Max.z);
    out[7] = Vector3f(m_Min.x, m_Max.y, m_Max.z);
}

float CalculateSqrDistance(const Vector3f& p, const AABB& box)
{
    float sqrDistance = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float delta = p[i] - box.m_Center[i];
        const float extent = box.m_Extent[i];
        if (delta < -extent)
        {
            const float d = delta + extent;
            sqrDistance += d * d;
        }
        else if (delta > extent)
        {
            const float d = delta - extent;
            sqrDistance += d * d;
        }
    }
    return sqrDistance;
}

bool IsContainedInAABB(const AABB& inner, const AABB& outer)
{
    const Vector3f innerMin = inner.GetMin(), innerMax = inner.GetMax();
    const Vector3f outerMin = outer.GetMin(), outerMax = outer.GetMax();
    for (int i = 0; i < 3; ++i)
    {
        if (!(innerMin[i] >= outerMin[i] && innerMax[i] <= outerMax[i]))
            return false;
    }
    return true;
}

namespace
{
// centre = R * c + t, extents = abs(R) * e.
void TransformAABBByBlock(const AABB& in, const Matrix3x3f& r, const Vector3f& centre, AABB& out)
{
    Vector3f extent;
    for (int row = 0; row < 3; ++row)
    {
        extent[row] = std::fabs(r.Get(row, 0)) * in.m_Extent.x + std::fabs(r.Get(row, 1)) * in.m_Extent.y +
            std::fabs(r.Get(row, 2)) * in.m_Extent.z;
    }
    out.m_Center = centre;
    out.m_Extent = extent;
}
}

void TransformAABB(const AABB& in, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix(rotation, r);
    TransformAABBByBlock(in, r, r.MultiplyVector3(in.m_Center) + position, out);
}

void InverseTransformAABB(const AABB& in, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix(Conjugate(rotation), r);
    TransformAABBByBlock(in, r, r.MultiplyVector3(in.m_Center - position), out);
}

void TransformAABBByMatrix(const AABB& in, const Matrix4x4f& m, AABB& out)
{
    Matrix3x3f r(m);
    TransformAABBByBlock(in, r, m.MultiplyPoint3(in.m_Center), out);
}

void TransformAABBSlow(const AABB& in, const Matrix4x4f& m, AABB& out)
{
    MinMaxAABB box(in);
    MinMaxAABB result;
    TransformMinMaxAABBSlow(box, m, result);
    out = MinMaxToAABB(result);
}

void TransformMinMaxAABBSlow(const MinMaxAABB& in, const Matrix4x4f& m, MinMaxAABB& out)
{
    Vector3f corners[8];
    in.GetVertices(corners);
    MinMaxAABB result;
    for (const Vector3f& c : corners)
        result.Encapsulate(m.MultiplyPoint3(c));
    out = result;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectAABBAABBExclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    }
    return true;
}

bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    for (int i = 0; i < 3; ++i)
    {
        if (a.m_Min[i] > b.m_Max[i] || b.m_Min[i] > a.m_Max[i])
            return false;
    }
    return true;
}

bool IntersectionMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out)
{
    if (!IntersectMinMaxAABB(a, b))
        return false;
    out.m_Min = Max(a.m_Min, b.m_Min);
    out.m_Max = Min(a.m_Max, b.m_Max);
    return true;
}

bool IntersectAnyAABB(const MinMaxAABB& box, const AABB* boxes, int count)
{
    const AABB converted((box.m_Min + box.m_Max) * 0.5f, Abs(box.m_Max - box.m_Min) * 0.5f);
    for (int i = 0; i < count; ++i)
    {
        if (IntersectAABBAABB(converted, boxes[i]))
            return true;
    }
    return false;
}

MinMaxAABB CalculateBoundsOfBoxEntries(const BoxEntry* entries, int count)
{
    MinMaxAABB result;
    for (int i = 0; i < count; ++i)
    {
        result.Encapsulate(entries[i].min);
        result.Encapsulate(entries[i].max);
    }
    return result;
}

void ClosestPointOnBox(const Vector3f& point, const AABB& box, Vector3f& closest, float& sqrDistance)
{
    Vector3f offset = point - box.m_Center;
    float sum = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        float extent = box.m_Extent[axis];
        float clamped = offset[axis];
        if (clamped < -extent)
            clamped = -extent;
        else if (clamped > extent)
            clamped = extent;
        float away = offset[axis] - clamped;
        sum += away * away;
        offset[axis] = clamped;
    }
    if (sum != 0.0f)
    {
        closest = offset + box.m_Center;
        sqrDistance = sum;
    }
    else
    {
        closest = point;
        sqrDistance = 0.0f;
    }
}
