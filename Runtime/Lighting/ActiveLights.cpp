#include "Runtime/Lighting/ActiveLights.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

void ActiveLights::Clear()
{
    lights.resize_uninitialized(0);
    hasMainLight = false;
    for (size_t& c : counts)
        c = 0;
    hasDirectionalShadows = false;
}

void GatherLightsForCulling(LightCullWorkspace& work, uint32_t cameraCullingMask)
{
    work.directional.resize_uninitialized(0);
    work.local.resize_uninitialized(0);
    work.spheres.resize_uninitialized(0);
    work.shadowFlags.resize_uninitialized(0);
    for (Light* light = GetFirstListedLight(); light != nullptr; light = light->GetNextListed())
    {
        if (!light->IsRenderable(cameraCullingMask))
            continue;
        const int type = light->GetType();
        if (type == kLightDirectional)
        {
            work.directional.push_back(light);
            continue;
        }
        if (type != kLightSpot && type != kLightPoint)
        {
            LogMessage("Unsupported light type", 0, __FILE__, __LINE__, kModeError, light->GetInstanceID());
            continue;
        }
        // Jobs read the cached transform: refresh it here on the main thread.
        light->UpdateCachedTransform();
        work.local.push_back(light);
        const float radius = type == kLightPoint ? light->GetRange() : light->GetRange() * light->GetSpotSecant();
        work.spheres.push_back(LightCullSphere{light->GetCachedPosition(), radius});
        work.shadowFlags.push_back(light->GetShadowType() != 0 ? 1u : 0u);
    }
}

int FindBrightestLight(Light* const* lights, size_t count)
{
    int best = -1;
    float bestWeight = -1.0f;
    for (size_t i = 0; i < count; ++i)
    {
        if (lights[i]->GetRenderMode() == 2)
            continue;
        const float weight = lights[i]->GetMainLightWeight();
        if (weight > bestWeight)
        {
            best = int(i);
            bestWeight = weight;
        }
    }
    return best;
}

namespace
{
void InitDirectionalActiveLight(ActiveLight& e, Light* light)
{
    const float inf = std::numeric_limits<float>::infinity();
    e = ActiveLight{};
    e.light = light;
    e.shadow = nullptr;
    e.shadowVisible = 1;
    e.onScreen = 1;
    e.bakeMode = light->GetBakeMode();
    e.cullingMask = light->GetCullingMask();
    e.worldBox = AABB(Vector3f(0, 0, 0), Vector3f(inf, inf, inf));
    e.screenRect[0] = 0;
    e.screenRect[1] = 0;
    e.screenRect[2] = 1;
    e.screenRect[3] = 1;
    e.hasCookie = light->HasCookie() ? 1 : 0;
    e.renderMode = light->GetRenderMode();
    e.type = light->GetType();
    e.index = -1;
    e.offScreen = 0;
    e.fade = 1.0f;
    e.brightness = light->GetBrightness();
}
} // namespace

void AddDirectionalActiveLights(const LightCullWorkspace& work, ActiveLights& out)
{
    out.hasDirectionalShadows = false;
    const int main = FindBrightestLight(work.directional.data(), work.directional.size());
    if (main >= 0)
    {
        InitDirectionalActiveLight(out.lights.emplace_back(), work.directional[size_t(main)]);
        out.hasMainLight = true;
    }
    else
        out.hasMainLight = false;
    for (size_t i = 0; i < work.directional.size(); ++i)
    {
        Light* light = work.directional[i];
        light->UpdateCachedTransform();
        if (light->GetShadowType() != 0)
            out.hasDirectionalShadows = true;
        if (int(i) != main)
            InitDirectionalActiveLight(out.lights.emplace_back(), light);
    }
    out.counts[kActiveDirectional] = work.directional.size();
}

