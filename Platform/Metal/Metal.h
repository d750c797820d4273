#pragma once
// The Metal framework is absent on this platform. This stand-in offers the few objects the shell's
// Metal display surface uses (device, command queue, textures, layer, drawables, command buffer,
// the CoreVideo Metal texture cache, and what a graphics device needs: buffers in shared memory,
// textures with pixel storage, samplers, depth-stencil and pipeline states, render passes and their
// encoders) as plain records, and writes every call into a log that tests read. Nothing is drawn:
// the only pixels a texture ever holds are those written into it and the clears of render passes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mtl
{
enum PixelFormat : uint32_t
{
    kPixelFormatInvalid = 0,
    kPixelFormatA8Unorm = 1,
    kPixelFormatR8Unorm = 10,
    kPixelFormatR8Unorm_sRGB = 11,
    kPixelFormatR16Unorm = 20,
    kPixelFormatR16Float = 25,
    kPixelFormatB5G6R5Unorm = 40,
    kPixelFormatA1BGR5Unorm = 41,
    kPixelFormatABGR4Unorm = 42,
    kPixelFormatR32Sint = 54,
    kPixelFormatR32Float = 55,
    kPixelFormatRG16Float = 65,
    kPixelFormatRGBA8Unorm = 70,
    kPixelFormatRGBA8Unorm_sRGB = 71,
    kPixelFormatRGB10A2Unorm = 90,
    kPixelFormatRG11B10Float = 92,
    kPixelFormatRG32Sint = 104,
    kPixelFormatRG32Float = 105,
    kPixelFormatRGBA16Float = 115,
    kPixelFormatRGBA32Sint = 124,
    kPixelFormatRGBA32Float = 125,
    kPixelFormatPVRTC_RGB_2BPP = 160,
    kPixelFormatPVRTC_RGB_4BPP = 162,
    kPixelFormatPVRTC_RGBA_2BPP = 164,
    kPixelFormatPVRTC_RGBA_4BPP = 166,
    kPixelFormatEAC_R11Unorm = 170,
    kPixelFormatEAC_R11Snorm = 172,
    kPixelFormatEAC_RG11Unorm = 174,
    kPixelFormatEAC_RG11Snorm = 176,
    kPixelFormatEAC_RGBA8 = 178,
    kPixelFormatETC2_RGB8 = 180,
    kPixelFormatETC2_RGB8A1 = 182,
    kPixelFormatBGRA8Unorm = 80,
    kPixelFormatBGRA8Unorm_sRGB = 81,
    kPixelFormatDepth32Float = 252,
    kPixelFormatStencil8 = 253,
};

enum TextureType : int
{
    kTextureType2D = 2,
    kTextureType2DMultisample = 4,
    kTextureTypeCube = 5,
    kTextureType3D = 7,
};

// Bytes of one pixel of the uncompressed formats above (0 for others).
uint32_t BytesPerPixel(uint32_t pixelFormat);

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

    // Pixels of one level and slice, rows of bytesPerRow bytes from row y (0 = the top row).
    void ReplaceRegion(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t level, uint32_t slice,
                       const void* bytes, uint32_t bytesPerRow);
    void GetBytes(void* bytes, uint32_t bytesPerRow, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                  uint32_t level, uint32_t slice) const;
    // Every pixel of a level and slice set to the pixel given (BytesPerPixel bytes).
    void Fill(uint32_t level, uint32_t slice, const void* pixel);
    uint32_t LevelWidth(uint32_t level) const;
    uint32_t LevelHeight(uint32_t level) const;

private:
    std::vector<uint8_t>& Storage(uint32_t level, uint32_t slice);
    std::vector<std::vector<uint8_t>> m_Storage;
};

class Buffer
{
public:
    explicit Buffer(size_t length) : contents(length, 0) {}
    std::vector<uint8_t> contents;
    std::string label;
    uint8_t* Contents() { return contents.data(); }
    size_t Length() const { return contents.size(); }
};

