#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Camera/RenderLoop.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/RenderLoopDeferred.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderQueueSort.h"
#include "Runtime/Camera/ReplacementRendering.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderingServices.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Lighting/BaseRenderer.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

RenderLoopContext* CreateRenderLoopContext(Camera* camera)
{
    RenderLoopContext* context = new RenderLoopContext();
    context->camera = camera;
    context->imageEffects = new ImageFilters();
    return context;
}

void DestroyRenderLoopContext(RenderLoopContext* context)
{
    if (context != nullptr)
    {
        DestroyRenderPathScratch(context->scratch);
        delete context->imageEffects;
    }
    delete context;
}

void RenderLoopContext::PrepareForCamera()
{
    viewMatrix = camera->GetViewMatrix();
    cameraPosition = camera->GetPosition();
    targetRect = camera->GetCurrentTargetRect();
    const int mode = camera->GetTransparentSortMode();
    orthographicSorting = mode == 2 ? true : mode == 1 ? false : camera->GetOrthographic();
    opaque.resize_uninitialized(0);
    transparent.resize_uninitialized(0);
    std::fill(std::begin(builtinTargets), std::end(builtinTargets), nullptr);
}

void RenderLoopContext::SetBuiltinTarget(int slot, RenderTexture* texture)
{
    if (slot >= 0 && slot < kBuiltinTargetSlotCount)
        builtinTargetOwner->builtinTargets[slot] = texture;
}

RenderTexture* RenderLoopContext::GetBuiltinTarget(int slot)
{
    if (slot < 0 || slot >= kBuiltinTargetSlotCount)
        return nullptr;
    return builtinTargetOwner->builtinTargets[slot];
}

void RenderLoopContext::ReleaseBuiltinTargets()
{
    for (RenderTexture*& texture : builtinTargets)
    {
        if (texture != nullptr)
            GetTempRenderTexturePool()->Release(texture);
        texture = nullptr;
    }
}

int ReplacementSubshaderIndex(Shader* shader, Shader* replacement, int tagID, int materialTagValue)
{
    if (replacement == nullptr)
        return shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    if (tagID < 0)
        return 0;
    int value = materialTagValue;
    if (value < 0)
    {
        const Quillon::RuntimeShader* form = shader != nullptr ? shader->GetParsedForm() : nullptr;
        value = form != nullptr ? form->GetTagValue(tagID, true) : -1;
        if (value < 0)
            return -1;
    }
    return replacement->FindSubShaderWithTagValue(tagID, value);
}

const Quillon::PropertySheet* MaterialSheetWithPropertyBlock(const Quillon::PropertySheet* material, const MaterialPropertyBlock& block)
{
    // Kept for the process: main-thread rendering only.
    static Quillon::PropertySheet* scratch = ZORVO_NEW(Quillon::PropertySheet, kMemShader)();
    static Quillon::PropertySheet* empty = ZORVO_NEW(Quillon::PropertySheet, kMemShader)();
    scratch->CopyFrom(material != nullptr ? *material : *empty);
    for (size_t i = 0; i < block.GetPropertyCount(); ++i)
    {
        const MaterialPropertyBlock::Property& p = block.GetProperty(i);
        const float* values = block.FindValues(p.name, p.rows, p.columns);
        if (values == nullptr)
            continue;
        if (p.texDim != 0)
        {
            int32_t id = 0;
            std::memcpy(&id, values, 4);
            scratch->SetTextureFromID(p.name, id, 1, 1, 1.0f, 1.0f, 1.0f, 1.0f);
        }
        else if (p.rows == 1 && p.columns == 1)
            scratch->SetFloat(p.name, values[0]);
        else if (p.rows == 1 && p.columns == 4)
            scratch->SetVector(p.name, values);
        else if (p.rows == 4 && p.columns == 4)
            scratch->SetMatrix(p.name, values);
    }
    return scratch;
}

const Quillon::ChannelAssigns* SetMaterialPass(Material& material, Shader* shader, Quillon::Pass* pass, const MaterialPropertyBlock* block,
                                               const ShaderKeywordSet* keywords)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    const ShaderKeywordSet saved = globals.keywords;
    if (keywords != nullptr)
        globals.keywords |= *keywords;
    const bool applied = material.ApplyPass(pass, globals, shader) != nullptr && !material.LastPassSkipped();
    globals.keywords = saved;
    if (!applied)
        return nullptr;
    const bool hasBlock = block != nullptr && block->GetPropertyCount() != 0;
    ApplyGfxShaderValues(hasBlock ? MaterialSheetWithPropertyBlock(material.GetProperties(), *block) : material.GetProperties(), globals);
    return GetGfxShaderChannelAssigns();
}

