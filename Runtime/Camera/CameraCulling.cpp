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
}

namespace
{
constexpr int kCullingBatchSize = 256;
constexpr int kMaxCullingJobs = 16;

struct NodeCullingJobData
{
    const SceneCullingParameters* parameters;
    const SceneNode* nodes;
    const AABB* boxes;
    int32_t* indices;     // one slice per range, each as long as its range
    IUmbra* umbra;        // with buffer: the occlusion test replaces the planes
    const OcclusionBuffer* buffer;
    int first[kMaxCullingJobs];
    int end[kMaxCullingJobs];
    int survivors[kMaxCullingJobs];
};

void NodeCullingJob(void* userData, unsigned index)
{
    NodeCullingJobData& data = *static_cast<NodeCullingJobData*>(userData);
    IndexList list;
    list.indices = data.indices + data.first[index];
    list.capacity = data.end[index] - data.first[index];
    if (data.buffer != nullptr)
    {
        CullNodeRangeByLayerAndLOD(*data.parameters, data.nodes, data.first[index], data.end[index], list);
        data.umbra->CullNodesByOcclusion(data.boxes, data.buffer, list);
        CullNodeListByLayerDistance(*data.parameters, data.nodes, data.boxes, list);
    }
    else
        CullNodeRange(*data.parameters, data.nodes, data.boxes, data.first[index], data.end[index], list);
    data.survivors[index] = list.size;
}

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
    data.failed[index] = data.umbra->QueryPortalVisibility(data.results[index], *data.parameters, 0, int(index), data.jobCount) ? 1 : 0;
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
    data->jobCount = (JobQueueExists() && GetJobWorkerThreadCount() >= 3) ? kOcclusionQueryJobs : 1;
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
    NodeCullingJobData data;
    data.parameters = &parameters;
    data.nodes = scene.GetNodes();
    data.boxes = scene.GetBoxes();
    data.indices = visible.data();
    data.umbra = nullptr;
    data.buffer = nullptr;
    // Under occlusion the query has decided the static nodes: they only pass the layer, LOD and
    // layer-distance filters here, and the range jobs cover the dynamic nodes.
    int base = 0;
    int staticSurvivors = 0;
    if (occlusion != nullptr && occlusion->inUse && GetIUmbra() != nullptr)
    {
        data.umbra = GetIUmbra();
        data.buffer = occlusion->buffer;
        base = std::min(scene.GetStaticNodeCount(), total);
        IndexList list{visible.data(), 0, base};
        for (int32_t index : occlusion->staticVisible)
            if (index >= 0 && index < base && IsNodeVisibleByLayerAndLOD(data.nodes[index], parameters))
                list.indices[list.size++] = index;
        CullNodeListByLayerDistance(parameters, data.nodes, data.boxes, list);
        staticSurvivors = list.size;
    }
    const int count = total - base;
    if (count == 0)
    {
        visible.resize_uninitialized(size_t(staticSurvivors));
        return;
    }
    int jobs = JobQueueExists() ? std::min(ComputeJobCount(count, kCullingBatchSize), kMaxCullingJobs) : 1;
    jobs = std::max(jobs, 1);
    const int perJob = (count + jobs - 1) / jobs;
    jobs = (count + perJob - 1) / perJob;
    for (int i = 0; i < jobs; ++i)
    {
        data.first[i] = base + i * perJob;
        data.end[i] = std::min(total, data.first[i] + perJob);
    }
    if (jobs == 1)
        NodeCullingJob(&data, 0);
    else
    {
        // The ranges go straight onto the ready stack: polling workers and this thread, which
        // waits for them next, start on them at once instead of one worker first expanding the group.
        JobFence fence;
        ScheduleJobForEach(fence, &NodeCullingJob, &data, jobs, nullptr, kJobScheduleReadyNow);
        CompleteJob(fence);
    }
    // Join the slices: each range's survivors sit at the start of its slice.
    int written = staticSurvivors;
    for (int i = 0; i < jobs; ++i)
    {
        if (written != data.first[i])
            std::copy(visible.data() + data.first[i], visible.data() + data.first[i] + data.survivors[i], visible.data() + written);
        written += data.survivors[i];
    }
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
    const TransformInfo& info = renderer->GetTransformInfo();
    VisibleObject object;
    object.worldMatrix = info.worldMatrix;
    object.worldAABB = info.worldAABB;
    object.localAABB = info.localAABB;
    object.transformType = info.transformType;
    object.renderer = renderer;
    object.lodFade = 0.0f;
    object.receivedOffScreenLights = 0;
    output.visibleObjects.push_back(object);
}
} // namespace

