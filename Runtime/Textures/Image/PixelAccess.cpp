#include "Runtime/Textures/Image/PixelAccess.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Math/Color.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/TextureDecompression.h"
#include "Runtime/Utilities/Log.h"

namespace
{
const char* const kUnsupportedWrite = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
const char* const kUnsupportedRead =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats.";

inline uint32_t ToChannel(float v, uint32_t maximum)
{
    if (v < 0.0f)
        return 0;
    if (v > 1.0f)
        return maximum;
    if (!(v == v))
        return 0; // NaN
    return uint32_t(v * float(maximum) + 0.5f);
}

inline uint8_t ToByte(float v)
{
    const float c = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return uint8_t(c * 255.0f + 0.5f);
}

ColorRGBA32 ConvertColorToColor32(const ColorRGBAf& c) { return ColorRGBA32(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)); }

inline uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void Write16(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline float ReadFloat(const uint8_t* p, int i)
{
    float f;
    std::memcpy(&f, p + i * 4, 4);
    return f;
}
inline void WriteFloat(uint8_t* p, int i, float f) { std::memcpy(p + i * 4, &f, 4); }
inline float ReadHalf(const uint8_t* p, int i) { return HalfToFloat(Read16(p + i * 2)); }
inline void WriteHalf(uint8_t* p, int i, float f) { Write16(p + i * 2, ConvertFloatToHalfTruncating(f)); }

bool IsRectReadable(TextureFormat f)
{
    return f == 1 || f == 3 || f == 4 || f == 5 || f == 7 || f == 14 || f == 17 || f == 20 || IsCompressedTextureFormat(f);
}

inline int Wrap(int v, int size, bool clamp)
{
    if (clamp)
        return size < 1 ? 0 : std::clamp(v, 0, size - 1);
    if (size <= 0)
        return 0;
    const int r = v % size;
    return r < 0 ? r + size : r;
}
} // namespace

void SetPixel32InFormat(uint8_t* p, const ColorRGBA32& c, TextureFormat format)
{
    const float k = 0.003921569f;
    switch (format)
    {
    case 1: p[0] = c.a; break;
    case 2: Write16(p, uint32_t(c.a >> 4) << 12 | uint32_t(c.r >> 4) << 8 | uint32_t(c.g >> 4) << 4 | uint32_t(c.b >> 4)); break;
    case 13: Write16(p, uint32_t(c.r >> 4) << 12 | uint32_t(c.g >> 4) << 8 | uint32_t(c.b >> 4) << 4 | uint32_t(c.a >> 4)); break;
    case 3: p[0] = c.r; p[1] = c.g; p[2] = c.b; break;
    case 8: p[0] = c.b; p[1] = c.g; p[2] = c.r; break;
    case 4: p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; break;
    case 5: p[0] = c.a; p[1] = c.r; p[2] = c.g; p[3] = c.b; break;
    case 14: p[0] = c.b; p[1] = c.g; p[2] = c.r; p[3] = c.a; break;
    case kTexFormatABGR32Internal: p[0] = c.a; p[1] = c.b; p[2] = c.g; p[3] = c.r; break;
    case 7: Write16(p, uint32_t(c.r >> 3) << 11 | uint32_t(c.g >> 2) << 5 | uint32_t(c.b >> 3)); break;
    case 15: WriteHalf(p, 0, c.r * k); break;
    case 16: WriteHalf(p, 0, c.r * k); WriteHalf(p, 1, c.g * k); break;
    case 17: for (int i = 0; i < 4; ++i) WriteHalf(p, i, c[i] * k); break;
    case 18: WriteFloat(p, 0, c.r * k); break;
    case 19: WriteFloat(p, 0, c.r * k); WriteFloat(p, 1, c.g * k); break;
    case 23: for (int i = 0; i < 3; ++i) WriteFloat(p, i, c[i] * k); break;
    case 20: for (int i = 0; i < 4; ++i) WriteFloat(p, i, c[i] * k); break;
    default: ErrorString(kUnsupportedWrite); break;
    }
}

