// The legacy deferred lighting path: a base pass writes every object's "PREPASSBASE" pass into a
// normals-and-specular texture that shares the camera target's depth, the lights accumulate into a
// light buffer, and a final pass draws every object again with its "PREPASSFINAL" pass reading the
// light buffer into the camera target.
#include "Runtime/Camera/RenderLoopDeferred.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/RenderLoopDeferredShared.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/TargetClear.h"

namespace
{
DeferredPathMaterialSlot gLegacyDeferredMaterial;

// The subshader group of the "PREPASSBASE"/"PREPASSFINAL" passes in a shader's per-path table.
constexpr int kLegacySubShaderGroup = 3;
constexpr int kLegacyFakeLightBufferSize = 16;

Material* LegacyDeferredMaterial()
{
    return gLegacyDeferredMaterial.FromSettings(&GraphicsSettings::GetLegacyDeferred, 2);
}

const Quillon::SubShader* LegacySubShader(const RenderQueueEntry& entry, int index)
{
    const Quillon::RuntimeShader* form = entry.shader != nullptr ? entry.shader->GetParsedForm() : nullptr;
    return form != nullptr && index >= 0 && size_t(index) < form->subShaders.size() ? form->subShaders[size_t(index)] : nullptr;
}

RenderTexture* LegacyTemporary(int width, int height, int depthFormat, int colorFormat, const char* name)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* texture = pool != nullptr ? pool->Get(width, height, depthFormat, colorFormat, 0, kRTReadWriteLinear, 1) : nullptr;
    if (texture == nullptr)
        return nullptr;
    texture->SetName(name);
    texture->SetFilterMode(0);
    texture->Create();
    return texture;
}

RenderTexture* RenderLegacyNormalsSpec(RenderLoopContext& context, RenderQueueList& opaque, RenderTexture* cameraTarget,
                                       const DeferredLayerStencilMap& layerMap, RenderQueueList& leftovers)
{
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    device.SetInvertWinding(false);
    const DeviceStencilState* stencilState = CreateDeferredBaseStencilState(device);
    RenderTexture* normals = LegacyTemporary(-1, -1, 0, kRTFormatARGB32, "Deferred NormalsSpec");
    if (normals == nullptr)
        return nullptr;
    const bool keepDepth = camera.GetClearFlags() == kClearNothing;
    BindAndClearDeferredTarget(normals, cameraTarget, keepDepth,
                               kRTActivateDontLoadColor | (keepDepth ? 0u : uint32_t(kRTActivateDontLoadDepth)));
    context.SetBuiltinTarget(kBuiltinSlotNormalsSpec, normals);

    device.SetViewMatrix(context.viewMatrix);
    camera.GetCommandBuffers().Execute(kCameraEventBeforeGBuffer, context);
    leftovers.reserve(leftovers.size() + opaque.size() / 16);
    float shadowDistance = 0, farDistance = 0;
    camera.GetShadowDistance(shadowDistance, farDistance);

    // Neither lightmaps nor light probes: the base pass writes surface values, with the reflection
    // probes each object blends between.
    ReflectionProbeBlend defaultProbes, currentProbes, objectProbes;
    GetDefaultReflectionProbeBlend(defaultProbes);
    // The batch starts from an empty blend, applied at once (compared byte by byte with each object's).
    BatchRenderer batch(nullptr);
    InitBatchReflectionProbes(currentProbes, batch, nullptr);
    batch.SetDynamicBatching(false);
    const int refBits = device.GetStencilRefBits();
    DeferredBatchStates states;
    DeferredPassWalk walk;
    for (RenderQueueEntry& entry : opaque)
    {
        const VisibleObject& object = *entry.visibleObject;
        bool beyond = false;
        const int mark = DeferredEntryStencilMark(context, entry, layerMap, shadowDistance, beyond);
        const Quillon::SubShader* sub = LegacySubShader(entry, DeferredEntrySubShader(entry, kLegacySubShaderGroup));
        if (sub == nullptr)
        {
            leftovers.push_back(entry);
            continue;
        }
        bool batchable = true;
        states.Enter(batch, device, entry, walk.applyPending, batchable);
        GetRendererReflectionProbes(*object.renderer, object.worldAABB, defaultProbes, objectProbes);
        if (std::memcmp(&objectProbes, &currentProbes, sizeof(objectProbes)) != 0)
        {
            // The values reach the device when a pass is set: set it again for this object.
            currentProbes = objectProbes;
            ApplyReflectionProbesToBatch(batch, currentProbes);
            walk.applyPending = true;
        }
        // After an application for this object, its later passes are applied again too.
        walk.AddPasses(batch, entry, *sub, kPassPrePassBase, mark, batchable, true,
                       [&](Quillon::Pass* pass) { return SetDeferredBasePass(device, entry, pass, stencilState, mark | refBits); });
    }
    EndDeferredBatchWalk(batch, context, kCameraEventAfterGBuffer);
    return normals;
}

