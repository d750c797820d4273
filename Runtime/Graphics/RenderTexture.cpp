#include "Runtime/Graphics/RenderTexture.h"

#include <algorithm>
#include <string>

#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsCaps.h"
#include "Runtime/Graphics/ReadRectClip.h"
#include "Runtime/Graphics/TextureResourceReload.h"
#include "Runtime/Graphics/RenderingServices.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(RenderTexture)


namespace
{
RenderTexture* gListHead = nullptr;
size_t gListCount = 0;
int64_t gTotalMemory = 0;
RenderTextureSurfaceReleaseHook gSurfaceReleaseHook = nullptr;
RenderingCameraPixelRectQuery gCameraRectQuery = nullptr;
GlobalTexturePropertyHook gGlobalTextureHook = nullptr;
ShaderReloadHook gShaderReloadHook = nullptr;

const int kColorBytesPerPixel[kRTFormatMaximum + 1] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8,
                                                       16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4};

bool IsPow2(int value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

int NPOTRenderTextureSupport()
{
    return gGraphicsCaps.npotRenderTextureSupport;
}

bool SampleCountAllowed(int format, bool sRGB, int depthFormat, int samples)
{
    const uint32_t bit = 1u << samples;
    const int row = sRGB ? 1 : 0;
    const uint32_t colorMask = format >= 0 && format < 22 ? gGraphicsCaps.renderTextureSampleMasks[row][format] : 0u;
    const uint32_t depthMask = depthFormat >= 0 && depthFormat < 3 ? gGraphicsCaps.depthSampleMasks[depthFormat] : 0u;
    return (colorMask & bit) != 0 && (depthMask & bit) != 0;
}

bool MipsAllowed(bool requested, int dimension)
{
    return requested && gGraphicsCaps.hasAutoMipMapGeneration &&
           !(dimension == kTexDimCube && gGraphicsCaps.noMipsOnCubeRenderTextures) &&
           !(dimension == kTexDim3D && gGraphicsCaps.noMipsOn3DRenderTextures);
}
}

RenderTexture::RenderTexture(int memLabel)
    : Texture(memLabel)
    , m_Width(256)
    , m_Height(256)
    , m_AntiAliasing(1)
    , m_VolumeDepth(1)
    , m_ColorFormat(IsGfxDeviceCreated() ? GetGfxDevice().GetDefaultRTFormat() : 0)
    , m_DepthFormat(2)
    , m_Dimension(kTexDim2D)
    , m_MipMap(false)
    , m_GenerateMips(true)
    , m_SRGB(false)
    , m_VRUsage(false)
    , m_ColorSurfaceFlag10(false)
    , m_SurfaceFlag2(false)
    , m_DepthSurfaceFlag20(false)
    , m_HasDepthTexture(false)
    , m_DepthTextureID(IsGfxDeviceCreated() ? GetGfxDevice().CreateTextureID() : 0)
    , m_ColorSurface(nullptr)
    , m_ResolveSurface(nullptr)
    , m_DepthSurface(nullptr)
    , m_RuntimeMemorySize(0)
    , m_ListPrevious(nullptr)
    , m_ListNext(nullptr)
    , m_Listed(false)
{
    m_TextureSettings.wrapMode = 1;
}

RenderTexture::~RenderTexture()
{
    Unlink();
    if (m_DepthTextureID != 0 && IsGfxDeviceCreated())
        GetGfxDevice().FreeTextureID(m_DepthTextureID);
}

void RenderTexture::CleanupBeforeDestroy()
{
    Release();
    Unlink();
    if (m_DepthTextureID != 0)
        TextureObjectIdMapErase(m_DepthTextureID);
    Texture::CleanupBeforeDestroy();
}

void RenderTexture::Link()
{
    Unlink();
    m_ListNext = gListHead;
    if (gListHead != nullptr)
        gListHead->m_ListPrevious = this;
    gListHead = this;
    m_Listed = true;
    ++gListCount;
}

void RenderTexture::Unlink()
{
    if (!m_Listed)
        return;
    if (m_ListPrevious != nullptr)
        m_ListPrevious->m_ListNext = m_ListNext;
    else
        gListHead = m_ListNext;
    if (m_ListNext != nullptr)
        m_ListNext->m_ListPrevious = m_ListPrevious;
    m_ListPrevious = m_ListNext = nullptr;
    m_Listed = false;
    --gListCount;
}

