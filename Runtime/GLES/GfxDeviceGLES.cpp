#include "Runtime/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/RenderSurfaceHead.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cstring>

#include "Runtime/GLES/BufferPoolGLES.h"
#include "Runtime/GLES/GpuProgramGLES.h"
#include "Runtime/GLES/SkinningGLES.h"
#include "Runtime/GLES/TextureBlitterGLES.h"
#include "Runtime/GLES/TexturesGLES.h"
#include "Runtime/Graphics/ComputeProgramReflection.h"
#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/ImageDescriptor.h"
#include "Runtime/Graphics/TextureIdMap.h"
#include "Runtime/Graphics/TextureResourceReload.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// State numbers come from shader data: a number outside a table (or without a GL ES counterpart,
// such as the logical blend operations) falls back to the neutral value.
GLenum Translated(GLenum value, GLenum fallback) { return value == kGLESInvalidEnum ? fallback : value; }
GLenum BlendFactorGL(uint8_t mode) { return Translated(gl::BlendFactor(mode), GL_ONE); }
GLenum BlendOpGL(uint8_t op) { return Translated(gl::BlendOperation(op), GL_FUNC_ADD); }

bool IsAdvancedBlend(GLenum e) { return e != GL_FUNC_ADD && e != GL_FUNC_SUBTRACT && e != GL_FUNC_REVERSE_SUBTRACT && e != GL_MIN && e != GL_MAX; }

template<class T>
std::vector<uint8_t> KeyOf(const T& value)
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    return std::vector<uint8_t>(p, p + sizeof(T));
}

template<class Map>
void DeleteAll(Map& map)
{
    for (auto& entry : map)
        ZORVO_DELETE(entry.second, kMemGfxDevice);
    map.clear();
}

bool IsFloatColorFormatGL(GLenum f)
{
    return f == GL_R16F || f == GL_R32F || f == GL_RG16F || f == GL_RG32F || f == GL_RGBA32F || f == GL_RGB32F ||
           f == GL_RGBA16F || f == GL_RGB16F;
}

bool IsIntegerColorFormatGL(GLenum f)
{
    switch (f)
    {
        case GL_R8I: case GL_R8UI: case GL_R16I: case GL_R16UI: case GL_R32I: case GL_R32UI:
        case GL_RG8I: case GL_RG8UI: case GL_RG16I: case GL_RG16UI: case GL_RG32I: case GL_RG32UI:
        case GL_RGB8I: case GL_RGB8UI: case GL_RGB16I: case GL_RGB16UI: case GL_RGB32I: case GL_RGB32UI:
        case GL_RGBA8I: case GL_RGBA8UI: case GL_RGBA16I: case GL_RGBA16UI: case GL_RGBA32I: case GL_RGBA32UI:
        case GL_RGB10_A2UI: return true;
        default: return false;
    }
}

// The channels a copy can carry out of a format: {colour class, alpha}: 3 = red, green and blue;
// 0 = none (or red and green alone); alpha 1 when the format has it. {-1, -1}: no class.
struct ChannelClassGL
{
    int color, alpha;
};
ChannelClassGL ChannelClassOfGL(GLenum f)
{
    switch (f)
    {
        case GL_DEPTH_COMPONENT16: case GL_DEPTH_COMPONENT24: case GL_DEPTH_COMPONENT32F: case GL_DEPTH24_STENCIL8:
        case GL_DEPTH32F_STENCIL8: return {0, 0};
        case GL_ALPHA: case GL_ALPHA8_EXT: return {0, 1};
        case GL_RGB8: case GL_RGB565: case GL_SRGB8: case GL_R11F_G11F_B10F: case GL_RGB16F: case GL_RGB32F:
        case GL_RGB8I: case GL_RGB8UI: case GL_RGB16I: case GL_RGB16UI: case GL_RGB32I: case GL_RGB32UI: return {3, 0};
        case GL_RGBA8: case GL_RGBA4: case GL_RGB5_A1: case GL_RGB10_A2: case GL_SRGB8_ALPHA8: case GL_RGBA16F:
        case GL_RGBA32F: case GL_BGRA8_EXT: case GL_RGBA8I: case GL_RGBA8UI: case GL_RGBA16I: case GL_RGBA16UI:
        case GL_RGBA32I: case GL_RGBA32UI: case GL_RGB10_A2UI: return {3, 1};
        case GL_R8: case GL_R16F: case GL_R32F: case GL_RG8: case GL_RG16F: case GL_RG32F: case GL_R8I: case GL_R8UI:
        case GL_R16I: case GL_R16UI: case GL_R32I: case GL_R32UI: case GL_RG8I: case GL_RG8UI: case GL_RG16I:
        case GL_RG16UI: case GL_RG32I: case GL_RG32UI: return {0, 1};
        default: return {-1, -1};
    }
}

// Whether a texture copy out of one format can fill the other: both have a class and the source
// carries at least the channels of the destination.
bool CopyConvertsGL(GLenum source, GLenum destination)
{
    const ChannelClassGL from = ChannelClassOfGL(source);
    const ChannelClassGL to = ChannelClassOfGL(destination);
    if (from.color < 0 || to.color < 0)
        return false;
    return from.color >= to.color && from.alpha >= to.alpha;
}

bool IsDepthStencilFormatGL(GLenum f) { return f == GL_DEPTH_STENCIL || f == GL_DEPTH24_STENCIL8 || f == GL_DEPTH32F_STENCIL8; }

GfxDevice* CreateGLESDeviceForRenderer(int renderer)
{
    return GfxDeviceGLES::Create(renderer);
}

GpuProgram* CreateGlslProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    ApiGLES* api = GetActiveApiGLES();
    if (api == nullptr)
        return nullptr;
    return ZORVO_NEW(GlslGpuProgramGLES, kMemGfxDevice)(*api, source, output);
}

bool ReadDriverInfo(GpuDriverInfo& info)
{
    info.majorVersion = gGraphicsCaps.gles.majorVersion;
    info.minorVersion = gGraphicsCaps.gles.minorVersion;
    info.rendererString = gGraphicsCaps.rendererString;
    return true;
}
}

void RegisterGfxDeviceGLES()
{
    SetGLESGfxDeviceFactory(CreateGLESDeviceForRenderer);
    SetCreateGLESGpuProgramFunc(CreateGlslProgram);
    SetGpuDriverInfoReader(ReadDriverInfo);
}

GfxDeviceGLES::GfxDeviceGLES(GfxDeviceRenderer renderer) : GfxThreadableDevice(renderer)
{
    m_World.SetIdentity();
    m_Projection.SetIdentity();
    m_WorldView.SetIdentity();
    m_BackBufferColor = AllocRenderSurface(true);
    m_BackBufferColor->backBuffer = true;
    m_BackBufferDepth = AllocRenderSurface(false);
    m_BackBufferDepth->backBuffer = true;
    m_Current.colorCount = 1;
    m_Current.color[0] = static_cast<RenderSurfaceGLES*>(m_BackBufferColor);
    m_Current.depth = static_cast<RenderSurfaceGLES*>(m_BackBufferDepth);
    for (uint8_t& sampler : m_UnitSamplers)
        sampler = kBuiltinSamplerNone;
}

GfxDeviceGLES* GfxDeviceGLES::Create(int renderer)
{
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        return nullptr;
    int level = renderer == RendererOpenGLES20 ? kGfxLevelES2 : kGfxLevelES3;
    GfxDeviceGLES* device = ZORVO_NEW(GfxDeviceGLES, kMemGfxDevice)(renderer == RendererOpenGLES20 ? RendererOpenGLES20 : RendererOpenGLES3x);
    device->m_EGLDisplay = eglGetCurrentDisplay();
    device->m_EGLContext = eglGetCurrentContext();
    device->m_EGLDrawSurface = eglGetCurrentSurface(EGL_DRAW);
    device->m_EGLReadSurface = eglGetCurrentSurface(EGL_READ);
    if (!device->Init(level))
    {
        ZORVO_DELETE(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    if (m_EGLContext == nullptr || eglGetCurrentContext() == static_cast<EGLContext>(m_EGLContext))
        return;
    if (!eglMakeCurrent(static_cast<EGLDisplay>(m_EGLDisplay), static_cast<EGLSurface>(m_EGLDrawSurface),
                        static_cast<EGLSurface>(m_EGLReadSurface), static_cast<EGLContext>(m_EGLContext)))
        ErrorString(Format("GfxDevice: the GL context could not be made current on this thread (EGL error 0x%x)",
                         unsigned(eglGetError())));
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    if (m_EGLContext == nullptr || eglGetCurrentContext() != static_cast<EGLContext>(m_EGLContext))
        return;
    eglMakeCurrent(static_cast<EGLDisplay>(m_EGLDisplay), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool GfxDeviceGLES::Init(int level)
{
    m_Api.Load(level);
    if (m_Api.glGetString == nullptr || m_Api.glGetIntegerv == nullptr || m_Api.glClear == nullptr)
        return false;
    // A level the context does not reach falls to the one it does.
    GLint major = 2;
    if (level != kGfxLevelES2)
    {
        m_Api.glGetIntegerv(GL_MAJOR_VERSION, &major);
        GLint minor = 0;
        m_Api.glGetIntegerv(GL_MINOR_VERSION, &minor);
        if (major < 3)
            level = kGfxLevelES2;
        else if (major == 3 && minor >= 1 && m_Api.QueryExtension("GL_ANDROID_extension_pack_es31a"))
            level = kGfxLevelES31AEP;
        else if (major > 3 || minor >= 1)
            level = kGfxLevelES31;
    }
    m_Level = level;
    m_Renderer = level == kGfxLevelES2 ? RendererOpenGLES20 : RendererOpenGLES3x;
    SetActiveApiGLES(&m_Api);
    ResetGraphicsCaps();
    GLint framebuffer = 0;
    m_Api.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    m_BackBufferFramebuffer = GLuint(framebuffer);
    // The device starts on the back buffer, bound.
    m_TargetFramebuffer = m_BackBufferFramebuffer;
    m_Applied = m_Current;
    m_AppliedFramebuffer = m_TargetFramebuffer;
    m_FramebufferApplied = true;
    InitGLESCaps(m_Api, gGraphicsCaps, level);
    m_Api.translate.Init(gGraphicsCaps, level);
    m_Api.RefreshFramebufferBindings();
    InitGLESRenderTextureFormats(m_Api, gGraphicsCaps);
    SetRenderPathCapsAfterDeviceCreation(gGraphicsCaps);
    m_Api.glBindFramebuffer(GL_FRAMEBUFFER, m_BackBufferFramebuffer);
    m_Api.RefreshFramebufferBindings();
    if (gGraphicsCaps.gles.hasDebugOutput)
        m_Api.InitDebugOutput(&m_DebugRecord);
    m_Barriers.SetIssueFunc(gGraphicsCaps.gles.hasComputeShaders ? m_Api.glMemoryBarrier : nullptr);
    if (gGraphicsCaps.gles.hasUniformBuffer && m_ConstantBuffers == nullptr)
        m_ConstantBuffers = ZORVO_NEW(ConstantBufferSetGLES, kMemGfxDevice)(m_Api);
    CreateDefaultVertexArray();
    ConsolePrintf("OPENGL LOG: Creating OpenGL%s%d.%d graphics device\n", IsGfxLevelES(level) ? " ES " : " ",
                  gGraphicsCaps.gles.majorVersion, gGraphicsCaps.gles.minorVersion);
    GLint viewport[4] = {};
    m_Api.glGetIntegerv(GL_VIEWPORT, viewport);
    m_BackBufferColor->width = m_BackBufferDepth->width = viewport[2];
    m_BackBufferColor->height = m_BackBufferDepth->height = viewport[3];
    InvalidateState();
    m_GlobalDepthBias = 0.0f;
    m_GlobalSlopeDepthBias = 0.0f;
    return true;
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    if (m_Skinning != nullptr)
        ZORVO_DELETE(m_Skinning, kMemGfxDevice);
    m_Skinning = nullptr;
    ReleaseDeviceResources();
    ReleaseDynamicVBO();
    while (m_VertexBufferList.next != &m_VertexBufferList)
        DeleteVertexBuffer(static_cast<VertexBuffer*>(static_cast<GfxBuffer*>(m_VertexBufferList.next)));
    while (m_IndexBufferList.next != &m_IndexBufferList)
        DeleteIndexBuffer(static_cast<IndexBuffer*>(static_cast<GfxBuffer*>(m_IndexBufferList.next)));
    // Compute and constant buffers go back to the pool before it frees everything it holds.
    for (auto& entry : m_ComputeBuffers)
        DataBufferGLES::Release(entry.second.buffer);
    m_ComputeBuffers.clear();
    if (m_ConstantBuffers != nullptr)
        ZORVO_DELETE(m_ConstantBuffers, kMemGfxDevice);
    m_ConstantBuffers = nullptr;
    DestroyBufferPool();
    DeleteAll(m_BlendStates);
    DeleteAll(m_DepthStates);
    DeleteAll(m_StencilStates);
    DeleteAll(m_RasterStates);
    DeleteAll(m_VertexDecls);
    for (GLuint& counter : m_CounterBuffers)
        if (counter != 0)
            m_Api.glDeleteBuffers(1, &counter);
    for (auto& entry : m_Framebuffers)
    {
        m_Api.ForgetFramebuffer(entry.second);
        m_Api.glDeleteFramebuffers(1, &entry.second);
    }
    m_Framebuffers.clear();
    if (m_Blitter != nullptr)
    {
        m_Blitter->Release(m_Api);
        ZORVO_DELETE(m_Blitter, kMemGfxDevice);
    }
    m_Blitter = nullptr;
    for (GLuint& sampler : m_BuiltinSamplers)
        if (sampler != 0 && m_Api.glDeleteSamplers != nullptr)
            m_Api.glDeleteSamplers(1, &sampler);
    if (m_VertexArray != 0 && m_Api.glDeleteVertexArrays != nullptr)
    {
        m_Api.BindVertexArray(0);
        m_Api.glDeleteVertexArrays(1, &m_VertexArray);
    }
    m_VertexArray = 0;
    DeallocRenderSurface(m_BackBufferColor);
    DeallocRenderSurface(m_BackBufferDepth);
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    if (GetActiveApiGLES() == &m_Api)
        SetActiveApiGLES(nullptr);
}

// ---- State -------------------------------------------------------------------------------------

void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_Api.Invalidate();
    m_CurrentBlend = nullptr;
    m_CurrentDepth = nullptr;
    m_GLDepthTest = -1;
    m_GLDepthFunc = 0;
    m_DepthAtClearFar = false;
    m_CurrentStencil = nullptr;
    m_CurrentStencilRef = -1;
    m_CurrentRaster = nullptr;
    for (GlslGpuProgramGLES*& p : m_Programs)
        p = nullptr;
    m_ScissorEnabled = false;
    // GL may have seen other bindings: the pending target is bound again before it is used.
    m_FramebufferApplied = false;
    for (uint8_t& sampler : m_UnitSamplers)
        sampler = kBuiltinSamplerNone;
    GfxBlendState blend;
    SetBlendState(CreateBlendState(blend));
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = kFuncDisabled;
    SetDepthState(CreateDepthState(depth));
    GfxRasterState raster;
    SetRasterState(CreateRasterState(raster));
    GfxStencilState stencil;
    SetStencilState(CreateStencilState(stencil), 0);
    ApplyFrontFace();
}

const DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    DeviceBlendStateGLES*& slot = m_BlendStates[KeyOf(state)];
    if (slot == nullptr)
    {
        slot = ZORVO_NEW(DeviceBlendStateGLES, kMemGfxDevice)();
        slot->sourceState = state;
        slot->srcColor = BlendFactorGL(state.srcBlend);
        slot->dstColor = BlendFactorGL(state.dstBlend);
        slot->srcAlpha = BlendFactorGL(state.srcBlendAlpha);
        slot->dstAlpha = BlendFactorGL(state.dstBlendAlpha);
        slot->opColor = BlendOpGL(state.blendOp);
        slot->opAlpha = BlendOpGL(state.blendOpAlpha);
    }
    return slot;
}

const DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    DeviceDepthStateGLES*& slot = m_DepthStates[KeyOf(state)];
    if (slot == nullptr)
    {
        slot = ZORVO_NEW(DeviceDepthStateGLES, kMemGfxDevice)();
        slot->sourceState = state;
        slot->func = Translated(gl::CompareFunction(state.depthFunc), GL_ALWAYS);
    }
    return slot;
}

const DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    DeviceStencilStateGLES*& slot = m_StencilStates[KeyOf(state)];
    if (slot == nullptr)
    {
        slot = ZORVO_NEW(DeviceStencilStateGLES, kMemGfxDevice)();
        slot->sourceState = state;
    }
    return slot;
}

const DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    DeviceRasterStateGLES*& slot = m_RasterStates[KeyOf(state)];
    if (slot == nullptr)
    {
        slot = ZORVO_NEW(DeviceRasterStateGLES, kMemGfxDevice)();
        slot->sourceState = state;
    }
    return slot;
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* stateIn)
{
    const DeviceBlendStateGLES* state = static_cast<const DeviceBlendStateGLES*>(stateIn);
    if (state == nullptr || state == m_CurrentBlend)
        return;
    const DeviceBlendStateGLES* old = m_CurrentBlend;
    m_CurrentBlend = state;
    const GfxBlendState& s = state->sourceState;
    const uint32_t mask = s.renderTargetWriteMask;
    if (old == nullptr || old->sourceState.renderTargetWriteMask != mask)
        m_Api.glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
    auto opaque = [](const DeviceBlendStateGLES* b) {
        return b != nullptr && b->srcColor == GL_ONE && b->dstColor == GL_ZERO && b->srcAlpha == GL_ONE && b->dstAlpha == GL_ZERO;
    };
    const bool oldOpaque = old == nullptr || opaque(old);
    if (opaque(state))
    {
        if (old == nullptr || !oldOpaque)
            m_Api.Disable(ApiGLES::kCapBlend);
        return;
    }
    if (oldOpaque)
    {
        m_Api.Enable(ApiGLES::kCapBlend);
        m_Api.glBlendFuncSeparate(state->srcColor, state->dstColor, state->srcAlpha, state->dstAlpha);
    }
    else if (old->srcColor != state->srcColor || old->dstColor != state->dstColor || old->srcAlpha != state->srcAlpha ||
             old->dstAlpha != state->dstAlpha)
        m_Api.glBlendFuncSeparate(state->srcColor, state->dstColor, state->srcAlpha, state->dstAlpha);
    if (oldOpaque || old->opColor != state->opColor || old->opAlpha != state->opAlpha)
    {
        if (IsAdvancedBlend(state->opColor))
        {
            if (gGraphicsCaps.gles.hasBlendAdvanced)
                m_Api.glBlendEquation(state->opColor);
        }
        else
            m_Api.glBlendEquationSeparate(state->opColor, state->opAlpha);
    }
}

void GfxDeviceGLES::BlendBarrier()
{
    if (gGraphicsCaps.gles.hasBlendAdvanced && !gGraphicsCaps.gles.hasBlendAdvancedCoherent && m_Api.glBlendBarrier != nullptr)
        m_Api.glBlendBarrier();
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* stateIn)
{
    const DeviceDepthStateGLES* state = static_cast<const DeviceDepthStateGLES*>(stateIn);
    if (state == nullptr || state == m_CurrentDepth)
        return;
    const DeviceDepthStateGLES* old = m_CurrentDepth;
    m_CurrentDepth = state;
    ApplyDepthTest();
    if (old == nullptr || old->sourceState.depthWrite != state->sourceState.depthWrite)
        m_Api.glDepthMask(state->sourceState.depthWrite ? GL_TRUE : GL_FALSE);
}

void GfxDeviceGLES::ApplyDepthTest()
{
    if (m_CurrentDepth == nullptr)
        return;
    const GfxDepthState& source = m_CurrentDepth->sourceState;
    // A test that always passes and writes nothing leaves the depth buffer unread; fragments' depth lies
    // in [0, 1], so against a clear to 1 a less-or-equal test always passes as well.
    const bool passesAll = !source.depthWrite && (source.depthFunc == kFuncAlways || (source.depthFunc == kFuncLEqual && m_DepthAtClearFar));
    if (source.depthFunc == kFuncDisabled || passesAll)
    {
        if (m_GLDepthTest != 0)
            m_Api.Disable(ApiGLES::kCapDepthTest);
        m_GLDepthTest = 0;
        return;
    }
    if (m_GLDepthTest != 1)
        m_Api.Enable(ApiGLES::kCapDepthTest);
    m_GLDepthTest = 1;
    if (m_GLDepthFunc != m_CurrentDepth->func)
        m_Api.glDepthFunc(m_CurrentDepth->func);
    m_GLDepthFunc = m_CurrentDepth->func;
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* stateIn, int stencilRef)
{
    const DeviceStencilStateGLES* state = static_cast<const DeviceStencilStateGLES*>(stateIn);
    if (state == nullptr || (state == m_CurrentStencil && stencilRef == m_CurrentStencilRef))
        return;
    m_Api.SetStencilState(state->sourceState, stencilRef);
    m_CurrentStencil = state;
    m_CurrentStencilRef = stencilRef;
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* stateIn)
{
    m_RequestedRaster = static_cast<const DeviceRasterStateGLES*>(stateIn);
    ApplyRasterState(m_RequestedRaster);
}

void GfxDeviceGLES::ApplyRasterState(const DeviceRasterStateGLES* state)
{
    if (state == nullptr)
        return;
    if (m_GlobalDepthBias != 0.0f || m_GlobalSlopeDepthBias != 0.0f)
    {
        GfxRasterState derived = state->sourceState;
        derived.depthBias = int32_t(float(derived.depthBias) + m_GlobalDepthBias);
        derived.slopeScaledDepthBias += m_GlobalSlopeDepthBias;
        state = static_cast<const DeviceRasterStateGLES*>(CreateRasterState(derived));
    }
    if (m_ForceCullMode != -1)
    {
        GfxRasterState derived = state->sourceState;
        derived.cullMode = m_ForceCullMode;
        state = static_cast<const DeviceRasterStateGLES*>(CreateRasterState(derived));
    }
    if (state == m_CurrentRaster)
        return;
    const DeviceRasterStateGLES* old = m_CurrentRaster;
    m_CurrentRaster = state;
    const GfxRasterState& s = state->sourceState;
    if (old == nullptr || old->sourceState.cullMode != s.cullMode)
        m_Api.SetCullMode(s.cullMode);
    if (old == nullptr || old->sourceState.depthBias != s.depthBias || old->sourceState.slopeScaledDepthBias != s.slopeScaledDepthBias)
    {
        m_Api.glPolygonOffset(s.slopeScaledDepthBias, float(s.depthBias));
        if (s.depthBias != 0 || s.slopeScaledDepthBias != 0.0f)
            m_Api.Enable(ApiGLES::kCapPolygonOffsetFill);
        else
            m_Api.Disable(ApiGLES::kCapPolygonOffsetFill);
    }
}

void GfxDeviceGLES::SetForceCullMode(int cullMode)
{
    m_ForceCullMode = cullMode;
    ApplyRasterState(m_RequestedRaster);
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    m_UserBackfaceMode = enable;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetInvertWinding(bool invert)
{
    if (invert == m_InvertWinding)
        return;
    m_InvertWinding = invert;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetInvertProjectionMatrix(bool invert)
{
    if (invert == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    ApplyFrontFace();
}

void GfxDeviceGLES::ApplyFrontFace()
{
    // Clockwise exactly when the two flags agree. Render textures are drawn with the projection's y
    // inverted, which turns every triangle's screen winding round: the front face turns with it.
    const bool clockwise = (m_InvertWinding == m_UserBackfaceMode) != m_InvertProjectionMatrix;
    m_Api.glFrontFace(clockwise ? GL_CW : GL_CCW);
}

// ---- Matrices ----------------------------------------------------------------------------------

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_WorldViewDirty = true;
}

void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    BuiltinParamValues& b = m_BuiltinParamValues;
    b.matrices[BuiltinParamValues::kMatrixView] = matrix;
    m_World.SetIdentity();
    MultiplyMatrices4x4(b.matrices[BuiltinParamValues::kMatrixProj], matrix, b.matrices[BuiltinParamValues::kMatrixViewProj]);
    m_WorldViewDirty = true;
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    BuiltinParamValues& b = m_BuiltinParamValues;
    m_Projection = matrix;
    Matrix4x4f& device = b.matrices[BuiltinParamValues::kMatrixProj];
    device = matrix;
    if (m_InvertProjectionMatrix)
    {
        device[5] = -device[5];
        device[13] = -device[13];
    }
    // The view-projection follows the projection as it follows the view.
    MultiplyMatrices4x4(device, b.matrices[BuiltinParamValues::kMatrixView], b.matrices[BuiltinParamValues::kMatrixViewProj]);
}

const Matrix4x4f& GfxDeviceGLES::GetWorldViewMatrix() const
{
    if (m_WorldViewDirty)
    {
        MultiplyMatrices4x4(m_BuiltinParamValues.matrices[BuiltinParamValues::kMatrixView], m_World, m_WorldView);
        m_WorldViewDirty = false;
    }
    return m_WorldView;
}

const Matrix4x4f& GfxDeviceGLES::GetViewMatrix() const { return m_BuiltinParamValues.matrices[BuiltinParamValues::kMatrixView]; }
const Matrix4x4f& GfxDeviceGLES::GetDeviceProjectionMatrix() const { return m_BuiltinParamValues.matrices[BuiltinParamValues::kMatrixProj]; }

void GfxDeviceGLES::BeforeDrawCall()
{
    ApplyPending();
    // A draw that tests depth and writes it changes what the target's depth holds.
    if (m_GLDepthTest != 0 && (m_CurrentDepth == nullptr || m_CurrentDepth->sourceState.depthWrite))
        m_DepthAtClearFar = false;
    // Random-write targets: textures as images, buffers as storage at their index; both are written.
    if (gGraphicsCaps.gles.hasComputeShaders)
        for (int i = 0; i <= m_RandomWriteHighest && i < 8; ++i)
        {
            if (m_RandomWriteTextures[i] != 0)
            {
                if (TextureGLES* record = FindTextureGLES(m_RandomWriteTextures[i]))
                    BindImageTexture(i, *record);
            }
            else if (m_RandomWriteBuffers[i] != 0)
            {
                auto it = m_ComputeBuffers.find(m_RandomWriteBuffers[i]);
                if (it == m_ComputeBuffers.end())
                    continue;
                m_Api.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLuint(i), it->second.buffer->GetName());
                it->second.buffer->MarkUsed();
                // The counter the pixel program declares for this index, cleared for this draw.
                int counterBinding = -1, counterOffset = 0;
                const GlslGpuProgramGLES* program = nullptr;
                for (int stage = 0; stage < kShaderStageCount && program == nullptr; ++stage)
                    program = m_Programs[stage];
                if (program != nullptr && program->GetStorageCounter(i, counterBinding, counterOffset) &&
                    counterBinding >= 0)
                    BindBufferCounter(it->second, counterBinding, counterOffset, true);
                m_Barriers.Mark(BarriersGLES::kShaderStorage, it->second.writeTime);
                it->second.writeTime = m_Barriers.NextWriteTime();
            }
        }
    // Writes of dispatches and random-write draws are ordered before this draw reads.
    m_Barriers.Flush();
    // One linked program serves every stage; its per-object matrices are sent here.
    int stage = 0;
    while (stage < kShaderStageCount && (m_Programs[stage] == nullptr || m_ProgramParams[stage] == nullptr))
        ++stage;
    if (stage == kShaderStageCount)
        return;
    m_Api.BindProgram(m_Programs[stage]->GetGLProgram(), m_Programs[stage]->HasTessellation(),
                      m_Programs[stage]->GetStages().patchVertices);
    const BuiltinInstanceMatrixBinding* bindings = m_ProgramParams[stage]->GetBuiltinMatrixBindings();
    const Matrix4x4f& worldView = GetWorldViewMatrix();
    for (int i = 0; i < kInstanceMatrixBindingCount; ++i)
    {
        if (bindings[i].index < 0)
            continue;
        Matrix4x4f m;
        switch (i)
        {
        case 0: MultiplyMatrices4x4(GetDeviceProjectionMatrix(), worldView, m); break;
        case 1: m = worldView; break;
        case 2: m = m_World; break;
        case 3: Matrix4x4f::Invert(m_World, m); break;
        case 4: m = worldView; m.Transpose(); break;
        default:
        {
            Matrix4x4f::Invert(worldView, m);
            m.Transpose();
            break;
        }
        }
        if (bindings[i].rows == 3)
        {
            const float m3[9] = {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10]};
            m_Api.glUniformMatrix3fv(bindings[i].index, 1, GL_FALSE, m3);
        }
        else
            m_Api.glUniformMatrix4fv(bindings[i].index, 1, GL_FALSE, m.GetPtr());
    }
}

// ---- Viewport and scissor ----------------------------------------------------------------------

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    m_Api.SetViewport(rect);
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = true;
    m_Api.SetScissor(rect);
    m_Api.Enable(ApiGLES::kCapScissorTest);
}

void GfxDeviceGLES::DisableScissor()
{
    m_ScissorEnabled = false;
    m_Api.Disable(ApiGLES::kCapScissorTest);
}

void GfxDeviceGLES::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    RenderSurfaceGLES* first = m_Current.colorCount > 0 ? const_cast<RenderSurfaceGLES*>(m_Current.color[0]) : nullptr;
    RenderSurfaceGLES* depthSurface = const_cast<RenderSurfaceGLES*>(m_Current.depth);
    // A clear of the whole target replaces loading (or clearing) the old contents.
    if (gGraphicsCaps.gles.clearOnDontCareLoad && first != nullptr && m_Viewport.x == 0 && m_Viewport.y == 0 &&
        m_Viewport.width == std::max(first->width >> m_Current.mipLevel, 1) &&
        m_Viewport.height == std::max(first->height >> m_Current.mipLevel, 1))
    {
        first->loadAction = 0;
        if (depthSurface != nullptr)
            depthSurface->loadAction = 0;
    }
    ApplyPending();
    const bool colorPlaceholder = first != nullptr && (first->flags & kSurfaceFlagPlaceholder) != 0;
    const bool depthUsable = depthSurface != nullptr && (depthSurface->flags & kSurfaceFlagPlaceholder) == 0;
    uint32_t flags = 0;
    if ((clearFlags & 1) && !colorPlaceholder)
        flags |= 1;
    if ((clearFlags & 2) && depthUsable)
        flags |= 2;
    if ((clearFlags & 4) && depthUsable && (depthSurface->backBuffer || IsDepthStencilFormatGL(depthSurface->glFormat)))
        flags |= 4;
    ClearBound(flags, color, depth, stencil);
}

void GfxDeviceGLES::ClearBound(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    GLbitfield mask = 0;
    if (clearFlags & 1)
    {
        if (m_CurrentBlend != nullptr && m_CurrentBlend->sourceState.renderTargetWriteMask != 15)
        {
            GfxBlendState all = m_CurrentBlend->sourceState;
            all.renderTargetWriteMask = 15;
            SetBlendState(CreateBlendState(all));
        }
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clearFlags & 2)
    {
        if (m_CurrentDepth != nullptr && !m_CurrentDepth->sourceState.depthWrite)
        {
            GfxDepthState write = m_CurrentDepth->sourceState;
            write.depthWrite = 1;
            SetDepthState(CreateDepthState(write));
        }
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearFlags & 4)
    {
        if (m_CurrentStencil != nullptr && m_CurrentStencil->sourceState.writeMask != 255)
        {
            GfxStencilState write = m_CurrentStencil->sourceState;
            write.writeMask = 255;
            SetStencilState(CreateStencilState(write), m_CurrentStencilRef);
        }
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask == 0)
        return;
    const float c[4] = {color.r, color.g, color.b, color.a};
    m_Api.Clear(mask, c, depth, stencil);
    if (mask & GL_DEPTH_BUFFER_BIT)
    {
        // A scissored clear to the far value keeps the whole target at it only when it was already.
        const bool wholeTarget = !m_Api.IsEnabled(ApiGLES::kCapScissorTest);
        m_DepthAtClearFar = depth >= 1.0f && (wholeTarget || m_DepthAtClearFar);
        ApplyDepthTest();
    }
}