// OpenGL ES 2 cannot copy depth: the base passes are drawn a second time into a depth texture.
RenderTexture* RenderBasePassDepth(RenderLoopContext& context, RenderQueueList& opaque)
{
    RenderTexture* depth = LegacyTemporary(-1, -1, 2, kRTFormatDepth, "Deferred BasePassDepth");
    if (depth == nullptr)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(depth);
    context.SetBuiltinTarget(kBuiltinSlotBasePassDepth, depth);
    device.Clear(kClearColor | kClearDepth | kClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    device.SetViewMatrix(context.viewMatrix);
    for (const RenderQueueEntry& entry : opaque)
    {
        const Quillon::RuntimeShader* form = entry.shader != nullptr ? entry.shader->GetParsedForm() : nullptr;
        const int index = form != nullptr ? form->subShaderPerPath[kLegacySubShaderGroup] : -1;
        const Quillon::SubShader* sub = LegacySubShader(entry, index);
        if (sub == nullptr)
            continue;
        const VisibleObject& object = *entry.visibleObject;
        SetBatchLODFade(device, object.lodFade);
        SetOddNegativeScale((object.transformType & kOddNegativeScaleTransform) != 0);
        for (Quillon::Pass* pass : sub->passes)
        {
            if (pass->type != Quillon::kPassNormal || pass->state.lightMode != kPassPrePassBase)
                continue;
            const Quillon::ChannelAssigns* channels = SetMaterialPass(*entry.material, entry.shader, pass, object.renderer->GetPropertyBlock());
            if (channels == nullptr)
                continue;
            ApplyNodeWorldMatrix(device, object.worldMatrix, object.transformType);
            object.renderer->Render(entry.subMesh, *channels);
        }
    }
    SetOddNegativeScale(false);
    device.SetInvertWinding(false);
    return depth;
}

// The light buffer starts white in low dynamic range (lights multiply into it) and black in high.
void ClearLegacyLightBuffer(bool hdr)
{
    const float v = hdr ? 0.0f : 1.0f;
    GetGfxDevice().Clear(kClearColor, ColorRGBAf(v, v, v, v), 1.0f, 0);
}

RenderTexture* MakeLegacyLightBuffer(RenderLoopContext& context, RenderTexture* cameraTarget, bool hdr)
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture* buffer = LegacyTemporary(-1, -1, 0, hdr ? device.GetDefaultHDRRTFormat() : kRTFormatARGB32, "Light Buffer");
    if (buffer == nullptr)
        return nullptr;
    // In the slot at once, so that the pool gets it back with the camera's other targets.
    context.SetBuiltinTarget(kBuiltinSlotLightBuffer, buffer);
    RenderSurfaceHandle color = buffer->GetColorSurface();
    RenderTexture::SetActiveSurfaces(1, &color, cameraTarget->GetDepthSurface(), &buffer, 0, -1, kRTActivateDontLoadColor);
    ClearLegacyLightBuffer(hdr);
    return buffer;
}

