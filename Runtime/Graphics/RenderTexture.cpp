#include "Runtime/Graphics/RenderTexture.h"

#include <string>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_ABSTRACT_OBJECT_CLASS(RenderTexture)

RenderTexture::RenderTexture(int memLabel)
    : Texture(memLabel)
    , m_Width(256)
    , m_Height(256)
    , m_AntiAliasing(1)
    , m_ColorFormat(IsGfxDeviceCreated() ? GetGfxDevice().GetDefaultRTFormat() : 0)
    , m_DepthFormat(2)
    , m_Dimension(kTexDim2D)
    , m_SRGB(false)
    , m_DepthSurfaceOption(0)
    , m_DiscardFlag(0)
{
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
    if (!RefuseWhenCreated("width"))
        m_Width = width;
}

void RenderTexture::SetHeight(int height)
{
    if (!RefuseWhenCreated("height"))
        m_Height = height;
}

void RenderTexture::SetColorFormat(int format)
{
    if (RefuseWhenCreated("color format"))
        return;
    if (format == kRTFormatDefault)
        format = IsGfxDeviceCreated() ? GetGfxDevice().GetDefaultRTFormat() : 0;
    if (format < 0 || format > kRTFormatMaximum)
    {
        ErrorStringObject("Invalid RenderTextureFormat!", GetInstanceID());
        return;
    }
    m_ColorFormat = format;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (RefuseWhenCreated("depth format"))
        return;
    if (format < 0 || format > 2)
    {
        ErrorStringObject("Invalid DepthBufferFormat!", GetInstanceID());
        return;
    }
    m_DepthFormat = format;
}

void RenderTexture::SetDimension(int dimension)
{
    if (!RefuseWhenCreated("dimension"))
        m_Dimension = dimension;
}

void RenderTexture::SetSRGBReadWrite(bool sRGB)
{
    if (!RefuseWhenCreated("sRGB mode"))
        m_SRGB = sRGB;
}

void RenderTexture::SetAntiAliasing(int antiAliasing)
{
    if (RefuseWhenCreated("anti-aliasing"))
        return;
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
    {
        ErrorStringObject("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return;
    }
    m_AntiAliasing = antiAliasing;
}
