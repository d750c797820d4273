// The forward and vertex-lit render paths: one sort record per accepted pass of each queue entry,
// sorted, then drawn in order through the batcher with the per-draw state keys deciding where a
// batch ends and when a pass must be set again.
#include <algorithm>
#include <cstring>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderQueueSort.h"
#include "Runtime/Graphics/GfxDevice.h"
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
};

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

void BuildRecords(PathState& state, PathMode mode)
{
    const bool softVegetation = SoftVegetationEnabled();
    const size_t count = state.list.size();
    state.records.reserve(count);
    state.vertexMode.resize_initialized(count, 0);
    state.lightBlocks.reserve(count);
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
        settings.flags = (lightmapped ? uint32_t(kForwardLightsLightmapped) : 0u) | (vertexMode ? uint32_t(kForwardLightsVertexLit) : 0u);
        if (sub != nullptr && !vertexMode && !SubShaderHasPassType(*sub, kPassForwardAdd))
            settings.flags |= kForwardLightsNoAdditionalPixelLights;
        settings.layer = object.renderer->GetLayer();
        settings.lightProbeUsage = object.renderer->GetLightProbeUsage();
        settings.lightmapIndices = entry.lightmapIndices;
        settings.worldBounds = &object.worldAABB;
        settings.receivedOffScreenLights = object.receivedOffScreenLights != 0;
        ComputeForwardLightsForObject(state.lightBlocks, state.lightPool, run, runCount, output.activeLights, settings);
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
    const dynamic_array<ReflectionProbe*>& probes = GetReflectionProbes().GetProbes();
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
        if (useProbes)
        {
            const BaseRenderer* renderer = entry.visibleObject->renderer;
            if (!probes.empty() && renderer != nullptr && renderer->GetReflectionProbeUsage() > 0)
                ComputeObjectReflectionProbes(probes, entry.visibleObject->worldAABB, objectProbes, &defaultProbes,
                                              renderer->GetReflectionProbeUsage());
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
                channels = SetMaterialPass(*entry.material, entry.shader, record.pass, entry.visibleObject->renderer->GetPropertyBlock());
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
        if (haveKey && record.pass == currentPass && sameLights && !BatchStateKeyChanged(key, currentKey))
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
            haveKey = true;
            SetBatchLODFade(device, fade);
            SetOddNegativeScale(entry.IsMirrored());
            SetupPassLights(state, record.pass->state.lightMode, *lights, entry.lightmapIndices);
            channels = SetMaterialPass(*entry.material, entry.shader, record.pass, entry.visibleObject->renderer->GetPropertyBlock());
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
}
} // namespace

void RenderForwardPath(RenderLoopContext& context, RenderQueueList& list, bool opaque, bool leftovers, bool clear)
{
    PathState state(context, list);
    BuildRecords(state, kPathForward);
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
