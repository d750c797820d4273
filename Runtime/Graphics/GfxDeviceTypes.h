#pragma once
// The plain records every graphics device and its callers share: renderer ids, render-state
// descriptors and the device state objects made from them, render surfaces and their set-ups,
// texture bindings, vertex streams and draw ranges, buffers, and the built-in shader values.

#include <atomic>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/ThreadSharedObject.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector4.h"

// Every device carries one of these ids.
enum GfxDeviceRenderer : int32_t
{
    RendererNull = 4, // no graphics
    RendererOpenGLES20 = 8,
    RendererOpenGLES3x = 11,
    RendererMetal = 16,
    RendererOpenGLCore = 17,
};

typedef uint32_t TextureID;
typedef uint32_t ComputeBufferID;
enum TextureDimension : int32_t
{
    kTexDimNone = 0,
    kTexDim1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDimAny = 5,
};
typedef int32_t RenderTextureFormat;

enum GfxPrimitiveType : int32_t
{
    kPrimitiveTriangles = 0,
    kPrimitiveTriangleStrip = 1,
    kPrimitiveQuads = 2,
    kPrimitiveLines = 3,
    kPrimitiveLineStrip = 4,
    kPrimitivePoints = 5,
};

// Whole primitives that n vertices or indices make.
int GetPrimitiveCount(int count, GfxPrimitiveType topology);

enum CompareFunction : uint8_t
{
    kFuncDisabled = 0,
    kFuncNever,
    kFuncLess,
    kFuncEqual,
    kFuncLEqual,
    kFuncGreater,
    kFuncNotEqual,
    kFuncGEqual,
    kFuncAlways,
};

enum StencilOp : uint8_t
{
    kStencilOpKeep = 0,
    kStencilOpZero,
    kStencilOpReplace,
    kStencilOpIncrSat,
    kStencilOpDecrSat,
    kStencilOpInvert,
    kStencilOpIncrWrap,
    kStencilOpDecrWrap,
};

enum BlendMode : uint8_t
{
    kBlendZero = 0,
    kBlendOne,
    kBlendDstColor,
    kBlendSrcColor,
    kBlendOneMinusDstColor,
    kBlendSrcAlpha,
    kBlendOneMinusSrcColor,
    kBlendDstAlpha,
    kBlendOneMinusDstAlpha,
    kBlendSrcAlphaSaturate,
    kBlendOneMinusSrcAlpha,
};

// 0-4 the arithmetic operations, 5-20 the logical ones, 21-35 the advanced equations.
enum BlendOp : uint8_t
{
    kBlendOpAdd = 0,
    kBlendOpSub,
    kBlendOpRevSub,
    kBlendOpMin,
    kBlendOpMax,
    kBlendOpLogicalFirst = 5,
    kBlendOpLogicalLast = 20,
    kBlendOpMultiply = 21,
    kBlendOpHSLLuminosity = 35,
};

enum CullMode : int32_t
{
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
};

// Render-state descriptors: two with equal bytes are the same key. Padding is zeroed by the
// constructors so that byte-wise comparison is sound.
struct GfxBlendState
{
    uint32_t renderTargetWriteMask = 15; // bit 3 red, 2 green, 1 blue, 0 alpha
    uint8_t srcBlend = kBlendOne;
    uint8_t dstBlend = kBlendZero;
    uint8_t srcBlendAlpha = kBlendOne;
    uint8_t dstBlendAlpha = kBlendZero;
    uint8_t blendOp = kBlendOpAdd;
    uint8_t blendOpAlpha = kBlendOpAdd;
    uint8_t alphaToMask = 0;
    uint8_t padding = 0;
};
static_assert(sizeof(GfxBlendState) == 12);

struct GfxDepthState
{
    uint8_t depthWrite = 1;
    uint8_t depthFunc = kFuncLess; // 0 = depth test off
};
static_assert(sizeof(GfxDepthState) == 2);

struct GfxStencilState
{
    uint8_t stencilEnable = 0;
    uint8_t readMask = 255;
    uint8_t writeMask = 255;
    uint8_t stencilFuncFront = kFuncAlways;
    uint8_t stencilPassOpFront = kStencilOpKeep;
    uint8_t stencilFailOpFront = kStencilOpKeep;
    uint8_t stencilZFailOpFront = kStencilOpKeep;
    uint8_t stencilFuncBack = kFuncAlways;
    uint8_t stencilPassOpBack = kStencilOpKeep;
    uint8_t stencilFailOpBack = kStencilOpKeep;
    uint8_t stencilZFailOpBack = kStencilOpKeep;
};
static_assert(sizeof(GfxStencilState) == 11);