size_t RenderTexture::GetListedCount()
{
    return gListCount;
}

int64_t RenderTexture::GetTotalMemory()
{
    return gTotalMemory;
}

int64_t RenderTexture::EstimateRenderTextureSize(int width, int height, int volumeDepth, int format, int depthFormat, int dimension, int)
{
    int64_t color = int64_t(GetBytesPerPixel(format)) * width * height;
    if (dimension == kTexDimCube)
        color *= 6;
    else if (dimension == kTexDim3D)
        color *= std::max(volumeDepth, 1);
    static const int kDepthBytes[3] = {0, 2, 4};
    return color + int64_t(width) * height * kDepthBytes[std::clamp(depthFormat, 0, 2)];
}

int RenderTexture::GetBytesPerPixel(int format)
{
    return format >= 0 && format <= kRTFormatMaximum ? kColorBytesPerPixel[format] : 0;
}

bool RenderTexture::IsEnabled()
{
    return gGraphicsCaps.hasRenderToTexture;
}

bool RenderTexture::IsNativeDepth() const
{
    return (m_ColorFormat == kRTFormatDepth && gGraphicsCaps.hasNativeDepthTexture) ||
           (m_ColorFormat == kRTFormatShadowMap && gGraphicsCaps.hasNativeShadowMaps);
}

bool RenderTexture::RefuseWhenCreated(const char* what)
{
    if (!IsCreated())
        return false;
    ErrorStringObject(std::string("Setting ") + what + " of already created render texture is not supported!",
                      GetInstanceID());
    return true;
}

void RenderTexture::SetWidth(int width)
{
    if (RefuseWhenCreated("width"))
        return;
    m_Width = width;
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhenCreated("height"))
        return;
    m_Height = height;
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetColorFormat(int format)
{
    if (RefuseWhenCreated("color format"))
        return;
    if (format == kRTFormatDefault)
        format = IsGfxDeviceCreated() ? GetGfxDevice().GetDefaultRTFormat() : 0;
    if (unsigned(format) > unsigned(kRTFormatMaximum))
    {
        ErrorStringObject("Invalid RenderTextureFormat!", 0);
        return;
    }
    m_ColorFormat = format;
    if (IsDepthFormat(format) || m_VRUsage)
        m_TextureSettings.aniso = 0;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (unsigned(format) > 2u)
    {
        ErrorStringObject("Invalid DepthBufferFormat!", 0);
        return;
    }
    if (RefuseWhenCreated("depth format"))
        return;
    m_DepthFormat = format;
}

void RenderTexture::SetDimension(int dimension)
{
    if (!RefuseWhenCreated("dimension"))
        m_Dimension = dimension;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (RefuseWhenCreated("sRGB mode"))
        return;
    const int hdr = IsGfxDeviceCreated() ? GetGfxDevice().GetDefaultHDRRTFormat() : 2;
    m_SRGB = sRGB && GetActiveColorSpace() == 1 && m_ColorFormat != hdr;
}

