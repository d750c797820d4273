// Image filters and the blit they draw with.
#include "Runtime/Camera/ImageFilters.h"

#include <algorithm>
#include <cstdio>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderingServices.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Mono/BuiltinResourceManager.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ShaderBridge/GfxShaderDevice.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/TargetClear.h"
#include "Runtime/Utilities/Log.h"

namespace
{
// What the running chain tells blits inside a filter.
struct ImageFilterChainState
{
    bool insideFilter = false;
    RenderTexture* source = nullptr;
    RenderTexture* finalDestination = nullptr;
};
ImageFilterChainState gImageFilterChain;
PPtr<Material> gImageFilterBlitMaterial;

bool ImageFiltersUsable()
{
    return gGraphicsCaps.npotRenderTextureSupport > 0 && RenderTexture::IsEnabled();
}

int ImageFilterOrder(const ImageFilter& filter)
{
    if (filter.object == nullptr)
        return 0;
    Zorvo::GameObject* go = filter.object->GetGameObjectPtr();
    return go != nullptr ? go->GetComponentIndex(filter.object) : 0;
}

// The surfaces a filter's destination is drawn through. Inside a filter, the chain's final destination
// of the source's size shares the source's depth buffer.
bool GetImageFilterSurfaces(RenderTexture* texture, RenderSurfaceHandle& color, RenderSurfaceHandle& depth)
{
    GfxDevice& device = GetGfxDevice();
    if (texture == nullptr)
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        return true;
    }
    if (!texture->IsCreated() && !texture->Create())
        return false;
    RenderTexture* source = gImageFilterChain.source;
    if (texture == gImageFilterChain.finalDestination && gImageFilterChain.insideFilter && source != nullptr &&
        source->GetWidth() == texture->GetWidth() && source->GetHeight() == texture->GetHeight() &&
        (source->IsCreated() || source->Create()))
    {
        color = texture->GetColorSurface();
        depth = source->GetDepthSurface();
        return true;
    }
    color = texture->GetColorSurface();
    depth = texture->GetDepthSurface();
    return true;
}
} // namespace

RenderTexture* GetImageFilterTemporary(bool depth, bool hdr, int antiAliasing, bool halfWidth, bool halfHeight)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* texture = pool->Get(halfWidth ? -2 : -1, halfHeight ? -2 : -1, depth ? 2 : 0,
                                       hdr ? device.GetDefaultHDRRTFormat() : device.GetDefaultRTFormat(), 0, 0,
                                       std::max(1, antiAliasing));
    if (texture == nullptr)
        return nullptr;
    texture->SetFlipForTarget(true);
    texture->SetName("ImageEffects Temp");
    return texture;
}

ImageFilters::~ImageFilters()
{
    ReleaseTemporaries();
}

void ImageFilters::Add(const ImageFilter& filter)
{
    std::vector<ImageFilter>& list = filter.opaque ? m_Opaque : m_Normal;
    const int order = ImageFilterOrder(filter);
    auto at = list.begin();
    while (at != list.end() && ImageFilterOrder(*at) <= order)
        ++at;
    list.insert(at, filter);
}

void ImageFilters::Remove(Zorvo::Component* object, ImageFilterCallback callback)
{
    auto same = [&](const ImageFilter& f) { return f.object == object && f.callback == callback; };
    m_Opaque.erase(std::remove_if(m_Opaque.begin(), m_Opaque.end(), same), m_Opaque.end());
    m_Normal.erase(std::remove_if(m_Normal.begin(), m_Normal.end(), same), m_Normal.end());
}

void ImageFilters::Prepare(bool usesIntermediate, bool hdr, int antiAliasing)
{
    if (IsEmpty() && !usesIntermediate)
        return;
    if (!ImageFiltersUsable())
    {
        LogMessageOnce("can't use image filters (npot-RT are not supported or RT are disabled completely)", kModeError, 0);
        return;
    }
    ReleaseTemporaries();
    bool opaqueToLDR = false;
    for (const ImageFilter& f : m_Opaque)
        opaqueToLDR = opaqueToLDR || f.transformsToLDR;
    m_First = GetImageFilterTemporary(true, hdr, antiAliasing);
    m_Second = GetImageFilterTemporary(false, hdr && !opaqueToLDR, antiAliasing);
}

RenderTexture* ImageFilters::GetTarget(bool usesIntermediate, bool needsResolve) const
{
    if (m_Opaque.empty() || (m_Normal.empty() && !usesIntermediate) || (!usesIntermediate && needsResolve))
        return m_First;
    return m_Second;
}

void ImageFilters::ReleaseTemporary(RenderTexture*& texture)
{
    if (texture == nullptr)
        return;
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        pool->Release(texture);
    if (m_LastDestination == texture)
        m_LastDestination = nullptr;
    texture = nullptr;
}

