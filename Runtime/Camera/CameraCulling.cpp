// Camera culling: the culling parameters of a camera and the node culling over the renderer scene,
// split into jobs when worker threads exist.
#include <algorithm>
#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraScriptNotifications.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingGroup.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/RenderLoopDeferred.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Lighting/LightingCallbacks.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Core/IUmbra.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Terrain/ITerrainManager.h"
#include "Runtime/Utilities/Log.h"

CullingOutput::CullingOutput() : worldToClip(Matrix4x4f::kIdentity) {}

CullingOutput::~CullingOutput()
{
    WaitForJobs();
    DestroyShadowCullResults(shadows);
}

void CullingOutput::WaitForJobs()
{
    if (!cullingFence.IsEmpty())
        CompleteJob(cullingFence);
    if (!perObjectLightsFence.IsEmpty())
        CompleteJob(perObjectLightsFence);
    // A light whose shadow map was not drawn (no receiver in view) still has its casters culled.
    CompleteShadowCasterCulling(shadows);
}

namespace
{
constexpr int kCullingBatchSize = 256;
constexpr int kMaxCullingJobs = 16;

// One group's range jobs: each writes the survivors of its range at the start of its own slice of the
// group's output list; the combine step joins them.
struct SceneCullingJobData
{
    const SceneCullingParameters* parameters;
    const SceneOcclusionState* occlusion;
    SceneNodeGroup group;
    int32_t groupIndex;
    IndexList* output;
    JobRange ranges[kMaxCullingJobs];
    size_t rangeCount;
};

bool OcclusionOn(const SceneOcclusionState& occlusion)
{
    return occlusion.inUse && occlusion.buffer != nullptr && GetIUmbra() != nullptr;
}

void SceneCullingJob(void* userData, unsigned index)
{
    SceneCullingJobData& data = *static_cast<SceneCullingJobData*>(userData);
    JobRange& range = data.ranges[index];
    const bool occlusion = OcclusionOn(*data.occlusion);
    // The query's list is the static group under occlusion.
    if (data.groupIndex == 0 && occlusion)
        return;
    const SceneCullingParameters& parameters = *data.parameters;
    IndexList list;
    list.indices = data.output->indices + range.start;
    list.capacity = int(range.count);
    CullNodeRangeByLayerAndLOD(parameters, data.group.nodes, int(range.start), int(range.start + range.count), list);
    if (occlusion)
        GetIUmbra()->CullNodesByOcclusion(data.group.boxes, data.occlusion->buffer, list);
    else
        CullNodeListByPlanes(parameters, data.group.boxes, list);
    CullNodeListByLayerDistance(parameters, data.group.nodes, data.group.boxes, list);
    if (parameters.userCulling != nullptr)
        parameters.userCulling(data.group.nodes, data.group.boxes, list, parameters.userCullingData);
    range.count = size_t(std::clamp(list.size, 0, list.capacity));
}

void CombineSceneCulling(void* userData)
{
    SceneCullingJobData* data = static_cast<SceneCullingJobData*>(userData);
    IndexList& output = *data->output;
    if (data->groupIndex == 0 && OcclusionOn(*data->occlusion))
    {
        // The query's visible static nodes pass the layer, LOD and layer-distance filters.
        output.size = 0;
        const SceneNode* nodes = data->group.nodes;
        for (int32_t index : data->occlusion->staticVisible)
            if (index >= 0 && index < data->group.count && output.size < output.capacity &&
                IsNodeVisibleByLayerAndLOD(nodes[index], *data->parameters))
                output.indices[output.size++] = index;
        CullNodeListByLayerDistance(*data->parameters, nodes, data->group.boxes, output);
    }
    else
    {
        // Each range's survivors sit at the start of its slice: copy them down behind the earlier ones.
        size_t written = 0;
        for (size_t i = 0; i < data->rangeCount; ++i)
        {
            const JobRange& range = data->ranges[i];
            if (written != range.start)
                std::copy(output.indices + range.start, output.indices + range.start + range.count, output.indices + written);
            written += range.count;
        }
        output.size = int(written);
    }
    delete data;
}

} // namespace