struct GfxRasterState
{
    int32_t cullMode = kCullBack;
    int32_t depthBias = 0;
    float slopeScaledDepthBias = 0.0f;
};
static_assert(sizeof(GfxRasterState) == 12);

template<class T>
inline bool SameStateBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Immutable device state objects, made once per descriptor and kept as long as the device. A
// backend keeps its translated values in a longer record behind these.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};

// The device-independent head of every render-surface record; each device allocates a longer
// record behind it.
struct RenderSurfaceBase
{
    TextureID textureID = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 1;
    int32_t samples = 1;
    uint32_t flags = 0;
    uint8_t loadAction = 0;  // 2 = the previous contents are not needed
    uint8_t storeAction = 0; // 1 = the contents are not needed after rendering
    bool colorSurface = false;
    bool backBuffer = false;
};
typedef RenderSurfaceBase* RenderSurfaceHandle;

enum
{
    kRenderLoadActionDontCare = 2,
    kRenderStoreActionDontCare = 1,
    kMaxSupportedRenderTargets = 8,
};

struct RenderSurfaceSetup
{
    RenderSurfaceHandle color[kMaxSupportedRenderTargets] = {};
    RenderSurfaceHandle depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t cubeFace = -1;
    uint32_t flags = 0;
    uint8_t colorLoadAction[kMaxSupportedRenderTargets] = {};
    uint8_t colorStoreAction[kMaxSupportedRenderTargets] = {};
    uint8_t depthLoadAction = 0;
    uint8_t depthStoreAction = 0;
};

// One texture binding: what SetTextures takes and what a program's value buffer holds.
struct GfxTextureParam
{
    int32_t textureUnit = 0;
    int32_t samplerIndex = 0;
    TextureID textureID = 0;
};
static_assert(sizeof(GfxTextureParam) == 12);

// Rectangle in whole pixels.
struct RectInt
{
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const RectInt& o) const { return x == o.x && y == o.y && width == o.width && height == o.height; }
};

// Buffers are linked into their device's list while they exist.
struct ListElement
{
    ListElement* prev = nullptr;
    ListElement* next = nullptr;
    bool IsInList() const { return prev != nullptr; }
    void RemoveFromList()
    {
        if (prev == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
};

class GfxBuffer : public ListElement
{
public:
    virtual ~GfxBuffer() = default;
    // The buffer that holds the storage: the buffer itself; a wrapper answers with the one it forwards to.
    virtual GfxBuffer* GetRealBuffer() { return this; }
    // Bytes of storage and the usage mode of its last UpdateIndexBuffer / UpdateVertexBuffer.
    int64_t size = 0;
    int32_t usageMode = 0;
};
class IndexBuffer : public GfxBuffer
{
};
class VertexBuffer : public GfxBuffer
{
};

struct VertexStreamSource
{
    VertexBuffer* buffer = nullptr;
    int32_t stride = 0;
};

// One range of DrawBuffers.
struct DrawBuffersRange
{
    int32_t topology = kPrimitiveTriangles;
    int32_t firstIndexByte = 0;
    int32_t indexCount = 0;
    int32_t baseVertex = 0;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
    int32_t instanceCount = 0;
};
static_assert(sizeof(DrawBuffersRange) == 28);

// Where each of the eight shader channels lives in the vertex streams.
enum ShaderChannel
{
    kShaderChannelNone = -1,
    kShaderChannelVertex = 0,
    kShaderChannelNormal,
    kShaderChannelColor,
    kShaderChannelTexCoord0,
    kShaderChannelTexCoord1,
    kShaderChannelTexCoord2,
    kShaderChannelTexCoord3,
    kShaderChannelTangent,
    kShaderChannelCount,
};

enum VertexChannelFormat : uint8_t
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16,
    kChannelFormatColor,
    kChannelFormatByte,
    kChannelFormatUInt32,
};

struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0; // 0 = absent
    bool IsValid() const { return dimension != 0; }
};

struct VertexChannelsInfo
{
    ChannelInfo channels[kShaderChannelCount];
};
static_assert(sizeof(VertexChannelsInfo) == 32);