// Without a material nothing happens here (no events, no buffers) and null is returned.
RenderTexture* RenderLegacyLights(RenderLoopContext& context, RenderTexture* cameraTarget, RenderTexture* depth, bool depthCopied,
                                  RenderTexture* normals, const Vector4f& fade, const DeferredLayerStencilMap& layerMap, bool hdr)
{
    Material* material = LegacyDeferredMaterial();
    if (material == nullptr)
        return nullptr;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    LoadDeferredLightShapes();
    SetGlobalRenderTexture(PropertyNameToIndex("_CameraNormalsTexture"), normals);
    // The copied depth; else the camera target's own depth texture when it has one (the camera's
    // depth texture stays bound otherwise).
    if (gGraphicsCaps.hasDepthTexture && depth != nullptr && (depthCopied || cameraTarget->GetDepthTextureID() != 0))
        BindDeferredDepthTexture(depthCopied ? depth : cameraTarget, cameraTarget);
    const bool wire = device.GetWireframe();
    device.SetWireframe(false);
    device.SetInvertWinding(false);
    DeferredLightPassTargets targets;
    targets.cameraTarget = cameraTarget;
    targets.hdr = hdr;
    targets.legacy = true;
    {
        DeviceMatricesGuard matrices(device);
        device.SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
        camera.GetCommandBuffers().Execute(kCameraEventBeforeLighting, context);
        const ActiveLights& lights = context.cullingOutput->activeLights;
        auto draw = [&](const ActiveLight& active) {
            if (targets.accumulation == nullptr)
                targets.accumulation = MakeLegacyLightBuffer(context, cameraTarget, hdr);
            if (targets.accumulation != nullptr)
                RenderDeferredLight(context, active, *material, targets, layerMap, fade);
        };
        // Every visible light, the main light last.
        const size_t first = lights.hasMainLight ? 1 : 0;
        for (size_t i = first; i < lights.lights.size(); ++i)
            if (lights.lights[i].light != nullptr && lights.lights[i].onScreen)
                draw(lights.lights[i]);
        if (lights.hasMainLight && !lights.lights.empty() && lights.lights[0].light != nullptr)
            draw(lights.lights[0]);
    }
    GfxStencilState off;
    device.SetStencilState(device.CreateStencilState(off), 0);
    camera.GetCommandBuffers().Execute(kCameraEventAfterLighting, context);
    device.SetWireframe(wire);
    SetGlobalShaderVector("zorvo_LightmapFade", Vector4f(fade.x, fade.y, 1.0f, 1.0f));
    if (targets.accumulation != nullptr)
        return targets.accumulation;
    // No light drew: a small buffer of the neutral value stands in.
    RenderTexture* fake = LegacyTemporary(kLegacyFakeLightBufferSize, kLegacyFakeLightBufferSize, 0, kRTFormatARGB32, "Fake Light Buffer");
    if (fake == nullptr)
        return nullptr;
    RenderTexture::SetActive(fake);
    ClearLegacyLightBuffer(hdr);
    context.SetBuiltinTarget(kBuiltinSlotLightBuffer, fake);
    return fake;
}

void RenderLegacyFinalPass(RenderLoopContext& context, RenderQueueList& opaque, RenderTexture* cameraTarget, RenderTexture* lightBuffer,
                           bool hdr)
{
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    device.SetInvertWinding(false);
    RenderTexture::SetActive(cameraTarget);
    camera.ClearNoSkybox(true);
    const int lightBufferName = PropertyNameToIndex("_LightBuffer");
    if (lightBuffer != nullptr)
        SetGlobalRenderTexture(lightBufferName, lightBuffer);
    else if (Texture2D* neutral = hdr ? BuiltinTextures::GetBlack()
                                      : (Texture2D::GetWhiteTexture() != nullptr ? Texture2D::GetWhiteTexture() : BuiltinTextures::GetWhite()))
    {
        Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
        if (globals.sheet != nullptr)
        {
            const int w = std::max(1, neutral->GetDataWidth()), h = std::max(1, neutral->GetDataHeight());
            globals.sheet->SetTextureFromID(lightBufferName, int32_t(neutral->GetTextureID()), w, h, 1.0f / float(w), 1.0f / float(h), 1.0f, 1.0f);
        }
    }
    camera.GetCommandBuffers().Execute(kCameraEventBeforeFinalPass, context);
    const LightmapSettings* lightmaps = GetLightmapSettings();
    SetLightmapDecodeValues(lightmaps);
    const float* ambientSH = GetRenderSettingsAmbientProbe().sh;
    ResetObjectSphericalHarmonics();
    device.SetViewMatrix(context.viewMatrix);

    BatchRenderer batch(nullptr);
    batch.SetDynamicBatching(false);
    DeferredBatchStates states;
    DeferredPassWalk walk;
    for (RenderQueueEntry& entry : opaque)
    {
        const Quillon::SubShader* sub = LegacySubShader(entry, DeferredEntrySubShader(entry, kLegacySubShaderGroup));
        if (sub == nullptr)
            continue;
        const VisibleObject& object = *entry.visibleObject;
        bool batchable = true;
        states.Enter(batch, device, entry, walk.applyPending, batchable);
        // Lightmap scale-offset and light probes as the forward path sets them (the ambient probe:
        // the scene has no light probes).
        SetObjectSphericalHarmonics(ambientSH);
        // The final pass draws no stencil mark.
        walk.AddPasses(batch, entry, *sub, kPassPrePassFinal, 0, batchable, false, [&](Quillon::Pass* pass) {
            SetupObjectLightmaps(lightmaps, entry.lightmapIndices & 0xFFFF, entry.lightmapIndices >> 16);
            return SetMaterialPass(*entry.material, entry.shader, pass, object.renderer->GetPropertyBlock());
        });
    }
    EndDeferredBatchWalk(batch, context, kCameraEventAfterFinalPass);
}
} // namespace

