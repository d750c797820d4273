#include "Classes/Zorvo/CVTextureCache.h"

#include <memory>

#include "Classes/Zorvo/AppController.h"
#include "Platform/Metal/Metal.h"
#include "Platform/iOS/Assert.h"
#include "Runtime/Utilities/Log.h"

namespace
{
const char* const kCVTextureCacheSource = "Classes/Zorvo/CVTextureCache";
// CoreVideo's answer when the kind of cache asked for is not supported.
const int kUnsupported = -6683;
const uint32_t kPixelFormatBGRA = 0x42475241; // 'BGRA'

// The handles callers hold own their object.
struct CacheHandle
{
    std::shared_ptr<mtl::TextureCache> metal;
};
struct TextureHandle
{
    std::shared_ptr<mtl::Texture> metal;
    unsigned gl = 0;
};

bool MetalSelected()
{
    return GetSelectedRenderingAPI() == apiMetal;
}
}

void* CreateCVTextureCache()
{
    int error = kUnsupported;
    auto handle = std::make_unique<CacheHandle>();
    if (MetalSelected())
        error = mtl::TextureCache::Create(static_cast<mtl::Device*>(GetMetalDevice()), handle->metal);
    if (error != 0)
    {
        ConsolePrintf("Error at CVOpenGLESTextureCacheCreate: %d", error);
        return nullptr;
    }
    return handle.release();
}

void FlushCVTextureCache(void* cache)
{
    if (auto* handle = static_cast<CacheHandle*>(cache); handle != nullptr && handle->metal)
        handle->metal->Flush(0);
}

void* CreateTextureFromCVTextureCache(void* cache, void* image, unsigned width, unsigned height)
{
    auto* handle = static_cast<CacheHandle*>(cache);
    int error = kUnsupported;
    auto texture = std::make_unique<TextureHandle>();
    if (handle != nullptr && handle->metal)
        error = handle->metal->CreateTextureFromImage(static_cast<mtl::PixelBuffer*>(image), mtl::kPixelFormatBGRA8Unorm,
                                                      width, height, 0, texture->metal);
    if (error != 0)
    {
        ConsolePrintf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d", error);
        return nullptr;
    }
    return texture.release();
}

unsigned GetGLTextureFromCVTextureCache(void* texture)
{
    if (MetalSelected())
        ios::AssertionFailure("ZorvoSelectedRenderingAPI() != apiMetal", kCVTextureCacheSource, __LINE__);
    auto* handle = static_cast<TextureHandle*>(texture);
    return handle != nullptr ? handle->gl : 0;
}

void* GetMetalTextureFromCVTextureCache(void* texture)
{
    if (!MetalSelected())
        ios::AssertionFailure("ZorvoSelectedRenderingAPI() == apiMetal", kCVTextureCacheSource, __LINE__);
    auto* handle = static_cast<TextureHandle*>(texture);
    return handle != nullptr ? handle->metal.get() : nullptr;
}

uintptr_t GetTextureFromCVTextureCache(void* texture)
{
    if (MetalSelected())
        return reinterpret_cast<uintptr_t>(GetMetalTextureFromCVTextureCache(texture));
    return GetGLTextureFromCVTextureCache(texture);
}

void* CreatePixelBufferForCVTextureCache(unsigned width, unsigned height)
{
    if (width == 0 || height == 0)
        return nullptr;
    auto* buffer = new mtl::PixelBuffer();
    buffer->width = width;
    buffer->height = height;
    buffer->pixelFormat = kPixelFormatBGRA;
    buffer->metalCompatible = MetalSelected();
    buffer->openGLESCompatible = !MetalSelected();
    return buffer;
}

void* CreateReadableTargetFromCVTextureCache(void* cache, unsigned width, unsigned height, void** pixelBuffer)
{
    *pixelBuffer = CreatePixelBufferForCVTextureCache(width, height);
    return CreateTextureFromCVTextureCache(cache, *pixelBuffer, width, height);
}

bool IsCVTextureFlipped(void*)
{
    // Textures made from pixel buffers here keep the buffer's row order.
    return false;
}

void ReleaseCVTextureCache(void* cache)
{
    delete static_cast<CacheHandle*>(cache);
}

void ReleaseCVTexture(void* texture)
{
    delete static_cast<TextureHandle*>(texture);
}

void ReleasePixelBuffer(void* pixelBuffer)
{
    delete static_cast<mtl::PixelBuffer*>(pixelBuffer);
}
