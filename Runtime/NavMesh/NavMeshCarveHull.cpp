#include "Runtime/NavMesh/NavMeshCarveHull.h"

#include "Runtime/NavMesh/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

Plane NavEdgePlane2D(const NavPoint2D& a, const NavPoint2D& b)
{
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    const float len = std::sqrt(dx * dx + dz * dz);
    if (len <= 1e-5f)
        return Plane(Vector3f(0, 0, 0), 0.0f);
    const Vector3f n(-dz / len, 0.0f, dx / len);
    return Plane(n, -(n.x * a.x + n.z * a.z));
}

Plane NavEdgePlane(const Vector3f& a, const Vector3f& b)
{
    return NavEdgePlane2D(NavPoint2D{a.x, a.z}, NavPoint2D{b.x, b.z});
}

namespace
{
float NavCross2D(const NavPoint2D& o, const NavPoint2D& a, const NavPoint2D& b)
{
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
}
} // namespace

std::vector<NavPoint2D> ConvexHull2D(std::vector<NavPoint2D> points)
{
    std::sort(points.begin(), points.end(), [](const NavPoint2D& a, const NavPoint2D& b) {
        return a.x < b.x || (a.x == b.x && a.z < b.z);
    });
    const int n = int(points.size());
    std::vector<NavPoint2D> hull;
    if (n < 2)
        return hull;
    for (int i = 0; i < n; ++i)
    {
        while (hull.size() >= 2 && NavCross2D(hull[hull.size() - 2], hull.back(), points[size_t(i)]) >= 0.0f)
            hull.pop_back();
        hull.push_back(points[size_t(i)]);
    }
    const size_t lower = hull.size();
    for (int i = n - 2; i >= 0; --i)
    {
        while (hull.size() > lower && NavCross2D(hull[hull.size() - 2], hull.back(), points[size_t(i)]) >= 0.0f)
            hull.pop_back();
        hull.push_back(points[size_t(i)]);
    }
    hull.pop_back();
    return hull;
}

namespace
{
float NavDistanceToSegment2D(const NavPoint2D& p, const NavPoint2D& a, const NavPoint2D& b)
{
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    const float len2 = dx * dx + dz * dz;
    float t = 0.0f;
    if (len2 > 0.0f)
        t = std::clamp(((p.x - a.x) * dx + (p.z - a.z) * dz) / len2, 0.0f, 1.0f);
    const float ex = a.x + t * dx - p.x;
    const float ez = a.z + t * dz - p.z;
    return std::sqrt(ex * ex + ez * ez);
}
} // namespace