struct SamplerDescriptor
{
    int minFilter = 0, magFilter = 0, mipFilter = 0; // 0 nearest, 1 linear
    int maxAnisotropy = 1;
    int sAddressMode = 0, tAddressMode = 0, rAddressMode = 0; // 0 clamp to edge, 2 repeat
    std::string label;
};
class SamplerState
{
public:
    explicit SamplerState(const SamplerDescriptor& d) : descriptor(d) {}
    const SamplerDescriptor descriptor;
};

struct StencilDescriptor
{
    int compareFunction = 7; // always
    int stencilFailureOperation = 0, depthFailureOperation = 0, depthStencilPassOperation = 0;
    uint32_t readMask = 0xFF, writeMask = 0xFF;
};
struct DepthStencilDescriptor
{
    int depthCompareFunction = 7;
    bool depthWriteEnabled = false;
    bool hasFront = false, hasBack = false;
    StencilDescriptor front, back;
    std::string label;
};
class DepthStencilState
{
public:
    explicit DepthStencilState(const DepthStencilDescriptor& d) : descriptor(d) {}
    const DepthStencilDescriptor descriptor;
};

struct RenderPipelineColorAttachment
{
    uint32_t pixelFormat = kPixelFormatInvalid;
    bool blendingEnabled = false;
    int sourceRGB = 1, destinationRGB = 0, sourceAlpha = 1, destinationAlpha = 0, rgbOperation = 0, alphaOperation = 0;
    uint32_t writeMask = 15;
};
struct VertexAttribute
{
    int format = 0; // 0 invalid
    uint32_t offset = 0;
    uint32_t bufferIndex = 0;
};
struct VertexLayout
{
    uint32_t stride = 0;
    int stepFunction = 1; // 0 constant, 1 per vertex
    uint32_t stepRate = 1;
};
enum FunctionType : int
{
    kFunctionTypeVertex = 1,
    kFunctionTypeFragment = 2,
    kFunctionTypeKernel = 3,
};

// An entry point of a library.
class Function
{
public:
    Function(std::string name, int functionType) : name(std::move(name)), functionType(functionType) {}
    const std::string name;
    const int functionType;
};

// What a compiled shading-language source holds: its entry points, by name.
class Library
{
public:
    // Null when the library has no function of that name.
    std::shared_ptr<Function> NewFunctionWithName(const std::string& name) const;
    std::vector<std::shared_ptr<Function>> functions;
    std::string label;
};

struct RenderPipelineDescriptor
{
    // The entry points of the two stages (either may be null).
    std::shared_ptr<Function> vertexFunction;
    std::shared_ptr<Function> fragmentFunction;
    RenderPipelineColorAttachment colorAttachments[8];
    uint32_t depthAttachmentPixelFormat = 0, stencilAttachmentPixelFormat = 0;
    uint32_t sampleCount = 1;
    VertexAttribute attributes[16];
    VertexLayout layouts[8];
    std::string label;
};
class RenderPipelineState
{
public:
    explicit RenderPipelineState(const RenderPipelineDescriptor& d) : descriptor(d) {}
    const RenderPipelineDescriptor descriptor;
};

enum LoadAction : int
{
    kLoadActionDontCare = 0,
    kLoadActionLoad = 1,
    kLoadActionClear = 2,
};
enum StoreAction : int
{
    kStoreActionDontCare = 0,
    kStoreActionStore = 1,
    kStoreActionMultisampleResolve = 2,
};
struct RenderPassAttachment
{
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Texture> resolveTexture;
    uint32_t level = 0, slice = 0;
    int loadAction = kLoadActionDontCare;
    int storeAction = kStoreActionDontCare;
    double clearColor[4] = {0, 0, 0, 1};
    double clearDepth = 1.0;
    uint32_t clearStencil = 0;
};
struct RenderPassDescriptor
{
    RenderPassAttachment colorAttachments[8];
    RenderPassAttachment depthAttachment;
    RenderPassAttachment stencilAttachment;
};