void RenderTexture::SetAntiAliasing(int antiAliasing)
{
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
    {
        ErrorStringObject("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return;
    }
    if (RefuseWhenCreated("anti-aliasing"))
        return;
    m_AntiAliasing = antiAliasing;
}

void RenderTexture::SetMipMap(bool mipMap)
{
    if (RefuseWhenCreated("mipmap mode"))
        return;
    m_MipMap = MipsAllowed(mipMap, m_Dimension);
    UpdateTexelSizeAndMipCount(m_MipMap);
}

void RenderTexture::SetGenerateMips(bool generate)
{
    if (m_MipMap && m_DepthFormat != 0 && !generate)
    {
        WarningStringObject("Mipmapped RenderTextures with manual mip generation can't have depth buffer", GetInstanceID());
        generate = true;
    }
    if (RefuseWhenCreated("mipmap generation"))
        return;
    m_GenerateMips = generate;
}

void RenderTexture::UpdateTexelSizeAndMipCount(bool useMips)
{
    m_MipCount = 1;
    if (m_Width == 0 || m_Height == 0)
        return;
    m_TexelSizeX = 1.0f / float(m_Width);
    m_TexelSizeY = 1.0f / float(m_Height);
    if (useMips)
        m_MipCount = ComputeLevelCount(std::max(m_Width, m_Height));
}

int RenderTexture::ComputeLevelCount(int size)
{
    int count = 0;
    for (unsigned v = unsigned(std::max(size, 1)); v != 0; v >>= 1)
        ++count;
    return count;
}

int RenderTexture::GetRuntimeMemorySize() const
{
    int64_t color = IsNativeDepth() ? 0 : int64_t(GetBytesPerPixel(m_ColorFormat)) * m_Width * m_Height;
    if (m_Dimension == kTexDimCube)
        color *= 6;
    else if (m_Dimension == kTexDim3D)
        color *= std::max(m_VolumeDepth, 1);
    if (gGraphicsCaps.hasAutoMipMapGeneration && m_MipMap)
        color += color / 3;
    static const int kDepthBytes[3] = {0, 2, 4};
    const int64_t depth = int64_t(m_Width) * m_Height * kDepthBytes[std::clamp(m_DepthFormat, 0, 2)];
    const int64_t total = (color + depth) * std::max(m_AntiAliasing, 1);
    return int(std::min<int64_t>(total, INT32_MAX));
}

void RenderTexture::PostLoad(int mode)
{
    Texture::PostLoad(mode);
    m_Width = std::max(m_Width, 1);
    m_Height = std::max(m_Height, 1);
    m_VolumeDepth = std::max(m_VolumeDepth, 1);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    if (IsDepthFormat(m_ColorFormat))
        m_MipMap = false;
    if (m_Dimension == kTexDimCube)
        m_Height = m_Width;
    if ((!IsPow2(m_Width) || !IsPow2(m_Height)) && m_TextureSettings.wrapMode == 0)
        m_TextureSettings.wrapMode = 1;
    if (IsDepthFormat(m_ColorFormat))
        m_TextureSettings.wrapMode = 1;
    Link();
    UpdateTexelSizeAndMipCount(m_MipMap);
}

bool RenderTexture::Create()
{
    if (!IsEnabled() || !IsGfxDeviceCreated())
        return false;
    if (IsCreated())
        return true;
    DestroySurfaces();
    GfxDevice& device = GetGfxDevice();
    const int id = GetInstanceID();

    if (m_Width < 1 || m_Height < 1)
    {
        ErrorStringObject("RenderTexture.Create failed: width & height must be larger than 0", id);
        return false;
    }
    if (m_Dimension == kTexDimCube && (!IsPow2(m_Width) || !IsPow2(m_Height) || m_Width != m_Height))
    {
        ErrorStringObject("RenderTexture.Create failed: cube maps must be power of two and width must match height", id);
        return false;
    }
    while (!device.IsRenderTargetSizeSupported(m_Width, m_Height, m_ColorFormat, m_DepthFormat) ||
           m_Width > gGraphicsCaps.maxRenderTextureSize || m_Height > gGraphicsCaps.maxRenderTextureSize)
    {
        if (!IsPow2(m_Width) || !IsPow2(m_Height))
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", id);
            return false;
        }
        if (gGraphicsCaps.maxRenderTextureSize < 4)
        {
            ErrorStringObject("RenderTexture.Create failed: maxRenderTextureSize is too small", id);
            return false;
        }
        if (m_Width <= 4 && m_Height <= 4)
        {
            ErrorStringObject("RenderTexture.Create failed: requested size is too large.", id);
            return false;
        }
        m_Width = std::max(m_Width / 2, 4);
        m_Height = std::max(m_Height / 2, 4);
    }
    if (unsigned(m_ColorFormat) > unsigned(kRTFormatMaximum) || !gGraphicsCaps.supportsRenderTextureFormat[m_ColorFormat])
    {
        ErrorStringObject("RenderTexture.Create failed: format unsupported.", id);
        return false;
    }
    if ((!IsPow2(m_Width) || !IsPow2(m_Height)) && NPOTRenderTextureSupport() == 0)
    {
        ErrorStringObject("RenderTexture.Create failed: non-power-of-two sizes not supported.", id);
        return false;
    }
    if (m_Dimension == kTexDimCube && (!gGraphicsCaps.hasRenderToCubemap || IsDepthFormat(m_ColorFormat)))
    {
        ErrorStringObject("RenderTexture.Create failed: cubemap not supported.", id);
        return false;
    }
    if (m_Dimension == kTexDim3D && (!gGraphicsCaps.has3DTextures || !gGraphicsCaps.hasRenderTo3DTexture))
    {
        ErrorStringObject("RenderTexture.Create failed: volume texture not supported.", id);
        return false;
    }
    const bool nativeDepth = IsNativeDepth();
    if (nativeDepth && m_DepthFormat == 0)
    {
        WarningStringObject(m_ColorFormat == kRTFormatDepth
                                ? "RenderTexture.Create: Depth RenderTexture requested without a depth buffer. Changing to a 16 bit depth buffer."
                                : "RenderTexture.Create: ShadowMap RenderTexture requested without a depth buffer. Changing to a 16 bit depth buffer.",
                            id);
        m_DepthFormat = 1;
    }
    bool mips = MipsAllowed(m_MipMap, m_Dimension) && IsPow2(m_Width) && IsPow2(m_Height);
    int format = m_ColorFormat;
    if (format == kRTFormatDefaultHDR)
        format = device.GetDefaultHDRRTFormat();
    else if (format == kRTFormatDefault)
        format = device.GetDefaultRTFormat();

    int samples = std::clamp(m_AntiAliasing, 1, 8);
    if (!gGraphicsCaps.hasMultiSample)
        samples = 1;
    while (samples >= 2 && !SampleCountAllowed(format, m_SRGB, m_DepthFormat, samples))
        samples = samples <= 3 ? 1 : samples / 2;
    if (m_Dimension != kTexDim2D)
        samples = 1;
    if (samples > 1)
        mips = false;
    const bool autoResolve = gGraphicsCaps.hasMultiSampleAutoResolve;

    TextureID colorID = 0, resolveID = 0, depthID = 0;
    m_HasDepthTexture = false;
    if (nativeDepth)
    {
        if (samples == 1)
            depthID = m_TextureID;
    }
    else
    {
        if (samples > 1 && !autoResolve)
            resolveID = m_TextureID;
        else
            colorID = m_TextureID;
        if (m_Dimension == kTexDim2D && samples == 1 && m_DepthFormat != 0 && gGraphicsCaps.hasDepthTexture &&
            !gGraphicsCaps.disableDepthTextures)
        {
            depthID = m_DepthTextureID;
            m_HasDepthTexture = true;
        }
    }

    uint32_t colorFlags = 0;
    if (mips)
        colorFlags |= 0x02;
    if (m_GenerateMips)
        colorFlags |= 0x80;
    if (m_SRGB)
        colorFlags |= 0x04;
    if (m_ColorSurfaceFlag10)
        colorFlags |= 0x10;
    if ((colorID == 0 && samples == 1) || nativeDepth)
        colorFlags |= 0x40;
    if (m_VRUsage)
        colorFlags |= 0x400;
    const TextureDimension dimension = TextureDimension(m_Dimension);
    m_ColorSurface = device.CreateRenderColorSurface(colorID, m_Width, m_Height, samples, m_VolumeDepth, dimension, format,
                                                     colorFlags);
    if (samples > 1 && !autoResolve && m_ColorSurface != nullptr)
        m_ResolveSurface = device.CreateRenderColorSurface(resolveID, m_Width, m_Height, 1, m_VolumeDepth, dimension, format,
                                                           colorFlags | 0x200);
    uint32_t depthFlags = 0;
    if (m_ColorFormat == kRTFormatShadowMap)
        depthFlags |= 0x08;
    if (m_DepthSurfaceFlag20)
        depthFlags |= 0x20;
    if (depthID == 0 && m_DepthFormat == 0)
        depthFlags |= 0x40;
    m_DepthSurface = device.CreateRenderDepthSurface(depthID, m_Width, m_Height, samples, dimension, m_DepthFormat, depthFlags);
    if (m_ColorSurface == nullptr || m_DepthSurface == nullptr)
    {
        ErrorStringObject("RenderTexture.Create failed", id);
        if (m_ColorSurface != nullptr)
            device.DestroyRenderSurface(m_ColorSurface);
        if (m_ResolveSurface != nullptr)
            device.DestroyRenderSurface(m_ResolveSurface);
        if (m_DepthSurface != nullptr)
            device.DestroyRenderSurface(m_DepthSurface);
        m_ColorSurface = m_ResolveSurface = m_DepthSurface = nullptr;
        m_HasDepthTexture = false;
        return false;
    }

    m_RuntimeMemorySize = GetRuntimeMemorySize();
    gTotalMemory += m_RuntimeMemorySize;
    TextureObjectIdMapInsert(m_TextureID, this);
    if (m_HasDepthTexture)
        TextureObjectIdMapInsert(m_DepthTextureID, this);
    if (m_SurfaceFlag2)
    {
        device.SetRenderSurfaceFlags(m_ColorSurface, 2, ~3u);
        device.SetRenderSurfaceFlags(m_DepthSurface, 2, ~3u);
    }
    device.SetRenderSurfaceName(m_ColorSurface, GetName());
    device.SetRenderSurfaceName(m_DepthSurface, GetName());
    SetStoredAsSRGBNoApply(m_SRGB);
    UpdateTexelSizeAndMipCount(mips);
    ApplySettings();
    return true;
}

