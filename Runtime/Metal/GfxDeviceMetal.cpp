#include "Runtime/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/ClearQuadHook.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Metal/Metal.h"
#include "Runtime/Graphics/DynamicVBO.h"
#include "Runtime/Graphics/BlockTextureBinding.h"
#include "Runtime/Graphics/GpuProgram.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/ImageDescriptor.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Metal/GpuProgramMetal.h"
#include "Runtime/Metal/TextureEntryPoolMTL.h"
#include "Runtime/Utilities/ChangeValue.h"
#include "Runtime/Utilities/Log.h"

namespace
{
template<class T>
std::vector<uint8_t> MtlKeyBytes(const T& value)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&value);
    return std::vector<uint8_t>(bytes, bytes + sizeof(T));
}

// Engine compare functions (0 = test off) to Metal's: never 0, less 1, equal 2, less-equal 3,
// greater 4, not-equal 5, greater-equal 6, always 7.
int MtlCompare(int engine)
{
    static const int kTable[9] = {7, 0, 1, 2, 3, 4, 5, 6, 7};
    return engine >= 0 && engine < 9 ? kTable[engine] : 7;
}

int MtlBlendFactor(int engine)
{
    // Metal: zero 0, one 1, source colour 2, one-minus-source-colour 3, source alpha 4,
    // one-minus-source-alpha 5, destination colour 6, one-minus-destination-colour 7, destination
    // alpha 8, one-minus-destination-alpha 9, source alpha saturated 10.
    static const int kTable[11] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
    return engine >= 0 && engine < 11 ? kTable[engine] : 1;
}

int MtlBlendOperation(int engine)
{
    return engine >= 0 && engine < 5 ? engine : 0;
}

// Metal vertex formats: float 28, float2 29, float3 30, float4 31, half2 25, half3 26, half4 27,
// uchar4normalized 9, uchar2 1, uchar3 2, uchar4 3; 0 invalid.
int MtlVertexFormat(int format, int dimension)
{
    static const int kTable[4][4] = {{28, 29, 30, 31}, {0, 25, 26, 27}, {9, 9, 9, 9}, {0, 1, 2, 3}};
    if (format < 0 || format > 3 || dimension < 1 || dimension > 4)
        return 0;
    return kTable[format][dimension - 1];
}

struct BufferMTLBase
{
    std::shared_ptr<mtl::Buffer> copies[3];
    bool dynamic = false;
    int32_t current = 0;
    int32_t lastRotationFrame = -1;
};

class IndexBufferMTL : public IndexBuffer, public BufferMTLBase
{
};
class VertexBufferMTL : public VertexBuffer, public BufferMTLBase
{
};

BufferMTLBase* MtlBufferState(GfxBuffer* buffer)
{
    if (IndexBufferMTL* ib = dynamic_cast<IndexBufferMTL*>(buffer))
        return ib;
    return dynamic_cast<VertexBufferMTL*>(buffer);
}

class VertexDeclarationMTL : public VertexDeclaration
{
public:
    VertexChannelsInfo channels;
};

struct MtlPassKey
{
    RenderSurfaceHandle color[kMaxSupportedRenderTargets];
    RenderSurfaceHandle depth;
    int32_t colorCount, mipLevel, cubeFace;
    uint32_t flags;
};

MtlPassKey MtlPassKeyOf(const RenderSurfaceSetup& setup)
{
    MtlPassKey key;
    std::memset(&key, 0, sizeof(key));
    std::memcpy(key.color, setup.color, sizeof(key.color));
    key.depth = setup.depth;
    key.colorCount = setup.colorCount;
    key.mipLevel = setup.mipLevel;
    key.cubeFace = setup.cubeFace;
    key.flags = setup.flags;
    return key;
}

RenderSurfaceMTL* MtlSurface(RenderSurfaceHandle rs)
{
    return static_cast<RenderSurfaceMTL*>(rs);
}
}

// The key of a render pipeline: compared as raw bytes over its whole extent.
struct PipelineKeyMTL
{
    const void* vertexProgram;
    const void* fragmentProgram;
    const void* declaration;
    const void* blendState;
    uint8_t channels[36];
    uint8_t strides[4];
    uint64_t colorFormats[8];
    uint64_t depthFormat;
    uint64_t stencilFormat;
    int32_t sampleCount;
    uint8_t depthWrite;
    uint8_t hasStencil;
    uint8_t needsDefaultData;
    uint8_t zero;
};

// ---------------------------------------------------------------------------------------------------
// Formats

uint32_t MetalPixelFormatForTexture(int format, bool sRGB, int* uploadFormat)
{
    using namespace mtl;
    if (uploadFormat != nullptr)
        *uploadFormat = format;
    // The sRGB variant of a format is the next value up.
    auto srgb = [sRGB](uint32_t linear) { return sRGB ? linear + 1 : linear; };
    switch (format)
    {
        case 1: return kPixelFormatA8Unorm;
        case 2:
            if (uploadFormat != nullptr)
                *uploadFormat = 13;
            return kPixelFormatABGR4Unorm;
        case 13: return kPixelFormatABGR4Unorm;
        case 3:
        case 5:
        case 8:
            if (uploadFormat != nullptr)
                *uploadFormat = 4;
            return srgb(kPixelFormatRGBA8Unorm);
        case 4: return srgb(kPixelFormatRGBA8Unorm);
        case 6:
        case 20: return kPixelFormatRGBA32Float;
        case 7: return kPixelFormatB5G6R5Unorm;
        case 9: return kPixelFormatR16Unorm;
        case 14: return srgb(kPixelFormatBGRA8Unorm);
        case 15: return kPixelFormatR16Float;
        case 16: return kPixelFormatRG16Float;
        case 17: return kPixelFormatRGBA16Float;
        case 18: return kPixelFormatR32Float;
        case 19: return kPixelFormatRG32Float;
        case 30: return srgb(kPixelFormatPVRTC_RGB_2BPP);
        case 31: return srgb(kPixelFormatPVRTC_RGBA_2BPP);
        case 32: return srgb(kPixelFormatPVRTC_RGB_4BPP);
        case 33: return srgb(kPixelFormatPVRTC_RGBA_4BPP);
        case 41: return kPixelFormatEAC_R11Unorm;
        case 42: return kPixelFormatEAC_R11Snorm;
        case 43: return kPixelFormatEAC_RG11Unorm;
        case 44: return kPixelFormatEAC_RG11Snorm;
        case 45: return srgb(kPixelFormatETC2_RGB8);
        case 46: return srgb(kPixelFormatETC2_RGB8A1);
        case 47: return srgb(kPixelFormatEAC_RGBA8);
        default: return kPixelFormatInvalid;
    }
}

uint32_t MetalPixelFormatForRenderTexture(int format, bool sRGB)
{
    using namespace mtl;
    switch (format)
    {
        case 0:
        case 20: return sRGB ? kPixelFormatBGRA8Unorm_sRGB : kPixelFormatBGRA8Unorm;
        case 2: return kPixelFormatRGBA16Float;
        case 4: return kPixelFormatB5G6R5Unorm;
        case 5: return kPixelFormatABGR4Unorm;
        case 6: return kPixelFormatA1BGR5Unorm;
        case 7: return sRGB ? kPixelFormatRGBA8Unorm_sRGB : kPixelFormatRGBA8Unorm;
        case 8: return kPixelFormatRGB10A2Unorm;
        case 9: return kPixelFormatRG11B10Float;
        case 11: return kPixelFormatRGBA32Float;
        case 12: return kPixelFormatRG32Float;
        case 13: return kPixelFormatRG16Float;
        case 14: return kPixelFormatR32Float;
        case 15: return kPixelFormatR16Float;
        case 16: return sRGB ? kPixelFormatR8Unorm_sRGB : kPixelFormatR8Unorm;
        case 17: return kPixelFormatRGBA32Sint;
        case 18: return kPixelFormatRG32Sint;
        case 19: return kPixelFormatR32Sint;
        default: return kPixelFormatInvalid;
    }
}

// ---------------------------------------------------------------------------------------------------
// Creation

GfxDeviceMetal* CreateGfxDeviceMetal(mtl::Device* device, std::shared_ptr<mtl::CommandQueue> queue, int screenWidth,
                                     int screenHeight)
{
    ConsolePrintf("Init: screen size %ux%u\n", unsigned(screenWidth), unsigned(screenHeight));
    if (device == nullptr)
        return nullptr;
    ConsolePrintf("Initializing Metal device caps\n");
    // Metal programs of the shader system compile on the device that is current when they are made.
    SetCreateMetalGpuProgramFunc([](const std::string& source, CreateGpuProgramOutput&) -> GpuProgram* {
        GfxDevice& real = GetRealGfxDevice();
        mtl::Device* metal = static_cast<mtl::Device*>(real.GetNativeGfxDevice());
        if (real.GetRenderer() != RendererMetal || metal == nullptr)
            return nullptr;
        return GpuProgramMetal::Create(*metal, source);
    });
    // The record starts from its defaults: whatever a device made earlier in the process left there
    // is not this device's.
    ResetGraphicsCaps();
    GraphicsCaps& caps = gGraphicsCaps;
    caps.rendererString = device->name;
    caps.vendorString = "Apple";
    caps.driverVersionString = "Metal";
    caps.fixedVersionString = "Metal";
    caps.driverLibraryString = "Metal";
    caps.vendorID = caps.rendererID = 0;
    caps.shaderLevel = 30;
    caps.videoMemoryMB = EstimateVideoMemoryMB();
    caps.maxAnisoLevel = 16;
    caps.hasAnisoFilter = true;
    caps.maxTexUnits = caps.maxTexImageUnits = caps.maxTexCoords = 16;
    caps.maxTextureSize = caps.maxCubeMapSize = caps.maxRenderTextureSize = 4096;
    caps.maxMRTs = 4;
    caps.has3DTextures = true;
    caps.npotSupport = 2;
    caps.hasComputeShaders = false;
    caps.usesOpenGLTextureCoords = false;
    caps.hasMultiSample = true;
    caps.hasDepthTexture = caps.hasNativeDepthTexture = true;
    caps.hasNativeShadowMaps = true;
    caps.hasMipMaxLevel = true;
    caps.hasFullBlendFactorSet = caps.hasSeparateAlphaBlend = caps.hasBlendSub = caps.hasBlendMinMax = true;
    caps.hasTimerQuery = false;
    caps.npotRenderTextureSupport = 2;
    caps.hasStencil = caps.hasStencilInDepthTexture = caps.hasDepthStencilTexture = true;
    // Front and back faces take their own stencil operations; vertex channels may be 16-bit floats.
    caps.hasTwoSidedStencil = true;
    caps.hasVertexHalfFloat = true;
    // Per-texture maximum mip level, stencil buffers, and stencil carried by depth render textures.
    caps.gles.hasMipMaxLevel = true;
    caps.gles.hasStencil = true;
    caps.gles.hasStencilInDepthTexture = true;
    // Passes take load and store actions.
    caps.usesLoadStoreActions = true;
    for (int format : {14, 15, 16, 17, 18, 19, 20, 30, 31, 32, 33, 41, 42, 43, 44, 45, 46, 47, 62, 63, 64, 65, 66,
                       67, 68, 70, 73, 74, 75, 76, 77, 78, 79, 80, 81})
        caps.supportsTextureFormat[format] = true;
    caps.supportsTextureFormat[9] = false;
    return ZORVO_NEW(GfxDeviceMetal, kMemGfxDevice)(device, std::move(queue));
}