void SetPixelColorInFormat(uint8_t* p, const ColorRGBAf& c, TextureFormat format)
{
    switch (format)
    {
    case 1: p[0] = uint8_t(ToChannel(c.a, 255)); break;
    case 2:
        Write16(p, ToChannel(c.a, 15) << 12 | ToChannel(c.r, 15) << 8 | ToChannel(c.g, 15) << 4 | ToChannel(c.b, 15));
        break;
    case 13:
        Write16(p, ToChannel(c.r, 15) << 12 | ToChannel(c.g, 15) << 8 | ToChannel(c.b, 15) << 4 | ToChannel(c.a, 15));
        break;
    case 7: Write16(p, ToChannel(c.r, 31) << 11 | ToChannel(c.g, 63) << 5 | ToChannel(c.b, 31)); break;
    case 3: case 4: case 5: case 8: case 14: case kTexFormatABGR32Internal:
    {
        const ColorRGBA32 bytes(uint8_t(ToChannel(c.r, 255)), uint8_t(ToChannel(c.g, 255)), uint8_t(ToChannel(c.b, 255)),
                                uint8_t(ToChannel(c.a, 255)));
        SetPixel32InFormat(p, bytes, format);
        break;
    }
    case 6: WriteFloat(p, 0, c.a); WriteFloat(p, 1, c.r); WriteFloat(p, 2, c.g); WriteFloat(p, 3, c.b); break;
    case 15: WriteHalf(p, 0, c.r); break;
    case 16: WriteHalf(p, 0, c.r); WriteHalf(p, 1, c.g); break;
    case 17: for (int i = 0; i < 4; ++i) WriteHalf(p, i, c[i]); break;
    case 18: WriteFloat(p, 0, c.r); break;
    case 19: WriteFloat(p, 0, c.r); WriteFloat(p, 1, c.g); break;
    case 23: for (int i = 0; i < 3; ++i) WriteFloat(p, i, c[i]); break;
    case 20: for (int i = 0; i < 4; ++i) WriteFloat(p, i, c[i]); break;
    default: ErrorString(kUnsupportedWrite); break;
    }
}

void GetPixelColorInFormat(const uint8_t* p, TextureFormat format, ColorRGBAf& out)
{
    const float nibble = 0.06666667f;
    switch (format)
    {
    case 1: out = ColorRGBAf(1, 1, 1, p[0] / 255.0f); break;
    case 2:
    {
        const uint16_t v = Read16(p);
        out = ColorRGBAf(((v >> 8) & 15) * nibble, ((v >> 4) & 15) * nibble, (v & 15) * nibble, (v >> 12) * nibble);
        break;
    }
    case 13:
    {
        const uint16_t v = Read16(p);
        out = ColorRGBAf((v >> 12) * nibble, ((v >> 8) & 15) * nibble, ((v >> 4) & 15) * nibble, (v & 15) * nibble);
        break;
    }
    case 3: out = ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f); break;
    case 8: out = ColorRGBAf(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, 1.0f); break;
    case 4: out = ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f); break;
    case 5: out = ColorRGBAf(p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f, p[0] / 255.0f); break;
    case 14: out = ColorRGBAf(p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f, p[3] / 255.0f); break;
    case 6: out = ColorRGBAf(ReadFloat(p, 1), ReadFloat(p, 2), ReadFloat(p, 3), ReadFloat(p, 0)); break;
    case 7:
    {
        const uint16_t v = Read16(p);
        out = ColorRGBAf((v >> 11) * 0.032258064f, ((v >> 5) & 63) * 0.015873017f, (v & 31) * 0.032258064f, 1.0f);
        break;
    }
    case 15: out = ColorRGBAf(ReadHalf(p, 0), 1, 1, 1); break;
    case 16: out = ColorRGBAf(ReadHalf(p, 0), ReadHalf(p, 1), 1, 1); break;
    case 17: out = ColorRGBAf(ReadHalf(p, 0), ReadHalf(p, 1), ReadHalf(p, 2), ReadHalf(p, 3)); break;
    case 18: out = ColorRGBAf(ReadFloat(p, 0), 1, 1, 1); break;
    case 19: out = ColorRGBAf(ReadFloat(p, 0), ReadFloat(p, 1), 1, 1); break;
    case 23: out = ColorRGBAf(ReadFloat(p, 0), ReadFloat(p, 1), ReadFloat(p, 2), 1); break;
    case 20: out = ColorRGBAf(ReadFloat(p, 0), ReadFloat(p, 1), ReadFloat(p, 2), ReadFloat(p, 3)); break;
    default: ErrorString(kUnsupportedRead); break;
    }
}