float PointOutsidePlanesDistance(const Vector3f& p, const SceneCullPlane* planes, int planeCount)
{
    float best = 0.0f;
    bool outside = false;
    for (int i = 0; i < planeCount; ++i)
    {
        const float e = planes[i].x * p.x + planes[i].y * p.y + planes[i].z * p.z + planes[i].d;
        if (e < 0.0f && (!outside || -e < best))
        {
            best = -e;
            outside = true;
        }
    }
    return outside ? best : 0.0f;
}

namespace
{
// The five points of a spot light's pyramid: apex, then the four far corners.
void SpotLightPyramid(const Light& light, const Matrix4x4f& lightToWorld, Vector3f out[5])
{
    const float range = light.GetRange();
    const float side = range / light.GetSpotCotangent();
    out[0] = lightToWorld.MultiplyPoint3(Vector3f(0, 0, 0));
    out[1] = lightToWorld.MultiplyPoint3(Vector3f(-side, -side, range));
    out[2] = lightToWorld.MultiplyPoint3(Vector3f(side, -side, range));
    out[3] = lightToWorld.MultiplyPoint3(Vector3f(side, side, range));
    out[4] = lightToWorld.MultiplyPoint3(Vector3f(-side, side, range));
}

// Clips a convex polygon against n.p >= d; returns the new vertex count (at most count + 1).
int ClipPolygonToPlane(const Vector3f* in, int count, const Vector3f& n, float d, Vector3f* out)
{
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        const Vector3f& a = in[i];
        const Vector3f& b = in[(i + 1) % count];
        const float da = Dot(n, a) - d;
        const float db = Dot(n, b) - d;
        if (da >= 0.0f)
            out[written++] = a;
        if ((da >= 0.0f) != (db >= 0.0f))
        {
            const float t = da / (da - db);
            out[written++] = a + (b - a) * t;
        }
    }
    return written;
}
} // namespace

bool ComputeLightScreenRect(const LightCullCameraData& camera, const Light& light, const Matrix4x4f& lightToWorld, float rect[4])
{
    Vector3f faces[6][4];
    int faceSizes[6];
    int faceCount = 0;
    const float range = light.GetRange();
    if (light.GetType() == kLightPoint)
    {
        const Vector3f c = light.GetCachedPosition();
        Vector3f corner[8];
        for (int i = 0; i < 8; ++i)
            corner[i] = c + Vector3f((i & 1) ? range : -range, (i & 2) ? range : -range, (i & 4) ? range : -range);
        static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (int f = 0; f < 6; ++f)
        {
            for (int k = 0; k < 4; ++k)
                faces[f][k] = corner[kFaces[f][k]];
            faceSizes[f] = 4;
        }
        faceCount = 6;
    }
    else
    {
        Vector3f p[5];
        SpotLightPyramid(light, lightToWorld, p);
        for (int k = 0; k < 4; ++k)
            faces[0][k] = p[1 + k];
        faceSizes[0] = 4;
        for (int k = 0; k < 4; ++k)
        {
            faces[1 + k][0] = p[0];
            faces[1 + k][1] = p[1 + k];
            faces[1 + k][2] = p[1 + (k + 1) % 4];
            faceSizes[1 + k] = 3;
        }
        faceCount = 5;
    }
    const Vector3f f = camera.viewDirection;
    const float d = Dot(f, camera.eyePosition + f * camera.projectionNear);
    const float planeOffset = d + (range + std::fabs(d)) * 0.0001f;
    float minX = std::numeric_limits<float>::infinity(), minY = minX;
    float maxX = -minX, maxY = -minX;
    bool any = false;
    for (int i = 0; i < faceCount; ++i)
    {
        Vector3f clipped[8];
        const int n = ClipPolygonToPlane(faces[i], faceSizes[i], f, planeOffset, clipped);
        for (int k = 0; k < n; ++k)
        {
            const Vector4f h = camera.worldToClip.MultiplyVector4(Vector4f(clipped[k], 1.0f));
            float x = 0.0f, y = 0.0f;
            if (std::fabs(h.w) > 1e-7f)
            {
                x = h.x / h.w;
                y = h.y / h.w;
            }
            minX = std::min(minX, x);
            minY = std::min(minY, y);
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
            any = true;
        }
    }
    if (!any)
    {
        rect[0] = rect[1] = rect[2] = rect[3] = 0.0f;
        return false;
    }
    minX = std::max(minX, -1.0f);
    minY = std::max(minY, -1.0f);
    maxX = std::min(maxX, 1.0f);
    maxY = std::min(maxY, 1.0f);
    rect[0] = (minX + 1.0f) * 0.5f;
    rect[1] = (minY + 1.0f) * 0.5f;
    rect[2] = (maxX - minX) * 0.5f;
    rect[3] = (maxY - minY) * 0.5f;
    return minX < maxX || minY < maxY;
}

