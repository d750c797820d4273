#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Camera/RenderLoopDeferred.h"
#include "Runtime/Camera/RenderLoopDeferredReflections.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CullingOutput.h"
#include "Runtime/Camera/RenderLoopDeferredShared.h"
#include "Runtime/Camera/RenderPathMaterial.h"
#include "Runtime/Camera/RenderQueueSort.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Camera/ReplacementRendering.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/TargetClear.h"
#include "Runtime/Transform/Transform.h"

namespace
{
DeferredPathMaterialSlot gDeferredMaterial;
DeferredPathMaterialSlot gCombineDepthNormalsMaterial;

// The subshader group of the "DEFERRED" passes in a shader's per-path table.
constexpr int kDeferredSubShaderGroup = 4;
constexpr int kDeferredLightStencilBase = 128;

Quillon::Pass* DeferredMaterialPass(Material& material, int index)
{
    Shader* shader = material.GetShader();
    const Quillon::RuntimeShader* form = shader != nullptr ? shader->GetParsedForm() : nullptr;
    if (form == nullptr || form->subShaders.empty())
        return nullptr;
    const Quillon::SubShader& sub = form->GetActiveSubShader();
    return index < int(sub.passes.size()) ? sub.passes[size_t(index)] : nullptr;
}

// The built-in light volumes, by instance ID: spot pyramid, point icosahedron, point icosphere.
// Looked up by name once and again only after the resource set was unloaded; without them the
// lights are drawn as quads.
int gDeferredLightShapeIDs[3] = {0, 0, 0};

void LoadLightShapeMeshes()
{
    static const char* const kNames[3] = {"pyramid.fbx", "icosahedron.fbx", "icosphere.fbx"};
    for (int i = 0; i < 3; ++i)
        if (gDeferredLightShapeIDs[i] == 0 || FindObjectInRegistry(gDeferredLightShapeIDs[i]) == nullptr)
        {
            Object* mesh = GetBuiltinResourceManager().GetResource(ClassID_Mesh, kNames[i]);
            gDeferredLightShapeIDs[i] = mesh != nullptr ? mesh->GetInstanceID() : 0;
        }
}

Mesh* DeferredLightShapeMesh(int index)
{
    return gDeferredLightShapeIDs[index] != 0 ? dynamic_object_cast<Mesh>(FindObjectInRegistry(gDeferredLightShapeIDs[index])) : nullptr;
}

// The volume mesh of a spot or point light and its world matrix; null when the light is drawn as a
// screen quad.
Mesh* DeferredLightShape(const ActiveLight& active, Matrix4x4f& matrix)
{
    Light& light = *active.light;
    const float range = light.GetRange();
    if (active.type == kLightSpot)
    {
        Mesh* mesh = DeferredLightShapeMesh(0);
        Zorvo::GameObject* go = light.GetGameObjectPtr();
        Transform* transform = go != nullptr ? static_cast<Transform*>(go->GetTransform()) : nullptr;
        if (mesh == nullptr || transform == nullptr)
            return nullptr;
        const float k = 1.0f / std::tan(light.GetSpotAngle() * 0.5f * 3.14159265f / 180.0f);
        matrix = transform->GetLocalToWorldMatrixNoScale();
        matrix.Scale(Vector3f(range / k, range / k, range));
        return mesh;
    }
    if (active.type == kLightPoint)
    {
        Mesh* mesh = DeferredLightShapeMesh(active.screenRect[3] > 0.25f ? 2 : 1);
        if (mesh == nullptr)
            return nullptr;
        matrix.SetTranslate(light.GetCachedPosition());
        matrix.Scale(Vector3f(range, range, range));
        return mesh;
    }
    return nullptr;
}

// The G-buffer, the camera target and the states the light pass shares.
struct DeferredTargets
{
    RenderTexture* gbuffer[kBuiltinSlotGBufferCount] = {};
    RenderTexture* cameraTarget = nullptr;
    bool hdr = false;
    RenderTexture* LightBuffer() const { return hdr ? cameraTarget : gbuffer[3]; }
};

bool DeferredCreateGBuffer(RenderLoopContext& context, DeferredTargets& targets)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return false;
    const int wide = gGraphicsCaps.supportsRenderTextureFormat[8] ? 8 : kRTFormatARGB32;
    for (int i = 0; i < kBuiltinSlotGBufferCount; ++i)
    {
        if (i == 3 && targets.hdr)
            break;
        const int format = i >= 2 ? wide : kRTFormatARGB32;
        const int readWrite = i >= 2 ? kRTReadWriteLinear : 0;
        RenderTexture* texture = pool->Get(-1, -1, 0, format, 0, readWrite, 1);
        if (texture == nullptr)
            return false;
        texture->SetName("Deferred GBuffer");
        texture->SetFilterMode(0);
        texture->Create();
        context.SetBuiltinTarget(kBuiltinSlotGBuffer0 + i, texture);
        targets.gbuffer[i] = texture;
    }
    if (targets.hdr)
        targets.gbuffer[3] = targets.cameraTarget;
    return true;
}

void DeferredBindGBuffer(const DeferredTargets& targets, int count, uint32_t flags)
{
    RenderSurfaceHandle colors[kBuiltinSlotGBufferCount];
    RenderTexture* textures[kBuiltinSlotGBufferCount];
    for (int i = 0; i < count; ++i)
    {
        textures[i] = targets.gbuffer[i];
        colors[i] = textures[i]->GetColorSurface();
    }
    RenderTexture::SetActiveSurfaces(count, colors, targets.cameraTarget->GetDepthSurface(), textures, 0, -1, flags);
}

