#include "Runtime/Camera/RenderLoopDeferredReflections.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCommandBuffers.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderLoopDeferred.h"
#include "Runtime/Camera/RenderLoopDeferredShared.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/GraphicsSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Log.h"

namespace
{
DeferredPathMaterialSlot gReflectionsMaterial;
int gReflectionsCubeMeshID = 0;

Material* ReflectionsMaterial()
{
    return gReflectionsMaterial.FromSettings(&GraphicsSettings::GetDeferredReflections, 1);
}

// Passes of the first subshader (the compose pass needs two).
const Quillon::SubShader* ReflectionsSubShader(Material& material)
{
    Shader* shader = material.GetShader();
    const Quillon::RuntimeShader* form = shader != nullptr ? shader->GetParsedForm() : nullptr;
    if (form == nullptr || form->subShaders.empty())
        return nullptr;
    return form->subShaders[0];
}

Quillon::Pass* ReflectionsPass(Material& material, int index)
{
    const Quillon::SubShader* sub = ReflectionsSubShader(material);
    return sub != nullptr && index < int(sub->passes.size()) ? sub->passes[size_t(index)] : nullptr;
}

Mesh* ReflectionsCubeMesh()
{
    if (gReflectionsCubeMeshID == 0 || FindObjectInRegistry(gReflectionsCubeMeshID) == nullptr)
    {
        Object* mesh = GetBuiltinResourceManager().GetResource(ClassID_Mesh, "Cube.fbx");
        gReflectionsCubeMeshID = mesh != nullptr ? mesh->GetInstanceID() : 0;
    }
    return gReflectionsCubeMeshID != 0 ? dynamic_object_cast<Mesh>(FindObjectInRegistry(gReflectionsCubeMeshID)) : nullptr;
}

void ReflectionsBindBuiltinTexture(const char* name, const Texture* texture)
{
    SetBuiltinShaderTexture(name, texture != nullptr ? int32_t(texture->GetTextureID()) : 0,
                            texture != nullptr ? texture->GetDimension() : kTexDimCube);
}

struct ReflectionSource
{
    const Texture* texture;
    Vector4f hdr, boxMin, boxMax, probePosition, blendDistance;
};

void ReflectionsSetVector(MaterialPropertyBlock& block, const char* name, const Vector4f& value)
{
    SetGlobalShaderVector(name, value);
    const float v[4] = {value.x, value.y, value.z, value.w};
    block.AddVector(PropertyNameToIndex(name), v);
}

// Into the device's built-in values and the batch's property block, which the next pass applies.
void ReflectionsSetSource(BatchRenderer& batch, const ReflectionSource& source)
{
    MaterialPropertyBlock& block = batch.GetPropertyBlock();
    block.Clear(); // values of a source that was never drawn are superseded
    ReflectionsBindBuiltinTexture("zorvo_SpecCube0", source.texture);
    block.AddTexture(PropertyNameToIndex("zorvo_SpecCube0"), source.texture != nullptr ? source.texture->GetDimension() : kTexDimCube,
                     source.texture != nullptr ? int32_t(source.texture->GetTextureID()) : 0);
    ReflectionsSetVector(block, "zorvo_SpecCube0_HDR", source.hdr);
    ReflectionsSetVector(block, "zorvo_SpecCube0_BoxMin", source.boxMin);
    ReflectionsSetVector(block, "zorvo_SpecCube0_BoxMax", source.boxMax);
    ReflectionsSetVector(block, "zorvo_SpecCube0_ProbePosition", source.probePosition);
    ReflectionsSetVector(block, "zorvo_SpecCube1_ProbePosition", source.blendDistance);
}

// Sets the pass, then the source's values that wait in the batch's block.
const Quillon::ChannelAssigns* ReflectionsApplyPass(BatchRenderer& batch, Material& material, Quillon::Pass* pass)
{
    const Quillon::ChannelAssigns* channels = SetMaterialPass(material, material.GetShader(), pass);
    if (channels != nullptr)
        batch.FlushPropertyBlock();
    return channels;
}

void ReflectionsSetAsQuad(float asQuad)
{
    SetGlobalShaderVector("_LightAsQuad", Vector4f(asQuad, asQuad, asQuad, asQuad));
}

void ReflectionsSetBlend(Material& material, float src, float dst)
{
    material.SetFloat(PropertyNameToIndex("_SrcBlend"), src);
    material.SetFloat(PropertyNameToIndex("_DstBlend"), dst);
}

const DeviceStencilState* ReflectionsStencil(GfxDevice& device, int readMask, int writeMask, bool zeroOps)
{
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.readMask = uint8_t(readMask);
    stencil.writeMask = uint8_t(writeMask);
    stencil.stencilFuncFront = stencil.stencilFuncBack = kFuncEqual;
    if (zeroOps)
    {
        stencil.stencilPassOpFront = stencil.stencilFailOpFront = stencil.stencilZFailOpFront = kStencilOpZero;
        stencil.stencilPassOpBack = stencil.stencilFailOpBack = stencil.stencilZFailOpBack = kStencilOpZero;
    }
    return device.CreateStencilState(stencil);
}

// The quad faces either way depending on the target's flip: drawn without culling.
void ReflectionsDrawFullQuad(Camera& camera, const Quillon::ChannelAssigns* channels)
{
    GfxDevice& device = GetGfxDevice();
    GfxRasterState raster;
    raster.cullMode = kCullOff;
    device.SetRasterState(device.CreateRasterState(raster));
    DrawDeferredViewportQuadWithRays(camera, channels, 0, 1, 0, 1, camera.GetProjectionNear() * 1.001f);
}
} // namespace

