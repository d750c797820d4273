// The forward and vertex-lit render paths: one sort record per accepted pass of each queue entry,
// sorted, then drawn in order through the batcher with the per-draw state keys deciding where a
// batch ends and when a pass must be set again.
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderQueueSort.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParseTree.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
enum PathMode
{
    kPathForward,
    kPathVertexLit,
};

// Subshader groups of the shader's per-path table.
enum
{
    kSubShaderGroupVertex = 0,
    kSubShaderGroupVertexLM = 1,
    kSubShaderGroupForward = 2,
};

} // namespace

// Kept by the render loop context between frames, so that a steady scene allocates nothing.
struct RenderPathScratch
{
    dynamic_array<RenderPassSortRecord> records{kMemRenderer};
    dynamic_array<uint8_t> vertexMode{kMemRenderer};
    dynamic_array<ForwardLightsBlock> lightBlocks{kMemRenderer};
    dynamic_array<const ActiveLight*> lightPool{kMemRenderer};
    dynamic_array<BatchItem> batchItems{kMemRenderer};
};

void DestroyRenderPathScratch(RenderPathScratch* scratch)
{
    delete scratch;
}

namespace
{
// A light whose shadows this pass draws: the bounds of its receivers, then its map.
struct ForwardShadowRecord
{
    const ActiveLight* light = nullptr;
    Vector3f receiverMin = Vector3f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::infinity());
    Vector3f receiverMax = -receiverMin;
    const ShadowMapResult* cached = nullptr;
    ShadowMapJobHeader* job = nullptr;
    ShadowMapResult result;
    bool haveMap = false;
    bool screen = false;
    bool owned = false;
};

struct PathState
{
    PathState(RenderLoopContext& c, RenderQueueList& l)
        : context(c), list(l), scratch(c.scratch != nullptr ? *c.scratch : *(c.scratch = new RenderPathScratch())),
          records(scratch.records), vertexMode(scratch.vertexMode), lightBlocks(scratch.lightBlocks), lightPool(scratch.lightPool)
    {
        records.resize_uninitialized(0);
        vertexMode.resize_uninitialized(0);
        lightBlocks.resize_uninitialized(0);
        lightPool.resize_uninitialized(0);
    }
    RenderLoopContext& context;
    RenderQueueList& list;
    RenderPathScratch& scratch;
    dynamic_array<RenderPassSortRecord>& records;
    dynamic_array<uint8_t>& vertexMode;
    dynamic_array<ForwardLightsBlock>& lightBlocks;
    dynamic_array<const ActiveLight*>& lightPool;
    // Shadows of this list: considered at all, which entries receive them, the lights' records (the
    // main shadowed light first when there is one).
    bool shadows = false;
    const ShadowCullData* shadowData = nullptr;
    std::vector<uint8_t> receives;
    std::vector<ForwardShadowRecord> shadowRecords;
    int mainShadow = -1;

    ForwardShadowRecord* FindShadowRecord(const ActiveLight* light)
    {
        for (ForwardShadowRecord& r : shadowRecords)
            if (r.light == light)
                return &r;
        return nullptr;
    }
};

// Grows the receiver bounds of a light's record, making the record first; a local light that lies
// wholly beyond the shadow distance gets none.
void AddShadowReceiverBounds(PathState& state, const ActiveLight* light, const AABB& box)
{
    ForwardShadowRecord* record = state.FindShadowRecord(light);
    if (record == nullptr)
    {
        const ShadowCullData& data = *state.shadowData;
        if (light->type != kLightDirectional && Dot(data.viewDirection, light->position - data.eyePosition) - light->range > data.shadowDistance)
            return;
        state.shadowRecords.push_back(ForwardShadowRecord());
        record = &state.shadowRecords.back();
        record->light = light;
    }
    const Vector3f mn = box.GetMin(), mx = box.GetMax();
    for (int i = 0; i < 3; ++i)
    {
        record->receiverMin[i] = std::min(record->receiverMin[i], mn[i]);
        record->receiverMax[i] = std::max(record->receiverMax[i], mx[i]);
    }
}