int CountNonEmptyNodeGroups(const SceneNodeGroup* first)
{
    int count = 0;
    for (int i = 0; i < kSceneNodeGroupCount; ++i)
        if (first[i].count != 0)
            ++count;
    return count;
}

void ScheduleSceneCullingJobs(JobFence& fence, const JobFence& dependency, const SceneCullingParameters& parameters,
                              const SceneNodeGroup* groups, IndexList* outputs, const SceneOcclusionState& occlusion)
{
    const bool jobs = JobQueueExists();
    // The flag as it stands now decides the ranges of group 0; the jobs read it again when they run.
    const bool occlusionAtScheduling = occlusion.inUse;
    // Without a dependency the ranges go straight onto the ready stack: polling workers and the thread
    // that waits next start on them at once instead of one worker first expanding each group.
    const int readyFlag = dependency.IsEmpty() ? kJobScheduleReadyNow : kJobScheduleGroupQueue;
    JobFenceSet batch;
    if (jobs)
        batch.Begin(fence, CountNonEmptyNodeGroups(groups));
    for (int k = 0; k < kSceneNodeGroupCount; ++k)
    {
        const int64_t count = groups[k].count;
        outputs[k].size = 0;
        if (count <= 0)
            continue;
        SceneCullingJobData* data = new SceneCullingJobData();
        data->parameters = &parameters;
        data->occlusion = &occlusion;
        data->group = groups[k];
        data->groupIndex = k;
        data->output = &outputs[k];
        if (!jobs || (k == 0 && occlusionAtScheduling))
        {
            data->ranges[0] = JobRange{0, size_t(count), size_t(count)};
            data->rangeCount = 1;
        }
        else
        {
            const int jobCount = std::max(1, std::min(ComputeJobCount(int(count), kCullingBatchSize), kMaxCullingJobs));
            const size_t perJob = (size_t(count) + size_t(jobCount) - 1) / size_t(jobCount);
            data->rangeCount = (size_t(count) + perJob - 1) / perJob;
            for (size_t i = 0; i < data->rangeCount; ++i)
            {
                const size_t start = i * perJob;
                data->ranges[i] = JobRange{start, std::min(perJob, size_t(count) - start), data->rangeCount};
            }
        }
        if (!jobs)
        {
            SceneCullingJob(data, 0);
            CombineSceneCulling(data);
            continue;
        }
        if (!batch.Add(&SceneCullingJob, data, int(data->rangeCount), &CombineSceneCulling, dependency, readyFlag))
        {
            // Not expected (the batch has room for every non-empty group): run the group here.
            JobFence wait = dependency;
            CompleteJob(wait);
            for (size_t i = 0; i < data->rangeCount; ++i)
                SceneCullingJob(data, unsigned(i));
            CombineSceneCulling(data);
        }
    }
    if (jobs)
        batch.End(fence);
}

namespace
{
// The portal query's jobs: job 0 writes the camera's own result, the others results of their own.
constexpr int kOcclusionQueryJobs = 6;
struct OcclusionQueryJobData
{
    IUmbra* umbra;
    const OcclusionQueryParameters* parameters;
    SceneOcclusionState* state;
    int jobCount;
    OcclusionVisibility* results[kOcclusionQueryJobs];
    uint8_t failed[kOcclusionQueryJobs];
};

void OcclusionQueryJob(void* userData, unsigned index)
{
    OcclusionQueryJobData& data = *static_cast<OcclusionQueryJobData*>(userData);
    const uint32_t flags = data.parameters->culling != nullptr ? data.parameters->culling->occlusionQueryFlags : 0;
    data.failed[index] = data.umbra->QueryPortalVisibility(data.results[index], *data.parameters, flags, int(index), data.jobCount) ? 1 : 0;
}

void CombineOcclusionQuery(void* userData)
{
    OcclusionQueryJobData* data = static_cast<OcclusionQueryJobData*>(userData);
    SceneOcclusionState& state = *data->state;
    for (int i = 0; i < data->jobCount; ++i)
        if (data->failed[i] != 0)
            state.inUse = false;
    if (state.inUse)
        data->umbra->MergeVisibility(state.visibility, data->parameters->data, data->results, data->jobCount);
    for (int i = 1; i < data->jobCount; ++i)
        data->umbra->DestroyVisibility(data->results[i], 1, kMemCulling);
    state.staticVisible.resize_uninitialized(size_t(state.inUse ? state.staticList.size : 0));
    state.buffer = state.inUse ? data->umbra->GetOcclusionBuffer(state.visibility) : nullptr;
    delete data;
}

} // namespace

