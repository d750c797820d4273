// Texture2D pixel operations for scripts and engine code, and loading PNG / JPEG bytes into a texture.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/ReadRectClip.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Runtime/Textures/Image/PixelAccess.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Utilities/Log.h"

namespace
{
std::string Texture2DFormatMessage(const char* format, const char* text)
{
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), format, text);
    return buffer;
}

std::string Texture2DFormatMessage(const char* format, int a, int b = 0, int c = 0)
{
    char buffer[512];
    std::snprintf(buffer, sizeof(buffer), format, a, b, c);
    return buffer;
}

const char* const kUnsupportedPixelFormat =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";

// Where one mip level of one image lies in the texture's bytes, with its size and format; false when the
// stored data is too short to hold it.
struct Texture2DLevelBytes
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    int width = 0, height = 0, format = 0;
};

bool LocateTexture2DLevel(const SharedTextureData& texture, int image, int mip, Texture2DLevelBytes& level)
{
    level.format = texture.GetFormat();
    level.width = std::max(1, texture.GetWidth() >> mip);
    level.height = std::max(1, texture.GetHeight() >> mip);
    const int64_t offset = texture.GetImageSize() * image +
                           ComputeMipChainSize(texture.GetWidth(), texture.GetHeight(), level.format, mip);
    const int64_t size = ComputeImageSize(level.width, level.height, level.format);
    if (offset + size > texture.GetDataSize())
        return false;
    level.data = texture.GetData() + offset;
    level.size = size_t(size);
    return true;
}
}

bool Texture2D::CheckPixelAccess() const
{
    std::string message;
    if (m_TextureData != nullptr)
    {
        if (m_TextureData->GetWidth() != 0 && m_TextureData->GetHeight() != 0)
            return true;
        char buffer[512];
        std::snprintf(buffer, sizeof(buffer), "Texture '%s' is degenerate (dimensions %dx%d)", GetName(),
                      m_TextureData->GetWidth(), m_TextureData->GetHeight());
        message = buffer;
    }
    else if (m_IsReadable)
        message = Texture2DFormatMessage("Texture '%s' has no data", GetName());
    else
        message = Texture2DFormatMessage("Texture '%s' is not readable, the texture memory can not be accessed from "
                                         "scripts. You can make the texture readable in the Texture Import Settings.",
                                         GetName());
    LogMessageOnce(message.c_str(), kModeError, GetInstanceID());
    return false;
}

void Texture2D::SetPixel(int image, int x, int y, const ColorRGBAf& color, int mip)
{
    if (!CheckPixelAccess())
        return;
    const int count = GetImageCount();
    if (image < 0 || image >= count)
    {
        ErrorStringObject(Texture2DFormatMessage("SetPixel called on an undefined image (valid values are 0 - %d", count - 1),
                          GetInstanceID());
        return;
    }
    ImageDescriptor level;
    if (!GetWritableImage(level, image, mip))
    {
        ErrorStringObject(IsCompressedTextureFormat(m_TextureData->GetFormat()) ? kUnsupportedPixelFormat
                                                                                : "Unable to retrieve image reference",
                          GetInstanceID());
        return;
    }
    SetImagePixel(level, x, y, m_TextureSettings.wrapMode == 1, color);
}

ColorRGBAf Texture2D::GetPixel(int image, int x, int y, int mip) const
{
    const ColorRGBAf white(1, 1, 1, 1);
    if (!CheckPixelAccess() || image < 0 || image >= GetImageCount() || mip < 0 || mip >= m_TextureData->GetMipCount())
        return white;
    Texture2DLevelBytes level;
    if (!LocateTexture2DLevel(*m_TextureData, image, mip, level))
        return white;
    return GetImagePixelAddressed(level.data, level.size, level.width, level.height, level.format,
                                  m_TextureSettings.wrapMode == 1, x, y);
}

ColorRGBAf Texture2D::GetPixelBilinear(int image, float u, float v, int mip) const
{
    const ColorRGBAf white(1, 1, 1, 1);
    if (!CheckPixelAccess())
        return white;
    const int count = GetImageCount();
    if (image < 0 || image >= count)
    {
        ErrorStringObject(
            Texture2DFormatMessage("GetPixelBilinear called on an undefined image (valid values are 0 - %d", count - 1),
            GetInstanceID());
        return white;
    }
    if (mip < 0 || mip >= m_TextureData->GetMipCount())
        return white;
    Texture2DLevelBytes level;
    if (!LocateTexture2DLevel(*m_TextureData, image, mip, level))
        return white;
    return ::GetPixelBilinear(level.data, level.size, level.width, level.height, level.format,
                              m_TextureSettings.wrapMode == 1, u, v);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int mip, ColorRGBAf* out, int image) const
{
    if (width == 0 || height == 0)
        return true;
    if (!CheckPixelAccess())
        return false;
    if (mip < 0 || mip >= m_MipCount || mip >= m_TextureData->GetMipCount())
    {
        ErrorStringObject("Invalid mip level", GetInstanceID());
        return false;
    }
    const int count = GetImageCount();
    if (image < 0 || image >= count)
    {
        ErrorStringObject(Texture2DFormatMessage("GetPixels called on an undefined image (valid values are 0 - %d", count - 1),
                          GetInstanceID());
        return false;
    }
    Texture2DLevelBytes level;
    if (!LocateTexture2DLevel(*m_TextureData, image, mip, level))
        return false;
    return GetPixelsRect(level.data, level.size, level.width, level.height, level.format, x, y, width, height, out);
}