GfxDeviceMetal::GfxDeviceMetal(mtl::Device* device, std::shared_ptr<mtl::CommandQueue> queue)
    : GfxThreadableDevice(RendererMetal), m_Device(device), m_Queue(std::move(queue)),
      m_LastCompletedFramePtr(std::make_shared<int>(0))
{
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_RequestedProjection.SetIdentity();
    m_DeviceProjection.SetIdentity();
    m_WorldView.SetIdentity();
    m_BackColor.colorSurface = true;
    m_BackColor.backBuffer = true;
    m_BackColor.samples = 1;
    m_BackDepth.backBuffer = true;
    m_BackDepth.samples = 1;
    m_BackBufferColor = &m_BackColor;
    m_BackBufferDepth = &m_BackDepth;
    const float ones[4] = {1, 1, 1, 1};
    m_DefaultVertexData = m_Device->NewBuffer(ones, sizeof(ones));
    ConstantRingNextBuffer();
    InvalidateState();
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    for (auto& entry : m_Textures)
        TextureEntryPoolMTL::Get().Free(entry.second);
    m_Textures.clear();
    m_Samplers.clear();
    m_Declarations.clear();
    ReleaseDeviceResources();
    m_BackBufferColor = m_BackBufferDepth = nullptr;
    // The capabilities go with the device, unless a device made since has filled the record anew.
    if (gGraphicsCaps.driverVersionString == "Metal" && gGraphicsCaps.rendererString == m_Device->name)
        ResetGraphicsCaps();
}

mtl::CommandBuffer& GfxDeviceMetal::CommandBufferForFrame()
{
    if (!m_CommandBuffer && m_Queue)
        m_CommandBuffer = m_Queue->NewCommandBuffer();
    if (!m_CommandBuffer)
        m_CommandBuffer = std::make_shared<mtl::CommandBuffer>();
    return *m_CommandBuffer;
}

mtl::CommandBuffer& GfxDeviceMetal::EndEncoderForOwnPass()
{
    if (m_Encoder)
    {
        m_Encoder->EndEncoding();
        m_Encoder.reset();
    }
    m_CurrentPipeline = nullptr;
    return CommandBufferForFrame();
}

// ---------------------------------------------------------------------------------------------------
// State

void GfxDeviceMetal::InvalidateState()
{
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    m_TexturesDirty = true;
    for (int i = 0; i < 4; ++i)
    {
        m_BoundBuffers[i] = nullptr;
        m_BoundOffsets[i] = -1;
    }
    m_CurrentPipeline = nullptr;
    m_StencilRef = -1;
}

#define ZORVO_MTL_CREATE_STATE(Name, Map, Device, Descriptor)                                                     \
    const Device* GfxDeviceMetal::Create##Name(const Descriptor& state)                                         \
    {                                                                                                          \
        std::unique_ptr<Device>& slot = Map[MtlKeyBytes(state)];                                               \
        if (!slot)                                                                                             \
        {                                                                                                      \
            slot.reset(new Device());                                                                          \
            slot->sourceState = state;                                                                         \
        }                                                                                                      \
        return slot.get();                                                                                     \
    }
ZORVO_MTL_CREATE_STATE(BlendState, m_BlendStates, DeviceBlendState, GfxBlendState)
ZORVO_MTL_CREATE_STATE(DepthState, m_DepthStates, DeviceDepthState, GfxDepthState)
ZORVO_MTL_CREATE_STATE(StencilState, m_StencilStates, DeviceStencilState, GfxStencilState)
ZORVO_MTL_CREATE_STATE(RasterState, m_RasterStates, DeviceRasterState, GfxRasterState)
#undef ZORVO_MTL_CREATE_STATE

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    m_RasterDirty |= ChangeValue(m_RasterState, state);
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state != m_DepthState)
    {
        m_DepthState = state;
        m_DepthStencilDirty = true;
    }
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    if (state != m_StencilState || stencilRef != m_StencilRef)
    {
        m_StencilState = state;
        m_StencilRef = stencilRef;
        m_DepthStencilDirty = true;
    }
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool invert)
{
    if (invert == m_InvertProjectionMatrix)
        return;
    GfxDevice::SetInvertProjectionMatrix(invert);
    m_TransformDirty |= 4;
    m_RasterDirty = m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetUserBackfaceMode(bool enable)
{
    m_RasterDirty |= ChangeValue(m_UserBackfaceMode, enable);
}

void GfxDeviceMetal::SetForceCullMode(int cullMode)
{
    m_RasterDirty |= ChangeValue(m_ForceCullMode, cullMode);
}

void GfxDeviceMetal::SetWireframe(bool wire)
{
    m_RasterDirty |= ChangeValue(m_Wireframe, wire);
}

void GfxDeviceMetal::SetInvertWinding(bool invert)
{
    m_RasterDirty |= ChangeValue(m_OddNegativeScale, invert);
}

void GfxDeviceMetal::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    m_RasterDirty = true;
}

// ---------------------------------------------------------------------------------------------------
// Transforms

void GfxDeviceMetal::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_TransformDirty |= 1;
}

void GfxDeviceMetal::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_TransformDirty |= 3;
    m_View = matrix;
    BuiltinParamValues& b = m_BuiltinParamValues;
    b.matrices[BuiltinParamValues::kMatrixView] = matrix;
    MultiplyMatrices4x4(m_DeviceProjection, matrix, b.matrices[BuiltinParamValues::kMatrixViewProj]);
    m_World.SetIdentity();
}

void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_RequestedProjection = matrix;
    m_DeviceProjection = matrix;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, false, m_InvertProjectionMatrix);
    m_BuiltinParamValues.matrices[BuiltinParamValues::kMatrixProj] = m_DeviceProjection;
    m_TransformDirty |= 4;
}

const Matrix4x4f& GfxDeviceMetal::GetWorldViewMatrix() const
{
    if (m_TransformDirty & 3)
    {
        MultiplyMatrices4x4(m_View, m_World, m_WorldView);
        m_TransformDirty &= ~3u;
    }
    return m_WorldView;
}

const Matrix4x4f& GfxDeviceMetal::GetViewMatrix() const
{
    return m_View;
}

const Matrix4x4f& GfxDeviceMetal::GetDeviceProjectionMatrix() const
{
    return m_DeviceProjection;
}

// ---------------------------------------------------------------------------------------------------
// Viewport and scissor

RectInt GfxDeviceMetal::FlipForBackBuffer(const RectInt& rect) const
{
    RectInt r = rect;
    const RenderSurfaceBase* color0 = m_Setup.color[0];
    if (color0 != nullptr && color0->backBuffer)
    {
        const int H = color0->height;
        const int y = std::max(0, H - rect.y - rect.height);
        r.height = std::max(0, (H - rect.y) - y);
        r.y = y;
    }
    return r;
}

void GfxDeviceMetal::ApplyViewportAndScissor()
{
    if (!m_Encoder)
        return;
    m_Encoder->SetViewport(m_Viewport.x, m_Viewport.y, m_Viewport.width, m_Viewport.height, 0.0, 1.0);
    m_Encoder->SetScissorRect(uint32_t(std::max(m_Scissor.x, 0)), uint32_t(std::max(m_Scissor.y, 0)),
                              uint32_t(std::max(m_Scissor.width, 0)), uint32_t(std::max(m_Scissor.height, 0)));
}

void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    m_ViewportCopy = rect;
    m_Viewport = FlipForBackBuffer(rect);
    if (m_EncoderState == 1 && m_Encoder)
        m_Encoder->SetViewport(m_Viewport.x, m_Viewport.y, m_Viewport.width, m_Viewport.height, 0.0, 1.0);
}

void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    m_ScissorCopy = rect;
    m_Scissor = FlipForBackBuffer(rect);
    if (m_EncoderState == 1 && m_Encoder)
        m_Encoder->SetScissorRect(uint32_t(std::max(m_Scissor.x, 0)), uint32_t(std::max(m_Scissor.y, 0)),
                                  uint32_t(std::max(m_Scissor.width, 0)), uint32_t(std::max(m_Scissor.height, 0)));
}

void GfxDeviceMetal::DisableScissor()
{
    const RenderSurfaceBase* color0 = m_Setup.color[0];
    m_Scissor = RectInt{0, 0, color0 ? color0->width : 0, color0 ? color0->height : 0};
    if (m_EncoderState == 1 && m_Encoder)
        m_Encoder->SetScissorRect(0, 0, uint32_t(m_Scissor.width), uint32_t(m_Scissor.height));
}