namespace
{
constexpr int kMaxLightCullingJobs = 16;
constexpr int kLightCullingBatch = 16;

struct LightCullingJobData
{
    const SceneCullPlane* planes;
    int planeCount;
    LightCullWorkspace* work;
    const LightCullCameraData* camera;
    int first[kMaxLightCullingJobs];
    int end[kMaxLightCullingJobs];
    // Per job, its results in the job's own slice of the shared arrays.
    int visibleCount[kMaxLightCullingJobs];
    int offScreenCount[kMaxLightCullingJobs];
    int jobCount;
};

void LightCullingJob(void* userData, unsigned jobIndex)
{
    LightCullingJobData& data = *static_cast<LightCullingJobData*>(userData);
    LightCullWorkspace& work = *data.work;
    int visible = 0, offScreen = 0;
    int32_t* visibleOut = work.visible.data() + data.first[jobIndex];
    int32_t* offOut = work.offScreen.data() + data.first[jobIndex];
    float* fadeOut = work.offScreenFades.data() + data.first[jobIndex];
    for (int i = data.first[jobIndex]; i < data.end[jobIndex]; ++i)
    {
        const LightCullSphere& s = work.spheres[size_t(i)];
        const float d = PointOutsidePlanesDistance(s.centre, data.planes, data.planeCount);
        LightScreenRect& rect = work.rects[size_t(i)];
        rect.valid = 0;
        if (s.radius > d)
        {
            visibleOut[visible++] = i;
            const Light& light = *work.local[size_t(i)];
            float r[4];
            rect.valid = ComputeLightScreenRect(*data.camera, light, light.GetLightToWorldMatrix(), r) ? 1 : 0;
            rect.x = r[0];
            rect.y = r[1];
            rect.width = r[2];
            rect.height = r[3];
        }
        else if (d < 2.0f * s.radius)
        {
            offOut[offScreen] = i;
            fadeOut[offScreen] = 1.0f - (d - s.radius) / s.radius;
            ++offScreen;
        }
    }
    data.visibleCount[jobIndex] = visible;
    data.offScreenCount[jobIndex] = offScreen;
}

// Joins the job slices at the front of the shared arrays.
void CombineLightCullingJobs(void* userData)
{
    LightCullingJobData& data = *static_cast<LightCullingJobData*>(userData);
    LightCullWorkspace& work = *data.work;
    int visible = 0, offScreen = 0;
    for (int j = 0; j < data.jobCount; ++j)
    {
        const int first = data.first[j];
        for (int k = 0; k < data.visibleCount[j]; ++k)
            work.visible[size_t(visible++)] = work.visible[size_t(first + k)];
        for (int k = 0; k < data.offScreenCount[j]; ++k)
        {
            work.offScreenFades[size_t(offScreen)] = work.offScreenFades[size_t(first + k)];
            work.offScreen[size_t(offScreen++)] = work.offScreen[size_t(first + k)];
        }
    }
    work.visible.resize_uninitialized(size_t(visible));
    work.offScreen.resize_uninitialized(size_t(offScreen));
    work.offScreenFades.resize_uninitialized(size_t(offScreen));
    ZORVO_DELETE(&data, kMemTempJobAlloc);
}
} // namespace