void SimplifyPolygon2D(std::vector<NavPoint2D>& polygon, float tolerance)
{
    size_t i = 0;
    while (i < polygon.size() && polygon.size() > 2)
    {
        const size_t n = polygon.size();
        const NavPoint2D& prev = polygon[(i + n - 1) % n];
        const NavPoint2D& next = polygon[(i + 1) % n];
        if (NavDistanceToSegment2D(polygon[i], prev, next) < tolerance)
            polygon.erase(polygon.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

namespace
{
Vector3f NavV(const float* f)
{
    return Vector3f(f[0], f[1], f[2]);
}

NavPoint2D NavUnit2D(float x, float z)
{
    const float len = std::sqrt(x * x + z * z);
    if (len <= 1e-5f)
        return NavPoint2D{0.0f, 0.0f};
    return NavPoint2D{x / len, z / len};
}
} // namespace

bool CalcCarveHull(const NavMeshObstacleShape& shape, const Vector3f& tileCenter, float walkableHeight, float walkableRadius,
                   dynamic_array<Plane>& out)
{
    out.clear();
    if (shape.shape != NavMeshObstacle::kBox && shape.shape != NavMeshObstacle::kCapsule)
        return false;
    const Vector3f c = NavV(shape.center) - tileCenter;
    const Vector3f e = NavV(shape.extents);
    const Vector3f xAxis = NavV(shape.xAxis);
    const Vector3f yAxis = NavV(shape.yAxis);
    const Vector3f zAxis = NavV(shape.zAxis);
    const float R = walkableRadius;
    const float H = walkableHeight;

    std::vector<Vector3f> support;
    if (shape.shape == NavMeshObstacle::kBox)
    {
        for (int k = 0; k < 8; ++k)
        {
            const float sx = (k & 1) ? 1.0f : -1.0f;
            const float sy = (k & 2) ? 1.0f : -1.0f;
            const float sz = (k & 4) ? 1.0f : -1.0f;
            support.push_back(c + xAxis * (sx * e.x) + yAxis * (sy * e.y) + zAxis * (sz * e.z));
        }
    }
    else
    {
        const float r = std::max(e.x, e.z);
        const float h = std::max(e.y - r, 0.0f);
        const float u = r * 1.0823922f;
        const float s = 0.70710677f;
        for (int k = 0; k < 8; ++k)
        {
            const float theta = float(k) * 3.14159265f / 4.0f;
            const Vector3f q = xAxis * std::cos(theta) + zAxis * std::sin(theta);
            const Vector3f P = c + q * u;
            support.push_back(P - yAxis * h);
            support.push_back(P + yAxis * h);
            const Vector3f Q = c + q * (u * s);
            support.push_back(Q - yAxis * (u * s + h));
            support.push_back(Q + yAxis * (u * s + h));
        }
        support.push_back(c - yAxis * (u + h));
        support.push_back(c + yAxis * (u + h));
    }

    std::vector<NavPoint2D> flat;
    flat.reserve(support.size());
    for (const Vector3f& p : support)
        flat.push_back(NavPoint2D{p.x, p.z});
    std::vector<NavPoint2D> outline = ConvexHull2D(flat);
    SimplifyPolygon2D(outline, 0.1f * R);

    std::vector<NavPoint2D> grown;
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i)
    {
        const NavPoint2D& o = outline[(i + n - 1) % n];
        const NavPoint2D& q = outline[i];
        const NavPoint2D& nx = outline[(i + 1) % n];
        const NavPoint2D v = NavUnit2D(q.x - o.x, q.z - o.z);
        const NavPoint2D w = NavUnit2D(nx.x - q.x, nx.z - q.z);
        const NavPoint2D lv{-v.z, v.x};
        const NavPoint2D lw{-w.z, w.x};
        const float dot = v.x * w.x + v.z * w.z;
        if (dot < -1e-4f)
        {
            const float F = 0.75f * std::fabs(dot) + 0.25f;
            grown.push_back(NavPoint2D{q.x + R * (F * v.x + lv.x), q.z + R * (F * v.z + lv.z)});
            grown.push_back(NavPoint2D{q.x + R * (F * v.x + lw.x), q.z + R * (F * v.z + lw.z)});
        }
        else
        {
            NavPoint2D m{(lv.x + lw.x) * 0.5f, (lv.z + lw.z) * 0.5f};
            const float mm = m.x * m.x + m.z * m.z;
            if (mm > 0.0f)
            {
                m.x /= mm;
                m.z /= mm;
            }
            grown.push_back(NavPoint2D{q.x + R * m.x, q.z + R * m.z});
        }
    }
    if (grown.size() < 3)
        return false;
    for (size_t i = 0; i < grown.size(); ++i)
        out.push_back(NavEdgePlane2D(grown[i], grown[(i + 1) % grown.size()]));

    Vector3f up = xAxis * (xAxis.y * std::max(e.y, e.z)) + yAxis * (yAxis.y * std::max(e.x, e.z)) +
                  zAxis * (zAxis.y * std::max(e.x, e.y));
    const float len = Magnitude(up);
    if (len > 1e-5f)
        up = up / len;
    if (SqrMagnitude(up) <= 1e-10f)
        up = Vector3f(0, 1, 0);
    float lo = Dot(up, support[0]);
    float hi = lo;
    for (const Vector3f& p : support)
    {
        lo = std::min(lo, Dot(up, p));
        hi = std::max(hi, Dot(up, p));
    }
    out.push_back(Plane(-up, lo - H));
    out.push_back(Plane(up, -hi));
    if (std::fabs(up.y) <= 0.9848077f)
    {
        out.push_back(Plane(Vector3f(0, -1, 0), (shape.boundsMin[1] - tileCenter.y) - H));
        out.push_back(Plane(Vector3f(0, 1, 0), -(shape.boundsMax[1] - tileCenter.y)));
    }
    return true;
}
