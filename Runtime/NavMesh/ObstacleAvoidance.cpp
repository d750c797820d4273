#include "Runtime/NavMesh/ObstacleAvoidance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kAvoidPi = 3.14159265358979323846f;

float AvoidClamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float AvoidDot2(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1]; }
float AvoidLen2(const float* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1]); }
// Lowers tmin to the time at which relative velocity rv reaches a circle at offset q (c: |q|^2
// less the radius squared); already inside, the time is -2 t / t2 of its entry and exit times.
inline void AvoidSweepCircle(const float* rv, const float* q, float c, float& tmin)
{
    const float a = AvoidDot2(rv, rv);
    if (a < 0.0001f)
        return;
    const float b = AvoidDot2(q, rv);
    const float disc = b * b - a * c;
    if (disc < 0)
        return;
    const float sq = std::sqrt(disc);
    float t = (b - sq) / a;
    const float t2 = (b + sq) / a;
    if (t < 0 && t2 > 0)
        t = -2 * t / t2;
    if (t >= 0 && t < tmin)
        tmin = t;
}

// Squared distance from p to segment ab in 2D, with the clamped parameter.
float AvoidDistPtSegSqr(const float* p, const float* a, const float* b, float& t)
{
    const float abx = b[0] - a[0], abz = b[1] - a[1];
    const float d = abx * abx + abz * abz;
    t = d > 0 ? ((p[0] - a[0]) * abx + (p[1] - a[1]) * abz) / d : 0.0f;
    t = AvoidClamp(t, 0.0f, 1.0f);
    const float dx = a[0] + t * abx - p[0], dz = a[1] + t * abz - p[1];
    return dx * dx + dz * dz;
}