void ScheduleLightCullingJob(JobFence& fence, const SceneCullPlane* planes, int planeCount, LightCullWorkspace& work,
                             const LightCullCameraData& camera)
{
    const int count = int(work.local.size());
    work.visible.resize_uninitialized(size_t(count));
    work.offScreen.resize_uninitialized(size_t(count));
    work.offScreenFades.resize_uninitialized(size_t(count));
    work.rects.resize_uninitialized(size_t(count));
    if (count == 0)
        return;
    LightCullingJobData* data = ZORVO_NEW(LightCullingJobData, kMemTempJobAlloc)();
    data->planes = planes;
    data->planeCount = planeCount;
    data->work = &work;
    data->camera = &camera;
    int jobs = JobQueueExists() ? std::min(ComputeJobCount(count, kLightCullingBatch), kMaxLightCullingJobs) : 1;
    jobs = std::max(jobs, 1);
    const int perJob = (count + jobs - 1) / jobs;
    jobs = (count + perJob - 1) / perJob;
    data->jobCount = jobs;
    for (int i = 0; i < jobs; ++i)
    {
        data->first[i] = i * perJob;
        data->end[i] = std::min(count, data->first[i] + perJob);
    }
    if (jobs == 1 || !JobQueueExists())
    {
        for (int i = 0; i < jobs; ++i)
            LightCullingJob(data, unsigned(i));
        CombineLightCullingJobs(data);
        return;
    }
    ScheduleJobForEach(fence, &LightCullingJob, data, jobs, &CombineLightCullingJobs);
}