// ---- Programs ----------------------------------------------------------------------------------

void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                         const GpuProgramParameters* const params[kShaderStageCount],
                                         const uint8_t* const paramBuffers[kShaderStageCount])
{
    for (int stage = 0; stage < kShaderStageCount; ++stage)
    {
        GpuProgram* program = programs != nullptr ? programs[stage] : nullptr;
        m_Programs[stage] = program != nullptr && program->m_ProgramKind == 6 ? static_cast<GlslGpuProgramGLES*>(program) : nullptr;
        m_ProgramParams[stage] = params != nullptr ? params[stage] : nullptr;
        SetBuiltinMatrixBindings(stage, m_ProgramParams[stage] != nullptr ? m_ProgramParams[stage]->GetBuiltinMatrixBindings() : nullptr);
        if (m_Programs[stage] != nullptr && m_ProgramParams[stage] != nullptr)
            m_Programs[stage]->ApplyValues(*this, *m_ProgramParams[stage], paramBuffers != nullptr ? paramBuffers[stage] : nullptr);
    }
}

void GfxDeviceGLES::SetShaderPropertyBlock(const MaterialPropertyBlock& block)
{
    // A GLSL program holds every stage; the first bound stage is the program in use.
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        if (m_Programs[stage] != nullptr && m_ProgramParams[stage] != nullptr)
        {
            m_Programs[stage]->ApplyPropertyBlock(*this, *m_ProgramParams[stage], block);
            return;
        }
}

bool GfxDeviceGLES::IsShaderActive(int stage) const
{
    return stage >= 0 && stage < kShaderStageCount && m_Programs[stage] != nullptr;
}

void GfxDeviceGLES::DestroyGpuProgram(GpuProgram* program)
{
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        if (m_Programs[stage] == program)
        {
            m_Programs[stage] = nullptr;
            m_ProgramParams[stage] = nullptr;
            SetBuiltinMatrixBindings(stage, nullptr);
        }
    GfxDevice::DestroyGpuProgram(program);
}

// ---- Buffers -----------------------------------------------------------------------------------

IndexBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    IndexBufferGLES* ib = ZORVO_NEW(IndexBufferGLES, kMemGfxDevice)();
    RegisterIndexBuffer(ib);
    return ib;
}

void GfxDeviceGLES::UpdateIndexBuffer(IndexBuffer* ib, int usageMode, int label, int size, const void* data, uint32_t)
{
    if (ib != nullptr)
        static_cast<IndexBufferGLES*>(ib)->Update(usageMode, label, size, data);
}

void* GfxDeviceGLES::BeginIndexBufferWrite(IndexBuffer* ib, int offset, int size)
{
    return ib != nullptr ? static_cast<IndexBufferGLES*>(ib)->BeginWrite(offset, size) : nullptr;
}

void GfxDeviceGLES::EndIndexBufferWrite(IndexBuffer* ib, int bytesWritten)
{
    if (ib != nullptr)
        static_cast<IndexBufferGLES*>(ib)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteIndexBuffer(IndexBuffer* ibIn)
{
    IndexBufferGLES* ib = static_cast<IndexBufferGLES*>(ibIn);
    if (ib == nullptr)
        return;
    UnregisterIndexBuffer(ib);
    ZORVO_DELETE(ib, kMemGfxDevice);
}

VertexBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    VertexBufferGLES* vb = ZORVO_NEW(VertexBufferGLES, kMemGfxDevice)();
    RegisterVertexBuffer(vb);
    return vb;
}

void GfxDeviceGLES::UpdateVertexBuffer(VertexBuffer* vb, int usageMode, int label, int size, const void* data, uint32_t)
{
    if (vb != nullptr)
        static_cast<VertexBufferGLES*>(vb)->Update(usageMode, label, size, data);
}

void* GfxDeviceGLES::BeginVertexBufferWrite(VertexBuffer* vb, int offset, int size)
{
    return vb != nullptr ? static_cast<VertexBufferGLES*>(vb)->BeginWrite(offset, size) : nullptr;
}

void GfxDeviceGLES::EndVertexBufferWrite(VertexBuffer* vb, int bytesWritten)
{
    if (vb != nullptr)
        static_cast<VertexBufferGLES*>(vb)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteVertexBuffer(VertexBuffer* vbIn)
{
    VertexBufferGLES* vb = static_cast<VertexBufferGLES*>(vbIn);
    if (vb == nullptr)
        return;
    UnregisterVertexBuffer(vb);
    if (m_Skinning != nullptr)
        m_Skinning->Forget(vb);
    ZORVO_DELETE(vb, kMemGfxDevice);
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsInfo& channels)
{
    VertexDeclarationGLES*& slot = m_VertexDecls[KeyOf(channels)];
    if (slot == nullptr)
    {
        slot = ZORVO_NEW(VertexDeclarationGLES, kMemGfxDevice)();
        slot->channels = channels;
    }
    return slot;
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    return ZORVO_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, 1, 0, 0);
}

// ---- Draws -------------------------------------------------------------------------------------

void GfxDeviceGLES::SetupVertexAttributes(const Quillon::ChannelAssigns& channels, const VertexDeclarationGLES& decl,
                                          const VertexStreamSource* streams, int firstVertex, int streamCount,
                                          int defaultVertexCount)
{
    const int maxAttribs = std::min<int>(gGraphicsCaps.gles.maxVertexAttribs, ApiGLES::kMaxVertexAttribs);
    const uint32_t targets = channels.GetTargetMap();
    uint32_t enabled = 0;
    for (int slot = 0; slot < Quillon::ChannelAssigns::kTargetSlotCount && (targets >> slot) != 0; ++slot)
    {
        if ((targets & (1u << slot)) == 0)
            continue;
        const int source = channels.GetSourceForTarget(slot);
        if (source < 0 || source >= kShaderChannelCount)
            continue;
        const ChannelInfo& e = decl.channels.channels[source];
        if (e.dimension == 0 || e.stream > streamCount || (e.stream == streamCount && defaultVertexCount == 0))
            continue;
        // A channel in the stream after the mesh's own reads the device's default values.
        VertexStreamSource stream = e.stream == streamCount
                                        ? GetDefaultVertexStream(source == kShaderChannelNormal || source == kShaderChannelTangent ? 1 : 0,
                                                                 uint32_t(defaultVertexCount))
                                        : streams[e.stream];
        if (stream.buffer == nullptr)
            continue;
        if (slot == 3)
        {
            ConsolePrintf("Warning: unspecified texcoord bound\n");
            continue;
        }
        const int components = e.format == kChannelFormatColor ? 4 : e.dimension;
        const int location = slot < 3 ? slot : (slot < 12 ? slot - 1 : slot - 12);
        int kind = slot == 1 || slot >= 12 ? 1 : 0;
        if (e.format == kChannelFormatUInt32)
            kind = 2;
        if (location >= maxAttribs)
        {
            ConsolePrintf("Warning: Exceeds maximum vertex attributes.\n");
            continue;
        }
        GLenum type = m_Api.translate.VertexType(e.format);
        if (type == kGLESInvalidEnum)
            type = GL_FLOAT;
        VertexBufferGLES* vb = static_cast<VertexBufferGLES*>(stream.buffer);
        vb->MarkUsed();
        m_Api.SetVertexAttrib(GLuint(location), vb->GetName(), kind, components, type, stream.stride,
                              intptr_t(e.offset) + intptr_t(firstVertex) * stream.stride);
        enabled |= 1u << location;
    }
    for (int location = 1; location < maxAttribs; ++location)
        if ((enabled & (1u << location)) == 0 && (m_Api.GetEnabledAttribMask() & (1u << location)) != 0)
            m_Api.DisableVertexAttrib(GLuint(location));
}

void GfxDeviceGLES::DrawBuffers(IndexBuffer* ibIn, const VertexStreamSource* streams, int streamCount,
                                const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declIn,
                                const Quillon::ChannelAssigns& channels)
{
    const VertexDeclarationGLES* decl = static_cast<const VertexDeclarationGLES*>(declIn);
    if (decl == nullptr || rangeCount <= 0 || ranges == nullptr)
        return;
    int vertexCount = 0;
    for (int r = 0; r < rangeCount; ++r)
        vertexCount = std::max(vertexCount, ranges[r].vertexCount);
    // Without base-vertex draws the attribute pointers start at the base vertex instead.
    const int baseVertex = ranges[0].baseVertex;
    const bool drawBaseVertex = gGraphicsCaps.gles.hasDrawBaseVertex;
    SetupVertexAttributes(channels, *decl, streams, drawBaseVertex ? 0 : baseVertex, std::max(streamCount, 0), vertexCount);
    BeforeDrawCall();
    for (int i = 0; i < streamCount; ++i)
        if (streams[i].buffer != nullptr)
            static_cast<VertexBufferGLES*>(streams[i].buffer)->MarkUsed();

    IndexBufferGLES* ib = static_cast<IndexBufferGLES*>(ibIn);
    if (ib != nullptr)
    {
        ib->MarkUsed();
        m_Api.BindElementArrayBuffer(ib->GetName());
    }
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        const GfxPrimitiveType topology = GfxPrimitiveType(range.topology);
        const int instances = std::max(range.instanceCount, 1);
        int count;
        if (ib != nullptr)
        {
            count = range.indexCount;
            m_Api.DrawElements(topology, range.firstIndexByte, count, drawBaseVertex ? range.baseVertex : 0, instances);
        }
        else
        {
            count = range.vertexCount;
            m_Api.DrawArrays(topology, range.firstVertex, count, instances);
        }
        if (r == 0)
            ++m_Stats.drawCalls;
        const int primitives = GetPrimitiveCount(count, topology);
        ++m_Stats.ranges;
        m_Stats.primitives += primitives;
        m_Stats.primitives2 += primitives;
        m_Stats.vertices += range.vertexCount;
    }
}

void GfxDeviceGLES::DrawNullGeometry(GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    if (vertexCount <= 0)
        return;
    BeforeDrawCall();
    m_Api.DrawArrays(topology, 0, vertexCount, std::max(instanceCount, 1));
}

void GfxDeviceGLES::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID bufferID, int byteOffset)
{
    auto it = m_ComputeBuffers.find(bufferID);
    if (it == m_ComputeBuffers.end() || m_Api.glDrawArraysIndirect == nullptr)
        return;
    // The four argument words must lie inside the buffer, at a multiple of four.
    if (byteOffset < 0 || (byteOffset & 3) != 0 || int64_t(byteOffset) + 16 > it->second.size)
        return;
    // Arguments a kernel wrote must be visible to the draw.
    m_Barriers.Mark(BarriersGLES::kCommand, it->second.writeTime);
    m_Barriers.SetApplicable(BarriersGLES::kIndirectDrawSet);
    BeforeDrawCall();
    m_Api.glBindBuffer(GL_DRAW_INDIRECT_BUFFER, it->second.buffer->GetName());
    it->second.buffer->MarkUsed();
    m_Api.DrawArraysIndirect(topology, byteOffset);
}

// ---- Render targets ----------------------------------------------------------------------------

namespace
{
const char* const kDestroyActiveText = "RenderTexture warning: Destroying active render texture. Switching to main context.";

}

bool FramebufferKeyGLES::operator<(const FramebufferKeyGLES& o) const
{
    if (colorCount != o.colorCount)
        return colorCount < o.colorCount;
    for (int i = 0; i < colorCount; ++i)
        if (color[i] != o.color[i])
            return std::less<const void*>()(color[i], o.color[i]);
    if (depth != o.depth)
        return std::less<const void*>()(depth, o.depth);
    if (mipLevel != o.mipLevel)
        return mipLevel < o.mipLevel;
    return cubeFace < o.cubeFace;
}

bool FramebufferKeyGLES::Uses(const RenderSurfaceGLES* rs) const
{
    if (depth == rs)
        return true;
    for (int i = 0; i < colorCount; ++i)
        if (color[i] == rs)
            return true;
    return false;
}

RenderSurfaceBase* GfxDeviceGLES::AllocRenderSurface(bool colorSurface)
{
    RenderSurfaceGLES* rs = ZORVO_NEW(RenderSurfaceGLES, kMemGfxDevice)();
    rs->colorSurface = colorSurface;
    return rs;
}

void GfxDeviceGLES::AliasRenderSurface(RenderSurfaceBase* dst, const RenderSurfaceBase* src)
{
    if (dst == nullptr || src == nullptr)
        return;
    *static_cast<RenderSurfaceGLES*>(dst) = *static_cast<const RenderSurfaceGLES*>(src);
}

void GfxDeviceGLES::DeallocRenderSurface(RenderSurfaceBase* rs)
{
    if (rs != nullptr)
        ZORVO_DELETE(static_cast<RenderSurfaceGLES*>(rs), kMemGfxDevice);
}

void GfxDeviceGLES::SetBackBufferFramebuffer(GLuint framebuffer, int width, int height)
{
    m_BackBufferFramebuffer = framebuffer;
    if (m_ScreenDrawsSkipped)
        m_Api.SkipDrawsInto(framebuffer);
    for (RenderSurfaceBase* rs : {m_BackBufferColor, m_BackBufferDepth})
    {
        RenderSurfaceGLES* s = static_cast<RenderSurfaceGLES*>(rs);
        s->framebuffer = framebuffer;
        s->width = width;
        s->height = height;
    }
    m_Stats.SetScreenParams(width, height, 4, 4, 4, -1);
    if (m_Current.colorCount > 0 && m_Current.color[0] != nullptr && m_Current.color[0]->backBuffer)
    {
        m_TargetFramebuffer = framebuffer;
        if (m_FramebufferApplied)
        {
            m_AppliedFramebuffer = framebuffer;
            m_Api.BindFramebuffer(0, framebuffer);
            m_Api.BindFramebuffer(1, framebuffer);
            m_DepthAtClearFar = false;
            ApplyDepthTest();
        }
    }
}

bool GfxDeviceGLES::IsRenderTargetSizeSupported(int width, int height, int, int) const
{
    return width > 0 && height > 0 && width <= gGraphicsCaps.maxRenderTextureSize && height <= gGraphicsCaps.maxRenderTextureSize;
}