void SceneOcclusionState::Release()
{
    if (visibility != nullptr)
        if (IUmbra* umbra = GetIUmbra())
            umbra->DestroyVisibility(visibility, 1, kMemCulling);
    visibility = nullptr;
    buffer = nullptr;
    inUse = false;
    staticVisible.resize_uninitialized(0);
    staticList = IndexList();
}

void ScheduleOcclusionQueryJobs(JobFence& fence, const OcclusionQueryParameters& parameters, int staticCount, SceneOcclusionState& state)
{
    state.Release();
    IUmbra* umbra = GetIUmbra();
    if (umbra == nullptr || parameters.data == nullptr)
        return;
    state.inUse = true;
    // The camera's result writes its visible static nodes straight into the state's storage.
    state.staticVisible.resize_uninitialized(size_t(std::max(staticCount, umbra->GetStaticObjectCount(parameters.data))));
    state.staticList = IndexList{state.staticVisible.data(), 0, int(state.staticVisible.size())};
    state.visibility = umbra->CreateVisibility(parameters.data, &state.staticList, kMemCulling);
    OcclusionQueryJobData* data = new OcclusionQueryJobData();
    data->umbra = umbra;
    data->parameters = &parameters;
    data->state = &state;
    // A settings value makes the query one job.
    const bool settings = parameters.culling != nullptr && parameters.culling->occlusionQuerySettings != 0;
    data->jobCount = (JobQueueExists() && GetJobWorkerThreadCount() >= 3 && !settings) ? kOcclusionQueryJobs : 1;
    data->results[0] = state.visibility;
    for (int i = 1; i < data->jobCount; ++i)
        data->results[i] = umbra->CreateVisibility(parameters.data, nullptr, kMemCulling);
    std::fill(std::begin(data->failed), std::end(data->failed), uint8_t(0));
    if (data->jobCount == 1 || !JobQueueExists())
    {
        for (int i = 0; i < data->jobCount; ++i)
            OcclusionQueryJob(data, unsigned(i));
        CombineOcclusionQuery(data);
        return;
    }
    ScheduleJobForEach(fence, &OcclusionQueryJob, data, data->jobCount, &CombineOcclusionQuery, kJobScheduleReadyNow);
}

void CullSceneNodes(const SceneCullingParameters& parameters, const RendererScene& scene, dynamic_array<int32_t>& visible,
                    const SceneOcclusionState* occlusion)
{
    const int total = scene.GetNodeCount();
    visible.resize_uninitialized(size_t(total));
    if (total == 0)
        return;
    const int staticCount = std::clamp(scene.GetStaticNodeCount(), 0, total);
    SceneNodeGroup groups[kSceneNodeGroupCount];
    groups[0] = SceneNodeGroup{scene.GetBoxes(), scene.GetNodes(), staticCount};
    groups[1] = SceneNodeGroup{scene.GetBoxes() + staticCount, scene.GetNodes() + staticCount, total - staticCount};
    IndexList outputs[kSceneNodeGroupCount];
    outputs[0] = IndexList{visible.data(), 0, staticCount};
    outputs[1] = IndexList{visible.data() + staticCount, 0, total - staticCount};
    SceneOcclusionState none;
    JobFence fence;
    ScheduleSceneCullingJobs(fence, JobFence(), parameters, groups, outputs, occlusion != nullptr ? *occlusion : none);
    if (!fence.IsEmpty())
        CompleteJob(fence);
    // The dynamic group's survivors follow the static ones, as scene indices.
    int written = outputs[0].size;
    for (int i = 0; i < outputs[1].size; ++i)
        visible[size_t(written++)] = outputs[1].indices[i] + staticCount;
    visible.resize_uninitialized(size_t(written));
}

