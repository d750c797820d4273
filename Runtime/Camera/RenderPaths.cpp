// The forward and vertex-lit render paths: one sort record per accepted pass of each queue entry,
// sorted, then drawn in order through the batcher with the per-draw state keys deciding where a
// batch ends and when a pass must be set again.
#include <algorithm>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderQueueSort.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/Light.h"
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
    dynamic_array<ForwardLightBlock> lightBlocks{kMemRenderer};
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
          records(scratch.records), vertexMode(scratch.vertexMode), lightBlocks(scratch.lightBlocks)
    {
        records.resize_uninitialized(0);
        vertexMode.resize_uninitialized(0);
        lightBlocks.resize_uninitialized(0);
    }
    RenderLoopContext& context;
    RenderQueueList& list;
    RenderPathScratch& scratch;
    dynamic_array<RenderPassSortRecord>& records;
    dynamic_array<uint8_t>& vertexMode;
    dynamic_array<ForwardLightBlock>& lightBlocks;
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

void BuildRecords(PathState& state, PathMode mode)
{
    const bool softVegetation = SoftVegetationEnabled();
    const size_t count = state.list.size();
    state.records.reserve(count);
    state.vertexMode.resize_initialized(count, 0);
    if (mode == kPathForward)
        state.lightBlocks.resize_uninitialized(count);
    const uint32_t firstBit = mode == kPathForward ? kForwardFirstPassBit : kVertexLitFirstPassBit;
    const uint32_t multiBit = mode == kPathForward ? kForwardMultiPassBit : (kVertexLitFirstPassBit << 1);
    const Light* mainLight = mode == kPathForward ? FindMainDirectionalLight(state.context.camera->GetCullingMask()) : nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        RenderQueueEntry& entry = state.list[i];
        const bool lightmapped = (entry.lightmapIndices & 0xFFFF) < 0xFFFE;
        bool vertexMode = false;
        const int subShader = ResolveSubShader(entry, mode, lightmapped, vertexMode);
        if (subShader < 0)
            continue;
        state.vertexMode[i] = vertexMode ? 1 : 0;
        bool hasPixelLights = false;
        if (mode == kPathForward)
        {
            BuildForwardLightBlock(state.lightBlocks[i], lightmapped, mainLight, entry.visibleObject->renderer->GetLayer());
            hasPixelLights = state.lightBlocks[i].pixelLightCount > 0;
        }
        const Quillon::SubShader& sub = *entry.shader->GetParsedForm()->subShaders[size_t(subShader)];
        int accepted = 0;
        for (const Quillon::Pass* pass : sub.passes)
            if (AcceptPass(*pass, vertexMode, lightmapped, hasPixelLights, softVegetation) && ++accepted == 2)
                break;
        bool first = true;
        for (size_t p = 0; p < sub.passes.size(); ++p)
        {
            Quillon::Pass* pass = sub.passes[p];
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
    camera.GetCommandBuffers().Execute(opaque ? kCameraEventBeforeForwardOpaque : kCameraEventBeforeForwardAlpha, context);

    BatchRenderer batch(&state.scratch.batchItems);
    ResetObjectSphericalHarmonics();
    ResetForwardBaseLight();
    CompleteJob(sortFence);

    RenderableCursor renderables(*context.cullingOutput, context.queueRange.first, context.queueRange.last);
    int lastQueue = context.queueRange.first;
    BatchStateKey currentKey;
    const Quillon::Pass* currentPass = nullptr;
    const Quillon::ChannelAssigns* channels = nullptr;
    const ForwardLightBlock* currentLights = nullptr;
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
        const ForwardLightBlock* lights = mode == kPathForward ? &state.lightBlocks[size_t(record.entryIndex)] : nullptr;
        const bool sameLights = lights == currentLights || (lights != nullptr && currentLights != nullptr && *lights == *currentLights);
        const float fade = entry.visibleObject->lodFade;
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
            const int passType = record.pass->state.lightMode;
            if (lights != nullptr)
            {
                SetObjectSphericalHarmonics(passType == kPassForwardBase ? lights->sh : nullptr);
                if (passType == kPassForwardBase)
                    SetForwardBaseLight(lights->mainLight);
            }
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
