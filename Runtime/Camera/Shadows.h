#pragma once
// Realtime shadows of a camera's lights: which renderers cast into a light's shadow range (caster
// culling jobs), the shadow map's size, format and light-space matrices (a job per light, cascades
// for directional lights), drawing the casters into a temporary render texture with sorted draw keys,
// the screen-space collection of directional shadows, the receivers' parameters and keywords, and the
// camera's cache of the maps made during one render.

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Lighting/RendererScene.h"
#include "Runtime/Lighting/SceneCulling.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Threads/JobQueue.h"

class BaseRenderer;
class Camera;
class Light;
class Material;
class RenderTexture;
class Shader;
struct ShaderKeywordSet;
struct ActiveLight;
struct CullingOutput;
struct RenderLoopContext;

// Node groups of shadow casting: 0 the static nodes (known to baked occlusion data), 1 the dynamic
// nodes, 2 the one-frame renderers of the scene and the camera, 3-4 terrain (empty here).
constexpr int kShadowNodeListCount = 5;

// Callback array run after shadow caster culling with the light's five caster lists (the free array 8
// of the engine-wide callbacks): (lists, culling output).
typedef void (*ShadowCastersCulledCallback)(dynamic_array<int32_t>* lists, CullingOutput* output);
constexpr int kCallbackShadowCastersCulled = 8;

// The casters of one shadowed light.
struct ShadowedLightCull
{
    int activeLightIndex = -1;
    dynamic_array<int32_t> casters[kShadowNodeListCount];
    SceneCullingParameters parameters;
    Vector3f lightDirection = Vector3f(0, 0, -1);
    JobFence fence;
    // With occlusion culling in use: the casters that can throw a shadow into view (the occlusion
    // module's, destroyed with the record).
    struct ShadowCullingWorkspace* occlusionWorkspace = nullptr;
};

// A camera cull's shadow state (owned by the culling output).
struct ShadowCullResults
{
    ShadowCullData data;
    bool enabled = false;
    std::vector<ShadowedLightCull*> lights;
    // Node group 2: the one-frame renderers as nodes with their boxes.
    dynamic_array<SceneNode> intermediateNodes;
    dynamic_array<AABB> intermediateBoxes;
    // Node group 3: the terrain trees the camera's cull listed.
    dynamic_array<SceneNode> treeNodes;
    dynamic_array<AABB> treeBoxes;
    ~ShadowCullResults();
};
void DestroyShadowCullResults(ShadowCullResults* results);
// Waits for the caster culling of every shadowed light of the cull (null: nothing). The jobs read
// the scene's nodes and the one-frame renderers: they must be done before the render ends.
void CompleteShadowCasterCulling(ShadowCullResults* results);

struct ShadowNodeGroup
{
    const SceneNode* nodes = nullptr;
    const AABB* boxes = nullptr;
    int count = 0;
};
ShadowNodeGroup GetShadowNodeGroup(const ShadowCullResults& results, int group);

// Shadows are on: the device supports them and the quality level asks for them (with bit 0 of
// checkDistance, its shadow distance must also be above 0).
bool AreShadowsEnabled(int checkDistance);
ShadowQuality GetCurrentShadowQuality();
// The light's resolution, or the quality level's when it is -1.
int GetLightShadowResolution(const Light& light);

void SetupShadowCullData(Camera& camera, const Vector3f& eye, Shader* replacement, int replacementTag,
                         const SceneCullingParameters& sceneCulling, ShadowCullData& out);

// After light culling: a shadow record for every directional entry and every visible local entry that
// can cast a visible shadow, and their caster culling scheduled.
void PrepareShadowedLights(CullingOutput& output, Camera& camera);
struct ShadowCasterTest
{
    const ShadowCullData* data = nullptr;
    bool excludeLightmapped = false;
    uint32_t layerMask = 0xFFFFFFFFu;
};
bool IsShadowCaster(const ShadowCasterTest& test, const SceneNode& node, const AABB& box);

// ---- Shadow maps

struct ShadowCasterEntry
{
    BaseRenderer* renderer;
    int nodeList;
    int nodeIndex;
    int materialCount;
    size_t pairOffset;
};
struct ShadowMaterialPair
{
    Material* material;
    Shader* shader;
};
struct ShadowCasterPass
{
    int subMesh;
    int subShader;
    Shader* shader;
    Material* material;
};
struct ShadowCasterItem
{
    const AABB* box;
    float lodFade;
    int casterIndex;
    uint32_t mask;
    size_t firstPass;
    size_t endPass;
};

struct ShadowCascade
{
    bool enabled = false;
    Matrix4x4f lightMatrix = Matrix4x4f(Matrix4x4f::kIdentity);
    Matrix4x4f view = Matrix4x4f(Matrix4x4f::kIdentity);
    Matrix4x4f projection = Matrix4x4f(Matrix4x4f::kIdentity);
    Matrix4x4f viewProjection = Matrix4x4f(Matrix4x4f::kIdentity);
    Matrix4x4f worldToShadow = Matrix4x4f(Matrix4x4f::kIdentity);
    Vector3f sphereCentre = Vector3f(0, 0, 0);
    float sphereRadius = -1e9f;
    float texelSize[2] = {0, 0};
    float nearDistance = 0.0f, farDistance = 0.0f;
    float projectionNear = 0.0f, projectionFar = 0.0f;
};