// The engine's clear of the bound targets, kept to the camera's viewport (a quad where the viewport
// covers only part of the targets).
void DeferredClearBound(bool keepDepth)
{
    ClearActiveTarget(keepDepth ? uint32_t(kClearColor) : uint32_t(kClearColor | kClearDepth | kClearStencil), ColorRGBAf(0, 0, 0, 0), 0,
                      1.0f, nullptr);
}

bool DeferredHasBakedLighting(const BaseRenderer& renderer)
{
    // Lightmapped, or lit from light probes.
    return renderer.GetLightmapIndex(0) < 0xFFFE || renderer.GetLightProbeUsage() != 0;
}

void RenderDeferredGBuffer(RenderLoopContext& context, RenderQueueList& opaque, DeferredTargets& targets, const DeferredLayerStencilMap& layerMap,
                           RenderQueueList& leftovers)
{
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    device.SetInvertWinding(false);
    const DeviceStencilState* stencilState = CreateDeferredBaseStencilState(device);

    const bool keepDepth = camera.GetClearFlags() == kClearNothing;
    const uint32_t flags = kRTActivateDontLoadColor | (keepDepth ? 0u : uint32_t(kRTActivateDontLoadDepth)) | (targets.hdr ? 1u : 0u);
    if (targets.hdr)
    {
        RenderTexture::SetActive(targets.cameraTarget, 0, -1, 1);
        camera.ClearNoSkybox(true);
    }
    // In HDR the camera target is the light buffer and keeps its clear colour: only the three
    // allocated targets are cleared, then all four are bound.
    DeferredBindGBuffer(targets, targets.hdr ? 3 : 4, flags);
    DeferredClearBound(keepDepth);
    if (targets.hdr)
        DeferredBindGBuffer(targets, 4, flags);

    device.SetViewMatrix(context.viewMatrix);
    camera.GetCommandBuffers().Execute(kCameraEventBeforeGBuffer, context);
    const LightmapSettings* lightmaps = GetLightmapSettings();
    SetLightmapDecodeValues(lightmaps);
    const float* ambientSH = GetRenderSettingsAmbientProbe().sh;
    ResetObjectSphericalHarmonics();

    float shadowDistance = 0, farDistance = 0;
    camera.GetShadowDistance(shadowDistance, farDistance);

    BatchRenderer batch(nullptr);
    batch.SetDynamicBatching(true);
    // Reflections are the reflections pass's: objects see the black cube in both probe slots.
    ReflectionProbeBlend black;
    GetDefaultReflectionProbeBlend(black);
    for (ReflectionProbeBlend::Source& source : black.probes)
    {
        source.textureID = int32_t(BuiltinTextures::GetBlackCubeTextureID());
        source.hdr = GetTextureHDRDecodeValues(BuiltinTextures::GetBlackCube(), 1.0f);
    }
    ApplyReflectionProbesToBatch(batch, black);
    leftovers.reserve(leftovers.size() + opaque.size() / 16);
    const int refBits = device.GetStencilRefBits();
    DeferredBatchStates states;
    DeferredPassWalk walk;
    for (RenderQueueEntry& entry : opaque)
    {
        const int subShader = DeferredEntrySubShader(entry, kDeferredSubShaderGroup);
        bool beyond = false;
        const int mark = DeferredEntryStencilMark(context, entry, layerMap, shadowDistance, beyond);
        if (subShader < 0)
        {
            leftovers.push_back(entry);
            continue;
        }
        bool batchable = true;
        if (states.Enter(batch, device, entry, walk.applyPending, batchable))
        {
            // Per object: its lightmaps and the ambient probe (the scene has no light probes).
            SetObjectSphericalHarmonics(ambientSH);
            SetupObjectLightmaps(lightmaps, entry.lightmapIndices & 0xFFFF, entry.lightmapIndices >> 16);
        }
        const Quillon::SubShader& sub = *entry.shader->GetParsedForm()->subShaders[size_t(subShader)];
        walk.AddPasses(batch, entry, sub, kPassDeferred, mark, batchable, false,
                       [&](Quillon::Pass* pass) { return SetDeferredBasePass(device, entry, pass, stencilState, mark | refBits); });
    }
    EndDeferredBatchWalk(batch, context, kCameraEventAfterGBuffer);
}

} // namespace

// A quad over a viewport rectangle whose corners carry, as normals, the camera-space points at
// distance d, so that shaders can rebuild positions from depth along the interpolated rays.
void DrawDeferredViewportQuadWithRays(Camera& camera, const Quillon::ChannelAssigns* channels, float x0, float x1, float y0, float y1, float d)
{
    GfxDevice& device = GetGfxDevice();
    DeviceViewProjectionGuard saved(device);
    const float xs[4] = {x0, x0, x1, x1};
    const float ys[4] = {y0, y1, y1, y0};
    // Camera space as the shaders' camera-to-world matrix takes it: +z forward, z = d. The quad goes
    // through the same target flip as the camera's projection, so a viewport corner's ray is the
    // camera's ray through that corner.
    Matrix4x4f inverse;
    Matrix4x4f::Invert(camera.GetProjectionMatrix(), inverse);
    Vector3f rays[4];
    for (int i = 0; i < 4; ++i)
    {
        const float ndc[4] = {2 * xs[i] - 1, 2 * ys[i] - 1, -1, 1};
        float p[4];
        for (int row = 0; row < 4; ++row)
            p[row] = inverse.Get(row, 0) * ndc[0] + inverse.Get(row, 1) * ndc[1] + inverse.Get(row, 2) * ndc[2] + inverse.Get(row, 3) * ndc[3];
        const float z = std::fabs(p[2]) > 1e-7f ? -p[2] : 1.0f;
        rays[i] = Vector3f(p[0] / z * d, p[1] / z * d, d);
    }
    LoadFullScreenOrthoMatrix(1, device, 0.0f, camera.GetFar());
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (int i = 0; i < 4; ++i)
    {
        device.ImmediateNormal(rays[i].x, rays[i].y, rays[i].z);
        device.ImmediateVertex(xs[i], ys[i], 0.0f);
    }
    device.ImmediateEnd();
}