bool SoftVegetationEnabled()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().softVegetation;
}

bool AcceptPass(const Quillon::Pass& pass, bool vertexMode, bool lightmapped, bool hasPixelLights, bool softVegetation)
{
    if (pass.type != Quillon::kPassNormal || (pass.requiresSoftVegetation && !softVegetation))
        return false;
    const int type = pass.state.lightMode;
    if (vertexMode)
    {
        if (type == kPassAlways)
            return true;
        if (type == kPassVertex)
            return !lightmapped;
        if (type == kPassVertexLM)
            return lightmapped; // lightmaps are never RGBM-encoded on these devices
        return false;
    }
    if (type == kPassAlways || type == kPassForwardBase)
        return true;
    return type == kPassForwardAdd && hasPixelLights;
}

// Resolves the entry's subshader; -1 when the shader has none for this path.
int ResolveSubShader(RenderQueueEntry& entry, PathMode mode, bool lightmapped, bool& vertexMode)
{
    vertexMode = mode == kPathVertexLit;
    int index = entry.GetSubShaderIndex();
    if (index >= 0)
        return index;
    const Quillon::RuntimeShader* form = entry.shader != nullptr ? entry.shader->GetParsedForm() : nullptr;
    if (form == nullptr)
        return -1;
    const int vertexGroup = lightmapped ? kSubShaderGroupVertexLM : kSubShaderGroupVertex;
    if (mode == kPathForward)
    {
        index = form->subShaderPerPath[kSubShaderGroupForward];
        if (index < 0)
        {
            index = form->subShaderPerPath[vertexGroup];
            vertexMode = true;
        }
    }
    else
        index = form->subShaderPerPath[vertexGroup];
    if (index >= 0)
        entry.SetSubShaderIndex(index);
    return index;
}

bool SubShaderHasPassType(const Quillon::SubShader& sub, int type)
{
    for (const Quillon::Pass* pass : sub.passes)
        if (pass->type == Quillon::kPassNormal && pass->state.lightMode == type)
            return true;
    return false;
}

// The entry's lights that cast shadows onto it get its bounds.
void CollectShadowReceiver(PathState& state, size_t index, const Quillon::SubShader* sub)
{
    const VisibleObject& object = *state.list[index].visibleObject;
    const bool receives = object.renderer->GetReceiveShadows() && IntersectsShadowRange(*state.shadowData, object.worldAABB);
    state.receives[index] = receives ? 1 : 0;
    if (!receives)
        return;
    const ForwardLightsBlock& block = state.lightBlocks[index];
    const ActiveLight* main = block.mainLight;
    if (main != nullptr && main->shadow != nullptr && main->light->GetShadowType() != 0)
    {
        AddShadowReceiverBounds(state, main, object.worldAABB);
        if (state.mainShadow < 0)
            state.mainShadow = int(state.FindShadowRecord(main) - state.shadowRecords.data());
    }
    if (sub == nullptr || !sub->forwardAddShadows)
        return;
    const ActiveLight* const* pixel = state.lightPool.data() + block.firstLight;
    for (int k = 0; k < block.pixelLightCount; ++k)
        if (pixel[k] != main && pixel[k]->shadow != nullptr && pixel[k]->light->GetShadowType() != 0)
            AddShadowReceiverBounds(state, pixel[k], object.worldAABB);
}

