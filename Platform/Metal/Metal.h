#pragma once
// The Metal framework is absent on this platform. This stand-in offers the few objects the shell's
// Metal display surface uses (device, command queue, textures, layer, drawables, command buffer,
// the CoreVideo Metal texture cache) as plain records, and writes every call into a log that tests
// read. Nothing is drawn.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mtl
{
enum PixelFormat : uint32_t
{
    kPixelFormatBGRA8Unorm = 80,
    kPixelFormatBGRA8Unorm_sRGB = 81,
    kPixelFormatDepth32Float = 252,
    kPixelFormatStencil8 = 253,
};

enum TextureType : int
{
    kTextureType2D = 2,
    kTextureType2DMultisample = 4,
};

struct TextureDescriptor
{
    int textureType = kTextureType2D;
    uint32_t width = 1, height = 1, depth = 1;
    uint32_t pixelFormat = kPixelFormatBGRA8Unorm;
    uint32_t arrayLength = 1;
    uint32_t mipmapLevelCount = 1;
    uint32_t sampleCount = 1;

    static TextureDescriptor Texture2D(uint32_t pixelFormat, uint32_t width, uint32_t height, bool mipmapped);
};

class Texture
{
public:
    explicit Texture(const TextureDescriptor& descriptor) : descriptor(descriptor) {}
    const TextureDescriptor descriptor;
    std::string label;
};

class Drawable
{
public:
    std::shared_ptr<Texture> texture;
};

class CommandQueue
{
};

class Device
{
public:
    std::shared_ptr<Texture> NewTexture(const TextureDescriptor& descriptor);
    std::shared_ptr<CommandQueue> NewCommandQueue();
};

class CommandBuffer
{
public:
    void PresentDrawable(Drawable* drawable);
    void Commit();
};

class Layer
{
public:
    bool presentsWithTransaction = true;
    bool drawsAsynchronously = false;
    float backgroundColor[4] = {0, 0, 0, 0};
    Device* device = nullptr;
    uint32_t pixelFormat = kPixelFormatBGRA8Unorm;
    bool framebufferOnly = true;
    uint32_t drawableWidth = 0, drawableHeight = 0;

    // The next drawable, or null when the system has none to give. Tests decide with the two
    // switches whether one comes and whether it carries a texture.
    std::shared_ptr<Drawable> NextDrawable();
    bool drawablesAvailable = true;
    bool drawablesHaveTexture = true;
};

// CoreVideo: a pixel buffer in 32-bit BGRA, and the Metal texture cache made on a device.
struct PixelBuffer
{
    uint32_t width = 0, height = 0;
    uint32_t pixelFormat = 0; // the four-character code 'BGRA'
    bool metalCompatible = false;
    bool openGLESCompatible = false;
};

class TextureCache
{
public:
    // 0 and a cache, or an error code and null. Tests make creation fail with SetCacheCreationError.
    static int Create(Device* device, std::shared_ptr<TextureCache>& cache);
    int CreateTextureFromImage(PixelBuffer* image, uint32_t pixelFormat, uint32_t width, uint32_t height, int plane,
                               std::shared_ptr<Texture>& texture);
    void Flush(int flags);
    Device* device = nullptr;
};
void SetCacheCreationError(int error);
void SetTextureCreationError(int error);

// The default device of the system: none here unless a test provides one.
Device* CreateSystemDefaultDevice();
void SetSystemDefaultDevice(Device* device);

// The record of calls, in order, as "Object.Method(arguments)".
const std::vector<std::string>& RecordedCalls();
void ClearRecordedCalls();
}
