#include "Runtime/Geometry/Culling.h"

#include "Runtime/Math/Intersection.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/RaySlab.h"

namespace
{
inline bool IsBoxBehindPlane(const AABB& box, const Plane& p)
{
    const float dist = Dot(p.normal, box.m_Center) + p.distance;
    const float radius = std::fabs(p.normal.x) * box.m_Extent.x + std::fabs(p.normal.y) * box.m_Extent.y +
        std::fabs(p.normal.z) * box.m_Extent.z;
    return dist + radius < 0.0f;
}
}

bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int planeCount)
{
    for (int i = 0; i < planeCount; ++i)
    {
        if (IsBoxBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

bool IntersectAABBFrustumFull(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlaneBounds(box, planes, 6);
}

bool IntersectAABBPlaneBoundsMasked(const AABB& box, const Plane* planes, uint32_t planeMask)
{
    for (int i = 0; planeMask != 0; ++i, planeMask >>= 1)
    {
        if ((planeMask & 1) && IsBoxBehindPlane(box, planes[i]))
            return false;
    }
    return true;
}

int PrepareOptimizedPlanes(const Plane* planes, int planeCount, float* out)
{
    const int rounded = (planeCount + 3) & ~3;
    for (int group = 0; group < rounded / 4; ++group)
    {
        float* g = out + group * 16;
        for (int lane = 0; lane < 4; ++lane)
        {
            int index = group * 4 + lane;
            if (index >= planeCount)
                index = planeCount - 1;
            const Plane& p = planes[index];
            g[lane] = p.normal.x;
            g[4 + lane] = p.normal.y;
            g[8 + lane] = p.normal.z;
            g[12 + lane] = p.distance;
        }
    }
    return rounded;
}

bool IntersectAABBOptimizedPlanes(const AABB& box, const float* planes, int roundedPlaneCount)
{
    const Vector3f& c = box.m_Center;
    const Vector3f& e = box.m_Extent;
    for (int group = 0; group < roundedPlaneCount / 4; ++group)
    {
        const float* g = planes + group * 16;
        bool rejected = false;
        for (int lane = 0; lane < 4; ++lane)
        {
            const float nx = g[lane], ny = g[4 + lane], nz = g[8 + lane], d = g[12 + lane];
            const float dist = nx * c.x + ny * c.y + nz * c.z + d;
            const float radius = std::fabs(nx) * e.x + std::fabs(ny) * e.y + std::fabs(nz) * e.z;
            rejected |= dist + radius < 0.0f;
        }
        if (rejected)
            return false;
    }
    return true;
}

bool IntersectSphereOptimizedPlanes(const Vector4f& sphere, const float* planes, int roundedPlaneCount)
{
    for (int group = 0; group < roundedPlaneCount / 4; ++group)
    {
        const float* g = planes + group * 16;
        bool rejected = false;
        for (int lane = 0; lane < 4; ++lane)
        {
            const float dist = g[lane] * sphere.x + g[4 + lane] * sphere.y + g[8 + lane] * sphere.z + g[12 + lane];
            rejected |= -sphere.w > dist;
        }
        if (rejected)
            return false;
    }
    return true;
}

float DistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int planeCount)
{
    float best = 0.0f;
    bool found = false;
    for (int i = 0; i < planeCount; ++i)
    {
        const float dist = planes[i].GetDistanceToPoint(point);
        if (dist < 0.0f && (!found || -dist < best))
        {
            best = -dist;
            found = true;
        }
    }
    return best;
}

void ExtractFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f outCorners[8])
{
    static const float kXY[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 8; ++i)
    {
        const Vector3f clip(kXY[i & 3][0], kXY[i & 3][1], i < 4 ? -1.0f : 1.0f);
        clipToWorld.PerspectiveMultiplyPoint3(clip, outCorners[i]);
    }
}

void GetFrustumSlice(const Vector3f corners[8], Vector3f outCorners[8], float a, float b)
{
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f nearCorner = corners[i];
        const Vector3f farCorner = corners[i + 4];
        outCorners[i] = Lerp(nearCorner, farCorner, a);
        outCorners[i + 4] = Lerp(nearCorner, farCorner, b);
    }
}

void CalculatePyramidPoints(const Matrix4x4f& m, Vector3f outPoints[5], float distance, float cotangent)
{
    const float s = distance / cotangent;
    const Vector3f right = m.GetAxisX();
    const Vector3f up = m.GetAxisY();
    const Vector3f forward = m.GetAxisZ();
    const Vector3f apex = m.GetPosition();
    const Vector3f base = apex + forward * distance;
    outPoints[0] = apex;
    outPoints[1] = base + (-right - up) * s;
    outPoints[2] = base + (right - up) * s;
    outPoints[3] = base + (right + up) * s;
    outPoints[4] = base + (-right + up) * s;
}