namespace
{
// "OnWillRenderObject" to the game objects of the visible renderers that asked for it, in list order,
// with the renderer table locked (a handler's adds are refused, its removals deferred). A handler may
// destroy another listed object: each is looked up by instance ID before its message.
void SendWillRenderObject(const CullingOutput& output)
{
    if (output.willRenderObjects.empty())
        return;
    dynamic_array<int> targets(kMemTempAlloc);
    targets.reserve(output.willRenderObjects.size());
    for (BaseRenderer* renderer : output.willRenderObjects)
        if (Zorvo::Component* component = dynamic_cast<Zorvo::Component*>(renderer))
            if (Zorvo::GameObject* go = component->GetGameObjectPtr())
                targets.push_back(go->GetInstanceID());
    RendererScene& scene = GetRendererScene();
    scene.SetPreventAddRemove(true);
    for (int id : targets)
        if (Zorvo::GameObject* go = dynamic_object_cast<Zorvo::GameObject>(FindObjectInRegistry(id)))
            go->SendMessage(kOnWillRenderObject, MessageData::None());
    scene.SetPreventAddRemove(false);
}

void AppendVisibleObject(CullingOutput& output, BaseRenderer* renderer)
{
    output.visibleObjects.push_back(MakeVisibleObject(renderer, 0.0f));
}
} // namespace

VisibleObject MakeVisibleObject(BaseRenderer* renderer, float lodFade)
{
    const TransformInfo& info = renderer->GetTransformInfo();
    VisibleObject object;
    object.worldMatrix = info.worldMatrix;
    object.worldAABB = info.worldAABB;
    object.localAABB = info.localAABB;
    object.transformType = info.transformType;
    object.renderer = renderer;
    object.lodFade = lodFade;
    object.receivedOffScreenLights = 0;
    return object;
}

namespace
{
static_assert(sizeof(LightCullSphere) == 4 * sizeof(float), "light spheres are read as x, y, z, radius");

// A node and its world box for each one-frame renderer: the whole scene's, then the camera's.
void AppendIntermediateNodes(const dynamic_array<BaseRenderer*>& sceneWide, const std::vector<BaseRenderer*>& cameras,
                             dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& boxes)
{
    for (size_t i = 0; i < sceneWide.size() + cameras.size(); ++i)
    {
        BaseRenderer* renderer = i < sceneWide.size() ? sceneWide[i] : cameras[i - sceneWide.size()];
        SceneNode node;
        node.renderer = renderer;
        node.layer = uint32_t(renderer->GetLayer());
        AABB box;
        renderer->GetWorldAABB(box);
        nodes.push_back(node);
        boxes.push_back(box);
    }
}

// The visible local lights the occlusion data hides are dropped; the shadowed ones must also reach
// a cell in view.
void CullLocalLightsByOcclusion(const SceneOcclusionState& occlusion, LightCullWorkspace& work)
{
    IUmbra* umbra = GetIUmbra();
    if (!occlusion.inUse || umbra == nullptr || work.visible.empty())
        return;
    dynamic_array<uint8_t> shadowed(kMemTempAlloc);
    shadowed.resize_uninitialized(work.shadowFlags.size());
    for (size_t i = 0; i < work.shadowFlags.size(); ++i)
        shadowed[i] = work.shadowFlags[i] != 0 ? 1 : 0;
    OcclusionLightCullJob job;
    job.occlusionInUse = true;
    job.visibility = occlusion.visibility;
    job.spheres = reinterpret_cast<const float*>(work.spheres.data());
    job.castsShadows = shadowed.data();
    job.lights = work.visible.data();
    job.count = int(work.visible.size());
    umbra->CullLightsByOcclusion(job);
    work.visible.resize_uninitialized(size_t(job.count));
}
} // namespace