void GetPixel32InFormat(const uint8_t* p, TextureFormat format, ColorRGBA32& out)
{
    switch (format)
    {
    case 1: out = ColorRGBA32(255, 255, 255, p[0]); break;
    case 2:
    {
        const uint16_t v = Read16(p);
        out = ColorRGBA32(uint8_t(((v >> 8) & 15) * 17), uint8_t(((v >> 4) & 15) * 17), uint8_t((v & 15) * 17), uint8_t((v >> 12) * 17));
        break;
    }
    case 13:
    {
        const uint16_t v = Read16(p);
        out = ColorRGBA32(uint8_t((v >> 12) * 17), uint8_t(((v >> 8) & 15) * 17), uint8_t(((v >> 4) & 15) * 17), uint8_t((v & 15) * 17));
        break;
    }
    case 7:
    {
        const uint16_t v = Read16(p);
        const int r = v >> 11, g = (v >> 5) & 63, b = v & 31;
        out = ColorRGBA32(uint8_t((r << 3) | (r >> 2)), uint8_t((g << 2) | (g >> 4)), uint8_t((b << 3) | (b >> 2)), 255);
        break;
    }
    case 3: out = ColorRGBA32(p[0], p[1], p[2], 255); break;
    case 8: out = ColorRGBA32(p[2], p[1], p[0], 255); break;
    case 4: out = ColorRGBA32(p[0], p[1], p[2], p[3]); break;
    case 5: out = ColorRGBA32(p[1], p[2], p[3], p[0]); break;
    case 14: out = ColorRGBA32(p[2], p[1], p[0], p[3]); break;
    case 6: case 15: case 16: case 17: case 18: case 19: case 20: case 23:
    {
        ColorRGBAf f;
        GetPixelColorInFormat(p, format, f);
        out = ConvertColorToColor32(f);
        break;
    }
    default: ErrorString(kUnsupportedRead); break;
    }
}

void SetImagePixel(const ImageDescriptor& image, int x, int y, bool clamp, const ColorRGBAf& colour)
{
    if (image.data == nullptr)
        return;
    x = Wrap(x, image.width, clamp);
    y = Wrap(y, image.height, clamp);
    SetPixelColorInFormat(image.data + int64_t(y) * image.rowBytes + int64_t(x) * GetBytesPerPixel(image.format), colour, image.format);
}

ColorRGBAf GetImagePixel(const ImageDescriptor& image, int x, int y)
{
    ColorRGBAf out(1, 1, 1, 1);
    if (image.data == nullptr)
        return out;
    GetPixelColorInFormat(image.data + int64_t(y) * image.rowBytes + int64_t(x) * GetBytesPerPixel(image.format), image.format, out);
    return out;
}