// ---------------------------------------------------------------------------------------------------
// Render targets and passes

void GfxDeviceMetal::SetRenderTargets(const RenderSurfaceSetup& setup)
{
    const MtlPassKey next = MtlPassKeyOf(setup);
    const MtlPassKey current = MtlPassKeyOf(m_Setup);
    if (std::memcmp(&next, &current, sizeof(next)) == 0)
        return;
    ++m_Stats.renderTargetChanges;
    InvalidateState();
    ApplyRenderTargetSetup(setup);
}

void GfxDeviceMetal::ApplyRenderTargetSetup(const RenderSurfaceSetup& setup)
{
    EndRenderPass();
    m_Setup = setup;
    m_EncoderState = 0;
    const RenderSurfaceBase* color0 = m_Setup.color[0];
    const int w = color0 ? color0->width >> std::max(0, setup.mipLevel) : 0;
    const int h = color0 ? color0->height >> std::max(0, setup.mipLevel) : 0;
    m_Viewport = m_Scissor = RectInt{0, 0, w, h};
}

void GfxDeviceMetal::EndRenderPass()
{
    if (m_EncoderState != 1)
        return;
    if (m_Encoder)
        m_Encoder->EndEncoding();
    m_Encoder.reset();
    RenderSurfaceMTL* color0 = MtlSurface(m_Setup.color[0]);
    if (color0 && color0->texture && (color0->flags & kSurfaceFlagMipmapped) && (color0->flags & kSurfaceFlagGenerateMips))
    {
        auto blit = CommandBufferForFrame().NewBlitCommandEncoder();
        blit->GenerateMipmaps(color0->texture.get());
        blit->EndEncoding();
    }
    m_EncoderState = 2;
    m_Setup.color[0] = nullptr;
    m_Setup.depth = nullptr;
}

void GfxDeviceMetal::EnsureRenderPass()
{
    // An encoder ended from outside (the final blit) leaves state 1 without an encoder.
    if (m_EncoderState != 1 || !m_Encoder)
        BeginRenderPass(0, nullptr, 1.0f, 0);
}

void GfxDeviceMetal::BeginRenderPass(uint32_t clearFlags, const ColorRGBAf* color, float depth, int stencil)
{
    mtl::RenderPassDescriptor pass;
    const uint32_t slice = uint32_t(std::clamp(m_Setup.cubeFace, 0, 5));
    const int count = std::clamp(m_Setup.colorCount, 0, int(kMaxSupportedRenderTargets));
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceMTL* rs = MtlSurface(m_Setup.color[i]);
        if (rs == nullptr || !rs->texture)
            continue;
        mtl::RenderPassAttachment& a = pass.colorAttachments[i];
        a.texture = rs->texture;
        a.slice = slice;
        a.level = uint32_t(std::max(0, m_Setup.mipLevel));
        if (color != nullptr)
        {
            a.clearColor[0] = color->r, a.clearColor[1] = color->g, a.clearColor[2] = color->b, a.clearColor[3] = color->a;
        }
        a.loadAction = (clearFlags & 1) ? mtl::kLoadActionClear
                       : m_Setup.colorLoadAction[i] == kRenderLoadActionDontCare ? mtl::kLoadActionDontCare
                                                                                 : mtl::kLoadActionLoad;
        if (rs->samples > 1)
        {
            a.storeAction = mtl::kStoreActionMultisampleResolve;
            a.resolveTexture = rs->secondTexture;
        }
        else
            a.storeAction = m_Setup.colorStoreAction[i] == kRenderStoreActionDontCare ? mtl::kStoreActionDontCare
                                                                                      : mtl::kStoreActionStore;
    }
    RenderSurfaceMTL* ds = MtlSurface(m_Setup.depth);
    auto depthActions = [&](mtl::RenderPassAttachment& a, uint32_t bit) {
        a.slice = slice;
        a.loadAction = (clearFlags & bit) ? mtl::kLoadActionClear
                       : m_Setup.depthLoadAction == kRenderLoadActionDontCare ? mtl::kLoadActionDontCare
                                                                              : mtl::kLoadActionLoad;
        a.storeAction = (m_Setup.depthStoreAction == kRenderStoreActionDontCare || ds->samples > 1) ? mtl::kStoreActionDontCare
                                                                                                   : mtl::kStoreActionStore;
    };
    if (ds != nullptr && ds->texture)
    {
        pass.depthAttachment.texture = ds->texture;
        pass.depthAttachment.clearDepth = depth;
        depthActions(pass.depthAttachment, 2);
    }
    if (ds != nullptr && ds->secondTexture)
    {
        pass.stencilAttachment.texture = ds->secondTexture;
        pass.stencilAttachment.clearStencil = uint32_t(stencil);
        depthActions(pass.stencilAttachment, 4);
    }
    m_Encoder = CommandBufferForFrame().NewRenderCommandEncoder(pass);
    m_EncoderState = 1;
    ApplyViewportAndScissor();
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    if (m_EncoderState == 0)
    {
        BeginRenderPass(clearFlags & 7, &color, depth, stencil);
        return;
    }
    // Inside a pass (open or ended) a clear is a quad drawn with the built-in clear shader.
    if (ClearQuadHook hook = GetClearQuadHook())
        hook(clearFlags & 7, color, depth, stencil);
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int index) const
{
    return index >= 0 && index < kMaxSupportedRenderTargets ? m_Setup.color[index] : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Render surfaces

namespace
{
// A surface of the size and samples asked for (one to four); one without storage keeps one sample and
// neither its texture nor the other flags.
RenderSurfaceMTL* NewRenderSurface(TextureID texture, int width, int height, int samples, bool color, uint32_t createFlags)
{
    RenderSurfaceMTL* rs = ZORVO_NEW(RenderSurfaceMTL, kMemGfxDevice)();
    rs->width = width;
    rs->height = height;
    rs->samples = std::clamp(samples, 1, 4);
    rs->colorSurface = color;
    if (createFlags & kSurfaceFlagNoStorage)
    {
        rs->samples = 1;
        rs->flags = kSurfaceFlagNoStorage;
        return rs;
    }
    rs->textureID = texture;
    rs->flags = createFlags;
    return rs;
}
} // namespace

RenderSurfaceHandle GfxDeviceMetal::CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int,
                                                             TextureDimension dim, RenderTextureFormat format,
                                                             uint32_t createFlags)
{
    RenderSurfaceMTL* rs = NewRenderSurface(texture, width, height, samples, true, createFlags);
    if (createFlags & kSurfaceFlagNoStorage)
        return rs;
    mtl::TextureDescriptor d = mtl::TextureDescriptor::Texture2D(
        MetalPixelFormatForRenderTexture(int(format), (createFlags & kSurfaceFlagSRGB) != 0), uint32_t(width),
        uint32_t(height), (createFlags & kSurfaceFlagMipmapped) != 0);
    d.textureType = dim == kTexDimCube ? mtl::kTextureTypeCube
                    : rs->samples > 1  ? mtl::kTextureType2DMultisample
                                       : mtl::kTextureType2D;
    d.sampleCount = uint32_t(rs->samples);
    rs->texture = m_Device->NewTexture(d);
    if (rs->samples > 1)
    {
        mtl::TextureDescriptor resolve = d;
        resolve.textureType = mtl::kTextureType2D;
        resolve.sampleCount = 1;
        rs->secondTexture = m_Device->NewTexture(resolve);
    }
    if (texture != 0)
        RegisterTexture(texture, rs->samples > 1 ? rs->secondTexture : rs->texture);
    return rs;
}

RenderSurfaceHandle GfxDeviceMetal::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                             TextureDimension dim, int depthFormat, uint32_t createFlags)
{
    RenderSurfaceMTL* rs = NewRenderSurface(texture, width, height, samples, false, createFlags);
    if (createFlags & kSurfaceFlagNoStorage)
        return rs;
    if (depthFormat == 0)
        return rs;
    mtl::TextureDescriptor d =
        mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatDepth32Float, uint32_t(width), uint32_t(height), false);
    d.textureType = dim == kTexDimCube ? mtl::kTextureTypeCube
                    : rs->samples > 1  ? mtl::kTextureType2DMultisample
                                       : mtl::kTextureType2D;
    d.sampleCount = uint32_t(rs->samples);
    rs->texture = m_Device->NewTexture(d);
    if (depthFormat == 2)
    {
        mtl::TextureDescriptor stencil = d;
        stencil.pixelFormat = mtl::kPixelFormatStencil8;
        rs->secondTexture = m_Device->NewTexture(stencil);
    }
    if (texture != 0)
        RegisterTexture(texture, rs->texture);
    return rs;
}

void GfxDeviceMetal::DestroyRenderSurface(RenderSurfaceHandle& rs)
{
    RenderSurfaceMTL* surface = MtlSurface(rs);
    if (surface == nullptr || surface->backBuffer)
        return;
    if (surface->textureID != 0)
        DeleteTexture(surface->textureID);
    ZORVO_DELETE(surface, kMemGfxDevice);
    rs = nullptr;
}

void GfxDeviceMetal::ResolveColorSurface(RenderSurfaceHandle src, RenderSurfaceHandle dst)
{
    RenderSurfaceMTL* s = MtlSurface(src);
    RenderSurfaceMTL* d = MtlSurface(dst);
    if (s == nullptr || d == nullptr)
        return;
    d->texture = s->secondTexture;
    if (d->textureID != 0)
        RegisterTexture(d->textureID, d->texture);
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& rs)
{
    if (rs != nullptr)
        rs->loadAction = kRenderLoadActionDontCare;
}

RenderSurfaceBase* GfxDeviceMetal::AllocRenderSurface(bool colorSurface)
{
    RenderSurfaceMTL* rs = ZORVO_NEW(RenderSurfaceMTL, kMemGfxDevice)();
    rs->colorSurface = colorSurface;
    return rs;
}