void Camera::CullDefault(CullingOutput& output)
{
    Cull(4 | (m_OcclusionCulling ? 2 : 0), nullptr, -1, output);
}

void Camera::CullWithReplacement(Shader* replacement, const std::string& tagName, CullingOutput& output)
{
    const int tag = tagName.empty() ? -1 : Quillon::GetShaderTagID(tagName.c_str());
    Cull(5 | (m_OcclusionCulling ? 2 : 0), replacement, tag, output);
}

void Camera::CullLights(CullingOutput& output)
{
    if (!output.perObjectLightsFence.IsEmpty())
        CompleteJob(output.perObjectLightsFence);
    LightCullCameraData& data = output.lightCamera;
    data.cullingMask = m_CullingMask;
    data.worldToClip = output.worldToClip;
    data.eyePosition = GetPosition();
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    Vector3f forward(-cameraToWorld.Get(0, 2), -cameraToWorld.Get(1, 2), -cameraToWorld.Get(2, 2));
    data.viewDirection = Magnitude(forward) >= 1e-5f ? Normalize(forward) : Vector3f(0, 0, 1);
    data.nearClip = m_NearClip;
    data.farClip = m_FarClip;
    data.projectionNear = m_NearClip;
    QualitySettings* quality = GetQualitySettingsPtr();
    data.shadowDistance = std::min(quality != nullptr ? quality->GetShadowDistance() : 0.0f, m_FarClip);
    data.useShadowSphere = false;
    data.shadowCull = nullptr;
    DestroyShadowCullResults(output.shadows);
    output.shadows = nullptr;
    if (output.renderingPath != kRenderPathVertexLit && AreShadowsEnabled(1))
    {
        ShadowCullResults* shadows = output.shadows = new ShadowCullResults();
        shadows->enabled = true;
        SetupShadowCullData(*this, data.eyePosition, output.replacementShader, output.replacementTag, output.parameters, shadows->data);
        data.useShadowSphere = shadows->data.useShadowSphere;
        data.shadowSphereCentre = shadows->data.shadowSphereCentre;
        data.shadowSphereRadius = shadows->data.shadowSphereRadius;
        data.shadowCull = &shadows->data;
        // Node group 2 of shadow casting: the one-frame renderers of the scene and of this camera.
        const dynamic_array<BaseRenderer*>& sceneWide = GetRendererScene().GetIntermediateRenderers();
        AppendIntermediateNodes(sceneWide, m_IntermediateRenderers, shadows->intermediateNodes, shadows->intermediateBoxes);
        // Node group 3: the terrain trees of the cull.
        shadows->treeNodes.assign(output.treeNodes.begin(), output.treeNodes.end());
        shadows->treeBoxes.assign(output.treeBoxes.begin(), output.treeBoxes.end());
    }
    // The steps of FindActiveLights, with the occlusion filter between the culling of the local
    // lights and their entries.
    output.activeLights.Clear();
    GatherLightsForCulling(output.lightWork, data.cullingMask);
    AddDirectionalActiveLights(output.lightWork, output.activeLights);
    JobFence lightFence;
    ScheduleLightCullingJob(lightFence, output.parameters.planes, output.parameters.planeCount, output.lightWork, data);
    CompleteJob(lightFence);
    CullLocalLightsByOcclusion(output.occlusion, output.lightWork);
    AddLocalActiveLights(data, output.lightWork, output.activeLights);
    PrepareShadowedLights(output, *this);
    // On a deferred path the deferred lighting passes light what the base pass takes; a camera whose
    // deferred path cannot run draws forward, so every object is lit per object.
    int path = output.renderingPath;
    if ((path == kRenderPathDeferredLighting || path == kRenderPathDeferredShading) && !CanRenderDeferred(*this))
        path = kRenderPathForward;
    output.perObjectLightIndices.resize_uninitialized(0);
    output.perObjectLightOffsets.resize_uninitialized(0);
    CullPerObjectLights(output.perObjectLightsFence, path, output.visibleObjects.data(), int(output.visibleObjects.size()),
                        output.activeLights, output.perObjectLightIndices, output.perObjectLightOffsets);
}