uint8_t* DecompressImageRect(const uint8_t* data, size_t dataSize, int width, int height, TextureFormat format, int x, int y,
                             int w, int h, int& blockWidth, int& offsetX, int& offsetY)
{
    if (IsPVRTCFormat(format) || IsASTCFormat(format))
    {
        // Whole-image decoders: decode everything and read the rectangle at its own place.
        uint8_t* block = static_cast<uint8_t*>(ZORVO_MALLOC_NULL(kMemTexture, size_t(width) * height * 4));
        if (block == nullptr)
            return nullptr;
        if (!DecompressNativeTextureFormat(format, width, height, data, dataSize, width, height, block))
        {
            ZORVO_FREE(kMemTexture, block);
            return nullptr;
        }
        blockWidth = width;
        offsetX = x;
        offsetY = y;
        return block;
    }
    const int64_t needed = ComputeImageSize(width, height, format);
    if (!IsCompressedTextureFormat(format) || needed <= 0 || int64_t(dataSize) < needed)
    {
        ErrorString(Format("Compressed texture data is too short (%lld bytes for %d x %d, format %d)", (long long)dataSize, width,
                           height, format));
        return nullptr;
    }
    const int x0 = x / 4 * 4, y0 = y / 4 * 4;
    const int x1 = (x + w + 3) / 4 * 4, y1 = (y + h + 3) / 4 * 4;
    const int regionWidth = x1 - x0, regionHeight = y1 - y0;
    uint8_t* block = static_cast<uint8_t*>(ZORVO_MALLOC_ALIGNED(kMemTexture, size_t(regionWidth) * regionHeight * 4, 16));
    const int blocksPerRow = (width + 3) / 4, blockBytes = GetBlockBytes(format);
    uint8_t pixels[64];
    for (int by = y0 / 4; by < y1 / 4; ++by)
        for (int bx = x0 / 4; bx < x1 / 4; ++bx)
        {
            DecompressBlock4x4(format, data + (size_t(by) * blocksPerRow + bx) * blockBytes, pixels);
            for (int row = 0; row < 4; ++row)
                std::memcpy(block + (size_t(by * 4 - y0 + row) * regionWidth + (bx * 4 - x0)) * 4, pixels + row * 16, 16);
        }
    blockWidth = regionWidth;
    offsetX = x - x0;
    offsetY = y - y0;
    return block;
}