void GfxDeviceMetal::AliasRenderSurface(RenderSurfaceBase* dst, const RenderSurfaceBase* src)
{
    if (dst != nullptr && src != nullptr)
        *MtlSurface(dst) = *static_cast<const RenderSurfaceMTL*>(src);
}

void GfxDeviceMetal::DeallocRenderSurface(RenderSurfaceBase* rs)
{
    if (rs != nullptr)
        ZORVO_DELETE(MtlSurface(rs), kMemGfxDevice);
}

// ---------------------------------------------------------------------------------------------------
// Buffers

IndexBuffer* GfxDeviceMetal::CreateIndexBuffer()
{
    IndexBufferMTL* buffer = ZORVO_NEW(IndexBufferMTL, kMemGfxDevice)();
    RegisterIndexBuffer(buffer);
    return buffer;
}

VertexBuffer* GfxDeviceMetal::CreateVertexBuffer()
{
    VertexBufferMTL* buffer = ZORVO_NEW(VertexBufferMTL, kMemGfxDevice)();
    RegisterVertexBuffer(buffer);
    return buffer;
}

void GfxDeviceMetal::UpdateBuffer(GfxBuffer* buffer, int usageMode, int size, const void* data)
{
    BufferMTLBase* state = MtlBufferState(buffer);
    const int copies = usageMode != 0 ? 3 : 1;
    const int previousUsage = buffer->usageMode;
    state->dynamic = usageMode != 0;
    for (int i = 0; i < copies; ++i)
    {
        std::shared_ptr<mtl::Buffer>& copy = state->copies[i];
        const bool keep = copy && copy->Length() == size_t(size) && usageMode == previousUsage &&
                          (usageMode == 1 || usageMode == 2);
        if (keep)
        {
            if (data != nullptr)
                std::memcpy(copy->Contents(), data, size_t(size));
        }
        else
            copy = data != nullptr ? m_Device->NewBuffer(data, size_t(size)) : m_Device->NewBuffer(size_t(size));
    }
    for (int i = copies; i < 3; ++i)
        state->copies[i].reset();
    if (!state->dynamic)
        state->current = 0;
    buffer->usageMode = usageMode;
    buffer->size = size;
}

// An update with data counts as an upload of its bytes.
void GfxDeviceMetal::UpdateCountedBuffer(GfxBuffer* buffer, int usageMode, int size, const void* data, int32_t& uploads, int32_t& uploadBytes)
{
    if (buffer == nullptr || size < 0)
        return;
    UpdateBuffer(buffer, usageMode, size, data);
    if (data != nullptr)
    {
        ++uploads;
        uploadBytes += size;
    }
}

void GfxDeviceMetal::UpdateIndexBuffer(IndexBuffer* buffer, int usageMode, int, int size, const void* data, uint32_t)
{
    UpdateCountedBuffer(buffer, usageMode, size, data, m_Stats.indexBufferUploads, m_Stats.indexBufferUploadBytes);
}

void GfxDeviceMetal::UpdateVertexBuffer(VertexBuffer* buffer, int usageMode, int, int size, const void* data, uint32_t)
{
    UpdateCountedBuffer(buffer, usageMode, size, data, m_Stats.vertexBufferUploads, m_Stats.vertexBufferUploadBytes);
}

void* GfxDeviceMetal::MapBuffer(GfxBuffer* buffer, int offset)
{
    BufferMTLBase* state = MtlBufferState(buffer);
    if (state->dynamic && state->lastRotationFrame != m_FrameCounter)
    {
        state->current = (state->current + 1) % 3;
        state->lastRotationFrame = m_FrameCounter;
    }
    mtl::Buffer* copy = state->copies[state->current].get();
    if (copy == nullptr || offset < 0 || size_t(offset) > copy->Length())
        return nullptr;
    return copy->Contents() + offset;
}

void* GfxDeviceMetal::BeginIndexBufferWrite(IndexBuffer* buffer, int offset, int)
{
    ++m_Stats.indexBufferUploads;
    m_Stats.indexBufferUploadBytes += int32_t(buffer->size);
    return MapBuffer(buffer, offset);
}

void* GfxDeviceMetal::BeginVertexBufferWrite(VertexBuffer* buffer, int offset, int)
{
    ++m_Stats.vertexBufferUploads;
    m_Stats.vertexBufferUploadBytes += int32_t(buffer->size);
    return MapBuffer(buffer, offset);
}

mtl::Buffer* GfxDeviceMetal::GetCurrentBuffer(GfxBuffer* buffer) const
{
    BufferMTLBase* state = buffer ? MtlBufferState(buffer) : nullptr;
    return state ? state->copies[state->current].get() : nullptr;
}

void GfxDeviceMetal::DeleteIndexBuffer(IndexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnregisterIndexBuffer(buffer);
    ZORVO_DELETE(static_cast<IndexBufferMTL*>(buffer), kMemGfxDevice);
}

void GfxDeviceMetal::DeleteVertexBuffer(VertexBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnregisterVertexBuffer(buffer);
    ZORVO_DELETE(static_cast<VertexBufferMTL*>(buffer), kMemGfxDevice);
}

void GfxDeviceMetal::SetIndexBufferName(IndexBuffer* buffer, const char* name)
{
    if (mtl::Buffer* b = GetCurrentBuffer(buffer))
        b->label = name ? name : "";
}

void GfxDeviceMetal::SetVertexBufferName(VertexBuffer* buffer, const char* name)
{
    if (mtl::Buffer* b = GetCurrentBuffer(buffer))
        b->label = name ? name : "";
}

void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (program != nullptr && program->m_ProgramKind == GpuProgramMetal::kProgramKindMetal)
        static_cast<GpuProgramMetal*>(program)->label = name ? name : "";
}

VertexDeclaration* GfxDeviceMetal::GetVertexDeclaration(const VertexChannelsInfo& layout)
{
    std::unique_ptr<VertexDeclaration>& slot = m_Declarations[MtlKeyBytes(layout)];
    if (!slot)
    {
        VertexDeclarationMTL* decl = new VertexDeclarationMTL();
        decl->channels = layout;
        slot.reset(decl);
    }
    return slot.get();
}

DynamicVBO* GfxDeviceMetal::CreateDynamicVBO()
{
    return ZORVO_NEW(GenericDynamicVBO, kMemGfxDevice)(*this, 2, 0x400000, 0x10000);
}

// ---------------------------------------------------------------------------------------------------
// Textures and samplers

TextureEntryMTL* GfxDeviceMetal::FindEntry(TextureID texture) const
{
    auto found = m_Textures.find(texture);
    return found != m_Textures.end() ? found->second : nullptr;
}

TextureEntryMTL& GfxDeviceMetal::EntryFor(TextureID texture)
{
    TextureEntryMTL*& slot = m_Textures[texture];
    if (slot == nullptr)
        slot = TextureEntryPoolMTL::Get().Allocate();
    return *slot;
}

void GfxDeviceMetal::RemoveEntry(TextureID texture)
{
    auto found = m_Textures.find(texture);
    if (found == m_Textures.end())
        return;
    TextureEntryPoolMTL::Get().Free(found->second);
    m_Textures.erase(found);
}

void GfxDeviceMetal::RegisterTexture(TextureID texture, std::shared_ptr<mtl::Texture> metalTexture)
{
    EntryFor(texture).texture = std::move(metalTexture);
}

TextureID GfxDeviceMetal::SetSurfaceTexture(RenderSurfaceMTL& surface, std::shared_ptr<mtl::Texture> texture)
{
    if (surface.textureID == 0)
        surface.textureID = CreateTextureID();
    surface.texture = texture;
    RegisterTexture(surface.textureID, std::move(texture));
    return surface.textureID;
}

void GfxDeviceMetal::RegisterVideoPlaceholder(TextureID texture)
{
    if (!m_Placeholder)
        m_Placeholder = m_Device->NewTexture(mtl::TextureDescriptor::Texture2D(mtl::kPixelFormatBGRA8Unorm, 4, 4, false));
    RegisterTexture(texture, m_Placeholder);
    SetTextureParams(texture, kTexDim2D, 1, 1, 1, 0.0f, false, 0);
}

void GfxDeviceMetal::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, TextureDimension)
{
    // The native handle is a Metal texture record the shell owns; its lifetime stays with the shell.
    mtl::Texture* metal = reinterpret_cast<mtl::Texture*>(nativeTexture);
    RegisterTexture(texture, std::shared_ptr<mtl::Texture>(metal, [](mtl::Texture*) {}));
}

void GfxDeviceMetal::DeleteTexture(TextureID texture)
{
    RemoveEntry(texture);
}

const std::shared_ptr<mtl::Texture>* GfxDeviceMetal::FindTexture(TextureID texture) const
{
    TextureEntryMTL* entry = FindEntry(texture);
    return entry != nullptr ? &entry->texture : nullptr;
}

intptr_t GfxDeviceMetal::GetNativeTexturePointer(TextureID texture)
{
    const std::shared_ptr<mtl::Texture>* found = FindTexture(texture);
    return found ? reinterpret_cast<intptr_t>(found->get()) : 0;
}

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    TextureEntryMTL* entry = FindEntry(texture);
    if (entry != nullptr && entry->texture)
        entry->texture->label = name ? name : "";
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceHandle rs, const char* name)
{
    RenderSurfaceMTL* surface = MtlSurface(rs);
    if (surface == nullptr || (surface->flags & kSurfaceFlagNoStorage))
        return;
    if (surface->texture)
        surface->texture->label = name ? name : "";
    if (surface->secondTexture)
        surface->secondTexture->label = name ? name : "";
}

int GfxDeviceMetal::UploadLevelCount(int dimension, int uploadFormat, int mipCount)
{
    // Levels below the format's block size are dropped.
    const int block = (dimension == kTexDimCube && (uploadFormat == 32 || uploadFormat == 33))
                          ? 16
                          : GetTextureFormatBlockSize(uploadFormat);
    int k = 1;
    for (int size = block; size > 1; size /= 2)
        ++k;
    return k - 1 < mipCount ? mipCount - (k - 1) : 1;
}

