#include "Runtime/Camera/PerObjectLights.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

float ComputeObjectLightWeight(int type, int shadowType, int renderMode, float brightness, float range, float d2)
{
    float weight = brightness;
    if (type == kLightDirectional)
    {
        if (shadowType != 0)
            weight *= 16.0f;
    }
    else
        weight *= 1.0f / (1.0f + 25.0f * d2 / (range * range));
    if (renderMode == 1)
        weight += 1000.0f;
    else if (renderMode == 2)
        weight -= 1000.0f;
    return weight;
}

namespace
{
constexpr int kMaxPerObjectLightJobs = 16;

struct PerObjectLightJobData
{
    VisibleObject* objects;
    const ActiveLights* lights;
    int renderPath;
    bool hasProbeTetrahedra;
    bool hasProbePositions;
    // One bit per object: whether it is lit per object (the deferred paths light the rest).
    dynamic_array<uint32_t>* needsLights;
    int first[kMaxPerObjectLightJobs];
    int count[kMaxPerObjectLightJobs];
    dynamic_array<LightIndexWeight>* lists[kMaxPerObjectLightJobs];
    int32_t* jobOffsets; // one per object
    int jobCount;
    int objectCount;
    dynamic_array<LightIndexWeight>* indicesOut;
    dynamic_array<int32_t>* offsetsOut;
};

bool PerObjectBoxBehindPlane(const AABB& box, const CullingPlane& p)
{
    const float r = std::fabs(p.x) * box.m_Extent.x + std::fabs(p.y) * box.m_Extent.y + std::fabs(p.z) * box.m_Extent.z;
    return p.Distance(box.m_Center) + r < 0.0f;
}

bool PerObjectBoxesOverlap(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

float PerObjectSqrDistanceToBox(const Vector3f& p, const AABB& box)
{
    float d2 = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float v = p[i] - box.m_Center[i];
        const float excess = std::fabs(v) - box.m_Extent[i];
        if (excess > 0.0f)
            d2 += excess * excess;
    }
    return d2;
}

bool SpotTouchesObject(const ActiveLight& e, const VisibleObject& node)
{
    if (!PerObjectBoxesOverlap(node.worldAABB, e.worldBox))
        return false;
    const Light& light = *e.light;
    const float range = light.GetRange();
    Matrix4x4f projection;
    projection.SetPerspectiveCotan(light.GetSpotCotangent(), std::max(range * 1e-5f, 1e-4f), range);
    Matrix4x4f scale;
    scale.SetScale(Vector3f(1, 1, -1));
    Matrix4x4f a, b, m;
    MultiplyMatrices4x4(projection, scale, a);
    MultiplyMatrices4x4(a, light.GetWorldToLightMatrix(), b);
    MultiplyMatrices4x4(b, node.worldMatrix, m);
    CullingPlane planes[kPlaneFrustumCount];
    ExtractFrustumPlanes(m, planes);
    for (const CullingPlane& p : planes)
        if (PerObjectBoxBehindPlane(node.localAABB, p))
            return false;
    return true;
}

// The node's world-to-local matrix, made on first use for the node.
struct NodeInverse
{
    Matrix4x4f matrix;
    bool made = false;
    bool valid = false;
};

bool PointTouchesObject(const ActiveLight& e, const VisibleObject& node, NodeInverse& nodeInverse)
{
    const float range = e.light->GetRange();
    const Vector3f c = e.position;
    if (!(PerObjectSqrDistanceToBox(c, node.worldAABB) < range * range))
        return false;
    const Matrix4x4f& w = node.worldMatrix;
    const Vector3f axes[3] = {Vector3f(w.Get(0, 0), w.Get(1, 0), w.Get(2, 0)), Vector3f(w.Get(0, 1), w.Get(1, 1), w.Get(2, 1)),
                              Vector3f(w.Get(0, 2), w.Get(1, 2), w.Get(2, 2))};
    const float lengths[3] = {Magnitude(axes[0]), Magnitude(axes[1]), Magnitude(axes[2])};
    if ((node.transformType & 2) == 0)
    {
        // Uniform scale: the sphere moves into local space with its radius divided by the scale.
        const float s = lengths[0] > 0.0f ? lengths[0] : 1.0f;
        if (!nodeInverse.made)
        {
            nodeInverse.valid = Matrix4x4f::InvertAffine(w, nodeInverse.matrix);
            nodeInverse.made = true;
        }
        if (!nodeInverse.valid)
            return true;
        const Vector3f local = nodeInverse.matrix.MultiplyPoint3(c);
        const float r = range / s;
        return PerObjectSqrDistanceToBox(local, node.localAABB) < r * r;
    }
    // Scaled unevenly: the sphere against the oriented box.
    const Vector3f centre = w.MultiplyPoint3(node.localAABB.m_Center);
    const Vector3f d = c - centre;
    float d2 = 0.0f;
    for (int i = 0; i < 3; ++i)
    {
        if (lengths[i] <= 0.0f)
            continue;
        const float along = Dot(d, axes[i]) / lengths[i];
        const float half = node.localAABB.m_Extent[i] * lengths[i];
        const float excess = std::fabs(along) - half;
        if (excess > 0.0f)
            d2 += excess * excess;
    }
    return d2 < range * range;
}

void PerObjectLightCullingJob(void* userData, unsigned jobIndex)
{
    PerObjectLightJobData& data = *static_cast<PerObjectLightJobData*>(userData);
    const ActiveLights& active = *data.lights;
    dynamic_array<LightIndexWeight>& list = *data.lists[jobIndex];
    const int first = data.first[jobIndex];
    const size_t offScreenStart = active.GroupStart(kActiveOffScreenSpot);
    for (int n = 0; n < data.count[jobIndex]; ++n)
    {
        VisibleObject& node = data.objects[first + n];
        const int objectIndex = first + n;
        data.jobOffsets[objectIndex] = int32_t(list.size());
        if (((*data.needsLights)[size_t(objectIndex) >> 5] & (1u << (objectIndex & 31))) == 0)
        {
            node.receivedOffScreenLights = 0;
            continue;
        }
        const BaseRenderer& renderer = *node.renderer;
        const uint32_t layerBit = 1u << (uint32_t(renderer.GetLayer()) & 31u);
        // Lit by baked data: a static lightmap, or (outside the vertex-lit path) light probes.
        const bool bakedLit = renderer.GetLightmapIndex(0) < kLightmapIndexFirstNone ||
                              (data.renderPath != 0 && RendererUsesLightProbes(renderer, data.hasProbeTetrahedra ? 1 : 0, data.hasProbePositions ? 1 : 0));
        const size_t runStart = list.size();
        bool offScreen = false;
        NodeInverse inverse;
        size_t index = 0;
        for (int group = 0; group < kActiveLightGroupCount; ++group)
        {
            for (size_t k = 0; k < active.counts[group]; ++k, ++index)
            {
                const ActiveLight& e = active.lights[index];
                if ((bakedLit && e.bakeMode == 1) || (e.cullingMask & layerBit) == 0)
                    continue;
                bool touches = true;
                if (group == kActiveVisibleSpot || group == kActiveOffScreenSpot)
                    touches = SpotTouchesObject(e, node);
                else if (group == kActiveVisiblePoint || group == kActiveOffScreenPoint)
                    touches = PointTouchesObject(e, node, inverse);
                if (!touches)
                    continue;
                const Vector3f d = e.position - node.worldAABB.m_Center;
                const float weight = ComputeObjectLightWeight(e.type, e.light->GetShadowType(), e.renderMode, e.brightness,
                                                              e.light->GetRange(), Dot(d, d));
                list.push_back(LightIndexWeight{int32_t(index), weight});
                if (index >= offScreenStart)
                    offScreen = true;
            }
        }
        std::sort(list.begin() + runStart, list.end(),
                  [](const LightIndexWeight& a, const LightIndexWeight& b) { return a.weight > b.weight; });
        node.receivedOffScreenLights = offScreen ? 1 : 0;
    }
}

void CombinePerObjectLights(void* userData)
{
    PerObjectLightJobData& data = *static_cast<PerObjectLightJobData*>(userData);
    dynamic_array<LightIndexWeight>& indices = *data.indicesOut;
    dynamic_array<int32_t>& offsets = *data.offsetsOut;
    size_t total = 0;
    for (int j = 0; j < data.jobCount; ++j)
        total += data.lists[j]->size();
    indices.resize_uninitialized(0);
    indices.reserve(total);
    offsets.resize_uninitialized(size_t(data.objectCount) + 1);
    for (int j = 0; j < data.jobCount; ++j)
    {
        const int32_t base = int32_t(indices.size());
        for (int n = 0; n < data.count[j]; ++n)
            offsets[size_t(data.first[j] + n)] = data.jobOffsets[data.first[j] + n] + base;
        const dynamic_array<LightIndexWeight>& list = *data.lists[j];
        for (const LightIndexWeight& r : list)
            indices.push_back(r);
    }
    offsets[size_t(data.objectCount)] = int32_t(indices.size());
    for (int j = 0; j < data.jobCount; ++j)
        ZORVO_DELETE(data.lists[j], kMemTempJobAlloc);
    ZORVO_DELETE(data.needsLights, kMemTempJobAlloc);
    ZORVO_FREE(kMemTempJobAlloc, data.jobOffsets);
    ZORVO_DELETE(&data, kMemTempJobAlloc);
}
} // namespace