void GfxDeviceGLES::CreateSurfaceStorage(RenderSurfaceGLES* rs, int dimension)
{
    const bool mipMaps = (rs->flags & kSurfaceFlagMipMaps) != 0;
    if (rs->textureID != 0)
    {
        TextureGLES* record = FindOrCreateTextureGLES(rs->textureID);
        if (record == nullptr)
            return;
        const bool multisampled = rs->samples > 1 && dimension == 2 && gGraphicsCaps.gles.hasMultisampleTexture &&
                                  m_Api.glTexStorage2DMultisample != nullptr;
        const GLenum target = multisampled ? GL_TEXTURE_2D_MULTISAMPLE : m_Api.translate.TextureTarget(dimension);
        if (record->name != 0)
            m_Api.DeleteTexture(record->name);
        m_Api.glGenTextures(1, &record->name);
        record->dimension = dimension;
        record->target = target;
        record->format = -1;
        record->internalFormat = rs->glFormat;
        rs->texture = record->name;
        m_Api.BindTexture(0, record->name, target);
        CreateRenderTextureStorageGLES(m_Api, dimension, rs->glFormat, rs->width, rs->height, rs->depth, mipMaps,
                                       multisampled ? rs->samples : 1);
        if (dimension == 2 && !multisampled)
        {
            m_Api.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, mipMaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
            m_Api.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            m_Api.glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            m_Api.glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        return;
    }
    m_Api.glGenRenderbuffers(1, &rs->renderbuffer);
    m_Api.glBindRenderbuffer(GL_RENDERBUFFER, rs->renderbuffer);
    if (rs->samples > 1 && m_Api.glRenderbufferStorageMultisample != nullptr)
        m_Api.glRenderbufferStorageMultisample(GL_RENDERBUFFER, rs->samples, rs->glFormat, rs->width, rs->height);
    else
        m_Api.glRenderbufferStorage(GL_RENDERBUFFER, rs->glFormat, rs->width, rs->height);
    m_Api.glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

RenderSurfaceHandle GfxDeviceGLES::CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
                                                            TextureDimension dim, RenderTextureFormat format,
                                                            uint32_t flags)
{
    // Format numbers come from asset data: one outside the table, or without a GL format, is refused,
    // except for a placeholder, which has no storage (the colour side of a depth-only target).
    const GLenum glFormat = m_Api.translate.RenderTextureFormat(format);
    const bool placeholder = (flags & kSurfaceFlagPlaceholder) != 0;
    if (width <= 0 || height <= 0 || (!placeholder && (glFormat == 0 || glFormat == kGLESInvalidEnum)) ||
        m_Api.translate.TextureTarget(dim) == kGLESInvalidEnum)
        return nullptr;
    RenderSurfaceGLES* rs = static_cast<RenderSurfaceGLES*>(AllocRenderSurface(true));
    SetRenderSurfaceHead(*rs, texture, width, height, std::clamp(samples, 1, std::max(gGraphicsCaps.gles.maxSamples, 1)), flags);
    rs->depth = std::max(depth, 1);
    rs->dimension = dim;
    if ((flags & kSurfaceFlagPlaceholder) != 0)
    {
        rs->flags = kSurfaceFlagPlaceholder;
        return rs;
    }
    rs->glFormat = (flags & kSurfaceFlagSRGB) != 0 && glFormat == GL_RGBA8 ? GL_SRGB8_ALPHA8 : glFormat;
    CreateSurfaceStorage(rs, dim);
    return rs;
}

RenderSurfaceHandle GfxDeviceGLES::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                            TextureDimension dim, int depthFormat, uint32_t flags)
{
    const GLenum glFormat = m_Api.translate.DepthFormat(depthFormat);
    if (width <= 0 || height <= 0 || glFormat == kGLESInvalidEnum)
        return nullptr;
    RenderSurfaceGLES* rs = static_cast<RenderSurfaceGLES*>(AllocRenderSurface(false));
    SetRenderSurfaceHead(*rs, texture, width, height, std::clamp(samples, 1, std::max(gGraphicsCaps.gles.maxSamples, 1)), flags);
    rs->dimension = 2;
    if ((flags & kSurfaceFlagPlaceholder) != 0)
    {
        rs->flags = kSurfaceFlagPlaceholder;
        return rs;
    }
    rs->glFormat = glFormat;
    if (glFormat == 0)
        return rs; // a colour-only target: the depth surface has no storage
    CreateSurfaceStorage(rs, 2);
    if (texture != 0 && (flags & kSurfaceFlagShadowMap) != 0 && (rs->samples < 2 || gGraphicsCaps.gles.hasMultisampleTexture))
    {
        if (const TextureGLES* record = FindTextureGLES(texture))
        {
            m_Api.BindTexture(0, record->name, record->target);
            m_Api.glTexParameteri(record->target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            m_Api.glTexParameteri(record->target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
    }
    return rs;
}

void GfxDeviceGLES::ForgetFramebuffersOf(const RenderSurfaceGLES* rs)
{
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        if (it->first.Uses(rs))
        {
            GLuint name = it->second;
            m_Api.ForgetFramebuffer(name);
            m_Api.glDeleteFramebuffers(1, &name);
            it = m_Framebuffers.erase(it);
        }
        else
            ++it;
    }
}

void GfxDeviceGLES::DestroyRenderSurface(RenderSurfaceHandle& rsIn)
{
    RenderSurfaceGLES* rs = static_cast<RenderSurfaceGLES*>(rsIn);
    rsIn = nullptr;
    if (rs == nullptr || rs->backBuffer)
        return;
    // Neither the pending nor the bound setup may keep referring to it.
    const bool bound = m_Applied.Uses(rs);
    if (m_Current.Uses(rs))
    {
        LogMessage(kDestroyActiveText, 0, __FILE__, __LINE__, kModeError, 0);
        RenderSurfaceSetup setup;
        setup.color[0] = m_BackBufferColor;
        setup.depth = m_BackBufferDepth;
        setup.colorCount = 1;
        SetRenderTargets(setup);
    }
    if (bound)
        ApplyPending();
    ForgetFramebuffersOf(rs);
    if (rs->textureID != 0)
        DeleteTexture(rs->textureID);
    if (rs->renderbuffer != 0)
        m_Api.glDeleteRenderbuffers(1, &rs->renderbuffer);
    DeallocRenderSurface(rs);
}

void GfxDeviceGLES::DiscardContents(RenderSurfaceHandle& rs)
{
    if (rs == nullptr)
        return;
    // Contents that are not needed any more are dropped when the target is left, and not loaded
    // when it becomes current again.
    RenderSurfaceGLES* s = static_cast<RenderSurfaceGLES*>(rs);
    bool attached = false;
    if (s->colorSurface)
    {
        for (int i = 0; i < m_Current.colorCount; ++i)
            attached = attached || m_Current.color[i] == s;
    }
    else
        attached = m_Current.depth == s;
    s->discardPending = attached && gGraphicsCaps.gles.hasInvalidateFramebuffer;
    s->loadAction = gGraphicsCaps.usesLoadStoreActions ? kRenderLoadActionDontCare : 0;
}

void GfxDeviceGLES::InvalidateDiscarded(const FramebufferKeyGLES& key)
{
    if (!gGraphicsCaps.gles.hasInvalidateFramebuffer || m_Api.glInvalidateFramebuffer == nullptr ||
        m_Api.GetFramebufferBinding(0) != m_AppliedFramebuffer)
        return;
    const bool defaultFramebuffer = m_AppliedFramebuffer == 0;
    GLenum attachments[kMaxSupportedRenderTargets + 2];
    int count = 0;
    for (int i = 0; i < key.colorCount; ++i)
    {
        RenderSurfaceGLES* color = const_cast<RenderSurfaceGLES*>(key.color[i]);
        if (color == nullptr || !color->discardPending)
            continue;
        color->discardPending = false;
        attachments[count++] = defaultFramebuffer ? GLenum(GL_COLOR) : GLenum(GL_COLOR_ATTACHMENT0 + i);
    }
    if (RenderSurfaceGLES* depth = const_cast<RenderSurfaceGLES*>(key.depth); depth != nullptr && depth->discardPending)
    {
        depth->discardPending = false;
        attachments[count++] = defaultFramebuffer ? GLenum(GL_DEPTH) : GLenum(GL_DEPTH_ATTACHMENT);
        attachments[count++] = defaultFramebuffer ? GLenum(GL_STENCIL) : GLenum(GL_STENCIL_ATTACHMENT);
    }
    if (count > 0)
        m_Api.glInvalidateFramebuffer(GL_DRAW_FRAMEBUFFER, count, attachments);
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < m_Current.colorCount ? const_cast<RenderSurfaceGLES*>(m_Current.color[index]) : nullptr;
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderDepthSurface() const { return const_cast<RenderSurfaceGLES*>(m_Current.depth); }

GLuint GfxDeviceGLES::GetOrCreateFramebuffer(const FramebufferKeyGLES& key)
{
    if (key.colorCount > 0 && key.color[0] != nullptr && key.color[0]->backBuffer)
        return m_BackBufferFramebuffer;
    if (key.colorCount == 0 && (key.depth == nullptr || key.depth->backBuffer))
        return m_BackBufferFramebuffer;
    auto found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end())
        return found->second;

    GLuint framebuffer = 0;
    m_Api.glGenFramebuffers(1, &framebuffer);
    const GLuint previous = m_Api.GetFramebufferBinding(0);
    m_Api.BindFramebuffer(0, framebuffer);
    GLenum drawBuffers[kMaxSupportedRenderTargets];
    for (int i = 0; i < key.colorCount; ++i)
    {
        const RenderSurfaceGLES* rs = key.color[i];
        const GLenum attachment = GLenum(GL_COLOR_ATTACHMENT0 + i);
        drawBuffers[i] = rs != nullptr && (rs->flags & kSurfaceFlagPlaceholder) == 0 ? attachment : GL_NONE;
        if (rs == nullptr || (rs->flags & kSurfaceFlagPlaceholder) != 0)
            continue;
        const TextureGLES* record = rs->textureID != 0 ? FindTextureGLES(rs->textureID) : nullptr;
        if (record == nullptr || record->name == 0 || rs->glFormat == 0)
        {
            m_Api.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, rs->renderbuffer);
            continue;
        }
        if (record->dimension == 4)
            m_Api.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment,
                                         GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + std::clamp(key.cubeFace, 0, 5)),
                                         record->name, key.mipLevel);
        else if (record->dimension == 3)
            m_Api.glFramebufferTextureLayer(GL_DRAW_FRAMEBUFFER, attachment, record->name, key.mipLevel, 0);
        else
            m_Api.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, record->target, record->name, key.mipLevel);
    }
    if (const RenderSurfaceGLES* depth = key.depth; depth != nullptr && !depth->backBuffer && depth->glFormat != 0 &&
                                                   (depth->flags & kSurfaceFlagPlaceholder) == 0)
    {
        const bool stencil = gGraphicsCaps.gles.hasStencil && IsDepthStencilFormatGL(depth->glFormat);
        const TextureGLES* record = depth->textureID != 0 ? FindTextureGLES(depth->textureID) : nullptr;
        if (record != nullptr && record->name != 0)
        {
            m_Api.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, record->target, record->name, 0);
            const bool textureStencil = stencil && gGraphicsCaps.gles.hasStencilInDepthTexture;
            m_Api.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, record->target,
                                         textureStencil ? record->name : 0, 0);
        }
        else
        {
            m_Api.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
            if (stencil)
                m_Api.glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
        }
    }
    if (gGraphicsCaps.gles.hasDrawBuffers && m_Api.glDrawBuffers != nullptr)
    {
        if (key.colorCount == 0)
        {
            const GLenum none = GL_NONE;
            m_Api.glDrawBuffers(1, &none);
        }
        else
            m_Api.glDrawBuffers(key.colorCount, drawBuffers);
    }
    if (gGraphicsCaps.gles.hasDebugLabel)
        LabelFramebuffer(key, framebuffer);
    m_Api.CheckFramebufferStatus(framebuffer, 1);
    m_Api.BindFramebuffer(0, previous);
    m_Framebuffers.emplace(key, framebuffer);
    return framebuffer;
}

void GfxDeviceGLES::LabelFramebuffer(const FramebufferKeyGLES& key, GLuint framebuffer)
{
    // The framebuffer takes the label its attachments share, if they all carry the same one.
    constexpr int kLabelSize = 129;
    std::string shared;
    bool first = true;
    auto agrees = [&](const RenderSurfaceGLES* rs) {
        char label[kLabelSize] = {};
        int length = 0;
        const TextureGLES* record = rs->textureID != 0 ? FindTextureGLES(rs->textureID) : nullptr;
        if (record != nullptr && record->name != 0)
            m_Api.GetObjectLabel(8, record->name, kLabelSize, &length, label);
        else if (rs->renderbuffer != 0)
            m_Api.GetObjectLabel(9, rs->renderbuffer, kLabelSize, &length, label);
        const std::string text(label, size_t(std::clamp(length, 0, kLabelSize - 1)));
        if (first)
        {
            shared = text;
            first = false;
            return true;
        }
        return text == shared;
    };
    for (int i = 0; i < key.colorCount; ++i)
        if (key.color[i] != nullptr && (key.color[i]->flags & kSurfaceFlagPlaceholder) == 0 && !agrees(key.color[i]))
            return;
    if (key.depth != nullptr && !key.depth->backBuffer && (key.depth->flags & kSurfaceFlagPlaceholder) == 0 &&
        !agrees(key.depth))
        return;
    if (!shared.empty())
        m_Api.SetObjectLabel(10, framebuffer, int(shared.size()), shared.c_str());
}

FramebufferKeyGLES GfxDeviceGLES::KeyOfSetup(const RenderSurfaceSetup& setup) const
{
    FramebufferKeyGLES key;
    key.colorCount = std::clamp(setup.colorCount, 0, int(kMaxSupportedRenderTargets));
    for (int i = 0; i < key.colorCount; ++i)
        key.color[i] = static_cast<const RenderSurfaceGLES*>(setup.color[i]);
    key.depth = static_cast<const RenderSurfaceGLES*>(setup.depth);
    key.mipLevel = gGraphicsCaps.hasRenderToMipLevels ? std::max(setup.mipLevel, 0) : 0;
    key.cubeFace = setup.cubeFace;
    // No colour and no depth of its own: the back buffer.
    if ((key.colorCount == 0 || key.color[0] == nullptr) && (key.depth == nullptr || key.depth->backBuffer))
    {
        key = FramebufferKeyGLES();
        key.colorCount = 1;
        key.color[0] = static_cast<const RenderSurfaceGLES*>(m_BackBufferColor);
        key.depth = static_cast<const RenderSurfaceGLES*>(m_BackBufferDepth);
    }
    else if (key.colorCount > 0 && key.color[0] == nullptr)
        key.colorCount = 0;
    return key;
}