void GfxDeviceMetal::Upload(TextureID texture, int dimension, int format, const uint8_t* data, int faceBytes, int width,
                            int height, int depth, int mipCount, bool sRGB)
{
    int uploadFormat = format;
    const uint32_t pixelFormat = MetalPixelFormatForTexture(format, sRGB, &uploadFormat);
    const int levels = UploadLevelCount(dimension, uploadFormat, mipCount);
    TextureEntryMTL& entry = EntryFor(texture);
    if (!entry.texture)
    {
        mtl::TextureDescriptor d = mtl::TextureDescriptor::Texture2D(pixelFormat, uint32_t(width), uint32_t(height), false);
        d.depth = uint32_t(std::max(depth, 1));
        d.mipmapLevelCount = uint32_t(levels);
        d.textureType = dimension == kTexDimCube ? mtl::kTextureTypeCube
                        : dimension == kTexDim3D ? mtl::kTextureType3D
                                                 : mtl::kTextureType2D;
        entry.texture = m_Device->NewTexture(d);
        if (!entry.texture)
        {
            RemoveEntry(texture);
            return;
        }
    }
    if (data == nullptr)
        return;
    mtl::Texture& metal = *entry.texture;
    const bool pvrtc = uploadFormat >= 30 && uploadFormat <= 33;
    const int faces = dimension == kTexDimCube ? 6 : 1;
    std::vector<uint8_t> converted;
    for (int face = 0; face < faces; ++face)
    {
        const uint8_t* source = data + size_t(face) * size_t(std::max(faceBytes, 0));
        for (int level = 0; level < levels; ++level)
        {
            const int w = std::max(1, width >> level);
            const int h = std::max(1, height >> level);
            const int d = std::max(1, depth >> level);
            const size_t sourceBytes = size_t(ComputeImageSize(w, h, format));
            for (int z = 0; z < d; ++z)
            {
                const uint8_t* bytes = source;
                if (uploadFormat != format)
                {
                    ImageDescriptor from = ImageView(format, w, h, int32_t(GetRowBytes(w, format)),
                                                     const_cast<uint8_t*>(source));
                    ImageDescriptor to = from;
                    to.format = uploadFormat;
                    to.rowBytes = int32_t(GetRowBytes(w, uploadFormat));
                    converted.assign(size_t(to.rowBytes) * size_t(h), 0);
                    to.data = converted.data();
                    PixelImage::BlitImage(to, from, false, 0);
                    bytes = converted.data();
                }
                const uint32_t rowBytes = pvrtc ? 0 : uint32_t(GetRowBytes(w, uploadFormat));
                metal.ReplaceRegion(0, 0, uint32_t(w), uint32_t(h), uint32_t(level),
                                    uint32_t(dimension == kTexDim3D ? z : face), bytes, rowBytes);
                source += sourceBytes;
            }
        }
    }
}

void GfxDeviceMetal::UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int, int width,
                                     int height, int format, int mipCount, uint32_t, int, int colorSpace)
{
    if (width == 0 || height == 0)
        return;
    Upload(texture, int(dim), format, data, 0, width, height, 1, mipCount, colorSpace == 1);
}

void GfxDeviceMetal::UploadTextureCube(TextureID texture, const uint8_t* data, int, int faceDataSize, int size, int format,
                                       int mipCount, uint32_t, int colorSpace)
{
    Upload(texture, kTexDimCube, format, data, faceDataSize, size, size, 1, mipCount, colorSpace == 1);
}

void GfxDeviceMetal::UploadTexture3D(TextureID texture, const uint8_t* data, int, int width, int height, int depth,
                                     int format, int mipCount, uint32_t)
{
    Upload(texture, kTexDim3D, format, data, 0, width, height, depth, mipCount, false);
}

void GfxDeviceMetal::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int, int, int x, int y, int width,
                                            int height, int format, int)
{
    TextureEntryMTL* entry = FindEntry(texture);
    if (entry == nullptr || !entry->texture || data == nullptr)
        return;
    entry->texture->ReplaceRegion(uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height), 0, 0, data,
                                         uint32_t(GetRowBytes(width, format)));
}

void GfxDeviceMetal::SetTextureParams(TextureID texture, TextureDimension, int filterMode, int wrapMode, int anisoLevel,
                                      float, bool hasMipMap, int)
{
    TextureEntryMTL* entry = FindEntry(texture);
    if (entry == nullptr)
        return;
    uint8_t* key = entry->samplerKey;
    std::memset(key, 0, 4);
    key[4] = uint8_t(filterMode);
    key[5] = uint8_t(wrapMode);
    key[6] = uint8_t(anisoLevel);
    key[7] = hasMipMap ? 1 : 0;
}

mtl::SamplerState* GfxDeviceMetal::GetSampler(const uint8_t (&key)[8])
{
    std::shared_ptr<mtl::SamplerState>& slot = m_Samplers[std::vector<uint8_t>(key, key + 8)];
    if (!slot)
    {
        const int filter = key[4], wrap = key[5], aniso = key[6];
        mtl::SamplerDescriptor d;
        d.minFilter = d.magFilter = filter == 0 ? 0 : 1;
        d.mipFilter = filter == 2 ? 1 : 0;
        if (aniso != 0)
            d.maxAnisotropy = std::min(aniso, 16);
        d.sAddressMode = d.tAddressMode = d.rAddressMode = wrap == 0 ? 2 : 0;
        d.label = "Sampler_flt" + std::to_string(filter) + "_wrap" + std::to_string(wrap);
        slot = m_Device->NewSamplerState(d);
    }
    return slot.get();
}

bool GfxDeviceMetal::BindTexture(int stage, int textureUnit, int samplerUnit, TextureID texture)
{
    TextureEntryMTL* entry = FindEntry(texture);
    if (entry == nullptr)
        return false;
    mtl::SamplerState* sampler = GetSampler(entry->samplerKey);
    EnsureRenderPass();
    if (stage == 2)
    {
        m_Encoder->SetFragmentTexture(entry->texture.get(), uint32_t(textureUnit));
        m_Encoder->SetFragmentSamplerState(sampler, uint32_t(samplerUnit));
    }
    else if (stage == 1)
    {
        m_Encoder->SetVertexTexture(entry->texture.get(), uint32_t(textureUnit));
        m_Encoder->SetVertexSamplerState(sampler, uint32_t(samplerUnit));
    }
    return true;
}

void GfxDeviceMetal::SetTextures(int stage, int count, const GfxTextureParam* textures)
{
    if (stage < 0 || stage >= kShaderStageCount)
        return;
    for (int i = 0; i < count; ++i)
    {
        const GfxTextureParam& t = textures[i];
        if (t.textureUnit < 0 || t.textureUnit >= 32 || m_TextureBindings[stage][t.textureUnit] == int32_t(t.textureID))
            continue;
        if (BindTexture(stage, t.textureUnit, t.samplerIndex, t.textureID))
            m_TextureBindings[stage][t.textureUnit] = int32_t(t.textureID);
    }
}

// ---------------------------------------------------------------------------------------------------
// Programs

void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                          const GpuProgramParameters* const params[kShaderStageCount],
                                          const uint8_t* const valueBuffers[kShaderStageCount])
{
    EnsureRenderPass();
    ConstantRingBeginBlock();
    for (int stage = 1; stage < kShaderStageCount; ++stage)
    {
        m_Programs[stage] = programs[stage];
        m_Params[stage] = params[stage];
        if (m_Programs[stage] != nullptr && m_Params[stage] != nullptr && !m_Params[stage]->GetConstantBuffers().empty())
            ConstantRingReserveStage(stage, m_Params[stage]->GetConstantBuffers()[0].size);
    }
    ConstantRingAlignBlock();
    for (int stage = 1; stage < kShaderStageCount; ++stage)
        if (m_Programs[stage] != nullptr && m_Params[stage] != nullptr && valueBuffers[stage] != nullptr &&
            m_Programs[stage]->m_ProgramKind == GpuProgramMetal::kProgramKindMetal)
            static_cast<GpuProgramMetal*>(m_Programs[stage])->WriteParameters(*this, *m_Params[stage], valueBuffers[stage]);
}

// ---------------------------------------------------------------------------------------------------
// Shader constants

void GfxDeviceMetal::ConstantRingNextBuffer()
{
    ConstantRingMTL& r = m_Ring;
    r.index = (r.index + 1) % 4;
    std::shared_ptr<mtl::Buffer>& slot = r.buffers[r.index];
    if (!slot || r.framesUsed[r.index] > m_LastCompletedFrame)
    {
        // The old buffer stays alive as long as a command buffer holds it.
        slot = m_Device->NewBuffer(size_t(ConstantRingMTL::kBufferSize));
        if (slot)
            slot->label = "ConstBuffer_" + std::to_string(m_FrameCounter);
    }
    r.framesUsed[r.index] = m_FrameCounter;
    r.contents = slot ? slot->Contents() : nullptr;
    r.blockOffset = 0;
}

void GfxDeviceMetal::ConstantRingBeginBlock()
{
    m_Ring.blockOffset += m_Ring.blockSize;
    m_Ring.blockSize = 0;
    std::memset(m_Ring.stageOffsets, 0, sizeof(m_Ring.stageOffsets));
    std::memset(m_Ring.stageSizes, 0, sizeof(m_Ring.stageSizes));
}

void GfxDeviceMetal::ConstantRingReserveStage(int stage, int32_t bytes)
{
    if (stage < 0 || stage >= kShaderStageCount || bytes <= 0)
        return;
    // An area larger than a ring buffer could never be placed.
    bytes = std::min(bytes, ConstantRingMTL::kBufferSize - m_Ring.blockSize);
    m_Ring.stageOffsets[stage] = m_Ring.blockSize;
    m_Ring.stageSizes[stage] = bytes;
    m_Ring.blockSize += bytes;
}

void GfxDeviceMetal::ConstantRingAlignBlock()
{
    m_Ring.blockSize = (m_Ring.blockSize + 63) / 64 * 64;
    if (m_Ring.blockOffset + m_Ring.blockSize > ConstantRingMTL::kBufferSize)
        ConstantRingNextBuffer();
}