void BuildRecords(PathState& state, PathMode mode)
{
    const bool softVegetation = SoftVegetationEnabled();
    const size_t count = state.list.size();
    state.records.reserve(count);
    state.vertexMode.resize_initialized(count, 0);
    state.lightBlocks.reserve(count);
    state.receives.assign(state.shadows ? count : 0, 0);
    const uint32_t firstBit = mode == kPathForward ? kForwardFirstPassBit : kVertexLitFirstPassBit;
    const uint32_t multiBit = mode == kPathForward ? kForwardMultiPassBit : (kVertexLitFirstPassBit << 1);

    CullingOutput& output = *state.context.cullingOutput;
    if (!output.perObjectLightsFence.IsEmpty())
        CompleteJob(output.perObjectLightsFence);
    const bool haveRuns = !output.perObjectLightOffsets.empty();
    QualitySettings* quality = GetQualitySettingsPtr();
    ForwardLightsSettings settings = {};
    settings.maxPixelLights = quality != nullptr ? quality->GetCurrent().pixelLightCount : 0;
    settings.ambientSH = GetRenderSettingsAmbientProbe().sh;
    // Probe lighting: interpolated needs cells as well as probes; a fixed probe needs probes.
    uint32_t probeFlags = 0;
    if (const LightmapSettings* lightmaps = GetLightmapSettings(); lightmaps != nullptr && lightmaps->HasLightProbePositions())
        probeFlags = kForwardLightsProbesMode2 | (lightmaps->HasLightProbeTetrahedra() ? uint32_t(kForwardLightsProbesMode1) : 0u);
    for (size_t i = 0; i < count; ++i)
    {
        RenderQueueEntry& entry = state.list[i];
        const bool lightmapped = (entry.lightmapIndices & 0xFFFF) < 0xFFFE;
        bool vertexMode = false;
        const int subShader = ResolveSubShader(entry, mode, lightmapped, vertexMode);
        const VisibleObject& object = *entry.visibleObject;
        const Quillon::SubShader* sub = subShader >= 0 ? entry.shader->GetParsedForm()->subShaders[size_t(subShader)] : nullptr;

        // The object's lights: its run of the per-object culling, split for this shader.
        const LightIndexWeight* run = nullptr;
        int runCount = 0;
        const ptrdiff_t objectIndex = &object - output.visibleObjects.data();
        if (haveRuns && objectIndex >= 0 && size_t(objectIndex) < output.visibleObjects.size())
        {
            const int32_t begin = output.perObjectLightOffsets[size_t(objectIndex)];
            run = output.perObjectLightIndices.data() + begin;
            runCount = output.perObjectLightOffsets[size_t(objectIndex) + 1] - begin;
        }
        settings.flags = (lightmapped ? uint32_t(kForwardLightsLightmapped) : 0u) | (vertexMode ? uint32_t(kForwardLightsVertexLit) : 0u) | probeFlags;
        if (sub != nullptr && !vertexMode && !SubShaderHasPassType(*sub, kPassForwardAdd))
            settings.flags |= kForwardLightsNoAdditionalPixelLights;
        settings.layer = object.renderer->GetLayer();
        settings.lightProbeUsage = object.renderer->GetLightProbeUsage();
        settings.lightmapIndices = entry.lightmapIndices;
        settings.worldBounds = &object.worldAABB;
        settings.receivedOffScreenLights = object.receivedOffScreenLights != 0;
        settings.renderer = object.renderer;
        ComputeForwardLightsForObject(state.lightBlocks, state.lightPool, run, runCount, output.activeLights, settings);
        if (state.shadows)
            CollectShadowReceiver(state, i, sub);
        if (sub == nullptr)
            continue;
        state.vertexMode[i] = vertexMode ? 1 : 0;
        const bool hasPixelLights = state.lightBlocks[i].pixelLightCount > 0;
        int accepted = 0;
        for (const Quillon::Pass* pass : sub->passes)
            if (AcceptPass(*pass, vertexMode, lightmapped, hasPixelLights, softVegetation) && ++accepted == 2)
                break;
        bool first = true;
        for (size_t p = 0; p < sub->passes.size(); ++p)
        {
            Quillon::Pass* pass = sub->passes[p];
            if (!AcceptPass(*pass, vertexMode, lightmapped, hasPixelLights, softVegetation))
                continue;
            uint32_t packed = uint32_t(p & 0xFF);
            if (mode == kPathForward)
                packed |= uint32_t(pass->state.lightMode & 0xFF) << 8;
            if (first)
                packed |= firstBit;
            if (accepted >= 2)
                packed |= multiBit;
            first = false;
            state.records.push_back(RenderPassSortRecord{pass, int32_t(i), packed});
        }
    }
}