void Camera::CalculateCullingParameters(CullingOutput& output)
{
    SceneCullingParameters& p = output.parameters;
    output.worldToClip = GetWorldToClipMatrix();
    const Vector3f position = GetPosition();
    CullingPlane planes[kPlaneFrustumCount];
    ExtractFrustumPlanes(output.worldToClip, planes);
    float farBase = planes[kPlaneFar].d - m_FarClip;
    Vector3f farNormal(planes[kPlaneFar].x, planes[kPlaneFar].y, planes[kPlaneFar].z);
    if (m_ViewFromTransform)
    {
        Vector3f axis(0, 0, 0);
        const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
        const Vector3f column(-cameraToWorld.Get(0, 2), -cameraToWorld.Get(1, 2), -cameraToWorld.Get(2, 2));
        if (Magnitude(column) >= 1e-5f)
            axis = Normalize(column);
        planes[kPlaneNear] = CullingPlane{axis.x, axis.y, axis.z, -Dot(position, axis) - m_NearClip};
        farBase = Dot(position, axis);
        planes[kPlaneFar] = CullingPlane{-axis.x, -axis.y, -axis.z, farBase + m_FarClip};
        farNormal = -axis;
    }
    output.orthographic = m_Orthographic;
    output.fieldOfView = m_FieldOfView;
    output.orthographicSize = m_OrthographicSize;
    output.pixelHeight = int(ComputePixelRect().height);
    p.planeCount = kPlaneFrustumCount;
    for (int i = 0; i < kPlaneFrustumCount; ++i)
        p.planes[i] = SceneCullPlane{planes[i].x, planes[i].y, planes[i].z, planes[i].d};
    p.cullingMask = m_CullingMask;
    p.eyePosition = position;
    p.farPlaneNormal = farNormal;
    if (m_SphericalLayerCull)
    {
        std::copy(std::begin(m_LayerFarDistances), std::end(m_LayerFarDistances), p.layerCullDistances);
        p.layerCullMode = kLayerCullSpherical;
    }
    else
    {
        for (int i = 0; i < 32; ++i)
            p.layerCullDistances[i] = farBase + (m_LayerFarDistances[i] != 0.0f ? m_LayerFarDistances[i] : m_FarClip);
        p.layerCullMode = kLayerCullPlanar;
    }
}