uint8_t* GfxDeviceMetal::ConstantRingStageAddress(int stage) const
{
    if (m_Ring.contents == nullptr || stage < 0 || stage >= kShaderStageCount)
        return nullptr;
    return m_Ring.contents + m_Ring.blockOffset + m_Ring.stageOffsets[stage];
}

void GfxDeviceMetal::ConstantRingBindStage(int stage)
{
    if (!m_Encoder || m_Ring.contents == nullptr)
        return;
    const mtl::Buffer* buffer = m_Ring.buffers[m_Ring.index].get();
    const size_t offset = size_t(m_Ring.blockOffset + m_Ring.stageOffsets[stage]);
    if (stage == 1)
        m_Encoder->SetVertexBuffer(buffer, offset, 0);
    else
        m_Encoder->SetFragmentBuffer(buffer, offset, 0);
}

void GfxDeviceMetal::ConstantRingCommitDraw()
{
    ConstantRingMTL& r = m_Ring;
    if (r.blockSize < 1 || r.contents == nullptr)
        return;
    // The next draw starts from this draw's constants: the block is carried forward.
    const int32_t oldOffset = r.blockOffset;
    const int32_t newOffset = r.blockOffset + r.blockSize;
    r.blockOffset = newOffset;
    if (newOffset + r.blockSize <= ConstantRingMTL::kBufferSize)
    {
        std::memmove(r.contents + newOffset, r.contents + oldOffset, size_t(r.blockSize));
        return;
    }
    std::shared_ptr<mtl::Buffer> old = r.buffers[r.index];
    const uint8_t* from = r.contents + oldOffset;
    ConstantRingNextBuffer();
    if (r.contents != nullptr)
        std::memcpy(r.contents, from, size_t(r.blockSize));
}

namespace
{
uint16_t MtlHalf(float value)
{
    static FloatToHalfTables tables = [] {
        FloatToHalfTables t{};
        BuildFloatToHalfTables(t);
        return t;
    }();
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t exponent = (bits >> 23) & 0xFF;
    return uint16_t(((bits >> 16) & 0x8000) | (tables.base[exponent] + ((bits & 0x7FFFFF) >> tables.shift[exponent])));
}

// A value as the parameter's type stores it: floats, halves, 16-bit or 32-bit integers.
void MtlWriteConverted(uint8_t* out, const float* values, int count, int type)
{
    for (int i = 0; i < count; ++i)
    {
        const float v = values[i];
        switch (type)
        {
        case 0: std::memcpy(out + 4 * i, &v, 4); break;
        case 3:
        {
            const uint16_t h = MtlHalf(v);
            std::memcpy(out + 2 * i, &h, 2);
            break;
        }
        case 4:
        {
            const int16_t n = int16_t(std::trunc(std::clamp(v, -32768.0f, 32767.0f)));
            std::memcpy(out + 2 * i, &n, 2);
            break;
        }
        default:
        {
            const int32_t n = int32_t(std::trunc(std::clamp(v, -2147483648.0f, 2147483520.0f)));
            std::memcpy(out + 4 * i, &n, 4);
            break;
        }
        }
    }
}

const GpuProgramParameters::ValueParameter* MtlFindValue(const GpuProgramParameters& params, int32_t name)
{
    for (const GpuProgramParameters::ValueParameter& v : params.GetValueParams())
        if (v.name == name)
            return &v;
    if (!params.GetConstantBuffers().empty())
        for (const GpuProgramParameters::ValueParameter& v : params.GetConstantBuffers()[0].values)
            if (v.name == name)
                return &v;
    return nullptr;
}
}

void GfxDeviceMetal::SetShaderPropertyBlock(const MaterialPropertyBlock& block)
{
    const uint32_t* words = block.GetValueWords();
    const size_t wordCount = block.GetValueWordCount();
    for (int stage = 1; stage < kShaderStageCount; ++stage)
    {
        if (m_Programs[stage] == nullptr || m_Params[stage] == nullptr)
            continue;
        const GpuProgramParameters& params = *m_Params[stage];
        uint8_t* area = ConstantRingStageAddress(stage);
        const int32_t areaSize = m_Ring.stageSizes[stage];
        for (size_t i = 0; i < block.GetPropertyCount(); ++i)
        {
            const MaterialPropertyBlock::Property& p = block.GetProperty(i);
            const size_t count = size_t(p.rows) * p.columns * size_t(std::max(p.arraySize, 0));
            if (p.offset < 0 || count == 0 || size_t(p.offset) + count > wordCount)
                continue;
            const uint32_t* value = words + p.offset;
            if (p.texDim != 0)
            {
                for (const GpuProgramParameters::TextureParameter& t : params.GetTextureParams())
                    if (t.name == p.name && t.dimension == p.texDim)
                    {
                        const GfxTextureParam binding = BlockTextureBinding(t, value);
                        SetTextures(stage, 1, &binding);
                        break;
                    }
                continue;
            }
            const GpuProgramParameters::ValueParameter* v = MtlFindValue(params, p.name);
            if (v == nullptr || area == nullptr)
                continue;
            const bool matrix = p.rows == 4 && p.columns == 4;
            const int n = std::clamp(int(v->columns), 1, 4);
            const int32_t bytes = matrix ? (v->type != 0 ? 32 : 64) : n * (v->type == 3 || v->type == 4 ? 2 : 4);
            // Writes stay inside the stage's area of the block.
            if (v->index < 0 || v->index + bytes > areaSize)
                continue;
            uint8_t* out = area + v->index;
            if (matrix)
            {
                float m[16];
                std::memcpy(m, value, 64);
                MtlWriteConverted(out, m, 16, v->type != 0 ? 3 : 0);
                continue;
            }
            float vec[4] = {};
            std::memcpy(vec, value, std::min<size_t>(count, 4) * 4);
            MtlWriteConverted(out, vec, n, v->type);
        }
    }
}

uint16_t GfxDeviceMetal::FloatToHalf(float value)
{
    return MtlHalf(value);
}

void GfxDeviceMetal::WriteBuiltinMatrices()
{
    const Matrix4x4f& worldView = GetWorldViewMatrix();
    for (int stage = 1; stage < kShaderStageCount; ++stage)
    {
        if (m_Programs[stage] == nullptr || m_Params[stage] == nullptr)
            continue;
        const BuiltinInstanceMatrixBinding* slots = m_Params[stage]->GetBuiltinMatrixBindings();
        SetBuiltinMatrixBindings(stage, slots);
        uint8_t* area = ConstantRingStageAddress(stage);
        if (area != nullptr && slots != nullptr)
        {
            for (int slot = 0; slot < kInstanceMatrixBindingCount; ++slot)
            {
                const int32_t offset = slots[slot].index;
                if (offset < 0 || offset + 64 > m_Ring.stageSizes[stage])
                    continue;
                Matrix4x4f m;
                switch (slot)
                {
                case 0: MultiplyMatrices4x4(m_DeviceProjection, worldView, m); break;
                case 1: m = worldView; break;
                case 2: m = m_World; break;
                case 3: Matrix4x4f::InvertAffine(m_World, m); break;
                case 4: m = worldView; m.Transpose(); break;
                default: Matrix4x4f::InvertAffine(worldView, m); m.Transpose(); break;
                }
                std::memcpy(area + offset, m.GetPtr(), 64);
            }
        }
        ConstantRingBindStage(stage);
    }
    ConstantRingCommitDraw();
}

bool GfxDeviceMetal::IsShaderActive(int stage) const
{
    return stage >= 0 && stage < kShaderStageCount && m_Programs[stage] != nullptr;
}

void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* program)
{
    for (int stage = 0; stage < kShaderStageCount; ++stage)
        if (m_Programs[stage] == program)
        {
            m_Programs[stage] = nullptr;
            m_Params[stage] = nullptr;
        }
    GfxThreadableDevice::DestroyGpuProgram(program);
}

// ---------------------------------------------------------------------------------------------------
// Drawing

namespace
{
// Metal's primitive types (point 0, line 1, line strip 2, triangle 3, triangle strip 4) for the engine's
// topologies; quads arrive as triangle indices.
int MetalPrimitiveType(int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStrip: return 4;
    case kPrimitiveLines: return 1;
    case kPrimitiveLineStrip: return 2;
    case kPrimitivePoints: return 0;
    default: return 3;
    }
}

const GpuProgramMetal* MetalProgram(const GpuProgram* program)
{
    return program != nullptr && program->m_ProgramKind == GpuProgramMetal::kProgramKindMetal
               ? static_cast<const GpuProgramMetal*>(program)
               : nullptr;
}
}