void BuildRenderQueueLists(RenderLoopContext& context, CullingOutput& output)
{
    const Matrix4x4f& view = context.viewMatrix;
    Shader* replacement = output.replacementShader;
    const int tag = output.replacementTag;
    context.opaque.reserve(output.visibleObjects.size());
    for (const VisibleObject& object : output.visibleObjects)
    {
        BaseRenderer* renderer = object.renderer;
        if (renderer->GetCastShadows() == kShadowCastingShadowsOnly)
            continue;
        const Vector3f& c = object.worldAABB.m_Center;
        const float viewZ = view.Get(2, 0) * c.x + view.Get(2, 1) * c.y + view.Get(2, 2) * c.z + view.Get(2, 3);
        const float sortDistance = context.orthographicSorting ? viewZ : -SqrMagnitude(context.cameraPosition - c);
        const float fudge = renderer->GetSortingFudge();
        const int materialCount = renderer->GetMaterialCount();
        const int staticBatch = renderer->GetStaticBatchIndex();
        for (int i = 0; i < materialCount; ++i)
        {
            Material* material = renderer->GetMaterial(i);
            if (material == nullptr)
                material = Material::GetDefault();
            if (material == nullptr)
                continue;
            Shader* shader = material->GetShader();
            if (shader == nullptr)
                shader = Shader::GetDefault();
            int subShader = kSubShaderIndexMask;
            int queue = material->GetCustomRenderQueue();
            if (replacement != nullptr)
            {
                const int index = ReplacementSubshaderIndex(shader, replacement, tag, tag >= 0 ? material->GetOwnTagValueID(tag) : -1);
                if (index < 0)
                    continue;
                subShader = index;
                if (queue < 0)
                {
                    const Quillon::RuntimeShader* form = replacement->GetParsedForm();
                    queue = form != nullptr ? form->GetSubShaderQueue(index) : 2000;
                }
            }
            else if (queue < 0)
            {
                const Quillon::RuntimeShader* form = shader != nullptr ? shader->GetParsedForm() : nullptr;
                queue = form != nullptr ? form->queue : 2000;
            }
            RenderQueueEntry entry;
            entry.material = material;
            entry.queue = int16_t(queue);
            entry.subMesh = uint16_t(renderer->GetSubsetIndex(i));
            entry.subShader = uint16_t(subShader | ((object.transformType & kOddNegativeScaleTransform) ? kSubShaderMirroredBit : 0));
            entry.materialIndex = uint16_t(i);
            entry.lightmapIndices = renderer->GetLightmapIndexWord();
            entry.staticBatchIndex = staticBatch;
            entry.sortDistance = sortDistance - fudge;
            entry.viewDepth = -viewZ;
            entry.visibleObject = &object;
            entry.shader = replacement != nullptr ? replacement : shader;
            entry.rendererSortValue = renderer->GetRendererSortValue();
            entry.sortingLayerKey = renderer->GetSortingLayerKey();
            (queue <= kQueueOpaqueLast ? context.opaque : context.transparent).push_back(entry);
        }
    }
}

namespace
{
// Objects drawn after a deferred path made the camera's depth-normals texture are added to it: the
// leftovers, then the transparent list. (The depth texture is copied after the leftovers' depth was
// drawn into the camera target, and no device here merges transparent objects into it.)
void AddObjectsToDepthTextures(RenderLoopContext& context, const DeferredPathOutputs& outputs, const RenderQueueList& list)
{
    Camera& camera = *context.camera;
    if (outputs.depth == nullptr || outputs.depthNormals == nullptr || list.empty() ||
        (camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) == 0)
        return;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Camera-DepthNormalTexture") : nullptr;
    RenderTexture* target = camera.GetCurrentTarget();
    if (shader == nullptr || !shader->IsSupported() || target == nullptr)
        return;
    RenderSurfaceHandle color = outputs.depthNormals->GetColorSurface();
    RenderTexture* textures[1] = {outputs.depthNormals};
    RenderTexture::SetActiveSurfaces(1, &color, target->GetDepthSurface(), textures, 0, -1, 0);
    RenderListWithReplacement(list, shader, "RenderType");
    // Back to the camera's target with its view.
    camera.ContinueInto(target);
    GetGfxDevice().SetViewMatrix(context.viewMatrix);
}

void RenderDeferredLeftovers(RenderLoopContext& context, int renderingPath, RenderQueueList& leftovers, const DeferredPathOutputs& outputs)
{
    if (leftovers.empty())
        return;
    // Deferred shading's leftovers are drawn without fog, as its own objects are.
    RenderSettings* settings = renderingPath == kRenderPathDeferredShading ? GetRenderSettingsPtr() : nullptr;
    const bool fog = settings != nullptr && settings->GetFogEnabled();
    if (fog)
        settings->SetFogEnabled(false);
    RenderForwardPath(context, leftovers, true, true, false);
    if (fog)
        settings->SetFogEnabled(true);
    AddObjectsToDepthTextures(context, outputs, leftovers);
}
} // namespace