// Colour writes off, both faces, depth tested without writes; bit 4 inverted where the volume face
// is behind the scene. Pixels of excluded layers (bits) keep their stencil.
void SetupDeferredVolumeStencilMark(GfxDevice& device, int bits, int baseBits)
{
    GfxBlendState blend;
    blend.renderTargetWriteMask = 0;
    device.SetBlendState(device.CreateBlendState(blend));
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = kFuncLEqual;
    device.SetDepthState(device.CreateDepthState(depth));
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.readMask = 255;
    stencil.writeMask = 16;
    stencil.stencilFuncFront = stencil.stencilFuncBack = bits != 0 ? kFuncNotEqual : kFuncAlways;
    stencil.stencilZFailOpFront = stencil.stencilZFailOpBack = kStencilOpInvert;
    device.SetStencilState(device.CreateStencilState(stencil), bits | baseBits);
}

namespace
{
// The shadow of one light of the light pass: its map drawn before the pass's targets are bound again
// (a directional light's resolved into a screen-space mask on devices with the collector pass), the
// receiver constants and keywords set; the texture goes back to the pool and the keywords off when the
// light is done.
class DeferredLightShadow
{
public:
    DeferredLightShadow(RenderLoopContext& context, const ActiveLight& active, const DeferredLightPassTargets& targets)
    {
        ShaderKeywordSet& keywords = Quillon::GetGlobalShaderProperties().keywords;
        SetNoShadowKeywords(keywords);
        CullingOutput& output = *context.cullingOutput;
        Light& light = *active.light;
        const int quality = GetCurrentShadowQuality().shadows;
        if (!targets.shadowReceivers || quality == 0 || active.shadow == nullptr || light.GetShadowType() == 0 || output.shadows == nullptr ||
            !output.shadows->enabled)
            return;
        const int shadowType = quality == 1 ? 1 : light.GetShadowType();
        Camera& camera = *context.camera;
        GfxDevice& device = GetGfxDevice();
        const bool collector = active.type == kLightDirectional && gGraphicsCaps.hasShadowCollectorPass;
        // A map drawn earlier in this render (a directional light's as its screen-space mask on
        // devices with the collector pass) is used as it is; the cache keeps it.
        if (const ShadowMapResult* cached = ShadowMapCache::Find(camera.GetShadowMapCache(), &light))
        {
            if (cached->texture == nullptr)
                return;
            SetupShadowSamplingConstants(*cached, light, output.shadows->data);
            SetShadowReceiverParams(*cached);
            SetShadowKeywords(keywords, light.GetType(), shadowType, collector, shadowType == 2 && IsSoftShadowFilterAvailable());
            return;
        }
        ShadowMapJobHeader* job = CreateShadowMapJob(output, active, targets.receiverMin, targets.receiverMax);
        if (job == nullptr)
            return;
        ShadowMapResult result;
        // The shadow maps change the viewport and matrices: the light pass gets them back.
        const RectInt viewport = device.GetViewport();
        {
            DeviceMatricesGuard matrices(device);
            RenderTexture* map = RenderShadowMap(*job, &context);
            ShadowMapResultFromJob(*job, map, result);
        }
        ReleaseShadowMapJob(job);
        device.SetViewport(viewport);
        if (result.texture == nullptr)
            return;
        m_Texture = result.texture;
        SetupShadowSamplingConstants(result, light, output.shadows->data);
        SetShadowReceiverParams(result);
        bool screen = false;
        if (collector)
        {
            DeviceMatricesGuard matrices(device);
            camera.SetupRenderWithCurrentMatrices(0);
            // The collector returns the map to the pool once it has read it.
            RenderTexture* mask = CollectScreenSpaceShadows(camera, light, result.texture, shadowType, &context);
            if (mask == nullptr)
                return;
            m_Texture = mask;
            result.texture = mask;
            SetupShadowSamplingConstants(result, light, output.shadows->data);
            screen = true;
        }
        device.SetViewport(viewport);
        SetShadowKeywords(keywords, light.GetType(), shadowType, screen, shadowType == 2 && IsSoftShadowFilterAvailable());
        // Kept for the forward receivers, except a directional light's cascades on a device without
        // the collector pass (the forward path draws its own).
        if (targets.forwardReceivers && (active.type != kLightDirectional || gGraphicsCaps.hasShadowCollectorPass))
        {
            result.texture = m_Texture;
            if (ShadowMapCache::Insert(camera.GetShadowMapCache(), result, &light))
                m_Texture = nullptr;
        }
    }
    ~DeferredLightShadow()
    {
        SetNoShadowKeywords(Quillon::GetGlobalShaderProperties().keywords);
        if (m_Texture != nullptr)
            if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
                pool->Release(m_Texture);
    }
    DeferredLightShadow(const DeferredLightShadow&) = delete;
    DeferredLightShadow& operator=(const DeferredLightShadow&) = delete;

private:
    RenderTexture* m_Texture = nullptr;
};
} // namespace

