#include "Classes/Zorvo/MetalHelper.h"

#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/CVTextureCache.h"
#include "Platform/Metal/Metal.h"
#include "Platform/iOS/Assert.h"

namespace
{
const char* const kMetalHelperSource = "Classes/Zorvo/MetalHelper";

bool HasOffscreenTarget(const ZorvoDisplaySurfaceMTL* s)
{
    return s->targetColorRT != nullptr;
}

RenderSurfaceDesc TargetDesc(const ZorvoDisplaySurfaceMTL* s)
{
    RenderSurfaceDesc d;
    d.width = s->targetWidth;
    d.height = s->targetHeight;
    d.samples = s->sampleCount;
    return d;
}

RenderSurfaceDesc SystemDesc(const ZorvoDisplaySurfaceMTL* s)
{
    RenderSurfaceDesc d;
    d.width = s->systemWidth;
    d.height = s->systemHeight;
    d.samples = 1;
    return d;
}

uint32_t ColorFormat(const ZorvoDisplaySurfaceMTL* s)
{
    return s->srgb ? mtl::kPixelFormatBGRA8Unorm_sRGB : mtl::kPixelFormatBGRA8Unorm;
}

void Destroy(RenderSurfaceBase*& surface)
{
    if (surface != nullptr)
        GetShellEngine().DestroyRenderSurface(surface);
    surface = nullptr;
}
}

void CreateSystemRenderingSurfaceMTL(ZorvoDisplaySurfaceMTL* surface)
{
    surface->device = static_cast<mtl::Device*>(GetMetalDevice());
    if (surface->device != nullptr)
        surface->commandQueue = surface->device->NewCommandQueue();
    BuildSystemBuffersMTL(surface);
}

void BuildSystemBuffersMTL(ZorvoDisplaySurfaceMTL* surface)
{
    surface->systemColorTexture.reset();
    surface->colorFormat = ColorFormat(surface);
    if (mtl::Layer* layer = surface->layer)
    {
        layer->presentsWithTransaction = false;
        layer->drawsAsynchronously = true;
        const float black[4] = {0, 0, 0, 1};
        for (int i = 0; i < 4; ++i)
            layer->backgroundColor[i] = black[i];
        layer->device = surface->device;
        layer->pixelFormat = surface->colorFormat;
        layer->framebufferOnly = false;
        layer->drawableWidth = surface->systemWidth;
        layer->drawableHeight = surface->systemHeight;
    }
}

void ReleaseSystemBuffersMTL(ZorvoDisplaySurfaceMTL* surface)
{
    surface->systemColorTexture.reset();
}

void BuildTargetBuffersMTL(ZorvoDisplaySurfaceMTL* surface)
{
    ReleaseTargetBuffersMTL(surface);
    const uint32_t format = ColorFormat(surface);
    const bool differentSize = surface->targetWidth != surface->systemWidth || surface->targetHeight != surface->systemHeight;
    if ((differentSize || surface->useCVTextureCache) && surface->device != nullptr)
    {
        if (surface->useCVTextureCache)
            surface->cvTextureCache = CreateCVTextureCache();
        if (surface->cvTextureCache != nullptr)
        {
            surface->cvTexture = CreateReadableTargetFromCVTextureCache(surface->cvTextureCache, surface->targetWidth,
                                                                        surface->targetHeight, &surface->cvPixelBuffer);
            if (surface->cvTexture != nullptr)
            {
                auto* texture = static_cast<mtl::Texture*>(GetMetalTextureFromCVTextureCache(surface->cvTexture));
                // The cache owns the texture; the surface shares it while the cache texture lives.
                surface->targetColorRT = std::shared_ptr<mtl::Texture>(texture, [](mtl::Texture*) {});
            }
        }
        // Without a cache texture the target is an ordinary texture.
        if (!surface->targetColorRT)
            surface->targetColorRT = surface->device->NewTexture(
                mtl::TextureDescriptor::Texture2D(format, surface->targetWidth, surface->targetHeight, false));
        surface->targetColorRT->label = "targetColorRT";
    }
    if (surface->sampleCount > 1 && surface->device != nullptr)
    {
        mtl::TextureDescriptor d = mtl::TextureDescriptor::Texture2D(format, surface->targetWidth, surface->targetHeight, false);
        d.textureType = mtl::kTextureType2DMultisample;
        d.sampleCount = static_cast<uint32_t>(surface->sampleCount);
        surface->targetAAColorRT = surface->device->NewTexture(d);
        surface->targetAAColorRT->label = "targetAAColorRT";
    }
}

void ReleaseTargetBuffersMTL(ZorvoDisplaySurfaceMTL* surface)
{
    surface->targetColorRT.reset();
    surface->targetAAColorRT.reset();
    ReleaseCVTexture(surface->cvTexture);
    ReleasePixelBuffer(surface->cvPixelBuffer);
    ReleaseCVTextureCache(surface->cvTextureCache);
    surface->cvTexture = surface->cvPixelBuffer = surface->cvTextureCache = nullptr;
}