struct ShadowMapJobHeader
{
    std::atomic<int> refCount{1};
    CullingOutput* cull = nullptr;
    const ActiveLight* light = nullptr;
    ShadowCullData data;
    Vector3f receiverMin, receiverMax;
    int width = 0, height = 0;
    bool cube = false;
    int shift = 0;
    int format = 22;
    Vector3f castersMin, castersMax;
    std::vector<ShadowCasterItem> items;
    std::vector<ShadowCasterPass> passes;
    int lightType = 0;
    float range = 0.0f;
    int shadowType = 0;
    float bias = 0.0f, normalBias = 0.0f;
    Vector3f lightPosition = Vector3f(0, 0, 0), lightDirection = Vector3f(0, 0, 1);
    Quaternionf lightRotation;
    float spotCotangent = 1.0f;
    std::vector<ShadowCasterEntry> casters;
    std::vector<ShadowMaterialPair> pairs;
    Matrix4x4f worldToShadow[4];
    RenderTexture* texture = nullptr;
    JobFence fence;
    ShadowCascade cascades[4];
    Vector4f splitSpheres[4];
    float splitDistances[5] = {};
    float splitFractions[5] = {};
    int cascadeColumns = 1, cascadeRows = 1, tileWidth = 0, tileHeight = 0, nextCascade = 0, cascadeCount = 1;
    Matrix4x4f faceView[6], faceProjection[6];
    Vector3f faceLook[6];
    Matrix4x4f spotView = Matrix4x4f(Matrix4x4f::kIdentity), spotProjection = Matrix4x4f(Matrix4x4f::kIdentity);
};

// Map size and format of a light from its screen rectangle, the viewport and the caps; width 0 when
// no map can be made. Used by CreateShadowMapJob, exposed for tests.
struct ShadowMapSizing
{
    int width = 0, height = 0;
    int format = 22;
    bool cube = false;
};
int NextPowerOfTwo(int x);
ShadowMapSizing ComputeShadowMapSize(int lightType, const float screenRect[4], float viewportWidth, float viewportHeight, int shift,
                                     int cascadeCount);
// Halves the size until the estimate fits 30% of the free video memory; false when it drops below 5 x 5.
bool FitShadowMapToMemoryBudget(ShadowMapSizing& size);
// The split distances and fractions (5 each) of a light.
void ComputeShadowSplits(int lightType, bool orthographic, int cascadeCount, float nearClip, float shadowDistance, const ShadowQuality& quality,
                         float distances[5], float fractions[5]);

// Null when no map is made (empty receiver bounds, no caster, no usable format or size).
ShadowMapJobHeader* CreateShadowMapJob(CullingOutput& output, const ActiveLight& light, const Vector3f& receiverMin,
                                       const Vector3f& receiverMax);
void ComputeShadowProjectionsJob(ShadowMapJobHeader& header);
void ComputeDirectionalShadowCascades(ShadowMapJobHeader& header);
void ReleaseShadowMapJob(ShadowMapJobHeader* header);
// Appends the caster and its (material, shader) pairs; the entry's index.
int AddShadowCaster(std::vector<ShadowCasterEntry>& casters, std::vector<ShadowMaterialPair>& pairs, BaseRenderer* renderer, int nodeList,
                    int nodeIndex);

// Draws the casters into a temporary render texture ("Shadowmap"); null when it cannot be created.
RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, RenderLoopContext* context);
// The 64-bit key of one caster draw: two-sided first, then material state, mesh, depth.
uint64_t MakeShadowDrawKey(bool twoSided, uint32_t stateKey, uint32_t meshKey, float depth);
// Draw order of one view (tests): caster item and pass indices in key order.
struct ShadowDrawItem
{
    uint64_t key;
    uint32_t item;
    uint64_t pass;
};
void BuildShadowDrawItems(const ShadowMapJobHeader& header, int view, std::vector<ShadowDrawItem>& out);
// Puts draws in key order (two-sided first; equal keys keep their order).
void SortShadowDrawItems(std::vector<ShadowDrawItem>& items);

// ---- Receivers

struct ShadowMapResult
{
    RenderTexture* texture = nullptr;
    Matrix4x4f worldToShadow[4];
    float splitDistances[5] = {};
    Vector4f splitSpheres[4];
    int cascadeCount = 1;
};
void ShadowMapResultFromJob(const ShadowMapJobHeader& header, RenderTexture* texture, ShadowMapResult& out);

RenderTexture* CollectScreenSpaceShadows(Camera& camera, Light& light, RenderTexture* shadowMap, int shadowType, RenderLoopContext* context);
void SetShadowReceiverParams(const ShadowMapResult& result);
void SetShadowKeywords(ShaderKeywordSet& keywords, int lightType, int shadowType, bool screen, bool soft);
void SetNoShadowKeywords(ShaderKeywordSet& keywords);
bool IsSoftShadowFilterAvailable();
// The receiver constants of one light: "_ShadowMapTexture", "_World2Shadow", the fade, offsets and
// for point lights "_LightPositionRange".
void SetupShadowSamplingConstants(const ShadowMapResult& result, const Light& light, const ShadowCullData& data);

// A camera's shadow maps of its current render, by light instance ID.
class ShadowMapCache
{
public:
    static ShadowMapCache* Create();
    static void Destroy(ShadowMapCache* cache);
    static ShadowMapResult* Find(ShadowMapCache* cache, const Light* light);
    // False when the light already had an entry: the cache keeps it and the caller keeps the new texture.
    static bool Insert(ShadowMapCache* cache, const ShadowMapResult& result, const Light* light);
    static void Clear(ShadowMapCache* cache);
    size_t GetCount() const { return m_Entries.size(); }

private:
    std::map<int, ShadowMapResult> m_Entries;
};