float AvoidCross(const float* o, const float* a, const float* b)
{
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// Monotone chain over (x, z) pairs; counter-clockwise, collinear points dropped.
int AvoidConvexHull(float* pts, int n, float* hull)
{
    struct P
    {
        float x, z;
    };
    P sorted[64];
    n = n > 64 ? 64 : n;
    for (int i = 0; i < n; ++i)
        sorted[i] = P{pts[i * 2], pts[i * 2 + 1]};
    std::sort(sorted, sorted + n, [](const P& a, const P& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
    P out[128];
    int k = 0;
    for (int i = 0; i < n; ++i)
    {
        while (k >= 2 && AvoidCross(&out[k - 2].x, &out[k - 1].x, &sorted[i].x) <= 0)
            --k;
        out[k++] = sorted[i];
    }
    for (int i = n - 2, lower = k + 1; i >= 0; --i)
    {
        while (k >= lower && AvoidCross(&out[k - 2].x, &out[k - 1].x, &sorted[i].x) <= 0)
            --k;
        out[k++] = sorted[i];
    }
    const int count = k > 1 ? k - 1 : k;
    const int m = count > 32 ? 32 : count;
    for (int i = 0; i < m; ++i)
    {
        hull[i * 2] = out[i].x;
        hull[i * 2 + 1] = out[i].z;
    }
    return m;
}
} // namespace

void ComputeObstacleExtents(CrowdObstacle& o)
{
    if (o.shape == kCrowdObstacleCapsule)
    {
        const float r = std::fmax(o.size[0], o.size[2]);
        const float c = std::fmax(o.size[1] - r, 0.0f);
        for (int i = 0; i < 3; ++i)
            o.extents[i] = r + c * std::fabs(o.yAxis[i]);
    }
    else
    {
        for (int i = 0; i < 3; ++i)
            o.extents[i] = std::fabs(o.xAxis[i]) * o.size[0] + std::fabs(o.yAxis[i]) * o.size[1] + std::fabs(o.zAxis[i]) * o.size[2];
    }
}

int SliceBoxObstacle(const CrowdObstacle& o, float lo, float hi, float* points)
{
    float corners[8][3];
    for (int k = 0; k < 8; ++k)
    {
        const float sx = (k & 1) ? 1.0f : -1.0f, sy = (k & 2) ? 1.0f : -1.0f, sz = (k & 4) ? 1.0f : -1.0f;
        for (int i = 0; i < 3; ++i)
            corners[k][i] = o.pos[i] + sx * o.size[0] * o.xAxis[i] + sy * o.size[1] * o.yAxis[i] + sz * o.size[2] * o.zAxis[i];
    }
    float pts[64];
    int n = 0;
    for (int k = 0; k < 8; ++k)
        if (lo < corners[k][1] && corners[k][1] < hi)
        {
            pts[n * 2] = corners[k][0];
            pts[n * 2 + 1] = corners[k][2];
            ++n;
        }
    static const int edges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7}, {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges)
    {
        const float* a = corners[e[0]];
        const float* b = corners[e[1]];
        if (a[1] > b[1])
            std::swap(a, b);
        for (float h : {hi, lo})
        {
            if (a[1] < h && b[1] > h)
            {
                const float t = (h - a[1]) / (b[1] - a[1]);
                pts[n * 2] = a[0] + (b[0] - a[0]) * t;
                pts[n * 2 + 1] = a[2] + (b[2] - a[2]) * t;
                ++n;
            }
        }
    }
    const int m = AvoidConvexHull(pts, n, points);
    return m < 3 ? 0 : m;
}

int SliceCapsuleObstacle(const CrowdObstacle& o, float lo, float hi, float* points, float& radius)
{
    const float r = std::fmax(o.size[0], o.size[2]);
    const float c = std::fmax(o.size[1] - r, 0.0f);
    float U[3] = {o.yAxis[0], o.yAxis[1], o.yAxis[2]};
    if (U[1] < 0)
        for (float& v : U)
            v = -v;
    const float e = U[1];
    float L[3], H[3];
    for (int i = 0; i < 3; ++i)
    {
        L[i] = o.pos[i] - c * U[i];
        H[i] = o.pos[i] + c * U[i];
    }
    const float yL = L[1], yH = H[1];
    const float t = r * (1.0f - e);
    const float span = yH - yL;
    auto along = [&](float s, float* out) {
        s = AvoidClamp(s, 0.0f, 1.0f);
        for (int i = 0; i < 3; ++i)
            out[i] = L[i] + s * (H[i] - L[i]);
    };
    if (hi < yL)
    {
        const float d = yL - hi;
        if (d > r)
            return 0;
        radius = std::sqrt(r * r - d * d);
        std::memcpy(points, L, sizeof(L));
        if (e > 0.99f)
            return 1;
        if (r > yH - hi)
            std::memcpy(points + 3, H, sizeof(H));
        else
            along(span > 0 ? (t + d) / span : 0.0f, points + 3);
        return 2;
    }
    if (lo > yH)
    {
        const float d = lo - yH;
        if (d > r)
            return 0;
        radius = std::sqrt(r * r - d * d);
        std::memcpy(points, H, sizeof(H));
        if (e > 0.99f)
            return 1;
        if (r > lo - yL)
            std::memcpy(points + 3, L, sizeof(L));
        else
            along(span > 0 ? (lo - yL - t) / span : 0.0f, points + 3);
        return 2;
    }
    radius = r;
    if (lo <= yL)
        std::memcpy(points, L, sizeof(L));
    else
        along(span > 0 ? (lo - yL - t) / span : 0.0f, points);
    if (hi >= yH)
        std::memcpy(points + 3, H, sizeof(H));
    else
        along(span > 0 ? (t + hi - yL) / span : 1.0f, points + 3);
    return 2;
}

bool ObstaclePenetrationDepth(const CrowdObstacle& o, const float* pos, float radius, float height, float& depth)
{
    const float p[2] = {pos[0], pos[2]};
    if (o.shape == kCrowdObstacleBox)
    {
        float hull[64];
        const int n = SliceBoxObstacle(o, pos[1], pos[1] + height, hull);
        if (n < 3)
            return false;
        float centre[2] = {0, 0};
        for (int i = 0; i < n; ++i)
        {
            centre[0] += hull[i * 2] / float(n);
            centre[1] += hull[i * 2 + 1] / float(n);
        }
        for (int i = 0, j = n - 1; i < n; j = i++)
        {
            const float* a = &hull[j * 2];
            const float* b = &hull[i * 2];
            // The fan sector (centre, a, b) that contains p, counter-clockwise.
            if (AvoidCross(centre, a, p) < 0 || AvoidCross(centre, p, b) < 0)
                continue;
            float t;
            const float dist = std::sqrt(AvoidDistPtSegSqr(p, a, b, t));
            if (AvoidCross(a, b, p) >= 0)
            {
                depth = dist + radius;
                return true;
            }
            if (dist < radius)
            {
                depth = radius - dist;
                return true;
            }
            return false;
        }
        return false;
    }
    if (o.shape == kCrowdObstacleCapsule)
    {
        float pts[6];
        float r = 0;
        const int n = SliceCapsuleObstacle(o, pos[1], pos[1] + height, pts, r);
        if (n == 0)
            return false;
        const float a[2] = {pts[0], pts[2]};
        const float b[2] = {n == 2 ? pts[3] : pts[0], n == 2 ? pts[5] : pts[2]};
        float t;
        const float d = r + radius - std::sqrt(AvoidDistPtSegSqr(p, a, b, t));
        if (d <= 0)
            return false;
        depth = d;
        return true;
    }
    return false;
}

void ObstacleAvoidanceQuery::reset(const float* pos, float radius, float height)
{
    std::memcpy(m_pos, pos, sizeof(m_pos));
    m_radius = radius;
    m_height = height;
    m_ncircles = m_nwalls = m_nsegments = 0;
}

void ObstacleAvoidanceQuery::addCircle(const float* pos, const float* vel, float radius, float weight)
{
    if (m_ncircles >= kMaxCircles)
        return;
    Circle& c = m_circles[m_ncircles++];
    c.p[0] = pos[0];
    c.p[1] = pos[2];
    c.vel[0] = vel[0];
    c.vel[1] = vel[2];
    c.rad = radius + m_radius;
    c.weight = weight;
}

void ObstacleAvoidanceQuery::addWallSegment(const float* start, const float* end)
{
    if (m_nwalls >= kMaxSegments)
        return;
    const float p[2] = {m_pos[0], m_pos[2]};
    const float s[2] = {start[0], start[2]};
    const float e[2] = {end[0], end[2]};
    float t;
    const bool touch = AvoidDistPtSegSqr(p, s, e, t) < 0.0025f;
    if (!touch && (p[0] - s[0]) * (e[1] - s[1]) - (e[0] - s[0]) * (p[1] - s[1]) < 0)
        return;
    Wall& w = m_walls[m_nwalls++];
    w.p[0] = s[0];
    w.p[1] = s[1];
    w.q[0] = e[0];
    w.q[1] = e[1];
    w.touch = touch ? 1 : 0;
}

void ObstacleAvoidanceQuery::addObstacleSegment(const float* p, const float* q, const float* vel, float radius, float weight)
{
    if (m_nsegments >= kMaxSegments)
        return;
    Segment& s = m_segments[m_nsegments++];
    std::memset(&s, 0, sizeof(s));
    s.p[0] = p[0];
    s.p[1] = p[1];
    s.q[0] = q[0];
    s.q[1] = q[1];
    s.vel[0] = vel[0];
    s.vel[1] = vel[2];
    s.rad = radius;
    s.weight = weight;
}

void ObstacleAvoidanceQuery::addBoxObstacle(const CrowdObstacle& o)
{
    float hull[64];
    const int n = SliceBoxObstacle(o, m_pos[1], m_pos[1] + m_height, hull);
    if (n < 3)
        return;
    const float p[2] = {m_pos[0], m_pos[2]};
    bool facing[32] = {};
    for (int i = 0; i < n; ++i)
    {
        const float* a = &hull[i * 2];
        const float* b = &hull[((i + 1) % n) * 2];
        const float dx = b[0] - a[0], dz = b[1] - a[1];
        const float len = std::sqrt(dx * dx + dz * dz);
        if (len <= 0)
            continue;
        const float nx = dz / len * m_radius, nz = -dx / len * m_radius;
        const float oa[2] = {a[0] + nx, a[1] + nz};
        const float ob[2] = {b[0] + nx, b[1] + nz};
        float t;
        facing[i] = AvoidCross(oa, ob, p) < 0 || AvoidDistPtSegSqr(p, oa, ob, t) < 0.0025f;
    }
    for (int i = 0; i < n; ++i)
        if (facing[i])
            addObstacleSegment(&hull[i * 2], &hull[((i + 1) % n) * 2], o.vel, m_radius, 1.0f);
    for (int i = 0; i < n; ++i)
    {
        const int before = (i + n - 1) % n;
        if (facing[i] || facing[before])
        {
            const float c[3] = {hull[i * 2], 0, hull[i * 2 + 1]};
            addCircle(c, o.vel, 0.0f, 1.0f);
        }
    }
}

void ObstacleAvoidanceQuery::addCapsuleObstacle(const CrowdObstacle& o)
{
    float pts[6];
    float r = 0;
    const int n = SliceCapsuleObstacle(o, m_pos[1], m_pos[1] + m_height, pts, r);
    for (int i = 0; i < n; ++i)
        addCircle(&pts[i * 3], o.vel, r, 1.0f);
    if (n == 2)
    {
        const float a[2] = {pts[0], pts[2]};
        const float b[2] = {pts[3], pts[5]};
        addObstacleSegment(a, b, o.vel, r + m_radius, 1.0f);
    }
}

void ObstacleAvoidanceQuery::prepareScoring(const float* vel)
{
    const float p[2] = {m_pos[0], m_pos[2]};
    for (int i = 0; i < m_ncircles; ++i)
    {
        Circle& c = m_circles[i];
        c.base[0] = (1 - c.weight) * vel[0] + c.weight * c.vel[0];
        c.base[1] = (1 - c.weight) * vel[1] + c.weight * c.vel[1];
        c.q[0] = c.p[0] - p[0];
        c.q[1] = c.p[1] - p[1];
        c.c = AvoidDot2(c.q, c.q) - c.rad * c.rad;
    }
    for (int i = 0; i < m_nsegments; ++i)
    {
        Segment& s = m_segments[i];
        s.base[0] = (1 - s.weight) * vel[0] + s.weight * s.vel[0];
        s.base[1] = (1 - s.weight) * vel[1] + s.weight * s.vel[1];
        if (s.halfLen <= 0)
        {
            // Scored as a circle about its first point.
            const float q[2] = {s.p[0] - p[0], s.p[1] - p[1]};
            s.offs[0] = q[0];
            s.offs[1] = q[1];
            s.c = AvoidDot2(q, q) - s.rad * s.rad;
            continue;
        }
        const float rel[2] = {p[0] - s.mid[0], p[1] - s.mid[1]};
        s.perp[0] = -s.dir[1];
        s.perp[1] = s.dir[0];
        s.offs[0] = AvoidDot2(rel, s.dir);
        s.offs[1] = AvoidDot2(rel, s.perp);
    }
    for (int i = 0; i < m_nwalls; ++i)
    {
        Wall& w = m_walls[i];
        w.v[0] = w.q[0] - w.p[0];
        w.v[1] = w.q[1] - w.p[1];
        w.wv[0] = p[0] - w.p[0];
        w.wv[1] = p[1] - w.p[1];
        w.tnum = w.v[1] * w.wv[0] - w.v[0] * w.wv[1];
    }
}

float ObstacleAvoidanceQuery::scoreCandidate(const float* u, const float* vel, const float* dvel) const
{
    const float p[2] = {m_pos[0], m_pos[2]};
    float tmin = m_horizon;
    for (int i = 0; i < m_ncircles; ++i)
    {
        const Circle& c = m_circles[i];
        const float rv[2] = {u[0] - c.base[0], u[1] - c.base[1]};
        AvoidSweepCircle(rv, c.q, c.c, tmin);
    }
    for (int i = 0; i < m_nsegments; ++i)
    {
        const Segment& s = m_segments[i];
        const float rv[2] = {u[0] - s.base[0], u[1] - s.base[1]};
        if (s.halfLen <= 0)
        {
            AvoidSweepCircle(rv, s.offs, s.c, tmin);
            continue;
        }
        const float rates[2] = {AvoidDot2(rv, s.dir), AvoidDot2(rv, s.perp)};
        const float bounds[2] = {s.halfLen, s.rad};
        float enter = -FLT_MAX, exit = FLT_MAX;
        int parallel = 0;
        for (int k = 0; k < 2; ++k)
        {
            if (std::fabs(rates[k]) <= 0.000001f)
            {
                ++parallel;
                continue;
            }
            const float ta = (-bounds[k] - s.offs[k]) / rates[k];
            const float tb = (bounds[k] - s.offs[k]) / rates[k];
            enter = std::fmax(enter, std::fmin(ta, tb));
            exit = std::fmin(exit, std::fmax(ta, tb));
        }
        if (parallel == 2 || enter > exit)
            continue;
        if (enter < 0 && exit > 0)
            enter = -2 * enter / exit;
        const float hit[2] = {p[0] + enter * rv[0] - s.p[0], p[1] + enter * rv[1] - s.p[1]};
        const float f = AvoidClamp(AvoidDot2(hit, s.dir) / (2 * s.halfLen), 0.0f, 1.0f);
        enter *= 0.5f + 0.5f * (1 - 2 * f) * (1 - 2 * f);
        if (enter >= 0 && enter < tmin)
            tmin = enter;
    }
    for (int i = 0; i < m_nwalls; ++i)
    {
        const Wall& w = m_walls[i];
        if (w.touch)
        {
            if (w.v[1] * u[0] - w.v[0] * u[1] > 0)
                continue;
            tmin = 0;
            break;
        }
        float d = u[1] * w.v[0] - u[0] * w.v[1];
        if (std::fabs(d) < 1e-6f)
            continue;
        d = 1.0f / d;
        const float t = w.tnum * d;
        const float s = (u[1] * w.wv[0] - u[0] * w.wv[1]) * d;
        if (t < 0 || s < 0 || s > 1)
            continue;
        // Divided by the wall's constant of 0.5: twice the time, to the bit.
        const float ht = t * 2.0f;
        if (ht < tmin)
            tmin = ht;
    }
    const float du[2] = {u[0] - dvel[0], u[1] - dvel[1]};
    const float cu[2] = {u[0] - vel[0], u[1] - vel[1]};
    return m_params.weightDesVel * AvoidLen2(du) * m_invMaxSpeed + m_params.weightCurVel * AvoidLen2(cu) * m_invMaxSpeed +
           m_params.weightToi / (tmin * m_invHorizon + 0.1f);
}

int ObstacleAvoidanceQuery::sampleVelocity(const float* vel3, const float* dvel3, const ObstacleAvoidanceParams& params,
                                           float maxSpeed, float horizon, float* newVel)
{
    const float vel[2] = {vel3[0], vel3[2]};
    const float dvel[2] = {dvel3[0], dvel3[2]};
    if (horizon < 0.00001f || (m_ncircles == 0 && m_nwalls == 0))
    {
        newVel[0] = dvel3[0];
        newVel[1] = dvel3[1];
        newVel[2] = dvel3[2];
        return 0;
    }
    newVel[0] = newVel[1] = newVel[2] = 0;
    if (maxSpeed < 0.00001f)
        return 0;
    m_params = params;
    m_horizon = horizon;
    m_invHorizon = 1.0f / horizon;
    m_invMaxSpeed = 1.0f / maxSpeed;
    for (int i = 0; i < m_nsegments; ++i)
    {
        Segment& s = m_segments[i];
        s.mid[0] = (s.p[0] + s.q[0]) * 0.5f;
        s.mid[1] = (s.p[1] + s.q[1]) * 0.5f;
        const float d[2] = {s.q[0] - s.p[0], s.q[1] - s.p[1]};
        const float len = AvoidLen2(d);
        if (len < 0.000001f)
        {
            s.dir[0] = s.dir[1] = 0;
            s.halfLen = 0;
        }
        else
        {
            s.dir[0] = d[0] / len;
            s.dir[1] = d[1] / len;
            s.halfLen = len * 0.5f;
        }
    }
    prepareScoring(vel);

    const int divs = std::clamp<int>(params.adaptiveDivs, 1, 7);
    const int rings = std::clamp<int>(params.adaptiveRings, 1, 3);
    const int depth = params.adaptiveDepth;
    float pattern[(1 + 3 * 7) * 2];
    int npat = 0;
    pattern[npat * 2] = 0;
    pattern[npat * 2 + 1] = 0;
    ++npat;
    const float da = (1.0f / float(divs)) * kAvoidPi * 2;
    const float dang = std::atan2(dvel[1], dvel[0]);
    for (int j = 0; j < rings; ++j)
    {
        const float r = float(rings - j) / float(rings);
        const float a0 = dang + ((j & 1) ? da * 0.5f : 0.0f);
        for (int i = 0; i < divs; ++i)
        {
            const float a = a0 + float(i) * da;
            pattern[npat * 2] = std::cos(a) * r;
            pattern[npat * 2 + 1] = std::sin(a) * r;
            ++npat;
        }
    }

    float centre[2] = {params.velBias * dvel[0] + 0.04f * dvel[1], params.velBias * dvel[1] - 0.04f * dvel[0]};
    float spread = (1.0f - params.velBias) * maxSpeed;
    float best[2] = {0, 0};
    int scored = 0;
    const float limitSqr = (maxSpeed + 0.001f) * (maxSpeed + 0.001f);
    for (int pass = 0; pass < depth; ++pass)
    {
        best[0] = best[1] = 0;
        float bestPenalty = FLT_MAX;
        for (int k = 0; k < npat; ++k)
        {
            float cand[2];
            if (pass == 0 && k == 0)
            {
                cand[0] = dvel[0];
                cand[1] = dvel[1];
            }
            else
            {
                cand[0] = centre[0] + pattern[k * 2] * spread;
                cand[1] = centre[1] + pattern[k * 2 + 1] * spread;
                if (cand[0] * cand[0] + cand[1] * cand[1] > limitSqr)
                    continue;
            }
            const float penalty = scoreCandidate(cand, vel, dvel);
            ++scored;
            if (penalty < bestPenalty)
            {
                bestPenalty = penalty;
                best[0] = cand[0];
                best[1] = cand[1];
            }
        }
        centre[0] = best[0];
        centre[1] = best[1];
        spread *= 0.5f;
    }
    newVel[0] = best[0];
    newVel[1] = 0;
    newVel[2] = best[1];
    return scored;
}