// A mesh's vertex data as the device reads it when it batches meshes on the CPU: the channel layout,
// the offsets and strides of up to four streams, and the block itself.
struct VertexBufferData
{
    struct Stream
    {
        uint32_t offset = 0;
        uint32_t stride = 0;
    };
    ChannelInfo channels[kShaderChannelCount];
    Stream streams[4];
    const uint8_t* buffer = nullptr;
    uint32_t bufferSize = 0;
    uint32_t vertexCount = 0;
};

class VertexDeclaration
{
public:
    virtual ~VertexDeclaration() = default;
};

// Geometry blocks that recorded render commands may hold a reference to (defined with the mesh).
class SharedMeshData;
// The pixels of a 2D texture or cubemap: every image one after the other, each with its mip levels
// largest first, then the format's padding. Shared by reference count between textures and in-flight
// uploads; a texture that changes shared pixels first makes a private copy.
class SharedTextureData : public ThreadSharedObject
{
public:
    // imageSize x imageCount + padding bytes; filled with 0xCD when fill is set.
    SharedTextureData(MemLabelIdentifier label, int width, int height, int format, int64_t imageSize, int imageCount,
                      int mipCount, bool fill);
    ~SharedTextureData() override;
    // A copy of the bytes and every field.
    SharedTextureData* Clone(MemLabelIdentifier label) const;

    uint8_t* GetData() { return m_Data; }
    const uint8_t* GetData() const { return m_Data; }
    // Bytes of all images (without the padding).
    int64_t GetDataSize() const { return m_ImageSize * m_ImageCount; }
    int64_t GetAllocatedSize() const { return m_AllocatedSize; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetFormat() const { return m_Format; }
    int64_t GetImageSize() const { return m_ImageSize; }
    int GetImageCount() const { return m_ImageCount; }
    int GetMipCount() const { return m_MipCount; }
    MemLabelIdentifier GetLabel() const { return m_Label; }
    bool HasData() const { return m_Data != nullptr; }

private:
    MemLabelIdentifier m_Label;
    uint8_t* m_Data = nullptr;
    int64_t m_AllocatedSize = 0;
    int m_Width;
    int m_Height;
    int m_Format;
    int64_t m_ImageSize;
    int m_ImageCount;
    int m_MipCount;
};
struct GfxDeviceAsyncCommand
{
    class Arg : public ThreadSharedObject
    {
    };
};

// Bone matrices for skinning on the GPU; each device keeps them its own way.
class GPUSkinPoseBuffer
{
public:
    virtual ~GPUSkinPoseBuffer() = default;
    virtual int GetBoneCount() const = 0;
};

// One built-in texture slot of BuiltinParamValues.
struct BuiltinTexEnv
{
    TextureID textureID = 0;
    int32_t dimension = kTexDimAny;
    uint64_t reserved0 = 0;
    uint64_t reserved1 = 0;
    int32_t index = -1;
    float texelSize[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint64_t reserved2 = 0;
    int32_t index2 = -1;
};

// The values that shaders read as built-in parameters, indexed by the built-in name tables.
struct BuiltinParamValues
{
    enum
    {
        kVectorCount = 116,
        kMatrixCount = 17,
        kTexEnvCount = 24,

        kProjectionParams = 38,
        kLODFade = 60,
        kMatrixView = 0,
        kMatrixProj = 1,
        kMatrixViewProj = 2,
    };

    BuiltinParamValues();

    Vector4f vectors[kVectorCount];
    Matrix4x4f matrices[kMatrixCount];
    BuiltinTexEnv texEnvs[kTexEnvCount];

    const Vector4f& GetVectorParam(int i) const { return vectors[i]; }
    void SetVectorParam(int i, const Vector4f& v) { vectors[i] = v; }
    const Matrix4x4f& GetMatrixParam(int i) const { return matrices[i]; }
    void SetMatrixParam(int i, const Matrix4x4f& m) { matrices[i] = m; }
};

// One of the six built-in per-object matrices a program reads (index -1: not used).
struct BuiltinInstanceMatrixBinding
{
    int32_t index = -1;
    int16_t rows = 0;
    int16_t columns = 0;
    int32_t constantBufferKey = 0;
};

enum
{
    kShaderStageCount = 6,
    kInstanceMatrixBindingCount = 6,
};

// Position of a shader channel name ("VERTEX" ... "TANGENT", upper-cased, ASCII letters only), or -1.
int GetShaderChannelByName(const char* name);