void ImageFilters::ReleaseTemporaries()
{
    ReleaseTemporary(m_First);
    ReleaseTemporary(m_Second);
}

RenderTexture* ImageFilters::SwitchToLDR(RenderTexture* scratch)
{
    RenderTexture* ldr = GetImageFilterTemporary(false, false, 1);
    if (scratch != nullptr)
    {
        if (scratch == m_First)
            m_First = ldr;
        else if (scratch == m_Second)
            m_Second = ldr;
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->Release(scratch);
    }
    return ldr;
}

void ImageFilters::Run(RenderTexture* finalDestination, bool usesIntermediate, bool opaquePass, bool needsResolve, bool hdr)
{
    if (!ImageFiltersUsable())
        return;
    GfxDevice& device = GetGfxDevice();
    m_LastDestination = RenderTexture::GetActive();
    RenderTexture* destination = finalDestination;
    RenderTexture* source;
    if (opaquePass)
    {
        source = m_First;
        if (usesIntermediate || (!needsResolve && !m_Normal.empty()))
            destination = m_Second;
    }
    else
        source = GetTarget(usesIntermediate, needsResolve);

    const ImageFilterChainState saved = gImageFilterChain;
    gImageFilterChain.insideFilter = false;
    gImageFilterChain.source = source;
    gImageFilterChain.finalDestination = destination;

    const std::vector<ImageFilter> list = opaquePass ? m_Opaque : m_Normal;
    RenderTexture* const firstSource = source;
    RenderTexture* scratch = nullptr;
    std::vector<RenderTexture*> scratches;
    bool chainHDR = hdr;
    for (size_t k = 0; k < list.size(); ++k)
    {
        const ImageFilter& filter = list[k];
        RenderTexture* target;
        if (k + 1 == list.size())
            target = destination;
        else
        {
            if (filter.transformsToLDR && chainHDR)
            {
                scratch = SwitchToLDR(scratch);
                chainHDR = false;
            }
            if (scratch == nullptr)
                scratch = GetImageFilterTemporary(false, chainHDR, 1);
            if (scratch != nullptr && std::find(scratches.begin(), scratches.end(), scratch) == scratches.end())
                scratches.push_back(scratch);
            target = scratch;
        }

        gImageFilterChain.insideFilter = true;
        gImageFilterChain.source = source;
        RenderSurfaceHandle color = nullptr, depth = nullptr;
        if (GetImageFilterSurfaces(target, color, depth))
        {
            // The destination's old colour is not marked as unneeded: on the GL ES device that mark clears
            // a temporary the camera goes on drawing into after the opaque filters.
            if (depth != nullptr)
            {
                const bool shared = (source != nullptr && source->GetDepthSurface() == depth) || depth == device.GetBackBufferDepthSurface();
                if (shared)
                    device.IgnoreNextUnresolveOnRS(depth);
                else
                    device.DiscardContents(depth);
            }
            if (filter.callback != nullptr)
                filter.callback(filter.object, source, target);
        }
        gImageFilterChain.insideFilter = false;
        if (hdr && filter.transformsToLDR && source != nullptr && !chainHDR && source != m_First && source != m_Second)
        {
            if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
                pool->Release(source);
            scratches.erase(std::remove(scratches.begin(), scratches.end(), source), scratches.end());
            source = nullptr;
        }
        if (source != nullptr)
            source->SetFlipForTarget(true);
        RenderTexture* next = target;
        scratch = source;
        source = next;
    }

    const bool copied = usesIntermediate && !opaquePass && list.empty();
    if (copied)
        ImageFilterBlitCopy(firstSource, destination);

    if (firstSource != nullptr && firstSource->GetDepthSurface() != nullptr && destination != nullptr)
    {
        RenderSurfaceHandle active = device.GetActiveRenderDepthSurface();
        RenderSurfaceHandle own = firstSource->GetDepthSurface();
        if (active != nullptr && active != own && active->width == own->width && active->height == own->height &&
            active->samples == own->samples)
        {
            RenderSurfaceHandle colors[1] = {device.GetActiveRenderColorSurface(0)};
            RenderTexture* textures[1] = {RenderTexture::GetActive()};
            RenderTexture::SetActiveSurfaces(1, colors, own, textures, 0, -1, 0);
        }
    }

    if (!list.empty() || copied)
        m_LastDestination = destination;
    if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
        for (RenderTexture* t : scratches)
            if (t != m_First && t != m_Second && t != destination)
                pool->Release(t);
    if (!opaquePass)
        ReleaseTemporaries();
    gImageFilterChain = saved;
}