void GfxDeviceGLES::SetRenderTargets(const RenderSurfaceSetup& setup)
{
    const FramebufferKeyGLES key = KeyOfSetup(setup);
    if (!(key < m_Current) && !(m_Current < key) && m_CurrentValid)
        return;
    ++m_Stats.renderTargetChanges;
    // Attachments whose contents were discarded are invalidated as their framebuffer is left.
    InvalidateDiscarded(m_Applied);
    m_Current = key;
    m_CurrentValid = true;
    m_TargetFramebuffer = GetOrCreateFramebuffer(key);
    m_FramebufferApplied = false;
    const RenderSurfaceGLES* first = key.colorCount > 0 ? key.color[0] : key.depth;
    if (first != nullptr)
        SetViewport(RectInt{0, 0, std::max(first->width >> key.mipLevel, 1), std::max(first->height >> key.mipLevel, 1)});
    if (gGraphicsCaps.gles.applyRenderTargetsAtOnce)
        ApplyPending();
    if (gGraphicsCaps.srgbWriteFollowsTargets)
    {
        bool allow = false;
        if (setup.colorCount > 0)
        {
            for (int i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
                if (setup.color[i] != nullptr && (setup.color[i]->flags & kSurfaceFlagSRGB) != 0)
                    allow = true;
            if (!allow && setup.color[0] != nullptr)
                allow = setup.color[0]->backBuffer;
        }
        else
        {
            const RenderSurfaceBase* firstSurface = setup.color[0] != nullptr ? setup.color[0] : setup.depth;
            allow = firstSurface != nullptr && firstSurface->backBuffer;
        }
        m_TargetsAllowSRGB = allow;
        ApplySRGBWrite();
    }
}

void GfxDeviceGLES::ApplySRGBWrite()
{
    if (!gGraphicsCaps.hasSRGBReadWrite)
        return;
    const bool effective = m_SRGBWriteRequested && (!gGraphicsCaps.srgbWriteFollowsTargets || m_TargetsAllowSRGB);
    if (effective != m_SRGBWriteApplied && gGraphicsCaps.gles.hasFramebufferSRGBEnable)
    {
        if (effective)
            m_Api.Enable(ApiGLES::kCapFramebufferSRGB);
        else
            m_Api.Disable(ApiGLES::kCapFramebufferSRGB);
    }
    m_SRGBWriteApplied = effective;
}

bool GfxDeviceGLES::GetSRGBWrite()
{
    return gGraphicsCaps.hasSRGBReadWrite && gGraphicsCaps.gles.hasFramebufferSRGBEnable && m_SRGBWriteRequested;
}

void GfxDeviceGLES::ApplyPending()
{
    if (m_FramebufferApplied)
        return;
    const RenderSurfaceGLES* previous = m_Applied.colorCount > 0 ? m_Applied.color[0] : nullptr;
    const int previousLevel = m_Applied.mipLevel;
    const bool changed = m_AppliedFramebuffer != m_TargetFramebuffer;
    m_Api.BindFramebuffer(0, m_TargetFramebuffer);
    m_Api.BindFramebuffer(1, m_TargetFramebuffer);
    m_Applied = m_Current;
    m_AppliedFramebuffer = m_TargetFramebuffer;
    m_FramebufferApplied = true;
    if (changed && m_DepthAtClearFar)
    {
        // Another target's depth may hold anything.
        m_DepthAtClearFar = false;
        ApplyDepthTest();
    }
    RenderSurfaceGLES* color = m_Current.colorCount > 0 ? const_cast<RenderSurfaceGLES*>(m_Current.color[0]) : nullptr;
    RenderSurfaceGLES* depth = const_cast<RenderSurfaceGLES*>(m_Current.depth);
    if (!changed)
    {
        // The target stayed bound: what it holds now is what later loads must keep, so a "not needed"
        // mark from before (the back buffer's, set as the frame began) ends here, else coming back to
        // the target later in the frame would throw away what was drawn into it.
        if (color != nullptr)
            color->loadAction = 0;
        if (depth != nullptr)
            depth->loadAction = 0;
        return;
    }
    // A target whose old contents are not needed is invalidated or cleared instead of loaded.
    const bool colorDontCare = color != nullptr && color->loadAction == kRenderLoadActionDontCare &&
                               (color->flags & kSurfaceFlagPlaceholder) == 0;
    const bool depthDontCare = depth != nullptr && depth->loadAction == kRenderLoadActionDontCare &&
                               (depth->flags & kSurfaceFlagPlaceholder) == 0;
    if (colorDontCare || depthDontCare)
    {
        const bool defaultFramebuffer = m_TargetFramebuffer == 0;
        if (gGraphicsCaps.gles.discardOnDontCareLoad && gGraphicsCaps.gles.hasInvalidateFramebuffer &&
            m_Api.glInvalidateFramebuffer != nullptr)
        {
            GLenum attachments[3];
            int count = 0;
            if (colorDontCare)
                attachments[count++] = defaultFramebuffer ? GLenum(GL_COLOR) : GLenum(GL_COLOR_ATTACHMENT0);
            if (depthDontCare)
            {
                attachments[count++] = defaultFramebuffer ? GLenum(GL_DEPTH) : GLenum(GL_DEPTH_ATTACHMENT);
                attachments[count++] = defaultFramebuffer ? GLenum(GL_STENCIL) : GLenum(GL_STENCIL_ATTACHMENT);
            }
            m_Api.glInvalidateFramebuffer(GL_DRAW_FRAMEBUFFER, count, attachments);
        }
        if (gGraphicsCaps.gles.clearOnDontCareLoad)
        {
            // The whole target, whatever scissor the caller has set for its own drawing.
            const bool stencil = depthDontCare && (depth->backBuffer || IsDepthStencilFormatGL(depth->glFormat));
            const bool scissor = m_Api.IsEnabled(ApiGLES::kCapScissorTest);
            if (scissor)
                m_Api.Disable(ApiGLES::kCapScissorTest);
            ClearBound((colorDontCare ? 1u : 0u) | (depthDontCare ? 2u : 0u) | (stencil ? 4u : 0u), ColorRGBAf(0, 0, 0, 1),
                       1.0f, 0);
            if (scissor)
                m_Api.Enable(ApiGLES::kCapScissorTest);
        }
        if (color != nullptr)
            color->loadAction = 0;
        if (depth != nullptr)
            depth->loadAction = 0;
    }
    // A target left behind that generates its mip maps after rendering does so now; not after a render
    // into a smaller level, which the new chain would overwrite.
    if (previous != nullptr && previous != color && previousLevel == 0 && (previous->flags & kSurfaceFlagMipMaps) != 0 &&
        (previous->flags & kSurfaceFlagAutoGenerateMips) != 0)
    {
        const TextureGLES* record = FindTextureGLES(previous->textureID);
        if (record != nullptr && record->name != 0 && record->target != GL_TEXTURE_2D_MULTISAMPLE)
        {
            m_Api.BindTexture(0, record->name, record->target);
            m_Api.glGenerateMipmap(record->target);
        }
    }
}

int GfxDeviceGLES::GetCurrentTargetWidth() const
{
    const RenderSurfaceGLES* first = m_Current.colorCount > 0 ? m_Current.color[0] : m_Current.depth;
    return first != nullptr ? first->width : 0;
}

int GfxDeviceGLES::GetCurrentTargetHeight() const
{
    const RenderSurfaceGLES* first = m_Current.colorCount > 0 ? m_Current.color[0] : m_Current.depth;
    return first != nullptr ? first->height : 0;
}

void GfxDeviceGLES::BlitBetween(GLuint source, GLuint destination, const RectInt& from, const RectInt& to, GLbitfield mask)
{
    const GLuint draw = m_Api.GetFramebufferBinding(0);
    const GLuint read = m_Api.GetFramebufferBinding(1);
    m_Api.BindFramebuffer(1, source);
    m_Api.BindFramebuffer(0, destination);
    const bool scissor = m_Api.IsEnabled(ApiGLES::kCapScissorTest);
    if (scissor)
        m_Api.Disable(ApiGLES::kCapScissorTest);
    if (!m_Api.DrawsSkipped())
        m_Api.glBlitFramebuffer(from.x, from.y, from.x + from.width, from.y + from.height, to.x, to.y, to.x + to.width,
                                to.y + to.height, mask, GL_NEAREST);
    if (scissor)
        m_Api.Enable(ApiGLES::kCapScissorTest);
    m_Api.BindFramebuffer(1, read);
    m_Api.BindFramebuffer(0, draw);
}

GLuint GfxDeviceGLES::FramebufferForColor(RenderSurfaceGLES* color)
{
    FramebufferKeyGLES key;
    key.colorCount = 1;
    key.color[0] = color;
    return GetOrCreateFramebuffer(key);
}

void GfxDeviceGLES::ResolveColorSurface(RenderSurfaceHandle srcIn, RenderSurfaceHandle dstIn)
{
    RenderSurfaceGLES* src = static_cast<RenderSurfaceGLES*>(srcIn);
    RenderSurfaceGLES* dst = static_cast<RenderSurfaceGLES*>(dstIn);
    if (src == nullptr || dst == nullptr || !src->colorSurface || !dst->colorSurface)
    {
        LogMessage("RenderTexture: Resolving non-color surfaces.", 0, __FILE__, __LINE__, kModeWarning, 0);
        return;
    }
    const TextureGLES* record = FindTextureGLES(dst->textureID);
    if (record == nullptr || record->name == 0 || src->renderbuffer == 0)
    {
        LogMessage("RenderTexture: Resolving NULL buffers.", 0, __FILE__, __LINE__, kModeWarning, 0);
        return;
    }
    if (!gGraphicsCaps.gles.hasMultiSample || m_Api.glBlitFramebuffer == nullptr)
        return;
    m_Barriers.BarrierNow(BarriersGLES::kFramebuffer, record->computeWriteTime);
    ApplyPending();
    const RectInt whole{0, 0, dst->width, dst->height};
    BlitBetween(FramebufferForColor(src), FramebufferForColor(dst), whole, whole, GL_COLOR_BUFFER_BIT);
}

void GfxDeviceGLES::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle depthIn)
{
    RenderSurfaceGLES* depth = static_cast<RenderSurfaceGLES*>(depthIn);
    if (depth == nullptr || FindTextureGLES(depth->textureID) == nullptr || !gGraphicsCaps.gles.hasFramebufferBlit)
        return;
    ApplyPending();
    FramebufferKeyGLES key;
    key.depth = depth;
    const RectInt whole{0, 0, depth->width, depth->height};
    BlitBetween(m_TargetFramebuffer, GetOrCreateFramebuffer(key), whole, whole, GL_DEPTH_BUFFER_BIT);
}

GLuint GfxDeviceGLES::ResolvedReadFramebuffer(const RectInt& rect, RenderSurfaceGLES*& temporary)
{
    temporary = nullptr;
    const RenderSurfaceGLES* source = m_Current.colorCount > 0 ? m_Current.color[0] : nullptr;
    int samples = source != nullptr ? source->samples : 1;
    if (source != nullptr && source->backBuffer)
    {
        GLint backSamples = 0;
        m_Api.BindFramebuffer(1, m_TargetFramebuffer);
        m_Api.glGetIntegerv(GL_SAMPLES, &backSamples);
        samples = backSamples > 0 ? 2 : 1;
    }
    if (samples <= 1 || !gGraphicsCaps.gles.hasMultiSample || m_Api.glBlitFramebuffer == nullptr)
        return m_TargetFramebuffer;
    // A multisampled target is resolved into a single-sample surface of its size first.
    const int format = source->backBuffer || source->glFormat == 0
                           ? gGraphicsCaps.defaultRenderTextureFormat
                           : int(m_Api.translate.RenderTextureFormatIndex(source->glFormat));
    temporary = static_cast<RenderSurfaceGLES*>(
        CreateRenderColorSurface(0, source->width, source->height, 1, 1, kTexDim2D, format, 0));
    if (temporary == nullptr)
        return m_TargetFramebuffer;
    const GLuint framebuffer = FramebufferForColor(temporary);
    BlitBetween(m_TargetFramebuffer, framebuffer, rect, rect, GL_COLOR_BUFFER_BIT);
    return framebuffer;
}

// ---- Textures ----------------------------------------------------------------------------------

GLuint GfxDeviceGLES::GetTextureName(TextureID texture) const
{
    const TextureGLES* record = FindTextureGLES(texture);
    return record != nullptr ? record->name : 0;
}

void GfxDeviceGLES::SetTextures(int, int count, const GfxTextureParam* textures)
{
    if (textures == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        const TextureGLES* record = FindTextureGLES(textures[i].textureID);
        if (record != nullptr)
            m_Barriers.Mark(BarriersGLES::kTextureFetch, record->computeWriteTime);
        BindTextureUnit(record != nullptr ? record->name : 0,
                        record != nullptr && record->target != 0 ? record->target : GL_TEXTURE_2D, textures[i].textureUnit,
                        kBuiltinSamplerNone);
    }
}

GLuint GfxDeviceGLES::GetBuiltinSampler(int index)
{
    if (index < 0 || index >= kBuiltinSamplerCount || !gGraphicsCaps.gles.hasSamplerObjects)
        return 0;
    // 0 point clamp, 1 bilinear clamp, 2 point repeat, 3 bilinear repeat.
    if (m_BuiltinSamplers[index] == 0)
        m_BuiltinSamplers[index] = m_Api.CreateSampler(index & 1, index < 2 ? 1 : 0);
    return m_BuiltinSamplers[index];
}

void GfxDeviceGLES::BindTextureUnit(GLuint texture, GLenum target, int unit, int samplerIndex)
{
    if (unit < 0 || unit >= ApiGLES::kMaxTextureUnits)
        return;
    m_Api.ActivateTextureUnit(unit);
    if (gGraphicsCaps.gles.hasComputeShaders && m_UnitSamplers[unit] != samplerIndex)
    {
        const int index = samplerIndex >= 0 && samplerIndex < kBuiltinSamplerCount ? samplerIndex : kBuiltinSamplerNone;
        m_Api.BindSampler(unit, index == kBuiltinSamplerNone ? 0 : GetBuiltinSampler(index));
        m_UnitSamplers[unit] = uint8_t(index);
    }
    m_Api.BindTexture(unit, texture, target);
}

TextureBlitterGLES& GfxDeviceGLES::GetBlitter()
{
    if (m_Blitter == nullptr)
        m_Blitter = ZORVO_NEW(TextureBlitterGLES, kMemGfxDevice)();
    m_Blitter->Create(*this, 1);
    return *m_Blitter;
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, TextureDimension dim, int filterMode, int wrapMode, int anisoLevel,
                                     float, bool hasMipMap, int)
{
    TextureGLES* record = FindOrCreateTextureGLES(texture);
    if (record == nullptr)
        return;
    if (record->name == 0)
    {
        const GLenum target = m_Api.translate.TextureTarget(dim);
        if (target == kGLESInvalidEnum)
            return;
        m_Api.glGenTextures(1, &record->name);
        record->dimension = dim;
        record->target = target;
    }
    const GLenum target = record->target != 0 ? record->target : GL_TEXTURE_2D;
    if (target == GL_TEXTURE_2D_MULTISAMPLE)
        return;
    m_Api.BindTexture(0, record->name, target);
    // Trilinear filtering needs mip maps; without them it is bilinear.
    if (!hasMipMap && filterMode == 2)
        filterMode = 1;
    GLenum wrap = gl::WrapMode(wrapMode);
    if (wrap == kGLESInvalidEnum)
        wrap = GL_REPEAT;
    GLenum mag = gl::MagFilter(filterMode);
    GLenum min = gl::MinFilter(filterMode, hasMipMap);
    if (mag == kGLESInvalidEnum || min == kGLESInvalidEnum)
        mag = min = GL_LINEAR;
    m_Api.glTexParameteri(target, GL_TEXTURE_WRAP_S, GLint(wrap));
    m_Api.glTexParameteri(target, GL_TEXTURE_WRAP_T, GLint(wrap));
    if (target == GL_TEXTURE_3D || target == GL_TEXTURE_CUBE_MAP)
        m_Api.glTexParameteri(target, GL_TEXTURE_WRAP_R, GLint(wrap));
    m_Api.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(mag));
    m_Api.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(min));
    if (anisoLevel > 0 && gGraphicsCaps.hasAnisoFilter)
        m_Api.glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(std::min(anisoLevel, gGraphicsCaps.maxAnisoLevel)));
}

void GfxDeviceGLES::UploadTextureCommon(TextureID texture, int dimension, const uint8_t* data, int64_t dataSize,
                                        int64_t faceDataSize, int width, int height, int depth, int format, int mipCount,
                                        int colorSpace)
{
    if (width <= 0 || height <= 0 || m_Api.translate.TextureFormat(format).linearFormat == kGLESInvalidEnum ||
        m_Api.translate.TextureTarget(dimension) == kGLESInvalidEnum)
    {
        LogMessage("Unsupported texture format for upload", 0, __FILE__, __LINE__, kModeError, 0);
        return;
    }
    TextureGLES* record = FindOrCreateTextureGLES(texture);
    if (record == nullptr)
        return;
    // Immutable storage of another shape cannot take the new data: the texture gets a new GL name.
    const bool reshaped = record->width != width || record->height != height || record->depth != depth ||
                          record->format != format || record->mipCount != mipCount || record->dimension != dimension;
    if (record->name != 0 && reshaped && gGraphicsCaps.gles.hasTextureStorage)
        m_Api.DeleteTexture(record->name);
    if (record->name == 0 || record->name == GLuint(-1))
        m_Api.glGenTextures(1, &record->name);
    record->dimension = dimension;
    record->target = m_Api.translate.TextureTarget(dimension);
    record->width = width;
    record->height = height;
    record->depth = depth;
    record->format = format;
    record->mipCount = mipCount;
    FinishBeforeFirstUpload();
    m_Barriers.Mark(BarriersGLES::kTextureUpdate, record->computeWriteTime);
    UploadTextureGLES(m_Api, record->name, dimension, format, data, dataSize, faceDataSize, width, height, depth, mipCount,
                      colorSpace != 0);
}