bool Texture2D::SetPixels(int x, int y, int width, int height, const ColorRGBAf* pixels, int pixelCount, int mip, int image)
{
    if (width <= 0 || height <= 0)
        return true;
    if (!CheckPixelAccess())
        return false;
    ImageDescriptor level;
    if (!GetWritableImage(level, image, mip))
    {
        ErrorStringObject(IsCompressedTextureFormat(m_TextureData->GetFormat()) ? kUnsupportedPixelFormat
                                                                                : "Unable to retrieve image reference",
                          GetInstanceID());
        return false;
    }
    if (pixels == nullptr || int64_t(pixelCount) < int64_t(width) * height || x < 0 || y < 0 || x + width > level.width ||
        y + height > level.height)
    {
        ErrorStringObject("Texture rectangle is out of bounds", GetInstanceID());
        return false;
    }
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            SetImagePixel(level, x + column, y + row, true, pixels[int64_t(row) * width + column]);
    return true;
}

bool Texture2D::GetPixels32(int mip, dynamic_array<ColorRGBA32>& out, int image) const
{
    if (m_TextureData == nullptr)
        return false;
    if (mip < 0 || mip >= m_TextureData->GetMipCount() || image < 0 || image >= GetImageCount())
        return false;
    if (m_TextureData->GetWidth() == 0 || m_TextureData->GetHeight() == 0)
    {
        ErrorString(Texture2DFormatMessage("GetPixels32 called on a degenerate image (dimensions %dx%d)",
                                           m_TextureData->GetWidth(), m_TextureData->GetHeight()));
        return false;
    }
    Texture2DLevelBytes level;
    if (!LocateTexture2DLevel(*m_TextureData, image, mip, level))
        return false;
    out.resize_uninitialized(size_t(level.width) * level.height);
    // Every block format decodes through the one decoder path; data it cannot decode is refused.
    return GetPixels32Rect(level.data, level.size, level.width, level.height, level.format, 0, 0, level.width,
                           level.height, out.data());
}

bool Texture2D::SetPixels32(int mip, const ColorRGBA32* pixels, int pixelCount, int image)
{
    ImageDescriptor level;
    if (!GetWritableImage(level, image, mip))
        return false;
    if (pixels == nullptr || int64_t(pixelCount) != int64_t(level.width) * level.height)
        return false;
    PixelImage::Blit(level, MakeImageDescriptor(kTexFormatRGBA32, level.width, level.height, level.width * 4,
                                                const_cast<ColorRGBA32*>(pixels)), 0);
    return true;
}

void Texture2D::ReadPixels(int image, int x, int y, int width, int height, int destX, int destY, bool flip,
                           bool rebuildMipMaps)
{
    if (destX < 0 || destY < 0 || destX >= m_Width || destY >= m_Height)
    {
        ErrorStringObject("Trying to read pixels out of bounds", GetInstanceID());
        return;
    }
    if (width < 0 || height < 0)
    {
        ErrorStringObject(width < 0 ? "Negative read pixels rectangle width" : "Negative read pixels rectangle height",
                          GetInstanceID());
        return;
    }
    if (!IsGfxDeviceCreated())
        return;
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame() && device.GetActiveRenderTexture(0) == nullptr)
        ErrorStringObject("ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.",
                          GetInstanceID());
    const int count = GetImageCount();
    if (image < 0 || image >= count)
    {
        ErrorStringObject(Texture2DFormatMessage("ReadPixels called on undefined image %d (valid values are 0 - %d", image,
                                                 count - 1),
                          GetInstanceID());
        return;
    }
    const int format = m_TextureData->GetFormat();
    if (format != kTexFormatRGB24 && format != kTexFormatARGB32 && format != kTexFormatARGBFloat &&
        format != kTexFormatRGBAHalf && format != kTexFormatRGBAFloat && format != kTexFormatRGBA32)
    {
        ErrorStringObject("Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf",
                          GetInstanceID());
        return;
    }
    ImageDescriptor level;
    if (!GetWritableImage(level, image, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return;
    }
    ClipReadRectToOrigin(x, y, width, height);
    width = std::min(width, m_Width - destX);
    height = std::min(height, m_Height - destY);
    if (width <= 0 || height <= 0)
        return;
    device.ReadbackImage(level, x, y, width, height, destX, destY);
    if (flip)
        FlipImageY(GetSubImage(level, destX, destY, width, height));
    if (rebuildMipMaps && HasMipMap())
        RebuildMipMap();
}