bool SameForwardLights(const PathState& state, const ForwardLightsBlock* a, const ForwardLightsBlock* b)
{
    if (a == b)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    if (a->mainLight != b->mainLight || a->pixelLightCount != b->pixelLightCount || a->vertexLightCount != b->vertexLightCount ||
        a->pixelFade != b->pixelFade || a->vertexFade != b->vertexFade || std::memcmp(a->sh, b->sh, sizeof(a->sh)) != 0)
        return false;
    const int n = a->pixelLightCount + a->vertexLightCount;
    for (int k = 0; k < n; ++k)
        if (state.lightPool[a->firstLight + size_t(k)] != state.lightPool[b->firstLight + size_t(k)])
            return false;
    return true;
}

// Per-pass light set-up before the pass is applied.
void SetupPassLights(const PathState& state, int passType, const ForwardLightsBlock& lights, uint32_t lightmapIndices)
{
    const ActiveLight* const* pool = state.lightPool.data();
    const LightmapSettings* lightmaps = GetLightmapSettings();
    switch (passType)
    {
    case kPassForwardBase:
        SetObjectSphericalHarmonics(lights.sh);
        SetupForwardBaseLights(lights, pool);
        SetupObjectLightmaps(lightmaps, lightmapIndices & 0xFFFF, lightmapIndices >> 16);
        break;
    case kPassAlways:
        SetObjectSphericalHarmonics(nullptr);
        SetupVertexLights(0, nullptr);
        SetupObjectLightmaps(lightmaps, lightmapIndices & 0xFFFF, lightmapIndices >> 16);
        break;
    case kPassVertex:
    case kPassVertexLM:
    case kPassVertexLMRGBM:
        SetObjectSphericalHarmonics(nullptr);
        SetupObjectLightmaps(lightmaps, lightmapIndices & 0xFFFF, lightmapIndices >> 16);
        SetupVertexLightsFromActiveLights(lights.vertexLightCount, pool + lights.firstLight + size_t(lights.pixelLightCount));
        break;
    default:
        SetObjectSphericalHarmonics(nullptr);
        break;
    }
}

bool SoftShadowsAllowed()
{
    const ShadowQuality q = GetCurrentShadowQuality();
    return q.shadows > 1 && q.shadowDistance > 0.0f && !gGraphicsCaps.noSoftShadows;
}

// The lights' shadow maps: from the camera's cache, or rendered (and, for directional lights on a
// device with the collector pass, resolved into a screen-space mask) and stored in the cache.
void PrepareForwardShadows(PathState& state)
{
    CullingOutput& output = *state.context.cullingOutput;
    ShadowMapCache* cache = state.context.camera->GetShadowMapCache();
    for (size_t i = 0; i < state.shadowRecords.size(); ++i)
    {
        ForwardShadowRecord& record = state.shadowRecords[i];
        record.cached = ShadowMapCache::Find(cache, record.light->light);
        if (record.cached == nullptr)
        {
            const Vector3f pad(0.01f, 0.01f, 0.01f);
            record.job = CreateShadowMapJob(output, *record.light, record.receiverMin - pad, record.receiverMax + pad);
        }
        if (record.cached == nullptr && record.job == nullptr && int(i) == state.mainShadow)
            state.mainShadow = -1;
    }
}