bool RendererNeedsPerObjectLights(const BaseRenderer& renderer, int renderPath)
{
    if (renderPath != 2 && renderPath != 3)
        return true;
    // Sub-shader group of the path's base pass: the light pre-pass for deferred lighting, the
    // deferred pass for deferred shading.
    const int group = renderPath == 2 ? 3 : 4;
    const int count = renderer.GetMaterialCount();
    for (int i = 0; i < count; ++i)
    {
        const Material* material = renderer.GetMaterial(i);
        if (material == nullptr)
            material = Material::GetDefault();
        if (material == nullptr)
            return true;
        if (material->GetRenderQueue() > 2500)
            return true;
        Shader* shader = material->GetShader();
        if (shader == nullptr)
            shader = Shader::GetDefault();
        const Quillon::RuntimeShader* form = shader != nullptr ? shader->GetParsedForm() : nullptr;
        if (form == nullptr || form->subShaderPerPath[group] < 0)
            return true;
    }
    return false;
}

void CullPerObjectLights(JobFence& fence, int renderPath, VisibleObject* objects, int objectCount, const ActiveLights& lights,
                         dynamic_array<LightIndexWeight>& indices, dynamic_array<int32_t>& offsets)
{
    const int lightCount = int(lights.lights.size());
    if (objectCount == 0 || lightCount == 0)
        return;
    PerObjectLightJobData* data = ZORVO_NEW(PerObjectLightJobData, kMemTempJobAlloc)();
    data->objects = objects;
    data->lights = &lights;
    data->renderPath = renderPath;
    const LightmapSettings* lightmaps = GetLightmapSettings();
    data->hasProbeTetrahedra = lightmaps != nullptr && lightmaps->HasLightProbeTetrahedra();
    data->hasProbePositions = lightmaps != nullptr && lightmaps->HasLightProbePositions();
    // Materials and shaders are read here, on the main thread; the jobs read only the bits.
    data->needsLights = ZORVO_NEW(dynamic_array<uint32_t>, kMemTempJobAlloc)(kMemTempJobAlloc);
    data->needsLights->resize_initialized(size_t(objectCount + 31) / 32, 0u);
    for (int i = 0; i < objectCount; ++i)
        if (RendererNeedsPerObjectLights(*objects[i].renderer, renderPath))
            (*data->needsLights)[size_t(i) >> 5] |= 1u << (i & 31);
    data->objectCount = objectCount;
    data->indicesOut = &indices;
    data->offsetsOut = &offsets;
    data->jobOffsets = static_cast<int32_t*>(ZORVO_MALLOC(kMemTempJobAlloc, sizeof(int32_t) * size_t(objectCount)));
    // About 500 object-light pairs per job unit, at most 16 jobs.
    const int units = int((int64_t(lightCount) * objectCount + 499) / 500);
    const int batch = std::max(units > 0 ? objectCount / units : 0, 1);
    int jobs = JobQueueExists() ? ComputeJobCount(objectCount, batch) : 1;
    jobs = std::clamp(jobs, 1, kMaxPerObjectLightJobs);
    const int perJob = (objectCount + jobs - 1) / jobs;
    jobs = (objectCount + perJob - 1) / perJob;
    data->jobCount = jobs;
    for (int j = 0; j < jobs; ++j)
    {
        data->first[j] = j * perJob;
        data->count[j] = std::min(objectCount, data->first[j] + perJob) - data->first[j];
        data->lists[j] = ZORVO_NEW(dynamic_array<LightIndexWeight>, kMemTempJobAlloc)(kMemTempJobAlloc);
        data->lists[j]->reserve(size_t(5 * data->count[j]));
    }
    if (jobs == 1 || !JobQueueExists())
    {
        for (int j = 0; j < jobs; ++j)
            PerObjectLightCullingJob(data, unsigned(j));
        CombinePerObjectLights(data);
        return;
    }
    ScheduleJobForEach(fence, &PerObjectLightCullingJob, data, jobs, &CombinePerObjectLights);
}
