#include "Runtime/GLES/TranslateGLES.h"

#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

#include "Runtime/Graphics/GraphicsCaps.h"

namespace
{
// Desktop names the ES headers lack (their numbers are GL's).
constexpr GLenum kGLColorLogicOp = 0x0BF2;
constexpr GLenum kGLDepthClamp = 0x864F;
constexpr GLenum kGLFramebufferSRGB = 0x8DB9;
constexpr GLenum kGLLineSmooth = 0x0B20;
constexpr GLenum kGLMultisample = 0x809D;
constexpr GLenum kGLPolygonOffsetLine = 0x2A02;
constexpr GLenum kGLPolygonOffsetPoint = 0x2A01;
constexpr GLenum kGLPolygonSmooth = 0x0B41;
constexpr GLenum kGLPrimitiveRestart = 0x8F9D;
constexpr GLenum kGLSampleAlphaToOne = 0x809F;
constexpr GLenum kGLTextureCubeMapSeamless = 0x884F;
constexpr GLenum kGLProgramPointSize = 0x8642;
constexpr GLenum kGLParameterBuffer = 0x80EE;
constexpr GLenum kGLQueryBuffer = 0x9192;
constexpr GLenum X = kGLESInvalidEnum;

template<class T, int N>
T At(const T (&table)[N], int index, T outside)
{
    return index >= 0 && index < N ? table[index] : outside;
}

const GLenum kCompare[9] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum kStencilOp[8] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
const GLenum kBlendFactor[11] = {GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
                                 GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE,
                                 GL_ONE_MINUS_SRC_ALPHA};
const GLenum kBlendOp[36] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX,
                             X, X, X, X, X, X, X, X, X, X, X, X, X, X, X, X,
                             GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR, GL_LIGHTEN_KHR,
                             GL_COLORDODGE_KHR, GL_COLORBURN_KHR, GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR,
                             GL_DIFFERENCE_KHR, GL_EXCLUSION_KHR, GL_HSL_HUE_KHR, GL_HSL_SATURATION_KHR,
                             GL_HSL_COLOR_KHR, GL_HSL_LUMINOSITY_KHR};
const GLenum kShaderStage[6] = {GL_VERTEX_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
                                GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER};
const char* const kShaderStageText[6] = {"vertex shader", "tessellation control shader", "tessellation evaluation shader",
                                         "geometry evaluation shader", "fragment evaluation shader",
                                         "compute evaluation shader"};
const GLenum kTopology[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, X, GL_LINES, GL_LINE_STRIP, GL_POINTS};
const GLenum kDrawBuffer[11] = {GL_NONE, X, GL_BACK, GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
                                GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5, GL_COLOR_ATTACHMENT6,
                                GL_COLOR_ATTACHMENT7};
const GLenum kMinFilter[3] = {GL_NEAREST, GL_LINEAR, X};
const GLenum kMinFilterMip[3] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
const GLenum kMagFilter[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
const GLenum kWrap[2] = {GL_REPEAT, GL_CLAMP_TO_EDGE};
const GLenum kBlitMask[4] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
                             GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};
const GLenum kCapability[27] = {GL_BLEND, kGLColorLogicOp, GL_CULL_FACE, GL_DEBUG_OUTPUT, GL_DEBUG_OUTPUT_SYNCHRONOUS,
                                kGLDepthClamp, GL_DEPTH_TEST, GL_DITHER, kGLFramebufferSRGB, kGLLineSmooth,
                                kGLMultisample, GL_POLYGON_OFFSET_FILL, kGLPolygonOffsetLine, kGLPolygonOffsetPoint,
                                kGLPolygonSmooth, kGLPrimitiveRestart, GL_PRIMITIVE_RESTART_FIXED_INDEX,
                                GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE, kGLSampleAlphaToOne,
                                GL_SAMPLE_COVERAGE, GL_SAMPLE_SHADING, GL_SAMPLE_MASK, GL_SCISSOR_TEST,
                                GL_STENCIL_TEST, kGLTextureCubeMapSeamless, kGLProgramPointSize};