void RenderDeferredLight(RenderLoopContext& context, const ActiveLight& active, Material& material, const DeferredLightPassTargets& targets,
                         const DeferredLayerStencilMap& layerMap, const Vector4f& fade)
{
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    Light& light = *active.light;
    // The shadow map first: drawing it sets light values of its own.
    DeferredLightShadow shadow(context, active, targets);
    // The forward names of the light's values, then the deferred ones.
    SetupForwardAddLight(light, 1.0f);
    const Vector3f position = light.GetCachedPosition();
    const Vector3f forward = light.GetWorldForward();
    const float range = light.GetRange();
    const bool directional = active.type == kLightDirectional;
    SetGlobalShaderVector("_LightPos", Vector4f(position.x, position.y, position.z, range > 0 ? 1.0f / (range * range) : 0.0f));
    SetGlobalShaderVector("_LightDir", Vector4f(forward.x, forward.y, forward.z, 0.0f));
    const ColorRGBAf color = light.GetFinalColor();
    SetGlobalShaderVector("_LightColor", Vector4f(color.r, color.g, color.b, color.a));
    const bool spotOrPoint = active.type == kLightSpot || active.type == kLightPoint;
    Matrix4x4f shapeMatrix;
    Mesh* shape = (active.crossesNearPlane && active.crossesFarPlane) || directional ? nullptr : DeferredLightShape(active, shapeMatrix);
    const float asQuad = shape == nullptr ? 1.0f : 0.0f;
    SetGlobalShaderVector("_LightAsQuad", Vector4f(asQuad, asQuad, asQuad, asQuad));

    if (!targets.legacy)
    {
        // Bound targets may have changed under a command buffer: light accumulation with camera depth.
        RenderTexture* accumulation = targets.accumulation;
        if (device.GetActiveRenderColorSurface(0) != accumulation->GetColorSurface() ||
            device.GetActiveRenderDepthSurface() != targets.cameraTarget->GetDepthSurface())
        {
            RenderSurfaceHandle color0 = accumulation->GetColorSurface();
            RenderTexture::SetActiveSurfaces(1, &color0, targets.cameraTarget->GetDepthSurface(), &accumulation, 0, -1, 0);
        }
        // Low dynamic range multiplies the lights into the buffer, high dynamic range adds them.
        material.SetFloat(PropertyNameToIndex("_SrcBlend"), targets.hdr ? 1.0f : 2.0f);
        material.SetFloat(PropertyNameToIndex("_DstBlend"), targets.hdr ? 1.0f : 0.0f);
    }
    // The legacy path's shader has a pass per range, with its own blend.
    Quillon::Pass* pass = DeferredMaterialPass(material, targets.legacy && targets.hdr ? 1 : 0);
    if (pass == nullptr)
        return;
    const int bits = GetDeferredLightExcludeBits(light.GetCullingMask(), layerMap);
    // Lightmap class: 0 real-time, 1 mixed (only objects without baked lighting), 2 baked (two
    // passes over every covered pixel with the fade values split between them).
    const int lightmapClass = light.GetBakeMode();
    auto draw = [&](const Quillon::ChannelAssigns* channels) {
        if (shape != nullptr)
            DrawUtil::DrawMeshWithMatrix(*channels, *shape, shapeMatrix, -1, 1);
        else if (directional)
            DrawDeferredViewportQuadWithRays(camera, channels, 0, 1, 0, 1, camera.GetProjectionNear() * 1.001f);
        else
            DrawDeferredViewportQuadWithRays(camera, channels, active.screenRect[0], active.screenRect[0] + active.screenRect[2],
                                             active.screenRect[1], active.screenRect[1] + active.screenRect[3],
                                             camera.GetProjectionNear() * 1.001f);
    };

    // Volume mark: bit 4 ends up set where an odd number of volume faces lie behind the scene, that
    // is on the scene pixels inside the volume.
    const bool mark = shape != nullptr && !active.crossesNearPlane && !active.crossesFarPlane && lightmapClass == 0 && spotOrPoint;
    if (mark)
    {
        const Quillon::ChannelAssigns* channels = SetMaterialPass(material, material.GetShader(), pass);
        if (channels == nullptr)
            return;
        SetupDeferredVolumeStencilMark(device, bits, 192);
        draw(channels);
    }

    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = kFuncLEqual;
    GfxRasterState raster;
    raster.cullMode = shape != nullptr ? kCullBack : kCullOff;
    if (shape != nullptr && active.crossesNearPlane && !active.crossesFarPlane)
    {
        // The near plane cuts the volume: its back faces behind the scene cover the lit pixels.
        raster.cullMode = kCullFront;
        depth.depthFunc = kFuncGreater;
    }
    const DeviceDepthState* depthState = device.CreateDepthState(depth);
    const DeviceRasterState* rasterState = device.CreateRasterState(raster);
    const int passCount = lightmapClass == 2 ? 2 : 1;
    for (int i = 0; i < passCount; ++i)
    {
        const bool first = lightmapClass == 0 || i == 0;
        const int base = lightmapClass != 0 && i == 0 ? 192 : kDeferredLightStencilBase;
        SetGlobalShaderVector("zorvo_LightmapFade", Vector4f(fade.x, fade.y, first ? 0.0f : fade.z, first ? 0.0f : fade.w));
        SetGlobalShaderVector("_LightShadowData", Vector4f(1.0f - light.GetShadowStrength(), fade.y, first ? fade.z : 0.0f, first ? fade.w : 0.0f));
        const Quillon::ChannelAssigns* channels = SetMaterialPass(material, material.GetShader(), pass);
        if (channels == nullptr)
            return;
        GfxStencilState stencil;
        stencil.stencilEnable = 1;
        stencil.readMask = uint8_t((lightmapClass == 1 ? 192 : kDeferredLightStencilBase) | bits);
        stencil.writeMask = 255;
        stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncEqual;
        int reference = base;
        if (mark)
        {
            // The pass clears the mark it tests.
            stencil.readMask |= 16;
            reference |= 16;
            stencil.writeMask = 16;
            stencil.stencilPassOpFront = stencil.stencilFailOpFront = stencil.stencilZFailOpFront = kStencilOpZero;
            stencil.stencilPassOpBack = stencil.stencilFailOpBack = stencil.stencilZFailOpBack = kStencilOpZero;
        }
        device.SetStencilState(device.CreateStencilState(stencil), reference);
        device.SetDepthState(depthState);
        device.SetRasterState(rasterState);
        draw(channels);
    }
}