void GfxDeviceGLES::FinishBeforeFirstUpload()
{
    if (!gGraphicsCaps.gles.finishBeforeFirstUpload || m_FinishedForUpload)
        return;
    m_Api.glFinish();
    m_FinishedForUpload = true;
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize, int width,
                                    int height, int format, int mipCount, uint32_t, int, int colorSpace)
{
    UploadTextureCommon(texture, dim == kTexDimCube || dim == kTexDim3D ? dim : kTexDim2D, data, dataSize, 0, width, height,
                        1, format, mipCount, colorSpace);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                           int width, int height, int format, int colorSpace)
{
    const TextureGLES* record = FindTextureGLES(texture);
    if (record == nullptr || record->name == 0 || record->target != GL_TEXTURE_2D)
        return;
    FinishBeforeFirstUpload();
    UploadTextureSubImageGLES(m_Api, record->name, format, data, dataSize, mipLevel, x, y, width, height, colorSpace != 0);
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize, int size,
                                      int format, int mipCount, uint32_t, int colorSpace)
{
    UploadTextureCommon(texture, kTexDimCube, data, dataSize, faceDataSize, size, size, 1, format, mipCount, colorSpace);
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* data, int dataSize, int width, int height, int depth,
                                    int format, int mipCount, uint32_t)
{
    if (!gGraphicsCaps.has3DTextures)
        return;
    UploadTextureCommon(texture, kTexDim3D, data, dataSize, 0, width, height, std::max(depth, 1), format, mipCount, 0);
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    TextureGLES* record = FindTextureGLES(texture);
    if (record == nullptr)
        return;
    GLuint name = record->name;
    // Units that held it forget their built-in sampler too: the next texture there samples by its own settings.
    for (int unit = 0; unit < ApiGLES::kMaxTextureUnits; ++unit)
        if (name != 0 && m_Api.GetBoundTexture(unit) == name && m_UnitSamplers[unit] != kBuiltinSamplerNone)
        {
            m_Api.BindSampler(unit, 0);
            m_UnitSamplers[unit] = kBuiltinSamplerNone;
        }
    EraseTextureGLES(texture);
    m_Api.DeleteTexture(name);
}

void GfxDeviceGLES::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension dim)
{
    if (TextureGLES* record = FindOrCreateTextureGLES(texture))
    {
        record->name = GLuint(nativeTexture);
        record->dimension = dim;
        record->target = m_Api.translate.TextureTarget(dim) == kGLESInvalidEnum ? GL_TEXTURE_2D : m_Api.translate.TextureTarget(dim);
    }
}

void GfxDeviceGLES::UnregisterNativeTexture(TextureID texture) { EraseTextureGLES(texture); }

intptr_t GfxDeviceGLES::GetNativeTexturePointer(TextureID texture)
{
    return intptr_t(GetTextureName(texture));
}

void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    const GLuint gl = GetTextureName(texture);
    if (gl != 0 && name != nullptr)
        m_Api.SetObjectLabel(8, gl, -1, name);
}

void GfxDeviceGLES::SetRenderSurfaceName(RenderSurfaceHandle rsIn, const char* name)
{
    const RenderSurfaceGLES* rs = static_cast<const RenderSurfaceGLES*>(rsIn);
    if (rs == nullptr || name == nullptr || (rs->flags & kSurfaceFlagPlaceholder) != 0 || !gGraphicsCaps.gles.hasDebugLabel)
        return;
    if (rs->textureID == 0)
        m_Api.SetObjectLabel(9, rs->renderbuffer, -1, name);
    else
        SetTextureName(rs->textureID, name);
}

void GfxDeviceGLES::SetVertexBufferName(VertexBuffer* vb, const char* name)
{
    if (vb != nullptr && name != nullptr)
    {
        if (const GLuint buffer = static_cast<VertexBufferGLES*>(vb)->GetName(); buffer != 0)
            m_Api.SetObjectLabel(0, buffer, -1, name);
    }
}

void GfxDeviceGLES::SetIndexBufferName(IndexBuffer* ib, const char* name)
{
    if (ib != nullptr && name != nullptr)
    {
        if (const GLuint buffer = static_cast<IndexBufferGLES*>(ib)->GetName(); buffer != 0)
            m_Api.SetObjectLabel(0, buffer, -1, name);
    }
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (program == nullptr || name == nullptr)
        return;
    const GLuint gl = static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram();
    if (gl != 0)
        m_Api.SetObjectLabel(2, gl, -1, name);
}

int GfxDeviceGLES::GetDefaultRTFormat() const { return gGraphicsCaps.defaultRenderTextureFormat; }
int GfxDeviceGLES::GetDefaultHDRRTFormat() const
{
    return gGraphicsCaps.supportsRenderTextureFormat[2] ? 2 : gGraphicsCaps.defaultRenderTextureFormat;
}

// ---- Frame -------------------------------------------------------------------------------------

void GfxDeviceGLES::SetScreenDrawsSkipped(bool skip)
{
    m_ScreenDrawsSkipped = skip;
    if (skip)
        m_Api.SkipDrawsInto(m_BackBufferFramebuffer);
    else
        m_Api.StopSkippingDraws();
}

void GfxDeviceGLES::PrepareBackBuffer()
{
    RenderSurfaceSetup setup;
    setup.color[0] = m_BackBufferColor;
    setup.depth = m_BackBufferDepth;
    setup.colorCount = 1;
    SetRenderTargets(setup);
}

void GfxDeviceGLES::BeginFrame()
{
    m_InsideFrame = true;
    m_Api.RefreshFramebufferBindings();
    // What the presented frame left in the back buffer is not needed: a tiler clears or invalidates it
    // when the frame first binds it instead of loading it, unless a whole-target clear comes first.
    if (m_BackBufferColor != nullptr)
        m_BackBufferColor->loadAction = kRenderLoadActionDontCare;
    if (m_BackBufferDepth != nullptr)
        m_BackBufferDepth->loadAction = kRenderLoadActionDontCare;
    PrepareBackBuffer();
    // Code outside the device may have bound other framebuffers since the last frame: the first use
    // binds again.
    m_TargetFramebuffer = m_BackBufferFramebuffer;
    m_FramebufferApplied = false;
    SetViewport(RectInt{0, 0, m_BackBufferColor->width, m_BackBufferColor->height});
}

void GfxDeviceGLES::EndFrame()
{
    // The back buffer's depth and stencil are not presented: dropping them spares a tiler the store.
    if (gGraphicsCaps.gles.hasInvalidateFramebuffer && m_Api.glInvalidateFramebuffer != nullptr)
    {
        PrepareBackBuffer();
        ApplyPending();
        const bool defaultFramebuffer = m_AppliedFramebuffer == 0;
        const GLenum attachments[2] = {defaultFramebuffer ? GLenum(GL_DEPTH) : GLenum(GL_DEPTH_ATTACHMENT),
                                       defaultFramebuffer ? GLenum(GL_STENCIL) : GLenum(GL_STENCIL_ATTACHMENT)};
        m_Api.glInvalidateFramebuffer(GL_DRAW_FRAMEBUFFER, 2, attachments);
    }
    PrepareBackBuffer();
    if (HasBufferPool())
        GetBufferPool().AdvanceFrame();
    m_FinishedForUpload = false;
    m_InsideFrame = false;
}

void GfxDeviceGLES::PresentBackBuffer()
{
    if (m_PresentCallback != nullptr)
        m_PresentCallback(m_PresentUserData);
}

void GfxDeviceGLES::FinishRendering()
{
    m_Api.glFinish();
}

void GfxDeviceGLES::CreateDefaultVertexArray()
{
    if (!gGraphicsCaps.gles.hasVertexArrayObject || m_Api.glGenVertexArrays == nullptr)
        return;
    m_Api.glGenVertexArrays(1, &m_VertexArray);
    m_Api.BindVertexArray(m_VertexArray);
}

bool GfxDeviceGLES::IsValidState()
{
    return m_ContextChecks.isValid == nullptr || m_ContextChecks.isValid();
}

bool GfxDeviceGLES::HandleInvalidState()
{
    bool recreate = false;
    if (m_ContextChecks.checkRecreate != nullptr && !m_ContextChecks.checkRecreate(&recreate))
        return false;
    if (recreate)
        ReloadResources();
    InvalidateState();
    return true;
}

void GfxDeviceGLES::ReloadResources()
{
    // A vertex array that outlived the context (a reload without a loss) is deleted; a dead one is only forgotten.
    if (m_VertexArray != 0 && m_Api.glIsVertexArray != nullptr && m_Api.glIsVertexArray(m_VertexArray))
    {
        m_Api.BindVertexArray(0);
        m_Api.glDeleteVertexArrays(1, &m_VertexArray);
    }
    m_VertexArray = 0;
    CreateDefaultVertexArray();
    if (HasBufferPool())
        GetBufferPool().OnContextLost();
    // Buffers held outside the pool lost their storage too: they take new, zero-filled storage.
    if (m_ConstantBuffers != nullptr)
        m_ConstantBuffers->OnContextLost();
    for (auto& entry : m_ComputeBuffers)
    {
        ComputeBufferGLES& record = entry.second;
        record.buffer->ForgetName();
        ZORVO_DELETE(record.buffer, kMemGfxDevice);
        record.buffer = GetBufferPool().Acquire(int32_t(record.size), kBufferUsageCompute);
        const std::vector<uint8_t> zeros(size_t(record.size), 0);
        record.buffer->RecreateStorage(int32_t(record.size), zeros.data());
        record.writeTime = 0;
    }
    // Counter buffers in use get new zero-filled storage at once, so that a compute buffer that
    // refers to its counter slot never reads a dead name; the built-in samplers are made again on use.
    for (GLuint& counter : m_CounterBuffers)
    {
        if (counter == 0)
            continue;
        counter = CreateZeroedCounterBuffer();
    }
    for (GLuint& sampler : m_BuiltinSamplers)
        sampler = 0;
    if (m_Skinning != nullptr)
        m_Skinning->Release();
    ReleaseDynamicVBO();
    ReloadGraphicsResources(kReloadAllGraphicsResources);
    // The context's framebuffers and the blitter's objects died with it: forgotten, not deleted. The
    // current target gets a new framebuffer when it is next applied.
    for (auto& entry : m_Framebuffers)
        m_Api.ForgetFramebuffer(entry.second);
    m_Framebuffers.clear();
    if (m_Blitter != nullptr)
        ZORVO_DELETE(m_Blitter, kMemGfxDevice);
    m_Blitter = nullptr;
    if (m_CurrentValid)
        m_TargetFramebuffer = GetOrCreateFramebuffer(m_Current);
    m_FramebufferApplied = false;
    InvalidateState();
}

void GfxDeviceGLES::GrabIntoRenderTexture(RenderSurfaceHandle colorIn, RenderSurfaceHandle, int x, int y, int width, int height)
{
    RenderSurfaceGLES* color = static_cast<RenderSurfaceGLES*>(colorIn);
    if (color == nullptr || color->backBuffer || width <= 0 || height <= 0)
        return;
    const TextureGLES* record = FindTextureGLES(color->textureID);
    if (record == nullptr || record->name == 0 || record->target != GL_TEXTURE_2D)
        return;
    ApplyPending();
    // The rectangle of the current target, clipped to the destination texture.
    width = std::min(width, color->width);
    height = std::min(height, color->height);
    {
        // A multisampled render texture of the destination's format resolves straight into the
        // destination when the rectangle stays where it is (resolving blits cannot move pixels).
        const RenderSurfaceGLES* current = m_Current.colorCount > 0 ? m_Current.color[0] : nullptr;
        if (current != nullptr && !current->backBuffer && current->samples > 1 && x == 0 && y == 0 && current->glFormat != 0 &&
            current->glFormat == color->glFormat && gGraphicsCaps.gles.hasMultiSample && m_Api.glBlitFramebuffer != nullptr)
        {
            BlitBetween(m_TargetFramebuffer, FramebufferForColor(color), RectInt{0, 0, width, height}, RectInt{0, 0, width, height},
                        GL_COLOR_BUFFER_BIT);
            m_Api.BindFramebuffer(1, m_TargetFramebuffer);
            return;
        }
    }
    RenderSurfaceGLES* temporary = nullptr;
    const GLuint read = ResolvedReadFramebuffer(RectInt{x, y, width, height}, temporary);
    const RenderSurfaceGLES* source = m_Current.colorCount > 0 ? m_Current.color[0] : nullptr;
    const GLenum sourceFormat = source == nullptr || source->backBuffer || source->glFormat == 0 ? GL_RGBA8 : source->glFormat;
    const TextureGLES* sourceRecord =
        temporary == nullptr && source != nullptr && !source->backBuffer ? FindTextureGLES(source->textureID) : nullptr;
    const bool integerSource = sourceFormat == GL_R32I || sourceFormat == GL_RG32I || sourceFormat == GL_RGBA32I;
    const bool floats = IsFloatColorFormatGL(sourceFormat) || IsFloatColorFormatGL(color->glFormat);
    if (sourceRecord != nullptr && sourceRecord->name != 0 && sourceRecord->target == GL_TEXTURE_2D && !integerSource)
    {
        // A render texture is drawn into the destination, which converts between any two formats.
        const GLuint destination = FramebufferForColor(color);
        m_Api.BindFramebuffer(0, destination);
        m_Api.BindFramebuffer(1, destination);
        GetBlitter().DrawIntoRect(*this, source->width, source->height, source->textureID, RectInt{x, y, width, height},
                                  RectInt{0, 0, width, height});
        m_Api.BindFramebuffer(0, m_TargetFramebuffer);
    }
    else
    {
        const GLenum destinationFormat = color->glFormat == 0 ? GL_RGBA8 : color->glFormat;
        const bool integerDestination = IsIntegerColorFormatGL(destinationFormat);
        const bool integerAny = IsIntegerColorFormatGL(sourceFormat);
        if (sourceFormat == destinationFormat ||
            (!floats && !(integerAny != integerDestination) && CopyConvertsGL(sourceFormat, destinationFormat)))
        {
            m_Api.BindFramebuffer(1, read);
            BindTextureUnit(record->name, GL_TEXTURE_2D, 0, kBuiltinSamplerNone);
            m_Api.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        }
        else if (gGraphicsCaps.gles.hasFramebufferBlit && m_Api.glBlitFramebuffer != nullptr &&
                 integerAny == integerDestination)
            BlitBetween(read, FramebufferForColor(color), RectInt{x, y, width, height}, RectInt{0, 0, width, height},
                        GL_COLOR_BUFFER_BIT);
        else if (destinationFormat == GL_RGBA8 && !integerAny)
        {
            // Read back and upload. GL ES reads a float target only as floats: those become bytes here.
            const int readFormat = floats ? kTexFormatRGBAFloat : kTexFormatRGBA32;
            std::vector<uint8_t> pixels(size_t(width) * size_t(height) * size_t(GetBytesPerPixel(readFormat)));
            m_Api.BindFramebuffer(1, read);
            m_Api.glPixelStorei(GL_PACK_ALIGNMENT, 1);
            m_Api.glReadPixels(x, y, width, height, GL_RGBA, floats ? GL_FLOAT : GL_UNSIGNED_BYTE, pixels.data());
            std::vector<uint8_t> bytes;
            const uint8_t* upload = pixels.data();
            if (floats)
            {
                bytes.resize(size_t(width) * size_t(height) * 4u);
                ImageDescriptor from = ImageView(kTexFormatRGBAFloat, width, height,
                                                 width * GetBytesPerPixel(kTexFormatRGBAFloat), pixels.data());
                ImageDescriptor to = ImageView(kTexFormatRGBA32, width, height, width * 4, bytes.data());
                BlitImageDirect(to, from, 0);
                upload = bytes.data();
            }
            UploadTextureSubImageGLES(m_Api, record->name, kTexFormatRGBA32, upload, int64_t(width) * height * 4, 0, 0, 0,
                                      width, height, false);
        }
        else
            LogMessage(FormatString("Unsupported render texture format :%d", int(color->glFormat)).c_str(), 0, __FILE__,
                       __LINE__, kModeError, 0);
    }
    m_Api.BindFramebuffer(1, m_TargetFramebuffer);
    if (temporary != nullptr)
    {
        RenderSurfaceHandle handle = temporary;
        ForgetFramebuffersOf(temporary);
        m_Api.glDeleteRenderbuffers(1, &temporary->renderbuffer);
        DeallocRenderSurface(handle);
    }
}