void SetupLightShadows(PathState& state, ForwardShadowRecord& record, bool soft)
{
    Camera& camera = *state.context.camera;
    Light& light = *record.light->light;
    ShaderKeywordSet& keywords = Quillon::GetGlobalShaderProperties().keywords;
    const int type = light.GetType();
    const bool collect = gGraphicsCaps.hasShadowCollectorPass && type == kLightDirectional;
    SetShadowKeywords(keywords, type, light.GetShadowType(), false, soft);
    if (record.cached != nullptr)
    {
        record.result = *record.cached;
        record.haveMap = record.result.texture != nullptr;
        record.screen = collect && record.haveMap;
        SetNoShadowKeywords(keywords);
        return;
    }
    if (record.job == nullptr)
        return;
    RenderTexture* map = RenderShadowMap(*record.job, &state.context);
    ShadowMapResultFromJob(*record.job, map, record.result);
    record.haveMap = map != nullptr;
    if (record.haveMap && collect)
    {
        SetShadowKeywords(keywords, type, light.GetShadowType(), false, soft);
        camera.SetupRenderWithCurrentMatrices(0);
        SetupShadowSamplingConstants(record.result, light, *state.shadowData);
        SetShadowReceiverParams(record.result);
        if (RenderTexture* screen = CollectScreenSpaceShadows(camera, light, map, light.GetShadowType(), &state.context))
        {
            record.result.texture = screen;
            record.screen = true;
        }
    }
    SetNoShadowKeywords(keywords);
    // A light already in the cache keeps its entry: this map is then released at the end of the pass.
    if (record.haveMap && !ShadowMapCache::Insert(camera.GetShadowMapCache(), record.result, &light))
        record.owned = true;
}

// The receiver constants and keywords of one light for the object's next pass; false when it has no map.
bool SetupReceiverShadows(PathState& state, const ActiveLight* light, bool soft)
{
    ForwardShadowRecord* record = light != nullptr ? state.FindShadowRecord(light) : nullptr;
    if (record == nullptr || !record->haveMap)
        return false;
    const Light& l = *light->light;
    SetupShadowSamplingConstants(record->result, l, *state.shadowData);
    SetShadowReceiverParams(record->result);
    SetShadowKeywords(Quillon::GetGlobalShaderProperties().keywords, l.GetType(), l.GetShadowType(), record->screen, soft);
    return true;
}

void FinishForwardShadows(PathState& state)
{
    for (ForwardShadowRecord& record : state.shadowRecords)
    {
        ReleaseShadowMapJob(record.job);
        record.job = nullptr;
        if (record.owned && record.result.texture != nullptr)
            if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
                pool->Release(record.result.texture);
    }
    state.shadowRecords.clear();
}

bool UseDistanceBuckets(const Camera& camera)
{
    // Mode 0 buckets unless the device says front-to-back order does not pay; no device here says so.
    return camera.GetOpaqueSortMode() != 2;
}