void CalculateSphereFrom4Points(const Vector3f points[4], Vector3f* outCenter, float* outRadius)
{
    Matrix4x4f a, dx, dy, dz, c;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& p = points[i];
        const float s = p.x * p.x + p.y * p.y + p.z * p.z;
        const float rowA[4] = {p.x, p.y, p.z, 1.0f};
        const float rowDx[4] = {s, p.y, p.z, 1.0f};
        const float rowDy[4] = {p.x, s, p.z, 1.0f};
        const float rowDz[4] = {p.x, p.y, s, 1.0f};
        const float rowC[4] = {s, p.x, p.y, p.z};
        for (int col = 0; col < 4; ++col)
        {
            a.Get(i, col) = rowA[col];
            dx.Get(i, col) = rowDx[col];
            dy.Get(i, col) = rowDy[col];
            dz.Get(i, col) = rowDz[col];
            c.Get(i, col) = rowC[col];
        }
    }
    const double detA = a.GetDeterminant();
    const double cx = dx.GetDeterminant() * 0.5 / detA;
    const double cy = dy.GetDeterminant() * 0.5 / detA;
    const double cz = dz.GetDeterminant() * 0.5 / detA;
    const double r2 = cx * cx + cy * cy + cz * cz - c.GetDeterminant() / detA;
    *outCenter = Vector3f((float)cx, (float)cy, (float)cz);
    *outRadius = (float)std::sqrt(r2);
}

void CalculateFrustumBoundingSphere(const Vector3f points[8], Vector3f* outCenter, float* outRadius)
{
    auto sphereOnSegment = [](const Vector3f& a, const Vector3f& b, const Vector3f& p, const Vector3f& q, Vector3f* centre, float* radius) {
        const Vector3f mid = (a + b) * 0.5f;
        const float r = Magnitude(b - a) * 0.5f;
        if (SqrMagnitude(p - mid) <= r * r && SqrMagnitude(q - mid) <= r * r)
        {
            *centre = mid;
            *radius = r;
            return true;
        }
        return false;
    };

    if (sphereOnSegment(points[5], points[7], points[0], points[3], outCenter, outRadius))
        return;
    if (sphereOnSegment(points[0], points[3], points[5], points[7], outCenter, outRadius))
        return;
    const Vector3f four[4] = {points[0], points[3], points[5], points[7]};
    CalculateSphereFrom4Points(four, outCenter, outRadius);
}

namespace
{
// Clip with output limits: points beyond the capacities are dropped rather than written.
bool ClipPolygonBounded(int n, const Vector3f* in, const Plane& plane, int& outCount, Vector3f* out, int outCapacity,
    int& capCount, Vector3f* cap, int capCapacity)
{
    outCount = 0;
    if (n < 3)
        return false;

    auto emit = [&](const Vector3f& p) {
        if (outCount < outCapacity)
            out[outCount++] = p;
    };
    auto crossing = [&](const Vector3f& a, const Vector3f& b) {
        Vector3f hit;
        if (!IntersectSegmentPlane(a, b, plane, &hit))
            return;
        emit(hit);
        if (capCount < capCapacity)
            cap[capCount++] = hit;
    };

    for (int k = 0; k < n; ++k)
    {
        const Vector3f& a = in[k];
        const Vector3f& b = in[(k + 1) % n];
        const bool aBehind = plane.GetDistanceToPoint(a) < 0.0f;
        const bool bBehind = plane.GetDistanceToPoint(b) < 0.0f;
        if (!aBehind && !bBehind)
        {
            emit(b);
        }
        else if (!aBehind && bBehind)
        {
            crossing(a, b);
        }
        else if (aBehind && !bBehind)
        {
            crossing(a, b);
            emit(b);
        }
    }
    return outCount > 0;
}
}

bool ClipPolygonByPlane(int vertexCount, const Vector3f* vertices, const Plane& plane, int& outCount, Vector3f* outVertices,
    int& capCount, Vector3f* capPoints)
{
    return ClipPolygonBounded(vertexCount, vertices, plane, outCount, outVertices, 2 * vertexCount, capCount, capPoints, 0x7fffffff);
}

