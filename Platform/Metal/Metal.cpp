#include "Platform/Metal/Metal.h"

namespace mtl
{
namespace
{
std::vector<std::string> gCalls;
int gCacheError = 0;
int gTextureError = 0;
Device* gDefaultDevice = nullptr;

void Record(std::string call)
{
    gCalls.push_back(std::move(call));
}

std::string Describe(const TextureDescriptor& d)
{
    return "type=" + std::to_string(d.textureType) + " " + std::to_string(d.width) + "x" + std::to_string(d.height) +
           " format=" + std::to_string(d.pixelFormat) + " samples=" + std::to_string(d.sampleCount) +
           " mips=" + std::to_string(d.mipmapLevelCount);
}
}

TextureDescriptor TextureDescriptor::Texture2D(uint32_t pixelFormat, uint32_t width, uint32_t height, bool mipmapped)
{
    TextureDescriptor d;
    d.pixelFormat = pixelFormat;
    d.width = width;
    d.height = height;
    d.mipmapLevelCount = 1;
    if (mipmapped)
        for (uint32_t size = width > height ? width : height; size > 1; size /= 2)
            ++d.mipmapLevelCount;
    return d;
}

std::shared_ptr<Texture> Device::NewTexture(const TextureDescriptor& descriptor)
{
    Record("Device.NewTexture(" + Describe(descriptor) + ")");
    return std::make_shared<Texture>(descriptor);
}

std::shared_ptr<CommandQueue> Device::NewCommandQueue()
{
    Record("Device.NewCommandQueue()");
    return std::make_shared<CommandQueue>();
}

void CommandBuffer::PresentDrawable(Drawable*)
{
    Record("CommandBuffer.PresentDrawable()");
}

void CommandBuffer::Commit()
{
    Record("CommandBuffer.Commit()");
}

std::shared_ptr<Drawable> Layer::NextDrawable()
{
    Record("Layer.NextDrawable()");
    if (!drawablesAvailable)
        return nullptr;
    auto drawable = std::make_shared<Drawable>();
    if (drawablesHaveTexture)
        drawable->texture = std::make_shared<Texture>(TextureDescriptor::Texture2D(pixelFormat, drawableWidth, drawableHeight, false));
    return drawable;
}

int TextureCache::Create(Device* device, std::shared_ptr<TextureCache>& cache)
{
    Record("TextureCache.Create()");
    cache.reset();
    if (gCacheError != 0)
        return gCacheError;
    cache = std::make_shared<TextureCache>();
    cache->device = device;
    return 0;
}

int TextureCache::CreateTextureFromImage(PixelBuffer* image, uint32_t pixelFormat, uint32_t width, uint32_t height,
                                         int plane, std::shared_ptr<Texture>& texture)
{
    Record("TextureCache.CreateTextureFromImage(" + std::to_string(width) + "x" + std::to_string(height) +
           " format=" + std::to_string(pixelFormat) + " plane=" + std::to_string(plane) + ")");
    texture.reset();
    if (gTextureError != 0 || image == nullptr)
        return gTextureError != 0 ? gTextureError : -6661;
    texture = std::make_shared<Texture>(TextureDescriptor::Texture2D(pixelFormat, width, height, false));
    return 0;
}

void TextureCache::Flush(int flags)
{
    Record("TextureCache.Flush(" + std::to_string(flags) + ")");
}

void SetCacheCreationError(int error)
{
    gCacheError = error;
}

void SetTextureCreationError(int error)
{
    gTextureError = error;
}

Device* CreateSystemDefaultDevice()
{
    return gDefaultDevice;
}

void SetSystemDefaultDevice(Device* device)
{
    gDefaultDevice = device;
}

const std::vector<std::string>& RecordedCalls()
{
    return gCalls;
}

void ClearRecordedCalls()
{
    gCalls.clear();
}
}
