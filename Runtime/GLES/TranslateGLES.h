#pragma once
// Engine enumerations to GL enumerations by table: constant tables for what is the same on every
// driver, and one TranslateGLES object for what depends on the context's level and capabilities.
// Every lookup checks its index (the numbers may come from asset data); an index outside a table,
// or an entry without a GL counterpart, answers kGLESInvalidEnum.

#include <cstdint>

struct GraphicsCaps;
typedef unsigned int GLenum;

constexpr GLenum kGLESInvalidEnum = 0xBEEFBEEFu;

// Flags of a texture-format row.
enum : uint32_t
{
    kTextureFormatCompressed = 1u << 0,
    kTextureFormatETC = 1u << 1,
    kTextureFormatImmutable = 1u << 2,
};

struct TextureFormatGLES
{
    GLenum referenceFormat = kGLESInvalidEnum;
    GLenum linearFormat = kGLESInvalidEnum;
    GLenum srgbFormat = kGLESInvalidEnum;
    GLenum externalFormat = kGLESInvalidEnum;
    GLenum type = kGLESInvalidEnum;
    uint32_t flags = 0;
    uint32_t swizzle = 0;
};

enum
{
    kTextureFormatRowCount = 62,
    kRenderTextureFormatCount = 22,
    kGLCapabilityCount = 27,
    kShaderStageCountGLES = 6,
    kObjectLabelKindCount = 11,
    kBufferTargetCount = 14,
};

namespace gl
{
GLenum CompareFunction(int index);
GLenum StencilOperation(int index);
GLenum BlendFactor(int index);
GLenum BlendOperation(int index);
GLenum ShaderStage(int index);
// The index of a GL shader stage, or kGLESInvalidEnum.
GLenum ShaderStageIndex(GLenum stage);
// "vertex shader", "fragment evaluation shader", ...; "" outside the table.
const char* ShaderStageText(int index);
GLenum Topology(int index);
GLenum DrawBuffer(int index);
GLenum MinFilter(int filter, bool mipmapped);
GLenum MagFilter(int filter);
GLenum WrapMode(int index);
GLenum BlitMask(int index);
GLenum Capability(int index);
GLenum MemoryBarrierBit(int index);
// Key parts of a vertex attribute (kind, components, format), OR-ed by the caller; 0 outside.
uint32_t AttribKindKey(int kind);
uint32_t AttribComponentKey(int components);
uint32_t AttribFormatKey(int format);
// The red, green, blue and alpha sources of a swizzle index; false outside the table.
bool Swizzle(int index, GLenum out[4]);
}

class TranslateGLES
{
public:
    // Builds the driver-dependent tables from the capabilities of a device level.
    void Init(const GraphicsCaps& caps, int level);

    GLenum FramebufferTarget(int which) const;
    // 2 2D, 3 volume, 4 cube.
    GLenum TextureTarget(int dimension) const;
    // The row of a texture format; formats outside the table answer the unsupported row.
    const TextureFormatGLES& TextureFormat(int format) const;
    GLenum RenderTextureFormat(int format) const;
    // The first render-texture format with this internal format, or kGLESInvalidEnum.
    GLenum RenderTextureFormatIndex(GLenum internalFormat) const;
    // 0 none, 1 16 bits, 2 24 bits (with stencil when the device has it).
    GLenum DepthFormat(int code) const;
    GLenum VertexType(int channelFormat) const;
    GLenum BufferTarget(int index) const;
    GLenum ObjectLabelKind(int kind) const;

private:
    GLenum m_FramebufferAndTextureTargets[5] = {};
    TextureFormatGLES m_Formats[kTextureFormatRowCount];
    GLenum m_RenderTextureFormats[kRenderTextureFormatCount] = {};
    GLenum m_DepthFormats[3] = {};
    GLenum m_VertexTypes[5] = {};
    GLenum m_BufferTargets[kBufferTargetCount] = {};
    GLenum m_ObjectLabels[kObjectLabelKindCount] = {};
};