bool Texture2D::Resize(int width, int height, int format, bool mipmaps)
{
    if (!m_IsReadable)
    {
        ErrorStringObject("Texture is not readable.", GetInstanceID());
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        ErrorStringObject("Can't resize to a compressed texture format", GetInstanceID());
        return false;
    }
    return InitTexture(width, height, format, mipmaps ? kMipmapMask : 0, 1, -1, 0);
}

void Texture2D::Compress(bool)
{
    if (!m_IsReadable)
        ErrorStringObject(Texture2DFormatMessage("Texture '%s' is not readable, Compress will not work. You can make the "
                                                 "texture readable in the Texture Import Settings.",
                                                 GetName()),
                          GetInstanceID());
}

bool Texture2D::EncodeTo(dynamic_array<uint8_t>& output, int encoder, int quality)
{
    if (m_TextureData == nullptr || IsCompressedTextureFormat(m_TextureData->GetFormat()))
    {
        ErrorStringObject(kUnsupportedPixelFormat, GetInstanceID());
        return false;
    }
    ImageDescriptor level;
    if (!GetWritableImage(level, 0, 0))
    {
        ErrorStringObject("Unable to retrieve image reference", GetInstanceID());
        return false;
    }
    const bool ok = encoder == 1 ? EncodeImageToJPG(level, output, quality) : EncodeImageToPNG(level, output);
    if (!ok)
        ErrorString(Texture2DFormatMessage("Failed to encode to %s", encoder == 1 ? "JPG" : "PNG"));
    return ok;
}

// ---- Loading PNG and JPEG bytes ------------------------------------------------------------------

namespace
{
bool Texture2DDecodeInto(Texture2D& texture, ImageDecoder& decoder, const void* data, size_t size, int format)
{
    ImageDecoderSetMemorySource(decoder, data, size);
    if (decoder.HasFailed())
        return false;
    const int w = decoder.GetWidth();
    const int h = decoder.GetHeight();
    if (w <= 0 || h <= 0 || w > Texture2D::kMaxTextureSize || h > Texture2D::kMaxTextureSize)
        return false;
    const bool hasMips = texture.HasMipMap();
    if (texture.GetDataWidth() != w || texture.GetDataHeight() != h || texture.GetTextureFormat() != format ||
        texture.GetSharedTextureData() == nullptr)
    {
        if (!texture.InitTexture(w, h, format, (hasMips ? Texture2D::kMipmapMask : 0) | Texture2D::kNoFillMask, 1, -1, 0))
            return false;
    }
    ImageDescriptor level;
    if (!texture.GetWritableImage(level, 0, 0))
        return false;
    decoder.Decode(level.data, level.rowBytes, true, format);
    return !decoder.HasFailed();
}
}

bool LoadImageIntoTexture(Texture2D& texture, const void* data, size_t size, bool /*compress*/, bool makeNonReadable)
{
    texture.UnshareData();
    bool decoded = false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (bytes != nullptr && size > 0)
    {
        if (bytes[0] == 0xFF)
        {
            JpegDecoder decoder;
            decoded = Texture2DDecodeInto(texture, decoder, data, size, kTexFormatRGB24);
        }
        else if (bytes[0] == 0x89)
        {
            PngDecoder decoder;
            decoded = Texture2DDecodeInto(texture, decoder, data, size, kTexFormatARGB32);
        }
    }
    if (!decoded)
    {
        // Bytes that cannot be decoded still leave a picture to show, and the caller learns of it.
        if (!texture.InitTexture(8, 8, kTexFormatRGB24, 0, 1, -1, 0))
            return false;
        ImageDescriptor level;
        if (texture.GetWritableImage(level, 0, 0))
            std::memcpy(level.data, GetPlaceholderImagePixels(), 192);
    }
    const int format = texture.GetTextureFormat();
    if (format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5)
        return false;
    if (makeNonReadable)
    {
        texture.SetIsReadable(false);
        texture.SetKeepGpuCopy(true);
    }
    return decoded;
}

bool LoadImageAndApply(Texture2D& texture, const void* data, size_t size, bool compress, bool makeNonReadable)
{
    const bool loaded = LoadImageIntoTexture(texture, data, size, compress, makeNonReadable);
    // The placeholder picture of bytes that could not be decoded is shown as well.
    if (texture.GetSharedTextureData() != nullptr && !IsCompressedTextureFormat(texture.GetTextureFormat()))
        texture.RebuildMipsAndUpload();
    return loaded;
}
