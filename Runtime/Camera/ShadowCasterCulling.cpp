// Shadow culling of a camera: the shadow range of the cull, the records of its shadowed lights and the
// jobs that list each light's casters per node group.
#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Core/IUmbra.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
constexpr int kCasterBatch = 4096;
constexpr int kMaxCasterJobs = 16;

bool CasterBoxBehindPlane(const SceneCullPlane& p, const AABB& box)
{
    const float r = std::fabs(p.x) * box.m_Extent.x + std::fabs(p.y) * box.m_Extent.y + std::fabs(p.z) * box.m_Extent.z;
    return p.x * box.m_Center.x + p.y * box.m_Center.y + p.z * box.m_Center.z + p.d + r < 0.0f;
}

bool CasterBoxInsidePlanes(const AABB& box, const SceneCullPlane* planes, int count)
{
    for (int i = 0; i < count; ++i)
        if (CasterBoxBehindPlane(planes[i], box))
            return false;
    return true;
}

SceneCullPlane CasterToScenePlane(const CullingPlane& p) { return SceneCullPlane{p.x, p.y, p.z, p.d}; }
} // namespace

ShadowCullResults::~ShadowCullResults()
{
    CompleteShadowCasterCulling(this);
    for (ShadowedLightCull* light : lights)
    {
        if (light->occlusionWorkspace != nullptr)
            if (IUmbra* umbra = GetIUmbra())
                umbra->DestroyShadowCullingWorkspace(light->occlusionWorkspace);
        delete light;
    }
}

void DestroyShadowCullResults(ShadowCullResults* results) { delete results; }

void CompleteShadowCasterCulling(ShadowCullResults* results)
{
    if (results == nullptr)
        return;
    for (ShadowedLightCull* light : results->lights)
        if (!light->fence.IsEmpty())
            CompleteJob(light->fence);
}

ShadowNodeGroup GetShadowNodeGroup(const ShadowCullResults& results, int group)
{
    ShadowNodeGroup g;
    const RendererScene& scene = GetRendererScene();
    const int statics = scene.GetStaticNodeCount();
    switch (group)
    {
    case 0:
        g.nodes = scene.GetNodes();
        g.boxes = scene.GetBoxes();
        g.count = statics;
        break;
    case 1:
        g.nodes = scene.GetNodes() + statics;
        g.boxes = scene.GetBoxes() + statics;
        g.count = scene.GetNodeCount() - statics;
        break;
    case 2:
        g.nodes = results.intermediateNodes.data();
        g.boxes = results.intermediateBoxes.data();
        g.count = int(results.intermediateNodes.size());
        break;
    case 3:
        g.nodes = results.treeNodes.data();
        g.boxes = results.treeBoxes.data();
        g.count = int(std::min(results.treeNodes.size(), results.treeBoxes.size()));
        break;
    default:
        break;
    }
    return g;
}

ShadowQuality GetCurrentShadowQuality()
{
    ShadowQuality q;
    if (QualitySettings* settings = GetQualitySettingsPtr())
    {
        const QualitySetting& s = settings->GetCurrent();
        q.shadows = s.shadows;
        q.shadowResolution = s.shadowResolution;
        q.shadowProjection = s.shadowProjection;
        q.shadowCascades = s.shadowCascades;
        q.shadowDistance = s.shadowDistance;
        q.shadowNearPlaneOffset = s.shadowNearPlaneOffset;
        q.shadowCascade2Split = s.shadowCascade2Split;
        q.shadowCascade4Split = s.shadowCascade4Split;
    }
    return q;
}

bool AreShadowsEnabled(int checkDistance)
{
    const ShadowQuality q = GetCurrentShadowQuality();
    if (!DeviceSupportsShadows() || q.shadows == 0)
        return false;
    return (checkDistance & 1) == 0 || q.shadowDistance > 0.0f;
}

int GetLightShadowResolution(const Light& light)
{
    const int r = light.GetShadowSettings().m_Resolution;
    return r == -1 ? GetCurrentShadowQuality().shadowResolution : r;
}

