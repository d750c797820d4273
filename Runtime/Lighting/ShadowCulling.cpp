#include "Runtime/Lighting/ShadowCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Lighting/Light.h"

namespace
{
float PlaneDistance(const SceneCullPlane& p, const Vector3f& v) { return p.x * v.x + p.y * v.y + p.z * v.z + p.d; }
Vector3f PlaneNormal(const SceneCullPlane& p) { return Vector3f(p.x, p.y, p.z); }

// The box lies wholly behind the plane.
bool BoxBehindPlane(const SceneCullPlane& p, const AABB& box)
{
    const float r = std::fabs(p.x) * box.m_Extent.x + std::fabs(p.y) * box.m_Extent.y + std::fabs(p.z) * box.m_Extent.z;
    return PlaneDistance(p, box.m_Center) + r < 0.0f;
}

// The clip-space axis each camera plane stands for: -x, +x, -y, +y, -z, +z.
const float kPlaneAxis[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
const int kRing[4] = {0, 2, 1, 3}; // left, bottom, right, top
int Opposite(int plane) { return plane ^ 1; }

Vector3f FrustumCorner(int a, int b, int c, bool orthographic, const Matrix4x4f& clipToWorld, const Vector3f& eye, float nearFraction,
                       float farFraction)
{
    const float x = kPlaneAxis[a][0] + kPlaneAxis[b][0] + kPlaneAxis[c][0];
    const float y = kPlaneAxis[a][1] + kPlaneAxis[b][1] + kPlaneAxis[c][1];
    const float z = kPlaneAxis[a][2] + kPlaneAxis[b][2] + kPlaneAxis[c][2];
    const Vector4f w = clipToWorld.MultiplyVector4(Vector4f(x, y, z, 1.0f));
    Vector3f p(0, 0, 0);
    if (std::fabs(w.w) > 1e-7f)
        p = Vector3f(w.x / w.w, w.y / w.w, w.z / w.w);
    if (!orthographic)
        p = eye + (p - eye) * (z < 0.0f ? nearFraction : farFraction);
    return p;
}

// The plane through the edge (nearEnd, farEnd) that bounds the shadow volume on the side of the two
// planes; false when no plane can be built.
bool EdgePlane(const Vector3f& nearEnd, const Vector3f& farEnd, int lightType, const Vector3f& light, const Vector3f& inwards,
               SceneCullPlane& out)
{
    Vector3f edge = farEnd - nearEnd;
    Vector3f normal;
    if (lightType == kLightDirectional)
    {
        const float len = Magnitude(edge);
        edge = len < 1e-5f ? Vector3f(0, 0, 0) : edge / len;
        normal = Cross(edge, light);
        const float n = Magnitude(normal);
        if (n < 0.001f)
            return false;
        normal = normal / n;
    }
    else
    {
        const float len = Magnitude(edge);
        if (len < 1e-5f)
            return false;
        normal = Cross(edge / len, light - nearEnd);
        const float n = Magnitude(normal);
        if (n < 1e-12f)
            return false;
        normal = normal / n;
    }
    float d = -Dot(normal, nearEnd);
    if (Dot(normal, inwards) < 0.0f)
    {
        normal = -normal;
        d = -d;
    }
    out = SceneCullPlane{normal.x, normal.y, normal.z, d};
    return true;
}
} // namespace

bool IntersectsShadowRange(const ShadowCullData& data, const AABB& box)
{
    if (!data.useShadowSphere)
        return !BoxBehindPlane(data.shadowPlanes[5], box);
    const Vector3f d = box.m_Center - data.shadowSphereCentre;
    if (Dot(d, d) < data.shadowSphereRadiusSq)
        return true;
    // Distance from the sphere centre to the box.
    float s = 0.0f;
    const Vector3f mn = box.GetMin(), mx = box.GetMax();
    for (int i = 0; i < 3; ++i)
    {
        const float c = data.shadowSphereCentre[i];
        if (c < mn[i])
            s += (mn[i] - c) * (mn[i] - c);
        else if (c > mx[i])
            s += (c - mx[i]) * (c - mx[i]);
    }
    return s <= data.shadowSphereRadiusSq;
}

float GetShadowSphereFactor(bool orthographic, float fieldOfView)
{
    if (orthographic)
        return 0.4f;
    const float c = 1.0f - fieldOfView / 180.0f;
    if (c < 0.0f)
        return 0.0f;
    if (c > 1.0f)
        return 0.4f;
    return 0.4f * c;
}

bool ComputeShadowSphere(int shadowProjection, bool orthographic, float fieldOfView, const Vector3f& eye, const Vector3f& viewDirection,
                         float shadowDistance, Vector3f& centre, float& radius)
{
    if (shadowProjection != 1)
        return false;
    const float b = GetShadowSphereFactor(orthographic, fieldOfView);
    centre = eye + viewDirection * (b * shadowDistance);
    radius = (1.0f - b) * shadowDistance;
    return true;
}

bool ComputeShadowFadeCenter(const ShadowCullData& data, Vector4f& center, float& shadowDistance, float& radius)
{
    const Vector3f c = data.useShadowSphere ? data.shadowSphereCentre : data.eyePosition;
    center = Vector4f(c.x, c.y, c.z, data.useShadowSphere ? 1.0f : 0.0f);
    shadowDistance = data.shadowDistance;
    radius = data.useShadowSphere ? data.shadowSphereRadius : data.shadowDistance;
    return data.useShadowSphere;
}

void ComputeShadowFadeParams(float cameraFar, Vector4f& out, float strength, float distance, float fadeEnd)
{
    out.x = 1.0f - strength;
    if (fadeEnd > 0.0f)
    {
        const float s = fadeEnd - 0.2f * distance;
        out.y = cameraFar / distance;
        out.z = 1.0f / (fadeEnd - s);
        out.w = -s / (fadeEnd - s);
    }
    else
    {
        out.y = std::numeric_limits<float>::infinity();
        out.z = 0.0f;
        out.w = 1.0f;
    }
}

int ComputeShadowCasterPlanes(bool orthographic, const SceneCullPlane cameraPlanes[6], const Matrix4x4f& clipToWorld,
                              const Vector3f& eye, int lightType, const Vector3f& light, SceneCullPlane out[kMaxShadowCasterPlanes],
                              uint32_t excluded, float nearFraction, float farFraction)
{
    int count = 0;
    bool facing[6], valid[6];
    SceneCullPlane planes[6];
    for (int i = 0; i < 6; ++i)
    {
        planes[i] = cameraPlanes[i];
        valid[i] = true;
        if (lightType == kLightDirectional)
            facing[i] = Dot(PlaneNormal(planes[i]), light) < 0.0f;
        else
        {
            const float o = PlaneDistance(planes[i], light);
            facing[i] = o > -0.01f;
            if (facing[i])
            {
                valid[i] = o >= 0.01f;
                if (o < 0.0f)
                    planes[i].d -= o;
            }
        }
        if (facing[i] && (excluded & (1u << i)) == 0 && count < kMaxShadowCasterPlanes)
            out[count++] = planes[i];
    }
    auto corner = [&](int a, int b, int c) { return FrustumCorner(a, b, c, orthographic, clipToWorld, eye, nearFraction, farFraction); };
    auto add = [&](const Vector3f& p0, const Vector3f& p1, int a, int b) {
        if (count >= kMaxShadowCasterPlanes)
            return;
        SceneCullPlane plane;
        if (EdgePlane(p0, p1, lightType, light, PlaneNormal(planes[a]) + PlaneNormal(planes[b]), plane))
            out[count++] = plane;
    };
    // Silhouette edges between neighbouring side planes, from the near plane to the far plane.
    for (int k = 0; k < 4; ++k)
    {
        const int a = kRing[k], b = kRing[(k + 1) & 3];
        if ((excluded & (1u << a)) != 0 || facing[a] == facing[b] || !valid[a] || !valid[b])
            continue;
        add(corner(a, b, 4), corner(a, b, 5), a, b);
    }
    // Silhouette edges of the near and far planes with each side plane.
    for (int f = 4; f <= 5; ++f)
    {
        if ((excluded & (1u << f)) != 0)
            continue;
        for (int k = 0; k < 4; ++k)
        {
            const int s = kRing[k], t = kRing[(k + 1) & 3];
            if (facing[f] == facing[s] || !valid[f] || !valid[s])
                continue;
            add(corner(f, s, Opposite(t)), corner(f, s, t), f, s);
        }
    }
    return count;
}

void ComputeCascadeCasterMasks(const AABB* const* boxes, uint32_t* masks, int casterCount, const ShadowCascadeBounds* cascades,
                               int cascadeCount, const Vector3f& right, const Vector3f& up, const Vector3f& lightDirection,
                               const ShadowCullData& data)
{
    const bool stable = data.quality.shadowProjection == 1;
    if (cascadeCount == 1 && !stable)
        return;
    struct Projected
    {
        float x, y, r;
    };
    Projected projected[4] = {};
    SceneCullPlane planes[4][kMaxShadowCasterPlanes];
    int planeCounts[4] = {};
    for (int k = 0; k < cascadeCount && k < 4; ++k)
    {
        const ShadowCascadeBounds& c = cascades[k];
        if (!c.enabled)
            continue;
        if (stable)
            projected[k] = Projected{Dot(c.sphereCentre, right), Dot(c.sphereCentre, up), c.sphereRadius};
        if (cascadeCount > 1)
        {
            SceneCullPlane cascadePlanes[6];
            std::copy(data.shadowPlanes, data.shadowPlanes + 6, cascadePlanes);
            const Vector3f v = data.viewDirection;
            cascadePlanes[4] = SceneCullPlane{v.x, v.y, v.z, -Dot(v, data.eyePosition) - c.nearSplit};
            cascadePlanes[5] = SceneCullPlane{-v.x, -v.y, -v.z, data.farPlaneBase + c.farSplit};
            uint32_t excluded = 0xFu;
            if (k == 0)
                excluded |= 1u << 4;
            if (k == cascadeCount - 1)
                excluded |= 1u << 5;
            planeCounts[k] = ComputeShadowCasterPlanes(data.orthographic, cascadePlanes, data.clipToWorld, data.eyePosition, kLightDirectional,
                                                       lightDirection, planes[k], excluded, c.nearSplit / data.projectionNear,
                                                       c.farSplit / data.projectionFar);
        }
    }
    const uint32_t all = (1u << cascadeCount) - 1u;
    for (int i = 0; i < casterCount; ++i)
    {
        const AABB& box = *boxes[i];
        uint32_t mask = all;
        for (int k = 0; k < cascadeCount && k < 4; ++k)
        {
            if (!cascades[k].enabled)
                continue;
            if (stable)
            {
                const float dx = Dot(box.m_Center, right) - projected[k].x, dy = Dot(box.m_Center, up) - projected[k].y;
                if (std::sqrt(dx * dx + dy * dy) > Magnitude(box.m_Extent) + projected[k].r)
                    mask &= ~(1u << k);
            }
            if (cascadeCount > 1 && (mask & (1u << k)) != 0)
                for (int p = 0; p < planeCounts[k]; ++p)
                    if (BoxBehindPlane(planes[k][p], box))
                    {
                        mask &= ~(1u << k);
                        break;
                    }
        }
        masks[i] = mask;
    }
}
