#pragma once
// Small vector and polygon helpers of the navigation runtime. Points are float[3], y up; the
// "2D" helpers work in the x-z plane.

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "Runtime/NavMesh/NavMeshTypes.h"

inline void NavVcopy(float* d, const float* s) { d[0] = s[0]; d[1] = s[1]; d[2] = s[2]; }
inline void NavVset(float* d, float x, float y, float z) { d[0] = x; d[1] = y; d[2] = z; }
inline void NavVsub(float* d, const float* a, const float* b) { d[0] = a[0] - b[0]; d[1] = a[1] - b[1]; d[2] = a[2] - b[2]; }
inline void NavVadd(float* d, const float* a, const float* b) { d[0] = a[0] + b[0]; d[1] = a[1] + b[1]; d[2] = a[2] + b[2]; }
inline void NavVmad(float* d, const float* a, const float* b, float s)
{
    d[0] = a[0] + b[0] * s; d[1] = a[1] + b[1] * s; d[2] = a[2] + b[2] * s;
}
inline void NavVlerp(float* d, const float* a, const float* b, float t)
{
    d[0] = a[0] + (b[0] - a[0]) * t; d[1] = a[1] + (b[1] - a[1]) * t; d[2] = a[2] + (b[2] - a[2]) * t;
}
inline void NavVmin(float* mn, const float* v) { mn[0] = std::fmin(mn[0], v[0]); mn[1] = std::fmin(mn[1], v[1]); mn[2] = std::fmin(mn[2], v[2]); }
inline void NavVmax(float* mx, const float* v) { mx[0] = std::fmax(mx[0], v[0]); mx[1] = std::fmax(mx[1], v[1]); mx[2] = std::fmax(mx[2], v[2]); }
inline float NavVdot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline float NavVdistSqr(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return dx * dx + dy * dy + dz * dz;
}
inline float NavVdist(const float* a, const float* b) { return std::sqrt(NavVdistSqr(a, b)); }
inline float NavVdist2DSqr(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}
inline float NavVdist2D(const float* a, const float* b) { return std::sqrt(NavVdist2DSqr(a, b)); }
inline float NavVlenSqr(const float* v) { return NavVdot(v, v); }
// Two points are equal when their squared distance is below 2^-28.
inline bool NavVequal(const float* a, const float* b) { return NavVdistSqr(a, b) < (1.0f / 16384.0f) * (1.0f / 16384.0f); }
// (c.x - a.x)(b.z - a.z) - (b.x - a.x)(c.z - a.z)
inline float NavTriArea2D(const float* a, const float* b, const float* c)
{
    return (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
}
inline float NavClampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The polygon nearest to a centre among those offered: a closer candidate replaces the nearest so far.
struct NavNearestPoly
{
    NavPolyRef ref = 0;
    float distanceSqr = FLT_MAX;
    float point[3] = {0, 0, 0};

    // closest: the candidate's point nearest to the centre.
    void Offer(NavPolyRef candidate, const float* center, const float* closest)
    {
        const float d = NavVdistSqr(center, closest);
        if (d < distanceSqr)
        {
            distanceSqr = d;
            ref = candidate;
            NavVcopy(point, closest);
        }
    }
};

// Squared x-z distance from pt to segment pq; t receives the clamped parameter.
inline float NavDistancePtSegSqr2D(const float* pt, const float* p, const float* q, float& t)
{
    const float pqx = q[0] - p[0];
    const float pqz = q[2] - p[2];
    float dx = pt[0] - p[0];
    float dz = pt[2] - p[2];
    const float d = pqx * pqx + pqz * pqz;
    t = pqx * dx + pqz * dz;
    if (d > 0)
        t /= d;
    t = NavClampf(t, 0.0f, 1.0f);
    dx = p[0] + t * pqx - pt[0];
    dz = p[2] + t * pqz - pt[2];
    return dx * dx + dz * dz;
}
// Squared 3D distance from pt to segment pq.
float NavDistancePtSegSqr(const float* pt, const float* p, const float* q);
// Closest point on triangle abc to p (vertex, edge and face regions).
void NavClosestPtPointTriangle(float* closest, const float* p, const float* a, const float* b, const float* c);
// Height of p inside triangle abc in x-z (both barycentric coordinates >= -0.0001, sum <= 1.0001).
bool NavClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c, float& h);
// Crossing-number test of pt against the outline; ed and et receive each edge's squared
// distance and parameter (edge j runs from vertex j to vertex j + 1).
bool NavDistancePtPolyEdgesSqr(const float* pt, const float* verts, int nverts, float* ed, float* et);
// The point of an outline closest to pt in x-z (pt itself when the crossing-number test puts it
// inside), with the y of that point on the outline: the same result, to the bit, as the edge
// distances of NavDistancePtPolyEdgesSqr and the first edge of least distance. The outline's
// vertices are base[index[i] * 3], at most 8 of them; the edges are worked out four at a time.
void NavClosestPointOnOutline2D(const float* pt, const float* base, const uint16_t* index, int nverts, float* closest);
// Crossing-number test only.
bool NavPointInPolygon(const float* pt, const float* verts, int nverts);
// Half-plane test against every edge of a convex outline (either winding, boundary inside).
bool NavPointInConvexPolygon(const float* pt, const float* verts, int nverts);
// Separating-axis overlap of two convex outlines in x-z with a tolerance of 0.0001.
bool NavOverlapPolyPoly2D(const float* polya, int npolya, const float* polyb, int npolyb);
// A convex outline of up to 8 vertices made ready for many overlap tests: its x-z points, the
// (unnormalised) normal of each edge (edge i ends at vertex i) and its own extent along each.
struct NavOverlapOutline
{
    float xz[16];
    float axes[16];
    float lo[8];
    float hi[8];
    int count;
};
void NavPrepareOverlapOutline(NavOverlapOutline& outline, const float* verts, int nverts);
// NavOverlapPolyPoly2D of two prepared outlines, to the bit.
bool NavOverlapOutlines2D(const NavOverlapOutline& a, const NavOverlapOutline& b);
// Parametric clip of segment p0-p1 against a convex outline in x-z.
bool NavIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts, float& tmin,
                               float& tmax, int& segMin, int& segMax);