const GLenum kBarrier[13] = {GL_VERTEX_ATTRIB_ARRAY_BARRIER_BIT, GL_ELEMENT_ARRAY_BARRIER_BIT, GL_UNIFORM_BARRIER_BIT,
                             GL_TEXTURE_FETCH_BARRIER_BIT, GL_SHADER_IMAGE_ACCESS_BARRIER_BIT, GL_COMMAND_BARRIER_BIT,
                             GL_PIXEL_BUFFER_BARRIER_BIT, GL_TEXTURE_UPDATE_BARRIER_BIT, GL_BUFFER_UPDATE_BARRIER_BIT,
                             GL_FRAMEBUFFER_BARRIER_BIT, GL_TRANSFORM_FEEDBACK_BARRIER_BIT,
                             GL_ATOMIC_COUNTER_BARRIER_BIT, GL_SHADER_STORAGE_BARRIER_BIT};
const uint32_t kAttribKind[4] = {0, 1, 2, 3};
const uint32_t kAttribComponents[5] = {0, 0, 4, 8, 12};
const uint32_t kAttribFormat[5] = {0, 16, 48, 32, 64};
const GLenum kSwizzle[9][4] = {
    {GL_ZERO, GL_ZERO, GL_ZERO, GL_ONE}, {GL_RED, GL_ZERO, GL_ZERO, GL_ONE}, {GL_RED, GL_GREEN, GL_ZERO, GL_ONE},
    {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, {GL_BLUE, GL_GREEN, GL_RED, GL_ONE},
    {GL_BLUE, GL_GREEN, GL_RED, GL_ALPHA}, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, {GL_ALPHA, GL_RED, GL_GREEN, GL_BLUE}};

const TextureFormatGLES kUnsupportedRow;
}

namespace gl
{
GLenum CompareFunction(int index) { return At(kCompare, index, X); }
GLenum StencilOperation(int index) { return At(kStencilOp, index, X); }
GLenum BlendFactor(int index) { return At(kBlendFactor, index, X); }
GLenum BlendOperation(int index) { return At(kBlendOp, index, X); }
GLenum ShaderStage(int index) { return At(kShaderStage, index, X); }
GLenum ShaderStageIndex(GLenum stage)
{
    for (int i = 0; i < 6; ++i)
        if (kShaderStage[i] == stage)
            return GLenum(i);
    return X;
}
const char* ShaderStageText(int index) { return At<const char*, 6>(kShaderStageText, index, ""); }
GLenum Topology(int index) { return At(kTopology, index, X); }
GLenum DrawBuffer(int index) { return At(kDrawBuffer, index, X); }
GLenum MinFilter(int filter, bool mipmapped) { return mipmapped ? At(kMinFilterMip, filter, X) : At(kMinFilter, filter, X); }
GLenum MagFilter(int filter) { return At(kMagFilter, filter, X); }
GLenum WrapMode(int index) { return At(kWrap, index, X); }
GLenum BlitMask(int index) { return At(kBlitMask, index, X); }
GLenum Capability(int index) { return At(kCapability, index, X); }
GLenum MemoryBarrierBit(int index) { return At(kBarrier, index, X); }
uint32_t AttribKindKey(int kind) { return At(kAttribKind, kind, 0u); }
uint32_t AttribComponentKey(int components) { return At(kAttribComponents, components, 0u); }
uint32_t AttribFormatKey(int format) { return At(kAttribFormat, format, 0u); }
bool Swizzle(int index, GLenum out[4])
{
    if (index < 0 || index >= 9)
        return false;
    for (int i = 0; i < 4; ++i)
        out[i] = kSwizzle[index][i];
    return true;
}
}