mtl::RenderPipelineState* GfxDeviceMetal::GetPipeline(const PipelineKeyMTL& key, const VertexChannelsInfo* channels)
{
    std::vector<uint8_t> bytes = MtlKeyBytes(key);
    auto found = m_Pipelines.find(bytes);
    if (found != m_Pipelines.end())
        return found->second.get();
    mtl::RenderPipelineDescriptor d;
    d.depthAttachmentPixelFormat = uint32_t(key.depthFormat);
    d.stencilAttachmentPixelFormat = uint32_t(key.stencilFormat);
    d.sampleCount = uint32_t(std::max(key.sampleCount, 1));
    const DeviceBlendState* blend = static_cast<const DeviceBlendState*>(key.blendState);
    for (int i = 0; i < std::clamp(m_Setup.colorCount, 0, 8); ++i)
    {
        mtl::RenderPipelineColorAttachment& a = d.colorAttachments[i];
        a.pixelFormat = uint32_t(key.colorFormats[i]);
        if (blend == nullptr || a.pixelFormat == 0)
            continue;
        const GfxBlendState& b = blend->sourceState;
        const bool plain = b.srcBlend == kBlendOne && b.dstBlend == kBlendZero && b.srcBlendAlpha == kBlendOne &&
                           b.dstBlendAlpha == kBlendZero && b.blendOp == kBlendOpAdd && b.blendOpAlpha == kBlendOpAdd &&
                           b.renderTargetWriteMask == 15;
        if (plain)
            continue;
        a.blendingEnabled = true;
        a.rgbOperation = MtlBlendOperation(b.blendOp);
        a.alphaOperation = MtlBlendOperation(b.blendOpAlpha);
        a.sourceRGB = MtlBlendFactor(b.srcBlend);
        a.destinationRGB = MtlBlendFactor(b.dstBlend);
        a.sourceAlpha = MtlBlendFactor(b.srcBlendAlpha);
        a.destinationAlpha = MtlBlendFactor(b.dstBlendAlpha);
        a.writeMask = b.renderTargetWriteMask;
    }
    // The stages' entry functions; the fragment program's label names the pipeline.
    if (const GpuProgramMetal* vertex = MetalProgram(static_cast<const GpuProgram*>(key.vertexProgram)))
        d.vertexFunction = vertex->GetEntryFunction();
    if (const GpuProgramMetal* fragment = MetalProgram(static_cast<const GpuProgram*>(key.fragmentProgram)))
    {
        d.fragmentFunction = fragment->GetEntryFunction();
        d.label = fragment->label;
    }
    // Vertex attributes: inputs 12..27 of the channel assignment are attributes 0..15.
    Quillon::ChannelAssigns assigns;
    std::memcpy(&assigns, key.channels, sizeof(assigns));
    bool streamUsed[5] = {};
    for (int i = 0; i < 16; ++i)
    {
        const int input = 12 + i;
        if ((assigns.GetTargetMap() & (1u << input)) == 0)
            continue;
        const int c = assigns.GetSourceForTarget(input);
        ChannelInfo channel{4, 0, kChannelFormatFloat, 4};
        if (c >= 0 && c < kShaderChannelCount && channels && channels->channels[c].dimension != 0)
            channel = channels->channels[c];
        d.attributes[i].format = MtlVertexFormat(channel.format, channel.dimension);
        d.attributes[i].offset = channel.offset;
        d.attributes[i].bufferIndex = uint32_t(channel.stream) + 1;
        streamUsed[std::min<int>(channel.stream, 4)] = true;
    }
    for (int s = 0; s < 4; ++s)
        if (key.strides[s] != 0 && streamUsed[s])
            d.layouts[s + 1] = mtl::VertexLayout{key.strides[s], 1, 1};
    if (streamUsed[4])
        d.layouts[5] = mtl::VertexLayout{16, 0, 0};
    mtl::Error error;
    std::shared_ptr<mtl::RenderPipelineState> pipeline = m_Device->NewRenderPipelineState(d, &error);
    if (!pipeline)
        ConsolePrintf("Metal: Error creating pipeline state: %s\n%s\n", error.localizedDescription.c_str(),
                      error.localizedFailureReason.c_str());
    // A refused pipeline is remembered as null: the same key is never tried again.
    m_Pipelines[bytes] = pipeline;
    return pipeline.get();
}

void GfxDeviceMetal::ApplyDepthStencilAndRaster()
{
    if (m_DepthStencilDirty && m_DepthState != nullptr)
    {
        m_DepthStencilDirty = false;
        struct
        {
            const void* depth;
            const void* stencil;
            uint8_t invert;
            uint8_t zero[7];
        } key;
        std::memset(&key, 0, sizeof(key));
        key.depth = m_DepthState;
        key.stencil = m_StencilState;
        key.invert = m_InvertProjectionMatrix ? 1 : 0;
        std::shared_ptr<mtl::DepthStencilState>& slot = m_DepthStencilStates[MtlKeyBytes(key)];
        if (!slot)
        {
            mtl::DepthStencilDescriptor d;
            if (m_StencilState != nullptr)
            {
                const GfxStencilState& s = m_StencilState->sourceState;
                if (s.stencilFuncFront != 0)
                {
                    d.hasFront = true;
                    d.front = {MtlCompare(s.stencilFuncFront), s.stencilFailOpFront, s.stencilZFailOpFront,
                               s.stencilPassOpFront, s.readMask, s.writeMask};
                }
                if (s.stencilFuncBack != 0)
                {
                    d.hasBack = true;
                    d.back = {MtlCompare(s.stencilFuncBack), s.stencilFailOpBack, s.stencilZFailOpBack,
                              s.stencilPassOpBack, s.readMask, s.writeMask};
                }
            }
            d.depthCompareFunction = MtlCompare(m_DepthState->sourceState.depthFunc);
            d.depthWriteEnabled = m_DepthState->sourceState.depthWrite != 0;
            d.label = "DepthState_#" + std::to_string(m_DepthStencilStates.size() - 1);
            slot = m_Device->NewDepthStencilState(d);
        }
        m_Encoder->SetDepthStencilState(slot.get());
        m_Encoder->SetStencilReferenceValue(uint32_t(std::max(m_StencilRef, 0)));
    }
    if (m_RasterDirty && m_RasterState != nullptr)
    {
        m_RasterDirty = false;
        const GfxRasterState& r = m_RasterState->sourceState;
        const int cull = m_ForceCullMode != -1 ? m_ForceCullMode : r.cullMode;
        m_Encoder->SetCullMode(cull);
        const bool ccw = cull != 0 && ((m_OddNegativeScale == m_UserBackfaceMode) == m_InvertProjectionMatrix);
        m_Encoder->SetFrontFacingWinding(ccw ? 1 : 0);
        m_Encoder->SetDepthBias(float(r.depthBias) + m_GlobalDepthBias, r.slopeScaledDepthBias + m_GlobalSlopeDepthBias, 0.0f);
        m_Encoder->SetTriangleFillMode(m_Wireframe ? 1 : 0);
    }
}

void GfxDeviceMetal::BeforeDrawCall()
{
    GetWorldViewMatrix();
    EnsureRenderPass();
    WriteBuiltinMatrices();
}

void GfxDeviceMetal::DrawBuffers(IndexBuffer* ib, const VertexStreamSource* streams, int streamCount,
                                 const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* decl,
                                 const Quillon::ChannelAssigns& channels)
{
    if (decl == nullptr)
        return;
    const VertexDeclarationMTL* declaration = static_cast<const VertexDeclarationMTL*>(decl);
    streamCount = std::clamp(streamCount, 0, 4);
    PipelineKeyMTL key;
    std::memset(&key, 0, sizeof(key));
    key.vertexProgram = m_Programs[1];
    key.fragmentProgram = m_Programs[2];
    key.declaration = decl;
    key.blendState = m_BlendState;
    std::memcpy(key.channels, &channels, sizeof(key.channels));
    for (int s = 0; s < streamCount; ++s)
        key.strides[s] = uint8_t(streams[s].stride);
    const int count = std::clamp(m_Setup.colorCount, 0, 8);
    for (int i = 0; i < count; ++i)
    {
        const RenderSurfaceMTL* rs = MtlSurface(m_Setup.color[i]);
        if (rs && rs->texture && !(rs->flags & kSurfaceFlagNoStorage))
            key.colorFormats[i] = rs->texture->descriptor.pixelFormat;
    }
    const RenderSurfaceMTL* ds = MtlSurface(m_Setup.depth);
    const bool depthStorage = ds && !(ds->flags & kSurfaceFlagNoStorage) && !ds->colorSurface;
    if (depthStorage && ds->texture)
        key.depthFormat = ds->texture->descriptor.pixelFormat;
    if (depthStorage && ds->secondTexture)
        key.stencilFormat = ds->secondTexture->descriptor.pixelFormat;
    const RenderSurfaceMTL* color0 = MtlSurface(m_Setup.color[0]);
    key.sampleCount = color0 ? color0->samples : 1;
    key.depthWrite = m_DepthState ? m_DepthState->sourceState.depthWrite : 0;
    key.hasStencil = key.stencilFormat != 0;
    for (int i = 0; i < 16; ++i)
    {
        const int input = 12 + i;
        if (channels.GetTargetMap() & (1u << input))
        {
            const int c = channels.GetSourceForTarget(input);
            if (c < 0 || c >= kShaderChannelCount || declaration->channels.channels[c].dimension == 0)
                key.needsDefaultData = 1;
        }
    }
    mtl::RenderPipelineState* pipeline = GetPipeline(key, &declaration->channels);
    if (pipeline == nullptr)
        return; // Metal refused the pipeline: encoding the draw without one would fail on the GPU
    BeforeDrawCall();
    if (pipeline != m_CurrentPipeline)
    {
        m_Encoder->SetRenderPipelineState(pipeline);
        m_CurrentPipeline = pipeline;
    }
    ApplyDepthStencilAndRaster();
    if (m_TexturesDirty)
    {
        m_TexturesDirty = false;
        for (int stage = 0; stage < kShaderStageCount; ++stage)
            for (int unit = 0; unit < 32; ++unit)
                if (m_TextureBindings[stage][unit] > 0)
                    BindTexture(stage, unit, unit, TextureID(m_TextureBindings[stage][unit]));
    }
    mtl::Buffer* indexBuffer = GetCurrentBuffer(ib);
    ++m_Stats.drawCalls;
    int previousBase = 0;
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        if ((r == 0 || range.baseVertex != previousBase) && streamCount > 0)
        {
            for (int s = 0; s < streamCount; ++s)
            {
                const mtl::Buffer* buffer = GetCurrentBuffer(streams[s].buffer);
                const int32_t offset = streams[s].stride * range.baseVertex;
                if (buffer != m_BoundBuffers[s] || offset != m_BoundOffsets[s])
                {
                    m_Encoder->SetVertexBuffer(buffer, size_t(offset), uint32_t(s + 1));
                    m_BoundBuffers[s] = buffer;
                    m_BoundOffsets[s] = offset;
                }
            }
        }
        previousBase = range.baseVertex;
        if (key.needsDefaultData)
            m_Encoder->SetVertexBuffer(m_DefaultVertexData.get(), 0, 5);
        const int n = ib != nullptr ? range.indexCount : range.vertexCount;
        const int type = MetalPrimitiveType(range.topology);
        if (ib != nullptr)
            m_Encoder->DrawIndexedPrimitives(type, uint32_t(range.indexCount), indexBuffer, size_t(range.firstIndexByte));
        else
            m_Encoder->DrawPrimitives(type, uint32_t(range.firstVertex), uint32_t(range.vertexCount));
        const int primitives = GetPrimitiveCount(n, GfxPrimitiveType(range.topology));
        ++m_Stats.ranges;
        m_Stats.primitives += primitives;
        m_Stats.primitives2 += primitives;
        m_Stats.vertices += range.vertexCount;
    }
}