void DrawRecords(PathState& state, PathMode mode, bool opaque, bool leftovers, bool clear, JobFence& sortFence)
{
    RenderLoopContext& context = state.context;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    ShaderKeywordSet& keywords = Quillon::GetGlobalShaderProperties().keywords;
    const bool soft = state.shadows && SoftShadowsAllowed();
    if (!state.shadowRecords.empty())
    {
        for (ForwardShadowRecord& record : state.shadowRecords)
            SetupLightShadows(state, record, soft);
        camera.SetupRenderWithCurrentMatrices(kRenderFlagSetRenderTarget);
    }
    SetNoShadowKeywords(keywords);
    device.SetViewMatrix(context.viewMatrix);
    if (clear)
        camera.ClearNoSkybox(false);
    ApplyRenderSettingsAmbient();
    SetLightmapDecodeValues(GetLightmapSettings());
    camera.GetCommandBuffers().Execute(opaque ? kCameraEventBeforeForwardOpaque : kCameraEventBeforeForwardAlpha, context);

    BatchRenderer batch(&state.scratch.batchItems);
    ResetObjectSphericalHarmonics();
    // Reflection probes of the forward path, per object; the vertex-lit path has none.
    const bool useProbes = mode == kPathForward;
    ReflectionProbeBlend defaultProbes, currentProbes, objectProbes;
    if (useProbes)
    {
        GetDefaultReflectionProbeBlend(defaultProbes);
        currentProbes = defaultProbes;
        ApplyReflectionProbesToBatch(batch, currentProbes);
    }
    CompleteJob(sortFence);
    const bool scissorWasEnabled = device.IsScissorEnabled();
    const RectInt savedScissor = device.GetScissorRect();
    const Rectf pixelRect = camera.ComputePixelRect();
    const float cameraPixelRect[4] = {pixelRect.x, pixelRect.y, pixelRect.width, pixelRect.height};

    RenderableCursor renderables(*context.cullingOutput, context.queueRange.first, context.queueRange.last);
    int lastQueue = context.queueRange.first;
    BatchStateKey currentKey;
    bool currentReceives = false;
    const Quillon::Pass* currentPass = nullptr;
    const Quillon::ChannelAssigns* channels = nullptr;
    const ForwardLightsBlock* currentLights = nullptr;
    bool haveKey = false;
    const uint32_t multiBit = mode == kPathForward ? kForwardMultiPassBit : (kVertexLitFirstPassBit << 1);
    for (const RenderPassSortRecord& record : state.records)
    {
        const RenderQueueEntry& entry = state.list[size_t(record.entryIndex)];
        if (entry.queue > lastQueue)
        {
            batch.Flush();
            renderables.DrawUpTo(entry.queue);
            lastQueue = entry.queue;
        }
        const BatchStateKey key = MakeBatchStateKey(entry);
        const bool forceBreak = entry.staticBatchIndex == 0 && ((record.packed & multiBit) != 0 || leftovers);
        const ForwardLightsBlock* lights = &state.lightBlocks[size_t(record.entryIndex)];
        const float fade = entry.visibleObject->lodFade;
        const bool receives = state.shadows && state.receives[size_t(record.entryIndex)] != 0;
        if (useProbes)
        {
            const BaseRenderer* renderer = entry.visibleObject->renderer;
            if (renderer != nullptr)
                GetRendererReflectionProbes(*renderer, entry.visibleObject->worldAABB, defaultProbes, objectProbes);
            else
                objectProbes = defaultProbes;
            if (objectProbes != currentProbes)
            {
                currentProbes = objectProbes;
                ApplyReflectionProbesToBatch(batch, currentProbes);
                // The pass's values reach the device when it is set: set it again for this object.
                haveKey = false;
            }
        }
        if (record.pass->state.lightMode == kPassForwardAdd && mode == kPathForward)
        {
            // One draw per additional pixel light, each with its own light values, scissored to
            // the light's screen rectangle unless it is directional.
            batch.Flush();
            haveKey = false;
            currentPass = nullptr;
            const ActiveLight* const* pixel = state.lightPool.data() + lights->firstLight;
            for (int k = 0; k < lights->pixelLightCount; ++k)
            {
                const ActiveLight& light = *pixel[k];
                SetupForwardAddLight(*light.light, k == lights->pixelLightCount - 1 ? lights->pixelFade : 1.0f);
                SetObjectSphericalHarmonics(nullptr);
                SetBatchLODFade(device, fade);
                SetOddNegativeScale(entry.IsMirrored());
                const bool scissor = light.type != kLightDirectional;
                if (scissor)
                    SetLightScissorRect(light.screenRect, cameraPixelRect);
                const bool shadowed = receives && light.light->GetShadowType() != 0 && SetupReceiverShadows(state, &light, soft);
                channels = SetMaterialPass(*entry.material, entry.shader, record.pass, entry.visibleObject->renderer->GetPropertyBlock(),
                                       entry.visibleObject->renderer->GetShaderKeywords());
                if (shadowed)
                    SetNoShadowKeywords(keywords);
                if (channels != nullptr)
                {
                    batch.Add(entry.visibleObject->renderer, *entry.visibleObject, entry.subMesh, record.pass, channels, false);
                    batch.Flush();
                }
                if (scissor)
                    RestoreScissorRect(scissorWasEnabled, savedScissor);
            }
            continue;
        }
        // Only the passes that read per-object lights need the same lights to share a batch.
        const int lightMode = record.pass->state.lightMode;
        const bool passReadsLights = lightMode == kPassForwardBase || lightMode == kPassVertex || lightMode == kPassVertexLM ||
                                     lightMode == kPassVertexLMRGBM;
        const bool sameLights = !passReadsLights || SameForwardLights(state, lights, currentLights);
        if (haveKey && record.pass == currentPass && sameLights && receives == currentReceives && !BatchStateKeyChanged(key, currentKey))
        {
            if (forceBreak || (entry.shader != nullptr && entry.shader->IsBatchingDisabled(fade != 0.0f ? 1 : 0)))
                batch.Flush();
        }
        else
        {
            batch.Flush();
            currentKey = key;
            currentPass = record.pass;
            currentLights = lights;
            currentReceives = receives;
            haveKey = true;
            SetBatchLODFade(device, fade);
            SetOddNegativeScale(entry.IsMirrored());
            SetupPassLights(state, record.pass->state.lightMode, *lights, entry.lightmapIndices);
            const bool shadowed = receives && lightMode == kPassForwardBase && SetupReceiverShadows(state, lights->mainLight, soft);
            channels = SetMaterialPass(*entry.material, entry.shader, record.pass, entry.visibleObject->renderer->GetPropertyBlock(),
                                       entry.visibleObject->renderer->GetShaderKeywords());
            if (shadowed)
                SetNoShadowKeywords(keywords);
        }
        if (channels == nullptr)
            continue;
        const bool batchable = entry.shader == nullptr || !entry.shader->IsBatchingDisabled(fade != 0.0f ? 1 : 0);
        batch.Add(entry.visibleObject->renderer, *entry.visibleObject, entry.subMesh, record.pass, channels, batchable);
    }
    batch.Flush();
    renderables.DrawRemaining();
    SetOddNegativeScale(false);
    device.SetInvertWinding(false);
    camera.GetCommandBuffers().Execute(opaque ? kCameraEventAfterForwardOpaque : kCameraEventAfterForwardAlpha, context);
    FinishForwardShadows(state);
}
} // namespace