void SetupShadowCullData(Camera& camera, const Vector3f& eye, Shader* replacement, int replacementTag,
                         const SceneCullingParameters& sceneCulling, ShadowCullData& out)
{
    out = ShadowCullData();
    out.camera = &camera;
    out.quality = GetCurrentShadowQuality();
    out.eyePosition = eye;
    out.cameraToWorld = camera.GetCameraToWorldMatrix();
    const Vector3f column(out.cameraToWorld.Get(0, 2), out.cameraToWorld.Get(1, 2), out.cameraToWorld.Get(2, 2));
    out.viewDirection = Magnitude(column) < 1e-5f ? Vector3f(0, 0, 0) : -Normalize(column);
    out.orthographic = camera.GetOrthographic();
    out.fieldOfView = camera.GetFov();
    out.nearClip = camera.GetNear();
    out.farClip = camera.GetFar();
    out.shadowDistance = std::min(out.farClip, out.quality.shadowDistance);
    out.projectionNear = camera.GetProjectionNear();
    out.projectionFar = camera.GetProjectionFar();
    out.shadowDistanceOverFar = out.projectionFar != 0.0f ? out.shadowDistance / out.projectionFar : 0.0f;
    const Rectf pixels = camera.ComputePixelRect();
    out.viewportWidth = pixels.width;
    out.viewportHeight = pixels.height;

    // The effective matrix: the camera's, unless its projection is not centred on the eye.
    out.cameraWorldToClip = camera.GetWorldToClipMatrix();
    Matrix4x4f inverse;
    Matrix4x4f::Invert(out.cameraWorldToClip, inverse);
    bool oblique = false;
    const float ratio = out.projectionNear != 0.0f ? out.projectionFar / out.projectionNear : 1.0f;
    const float xs[4] = {-1, 1, -1, 1}, ys[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4 && !out.orthographic; ++i)
    {
        Vector3f n, f;
        inverse.PerspectiveMultiplyPoint3(Vector3f(xs[i], ys[i], -1), n);
        inverse.PerspectiveMultiplyPoint3(Vector3f(xs[i], ys[i], 1), f);
        const Vector3f p = eye + (n - eye) * ratio;
        if (SqrMagnitude(p - f) > 0.01f * SqrMagnitude(f - n))
            oblique = true;
    }
    if (oblique)
        MultiplyMatrices4x4(camera.GetProjectionWithNearFar(out.nearClip, out.farClip), camera.GetViewMatrix(), out.worldToClip);
    else
        out.worldToClip = out.cameraWorldToClip;
    Matrix4x4f::Invert(out.worldToClip, out.clipToWorld);

    CullingPlane planes[kPlaneFrustumCount];
    ExtractFrustumPlanes(out.worldToClip, planes);
    const Vector3f v = out.viewDirection;
    out.farPlaneBase = Dot(v, eye);
    planes[kPlaneNear] = CullingPlane{v.x, v.y, v.z, -Dot(v, eye) - out.nearClip};
    for (int i = 0; i < 6; ++i)
        out.shadowPlanes[i] = out.cameraPlanes[i] = CasterToScenePlane(planes[i]);
    out.shadowPlanes[kPlaneFar] = SceneCullPlane{-v.x, -v.y, -v.z, out.farPlaneBase + out.shadowDistance};
    out.cameraPlanes[kPlaneFar] = SceneCullPlane{-v.x, -v.y, -v.z, out.farPlaneBase + out.farClip};

    out.shadowSphereCentre = Vector3f(0, 0, 0);
    out.shadowSphereRadius = 1e15f;
    out.useShadowSphere = ComputeShadowSphere(out.quality.shadowProjection, out.orthographic, out.fieldOfView, eye, v, out.shadowDistance,
                                              out.shadowSphereCentre, out.shadowSphereRadius);
    out.shadowSphereRadiusSq = out.shadowSphereRadius * out.shadowSphereRadius;
    const float* distances = camera.GetLayerCullDistances();
    std::copy(distances, distances + 32, out.layerCullDistances);
    out.layerCullSpherical = camera.GetLayerCullSpherical();
    out.sceneCulling = &sceneCulling;
    out.replacementShader = replacement;
    out.replacementTag = replacementTag;
}

bool IsShadowCaster(const ShadowCasterTest& test, const SceneNode& node, const AABB& box)
{
    const BaseRenderer* renderer = node.renderer;
    if (renderer == nullptr || renderer->GetCastShadows() == kShadowCastingOff)
        return false;
    if (test.excludeLightmapped && renderer->GetLightmapIndexWord() != 0xFFFFFFFFu)
        return false;
    if ((test.layerMask & (1u << (node.layer & 31u))) == 0)
        return false;
    const ShadowCullData& data = *test.data;
    const float d = data.layerCullDistances[node.layer & 31u];
    if (d == 0.0f)
        return true;
    if (data.layerCullSpherical)
        return SqrMagnitude(box.m_Center - data.eyePosition) <= d * d;
    const SceneCullPlane& far = data.shadowPlanes[kPlaneFar];
    return !CasterBoxBehindPlane(SceneCullPlane{far.x, far.y, far.z, data.farPlaneBase + d}, box);
}