void RunRenderLoop(RenderLoopContext& context, int renderingPath, CullingOutput& output)
{
    GfxDevice& device = GetGfxDevice();
    struct WireframeRestore
    {
        GfxDevice& device;
        bool wire;
        ~WireframeRestore() { device.SetWireframe(wire); }
    } wireframe{device, device.GetWireframe()};

    context.cullingOutput = &output;
    context.PrepareForCamera();
    BuildRenderQueueLists(context, output);
    device.SetSRGBWrite(::GetActiveColorSpace() == 1);

    context.queueRange = RenderQueueRange{0, kQueueTransparentFirst};
    RenderQueueList leftovers(kMemRenderer);
    DeferredPathOutputs deferred;
    const bool deferredPath = renderingPath == kRenderPathDeferredShading || renderingPath == kRenderPathDeferredLighting;
    bool drewDeferred = false;
    if (deferredPath && CanRenderDeferred(*context.camera))
    {
        drewDeferred = renderingPath == kRenderPathDeferredShading ? RenderDeferredShading(context, context.opaque, leftovers, deferred)
                                                                   : RenderLegacyDeferred(context, context.opaque, leftovers, deferred);
        // Objects the base pass cannot take are drawn by the forward opaque pass afterwards.
        if (drewDeferred)
            RenderDeferredLeftovers(context, renderingPath, leftovers, deferred);
    }
    // A deferred camera whose path could not run (its target or temporaries missing) draws forward.
    if (!drewDeferred)
    {
        if (renderingPath != kRenderPathVertexLit)
            RenderForwardPath(context, context.opaque, true, false, true);
        else
            RenderVertexLitPath(context, context.opaque, true, true);
    }

    context.camera->RenderSkybox();
    RunImageEffectsStep(context, context.camera->GetTargetTexture(), true);

    context.queueRange = RenderQueueRange{kQueueTransparentFirst, kQueueLast};
    if (renderingPath == kRenderPathVertexLit)
        RenderVertexLitPath(context, context.transparent, false, false);
    else
        RenderForwardPath(context, context.transparent, false, false, false);
    AddObjectsToDepthTextures(context, deferred, context.transparent);
    context.cullingOutput = nullptr;
}

void RunImageEffectsStep(RenderLoopContext& context, RenderTexture* target, bool opaqueOnly)
{
    Camera& camera = *context.camera;
    CameraCommandBuffers& buffers = camera.GetCommandBuffers();
    buffers.Execute(opaqueOnly ? kCameraEventBeforeImageEffectsOpaque : kCameraEventBeforeImageEffects, context);
    ImageFilters& filters = context.GetImageEffects();
    const bool intermediate = camera.NeedsIntermediateTarget();
    bool resolved = false;
    if (!filters.IsEmpty() && camera.GrabsBackBufferForEffects(intermediate))
    {
        // The camera drew on screen: the chain starts from a copy of its rectangle.
        RenderTexture* source = opaqueOnly ? (filters.HasOpaqueFilters() ? filters.GetFirstTemporary() : nullptr)
                                           : filters.GetTarget(intermediate, true);
        if (source != nullptr)
        {
            const RectInt r = RoundRectToRectInt(camera.ComputePixelRect());
            source->ResolveAntiAliasedRect(r.x, r.y, std::min(r.width, source->GetWidth()), std::min(r.height, source->GetHeight()));
            resolved = true;
        }
    }
    if (opaqueOnly)
    {
        // The rest of the scene is drawn where the opaque filters left the image.
        if (filters.HasOpaqueFilters() && filters.GetFirstTemporary() != nullptr)
        {
            filters.Run(target, intermediate, true, resolved, camera.GetUsingHDR());
            camera.ContinueInto(filters.GetLastDestination());
        }
    }
    else if ((!filters.IsEmpty() || intermediate) && (filters.GetFirstTemporary() != nullptr || filters.GetSecondTemporary() != nullptr))
        filters.Run(target, intermediate, false, resolved, camera.GetUsingHDR());
    buffers.Execute(opaqueOnly ? kCameraEventAfterImageEffectsOpaque : kCameraEventAfterImageEffects, context);
}

// ---- Sort orders ----

int ComputeSortJobLimit(size_t count)
{
    if (count < 64)
        return 0;
    int log2 = 0;
    while ((size_t(1) << (log2 + 1)) <= count)
        ++log2;
    return std::clamp(log2 - 5, 0, 4);
}