void TranslateGLES::Init(const GraphicsCaps& caps, int level)
{
    const GraphicsCapsGLES& g = caps.gles;
    const bool es2 = level == kGfxLevelES2;
    const bool desktop = IsGfxLevelCore(level);

    m_FramebufferAndTextureTargets[0] = g.hasSeparateReadDrawFramebuffers ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    m_FramebufferAndTextureTargets[1] = g.hasSeparateReadDrawFramebuffers ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
    m_FramebufferAndTextureTargets[2] = GL_TEXTURE_2D;
    m_FramebufferAndTextureTargets[3] = caps.has3DTextures ? GL_TEXTURE_3D : X;
    m_FramebufferAndTextureTargets[4] = GL_TEXTURE_CUBE_MAP;

    // Texture formats.
    const bool sized = !es2 || g.hasTextureStorage;
    const uint32_t S = g.hasTextureStorage ? kTextureFormatImmutable : 0u;
    const GLenum halfType = es2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    const uint32_t etcFlags = kTextureFormatCompressed | kTextureFormatETC |
                              (g.hasTextureStorage && !g.etcAvoidsTextureStorage ? kTextureFormatImmutable : 0u);
    for (TextureFormatGLES& row : m_Formats)
        row = TextureFormatGLES();
    auto set = [this](int format, GLenum reference, GLenum linear, GLenum srgb, GLenum external, GLenum type,
                      uint32_t flags, uint32_t swizzle) {
        m_Formats[format] = TextureFormatGLES{reference, linear, srgb, external, type, flags, swizzle};
    };
    {
        const bool swizzled = g.bgraMode == 2;
        const GLenum reference = swizzled ? GL_R8 : GL_ALPHA8_EXT;
        const GLenum linear = swizzled ? GL_R8 : GL_ALPHA;
        set(1, reference, linear, linear, swizzled ? GL_RED : GL_ALPHA, GL_UNSIGNED_BYTE, es2 ? 0u : S, 7);
    }
    const GLenum rgba4 = sized ? GL_RGBA4 : GL_RGBA;
    set(2, GL_RGBA4, rgba4, rgba4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, S, 6);
    set(3, GL_RGB8, sized ? GL_RGB8 : GL_RGB, sized ? GL_SRGB8 : GL_SRGB_EXT, GL_RGB, GL_UNSIGNED_BYTE, S, 4);
    const GLenum rgba8 = sized ? GL_RGBA8 : GL_RGBA;
    const GLenum srgba8 = sized ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA_EXT;
    set(4, GL_RGBA8, rgba8, srgba8, GL_RGBA, GL_UNSIGNED_BYTE, S, 4);
    set(5, GL_RGBA8, rgba8, srgba8, GL_RGBA, GL_UNSIGNED_BYTE, S, 8);
    const GLenum rgba32f = sized ? GL_RGBA32F : GL_RGBA;
    set(6, GL_RGBA32F, rgba32f, rgba32f, GL_RGBA, GL_FLOAT, S, 4);
    const GLenum rgb565 = sized ? GL_RGB565 : GL_RGB;
    set(7, GL_RGB565, rgb565, rgb565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, S, 3);
    set(8, GL_RGB8, sized ? GL_RGB8 : GL_RGB, sized ? GL_SRGB8 : GL_SRGB_EXT, GL_RGB, GL_UNSIGNED_BYTE, S, 5);
    set(9, GL_R16_EXT, GL_R16_EXT, GL_R16_EXT, GL_RED, GL_UNSIGNED_SHORT, S, 7);
    {
        const uint32_t flags = kTextureFormatCompressed | S;
        const bool srgb = g.hasSRGBCompressedFormats;
        set(10, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT,
            srgb ? GL_COMPRESSED_SRGB_S3TC_DXT1_EXT : GL_COMPRESSED_RGB_S3TC_DXT1_EXT, X, X, flags, 4);
        set(11, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
            srgb ? GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT : GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, X, X, flags, 4);
        set(12, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
            srgb ? GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, X, X, flags, 4);
    }
    set(13, GL_RGBA4, rgba4, rgba4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, S, 4);
    {
        GLenum linear = rgba8;
        GLenum external = GL_RGBA;
        if (g.bgraMode == 1)
        {
            external = GL_BGRA_EXT;
            linear = desktop ? GL_RGBA8 : (g.hasTextureStorage ? GL_BGRA8_EXT : GL_BGRA_EXT);
        }
        const GLenum srgb = g.hasSRGB ? srgba8 : rgba8;
        set(14, GL_BGRA8_EXT, linear, srgb, external, GL_UNSIGNED_BYTE, S, 6);
    }
    set(15, GL_R16F, sized ? GL_R16F : GL_RED, sized ? GL_R16F : GL_RED, GL_RED, halfType, S, 1);
    set(16, GL_RG16F, sized ? GL_RG16F : GL_RG, sized ? GL_RG16F : GL_RG, GL_RG, halfType, S, 2);
    set(17, GL_RGBA16F, sized ? GL_RGBA16F : GL_RGBA, sized ? GL_RGBA16F : GL_RGBA, GL_RGBA, halfType, S, 4);
    set(18, GL_R32F, sized ? GL_R32F : GL_RED, sized ? GL_R32F : GL_RED, GL_RED, GL_FLOAT, S, 1);
    set(19, GL_RG32F, sized ? GL_RG32F : GL_RG, sized ? GL_RG32F : GL_RG, GL_RG, GL_FLOAT, S, 2);
    set(20, GL_RGBA32F, rgba32f, rgba32f, GL_RGBA, GL_FLOAT, S, 4);
    set(23, GL_RGB32F, sized ? GL_RGB32F : GL_RGB, sized ? GL_RGB32F : GL_RGB, GL_RGB, GL_FLOAT, S, 3);
    {
        const uint32_t flags = kTextureFormatCompressed | S;
        const GLenum pvrtc[4] = {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG,
                                 GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG};
        const GLenum pvrtcSRGB[4] = {GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT,
                                     GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT, GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT};
        for (int i = 0; i < 4; ++i)
            set(30 + i, pvrtc[i], pvrtc[i], g.hasPVRTCSRGB ? pvrtcSRGB[i] : pvrtc[i], X, X, flags, (i & 1) ? 4 : 3);
        const GLenum etc1 = es2 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_RGB8_ETC2;
        set(34, GL_ETC1_RGB8_OES, etc1, etc1, X, X, etcFlags, 3);
        set(35, GL_ATC_RGB_AMD, GL_ATC_RGB_AMD, GL_ATC_RGB_AMD, X, X, flags, 3);
        set(36, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD,
            GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, X, X, flags, 4);
        const GLenum eac[7] = {GL_COMPRESSED_R11_EAC, GL_COMPRESSED_SIGNED_R11_EAC, GL_COMPRESSED_RG11_EAC,
                               GL_COMPRESSED_SIGNED_RG11_EAC, GL_COMPRESSED_RGB8_ETC2,
                               GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, GL_COMPRESSED_RGBA8_ETC2_EAC};
        const uint32_t eacSwizzle[7] = {1, 1, 2, 2, 3, 4, 4};
        for (int i = 0; i < 7; ++i)
            set(41 + i, eac[i], eac[i], eac[i], X, X, etcFlags, eacSwizzle[i]);
        const GLenum astc[6] = {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
                                GL_COMPRESSED_RGBA_ASTC_6x6_KHR, GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
                                GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR};
        for (int i = 0; i < 6; ++i)
        {
            set(48 + i, astc[i], astc[i], astc[i], X, X, flags, 3);
            set(54 + i, astc[i], astc[i], astc[i], X, X, flags, 4);
        }
    }

    // Render-texture formats; "none" is 0.
    const GLenum rt[kRenderTextureFormatCount] = {GL_RGBA8, 0, GL_RGBA16F, 0, GL_RGB565, GL_RGBA4, GL_RGB5_A1, 0,
                                                  GL_RGB10_A2, 0, 0, GL_RGBA32F, GL_RG32F, GL_RG16F, GL_R32F, GL_R16F,
                                                  GL_R8, GL_RGBA32I, GL_RG32I, GL_R32I, GL_BGRA8_EXT, 0};
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
        m_RenderTextureFormats[i] = rt[i];

    m_DepthFormats[0] = 0;
    m_DepthFormats[1] = g.hasDepthNonLinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    m_DepthFormats[2] = g.hasStencil ? GL_DEPTH24_STENCIL8 : (g.hasDepth24 ? GL_DEPTH_COMPONENT24 : m_DepthFormats[1]);

    m_VertexTypes[0] = GL_FLOAT;
    m_VertexTypes[1] = es2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;
    m_VertexTypes[2] = GL_UNSIGNED_BYTE;
    m_VertexTypes[3] = GL_BYTE;
    m_VertexTypes[4] = GL_UNSIGNED_INT;

    const GLenum targets[kBufferTargetCount] = {GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER,
                                                GL_COPY_READ_BUFFER, GL_PIXEL_PACK_BUFFER, GL_PIXEL_UNPACK_BUFFER,
                                                GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER, kGLParameterBuffer,
                                                kGLQueryBuffer, GL_UNIFORM_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER,
                                                GL_SHADER_STORAGE_BUFFER, GL_ATOMIC_COUNTER_BUFFER};
    for (int i = 0; i < kBufferTargetCount; ++i)
        m_BufferTargets[i] = targets[i];

    const GLenum khr[6] = {GL_BUFFER, GL_SHADER, GL_PROGRAM, GL_VERTEX_ARRAY, GL_QUERY, GL_PROGRAM_PIPELINE};
    const GLenum ext[6] = {GL_BUFFER_OBJECT_EXT, GL_SHADER_OBJECT_EXT, GL_PROGRAM_OBJECT_EXT, GL_VERTEX_ARRAY_OBJECT_EXT,
                           GL_QUERY_OBJECT_EXT, GL_PROGRAM_PIPELINE_OBJECT_EXT};
    for (int i = 0; i < 6; ++i)
        m_ObjectLabels[i] = g.hasKHRDebug ? khr[i] : ext[i];
    m_ObjectLabels[6] = GL_TRANSFORM_FEEDBACK;
    m_ObjectLabels[7] = GL_SAMPLER;
    m_ObjectLabels[8] = GL_TEXTURE;
    m_ObjectLabels[9] = GL_RENDERBUFFER;
    m_ObjectLabels[10] = GL_FRAMEBUFFER;
}