void CalculateClippedScreenBounds(const Vector3f* vertices, const int* vertexCounts, int polygonCount, const Plane& plane,
    const Matrix4x4f& m, MinMaxAABB& bounds)
{
    const int kMax = kClippedScreenBoundsMaxVertices;
    Vector3f clipped[kMax];
    Vector3f cap[kMax];
    for (int poly = 0; poly < polygonCount; ++poly)
    {
        const int n = vertexCounts[poly];
        int clippedCount = 0, capCount = 0;
        ClipPolygonBounded(n, vertices, plane, clippedCount, clipped, kMax, capCount, cap, kMax);
        vertices += n;
        for (int i = 0; i < clippedCount; ++i)
        {
            Vector3f projected;
            m.PerspectiveMultiplyPoint3(clipped[i], projected);
            bounds.Encapsulate(projected);
        }
    }
    if (bounds.m_Min.x < -1.0f) bounds.m_Min.x = -1.0f;
    if (bounds.m_Min.y < -1.0f) bounds.m_Min.y = -1.0f;
    if (bounds.m_Max.x > 1.0f) bounds.m_Max.x = 1.0f;
    if (bounds.m_Max.y > 1.0f) bounds.m_Max.y = 1.0f;
}

namespace
{
// Distances along dir at which the ray enters and leaves the box; false when it misses.
bool IntersectRayMinMax(const Vector3f& origin, const Vector3f& dir, const MinMaxAABB& box, float& tEnter, float& tExit)
{
    tEnter = -1e30f;
    tExit = 1e30f;
    for (int i = 0; i < 3; ++i)
    {
        if (std::fabs(dir[i]) < 1e-10f)
        {
            if (origin[i] < box.m_Min[i] || origin[i] > box.m_Max[i])
                return false;
            continue;
        }
        NarrowToSlab((box.m_Min[i] - origin[i]) / dir[i], (box.m_Max[i] - origin[i]) / dir[i], tEnter, tExit);
        if (tEnter > tExit)
            return false;
    }
    return true;
}
}

void CalculateLightHull(const Vector3f corners[8], const Vector3f& dir, const MinMaxAABB& box, dynamic_array<Vector3f>& out)
{
    enum { kMaxFaces = 16, kMaxFaceVertices = 64 };
    struct Face
    {
        int count;
        Vector3f v[kMaxFaceVertices];
    };
    static const int kFaceIndices[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 3, 7, 4}, {1, 5, 6, 2}, {4, 5, 1, 0}, {6, 7, 3, 2}};

    Face buffers[2][kMaxFaces];
    int faceCount[2] = {6, 0};
    for (int f = 0; f < 6; ++f)
    {
        buffers[0][f].count = 4;
        for (int k = 0; k < 4; ++k)
            buffers[0][f].v[k] = corners[kFaceIndices[f][k]];
    }

    const Plane boxPlanes[6] = {
        Plane(0, 1, 0, -box.m_Min.y), Plane(0, -1, 0, box.m_Max.y),
        Plane(1, 0, 0, -box.m_Min.x), Plane(-1, 0, 0, box.m_Max.x),
        Plane(0, 0, 1, -box.m_Min.z), Plane(0, 0, -1, box.m_Max.z)};

    int src = 0;
    for (int p = 0; p < 6; ++p)
    {
        const int dst = 1 - src;
        Face cap;
        cap.count = 0;
        faceCount[dst] = 0;
        for (int f = 0; f < faceCount[src]; ++f)
        {
            Face& target = buffers[dst][faceCount[dst]];
            int count = 0;
            ClipPolygonBounded(buffers[src][f].count, buffers[src][f].v, boxPlanes[p], count, target.v, kMaxFaceVertices,
                cap.count, cap.v, kMaxFaceVertices);
            target.count = count;
            if (count > 0 && faceCount[dst] < kMaxFaces)
                ++faceCount[dst];
        }
        // The cut closes the solid: its crossings form one more face.
        if (p < 5 && cap.count > 0 && faceCount[dst] < kMaxFaces)
            buffers[dst][faceCount[dst]++] = cap;
        src = dst;
    }

    int vertexCount = 0;
    for (int f = 0; f < faceCount[src]; ++f)
        vertexCount += buffers[src][f].count;
    if (vertexCount == 0)
        return;

    out.reserve(out.size() + 2 * vertexCount);
    const Vector3f back = -dir;
    for (int f = 0; f < faceCount[src]; ++f)
    {
        const Face& face = buffers[src][f];
        for (int k = 0; k < face.count; ++k)
        {
            const Vector3f& v = face.v[k];
            out.push_back(v);
            float tEnter, tExit;
            if (!IntersectRayMinMax(v, back, box, tEnter, tExit))
                continue;
            if (tExit >= 0.0f)
                out.push_back(v + back * tExit);
            else if (tEnter >= 0.0f)
                out.push_back(v + back * tEnter);
        }
    }
}