void RenderTexture::DestroySurfaces()
{
    if (m_ColorSurface == nullptr && m_DepthSurface == nullptr)
        return;
    gTotalMemory -= m_RuntimeMemorySize;
    m_RuntimeMemorySize = 0;
    GfxDevice* device = IsGfxDeviceCreated() ? &GetGfxDevice() : nullptr;
    for (RenderSurfaceHandle* surface : {&m_ColorSurface, &m_ResolveSurface, &m_DepthSurface})
    {
        if (*surface == nullptr)
            continue;
        if (gSurfaceReleaseHook != nullptr)
            gSurfaceReleaseHook(*this, *surface);
        if (device != nullptr)
            device->DestroyRenderSurface(*surface);
        *surface = nullptr;
    }
}

void RenderTexture::Release()
{
    if (IsGfxDeviceCreated() && IsCreated())
    {
        GfxDevice& device = GetGfxDevice();
        if (device.GetActiveRenderTexture(0) == this)
        {
            ErrorStringObject("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
            for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
                device.SetActiveRenderTexture(i, nullptr);
        }
    }
    DestroySurfaces();
}

void RenderTexture::DiscardContents(bool color, bool depth)
{
    if (!IsCreated() || !IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    if (color)
    {
        if (m_ColorSurface != nullptr)
            device.DiscardContents(m_ColorSurface);
        if (m_ResolveSurface != nullptr)
            device.DiscardContents(m_ResolveSurface);
    }
    if (depth && m_DepthSurface != nullptr)
        device.DiscardContents(m_DepthSurface);
}

void RenderTexture::DiscardContents(RenderTexture* texture)
{
    if (texture != nullptr)
    {
        texture->DiscardContents();
        return;
    }
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle color = device.GetBackBufferColorSurface();
    RenderSurfaceHandle depth = device.GetBackBufferDepthSurface();
    if (color != nullptr)
        device.DiscardContents(color);
    if (depth != nullptr)
        device.DiscardContents(depth);
}

void RenderTexture::ApplySettings()
{
    if (IsGfxDeviceCreated())
    {
        const GfxDeviceRenderer renderer = GetGfxDevice().GetRenderer();
        if (renderer == RendererOpenGLES20 || renderer == RendererOpenGLES3x)
        {
            const int f = m_ColorFormat;
            const bool groupA = f == 1 || f == 2 || f == 3 || f == 13 || f == 15;
            const bool groupB = f == 11 || f == 12 || f == 14;
            if ((groupA && !gGraphicsCaps.hasHalfFloatLinearFilter) ||
                (groupB && !gGraphicsCaps.hasFloatLinearFilter))
                m_TextureSettings.filterMode = 0;
        }
    }
    if (IsDepthFormat(m_ColorFormat) || m_HasDepthTexture || m_VRUsage)
        m_TextureSettings.aniso = 0;
    const int colorSpace = GetActiveTextureColorSpace();
    ApplyTextureSettings(m_TextureID, GetDimension(), m_TextureSettings, HasMipMap(), colorSpace);
    if (m_HasDepthTexture)
        ApplyTextureSettings(m_DepthTextureID, GetDimension(), m_TextureSettings, HasMipMap(), colorSpace);
}

void RenderTexture::ResolveAntiAliasedSurface()
{
    if (m_ResolveSurface != nullptr && IsGfxDeviceCreated())
        GetGfxDevice().ResolveColorSurface(m_ColorSurface, m_ResolveSurface);
}

void RenderTexture::ResolveAntiAliasedRect(int x, int y, int width, int height)
{
    if (!Create())
        return;
    RenderSurfaceHandle target = m_AntiAliasing >= 2 && m_ResolveSurface != nullptr ? m_ResolveSurface : m_ColorSurface;
    if (target == nullptr)
        return;
    ClipReadRectToOrigin(x, y, width, height);
    width = std::min(width, m_Width);
    height = std::min(height, m_Height);
    if (width <= 0 || height <= 0)
        return;
    GetGfxDevice().GrabIntoRenderTexture(target, m_DepthSurface, x, y, width, height);
}

void RenderTexture::SetFlipForTarget(bool renderingInto)
{
    if (gGraphicsCaps.renderTexturesBottomUp)
        return;
    const float magnitude = m_TexelSizeY < 0 ? -m_TexelSizeY : m_TexelSizeY;
    m_TexelSizeY = renderingInto ? magnitude : -magnitude;
}

RenderTexture* RenderTexture::GetActive()
{
    return IsGfxDeviceCreated() ? static_cast<RenderTexture*>(GetGfxDevice().GetActiveRenderTexture(0)) : nullptr;
}

RenderTexture* RenderTexture::PrepareForActivation(RenderTexture* texture)
{
    if (texture == nullptr || !IsEnabled())
        return nullptr;
    texture->Create();
    return texture->IsCreated() ? texture : nullptr;
}

bool RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int cubeFace, uint32_t flags)
{
    if (!IsGfxDeviceCreated())
        return false;
    RenderTexture* used = PrepareForActivation(texture);
    RenderSurfaceHandle color = nullptr;
    RenderSurfaceHandle depth = nullptr;
    if (used != nullptr)
    {
        color = used->m_ColorSurface;
        depth = used->m_DepthSurface;
        if (!used->HasMipMap())
            mipLevel = 0;
    }
    else
        mipLevel = 0;
    RenderTexture* textures[1] = {used};
    return SetActiveSurfaces(1, &color, depth, textures, mipLevel, cubeFace, flags);
}

bool RenderTexture::SetActiveSurfaces(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                      RenderTexture** textures, int mipLevel, int cubeFace, uint32_t flags)
{
    if (!IsGfxDeviceCreated())
        return false;
    GfxDevice& device = GetGfxDevice();
    const bool enabled = IsEnabled();
    if (!enabled)
        count = 1;
    count = std::clamp(count, 1, int(kMaxSupportedRenderTargets));

    if (textures != nullptr && textures[0] != nullptr && textures[0]->GetDimension() == kTexDim3D)
    {
        LogMessageOnce("3D RenderTexture cannot be set as active render target", kModeError, textures[0]->GetInstanceID());
        return false;
    }

    RenderSurfaceSetup setup;
    setup.colorCount = count;
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceHandle surface = enabled && colors != nullptr ? colors[i] : nullptr;
        if (surface == nullptr)
            surface = device.GetBackBufferColorSurface();
        setup.color[i] = surface;
        if (surface != nullptr)
        {
            setup.colorLoadAction[i] = (flags & kRTActivateDontLoadColor) ? uint8_t(kRenderLoadActionDontCare) : surface->loadAction;
            setup.colorStoreAction[i] = surface->storeAction;
            surface->loadAction = 0;
            surface->storeAction = 0;
        }
    }
    RenderSurfaceHandle depthSurface = enabled ? depth : nullptr;
    if (depthSurface == nullptr)
        depthSurface = device.GetBackBufferDepthSurface();
    setup.depth = depthSurface;
    if (depthSurface != nullptr)
    {
        setup.depthLoadAction = (flags & kRTActivateDontLoadDepth) ? uint8_t(kRenderLoadActionDontCare) : depthSurface->loadAction;
        setup.depthStoreAction = depthSurface->storeAction;
        depthSurface->loadAction = 0;
        depthSurface->storeAction = 0;
    }
    RenderSurfaceHandle first = setup.color[0];
    const bool firstIsBackBuffer = first == nullptr || first->backBuffer || first == device.GetBackBufferColorSurface();
    if (firstIsBackBuffer || mipLevel < 0)
        mipLevel = 0;
    else
        mipLevel = std::min(mipLevel, ComputeLevelCount(std::max(first->width, first->height)) - 1);
    setup.mipLevel = mipLevel;
    setup.cubeFace = cubeFace;
    setup.flags = ((flags & kRTActivateDontLoadColor) ? 1u : 0u) | ((flags & kRTActivateDontLoadDepth) ? 2u : 0u) |
                  ((flags & kRTActivateDeviceFlag1) ? 8u : 0u) | ((flags & kRTActivateDeviceFlag4) ? 16u : 0u);

    // Anti-aliased targets that leave (or stay while their contents are not kept) are resolved first.
    const int bound = device.GetActiveRenderTargetCount();
    for (int i = 0; i < bound && i < kMaxSupportedRenderTargets; ++i)
    {
        RenderSurfaceHandle current = device.GetActiveRenderColorSurface(i);
        bool present = false;
        for (int j = 0; j < count; ++j)
            present = present || setup.color[j] == current;
        RenderTexture* active = static_cast<RenderTexture*>(device.GetActiveRenderTexture(i));
        if ((!present || (setup.flags & 2u)) && active != nullptr && active->m_AntiAliasing > 1)
            active->ResolveAntiAliasedSurface();
    }

    device.SetRenderTargets(setup);
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        device.SetActiveRenderTexture(i, i < count && textures != nullptr && enabled ? textures[i] : nullptr);

    if ((flags & kRTActivateKeepViewport) == 0)
    {
        if (firstIsBackBuffer)
        {
            Rectf rect;
            bool fromCamera = gCameraRectQuery != nullptr && gCameraRectQuery(rect);
            if (!fromCamera)
            {
                RenderingServices* services = GetRenderingServices();
                rect = Rectf(0.0f, 0.0f, services != nullptr ? float(services->GetScreenWidth()) : 0.0f,
                             services != nullptr ? float(services->GetScreenHeight()) : 0.0f);
            }
            device.SetViewport(RoundRectToRectInt(rect));
        }
        else
        {
            RectInt rect;
            rect.x = 0;
            rect.y = 0;
            rect.width = std::max(first->width >> mipLevel, 1);
            rect.height = std::max(first->height >> mipLevel, 1);
            device.SetViewport(rect);
        }
    }
    device.SetInvertProjectionMatrix(firstIsBackBuffer ? false : !gGraphicsCaps.renderTexturesBottomUp);
    return true;
}