void RenderForwardPath(RenderLoopContext& context, RenderQueueList& list, bool opaque, bool leftovers, bool clear)
{
    PathState state(context, list);
    CullingOutput& output = *context.cullingOutput;
    state.shadows = opaque && output.shadows != nullptr && output.shadows->enabled && context.camera->CanUseScreenSpaceShadows();
    state.shadowData = output.shadows != nullptr ? &output.shadows->data : nullptr;
    BuildRecords(state, kPathForward);
    if (state.shadows)
        PrepareForwardShadows(state);
    JobFence sorted;
    const bool buckets = UseDistanceBuckets(*context.camera);
    if (opaque)
        SortParallel(state.records.data(), state.records.size(), ForwardOpaqueOrder{list.data(), buckets}, sorted);
    else
        SortParallel(state.records.data(), state.records.size(), ForwardTransparentOrder{list.data(), buckets}, sorted);
    DrawRecords(state, kPathForward, opaque, leftovers, clear, sorted);
}

void RenderVertexLitPath(RenderLoopContext& context, RenderQueueList& list, bool opaque, bool clear)
{
    PathState state(context, list);
    BuildRecords(state, kPathVertexLit);
    const bool buckets = UseDistanceBuckets(*context.camera);
    if (opaque)
        SortSerial(state.records.data(), state.records.size(), ForwardOpaqueOrder{list.data(), buckets, true});
    else
        SortSerial(state.records.data(), state.records.size(), ForwardTransparentOrder{list.data(), buckets, true});
    JobFence none;
    DrawRecords(state, kPathVertexLit, opaque, false, clear, none);
}