bool GfxDeviceGLES::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    if (rgba32 == nullptr)
        return false;
    ImageDescriptor image = ImageView(4, width, height, width * 4, rgba32);
    return ReadbackImage(image, left, bottom, width, height, 0, 0);
}

bool GfxDeviceGLES::ReadbackImage(ImageDescriptor& image, int left, int bottom, int width, int height, int destX, int destY)
{
    // Uncompressed destinations of the formats read-back converts into; the rectangle must fit.
    const int format = image.format;
    const bool supported = format == 1 || format == 3 || format == 4 || format == 5 || format == 6 || format == 7 ||
                           format == 17 || format == 20;
    if (!supported || image.data == nullptr || width <= 0 || height <= 0 || destX < 0 || destY < 0 ||
        int64_t(destX) + width > image.width || int64_t(destY) + height > image.height ||
        image.rowBytes < GetRowBytes(image.width, format))
        return false;
    ApplyPending();
    RenderSurfaceGLES* temporary = nullptr;
    const GLuint read = ResolvedReadFramebuffer(RectInt{left, bottom, width, height}, temporary);
    m_Api.BindFramebuffer(1, read);
    while (m_Api.glGetError() != GL_NO_ERROR)
    {
    }
    m_Api.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Fixed-point targets read as RGBA bytes, float targets as RGBA floats; the engine's image blit
    // then converts into the destination rectangle.
    const RenderSurfaceGLES* source = m_Current.colorCount > 0 ? m_Current.color[0] : nullptr;
    const bool floatSource = source != nullptr && !source->backBuffer && IsFloatColorFormatGL(source->glFormat);
    int readFormat = floatSource ? kTexFormatRGBAFloat : kTexFormatRGBA32;
    GLenum glReadFormat = GL_RGBA, glReadType = floatSource ? GL_FLOAT : GL_UNSIGNED_BYTE;
    if (gGraphicsCaps.gles.hasImplementationColorRead)
    {
        // The driver's own pair reads without a conversion on its side; taken when the image code reads it.
        GLint preferredFormat = 0, preferredType = 0;
        m_Api.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &preferredFormat);
        m_Api.glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &preferredType);
        const struct
        {
            GLenum format, type;
            int textureFormat;
            bool forFloat;
        } kReadable[] = {{GL_RGBA, GL_UNSIGNED_BYTE, kTexFormatRGBA32, false},
                         {GL_BGRA_EXT, GL_UNSIGNED_BYTE, kTexFormatBGRA32, false},
                         {GL_RGBA, GL_FLOAT, kTexFormatRGBAFloat, true},
                         {GL_RGBA, GL_HALF_FLOAT, kTexFormatRGBAHalf, true}};
        for (const auto& r : kReadable)
            if (GLenum(preferredFormat) == r.format && GLenum(preferredType) == r.type && r.forFloat == floatSource)
            {
                glReadFormat = r.format;
                glReadType = r.type;
                readFormat = r.textureFormat;
            }
    }
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * size_t(GetBytesPerPixel(readFormat)));
    m_Api.glReadPixels(left, bottom, width, height, glReadFormat, glReadType, pixels.data());
    const bool ok = m_Api.glGetError() == GL_NO_ERROR;
    m_Api.BindFramebuffer(1, m_TargetFramebuffer);
    if (temporary != nullptr)
    {
        RenderSurfaceHandle handle = temporary;
        ForgetFramebuffersOf(temporary);
        m_Api.glDeleteRenderbuffers(1, &temporary->renderbuffer);
        DeallocRenderSurface(handle);
    }
    if (!ok)
        return false;
    ImageDescriptor from = ImageView(readFormat, width, height, width * GetBytesPerPixel(readFormat), pixels.data());
    const ImageDescriptor to = GetSubImage(image, destX, destY, width, height);
    if (to.format == from.format)
    {
        for (int r = 0; r < height; ++r)
            std::memcpy(to.GetRow(r), from.GetRow(r), size_t(from.rowBytes));
    }
    else
        BlitImageDirect(to, from, 0);
    return true;
}

// ---- Compute -----------------------------------------------------------------------------------

struct ComputeProgramOpaque
{
    GLuint program = GLuint(-1);
};

ComputeProgramHandle GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, int codeSize)
{
    if (!gGraphicsCaps.gles.hasComputeShaders || code == nullptr || codeSize <= 0)
        return nullptr;
    const std::string text(reinterpret_cast<const char*>(code), size_t(codeSize));
    GLuint shader = CreateShaderGLES(m_Api, GL_COMPUTE_SHADER, text);
    if (shader == 0)
        return nullptr;
    ComputeProgramOpaque* handle = ZORVO_NEW(ComputeProgramOpaque, kMemGfxDevice)();
    GLuint program = m_Api.glCreateProgram();
    m_Api.glAttachShader(program, shader);
    m_Api.glLinkProgram(program);
    m_Api.glDeleteShader(shader);
    GLint ok = 0;
    m_Api.glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        LogMessage("ERROR: Unable to link compute shader!", 0, __FILE__, __LINE__, kModeError, 0);
        m_Api.DeleteProgram(program);
        program = GLuint(-1);
    }
    handle->program = program;
    return handle;
}

void GfxDeviceGLES::DestroyComputeProgram(ComputeProgramHandle& program)
{
    if (program == nullptr)
        return;
    m_Api.DeleteProgram(program->program);
    ZORVO_DELETE(program, kMemGfxDevice);
    program = nullptr;
}

namespace
{
// The value shape of a GL uniform type: {kind 0 float, 1 int, 2 uint; rows; columns}; kind -1 for others.
struct ReflectShapeGLES
{
    int kind, rows, columns;
};
ReflectShapeGLES ReflectShapeOfGL(GLenum type)
{
    switch (type)
    {
        case GL_FLOAT: return {0, 1, 1};
        case GL_FLOAT_VEC2: return {0, 2, 1};
        case GL_FLOAT_VEC3: return {0, 3, 1};
        case GL_FLOAT_VEC4: return {0, 4, 1};
        case GL_FLOAT_MAT2: return {0, 2, 2};
        case GL_FLOAT_MAT3: return {0, 3, 3};
        case GL_FLOAT_MAT4: return {0, 4, 4};
        case GL_FLOAT_MAT2x3: return {0, 3, 2};
        case GL_FLOAT_MAT2x4: return {0, 4, 2};
        case GL_FLOAT_MAT3x2: return {0, 2, 3};
        case GL_FLOAT_MAT3x4: return {0, 4, 3};
        case GL_FLOAT_MAT4x2: return {0, 2, 4};
        case GL_FLOAT_MAT4x3: return {0, 3, 4};
        case GL_INT: case GL_BOOL: return {1, 1, 1};
        case GL_INT_VEC2: case GL_BOOL_VEC2: return {1, 2, 1};
        case GL_INT_VEC3: case GL_BOOL_VEC3: return {1, 3, 1};
        case GL_INT_VEC4: case GL_BOOL_VEC4: return {1, 4, 1};
        case GL_UNSIGNED_INT: return {2, 1, 1};
        case GL_UNSIGNED_INT_VEC2: return {2, 2, 1};
        case GL_UNSIGNED_INT_VEC3: return {2, 3, 1};
        case GL_UNSIGNED_INT_VEC4: return {2, 4, 1};
        default: return {-1, 0, 0};
    }
}

bool ReflectIsSamplerGL(GLenum type)
{
    switch (type)
    {
        case GL_SAMPLER_2D: case GL_SAMPLER_3D: case GL_SAMPLER_CUBE: case GL_SAMPLER_2D_SHADOW:
        case GL_SAMPLER_2D_ARRAY: case GL_SAMPLER_2D_ARRAY_SHADOW: case GL_SAMPLER_CUBE_SHADOW:
        case GL_SAMPLER_2D_MULTISAMPLE: case GL_INT_SAMPLER_2D: case GL_INT_SAMPLER_3D: case GL_INT_SAMPLER_CUBE:
        case GL_INT_SAMPLER_2D_ARRAY: case GL_UNSIGNED_INT_SAMPLER_2D: case GL_UNSIGNED_INT_SAMPLER_3D:
        case GL_UNSIGNED_INT_SAMPLER_CUBE: case GL_UNSIGNED_INT_SAMPLER_2D_ARRAY:
            return true;
        default:
            return false;
    }
}

bool ReflectIsImageGL(GLenum type)
{
    switch (type)
    {
        case GL_IMAGE_2D: case GL_IMAGE_3D: case GL_IMAGE_CUBE: case GL_IMAGE_2D_ARRAY: case GL_INT_IMAGE_2D:
        case GL_INT_IMAGE_3D: case GL_INT_IMAGE_CUBE: case GL_INT_IMAGE_2D_ARRAY: case GL_UNSIGNED_INT_IMAGE_2D:
        case GL_UNSIGNED_INT_IMAGE_3D: case GL_UNSIGNED_INT_IMAGE_CUBE: case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
            return true;
        default:
            return false;
    }
}

// A resource's name without the "[0]" GL gives arrays.
std::string ReflectNameGL(ApiGLES& api, GLuint program, GLenum kind, GLuint index)
{
    char buffer[256] = {};
    GLsizei length = 0;
    api.glGetProgramResourceName(program, kind, index, GLsizei(sizeof(buffer)), &length, buffer);
    std::string name(buffer, size_t(std::max<GLsizei>(length, 0)));
    if (name.size() > 3 && name.compare(name.size() - 3, 3, "[0]") == 0)
        name.resize(name.size() - 3);
    return name;
}
}

bool GfxDeviceGLES::ReflectComputeProgram(ComputeProgramHandle program, ComputeProgramReflection& out)
{
    out = ComputeProgramReflection();
    if (program == nullptr || program->program == GLuint(-1) || m_Api.glGetProgramInterfaceiv == nullptr ||
        m_Api.glGetProgramResourceiv == nullptr || m_Api.glGetProgramResourceName == nullptr)
        return false;
    const GLuint gl = program->program;
    GLint count = 0;
    m_Api.glGetProgramInterfaceiv(gl, GL_UNIFORM_BLOCK, GL_ACTIVE_RESOURCES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const GLenum props[2] = {GL_BUFFER_DATA_SIZE, GL_BUFFER_BINDING};
        GLint values[2] = {};
        m_Api.glGetProgramResourceiv(gl, GL_UNIFORM_BLOCK, GLuint(i), 2, props, 2, nullptr, values);
        ComputeProgramReflection::ConstantBuffer cb;
        cb.name = ReflectNameGL(m_Api, gl, GL_UNIFORM_BLOCK, GLuint(i));
        cb.size = values[0];
        cb.bindPoint = values[1];
        out.constantBuffers.push_back(std::move(cb));
    }
    count = 0;
    m_Api.glGetProgramInterfaceiv(gl, GL_UNIFORM, GL_ACTIVE_RESOURCES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const GLenum props[5] = {GL_TYPE, GL_ARRAY_SIZE, GL_LOCATION, GL_BLOCK_INDEX, GL_OFFSET};
        GLint values[5] = {};
        m_Api.glGetProgramResourceiv(gl, GL_UNIFORM, GLuint(i), 5, props, 5, nullptr, values);
        const GLenum type = GLenum(values[0]);
        std::string name = ReflectNameGL(m_Api, gl, GL_UNIFORM, GLuint(i));
        if (ReflectIsSamplerGL(type) || ReflectIsImageGL(type))
        {
            GLint unit = -1;
            if (values[2] >= 0)
                m_Api.glGetUniformiv(gl, values[2], &unit);
            ComputeProgramReflection::Resource r;
            r.name = std::move(name);
            r.binding = unit;
            (ReflectIsSamplerGL(type) ? out.samplers : out.images).push_back(std::move(r));
            continue;
        }
        const ReflectShapeGLES shape = ReflectShapeOfGL(type);
        if (shape.kind < 0)
            continue;
        ComputeProgramReflection::Value v;
        v.name = std::move(name);
        v.type = shape.kind;
        v.arraySize = std::max(values[1], 1);
        v.rows = shape.rows;
        v.columns = shape.columns;
        if (values[3] >= 0 && values[3] < GLint(out.constantBuffers.size()))
        {
            // A member of a constant buffer: its byte offset there.
            v.location = values[4];
            out.constantBuffers[size_t(values[3])].members.push_back(std::move(v));
        }
        else if (values[3] < 0)
        {
            v.location = values[2];
            out.uniforms.push_back(std::move(v));
        }
    }
    // Members in their order in the buffer (the driver lists them in its own order).
    for (ComputeProgramReflection::ConstantBuffer& cb : out.constantBuffers)
        std::stable_sort(cb.members.begin(), cb.members.end(),
                         [](const ComputeProgramReflection::Value& a, const ComputeProgramReflection::Value& b) {
                             return a.location < b.location;
                         });
    ReflectStorageBuffersGLES(m_Api, gl, out.storageBuffers);
    return true;
}

void GfxDeviceGLES::CreateComputeBuffer(ComputeBufferID id, int count, int stride, uint32_t flags)
{
    if (!gGraphicsCaps.gles.hasComputeShaders || count <= 0 || stride <= 0)
        return;
    DestroyComputeBuffer(id);
    const int64_t size = int64_t(count) * stride;
    if (size > (int64_t(1) << 31) - 1)
        return;
    ComputeBufferGLES record;
    record.size = size;
    record.flags = flags;
    record.buffer = GetBufferPool().Acquire(int32_t(size), kBufferUsageCompute);
    // Zero-filled through a write mapping; without mappings through an upload.
    record.buffer->EnsureStorage(int32_t(size));
    void* mapped = gGraphicsCaps.gles.hasMapBufferRange
                       ? record.buffer->Map(0, int32_t(size), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT)
                       : nullptr;
    if (mapped != nullptr)
    {
        std::memset(mapped, 0, size_t(size));
        record.buffer->Unmap();
    }
    else
    {
        const std::vector<uint8_t> zeros(size_t(size), 0);
        record.buffer->Upload(0, int32_t(size), zeros.data());
    }
    m_ComputeBuffers[id] = record;
}

void GfxDeviceGLES::DestroyComputeBuffer(ComputeBufferID id)
{
    auto it = m_ComputeBuffers.find(id);
    if (it == m_ComputeBuffers.end())
        return;
    DataBufferGLES::Release(it->second.buffer);
    m_ComputeBuffers.erase(it);
}

void GfxDeviceGLES::SetComputeBufferData(ComputeBufferID id, const void* data, int size)
{
    auto it = m_ComputeBuffers.find(id);
    if (it == m_ComputeBuffers.end() || data == nullptr || size <= 0)
        return;
    ComputeBufferGLES& record = it->second;
    const int32_t bytes = int32_t(std::min<int64_t>(size, record.size));
    if (record.buffer->IsInFlight())
    {
        // The GPU may still read the old storage: the data goes into another buffer. What lies past
        // the written bytes is carried over, so a partial write keeps the rest of the contents.
        DataBufferGLES* fresh = GetBufferPool().Acquire(int32_t(record.size), kBufferUsageCompute);
        fresh->EnsureStorage(int32_t(record.size));
        if (bytes < record.size)
            fresh->CopyFrom(*record.buffer, bytes, bytes, int32_t(record.size) - bytes);
        DataBufferGLES::Release(record.buffer);
        record.buffer = fresh;
    }
    else
        m_Barriers.BarrierNow(BarriersGLES::kBufferUpdate, record.writeTime);
    record.buffer->Upload(0, bytes, data);
    record.writeTime = m_Barriers.Time();
    m_Barriers.Mark(BarriersGLES::kBufferUpdate, record.writeTime);
}