// ---------------------------------------------------------------------------------------------------
// Frames and read-backs

void GfxDeviceMetal::StartFrameOnDisplay(const RenderSurfaceMTL& color, const RenderSurfaceMTL& depth)
{
    ++m_FrameCounter;
    ConstantRingNextBuffer();
    std::memset(m_Ring.stageOffsets, 0, sizeof(m_Ring.stageOffsets));
    std::memset(m_Ring.stageSizes, 0, sizeof(m_Ring.stageSizes));
    m_Ring.blockSize = 0;
    CommandBufferForFrame();
    RebindDisplay(color, depth);
    m_BackColor.loadAction = 1;
    m_BackDepth.loadAction = 1;
    RenderSurfaceSetup setup;
    setup.color[0] = &m_BackColor;
    setup.depth = &m_BackDepth;
    setup.colorCount = 1;
    SetRenderTargets(setup);
}

void GfxDeviceMetal::RebindDisplay(const RenderSurfaceMTL& color, const RenderSurfaceMTL& depth)
{
    m_BackColor = color;
    m_BackColor.backBuffer = true;
    m_BackColor.colorSurface = true;
    m_BackDepth = depth;
    m_BackDepth.backBuffer = true;
    m_BackDepth.colorSurface = false;
}

std::shared_ptr<mtl::CommandBuffer> GfxDeviceMetal::TakeFrameCommandBuffer()
{
    std::shared_ptr<mtl::CommandBuffer> buffer = std::move(m_CommandBuffer);
    m_CommandBuffer.reset();
    if (buffer)
    {
        const int frame = m_FrameCounter;
        int* completed = &m_LastCompletedFrame;
        buffer->AddCompletedHandler([completed, frame] { *completed = frame; });
    }
    return buffer;
}

void GfxDeviceMetal::BeginFrame()
{
    if (m_FrameCounter != m_LastBegunFrame)
    {
        if (m_DisplayFrame)
        {
            RenderSurfaceMTL color, depth;
            m_DisplayFrame(color, depth);
            RebindDisplay(color, depth);
        }
        m_LastBegunFrame = m_FrameCounter;
    }
    m_InsideFrame = true;
    CommandBufferForFrame();
}

void GfxDeviceMetal::PresentFrame(void*)
{
    EndRenderPass();
    if (m_FramePresented)
        m_FramePresented(m_Stats);
    InvalidateState();
}

bool GfxDeviceMetal::ReadSurface(RenderSurfaceMTL* surface, int x, int y, int width, int height, std::vector<uint8_t>& rgba)
{
    if (surface == nullptr || width <= 0 || height <= 0)
        return false;
    if (RenderSurfaceMTL* c0 = MtlSurface(m_Setup.color[0]))
        c0->loadAction = 0;
    if (RenderSurfaceMTL* d = MtlSurface(m_Setup.depth))
        d->loadAction = 0;
    m_Setup.colorLoadAction[0] = 0;
    m_Setup.depthLoadAction = 0;
    if (m_Encoder)
    {
        m_Encoder->EndEncoding();
        m_Encoder.reset();
    }
    mtl::CommandBuffer& buffer = CommandBufferForFrame();
    buffer.Commit();
    buffer.WaitUntilCompleted();
    const std::shared_ptr<mtl::Texture>& texture = surface->secondTexture ? surface->secondTexture : surface->texture;
    if (!texture)
        return false;
    const uint32_t format = texture->descriptor.pixelFormat;
    const uint32_t pixel = mtl::BytesPerPixel(format);
    if (pixel != 4 || format == mtl::kPixelFormatDepth32Float || format == mtl::kPixelFormatR32Float)
        return false; // only 8-bit colour targets are read back here
    const int surfaceHeight = int(texture->descriptor.height);
    const int originRow = surfaceHeight - y - height;
    if (x < 0 || originRow < 0 || x + width > int(texture->descriptor.width))
        return false;
    std::vector<uint8_t> rows(size_t(width) * size_t(height) * 4);
    texture->GetBytes(rows.data(), uint32_t(width) * 4, uint32_t(x), uint32_t(originRow), uint32_t(width),
                      uint32_t(height), 0, 0);
    const bool bgra = format == mtl::kPixelFormatBGRA8Unorm || format == mtl::kPixelFormatBGRA8Unorm_sRGB;
    rgba.assign(rows.size(), 0);
    // Rows arrive top row first; the engine's rows start at the bottom.
    for (int row = 0; row < height; ++row)
    {
        const uint8_t* src = &rows[size_t(height - 1 - row) * size_t(width) * 4];
        uint8_t* dst = &rgba[size_t(row) * size_t(width) * 4];
        for (int i = 0; i < width; ++i)
        {
            dst[i * 4 + 0] = src[i * 4 + (bgra ? 2 : 0)];
            dst[i * 4 + 1] = src[i * 4 + 1];
            dst[i * 4 + 2] = src[i * 4 + (bgra ? 0 : 2)];
            dst[i * 4 + 3] = src[i * 4 + 3];
        }
    }
    return true;
}

void GfxDeviceMetal::NewCommandBufferAfterRead()
{
    m_CommandBuffer.reset();
    CommandBufferForFrame();
    m_EncoderState = 0;
    InvalidateState();
}

bool GfxDeviceMetal::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    std::vector<uint8_t> rgba;
    const bool ok = ReadSurface(&m_BackColor, left, bottom, width, height, rgba);
    if (ok && rgba32 != nullptr)
        std::memcpy(rgba32, rgba.data(), rgba.size());
    NewCommandBufferAfterRead();
    return true;
}

bool GfxDeviceMetal::ReadbackImage(ImageDescriptor& image, int left, int bottom, int width, int height, int destX,
                                   int destY)
{
    RenderSurfaceMTL* color0 = MtlSurface(m_Setup.color[0]);
    std::vector<uint8_t> rgba;
    const bool ok = ReadSurface(color0 ? color0 : &m_BackColor, left, bottom, width, height, rgba);
    if (ok && image.data != nullptr && destX >= 0 && destY >= 0 && destX + width <= image.width &&
        destY + height <= image.height)
        for (int row = 0; row < height; ++row)
        {
            uint8_t* dst = image.GetRow(destY + row) + size_t(destX) * 4;
            const uint8_t* src = &rgba[size_t(row) * size_t(width) * 4];
            for (int i = 0; i < width; ++i)
            {
                const bool bgra = image.format == 14;
                dst[i * 4 + 0] = src[i * 4 + (bgra ? 2 : 0)];
                dst[i * 4 + 1] = src[i * 4 + 1];
                dst[i * 4 + 2] = src[i * 4 + (bgra ? 0 : 2)];
                dst[i * 4 + 3] = src[i * 4 + 3];
            }
        }
    NewCommandBufferAfterRead();
    return true;
}

void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                           int height)
{
    RenderSurfaceMTL* destination = MtlSurface(color);
    RenderSurfaceMTL* source = MtlSurface(m_Setup.color[0]);
    if (!m_Encoder || destination == nullptr || !destination->texture || source == nullptr)
        return;
    if (source)
        source->loadAction = 0;
    const std::shared_ptr<mtl::Texture>& from = source->secondTexture ? source->secondTexture : source->texture;
    if (!from || width <= 0 || height <= 0)
        return;
    m_Encoder->EndEncoding();
    m_Encoder.reset();
    if (from->descriptor.pixelFormat == destination->texture->descriptor.pixelFormat)
    {
        auto blit = CommandBufferForFrame().NewBlitCommandEncoder();
        blit->CopyFromTexture(from.get(), 0, 0, uint32_t(x), uint32_t(y), uint32_t(width), uint32_t(height),
                              destination->texture.get(), 0, 0, 0, 0);
        blit->EndEncoding();
    }
    else
    {
        // Another format: read on the CPU (rows counted from the bottom, not flipped) and upload the
        // region as four 16-bit floats per pixel.
        mtl::CommandBuffer& buffer = CommandBufferForFrame();
        buffer.Commit();
        buffer.WaitUntilCompleted();
        const uint32_t format = from->descriptor.pixelFormat;
        const bool bgra = format == mtl::kPixelFormatBGRA8Unorm || format == mtl::kPixelFormatBGRA8Unorm_sRGB;
        const bool rgba = format == mtl::kPixelFormatRGBA8Unorm || format == mtl::kPixelFormatRGBA8Unorm_sRGB;
        const int originRow = int(from->descriptor.height) - y - height;
        if ((bgra || rgba) && originRow >= 0 && x >= 0 && x + width <= int(from->descriptor.width))
        {
            std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
            from->GetBytes(pixels.data(), uint32_t(width) * 4, uint32_t(x), uint32_t(originRow), uint32_t(width),
                           uint32_t(height), 0, 0);
            ImageDescriptor read = ImageView(bgra ? 14 : 4, width, height, width * 4, pixels.data());
            std::vector<uint8_t> halves(size_t(width) * size_t(height) * 8);
            ImageDescriptor half = read;
            half.format = 17;
            half.rowBytes = width * 8;
            half.data = halves.data();
            PixelImage::BlitImage(half, read, false, 0);
            destination->texture->ReplaceRegion(0, 0, uint32_t(width), uint32_t(height), 0, 0, halves.data(),
                                                uint32_t(width) * 8);
        }
        m_CommandBuffer.reset();
        CommandBufferForFrame();
    }
    m_EncoderState = 0;
    InvalidateState();
}