bool CompareProbesForDeferredReflections(const ReflectionProbe* a, const ReflectionProbe* b)
{
    const int importanceA = a != nullptr ? a->GetImportance() : 1;
    const int importanceB = b != nullptr ? b->GetImportance() : 1;
    if (importanceA != importanceB)
        return importanceA < importanceB;
    const float sizeA = a != nullptr ? SqrMagnitude(a->GetExtents()) : 0.0f;
    const float sizeB = b != nullptr ? SqrMagnitude(b->GetExtents()) : 0.0f;
    return sizeA > sizeB;
}

void ForgetDeferredReflectionsMaterial()
{
    gReflectionsMaterial.Forget();
}

void RenderDeferredReflections(RenderLoopContext& context, RenderTexture* cameraTarget, RenderTexture** output)
{
    *output = nullptr;
    Material* material = ReflectionsMaterial();
    if (material == nullptr)
    {
        LogMessage("Failed to create deferred reflections materials", 0, __FILE__, __LINE__, kModeWarning, 0);
        return;
    }
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    int format = 0;
    if (camera.GetUsingHDR() && gGraphicsCaps.supportsRenderTextureFormat[kRTFormatARGBHalf])
        format = kRTFormatARGBHalf;
    else if (gGraphicsCaps.supportsRenderTextureFormat[8])
        format = 8;
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    RenderTexture* reflections = pool != nullptr ? pool->Get(-1, -1, 0, format, 0, 0, 1) : nullptr;
    if (reflections == nullptr)
    {
        const std::string message = "Failed to create RenderTexture with format " + std::to_string(format);
        LogMessage(message.c_str(), 0, __FILE__, __LINE__, kModeWarning, 0);
        return;
    }
    reflections->SetName("Deferred Reflections");
    reflections->SetFilterMode(0);
    reflections->Create();
    *output = reflections;
    context.SetBuiltinTarget(kBuiltinSlotDeferredReflections, reflections);
    RenderSurfaceHandle color = reflections->GetColorSurface();
    RenderTexture::SetActiveSurfaces(1, &color, cameraTarget->GetDepthSurface(), &reflections, 0, -1, 0);
    device.Clear(1, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);
    camera.GetCommandBuffers().Execute(kCameraEventBeforeReflections, context);

    const float nearPlane = camera.GetProjectionNear();
    const float farPlane = camera.GetProjectionFar();
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    Vector3f forward(-cameraToWorld.Get(0, 2), -cameraToWorld.Get(1, 2), -cameraToWorld.Get(2, 2));
    const float length = Magnitude(forward);
    forward = length > 1e-5f ? forward / length : Vector3f(0, 0, 0);
    const Vector3f cameraPosition = camera.GetPosition();

    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = kFuncGreater;
    const DeviceDepthState* depthGreater = device.CreateDepthState(depth);
    depth.depthFunc = kFuncAlways;
    const DeviceDepthState* depthAlways = device.CreateDepthState(depth);
    GfxRasterState raster;
    raster.cullMode = kCullFront;
    const DeviceRasterState* cullFront = device.CreateRasterState(raster);
    GfxStencilState stencil;
    stencil.stencilEnable = 0;
    stencil.readMask = stencil.writeMask = 255;
    const DeviceStencilState* stencilOff = device.CreateStencilState(stencil);
    device.SetStencilState(stencilOff, 0);

    Mesh* cube = ReflectionsCubeMesh();
    Quillon::Pass* pass = ReflectionsPass(*material, 0);
    const float inf = std::numeric_limits<float>::infinity();
    {
        BatchRenderer batch;
        DeviceMatricesGuard matrices(device);
        device.SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));

        // The default reflection over every pixel.
        ReflectionProbes& manager = GetReflectionProbes();
        ReflectionsSetSource(batch, {manager.GetDefaultTexture(), manager.GetDefaultHDRDecodeValues(), Vector4f(-inf, -inf, -inf, 1),
                              Vector4f(inf, inf, inf, 1), Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 1)});
        ReflectionsSetAsQuad(1.0f);
        ReflectionsSetBlend(*material, 1.0f, 0.0f);
        if (pass != nullptr)
            if (const Quillon::ChannelAssigns* channels = ReflectionsApplyPass(batch, *material, pass))
            {
                device.SetDepthState(depthAlways);
                ReflectionsDrawFullQuad(camera, channels);
            }

        // Probes, blended over it in drawing order.
        dynamic_array<ReflectionProbe*> probes(manager.GetProbes());
        std::sort(probes.begin(), probes.end(), CompareProbesForDeferredReflections);
        ReflectionsSetBlend(*material, 5.0f, 10.0f);
        for (ReflectionProbe* probe : probes)
        {
            if (probe == nullptr || pass == nullptr)
                continue;
            const float blend = probe->GetBlendDistance();
            const Vector3f center = probe->GetCenter();
            const Vector3f extents = probe->GetExtents();
            const Vector3f widened = extents + Vector3f(blend, blend, blend);
            const float radius = Magnitude(widened);
            const Vector3f position = probe->GetPosition();
            const Vector3f lo = center - extents, hi = center + extents;
            ReflectionsSetSource(batch, {probe->GetTexture(), probe->GetHDRDecodeValues(), Vector4f(lo.x, lo.y, lo.z, 1), Vector4f(hi.x, hi.y, hi.z, 1),
                                  Vector4f(position.x, position.y, position.z, probe->GetBoxProjection() ? 1.0f : 0.0f),
                                  Vector4f(0, 0, 0, std::max(blend, 0.001f))});
            Matrix4x4f volume;
            volume.SetTranslate(center);
            volume.Scale(widened * 2.0f);

            const float z = Dot(center - cameraPosition, forward);
            const bool nearCut = nearPlane * 1.001f >= z - radius;
            const bool farCut = farPlane * 0.999f <= z + radius;
            // Without the cube mesh every probe is drawn as a quad over the covered pixels.
            const bool asQuad = (nearCut && farCut) || cube == nullptr;
            ReflectionsSetAsQuad(asQuad ? 1.0f : 0.0f);
            const bool mark = !nearCut && !farCut && cube != nullptr;
            if (mark)
            {
                if (const Quillon::ChannelAssigns* channels = ReflectionsApplyPass(batch, *material, pass))
                {
                    SetupDeferredVolumeStencilMark(device, 0, 128);
                    DrawUtil::DrawMeshWithMatrix(*channels, *cube, volume, -1, 1);
                }
                GfxBlendState blendState;
                blendState.renderTargetWriteMask = 15;
                blendState.srcBlend = kBlendOne;
                blendState.dstBlend = kBlendZero;
                device.SetBlendState(device.CreateBlendState(blendState));
            }
            const Quillon::ChannelAssigns* channels = ReflectionsApplyPass(batch, *material, pass);
            if (channels == nullptr)
                continue;
            if (asQuad)
            {
                device.SetStencilState(ReflectionsStencil(device, 128, 255, false), 128);
                ReflectionsDrawFullQuad(camera, channels);
                continue;
            }
            if (nearCut)
            {
                device.SetRasterState(cullFront);
                device.SetDepthState(depthGreater);
            }
            if (mark)
                device.SetStencilState(ReflectionsStencil(device, 144, 16, true), 144);
            else
                device.SetStencilState(ReflectionsStencil(device, 128, 255, false), 128);
            DrawUtil::DrawMeshWithMatrix(*channels, *cube, volume, -1, 1);
        }
    }
    device.SetStencilState(stencilOff, 0);
    camera.GetCommandBuffers().Execute(kCameraEventAfterReflections, context);
}

void ComposeDeferredReflections(RenderLoopContext& context, RenderTexture* reflections, RenderTexture* lightAccumulation)
{
    Material* material = ReflectionsMaterial();
    const Quillon::SubShader* sub = material != nullptr ? ReflectionsSubShader(*material) : nullptr;
    if (sub == nullptr || sub->passes.size() < 2)
        return;
    Camera& camera = *context.camera;
    const bool hdr = camera.GetUsingHDR();
    ReflectionsSetBlend(*material, hdr ? 1.0f : 2.0f, hdr ? 1.0f : 0.0f);
    SetGlobalRenderTexture(PropertyNameToIndex("_CameraReflectionsTexture"), reflections);
    ReflectionsSetAsQuad(1.0f);
    RenderTexture::SetActive(lightAccumulation);
    GfxDevice& device = GetGfxDevice();
    DeviceMatricesGuard matrices(device);
    device.SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    if (const Quillon::ChannelAssigns* channels = SetMaterialPass(*material, material->GetShader(), sub->passes[1]))
        ReflectionsDrawFullQuad(camera, channels);
}
