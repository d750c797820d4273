#pragma once

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialization/DeclareSerialize.h"

// Axis-aligned box as centre and half sizes.
struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }
    // Boundary counts as inside.
    bool IsInside(const Vector3f& p) const;
    // Corners: x varies fastest, then y, then z; '-' is centre - extent.
    void GetVertices(Vector3f outVertices[8]) const;

    bool operator==(const AABB& o) const { return m_Center == o.m_Center && m_Extent == o.m_Extent; }

    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(AABB)

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Center, "m_Center");
        transfer.Transfer(m_Extent, "m_Extent");
    }

    static AABB zero;
};

// Axis-aligned box as minimum and maximum corners.
struct MinMaxAABB
{
    Vector3f m_Min;
    Vector3f m_Max;

    MinMaxAABB() { Init(); }
    MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}
    explicit MinMaxAABB(const AABB& box) : m_Min(box.GetMin()), m_Max(box.GetMax()) {}

    // Empty: min +infinity, max -infinity.
    void Init();
    bool IsValid() const { return !(m_Min.x > m_Max.x || m_Min.y > m_Max.y || m_Min.z > m_Max.z); }
    void Encapsulate(const Vector3f& p)
    {
        m_Min = Min(m_Min, p);
        m_Max = Max(m_Max, p);
    }
    Vector3f GetCenter() const { return (m_Min + m_Max) * 0.5f; }
    Vector3f GetExtent() const { return (m_Max - m_Min) * 0.5f; }
    // Corners in the order min-min-min, max-min-min, max-max-min, min-max-min, then the same at max z.
    void GetVertices(Vector3f outVertices[8]) const;
};

inline AABB MinMaxToAABB(const MinMaxAABB& b)
{
    return AABB(b.GetCenter(), b.GetExtent());
}

// One entry of a box list: a 4-byte header followed by the box corners (28 bytes).
struct BoxEntry
{
    uint32_t header;
    Vector3f min;
    Vector3f max;
};
static_assert(sizeof(BoxEntry) == 28, "box entries are 28 bytes");

float CalculateSqrDistance(const Vector3f& p, const AABB& box);
// The point of the box nearest to point and its squared distance; a point inside gets itself back
// with distance 0.
void ClosestPointOnBox(const Vector3f& point, const AABB& box, Vector3f& closest, float& sqrDistance);
bool IsContainedInAABB(const AABB& inner, const AABB& outer);

void TransformAABB(const AABB& in, const Vector3f& position, const Quaternionf& rotation, AABB& out);
void InverseTransformAABB(const AABB& in, const Vector3f& position, const Quaternionf& rotation, AABB& out);
void TransformAABBByMatrix(const AABB& in, const Matrix4x4f& m, AABB& out);
// Box around the eight transformed corners (affine, no divide).
void TransformAABBSlow(const AABB& in, const Matrix4x4f& m, AABB& out);
void TransformMinMaxAABBSlow(const MinMaxAABB& in, const Matrix4x4f& m, MinMaxAABB& out);

// Touching boxes intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Touching boxes do not intersect.
bool IntersectAABBAABBExclusive(const AABB& a, const AABB& b);
bool IntersectMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b);
bool IntersectionMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b, MinMaxAABB& out);
bool IntersectAnyAABB(const MinMaxAABB& box, const AABB* boxes, int count);
MinMaxAABB CalculateBoundsOfBoxEntries(const BoxEntry* entries, int count);