namespace
{
static_assert(sizeof(LightCullSphere) == 4 * sizeof(float), "light spheres are read as x, y, z, radius");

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
        for (size_t i = 0; i < sceneWide.size() + m_IntermediateRenderers.size(); ++i)
        {
            BaseRenderer* renderer = i < sceneWide.size() ? sceneWide[i] : m_IntermediateRenderers[i - sceneWide.size()];
            SceneNode node;
            node.renderer = renderer;
            node.layer = uint32_t(renderer->GetLayer());
            AABB box;
            renderer->GetWorldAABB(box);
            shadows->intermediateNodes.push_back(node);
            shadows->intermediateBoxes.push_back(box);
        }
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

    // Baked occlusion data in use: the portal query runs first; its failure turns occlusion culling
    // off for this cull.
    output.occlusion.Release();
    OcclusionQueryParameters occlusionQuery;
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
        JobFence queryFence;
        ScheduleOcclusionQueryJobs(queryFence, occlusionQuery, scene.GetStaticNodeCount(), output.occlusion);
        if (!queryFence.IsEmpty())
            CompleteJob(queryFence);
    }

    if (output.callback != nullptr)
        output.callback(*this, output, output.callbackData);
    else
    {
        CullSceneNodes(output.parameters, scene, output.visibleIndices, &output.occlusion);
        const int staticCount = scene.GetStaticNodeCount();
        // Split the visible list at the static count for the scene-culled listeners.
        const int32_t* begin = output.visibleIndices.data();
        const int total = int(output.visibleIndices.size());
        int staticVisible = 0;
        while (staticVisible < total && begin[staticVisible] < staticCount)
            ++staticVisible;
        dynamic_array<int32_t> dynamicVisible(kMemTempAlloc);
        dynamicVisible.reserve(size_t(total - staticVisible));
        for (int i = staticVisible; i < total; ++i)
            dynamicVisible.push_back(begin[i] - staticCount);
        GetGlobalCallbacks()[kCallbackSceneCulled].Invoke(begin, staticVisible, (const int32_t*)dynamicVisible.data(), int(dynamicVisible.size()));

        output.visibleObjects.reserve(output.visibleIndices.size() + m_IntermediateRenderers.size());
        output.willRenderObjects.resize_uninitialized(0);
        const SceneNode* nodes = scene.GetNodes();
        for (int32_t index : output.visibleIndices)
            if (index < scene.GetNodeCount() && nodes[index].renderer != nullptr)
            {
                AppendVisibleObject(output, nodes[index].renderer);
                if (nodes[index].willRender)
                    output.willRenderObjects.push_back(nodes[index].renderer);
            }
        // One-frame renderers of the whole scene and of this camera pass the same tests as scene nodes.
        const dynamic_array<BaseRenderer*>& sceneWide = scene.GetIntermediateRenderers();
        const size_t intermediateCount = sceneWide.size() + m_IntermediateRenderers.size();
        for (size_t i = 0; i < intermediateCount; ++i)
        {
            BaseRenderer* renderer = i < sceneWide.size() ? sceneWide[i] : m_IntermediateRenderers[i - sceneWide.size()];
            SceneNode node;
            node.renderer = renderer;
            node.layer = uint32_t(renderer->GetLayer());
            AABB box;
            renderer->GetWorldAABB(box);
            int32_t visible = 0;
            IndexList list{&visible, 0, 1};
            CullNodeRange(output.parameters, &node, &box, 0, 1, list);
            if (list.size == 1)
            {
                output.visibleIntermediate.push_back(int32_t(i));
                AppendVisibleObject(output, renderer);
            }
        }
        // Terrain trees: the terrain module lists this camera's tree renderers with their level of
        // detail already chosen; they pass the same tests as the other nodes.
        if (terrains != nullptr)
        {
            dynamic_array<SceneNode> treeNodes(kMemTempAlloc);
            dynamic_array<AABB> treeBoxes(kMemTempAlloc);
            terrains->AppendTreeRenderNodes(*this, treeNodes, treeBoxes);
            if (!treeNodes.empty() && treeBoxes.size() == treeNodes.size())
            {
                dynamic_array<int32_t> visible(kMemTempAlloc);
                visible.resize_uninitialized(treeNodes.size());
                IndexList list{visible.data(), 0, int(treeNodes.size())};
                CullNodeRange(output.parameters, treeNodes.data(), treeBoxes.data(), 0, int(treeNodes.size()), list);
                for (int i = 0; i < list.size; ++i)
                    AppendVisibleObject(output, treeNodes[size_t(visible[size_t(i)])].renderer);
                terrains->PrepareVisibleTreeNodes(visible.data(), list.size, treeNodes.data());
            }
        }
    }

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