Material* GetImageFilterBlitMaterial()
{
    if (Material* material = gImageFilterBlitMaterial)
        return material;
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapperPtr())
        shader = mapper->FindShader("Hidden/BlitCopy");
    if (shader == nullptr)
        shader = dynamic_object_cast<Shader>(GetBuiltinResourceManager().GetResource(ClassID_Shader, "Internal-BlitCopy.shader"));
    if (shader == nullptr)
    {
        LogMessage("Unable to use Blit. Shader is not yet initialized!", 0, __FILE__, __LINE__, kModeError, 0);
        return nullptr;
    }
    Material* material = Material::CreateFromShader(shader, 61);
    gImageFilterBlitMaterial = PPtr<Material>(material);
    return material;
}

void ForgetImageFilterBlitMaterial()
{
    // The material is the blit's own: it goes with the slot, so that forgetting it again and again
    // (a device reload each time) leaves no material behind.
    if (Material* material = gImageFilterBlitMaterial)
        DeleteObject(material);
    gImageFilterBlitMaterial = PPtr<Material>();
}

void ImageFilterBlit(Texture* source, RenderTexture* destination, Material* material, int pass, bool setTarget, int face)
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture* active = RenderTexture::GetActive();
    const bool resolve = active != nullptr && active->GetAntiAliasing() > 1;
    if (resolve || setTarget)
    {
        RenderSurfaceHandle color = nullptr, depth = nullptr;
        if (GetImageFilterSurfaces(destination, color, depth))
        {
            RenderTexture* textures[1] = {destination};
            RenderTexture::SetActiveSurfaces(1, &color, depth, textures, 0, face, resolve ? 2 : 0);
            // A texture is covered whole, except the current camera's own target texture; that and
            // the screen over the current camera's rectangle.
            Camera* camera = GetCurrentCamera();
            if (destination != nullptr && (camera == nullptr || destination != camera->GetTargetTexture()))
                device.SetViewport(RectInt{0, 0, destination->GetWidth(), destination->GetHeight()});
            else if (camera != nullptr)
                device.SetViewport(RoundRectToRectInt(camera->ComputePixelRect()));
        }
    }
    // The target is set even when there is nothing to draw with, so that what follows draws there.
    if (material == nullptr)
        return;
    const int32_t mainTex = PropertyNameToIndex("_MainTex");
    const bool setMainTex = source != nullptr && material->HasProperty(mainTex);
    if (setMainTex)
        material->SetTexture(mainTex, source->GetInstanceID());
    // Render textures are drawn with the projection's y inverted, so their first row is the image's
    // top: read them upside down to put the image upright wherever it goes.
    const bool flip = source != nullptr && (source->GetTexelSizeY() < 0 || !gGraphicsCaps.renderTexturesBottomUp);

    // A source whose device texture is larger than its data (a video frame in a bigger allocation) is
    // read over its used part only.
    float uExtent = 1.0f, vExtent = 1.0f;
    if (source != nullptr && source->GetGLWidth() > 0 && source->GetGLHeight() > 0)
    {
        uExtent = float(source->GetDataWidth()) / float(source->GetGLWidth());
        vExtent = float(source->GetDataHeight()) / float(source->GetGLHeight());
    }

    DeviceMatricesGuard matrices(device);
    LoadFullScreenOrthoMatrix(0, device, -1.0f, 100.0f);
    const int passCount = material->GetPassCount();
    Shader* shader = material->GetShader();
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    Quillon::GlobalShaderProperties& globals = Quillon::GetGlobalShaderProperties();
    auto drawPass = [&](int p) {
        if (material->SetPass(p, globals, subShader) == nullptr || material->LastPassSkipped())
            return;
        ApplyGfxShaderValues(material->GetProperties(), globals);
        DrawFullScreenQuad(device, GetGfxShaderChannelAssigns(), flip, uExtent, vExtent);
    };
    if (pass == -1)
        for (int p = 0; p < passCount; ++p)
            drawPass(p);
    else if (pass < -1 || pass >= passCount)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "Invalid pass number (%d) for Graphics.Blit. Material=%s, npasses=%d", pass,
                      material->GetName(), passCount);
        LogMessage(message, 0, __FILE__, __LINE__, kModeError, material->GetInstanceID());
    }
    else
        drawPass(pass);
    if (setMainTex)
        material->SetTexture(mainTex, 0);
}

void ImageFilterBlitCopy(Texture* source, RenderTexture* destination)
{
    if (source != nullptr || destination == nullptr)
    {
        ImageFilterBlit(source, destination, GetImageFilterBlitMaterial(), -1, true, -1);
        return;
    }
    Camera* camera = GetCameraManagerPtr() != nullptr ? GetCameraManagerPtr()->GetCurrentCamera() : nullptr;
    if (camera != nullptr)
    {
        const RectInt r = RoundRectToRectInt(camera->ComputePixelRect());
        destination->ResolveAntiAliasedRect(r.x, r.y, std::min(r.width, destination->GetWidth()), std::min(r.height, destination->GetHeight()));
    }
    else
        destination->ResolveAntiAliasedRect(0, 0, destination->GetWidth(), destination->GetHeight());
}