namespace
{
void RenderDeferredLights(RenderLoopContext& context, Material& material, const DeferredTargets& targets, const DeferredLayerStencilMap& layerMap,
                          const Vector4f& fade, const RenderQueueList& leftovers)
{
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    LoadDeferredLightShapes();
    if (targets.gbuffer[2] != nullptr)
        SetGlobalRenderTexture(PropertyNameToIndex("_CameraNormalsTexture"), targets.gbuffer[2]);
    const bool wire = device.GetWireframe();
    device.SetWireframe(false);
    device.SetInvertWinding(false);
    DeferredLightPassTargets pass;
    pass.accumulation = targets.LightBuffer();
    pass.cameraTarget = targets.cameraTarget;
    pass.hdr = targets.hdr;
    // Shadow receivers: the visible renderers that receive shadows within the shadow range.
    const CullingOutput& output = *context.cullingOutput;
    if (output.shadows != nullptr && output.shadows->enabled)
        for (const VisibleObject& object : output.visibleObjects)
        {
            if (object.renderer == nullptr || !object.renderer->GetReceiveShadows() || !IntersectsShadowRange(output.shadows->data, object.worldAABB))
                continue;
            const Vector3f mn = object.worldAABB.GetMin(), mx = object.worldAABB.GetMax();
            if (!pass.shadowReceivers)
                pass.receiverMin = mn, pass.receiverMax = mx;
            for (int i = 0; i < 3; ++i)
            {
                pass.receiverMin[i] = std::min(pass.receiverMin[i], mn[i]);
                pass.receiverMax[i] = std::max(pass.receiverMax[i], mx[i]);
            }
            pass.shadowReceivers = true;
        }
    if (pass.shadowReceivers)
        for (const RenderQueueEntry& entry : leftovers)
        {
            const VisibleObject* object = entry.visibleObject;
            if (object != nullptr && object->renderer != nullptr && object->renderer->GetReceiveShadows() &&
                IntersectsShadowRange(output.shadows->data, object->worldAABB))
            {
                pass.forwardReceivers = true;
                break;
            }
        }
    {
        DeviceMatricesGuard matrices(device);
        device.SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
        camera.GetCommandBuffers().Execute(kCameraEventBeforeLighting, context);
        const ActiveLights& lights = context.cullingOutput->activeLights;
        // Every visible light, the main light last.
        const size_t first = lights.hasMainLight ? 1 : 0;
        for (size_t i = first; i < lights.lights.size(); ++i)
            if (lights.lights[i].light != nullptr && lights.lights[i].onScreen)
                RenderDeferredLight(context, lights.lights[i], material, pass, layerMap, fade);
        if (lights.hasMainLight && !lights.lights.empty() && lights.lights[0].light != nullptr)
            RenderDeferredLight(context, lights.lights[0], material, pass, layerMap, fade);
    }
    GfxStencilState off;
    device.SetStencilState(device.CreateStencilState(off), 0);
    camera.GetCommandBuffers().Execute(kCameraEventAfterLighting, context);
    device.SetWireframe(wire);
}

void DeferredDrawFullScreenPass(GfxDevice& device, Material& material, Quillon::Pass* pass)
{
    DeviceMatricesGuard matrices(device);
    if (const Quillon::ChannelAssigns* channels = SetMaterialPass(material, material.GetShader(), pass))
    {
        LoadFullScreenOrthoMatrix(0, device);
        // The sources are render textures, whose first row is the image's top.
        DrawFullScreenQuad(device, channels, !gGraphicsCaps.renderTexturesBottomUp, 1.0f, 1.0f);
    }
}

void RenderDeferredFinalPass(RenderLoopContext& context, Material& material, const DeferredTargets& targets)
{
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    device.SetInvertWinding(false);
    RenderTexture::SetActive(targets.cameraTarget);
    const bool wire = device.GetWireframe();
    device.SetWireframe(false);
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet != nullptr)
        globals.sheet->SetFloat(PropertyNameToIndex("_StencilNonBackground"), 128.0f);
    camera.ClearNoSkybox(true);
    SetGlobalRenderTexture(PropertyNameToIndex("_LightBuffer"), targets.gbuffer[3]);
    camera.GetCommandBuffers().Execute(kCameraEventBeforeFinalPass, context);
    if (Quillon::Pass* pass = DeferredMaterialPass(material, 1))
        DeferredDrawFullScreenPass(device, material, pass);
    camera.GetCommandBuffers().Execute(kCameraEventAfterFinalPass, context);
    device.SetWireframe(wire);
}

Material* DeferredShadingMaterial()
{
    return gDeferredMaterial.FromSettings(&GraphicsSettings::GetDeferred, 2);
}

bool DeferredShaderHasShadowCaster(const Shader* shader)
{
    return shader != nullptr && shader->GetShadowCasterPass() != nullptr;
}
} // namespace