namespace
{
struct CasterRange
{
    int group;
    int first;
    int end;
    int survivors;
};

struct CasterJobData
{
    ShadowedLightCull* record;
    const ShadowCullResults* results;
    ShadowCasterTest test;
    SceneCullPlane planes[kMaxShadowCasterPlanes];
    int planeCount;
    SceneCullingParameters layers;
    // Off-screen lights: 1 point (sphere), 2 spot (frustum).
    int bound = 0;
    Vector3f sphereCentre;
    float sphereRadius = 0.0f;
    SceneCullPlane spotPlanes[6];
    Matrix4x4f spotMatrix;
    CasterRange ranges[kMaxCasterJobs * kShadowNodeListCount];
    int rangeCount = 0;
};

bool CasterPassesBound(const CasterJobData& data, const SceneNode& node, const AABB& box)
{
    if (data.bound == 1)
    {
        float s = 0.0f;
        const Vector3f mn = box.GetMin(), mx = box.GetMax();
        for (int i = 0; i < 3; ++i)
        {
            const float c = data.sphereCentre[i];
            if (c < mn[i])
                s += (mn[i] - c) * (mn[i] - c);
            else if (c > mx[i])
                s += (c - mx[i]) * (c - mx[i]);
        }
        return s <= data.sphereRadius * data.sphereRadius;
    }
    if (data.bound == 2)
    {
        if (!CasterBoxInsidePlanes(box, data.spotPlanes, 6))
            return false;
        // The renderer's local box against the frustum in its own space.
        const TransformInfo& info = node.renderer->GetTransformInfo();
        Matrix4x4f local;
        MultiplyMatrices4x4(data.spotMatrix, info.worldMatrix, local);
        CullingPlane planes[kPlaneFrustumCount];
        ExtractFrustumPlanes(local, planes);
        for (const CullingPlane& p : planes)
            if (CasterBoxBehindPlane(CasterToScenePlane(p), info.localAABB))
                return false;
    }
    return true;
}

void CasterCullingJob(void* userData, unsigned index)
{
    CasterJobData& data = *static_cast<CasterJobData*>(userData);
    CasterRange& range = data.ranges[index];
    const ShadowNodeGroup group = GetShadowNodeGroup(*data.results, range.group);
    int32_t* out = data.record->casters[range.group].data() + range.first;
    int count = 0;
    for (int i = range.first; i < range.end; ++i)
    {
        const SceneNode& node = group.nodes[i];
        const AABB& box = group.boxes[i];
        if (!CasterBoxInsidePlanes(box, data.planes, data.planeCount) || !IsNodeVisibleByLayerAndLOD(node, data.layers))
            continue;
        if (!IsShadowCaster(data.test, node, box) || !CasterPassesBound(data, node, box))
            continue;
        out[count++] = i;
    }
    // Under occlusion culling, only casters whose shadow can reach what is seen stay.
    if (data.record->occlusionWorkspace != nullptr && count > 0)
        if (IUmbra* umbra = GetIUmbra())
        {
            OcclusionShadowCasterJob occlusion;
            occlusion.workspace = data.record->occlusionWorkspace;
            occlusion.group = range.group;
            occlusion.boxes = group.boxes;
            occlusion.indices = out;
            occlusion.count = count;
            count = umbra->CullShadowCasters(occlusion);
        }
    range.survivors = count;
}

void CombineCasterSlices(void* userData)
{
    CasterJobData& data = *static_cast<CasterJobData*>(userData);
    int written[kShadowNodeListCount] = {};
    for (int r = 0; r < data.rangeCount; ++r)
    {
        const CasterRange& range = data.ranges[r];
        dynamic_array<int32_t>& list = data.record->casters[range.group];
        if (written[range.group] != range.first)
            std::copy(list.data() + range.first, list.data() + range.first + range.survivors, list.data() + written[range.group]);
        written[range.group] += range.survivors;
    }
    for (int g = 0; g < kShadowNodeListCount; ++g)
        data.record->casters[g].resize_uninitialized(size_t(written[g]));
    delete &data;
}

void ScheduleCasterCulling(CullingOutput& output, ShadowedLightCull& record, const ActiveLight& active, bool offscreen)
{
    ShadowCullResults& results = *output.shadows;
    const ShadowCullData& data = results.data;
    Light& light = *active.light;
    CasterJobData* job = new CasterJobData();
    job->record = &record;
    job->results = &results;
    job->test.data = &data;
    job->test.layerMask = light.GetCullingMask() & output.parameters.cullingMask;
    job->test.excludeLightmapped = light.GetType() != kLightArea && light.IsActuallyLightmapped() && light.GetLightmapping() == 1 &&
                                   output.renderingPath == kRenderPathForward;
    const Vector3f lightVector = light.GetType() == kLightDirectional ? light.GetWorldForward() : light.GetCachedPosition();
    job->planeCount = ComputeShadowCasterPlanes(data.orthographic, data.shadowPlanes, data.clipToWorld, data.eyePosition, light.GetType(),
                                                lightVector, job->planes, 0, 1.0f,
                                                data.projectionFar != 0.0f ? data.shadowDistance / data.projectionFar : 1.0f);
    record.parameters = output.parameters;
    record.parameters.planeCount = job->planeCount;
    std::copy(job->planes, job->planes + job->planeCount, record.parameters.planes);
    record.parameters.cullingMask = job->test.layerMask;
    record.lightDirection = light.GetType() == kLightDirectional ? -light.GetWorldForward() : Vector3f(0, 0, 0);
    job->layers = output.parameters;
    job->layers.cullingMask = job->test.layerMask;
    IUmbra* umbra = GetIUmbra();
    if (output.occlusion.inUse && umbra != nullptr && record.occlusionWorkspace == nullptr)
    {
        // A directional light throws shadows along its direction up to the shadow distance; a point
        // or spot light within its range every way.
        record.occlusionWorkspace = umbra->CreateShadowCullingWorkspace();
        OcclusionQueryParameters query;
        query.data = GetRendererScene().GetOcclusionData();
        query.culling = &output.parameters;
        const bool directional = light.GetType() == kLightDirectional;
        query.shadowReach = directional ? data.shadowDistance : light.GetRange();
        const Vector3f forward = light.GetWorldForward();
        const float direction[3] = {directional ? forward.x : 0.0f, directional ? forward.y : 0.0f, directional ? forward.z : 0.0f};
        umbra->PrepareShadowCasterCulling(record.occlusionWorkspace, output.occlusion.visibility, query, direction, nullptr, 0);
    }
    if (offscreen && light.GetType() == kLightPoint)
    {
        job->bound = 1;
        job->sphereCentre = light.GetCachedPosition();
        job->sphereRadius = light.GetRange();
    }
    else if (offscreen && light.GetType() == kLightSpot)
    {
        job->bound = 2;
        Matrix4x4f projection, flip, view;
        projection.SetPerspectiveCotan(light.GetSpotCotangent(), 1e-4f, light.GetRange());
        flip.SetScale(Vector3f(1, 1, -1));
        MultiplyMatrices4x4(flip, light.GetWorldToLightMatrix(), view);
        MultiplyMatrices4x4(projection, view, job->spotMatrix);
        CullingPlane planes[kPlaneFrustumCount];
        ExtractFrustumPlanes(job->spotMatrix, planes);
        for (int i = 0; i < 6; ++i)
            job->spotPlanes[i] = CasterToScenePlane(planes[i]);
    }
    for (int g = 0; g < kShadowNodeListCount; ++g)
    {
        const ShadowNodeGroup group = GetShadowNodeGroup(results, g);
        record.casters[g].resize_uninitialized(size_t(group.count));
        if (group.count == 0)
            continue;
        int jobs = std::clamp(ComputeJobCount(group.count, kCasterBatch), 1, kMaxCasterJobs);
        const int per = (group.count + jobs - 1) / jobs;
        jobs = (group.count + per - 1) / per;
        for (int j = 0; j < jobs; ++j)
            job->ranges[job->rangeCount++] = CasterRange{g, j * per, std::min(group.count, (j + 1) * per), 0};
    }
    if (job->rangeCount == 0)
    {
        delete job;
        return;
    }
    if (!JobQueueExists())
    {
        for (int r = 0; r < job->rangeCount; ++r)
            CasterCullingJob(job, unsigned(r));
        CombineCasterSlices(job);
        return;
    }
    ScheduleJobForEach(record.fence, &CasterCullingJob, job, job->rangeCount, &CombineCasterSlices);
}
} // namespace

void PrepareShadowedLights(CullingOutput& output, Camera& camera)
{
    ShadowCullResults* results = output.shadows;
    if (results == nullptr || !results->enabled || output.renderingPath == kRenderPathVertexLit)
        return;
    ActiveLights& active = output.activeLights;
    const size_t visibleEnd = active.GroupStart(kActiveOffScreenSpot);
    for (size_t i = 0; i < visibleEnd; ++i)
    {
        ActiveLight& e = active.lights[i];
        e.shadow = nullptr;
        if (e.light->GetShadowType() == 0 || e.onScreen == 0 || e.shadowVisible == 0)
            continue;
        ShadowedLightCull* record = new ShadowedLightCull();
        record->activeLightIndex = int(i);
        results->lights.push_back(record);
        e.shadow = record;
        ScheduleCasterCulling(output, *record, e, false);
    }
}
