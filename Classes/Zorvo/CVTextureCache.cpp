#include "Classes/Zorvo/CVTextureCache.h"

#include <GLES3/gl3.h>

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Classes/Zorvo/AppController.h"
#include "Platform/Metal/Metal.h"
#include "Platform/iOS/Assert.h"
#include "Platform/iOS/GLContext.h"
#include "Runtime/Utilities/Log.h"

namespace
{
const char* const kCVTextureCacheSource = "Classes/Zorvo/CVTextureCache";
// CoreVideo's answer when the kind of cache asked for is not supported.
const int kUnsupported = -6683;
// CoreVideo's answer for a pixel buffer it cannot use.
const int kInvalidPixelBufferAttributes = -6682;
const uint32_t kPixelFormatBGRA = 0x42475241; // 'BGRA'

// The handles callers hold own their object.
struct CacheHandle
{
    std::shared_ptr<mtl::TextureCache> metal;
    // OpenGL ES: the textures made from images, deleted when the cache is flushed after their
    // handle was released, or with the cache.
    bool gles = false;
    bool bgraUpload = false; // the driver has GL_EXT_texture_format_BGRA8888
    std::vector<unsigned> releasedGL;
    std::vector<struct TextureHandle*> liveGL;
};
struct TextureHandle
{
    std::shared_ptr<mtl::Texture> metal;
    unsigned gl = 0;
    CacheHandle* cache = nullptr;
};

bool MetalSelected()
{
    return GetSelectedRenderingAPI() == apiMetal;
}

bool GLESSelected()
{
    const int api = GetSelectedRenderingAPI();
    return api == apiOpenGLES2 || api == apiOpenGLES3;
}

void DeleteReleasedGLTextures(CacheHandle& cache)
{
    if (!cache.releasedGL.empty())
        glDeleteTextures(GLsizei(cache.releasedGL.size()), cache.releasedGL.data());
    cache.releasedGL.clear();
}

// A texture of the image's BGRA pixels (rows top first): uploaded as they are where the driver takes
// BGRA data, otherwise swizzled to RGBA first.
int CreateGLTextureFromImage(const mtl::PixelBuffer* image, unsigned width, unsigned height, bool bgraUpload, unsigned& name)
{
    if (image == nullptr || width == 0 || height == 0 || image->width < width || image->height < height ||
        image->pixelFormat != kPixelFormatBGRA || image->bytes.size() < size_t(image->bytesPerRow) * height ||
        image->bytesPerRow < width * 4)
        return kInvalidPixelBufferAttributes;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    if (bgraUpload)
    {
        // The driver takes BGRA rows as they are (rows bytesPerRow apart).
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(image->bytesPerRow / 4));
        glTexImage2D(GL_TEXTURE_2D, 0, GL_BGRA_EXT, GLsizei(width), GLsizei(height), 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
                     image->bytes.data());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glBindTexture(GL_TEXTURE_2D, GLuint(previous));
        if (glGetError() == GL_NO_ERROR)
            return 0;
        glBindTexture(GL_TEXTURE_2D, name);
    }
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (unsigned y = 0; y < height; ++y)
    {
        const uint8_t* src = image->bytes.data() + size_t(y) * image->bytesPerRow;
        uint8_t* dst = rgba.data() + size_t(y) * width * 4;
        for (unsigned x = 0; x < width; ++x, src += 4, dst += 4)
        {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = src[3];
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(width), GLsizei(height), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    if (glGetError() != GL_NO_ERROR || name == 0)
    {
        if (name != 0)
            glDeleteTextures(1, &name);
        name = 0;
        return kInvalidPixelBufferAttributes;
    }
    return 0;
}
}

void* CreateCVTextureCache()
{
    int error = kUnsupported;
    auto handle = std::make_unique<CacheHandle>();
    if (MetalSelected())
        error = mtl::TextureCache::Create(static_cast<mtl::Device*>(GetMetalDevice()), handle->metal);
    else if (GLESSelected() && ios::GLContext::Current() != nullptr)
    {
        handle->gles = true;
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        handle->bgraUpload = extensions != nullptr && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") != nullptr;
        error = 0;
    }
    if (error != 0)
    {
        ConsolePrintf("Error at CVOpenGLESTextureCacheCreate: %d", error);
        return nullptr;
    }
    return handle.release();
}

void FlushCVTextureCache(void* cache)
{
    auto* handle = static_cast<CacheHandle*>(cache);
    if (handle != nullptr && handle->metal)
        handle->metal->Flush(0);
    if (handle != nullptr && handle->gles)
        DeleteReleasedGLTextures(*handle);
}

void* CreateTextureFromCVTextureCache(void* cache, void* image, unsigned width, unsigned height)
{
    auto* handle = static_cast<CacheHandle*>(cache);
    int error = kUnsupported;
    auto texture = std::make_unique<TextureHandle>();
    if (handle != nullptr && handle->metal)
        error = handle->metal->CreateTextureFromImage(static_cast<mtl::PixelBuffer*>(image), mtl::kPixelFormatBGRA8Unorm,
                                                      width, height, 0, texture->metal);
    else if (handle != nullptr && handle->gles)
    {
        error = CreateGLTextureFromImage(static_cast<mtl::PixelBuffer*>(image), width, height, handle->bgraUpload,
                                         texture->gl);
        if (error == 0)
        {
            texture->cache = handle;
            handle->liveGL.push_back(texture.get());
        }
    }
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
    auto* handle = static_cast<CacheHandle*>(cache);
    if (handle != nullptr && handle->gles)
    {
        DeleteReleasedGLTextures(*handle);
        // Textures still held keep their names until they are released, without a cache.
        for (TextureHandle* live : handle->liveGL)
            live->cache = nullptr;
    }
    delete handle;
}

void ReleaseCVTexture(void* texture)
{
    auto* handle = static_cast<TextureHandle*>(texture);
    if (handle == nullptr)
        return;
    if (handle->gl != 0)
    {
        if (handle->cache != nullptr)
        {
            // The cache deletes the texture when it is next flushed.
            CacheHandle& cache = *handle->cache;
            cache.releasedGL.push_back(handle->gl);
            cache.liveGL.erase(std::remove(cache.liveGL.begin(), cache.liveGL.end(), handle), cache.liveGL.end());
        }
        else
            glDeleteTextures(1, &handle->gl);
    }
    delete handle;
}

void ReleasePixelBuffer(void* pixelBuffer)
{
    delete static_cast<mtl::PixelBuffer*>(pixelBuffer);
}