void RenderTexture::ReleaseAll()
{
    SetActive(nullptr, 0, -1, 0);
    for (RenderTexture* texture = gListHead; texture != nullptr; texture = texture->m_ListNext)
        texture->Release();
}

template<class TransferFunction>
void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
    transfer.Transfer(m_DepthFormat, "m_DepthFormat");
    transfer.Transfer(m_ColorFormat, "m_ColorFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_GenerateMips, "m_GenerateMips");
    transfer.Transfer(m_SRGB, "m_SRGB");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        NormalizeStoredBool(m_MipMap);
        NormalizeStoredBool(m_GenerateMips);
        NormalizeStoredBool(m_SRGB);
    }
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
}

IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)

void SetRenderTextureSurfaceReleaseHook(RenderTextureSurfaceReleaseHook hook)
{
    gSurfaceReleaseHook = hook;
}

void SetRenderingCameraPixelRectQuery(RenderingCameraPixelRectQuery query)
{
    gCameraRectQuery = query;
}

void SetGlobalTexturePropertyHook(GlobalTexturePropertyHook hook)
{
    gGlobalTextureHook = hook;
}

void RenderTexture::SetGlobalShaderProperty(int32_t propertyName)
{
    if (gGlobalTextureHook != nullptr)
        gGlobalTextureHook(*this, propertyName);
}

void SetShaderReloadHook(ShaderReloadHook hook)
{
    gShaderReloadHook = hook;
}

void ReloadGraphicsResources(uint32_t flags)
{
    if ((flags & kReloadTextures) != 0)
        Texture::ReloadAll(true, true, false);
    if ((flags & kReloadShaders) != 0)
    {
        if (gShaderReloadHook != nullptr)
            gShaderReloadHook();
        if (RenderingServices* services = GetRenderingServices())
            services->ForgetRenderPathMaterials();
    }
    if ((flags & kReloadRenderTextures) != 0)
        RenderTexture::ReleaseAll();
}

void RegisterRenderTextureClass()
{
    SetClassImplementation(ClassID_RenderTexture, &RenderTexture::ProduceInstance, int(sizeof(RenderTexture)));
}