// ---- Shared with the legacy path ----

bool DeferredBatchStates::Enter(BatchRenderer& batch, GfxDevice& device, const RenderQueueEntry& entry, bool& applyPending,
                                bool& batchable)
{
    const VisibleObject& object = *entry.visibleObject;
    const BatchStateKey key = MakeBatchStateKey(entry);
    const bool changed = !have || BatchStateKeyChanged(key, current);
    if (changed)
    {
        batch.Flush();
        applyPending = true;
        current = key;
        have = true;
        SetBatchLODFade(device, object.lodFade);
        SetOddNegativeScale(entry.IsMirrored());
    }
    batchable = !entry.shader->IsBatchingDisabled(object.lodFade != 0.0f ? 1 : 0);
    if (!batchable)
    {
        batch.Flush();
        applyPending = true;
    }
    return changed;
}

Material*& DeferredPathMaterialSlot::Live()
{
    if (material != nullptr && (instanceID == 0 || FindObjectInRegistry(instanceID) != static_cast<Object*>(material)))
    {
        material = nullptr;
        instanceID = 0;
    }
    return material;
}

Material* DeferredPathMaterialSlot::Keep()
{
    instanceID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

void DeferredPathMaterialSlot::Forget()
{
    if (Live() != nullptr)
        DeleteObject(material);
    material = nullptr;
    instanceID = 0;
}

const Quillon::ChannelAssigns* SetDeferredBasePass(GfxDevice& device, const RenderQueueEntry& entry, Quillon::Pass* pass,
                                                   const DeviceStencilState* stencilState, int stencilRef)
{
    const Quillon::ChannelAssigns* channels =
        SetMaterialPass(*entry.material, entry.shader, pass, entry.visibleObject->renderer->GetPropertyBlock());
    device.SetStencilState(stencilState, stencilRef);
    return channels;
}

bool PrepareDeferredFrame(RenderTexture* cameraTarget, JobFence& sorted, DeferredLayerStencilMap& map, bool& passStencil)
{
    if (cameraTarget == nullptr || !cameraTarget->Create())
    {
        CompleteJob(sorted);
        return false;
    }
    BuildDeferredLayerStencilMap(map);
    passStencil = Quillon::g_ApplyPassStencil;
    Quillon::g_ApplyPassStencil = false;
    CompleteJob(sorted);
    return true;
}

void EndDeferredBatchWalk(BatchRenderer& batch, RenderLoopContext& context, int afterEvent)
{
    batch.Flush();
    SetOddNegativeScale(false);
    context.camera->GetCommandBuffers().Execute(CameraEvent(afterEvent), context);
}

Material* DeferredPathMaterialSlot::FromSettings(BuiltinShaderSettings& (GraphicsSettings::*shader)(), int minimumPasses)
{
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return Live();
    GetRenderPathMaterial((settings->*shader)(), Live(), minimumPasses);
    return Keep();
}


int DeferredEntrySubShader(const RenderQueueEntry& entry, int group)
{
    const int own = entry.GetSubShaderIndex();
    if (own >= 0)
        return own;
    const Quillon::RuntimeShader* form = entry.shader != nullptr ? entry.shader->GetParsedForm() : nullptr;
    return form != nullptr ? form->subShaderPerPath[group] : -1;
}

void LoadDeferredLightShapes()
{
    LoadLightShapeMeshes();
}

void StartDeferredOpaqueSort(const Camera& camera, RenderQueueList& opaque, bool legacy, JobFence& done)
{
    // Coarse distance buckets unless the camera turned them off (no device here asks to skip them).
    const bool distanceSort = camera.GetOpaqueSortMode() != 2;
    SortParallel(opaque.data(), opaque.size(), RenderQueueEntryOrder{distanceSort, legacy}, done);
}

Vector4f SetDeferredFrameValues(const RenderLoopContext& context)
{
    ColorRGBAf ambient(0, 0, 0, 0);
    if (RenderSettings* settings = GetRenderSettingsPtr())
        ambient = settings->GetAmbientSkyColor();
    if (::GetActiveColorSpace() == 1)
        ambient = ColorRGBAf(GammaToLinearSpace(ambient.r), GammaToLinearSpace(ambient.g), GammaToLinearSpace(ambient.b), ambient.a);
    SetGlobalShaderVector("zorvo_Ambient", Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
    // Shadow fade vector: from the shadow distance s and the fade distance d of the fade centre; without
    // a fade distance (shadows off) y is infinite and w 1.
    const CullingOutput* output = context.cullingOutput;
    if (output != nullptr && output->shadows != nullptr && output->shadows->enabled && context.camera != nullptr)
    {
        Vector4f centre;
        float d = 0.0f, radius = 0.0f;
        ComputeShadowFadeCenter(output->shadows->data, centre, d, radius);
        SetGlobalShaderVector("zorvo_ShadowFadeCenterAndType", centre);
        float s = 0.0f, far = 0.0f;
        context.camera->GetShadowDistance(s, far);
        if (d > 0.0f && s > 0.0f)
            return Vector4f(0.0f, far / s, 1.0f / (0.2f * s), -(d - 0.2f * s) / (0.2f * s));
    }
    return Vector4f(0.0f, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
}

void BuildDeferredLayerStencilMap(DeferredLayerStencilMap& layerMap)
{
    int* map = layerMap.map;
    uint32_t all = 0xFFFFFFFFu;
    bool any = false;
    for (Light* light = GetFirstListedLight(); light != nullptr; light = light->GetNextListed())
    {
        any = true;
        if (light->GetCullingMask() != 0)
            all &= light->GetCullingMask();
    }
    const uint32_t mask = any ? ~all : 0u;
    map[0] = int(mask);
    int next = 3, count = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        map[layer + 1] = -1;
        if ((mask & (1u << layer)) == 0)
            continue;
        ++count;
        if (next >= 0)
            map[layer + 1] = next--;
    }
    map[33] = count;
}

int GetDeferredLightExcludeBits(uint32_t mask, const DeferredLayerStencilMap& layerMap)
{
    if (mask == 0xFFFFFFFFu)
        return 0;
    int bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((mask & (1u << layer)) == 0 && layerMap.map[layer + 1] >= 0)
            bits |= 1 << layerMap.map[layer + 1];
    return bits;
}

const DeviceStencilState* CreateDeferredBaseStencilState(GfxDevice& device)
{
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.readMask = 255;
    stencil.writeMask = 239;
    stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncAlways;
    stencil.stencilPassOpFront = stencil.stencilPassOpBack = kStencilOpReplace;
    return device.CreateStencilState(stencil);
}

int DeferredEntryStencilMark(const RenderLoopContext& context, const RenderQueueEntry& entry, const DeferredLayerStencilMap& map,
                             float shadowDistance, bool& beyond)
{
    const VisibleObject& object = *entry.visibleObject;
    const Matrix4x4f& view = context.viewMatrix;
    const Vector3f depthRow(std::fabs(view.Get(2, 0)), std::fabs(view.Get(2, 1)), std::fabs(view.Get(2, 2)));
    const float v = entry.viewDepth;
    beyond = v > shadowDistance && v - Dot(depthRow, object.worldAABB.m_Extent) > shadowDistance;
    return ComputeDeferredStencilMark(DeferredHasBakedLighting(*object.renderer), beyond, map.BitOfLayer(object.renderer->GetLayer()));
}

void BindAndClearDeferredTarget(RenderTexture* color, RenderTexture* cameraTarget, bool keepDepth, uint32_t flags)
{
    RenderSurfaceHandle surface = color->GetColorSurface();
    RenderTexture::SetActiveSurfaces(1, &surface, cameraTarget->GetDepthSurface(), &color, 0, -1, flags);
    DeferredClearBound(keepDepth);
}

void RenderForwardObjectsIntoDeferredDepth(RenderLoopContext& context, RenderTexture* cameraTarget, const RenderQueueList& leftovers,
                                           RenderTexture* color, bool allLeftovers)
{
    RenderQueueList kept(kMemTempAlloc);
    if (allLeftovers)
        kept = leftovers;
    else
    {
        // Only what receives shadows and can be drawn depth-only matters to the shadow collection.
        for (const RenderQueueEntry& entry : leftovers)
            if (entry.visibleObject->renderer->GetReceiveShadows() && DeferredShaderHasShadowCaster(entry.shader))
                kept.push_back(entry);
    }
    if (kept.empty() || color == nullptr)
        return;
    RenderSurfaceHandle surface = color->GetColorSurface();
    RenderTexture::SetActiveSurfaces(1, &surface, cameraTarget->GetDepthSurface(), &color, 0, -1, 0);
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(context.viewMatrix);
    RenderListDepthOnly(kept, nullptr, -1);
    device.SetInvertWinding(false);
}

RenderTexture* CopyDeferredDepthTexture(RenderLoopContext& context, RenderTexture* cameraTarget, bool& copied)
{
    copied = false;
    GfxDevice& device = GetGfxDevice();
    const GfxDeviceRenderer renderer = device.GetRenderer();
    if (renderer != RendererOpenGLES3x && renderer != RendererOpenGLCore)
        return nullptr;
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* depth = pool != nullptr ? pool->Get(-1, -1, cameraTarget->GetDepthFormat(), kRTFormatDepth, kTempRTDepthSurfaceOption, kRTReadWriteLinear, 1) : nullptr;
    if (depth == nullptr)
        return nullptr;
    depth->SetName("Deferred Depth");
    depth->SetFilterMode(0);
    depth->Create();
    context.SetBuiltinTarget(kBuiltinSlotDeferredDepth, depth);
    device.ResolveDepthIntoTexture(depth->GetColorSurface(), depth->GetDepthSurface());
    copied = true;
    return depth;
}

void BindDeferredDepthTexture(RenderTexture* depth, RenderTexture* cameraTarget)
{
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    if (globals.sheet == nullptr || depth == nullptr)
        return;
    const TextureID id = depth->HasDepthTexture() && !RenderTexture::IsDepthFormat(depth->GetColorFormat()) ? depth->GetDepthTextureID()
                                                                                                           : depth->GetTextureID();
    const int w = cameraTarget->GetWidth(), h = cameraTarget->GetHeight();
    globals.sheet->SetTextureFromID(PropertyNameToIndex("_CameraDepthTexture"), int32_t(id), w, h, w > 0 ? 1.0f / float(w) : 1.0f,
                                    h > 0 ? 1.0f / float(h) : 1.0f, 1.0f, 1.0f);
}

RenderTexture* RenderCombinedDepthNormals(RenderLoopContext& context)
{
    if (gCombineDepthNormalsMaterial.Live() == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-CombineDepthNormals") : nullptr;
        if (shader == nullptr)
            return nullptr;
        gCombineDepthNormalsMaterial.Live() = Material::CreateFromShader(shader, 61);
    }
    Material* combine = gCombineDepthNormalsMaterial.Keep();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    Quillon::Pass* pass = combine != nullptr ? DeferredMaterialPass(*combine, 0) : nullptr;
    RenderTexture* texture = pool != nullptr && pass != nullptr ? pool->Get(-1, -1, 0, kRTFormatARGB32, 0, kRTReadWriteLinear, 1) : nullptr;
    if (texture == nullptr)
        return nullptr;
    texture->SetName("Camera DepthNormals");
    texture->SetFilterMode(0);
    texture->Create();
    RenderTexture::SetActive(texture);
    GfxDevice& device = GetGfxDevice();
    device.Clear(kClearColor, ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), 1.0f, 0);
    DeferredDrawFullScreenPass(device, *combine, pass);
    context.SetBuiltinTarget(kBuiltinSlotCombinedDepthNormals, texture);
    SetGlobalRenderTexture(PropertyNameToIndex("_CameraDepthNormalsTexture"), texture);
    return texture;
}

// ---- Deferred shading ----


int ComputeDeferredStencilMark(bool bakedLighting, bool beyondShadowDistance, int layerStencilBit)
{
    int mark = 128;
    if (!bakedLighting)
        mark |= 64;
    if (beyondShadowDistance)
        mark |= 32;
    if (layerStencilBit >= 0 && layerStencilBit <= 3)
        mark |= 1 << layerStencilBit;
    return mark;
}

void ForgetDeferredShadingMaterial()
{
    gDeferredMaterial.Forget();
    gCombineDepthNormalsMaterial.Forget();
}

bool IsDeferredShadingAvailable()
{
    if (!IsGfxDeviceCreated() || gGraphicsCaps.maxMRTs < kBuiltinSlotGBufferCount || !gGraphicsCaps.hasNativeDepthTexture)
        return false;
    GraphicsSettings* settings = GetGraphicsSettingsPtr();
    return settings != nullptr && settings->GetDeferred().m_Shader.GetInstanceID() != 0;
}

bool CanRenderDeferred(const Camera& camera)
{
    const RenderTexture* target = camera.GetCurrentTarget();
    return target != nullptr && target->GetDepthSurface() != nullptr;
}

bool RenderDeferredShading(RenderLoopContext& context, RenderQueueList& opaque, RenderQueueList& leftovers, DeferredPathOutputs& outputs)
{
    outputs = DeferredPathOutputs();
    Material* material = DeferredShadingMaterial();
    if (material == nullptr)
        return false;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();

    JobFence sorted;
    StartDeferredOpaqueSort(camera, opaque, false, sorted);

    const Vector4f fade = SetDeferredFrameValues(context);
    SetGlobalShaderVector("zorvo_LightmapFade", Vector4f(fade.x, fade.y, 1.0f, 1.0f));

    DeferredTargets targets;
    targets.cameraTarget = camera.GetCurrentTarget();
    targets.hdr = camera.GetUsingHDR();
    DeferredLayerStencilMap layerMap;
    bool passStencil = false;
    if (!PrepareDeferredFrame(targets.cameraTarget, sorted, layerMap, passStencil))
        return false;
    if (!DeferredCreateGBuffer(context, targets))
    {
        Quillon::g_ApplyPassStencil = passStencil;
        return false;
    }
    RenderDeferredGBuffer(context, opaque, targets, layerMap, leftovers);
    outputs.depth = targets.gbuffer[0];

    // Leftovers that receive shadows, or all of them for the camera's depth texture, add their depth
    // before it is copied.
    const bool depthWanted = (camera.GetDepthTextureMode() & kDepthTextureModeDepth) != 0;
    if (gGraphicsCaps.hasDepthTexture && depthWanted)
    {
        RenderForwardObjectsIntoDeferredDepth(context, targets.cameraTarget, leftovers, targets.gbuffer[0], depthWanted);
        if (targets.hdr)
            RenderTexture::SetActive(targets.cameraTarget);
    }
    bool copied = false;
    if (RenderTexture* depth = CopyDeferredDepthTexture(context, targets.cameraTarget, copied))
        outputs.depth = depth;
    outputs.depthCopied = copied;
    if (gGraphicsCaps.hasDepthTexture && copied)
        BindDeferredDepthTexture(outputs.depth, targets.cameraTarget);

    static const char* const kNames[kBuiltinSlotGBufferCount] = {"_CameraGBufferTexture0", "_CameraGBufferTexture1",
                                                                 "_CameraGBufferTexture2", "_CameraGBufferTexture3"};
    for (int i = 0; i < kBuiltinSlotGBufferCount; ++i)
        SetGlobalRenderTexture(PropertyNameToIndex(kNames[i]), targets.gbuffer[i]);

    RenderTexture* reflections = nullptr;
    RenderDeferredReflections(context, targets.cameraTarget, &reflections);
    ComposeDeferredReflections(context, reflections, targets.LightBuffer());

    SetGlobalShaderVector("zorvo_LightmapFade", fade);
    RenderDeferredLights(context, *material, targets, layerMap, fade, leftovers);
    Quillon::g_ApplyPassStencil = passStencil;
    if (targets.hdr)
    {
        camera.GetCommandBuffers().Execute(kCameraEventBeforeFinalPass, context);
        camera.GetCommandBuffers().Execute(kCameraEventAfterFinalPass, context);
    }
    else
        RenderDeferredFinalPass(context, *material, targets);

    if ((camera.GetDepthTextureMode() & kDepthTextureModeDepthNormals) != 0)
        outputs.depthNormals = RenderCombinedDepthNormals(context);

    RenderTexture::SetActive(targets.cameraTarget);
    if (camera.GetClearStencilAfterLighting())
        device.Clear(kClearStencil, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    device.SetViewMatrix(context.viewMatrix);
    device.SetInvertWinding(false);
    SetOddNegativeScale(false);
    return true;
}
