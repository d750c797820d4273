#include "Runtime/NavMesh/NavMeshGeometry.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

float NavDistancePtSegSqr(const float* pt, const float* p, const float* q)
{
    float pq[3], d[3];
    NavVsub(pq, q, p);
    NavVsub(d, pt, p);
    const float len = NavVlenSqr(pq);
    float t = NavVdot(pq, d);
    if (len > 0)
        t /= len;
    t = NavClampf(t, 0.0f, 1.0f);
    float c[3];
    NavVmad(c, p, pq, t);
    return NavVdistSqr(c, pt);
}

void NavClosestPtPointTriangle(float* closest, const float* p, const float* a, const float* b, const float* c)
{
    float ab[3], ac[3], ap[3];
    NavVsub(ab, b, a);
    NavVsub(ac, c, a);
    NavVsub(ap, p, a);
    const float d1 = NavVdot(ab, ap);
    const float d2 = NavVdot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        NavVcopy(closest, a);
        return;
    }
    float bp[3];
    NavVsub(bp, p, b);
    const float d3 = NavVdot(ab, bp);
    const float d4 = NavVdot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
    {
        NavVcopy(closest, b);
        return;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        const float v = d1 / (d1 - d3);
        NavVmad(closest, a, ab, v);
        return;
    }
    float cp[3];
    NavVsub(cp, p, c);
    const float d5 = NavVdot(ab, cp);
    const float d6 = NavVdot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
    {
        NavVcopy(closest, c);
        return;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        const float w = d2 / (d2 - d6);
        NavVmad(closest, a, ac, w);
        return;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        float bc[3];
        NavVsub(bc, c, b);
        NavVmad(closest, b, bc, w);
        return;
    }
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom;
    const float w = vc * denom;
    closest[0] = a[0] + ab[0] * v + ac[0] * w;
    closest[1] = a[1] + ab[1] * v + ac[1] * w;
    closest[2] = a[2] + ab[2] * v + ac[2] * w;
}

bool NavClosestHeightPointTriangle(const float* p, const float* a, const float* b, const float* c, float& h)
{
    float v0[3], v1[3], v2[3];
    NavVsub(v0, c, a);
    NavVsub(v1, b, a);
    NavVsub(v2, p, a);
    const float dot00 = v0[0] * v0[0] + v0[2] * v0[2];
    const float dot01 = v0[0] * v1[0] + v0[2] * v1[2];
    const float dot02 = v0[0] * v2[0] + v0[2] * v2[2];
    const float dot11 = v1[0] * v1[0] + v1[2] * v1[2];
    const float dot12 = v1[0] * v2[0] + v1[2] * v2[2];
    const float denom = dot00 * dot11 - dot01 * dot01;
    if (denom == 0.0f)
        return false;
    const float invDenom = 1.0f / denom;
    const float u = (dot11 * dot02 - dot01 * dot12) * invDenom;
    const float v = (dot00 * dot12 - dot01 * dot02) * invDenom;
    const float eps = 1e-4f;
    if (u >= -eps && v >= -eps && (u + v) <= 1.0f + eps)
    {
        h = a[1] + v0[1] * u + v1[1] * v;
        return true;
    }
    return false;
}

bool NavDistancePtPolyEdgesSqr(const float* pt, const float* verts, int nverts, float* ed, float* et)
{
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
        ed[j] = NavDistancePtSegSqr2D(pt, &verts[j * 3], &verts[i * 3], et[j]);
    return NavPointInPolygon(pt, verts, nverts);
}