void ForgetLegacyDeferredMaterial()
{
    gLegacyDeferredMaterial.Forget();
}

bool IsLegacyDeferredAvailable()
{
    return IsGfxDeviceCreated() && gGraphicsCaps.hasRenderToTexture && RenderTexture::IsEnabled();
}

bool RenderLegacyDeferred(RenderLoopContext& context, RenderQueueList& opaque, RenderQueueList& leftovers, DeferredPathOutputs& outputs)
{
    outputs = DeferredPathOutputs();
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();

    JobFence sorted;
    StartDeferredOpaqueSort(camera, opaque, true, sorted);
    const Vector4f fade = SetDeferredFrameValues(context);
    SetGlobalShaderVector("zorvo_LightmapFade", fade);

    RenderTexture* cameraTarget = camera.GetCurrentTarget();
    DeferredLayerStencilMap layerMap;
    bool passStencil = false;
    if (!PrepareDeferredFrame(cameraTarget, sorted, layerMap, passStencil))
        return false;

    RenderTexture* normals = RenderLegacyNormalsSpec(context, opaque, cameraTarget, layerMap, leftovers);
    if (normals == nullptr)
    {
        Quillon::g_ApplyPassStencil = passStencil;
        return false;
    }
    outputs.depth = normals;

    // Where depth is read from: the base pass's own target over the camera's depth, or on OpenGL ES 2
    // a depth texture drawn again.
    RenderTexture* depthSource = normals;
    const bool es2 = device.GetRenderer() == RendererOpenGLES20;
    if (es2)
    {
        if (RenderTexture* baseDepth = RenderBasePassDepth(context, opaque))
        {
            outputs.depth = depthSource = baseDepth;
            outputs.depthCopied = true;
        }
    }
    if (gGraphicsCaps.hasDepthTexture && (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0)
        RenderForwardObjectsIntoDeferredDepth(context, cameraTarget, leftovers, depthSource, true);
    if (!es2)
    {
        bool copied = false;
        if (RenderTexture* copy = CopyDeferredDepthTexture(context, cameraTarget, copied))
        {
            outputs.depth = copy;
            outputs.depthCopied = copied;
        }
    }

    const bool hdr = camera.GetUsingHDR();
    RenderTexture* lightBuffer =
        RenderLegacyLights(context, cameraTarget, outputs.depthCopied ? outputs.depth : nullptr, outputs.depthCopied, normals, fade, layerMap, hdr);
    Quillon::g_ApplyPassStencil = passStencil;
    if (camera.GetClearStencilAfterLighting())
    {
        RenderTexture::SetActive(cameraTarget);
        device.Clear(kClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    }
    RenderLegacyFinalPass(context, opaque, cameraTarget, lightBuffer, hdr);
    if (lightBuffer != nullptr)
    {
        // The buffer's contents are not needed after the final pass.
        if (lightBuffer->GetColorSurface() != nullptr)
            device.SetRenderSurfaceFlags(lightBuffer->GetColorSurface(), 0, ~3u);
        if (lightBuffer->GetDepthSurface() != nullptr)
            device.SetRenderSurfaceFlags(lightBuffer->GetDepthSurface(), 0, ~3u);
    }
    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
    {
        outputs.depthNormals = RenderCombinedDepthNormals(context);
        RenderTexture::SetActive(cameraTarget);
    }
    device.SetViewMatrix(context.viewMatrix);
    device.SetInvertWinding(false);
    return true;
}