namespace
{
constexpr int kCounterBufferBytes = 1024;
}

GLuint GfxDeviceGLES::CreateZeroedCounterBuffer()
{
    const std::vector<uint8_t> zeros(kCounterBufferBytes, 0);
    GLuint buffer = 0;
    m_Api.glGenBuffers(1, &buffer);
    m_Api.glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, buffer);
    m_Api.glBufferData(GL_ATOMIC_COUNTER_BUFFER, kCounterBufferBytes, zeros.data(), GL_DYNAMIC_DRAW);
    return buffer;
}

void GfxDeviceGLES::BindBufferCounter(ComputeBufferGLES& record, int index, int offset, bool reset)
{
    if (index < 0 || index >= 8 || offset < 0 || offset > kCounterBufferBytes - 4)
        return;
    record.counterIndex = index;
    record.counterOffset = offset;
    GLuint& buffer = m_CounterBuffers[index];
    if (buffer == 0)
        buffer = CreateZeroedCounterBuffer();
    if (reset)
    {
        const uint32_t zero = 0;
        m_Api.glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, buffer);
        m_Api.glBufferSubData(GL_ATOMIC_COUNTER_BUFFER, offset, 4, &zero);
    }
    m_Api.glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, GLuint(index), buffer);
}

void GfxDeviceGLES::CopyComputeBufferCount(ComputeBufferID sourceID, ComputeBufferID destinationID, int destinationOffset)
{
    auto source = m_ComputeBuffers.find(sourceID);
    auto destination = m_ComputeBuffers.find(destinationID);
    if (source == m_ComputeBuffers.end() || destination == m_ComputeBuffers.end() || source->second.counterIndex < 0 ||
        m_Api.glCopyBufferSubData == nullptr)
        return;
    // The four bytes must land inside the destination.
    if (destinationOffset < 0 || int64_t(destinationOffset) + 4 > destination->second.size)
        return;
    m_Barriers.BarrierNow(BarriersGLES::kBufferUpdate, source->second.writeTime);
    m_Barriers.BarrierNow(BarriersGLES::kAtomicCounter, source->second.writeTime);
    m_Barriers.BarrierNow(BarriersGLES::kBufferUpdate, destination->second.writeTime);
    m_Api.glBindBuffer(GL_COPY_READ_BUFFER, m_CounterBuffers[source->second.counterIndex]);
    m_Api.glBindBuffer(GL_COPY_WRITE_BUFFER, destination->second.buffer->GetName());
    m_Api.glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, source->second.counterOffset, destinationOffset, 4);
}

void GfxDeviceGLES::GetComputeBufferData(ComputeBufferID id, void* dest, int size)
{
    auto it = m_ComputeBuffers.find(id);
    if (it == m_ComputeBuffers.end() || dest == nullptr || size <= 0)
        return;
    m_Barriers.BarrierNow(BarriersGLES::kBufferUpdate, it->second.writeTime);
    const int32_t bytes = int32_t(std::min<int64_t>(size, it->second.size));
    const void* mapped = it->second.buffer->Map(0, bytes, GL_MAP_READ_BIT);
    if (mapped != nullptr)
    {
        std::memcpy(dest, mapped, size_t(bytes));
        it->second.buffer->Unmap();
    }
}

void GfxDeviceGLES::UpdateComputeResources(int count, const ComputeResourceBinding* resources)
{
    if (resources == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        ComputeResourceBinding r = resources[i];
        // A negative bind value names an image unit (its low 31 bits).
        if (r.bindPoint < 0 && r.texture != 0 && r.buffer == 0)
        {
            r.bindPoint &= 0x7FFFFFFF;
            r.written = true;
        }
        if (r.bindPoint < 0)
            continue;
        if (r.buffer != 0)
        {
            auto it = m_ComputeBuffers.find(r.buffer);
            if (it == m_ComputeBuffers.end())
                continue;
            ComputeBufferGLES& record = it->second;
            m_Api.glBindBufferBase(GL_SHADER_STORAGE_BUFFER, GLuint(r.bindPoint), record.buffer->GetName());
            record.buffer->MarkUsed();
            if (r.counterIndex >= 0)
                BindBufferCounter(record, r.counterIndex, r.counterOffset, false);
            m_Barriers.Mark(BarriersGLES::kShaderStorage, record.writeTime);
            if ((record.flags & 0x100) != 0)
                m_Barriers.Mark(BarriersGLES::kCommand, record.writeTime);
            if (r.written)
                record.writeTime = m_Barriers.NextWriteTime();
        }
        else if (r.texture != 0 && r.written)
        {
            // A texture the kernel writes is bound as an image.
            if (TextureGLES* record = FindTextureGLES(r.texture))
                BindImageTexture(r.bindPoint, *record);
        }
        else if (r.texture != 0)
        {
            GfxTextureParam binding;
            binding.textureUnit = r.bindPoint;
            binding.textureID = r.texture;
            SetTextures(0, 1, &binding);
        }
    }
}

bool GfxDeviceGLES::BindImageTexture(int unit, TextureGLES& record)
{
    const GLenum internalFormat = record.internalFormat;
    const GLenum index = internalFormat != 0 ? m_Api.translate.RenderTextureFormatIndex(internalFormat) : kGLESInvalidEnum;
    if (index == kGLESInvalidEnum || index >= sizeof(gGraphicsCaps.supportsRandomWriteFormat) ||
        !gGraphicsCaps.supportsRandomWriteFormat[index] || m_Api.glBindImageTexture == nullptr || record.name == 0)
    {
        LogMessage("Bad render texture format for random writes: Not supported as GL image unit format.", 0, __FILE__,
                   __LINE__, kModeWarning, 0);
        return false;
    }
    m_Barriers.Mark(BarriersGLES::kShaderImageAccess, record.computeWriteTime);
    record.computeWriteTime = m_Barriers.NextWriteTime();
    const GLboolean layered = record.dimension == 3 || record.dimension == 4 ? GL_TRUE : GL_FALSE;
    m_Api.glBindImageTexture(GLuint(unit), record.name, 0, layered, 0, GL_READ_WRITE, internalFormat);
    return true;
}

void GfxDeviceGLES::CreateComputeConstantBuffers(int count, const int* sizes, ConstantBufferHandle* out)
{
    if (out == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        out[i] = nullptr;
        if (!gGraphicsCaps.gles.hasComputeShaders || sizes == nullptr || sizes[i] <= 0)
            continue;
        DataBufferGLES* buffer = GetBufferPool().Acquire(sizes[i], kBufferUsageConstant);
        buffer->EnsureStorage(sizes[i]);
        out[i] = reinterpret_cast<ConstantBufferHandle>(buffer);
    }
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(int count, ConstantBufferHandle* buffers)
{
    if (buffers == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        if (buffers[i] != nullptr && HasBufferPool())
            DataBufferGLES::Release(reinterpret_cast<DataBufferGLES*>(buffers[i]));
        buffers[i] = nullptr;
    }
}

void GfxDeviceGLES::UpdateComputeConstantBuffers(int count, ConstantBufferHandle* buffers, uint32_t dirtyMask, int dataSize,
                                                 const uint8_t* data, const int* sizes, const int* offsets,
                                                 const int* bindPoints)
{
    if (buffers == nullptr || sizes == nullptr || offsets == nullptr || bindPoints == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        DataBufferGLES* buffer = reinterpret_cast<DataBufferGLES*>(buffers[i]);
        if (buffer == nullptr || bindPoints[i] < 0)
            continue;
        const bool dirty = i < 32 && (dirtyMask & (1u << i)) != 0;
        // Only a slice that lies inside the data is uploaded.
        if (dirty && data != nullptr && sizes[i] > 0 && offsets[i] >= 0 && int64_t(offsets[i]) + sizes[i] <= dataSize)
        {
            // The GPU may still read the last values: they go to another buffer.
            if (buffer->IsInFlight())
            {
                DataBufferGLES::Release(buffer);
                buffer = GetBufferPool().Acquire(sizes[i], kBufferUsageConstant);
                buffers[i] = reinterpret_cast<ConstantBufferHandle>(buffer);
            }
            buffer->Upload(0, sizes[i], data + offsets[i]);
        }
        buffer->MarkUsed();
        m_Api.glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(bindPoints[i]), buffer->GetName());
    }
}

void GfxDeviceGLES::RegisterConstantBuffer(int nameID, int size)
{
    if (m_ConstantBuffers != nullptr)
        m_ConstantBuffers->Register(nameID, size);
}

void GfxDeviceGLES::UpdateComputeUniform(ComputeProgramHandle program, const ComputeUniformParam& p, int byteSize,
                                         const void* data)
{
    if (program == nullptr || program->program == GLuint(-1) || data == nullptr || p.location < 0 ||
        m_Api.glProgramUniform4fv == nullptr)
        return;
    const int given = byteSize / 4;
    const int expected = p.rows * p.columns * p.arraySize;
    if (given > expected)
        LogMessage(FormatString("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. "
                                "The excess data is being discarded.",
                                given, expected)
                       .c_str(),
                   0, __FILE__, __LINE__, kModeWarning, 0);
    else if (given < expected)
    {
        LogMessage(FormatString("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. "
                                "Could not set uniform.",
                                given, expected)
                       .c_str(),
                   0, __FILE__, __LINE__, kModeError, 0);
        return;
    }
    const GLuint name = program->program;
    const GLint at = p.location;
    const GLsizei n = p.arraySize;
    const float* f = static_cast<const float*>(data);
    const GLint* i = static_cast<const GLint*>(data);
    const GLuint* u = static_cast<const GLuint*>(data);
    if (p.type == 0 && p.columns == 1)
    {
        switch (p.rows)
        {
        case 1: m_Api.glProgramUniform1fv(name, at, n, f); break;
        case 2: m_Api.glProgramUniform2fv(name, at, n, f); break;
        case 3: m_Api.glProgramUniform3fv(name, at, n, f); break;
        case 4: m_Api.glProgramUniform4fv(name, at, n, f); break;
        default: break;
        }
    }
    else if (p.type == 0 && p.rows > 1)
    {
        // The matrix setter of C columns and R rows, never transposed.
        typedef void (*MatrixSetter)(GLuint, GLint, GLsizei, GLboolean, const GLfloat*);
        MatrixSetter setters[3][3] = {
            {m_Api.glProgramUniformMatrix2fv, m_Api.glProgramUniformMatrix2x3fv, m_Api.glProgramUniformMatrix2x4fv},
            {m_Api.glProgramUniformMatrix3x2fv, m_Api.glProgramUniformMatrix3fv, m_Api.glProgramUniformMatrix3x4fv},
            {m_Api.glProgramUniformMatrix4x2fv, m_Api.glProgramUniformMatrix4x3fv, m_Api.glProgramUniformMatrix4fv}};
        if (p.columns >= 2 && p.columns <= 4 && p.rows <= 4 && setters[p.columns - 2][p.rows - 2] != nullptr)
            setters[p.columns - 2][p.rows - 2](name, at, n, GL_FALSE, f);
    }
    else if (p.type == 1)
    {
        switch (p.rows)
        {
        case 1: m_Api.glProgramUniform1iv(name, at, n, i); break;
        case 2: m_Api.glProgramUniform2iv(name, at, n, i); break;
        case 3: m_Api.glProgramUniform3iv(name, at, n, i); break;
        case 4: m_Api.glProgramUniform4iv(name, at, n, i); break;
        default: break;
        }
    }
    else if (p.type == 2)
    {
        switch (p.rows)
        {
        case 1: m_Api.glProgramUniform1uiv(name, at, n, u); break;
        case 2: m_Api.glProgramUniform2uiv(name, at, n, u); break;
        case 3: m_Api.glProgramUniform3uiv(name, at, n, u); break;
        case 4: m_Api.glProgramUniform4uiv(name, at, n, u); break;
        default: break;
        }
    }
}

void GfxDeviceGLES::DispatchComputeProgram(ComputeProgramHandle program, int x, int y, int z)
{
    if (program == nullptr || program->program == GLuint(-1) || m_Api.glDispatchCompute == nullptr)
        return;
    m_Api.BindProgram(program->program);
    m_Barriers.SetApplicable(BarriersGLES::kDispatchSet);
    m_Barriers.Flush();
    m_Api.glDispatchCompute(GLuint(std::max(x, 0)), GLuint(std::max(y, 0)), GLuint(std::max(z, 0)));
}

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    // Negative indices are refused like those above 7.
    if (index < 0 || index > 7)
    {
        LogMessage("Random write target index out of bounds", 0, __FILE__, __LINE__, kModeWarning, 0);
        return;
    }
    m_RandomWriteTextures[index] = texture;
    m_RandomWriteBuffers[index] = 0;
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (index < 0 || index > 7)
    {
        LogMessage("Random write target index out of bounds", 0, __FILE__, __LINE__, kModeWarning, 0);
        return;
    }
    m_RandomWriteBuffers[index] = buffer;
    m_RandomWriteTextures[index] = 0;
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    for (int i = 0; i <= m_RandomWriteHighest && i < 8; ++i)
        m_RandomWriteTextures[i] = m_RandomWriteBuffers[i] = 0;
    m_RandomWriteHighest = -1;
}

// ---- Skinning ----------------------------------------------------------------------------------

GPUSkinPoseBuffer* GfxDeviceGLES::CreateGPUSkinPoseBuffer()
{
    if (!gGraphicsCaps.gles.hasTransformFeedback)
        return nullptr;
    return ZORVO_NEW(TransformFeedbackSkinPoseBuffer, kMemGfxDevice)(m_Api);
}

void GfxDeviceGLES::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    if (m_Skinning != nullptr)
        m_Skinning->Forget(static_cast<TransformFeedbackSkinPoseBuffer*>(buffer));
    ZORVO_DELETE(static_cast<TransformFeedbackSkinPoseBuffer*>(buffer), kMemGfxDevice);
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount)
{
    if (buffer != nullptr)
        static_cast<TransformFeedbackSkinPoseBuffer*>(buffer)->Update(poses, boneCount);
}

void GfxDeviceGLES::SkinOnGPU(const VertexStreamSource& source, VertexBuffer* skinStream, GPUSkinPoseBuffer* poses,
                              VertexBuffer* destination, int vertexCount, int bonesPerVertex, uint32_t channels, bool executeNow)
{
    if (poses == nullptr || skinStream == nullptr || destination == nullptr || !gGraphicsCaps.gles.hasTransformFeedback)
        return;
    // The output must hold every skinned vertex: position, then normal and tangent when asked for.
    const int64_t outStride = 12 + ((channels & 2) ? 12 : 0) + ((channels & 0x80) ? 16 : 0);
    if (destination->size < outStride * vertexCount)
        return;
    if (m_Skinning == nullptr)
        m_Skinning = ZORVO_NEW(SkinningGLES, kMemGfxDevice)(m_Api);
    m_Skinning->Queue(source, static_cast<VertexBufferGLES*>(skinStream), *static_cast<TransformFeedbackSkinPoseBuffer*>(poses),
                      static_cast<VertexBufferGLES*>(destination), vertexCount, bonesPerVertex, channels);
    if (!executeNow)
        return;
    const SkinningGLES::BatchResult done = m_Skinning->Execute();
    m_Stats.drawCalls += done.jobs;
    m_Stats.ranges += done.jobs;
    m_Stats.primitives += done.vertices;
    m_Stats.primitives2 += done.vertices;
    m_Stats.vertices += done.vertices;
}