GLenum TranslateGLES::FramebufferTarget(int which) const { return which == 0 || which == 1 ? m_FramebufferAndTextureTargets[which] : X; }
GLenum TranslateGLES::TextureTarget(int dimension) const
{
    return dimension >= 2 && dimension <= 4 ? m_FramebufferAndTextureTargets[dimension] : X;
}
const TextureFormatGLES& TranslateGLES::TextureFormat(int format) const
{
    return format >= 0 && format < kTextureFormatRowCount ? m_Formats[format] : kUnsupportedRow;
}
GLenum TranslateGLES::RenderTextureFormat(int format) const { return At(m_RenderTextureFormats, format, X); }
GLenum TranslateGLES::RenderTextureFormatIndex(GLenum internalFormat) const
{
    for (int i = 0; i < kRenderTextureFormatCount; ++i)
        if (m_RenderTextureFormats[i] == internalFormat)
            return GLenum(i);
    return X;
}
GLenum TranslateGLES::DepthFormat(int code) const { return At(m_DepthFormats, code, X); }
GLenum TranslateGLES::VertexType(int channelFormat) const { return At(m_VertexTypes, channelFormat, X); }
GLenum TranslateGLES::BufferTarget(int index) const { return At(m_BufferTargets, index, X); }
GLenum TranslateGLES::ObjectLabelKind(int kind) const { return At(m_ObjectLabels, kind, X); }