namespace
{
int MaterialID(const Material* m) { return m != nullptr ? m->GetInstanceID() : 0; }
int ShaderID(const Shader* s) { return s != nullptr ? s->GetInstanceID() : 0; }

// The state part both forward orders share once their own leading keys are equal: first pass, distance
// bucket, lightmap, static batch, shader, material and pass index. Negative when ra goes first, positive when
// rb does, 0 when they tie on all of these.
int CompareForwardStateKeys(const RenderPassSortRecord& ra, const RenderPassSortRecord& rb, const RenderQueueEntry& a,
                            const RenderQueueEntry& b, bool vertexLit, bool bucketing)
{
    const uint32_t firstBit = vertexLit ? kVertexLitFirstPassBit : kForwardFirstPassBit;
    const bool fa = (ra.packed & firstBit) != 0, fb = (rb.packed & firstBit) != 0;
    if (fa != fb)
        return fa ? -1 : 1;
    if (bucketing)
    {
        const uint32_t ba = DistanceBucket(a.sortDistance), bb = DistanceBucket(b.sortDistance);
        if (ba != bb)
            return ba < bb ? -1 : 1;
    }
    const uint32_t la = vertexLit ? (a.lightmapIndices & 0xFFFF) : a.lightmapIndices;
    const uint32_t lb = vertexLit ? (b.lightmapIndices & 0xFFFF) : b.lightmapIndices;
    if (la != lb)
        return la < lb ? -1 : 1;
    if (a.staticBatchIndex != b.staticBatchIndex)
        return (vertexLit ? a.staticBatchIndex < b.staticBatchIndex : a.staticBatchIndex > b.staticBatchIndex) ? -1 : 1;
    if (!vertexLit && a.shader != b.shader)
    {
        const int sa = ShaderID(a.shader), sb = ShaderID(b.shader);
        if (sa != sb)
            return sa < sb ? -1 : 1;
    }
    if (a.material != b.material)
    {
        const int ma = MaterialID(a.material), mb = MaterialID(b.material);
        if (ma != mb)
            return ma < mb ? -1 : 1;
    }
    const uint32_t pa = ra.packed & 0xFF, pb = rb.packed & 0xFF;
    if (pa != pb)
        return pa < pb ? -1 : 1;
    return 0;
}

// Every order sorts by sorting layer first, then by queue: 0 when both are the same.
int CompareLayerThenQueue(const RenderQueueEntry& a, const RenderQueueEntry& b)
{
    if (a.sortingLayerKey != b.sortingLayerKey)
        return a.sortingLayerKey < b.sortingLayerKey ? -1 : 1;
    if (a.queue != b.queue)
        return a.queue < b.queue ? -1 : 1;
    return 0;
}
} // namespace

bool ForwardOpaqueOrder::operator()(const RenderPassSortRecord& ra, const RenderPassSortRecord& rb) const
{
    const RenderQueueEntry& a = entries[ra.entryIndex];
    const RenderQueueEntry& b = entries[rb.entryIndex];
    if (const int order = CompareLayerThenQueue(a, b))
        return order < 0;
    if (const int state = CompareForwardStateKeys(ra, rb, a, b, vertexLit, bucketing))
        return state < 0;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    if (a.rendererSortValue != b.rendererSortValue)
        return a.rendererSortValue > b.rendererSortValue;
    return ra.entryIndex < rb.entryIndex;
}

bool ForwardTransparentOrder::operator()(const RenderPassSortRecord& ra, const RenderPassSortRecord& rb) const
{
    const RenderQueueEntry& a = entries[ra.entryIndex];
    const RenderQueueEntry& b = entries[rb.entryIndex];
    if (const int order = CompareLayerThenQueue(a, b))
        return order < 0;
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance < b.sortDistance;
    if (a.rendererSortValue != b.rendererSortValue)
        return a.rendererSortValue < b.rendererSortValue;
    if (a.materialIndex != b.materialIndex)
        return a.materialIndex < b.materialIndex;
    if (const int state = CompareForwardStateKeys(ra, rb, a, b, vertexLit, bucketing))
        return state < 0;
    return ra.entryIndex < rb.entryIndex;
}

bool CompareRenderQueueEntries(bool distanceSort, bool legacy, const RenderQueueEntry& a, const RenderQueueEntry& b)
{
    if (const int order = CompareLayerThenQueue(a, b))
        return order < 0;
    if (distanceSort)
    {
        const uint32_t ba = DistanceBucket(a.sortDistance), bb = DistanceBucket(b.sortDistance);
        if (ba != bb)
            return ba < bb;
    }
    if (a.lightmapIndices != b.lightmapIndices)
        return a.lightmapIndices < b.lightmapIndices;
    if (a.staticBatchIndex != b.staticBatchIndex)
        return a.staticBatchIndex > b.staticBatchIndex;
    if (a.material != b.material)
        return MaterialID(a.material) < MaterialID(b.material);
    if (a.sortDistance != b.sortDistance)
        return a.sortDistance > b.sortDistance;
    if (legacy)
        return a.rendererSortValue > b.rendererSortValue;
    return false;
}