class RenderCommandEncoder
{
public:
    void SetViewport(double x, double y, double width, double height, double znear, double zfar);
    void SetScissorRect(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
    void SetRenderPipelineState(const RenderPipelineState* state);
    void SetDepthStencilState(const DepthStencilState* state);
    void SetStencilReferenceValue(uint32_t value);
    void SetCullMode(int mode);
    void SetFrontFacingWinding(int winding);
    void SetDepthBias(float bias, float slopeScale, float clamp);
    void SetTriangleFillMode(int mode);
    void SetVertexBuffer(const Buffer* buffer, size_t offset, uint32_t index);
    void SetFragmentBuffer(const Buffer* buffer, size_t offset, uint32_t index);
    void SetFragmentTexture(const Texture* texture, uint32_t index);
    void SetFragmentSamplerState(const SamplerState* sampler, uint32_t index);
    void SetVertexTexture(const Texture* texture, uint32_t index);
    void SetVertexSamplerState(const SamplerState* sampler, uint32_t index);
    void DrawPrimitives(int type, uint32_t start, uint32_t count);
    void DrawIndexedPrimitives(int type, uint32_t indexCount, const Buffer* indexBuffer, size_t indexOffset);
    void EndEncoding();
};

class BlitCommandEncoder
{
public:
    void GenerateMipmaps(Texture* texture);
    void CopyFromTexture(const Texture* source, uint32_t sourceSlice, uint32_t sourceLevel, uint32_t x, uint32_t y,
                         uint32_t width, uint32_t height, Texture* destination, uint32_t destinationSlice,
                         uint32_t destinationLevel, uint32_t destinationX, uint32_t destinationY);
    void EndEncoding();
};

class Drawable
{
public:
    std::shared_ptr<Texture> texture;
};

class CommandBuffer;
class CommandQueue
{
public:
    std::shared_ptr<CommandBuffer> NewCommandBuffer();
};

struct Error
{
    std::string localizedDescription;
    std::string localizedFailureReason;
};

class Device
{
public:
    // The stand-in compiler does not translate the source; it checks what it can and lists the entry
    // points: each function declared "vertex", "fragment" or "kernel" (the qualifier, a return type,
    // the name and its parameter list). Refused (null, and the error filled) when the braces,
    // brackets or parentheses do not pair up or a line is an "#error" directive; "#warning" lines
    // give a library together with an error that describes them. error is null when nothing was reported.
    std::shared_ptr<Library> NewLibraryWithSource(const std::string& source, std::shared_ptr<Error>& error);
    std::shared_ptr<Texture> NewTexture(const TextureDescriptor& descriptor);
    std::shared_ptr<CommandQueue> NewCommandQueue();
    std::shared_ptr<Buffer> NewBuffer(size_t length);
    std::shared_ptr<Buffer> NewBuffer(const void* bytes, size_t length);
    std::shared_ptr<SamplerState> NewSamplerState(const SamplerDescriptor& descriptor);
    std::shared_ptr<DepthStencilState> NewDepthStencilState(const DepthStencilDescriptor& descriptor);
    // Null when the descriptor is refused (an attribute read from a buffer with an invalid vertex
    // format); error then receives the description and the failure reason.
    std::shared_ptr<RenderPipelineState> NewRenderPipelineState(const RenderPipelineDescriptor& descriptor,
                                                                Error* error = nullptr);
    std::string name = "Stand-in GPU";
};

class CommandBuffer
{
public:
    void PresentDrawable(Drawable* drawable);
    // Work is done when it is encoded: committing completes the buffer and runs its handlers.
    void Commit();
    void WaitUntilCompleted();
    void AddCompletedHandler(std::function<void()> handler);
    // A pass: attachments whose load action is Clear are cleared to their clear values here.
    std::shared_ptr<RenderCommandEncoder> NewRenderCommandEncoder(const RenderPassDescriptor& descriptor);
    std::shared_ptr<BlitCommandEncoder> NewBlitCommandEncoder();
    bool IsCommitted() const { return m_Committed; }

private:
    std::vector<std::function<void()>> m_Handlers;
    bool m_Committed = false;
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
    // The pixels, rows top first, bytesPerRow apart (empty for a buffer made only as a render target).
    uint32_t bytesPerRow = 0;
    std::vector<uint8_t> bytes;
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