void Camera::Cull(int flags, Shader* replacement, int replacementTag, CullingOutput& output)
{
    if (m_IsCulling)
    {
        LogMessage("Recursive culling with the same camera is not possible.", 0, __FILE__, __LINE__, kModeError, GetInstanceID());
        return;
    }
    if (!IsValidToRender())
        return;
    Zorvo::GameObject* go = GetGameObjectPtr();
    if (go != nullptr)
    {
        // A handler that culls this camera again meets the recursion check.
        m_IsCulling = true;
        SendMessage(kOnPreCull, MessageData::None());
        NotifyCameraScripts(*this, kCameraScriptPreCull);
        m_IsCulling = false;
    }
    if ((flags & 1) == 0 && (go == nullptr || !go->IsActive() || !GetEnabled()))
        return;
    m_IsCulling = true;

    CalculateCullingParameters(output);
    output.cullLights = (flags & 4) != 0;
    output.renderingPath = GetRenderingPath();
    output.pathIsForward = output.renderingPath == kRenderPathForward;
    if (replacement != nullptr)
    {
        output.replacementShader = replacement;
        output.replacementTag = replacementTag;
    }
    else
    {
        output.replacementShader = m_ReplacementShader;
        output.replacementTag = m_ReplacementTag.empty() ? -1 : Quillon::GetShaderTagID(m_ReplacementTag.c_str());
    }

    RendererScene& scene = GetRendererScene();
    scene.UpdateDirtyBounds();
    scene.ProcessPendingRemovals();

    // Terrains choose their patches for this camera and hand them in as this camera's one-frame
    // renderers, before those are culled below.
    ITerrainManager* terrains = GetITerrainManager();
    if (terrains != nullptr && output.parameters.cullingMask != 0)
        terrains->PrepareTerrainsForCamera(*this, output.parameters);

    // Baked occlusion data in use: the portal query runs first (its own fence); its failure turns
    // occlusion culling off for this cull. The node culling waits for it.
    output.occlusion.Release();
    OcclusionQueryParameters occlusionQuery;
    JobFence queryFence;
    if ((flags & 2) != 0 && output.callback == nullptr && scene.GetOcclusionData() != nullptr && GetIUmbra() != nullptr)
    {
        occlusionQuery.data = scene.GetOcclusionData();
        occlusionQuery.portalStates = scene.GetPortalStates();
        std::copy(output.worldToClip.GetPtr(), output.worldToClip.GetPtr() + 16, occlusionQuery.worldToClip);
        const Vector3f eye = GetPosition();
        occlusionQuery.eye[0] = eye.x;
        occlusionQuery.eye[1] = eye.y;
        occlusionQuery.eye[2] = eye.z;
        occlusionQuery.culling = &output.parameters;
        ScheduleOcclusionQueryJobs(queryFence, occlusionQuery, scene.GetStaticNodeCount(), output.occlusion);
    }

    output.treeNodes.resize_uninitialized(0);
    output.treeBoxes.resize_uninitialized(0);
    if (output.callback != nullptr)
        output.callback(*this, output, output.callbackData);
    else
    {
        // The five node groups: the scene's static and dynamic nodes, the one-frame renderers of the
        // whole scene and of this camera, and the terrain trees (the terrain module lists this camera's
        // tree renderers with their level of detail already chosen).
        const int total = scene.GetNodeCount();
        const int staticCount = std::clamp(scene.GetStaticNodeCount(), 0, total);
        const dynamic_array<BaseRenderer*>& sceneWide = scene.GetIntermediateRenderers();
        const size_t intermediateCount = sceneWide.size() + m_IntermediateRenderers.size();
        dynamic_array<SceneNode> intermediateNodes(kMemTempAlloc);
        dynamic_array<AABB> intermediateBoxes(kMemTempAlloc);
        intermediateNodes.reserve(intermediateCount);
        intermediateBoxes.reserve(intermediateCount);
        AppendIntermediateNodes(sceneWide, m_IntermediateRenderers, intermediateNodes, intermediateBoxes);
        dynamic_array<SceneNode>& treeNodes = output.treeNodes;
        dynamic_array<AABB>& treeBoxes = output.treeBoxes;
        if (terrains != nullptr)
        {
            terrains->AppendTreeRenderNodes(*this, treeNodes, treeBoxes);
            if (treeBoxes.size() != treeNodes.size())
            {
                treeNodes.resize_uninitialized(0);
                treeBoxes.resize_uninitialized(0);
            }
        }
        SceneNodeGroup groups[kSceneNodeGroupCount];
        groups[0] = SceneNodeGroup{scene.GetBoxes(), scene.GetNodes(), staticCount};
        groups[1] = SceneNodeGroup{scene.GetBoxes() + staticCount, scene.GetNodes() + staticCount, total - staticCount};
        groups[2] = SceneNodeGroup{intermediateBoxes.data(), intermediateNodes.data(), int64_t(intermediateNodes.size())};
        groups[3] = SceneNodeGroup{treeBoxes.data(), treeNodes.data(), int64_t(treeNodes.size())};
        output.visibleIndices.resize_uninitialized(size_t(total));
        dynamic_array<int32_t> intermediateVisible(kMemTempAlloc);
        intermediateVisible.resize_uninitialized(intermediateNodes.size());
        dynamic_array<int32_t> treeVisible(kMemTempAlloc);
        treeVisible.resize_uninitialized(treeNodes.size());
        IndexList outputs[kSceneNodeGroupCount];
        outputs[0] = IndexList{output.visibleIndices.data(), 0, staticCount};
        outputs[1] = IndexList{output.visibleIndices.data() + staticCount, 0, total - staticCount};
        outputs[2] = IndexList{intermediateVisible.data(), 0, int(intermediateVisible.size())};
        outputs[3] = IndexList{treeVisible.data(), 0, int(treeVisible.size())};
        JobFence cullFence;
        ScheduleSceneCullingJobs(cullFence, queryFence, output.parameters, groups, outputs, output.occlusion);
        if (!cullFence.IsEmpty())
            CompleteJob(cullFence);
        if (!queryFence.IsEmpty())
            CompleteJob(queryFence);

        // The scene-culled listeners get the static and the dynamic survivors (dynamic ones counted from
        // the first dynamic node); visibleIndices then holds both as scene indices.
        dynamic_array<int32_t> dynamicVisible(kMemTempAlloc);
        dynamicVisible.assign(outputs[1].indices, outputs[1].indices + outputs[1].size);
        const int staticVisible = outputs[0].size;
        GetGlobalCallbacks()[kCallbackSceneCulled].Invoke((const int32_t*)output.visibleIndices.data(), staticVisible,
                                                         (const int32_t*)dynamicVisible.data(), int(dynamicVisible.size()));
        for (size_t i = 0; i < dynamicVisible.size(); ++i)
            output.visibleIndices[size_t(staticVisible) + i] = dynamicVisible[i] + staticCount;
        output.visibleIndices.resize_uninitialized(size_t(staticVisible) + dynamicVisible.size());

        output.visibleObjects.reserve(output.visibleIndices.size() + size_t(outputs[2].size) + size_t(outputs[3].size));
        output.willRenderObjects.resize_uninitialized(0);
        const SceneNode* nodes = scene.GetNodes();
        for (int32_t index : output.visibleIndices)
            if (index < scene.GetNodeCount() && nodes[index].renderer != nullptr)
            {
                AppendVisibleObject(output, nodes[index].renderer);
                if (nodes[index].willRender)
                    output.willRenderObjects.push_back(nodes[index].renderer);
            }
        for (int i = 0; i < outputs[2].size; ++i)
        {
            const int32_t index = intermediateVisible[size_t(i)];
            output.visibleIntermediate.push_back(index);
            AppendVisibleObject(output, intermediateNodes[size_t(index)].renderer);
        }
        if (terrains != nullptr && !treeNodes.empty())
        {
            for (int i = 0; i < outputs[3].size; ++i)
                AppendVisibleObject(output, treeNodes[size_t(treeVisible[size_t(i)])].renderer);
            terrains->PrepareVisibleTreeNodes(treeVisible.data(), outputs[3].size, treeNodes.data());
        }
    }
    if (!queryFence.IsEmpty())
        CompleteJob(queryFence);

    // Script culling groups learn what this camera sees of their spheres.
    if (GetCullingGroupCount() > 0)
        UpdateCullingGroups(output.parameters, GetInstanceID(), output.occlusion.inUse ? output.occlusion.buffer : nullptr);

    // Renderer kinds with custom-culling listeners get their visible objects.
    for (int kind = 0; kind < kRendererTypeCount; ++kind)
    {
        CallbackArray& callbacks = GetGlobalCallbacks()[kCallbackCustomCullingFirst + kind];
        if (callbacks.GetCount() == 0)
            continue;
        dynamic_array<const VisibleObject*> list(kMemTempAlloc);
        for (const VisibleObject& object : output.visibleObjects)
            if (object.renderer->GetRendererType() == kind)
                list.push_back(&object);
        callbacks.Invoke((const VisibleObject* const*)list.data(), int(list.size()), this);
    }
    SendWillRenderObject(output);
    if (output.cullLights)
        CullLights(output);
    else
    {
        // A reused output must not keep the lights of an earlier cull.
        output.WaitForJobs();
        output.activeLights.Clear();
        output.perObjectLightIndices.resize_uninitialized(0);
        output.perObjectLightOffsets.resize_uninitialized(0);
    }
    output.valid = true;
    m_IsCulling = false;
}