void NavClosestPointOnOutline2D(const float* pt, const float* base, const uint16_t* index, int nverts, float* closest)
{
    if (nverts <= 0)
    {
        NavVcopy(closest, pt);
        return;
    }
#if defined(__SSE2__)
    // Edge j runs from vertex j to vertex j + 1; lanes past the last edge repeat vertex 0. The
    // lanes are loaded from the vertices themselves: vectors read back from scalar stores would
    // wait for the stores.
    const int n = nverts < 8 ? nverts : 8;
    const int blocks = n > 4 ? 2 : 1;
    __m128 xs[2], zs[2], xnext[2], znext[2];
    if (blocks == 1)
    {
        // Up to four edges: the next vertices are the lanes turned by one.
        const float* v0 = &base[index[0] * 3];
        const float* v1 = n > 1 ? &base[index[1] * 3] : v0;
        const float* v2 = n > 2 ? &base[index[2] * 3] : v0;
        const float* v3 = n > 3 ? &base[index[3] * 3] : v0;
        xs[0] = _mm_setr_ps(v0[0], v1[0], v2[0], v3[0]);
        zs[0] = _mm_setr_ps(v0[2], v1[2], v2[2], v3[2]);
        xnext[0] = _mm_shuffle_ps(xs[0], xs[0], _MM_SHUFFLE(0, 3, 2, 1));
        znext[0] = _mm_shuffle_ps(zs[0], zs[0], _MM_SHUFFLE(0, 3, 2, 1));
        zs[1] = _mm_setzero_ps(); // lanes outside the outline: masked out below
    }
    else
    {
        const float* v[9];
        for (int i = 0; i < 9; ++i)
            v[i] = &base[index[i < n ? i : 0] * 3];
        for (int k = 0; k < 2; ++k)
        {
            const float* const* w = &v[k * 4];
            xs[k] = _mm_setr_ps(w[0][0], w[1][0], w[2][0], w[3][0]);
            zs[k] = _mm_setr_ps(w[0][2], w[1][2], w[2][2], w[3][2]);
            xnext[k] = _mm_setr_ps(w[1][0], w[2][0], w[3][0], w[4][0]);
            znext[k] = _mm_setr_ps(w[1][2], w[2][2], w[3][2], w[4][2]);
        }
    }
    const __m128 ptx = _mm_set1_ps(pt[0]), ptz = _mm_set1_ps(pt[2]);
    // Only an outline with vertices on both sides of pt in z can have an edge the crossing test counts.
    const int valid = (1 << n) - 1;
    const int above = (_mm_movemask_ps(_mm_cmpgt_ps(zs[0], ptz)) | (_mm_movemask_ps(_mm_cmpgt_ps(zs[1], ptz)) << 4)) & valid;
    if (above != 0 && above != valid)
    {
        bool c = false;
        for (int i = 0, j = nverts - 1; i < nverts; j = i++)
        {
            const float* vi = &base[index[i] * 3];
            const float* vj = &base[index[j] * 3];
            if (((vi[2] > pt[2]) != (vj[2] > pt[2])) &&
                (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
                c = !c;
        }
        if (c)
        {
            NavVcopy(closest, pt);
            return;
        }
    }
    alignas(16) float ed[8], et[8];
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    for (int k = 0; k < 8; k += 4)
    {
        const __m128 ax = xs[k / 4], az = zs[k / 4];
        const __m128 pqx = _mm_sub_ps(xnext[k / 4], ax);
        const __m128 pqz = _mm_sub_ps(znext[k / 4], az);
        const __m128 dx = _mm_sub_ps(ptx, ax);
        const __m128 dz = _mm_sub_ps(ptz, az);
        const __m128 d = _mm_add_ps(_mm_mul_ps(pqx, pqx), _mm_mul_ps(pqz, pqz));
        __m128 t = _mm_add_ps(_mm_mul_ps(pqx, dx), _mm_mul_ps(pqz, dz));
        // t / d where d > 0, then t < 0 ? 0 : (t > 1 ? 1 : t), as the scalar code does.
        const __m128 positive = _mm_cmpgt_ps(d, zero);
        t = _mm_or_ps(_mm_and_ps(positive, _mm_div_ps(t, d)), _mm_andnot_ps(positive, t));
        const __m128 low = _mm_cmplt_ps(t, zero);
        t = _mm_andnot_ps(low, t);
        const __m128 high = _mm_cmpgt_ps(t, one);
        t = _mm_or_ps(_mm_and_ps(high, one), _mm_andnot_ps(high, t));
        const __m128 ex = _mm_sub_ps(_mm_add_ps(ax, _mm_mul_ps(t, pqx)), ptx);
        const __m128 ez = _mm_sub_ps(_mm_add_ps(az, _mm_mul_ps(t, pqz)), ptz);
        _mm_store_ps(&ed[k], _mm_add_ps(_mm_mul_ps(ex, ex), _mm_mul_ps(ez, ez)));
        _mm_store_ps(&et[k], t);
        if (blocks == 1)
            break;
    }
    int best = 0;
    for (int i = 1; i < nverts; ++i)
        if (ed[i] < ed[best])
            best = i;
    NavVlerp(closest, &base[index[best] * 3], &base[index[best + 1 < nverts ? best + 1 : 0] * 3], et[best]);
#else
    float verts[8 * 3], ed[8], et[8];
    for (int i = 0; i < nverts; ++i)
        NavVcopy(&verts[i * 3], &base[index[i] * 3]);
    if (NavDistancePtPolyEdgesSqr(pt, verts, nverts, ed, et))
    {
        NavVcopy(closest, pt);
        return;
    }
    int best = 0;
    for (int i = 1; i < nverts; ++i)
        if (ed[i] < ed[best])
            best = i;
    NavVlerp(closest, &verts[best * 3], &verts[((best + 1) % nverts) * 3], et[best]);
#endif
}

bool NavPointInPolygon(const float* pt, const float* verts, int nverts)
{
    bool c = false;
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        if (((vi[2] > pt[2]) != (vj[2] > pt[2])) &&
            (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            c = !c;
    }
    return c;
}

bool NavPointInConvexPolygon(const float* pt, const float* verts, int nverts)
{
    bool anyPositive = false, anyNegative = false;
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float area = NavTriArea2D(&verts[j * 3], &verts[i * 3], pt);
        if (area > 0.0f)
            anyPositive = true;
        else if (area < 0.0f)
            anyNegative = true;
        if (anyPositive && anyNegative)
            return false;
    }
    return nverts > 0;
}

namespace
{
void NavProjectOutline(const float* axis, const float* xz, int n, float& rmin, float& rmax)
{
    rmin = rmax = axis[0] * xz[0] + axis[1] * xz[1];
    for (int i = 1; i < n; ++i)
    {
        const float d = axis[0] * xz[i * 2] + axis[1] * xz[i * 2 + 1];
        rmin = d < rmin ? d : rmin;
        rmax = d > rmax ? d : rmax;
    }
}

bool NavOverlapRange(float amin, float amax, float bmin, float bmax, float eps)
{
    return !((amin + eps) > bmax || (amax - eps) < bmin);
}
} // namespace

void NavPrepareOverlapOutline(NavOverlapOutline& outline, const float* verts, int nverts)
{
    outline.count = nverts;
    for (int i = 0; i < nverts; ++i)
    {
        outline.xz[i * 2] = verts[i * 3];
        outline.xz[i * 2 + 1] = verts[i * 3 + 2];
    }
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        const float* va = &verts[j * 3];
        const float* vb = &verts[i * 3];
        outline.axes[i * 2] = vb[2] - va[2];
        outline.axes[i * 2 + 1] = -(vb[0] - va[0]);
        NavProjectOutline(&outline.axes[i * 2], outline.xz, nverts, outline.lo[i], outline.hi[i]);
    }
}

bool NavOverlapOutlines2D(const NavOverlapOutline& a, const NavOverlapOutline& b)
{
    const float eps = 1e-4f;
    for (int i = 0; i < a.count; ++i)
    {
        float bmin, bmax;
        NavProjectOutline(&a.axes[i * 2], b.xz, b.count, bmin, bmax);
        if (!NavOverlapRange(a.lo[i], a.hi[i], bmin, bmax, eps))
            return false;
    }
    for (int i = 0; i < b.count; ++i)
    {
        float amin, amax;
        NavProjectOutline(&b.axes[i * 2], a.xz, a.count, amin, amax);
        if (!NavOverlapRange(amin, amax, b.lo[i], b.hi[i], eps))
            return false;
    }
    return true;
}

bool NavOverlapPolyPoly2D(const float* polya, int npolya, const float* polyb, int npolyb)
{
    NavOverlapOutline a, b;
    NavPrepareOverlapOutline(a, polya, npolya);
    NavPrepareOverlapOutline(b, polyb, npolyb);
    return NavOverlapOutlines2D(a, b);
}

bool NavIntersectSegmentPoly2D(const float* p0, const float* p1, const float* verts, int nverts, float& tmin,
                               float& tmax, int& segMin, int& segMax)
{
    const float eps = 0.00000001f;
    tmin = 0;
    tmax = 1;
    segMin = -1;
    segMax = -1;
    float dir[3];
    NavVsub(dir, p1, p0);
    for (int i = 0, j = nverts - 1; i < nverts; j = i++)
    {
        float edge[3], diff[3];
        NavVsub(edge, &verts[i * 3], &verts[j * 3]);
        NavVsub(diff, p0, &verts[j * 3]);
        const float n = edge[2] * diff[0] - edge[0] * diff[2];
        const float d = dir[2] * edge[0] - dir[0] * edge[2];
        if (std::fabs(d) < eps)
        {
            // Parallel to the edge: outside it means no overlap at all.
            if (n < 0)
                return false;
            continue;
        }
        const float t = n / d;
        if (d < 0)
        {
            if (t > tmin)
            {
                tmin = t;
                segMin = j;
                if (tmin > tmax)
                    return false;
            }
        }
        else
        {
            if (t < tmax)
            {
                tmax = t;
                segMax = j;
                if (tmax < tmin)
                    return false;
            }
        }
    }
    return true;
}