ColorRGBAf GetImagePixelAddressed(const uint8_t* data, size_t dataSize, int width, int height, TextureFormat format, bool clamp,
                                  int x, int y)
{
    x = Wrap(x, width, clamp);
    y = Wrap(y, height, clamp);
    if (GetTextureFormatBlockSize(format) == 4 && IsCompressedTextureFormat(format))
    {
        // One 4x4 block decodes on the stack.
        const int64_t needed = ComputeImageSize(width, height, format);
        uint8_t pixels[64];
        if (needed <= 0 || int64_t(dataSize) < needed || x < 0 || y < 0 || x >= width || y >= height)
            return ColorRGBAf(1, 1, 1, 1);
        DecompressBlock4x4(format, data + (size_t(y / 4) * ((width + 3) / 4) + x / 4) * GetBlockBytes(format), pixels);
        const uint8_t* p = pixels + ((y % 4) * 4 + x % 4) * 4;
        return ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
    }
    if (IsCompressedTextureFormat(format))
    {
        int blockWidth, ox, oy;
        uint8_t* block = DecompressImageRect(data, dataSize, width, height, format, x, y, 1, 1, blockWidth, ox, oy);
        if (block == nullptr)
            return ColorRGBAf(1, 1, 1, 1);
        const uint8_t* p = block + (size_t(oy) * blockWidth + ox) * 4;
        const ColorRGBAf out(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
        ZORVO_FREE(kMemTexture, block);
        return out;
    }
    const int64_t rowBytes = GetRowBytes(width, format);
    if (int64_t(dataSize) < rowBytes * height)
        return ColorRGBAf(1, 1, 1, 1);
    return GetImagePixel(MakeImageDescriptor(format, width, height, int(rowBytes), const_cast<uint8_t*>(data)), x, y);
}

namespace
{
bool CheckRect(int width, int height, int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    if (x < 0 || y < 0 || int64_t(x) + w > width || int64_t(y) + h > height)
    {
        std::string message;
        if (x < 0)
            message = Format("Texture rectangle is out of bounds (%d < 0)", x);
        if (y < 0)
            message = Format("Texture rectangle is out of bounds (%d < 0)", y);
        if (int64_t(x) + w > width)
            message = Format("Texture rectangle is out of bounds (%d + %d > %d)", x, w, width);
        if (int64_t(y) + h > height)
            message = Format("Texture rectangle is out of bounds (%d + %d > %d)", y, h, height);
        ErrorString(message);
        return false;
    }
    return true;
}

template<class Colour, class Store, class Read>
bool ReadRect(const uint8_t* data, size_t dataSize, int width, int height, TextureFormat format, int x, int y, int w, int h,
              Colour* out, Store store, Read read)
{
    if (!CheckRect(width, height, x, y, w, h))
        return false;
    if (!IsRectReadable(format))
    {
        ErrorString(kUnsupportedRead);
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        int blockWidth, ox, oy;
        uint8_t* block = DecompressImageRect(data, dataSize, width, height, format, x, y, w, h, blockWidth, ox, oy);
        if (block == nullptr)
            return false;
        for (int row = 0; row < h; ++row)
            for (int column = 0; column < w; ++column)
                out[size_t(row) * w + column] = store(block + (size_t(oy + row) * blockWidth + ox + column) * 4);
        ZORVO_FREE(kMemTexture, block);
        return true;
    }
    const int bpp = GetBytesPerPixel(format);
    const int64_t rowBytes = int64_t(width) * bpp;
    if (int64_t(dataSize) < rowBytes * height)
    {
        ErrorString(Format("Texture data is too short (%lld bytes for %d x %d, format %d)", (long long)dataSize, width, height, format));
        return false;
    }
    for (int row = 0; row < h; ++row)
    {
        const uint8_t* p = data + (y + row) * rowBytes + int64_t(x) * bpp;
        Colour* o = out + size_t(row) * w;
        for (int column = 0; column < w; ++column, p += bpp)
            read(p, format, o[column]);
    }
    return true;
}
} // namespace

bool GetPixelsRect(const uint8_t* data, size_t dataSize, int width, int height, TextureFormat format, int x, int y, int w, int h,
                   ColorRGBAf* out)
{
    return ReadRect(data, dataSize, width, height, format, x, y, w, h, out,
                    [](const uint8_t* p) { return ColorRGBAf(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f); },
                    [](const uint8_t* p, TextureFormat f, ColorRGBAf& c) { GetPixelColorInFormat(p, f, c); });
}

bool GetPixels32Rect(const uint8_t* data, size_t dataSize, int width, int height, TextureFormat format, int x, int y, int w,
                     int h, ColorRGBA32* out)
{
    return ReadRect(data, dataSize, width, height, format, x, y, w, h, out,
                    [](const uint8_t* p) { return ColorRGBA32(p[0], p[1], p[2], p[3]); },
                    [](const uint8_t* p, TextureFormat f, ColorRGBA32& c) { GetPixel32InFormat(p, f, c); });
}

ColorRGBAf GetPixelBilinear(const uint8_t* data, size_t dataSize, int width, int height, TextureFormat format, bool clamp, float u,
                            float v)
{
    auto floorCoordinate = [](float p) {
        // Kept inside the int range; such coordinates wrap or clamp to the same texels anyway.
        if (!(p == p))
            p = 0.0f;
        p = std::clamp(p, -1073741824.0f, 1073741824.0f);
        return int(p < 0.0f ? p - 0.99999994f : p);
    };
    const float px = float(width) * u, py = float(height) * v;
    const int x0 = floorCoordinate(px), y0 = floorCoordinate(py);
    const float fx = px - float(x0), fy = py - float(y0);
    ColorRGBAf t[4];
    if (IsCompressedTextureFormat(format))
    {
        if (x0 >= 0 && x0 + 1 < width && y0 >= 0 && y0 + 1 < height)
        {
            if (!GetPixelsRect(data, dataSize, width, height, format, x0, y0, 2, 2, t))
                return ColorRGBAf(1, 1, 1, 1);
        }
        else
            for (int i = 0; i < 4; ++i)
                t[i] = GetImagePixelAddressed(data, dataSize, width, height, format, clamp, x0 + (i & 1), y0 + (i >> 1));
    }
    else
    {
        const int64_t rowBytes = GetRowBytes(width, format);
        if (int64_t(dataSize) < rowBytes * height || width <= 0 || height <= 0)
            return ColorRGBAf(1, 1, 1, 1);
        const ImageDescriptor image = MakeImageDescriptor(format, width, height, int(rowBytes), const_cast<uint8_t*>(data));
        for (int i = 0; i < 4; ++i)
            t[i] = GetImagePixel(image, Wrap(x0 + (i & 1), width, clamp), Wrap(y0 + (i >> 1), height, clamp));
    }
    ColorRGBAf out;
    for (int c = 0; c < 4; ++c)
        out[c] = (t[0][c] * (1 - fx) + t[1][c] * fx) * (1 - fy) + (t[2][c] * (1 - fx) + t[3][c] * fx) * fy;
    return out;
}
