#pragma once
// What a camera's cull produces and its render reads: the culling parameters, the visible objects
// with their transform data, the chosen rendering path and the replacement shader.

#include <atomic>
#include <cstdint>

#include "Runtime/Camera/PerObjectLights.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Lighting/SceneCulling.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/JobQueue.h"

class BaseRenderer;
class Camera;
struct OcclusionBuffer;
struct OcclusionData;
struct OcclusionQueryParameters;
struct OcclusionVisibility;
class RendererScene;
class Shader;
struct ShadowCullResults;

struct VisibleObject
{
    Matrix4x4f worldMatrix;
    AABB worldAABB;
    AABB localAABB;
    // Bits 0-1 the transform type, bit 2 odd negative scale.
    uint32_t transformType;
    BaseRenderer* renderer;
    float lodFade;
    // Set by per-object light culling: some light of the run is an off-screen one.
    uint8_t receivedOffScreenLights;
};

// The visible record of a renderer from its current transform information.
VisibleObject MakeVisibleObject(BaseRenderer* renderer, float lodFade);

// A cull's use of the scene's baked occlusion data: the camera's visibility result, whose visible
// static nodes are kept in staticVisible, and whether occlusion culling stayed on for the cull.
struct SceneOcclusionState
{
    SceneOcclusionState() = default;
    ~SceneOcclusionState() { Release(); }
    SceneOcclusionState(const SceneOcclusionState&) = delete;
    SceneOcclusionState& operator=(const SceneOcclusionState&) = delete;
    // Destroys the visibility result (the next cull makes its own).
    void Release();

    // Written by the query's combine step while the node culling is being scheduled, which reads it.
    std::atomic<bool> inUse{false};
    OcclusionVisibility* visibility = nullptr;
    dynamic_array<int32_t> staticVisible{kMemTempAlloc};
    IndexList staticList;
    // The visibility's occlusion buffer while inUse, else null.
    const OcclusionBuffer* buffer = nullptr;
};

// The portal query of a cull over the scene's occlusion data: one job, or six when the job system
// has three or more workers and merged afterwards. state.inUse says whether occlusion culling stays
// on (any failed job turns it off and nothing is merged); staticVisible then lists the visible
// static nodes in ascending order.
void ScheduleOcclusionQueryJobs(JobFence& fence, const OcclusionQueryParameters& parameters, int staticCount, SceneOcclusionState& state);

// Culling callback of cubemap renders: called instead of the scene cull when set.
typedef void (*CullingCallback)(Camera& camera, struct CullingOutput& output, void* userData);

struct CullingOutput
{
    CullingOutput();
    ~CullingOutput();
    CullingOutput(const CullingOutput&) = delete;
    CullingOutput& operator=(const CullingOutput&) = delete;

    void WaitForJobs();

    SceneCullingParameters parameters;
    Matrix4x4f worldToClip;
    bool orthographic = false;
    float fieldOfView = 60;
    float orthographicSize = 5;
    int pixelHeight = 0;
    int renderingPath = 1;
    bool pathIsForward = true;
    bool cullLights = false;

    dynamic_array<int32_t> visibleIndices;
    dynamic_array<int32_t> visibleIntermediate;
    dynamic_array<VisibleObject> visibleObjects;
    // Per renderer kind, the visible objects whose kind has custom-culling callbacks (indices into visibleObjects).
    dynamic_array<int32_t> customCulling[11];
    dynamic_array<BaseRenderer*> willRenderObjects;
    // Node group 3: this camera's terrain tree renderers with their boxes (visible or not: their
    // shadows may still fall into view).
    dynamic_array<SceneNode> treeNodes{kMemTempAlloc};
    dynamic_array<AABB> treeBoxes{kMemTempAlloc};

    Shader* replacementShader = nullptr;
    int replacementTag = -1;
    CullingCallback callback = nullptr;
    void* callbackData = nullptr;

    // Lights of the frame (filled when the cull asks for lights) and each visible object's run of
    // them; complete perObjectLightsFence before reading the runs.
    LightCullCameraData lightCamera;
    LightCullWorkspace lightWork;
    ActiveLights activeLights;
    dynamic_array<LightIndexWeight> perObjectLightIndices{kMemTempAlloc};
    dynamic_array<int32_t> perObjectLightOffsets{kMemTempAlloc};
    JobFence perObjectLightsFence;

    SceneOcclusionState occlusion;

    // The cull's shadow range and shadowed lights (null without realtime shadows).
    ShadowCullResults* shadows = nullptr;

    JobFence cullingFence;
    bool valid = false;
};

// The node groups of a cull: 0 the scene's static nodes (the occlusion data's objects), 1 its dynamic
// nodes, 2 the one-frame renderers, 3 the terrain trees, 4 unused. A group's indices are its own.
constexpr int kSceneNodeGroupCount = 5;
struct SceneNodeGroup
{
    const AABB* boxes = nullptr;
    const SceneNode* nodes = nullptr;
    int64_t count = 0;
};

// The number of the five groups from first on that hold nodes.
int CountNonEmptyNodeGroups(const SceneNodeGroup* first);

// Culls the five groups into outputs (one list per group, with room for the whole group), each in
// range jobs of at least 256 nodes (at most 16) after dependency, joined in range order by the group's
// combine step; the fence covers every group. Group 0 under occlusion is the query's visible list
// filtered by layer, LOD and layer distance; the other groups meet the occlusion buffer instead of the
// planes while occlusion is on. The parameters, groups, outputs and occlusion state must outlive the
// fence. Without a job queue everything runs before the call returns.
void ScheduleSceneCullingJobs(JobFence& fence, const JobFence& dependency, const SceneCullingParameters& parameters,
                              const SceneNodeGroup* groups, IndexList* outputs, const SceneOcclusionState& occlusion);

// Culls every node of the scene into visible (absolute node indices, in node order), in up to 16
// worker jobs of at least 256 nodes when the job queue exists. With occlusion in use, the static
// nodes are the query's visible list filtered by layer, LOD and layer distance, and the dynamic
// nodes are tested against the occlusion buffer instead of the planes.
void CullSceneNodes(const SceneCullingParameters& parameters, const RendererScene& scene, dynamic_array<int32_t>& visible,
                    const SceneOcclusionState* occlusion = nullptr);