namespace
{
struct CameraPlaneRecord
{
    Vector3f normal;
    float offset;
    float farDistance;
    bool shadowsPossible;
    uint32_t cullingMask;
};

void InitLocalActiveLight(ActiveLight& e, const CameraPlaneRecord& plane, const LightCullCameraData& camera, Light* light,
                          const LightCullSphere& sphere, int index, bool onScreen, const float rect[4], float fade)
{
    e = ActiveLight{};
    e.light = light;
    e.shadow = nullptr;
    e.onScreen = onScreen ? 1 : 0;
    for (int k = 0; k < 4; ++k)
        e.screenRect[k] = rect[k];
    e.fade = fade;
    e.index = index;
    e.position = light->GetCachedPosition();
    e.range = light->GetRange();
    e.brightness = light->GetBrightness();
    e.bakeMode = light->GetBakeMode();
    e.cullingMask = light->GetCullingMask();
    e.hasCookie = light->HasCookie() ? 1 : 0;
    e.renderMode = light->GetRenderMode();
    e.type = light->GetType();
    e.offScreen = onScreen ? 0 : 1;

    const Vector3f c = sphere.centre;
    const float r = sphere.radius;
    const float z = Dot(plane.normal, c) + plane.offset;
    const float nearClip = camera.nearClip;
    const float farClip = camera.farClip;
    float nearest;
    if (e.type == kLightPoint)
    {
        e.worldBox = AABB(c, Vector3f(r, r, r));
        e.crossesNearPlane = z - 1.27f * r <= nearClip * 1.001f ? 1 : 0;
        e.crossesFarPlane = z + 1.27f * r >= farClip * 0.999f ? 1 : 0;
        nearest = z - r;
    }
    else
    {
        Vector3f p[5];
        SpotLightPyramid(*light, light->GetLightToWorldMatrix(), p);
        float dmin = std::numeric_limits<float>::infinity(), dmax = -dmin;
        Vector3f lo = p[0], hi = p[0];
        for (const Vector3f& q : p)
        {
            const float depth = Dot(plane.normal, q) + plane.offset;
            dmin = std::min(dmin, depth);
            dmax = std::max(dmax, depth);
            lo = Vector3f(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
            hi = Vector3f(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
        }
        e.crossesNearPlane = dmin <= nearClip * 1.001f ? 1 : 0;
        e.crossesFarPlane = dmax >= farClip * 0.999f ? 1 : 0;
        nearest = std::max(dmin, z - r);
        if (nearest > plane.farDistance)
        {
            e.onScreen = 0;
            e.screenRect[0] = e.screenRect[1] = e.screenRect[2] = e.screenRect[3] = 0.0f;
        }
        e.worldBox = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    }
    if (!(nearest < camera.shadowDistance))
        e.shadowVisible = 0;
    else
    {
        e.shadowVisible = plane.shadowsPossible ? 1 : 0;
        if (e.shadowVisible && camera.useShadowSphere &&
            (Magnitude(c - camera.shadowSphereCentre) > r + camera.shadowSphereRadius ||
             (camera.shadowCull != nullptr && !IntersectsShadowRange(*camera.shadowCull, e.worldBox))))
            e.shadowVisible = 0;
    }
    if (e.bakeMode == 1 && e.shadowVisible == 0)
    {
        e.onScreen = 0;
        e.screenRect[0] = e.screenRect[1] = e.screenRect[2] = e.screenRect[3] = 0.0f;
    }
}
} // namespace

void AddLocalActiveLights(const LightCullCameraData& camera, LightCullWorkspace& work, ActiveLights& out)
{
    CameraPlaneRecord plane;
    plane.normal = camera.viewDirection;
    plane.offset = -Dot(camera.viewDirection, camera.eyePosition);
    plane.farDistance = camera.farClip;
    plane.shadowsPossible = camera.shadowDistance > camera.nearClip;
    plane.cullingMask = camera.cullingMask;

    static const int kTypes[2] = {kLightSpot, kLightPoint};
    for (int t = 0; t < 2; ++t)
    {
        size_t added = 0;
        for (int32_t index : work.visible)
        {
            Light* light = work.local[size_t(index)];
            if (light->GetType() != kTypes[t])
                continue;
            const LightScreenRect& r = work.rects[size_t(index)];
            if (!r.valid)
            {
                // Nothing of it in front of the camera: it may still light what is in view.
                work.offScreen.push_back(index);
                work.offScreenFades.push_back(1.0f);
                continue;
            }
            if (r.width <= 1e-5f || r.height <= 1e-5f)
                continue;
            const float rect[4] = {r.x, r.y, r.width, r.height};
            InitLocalActiveLight(out.lights.emplace_back(), plane, camera, light, work.spheres[size_t(index)], index, true, rect, 1.0f);
            ++added;
        }
        out.counts[kActiveVisibleSpot + t] = added;
    }
    static const float kEmpty[4] = {0, 0, 0, 0};
    for (int t = 0; t < 2; ++t)
    {
        size_t added = 0;
        for (size_t k = 0; k < work.offScreen.size(); ++k)
        {
            const int32_t index = work.offScreen[k];
            Light* light = work.local[size_t(index)];
            if (light->GetType() != kTypes[t])
                continue;
            InitLocalActiveLight(out.lights.emplace_back(), plane, camera, light, work.spheres[size_t(index)], index, false, kEmpty,
                                 work.offScreenFades[k]);
            ++added;
        }
        out.counts[kActiveOffScreenSpot + t] = added;
    }
}

void FindActiveLights(const SceneCullPlane* planes, int planeCount, const LightCullCameraData& camera, LightCullWorkspace& work,
                      ActiveLights& out)
{
    out.Clear();
    GatherLightsForCulling(work, camera.cullingMask);
    AddDirectionalActiveLights(work, out);
    JobFence fence;
    ScheduleLightCullingJob(fence, planes, planeCount, work, camera);
    CompleteJob(fence);
    AddLocalActiveLights(camera, work, out);
}