void BuildDepthBufferMTL(ZorvoDisplaySurfaceMTL* surface)
{
    if (surface->device == nullptr)
        return;
    // Made also when depth and stencil are disabled: the engine's depth surface wraps them.
    for (auto [format, texture] : {std::pair{mtl::kPixelFormatDepth32Float, &surface->depthTexture},
                                   std::pair{mtl::kPixelFormatStencil8, &surface->stencilTexture}})
    {
        mtl::TextureDescriptor d = mtl::TextureDescriptor::Texture2D(format, surface->targetWidth, surface->targetHeight, false);
        if (surface->sampleCount > 1)
        {
            d.textureType = mtl::kTextureType2DMultisample;
            d.sampleCount = static_cast<uint32_t>(surface->sampleCount);
        }
        *texture = surface->device->NewTexture(d);
    }
}

void ReleaseDepthBufferMTL(ZorvoDisplaySurfaceMTL* surface)
{
    surface->depthTexture.reset();
    surface->stencilTexture.reset();
}

void BuildEngineSurfacesMTL(ZorvoDisplaySurfaceMTL* surface)
{
    const RenderSurfaceDesc target = TargetDesc(surface), system = SystemDesc(surface);
    ShellEngine& engine = GetShellEngine();
    if (surface->targetAAColorRT)
        surface->engineColorSurface = engine.CreateMetalColorSurface(nullptr, surface->targetAAColorRT.get(),
                                                                     surface->targetColorRT.get(), target);
    else if (HasOffscreenTarget(surface))
        surface->engineColorSurface = engine.CreateMetalColorSurface(nullptr, surface->targetColorRT.get(), nullptr, target);
    else
        surface->engineColorSurface = engine.CreateDummyRenderSurface(nullptr, true, system);
    surface->engineDepthSurface =
        engine.CreateMetalDepthSurface(nullptr, surface->depthTexture.get(), surface->stencilTexture.get(), target);
    if (HasOffscreenTarget(surface))
    {
        surface->systemColorBuffer = engine.CreateDummyRenderSurface(nullptr, true, system);
        surface->systemDepthBuffer = engine.CreateDummyRenderSurface(nullptr, false, system);
    }
    else
        surface->systemColorBuffer = surface->systemDepthBuffer = nullptr;
}

void ReleaseEngineSurfacesMTL(ZorvoDisplaySurfaceMTL* surface)
{
    Destroy(surface->engineColorSurface);
    Destroy(surface->systemColorBuffer);
    Destroy(surface->engineDepthSurface);
    Destroy(surface->systemDepthBuffer);
}

void StartFrameRenderingMTL(ZorvoDisplaySurfaceMTL* surface)
{
    if (surface->layer == nullptr)
        return;
    surface->drawable = surface->layer->NextDrawable();
    if (!surface->drawable)
        return;
    surface->systemColorTexture = surface->drawable->texture;
    if (!surface->systemColorTexture)
    {
        // Nothing may render into a texture that is gone.
        GetShellEngine().ForgetRenderSurfaces(surface->engineColorSurface, surface->engineDepthSurface);
        return;
    }
    ShellEngine& engine = GetShellEngine();
    if (HasOffscreenTarget(surface))
        surface->systemColorBuffer = engine.CreateMetalColorSurface(surface->systemColorBuffer,
                                                                    surface->systemColorTexture.get(), nullptr,
                                                                    SystemDesc(surface));
    else if (surface->targetAAColorRT)
        surface->engineColorSurface = engine.CreateMetalColorSurface(
            surface->engineColorSurface, surface->targetAAColorRT.get(), surface->systemColorTexture.get(), TargetDesc(surface));
    else
        surface->engineColorSurface = engine.CreateMetalColorSurface(
            surface->engineColorSurface, surface->systemColorTexture.get(), nullptr, TargetDesc(surface));
}

void EndFrameRenderingMTL(ZorvoDisplaySurfaceMTL* surface)
{
    surface->systemColorTexture.reset();
    surface->drawable.reset();
}

void PreparePresentMTL(ZorvoDisplaySurfaceMTL* surface)
{
    ShellEngine& engine = GetShellEngine();
    if (surface->allowScreenshot && engine.IsScreenshotRequested())
    {
        engine.SetRenderTarget(surface->engineColorSurface, surface->engineDepthSurface);
        engine.CaptureScreenshot();
    }
    if (HasOffscreenTarget(surface))
    {
        if (surface->systemColorBuffer == nullptr || surface->systemDepthBuffer == nullptr)
            ios::AssertionFailure("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0", kMetalHelperSource,
                                  __LINE__);
        else
            engine.BlitToSystemSurface(surface, surface->systemColorBuffer, surface->systemDepthBuffer);
    }
    if (ShellRenderDelegate* delegate = GetShellRenderDelegate(); delegate && delegate->RespondsToOnFrameResolved())
        delegate->OnFrameResolved();
}

void PresentMTL(ZorvoDisplaySurfaceMTL* surface)
{
    if (surface->drawable)
        GetShellEngine().PresentDrawable(surface->drawable.get());
}
