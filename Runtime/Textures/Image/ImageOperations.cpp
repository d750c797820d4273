#include "Runtime/Textures/Image/ImageOperations.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Math/Color.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/Image/Image.h"

namespace
{
void* ResizeAllocate(size_t size, void*) { return AllocateWithLabel(size, 16, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__); }
void ResizeFree(void* block, void*)
{
    if (block != nullptr)
        FreeWithLabel(block, kMemTexture);
}
} // namespace

#define STBIR_MALLOC(size, context) ResizeAllocate((size), (context))
#define STBIR_FREE(block, context) ResizeFree((block), (context))
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

namespace
{
struct ChannelLayout
{
    int channels;
    int alphaIndex;
    stbir_datatype type;
};

bool GetChannelLayout(TextureFormat format, ChannelLayout& out)
{
    switch (format)
    {
    case 1: out = {1, 0, STBIR_TYPE_UINT8}; return true;
    case 3: case 8: out = {3, STBIR_ALPHA_CHANNEL_NONE, STBIR_TYPE_UINT8}; return true;
    case 4: case 14: out = {4, 3, STBIR_TYPE_UINT8}; return true;
    case 5: out = {4, 0, STBIR_TYPE_UINT8}; return true;
    case 23: out = {3, STBIR_ALPHA_CHANNEL_NONE, STBIR_TYPE_FLOAT}; return true;
    case 6: out = {4, 0, STBIR_TYPE_FLOAT}; return true;
    case 20: out = {4, 3, STBIR_TYPE_FLOAT}; return true;
    default: return false;
    }
}

TextureFormat ChooseRescaleFormat(TextureFormat s, TextureFormat d)
{
    static const TextureFormat kPreference[] = {1, 3, 8, 4, 14, 5, 23, 6, 20};
    for (TextureFormat f : kPreference)
        if (s == f || d == f)
            return f;
    if (s == 2 || d == 2)
        return 5;
    if (s == 13 || d == 13)
        return 4;
    // R5 G6 B5 has no channel layout of its own: three 8-bit channels keep all it holds.
    if (s == 7 || d == 7)
        return 3;
    return 0;
}
} // namespace

int RescaleImageHighQuality(const ImageDescriptor& S, const ImageDescriptor& D, bool sRGB)
{
    ChannelLayout layout;
    if (S.data == nullptr || D.data == nullptr || !GetChannelLayout(S.format, layout) || D.format != S.format)
        return 0;
    const stbir_filter horizontal = D.width < S.width ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    const stbir_filter vertical = D.height < S.height ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    return stbir_resize(S.data, S.width, S.height, S.rowBytes, D.data, D.width, D.height, D.rowBytes, layout.type,
                        layout.channels, layout.alphaIndex, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, horizontal, vertical,
                        sRGB ? STBIR_COLORSPACE_SRGB : STBIR_COLORSPACE_LINEAR, nullptr);
}

void PixelImage::BlitImage(const ImageDescriptor& D, const ImageDescriptor& S, bool sRGB, uint32_t mode)
{
    if (D.data == nullptr || S.data == nullptr)
        return;
    if (mode <= 2)
    {
        BlitImageDirect(D, S, mode);
        return;
    }
    const TextureFormat C = ChooseRescaleFormat(S.format, D.format);
    if (C == 0)
        return;
    if (S.format == C && D.format == C)
        RescaleImageHighQuality(S, D, sRGB);
    else if (S.format == C)
    {
        PixelImage scaled(D.width, D.height, C);
        RescaleImageHighQuality(S, scaled, sRGB);
        BlitImageDirect(D, scaled, 0);
    }
    else if (D.format == C)
    {
        PixelImage converted(S.width, S.height, C);
        BlitImageDirect(converted, S, 0);
        RescaleImageHighQuality(converted, D, sRGB);
    }
    else
    {
        PixelImage converted(S.width, S.height, C), scaled(D.width, D.height, C);
        BlitImageDirect(converted, S, 0);
        RescaleImageHighQuality(converted, scaled, sRGB);
        BlitImageDirect(D, scaled, 0);
    }
}

void GenerateMipmaps(uint8_t* data, int w, int h, int d, TextureFormat format)
{
    const int levels = ComputeMipLevelCount(w, h, d);
    const int b = GetBytesPerPixel(format);
    if (levels < 2 || b == 0 || data == nullptr)
        return;
    uint8_t* scratch = nullptr;
    if (d > 1)
        scratch = static_cast<uint8_t*>(ZORVO_MALLOC_ALIGNED(kMemTexture, size_t(b) * std::max(w / 2, 1) * std::max(h / 2, 1) + b, 16));
    const bool byteChannels = !IsFloatTextureFormat(format) && !IsHalfTextureFormat(format) && b != 2;
    uint8_t* current = data;
    for (int level = 1; level < levels; ++level)
    {
        const int w2 = std::max(w / 2, 1), h2 = std::max(h / 2, 1), d2 = std::max(d / 2, 1);
        uint8_t* next = current + size_t(b) * d * h * w;
        const size_t sliceBytes = size_t(b) * w * h, nextSliceBytes = size_t(b) * w2 * h2;
        if (d < 2)
        {
            PixelImage::Blit(MakeImageDescriptor(format, w2, h2, b * w2, next), MakeImageDescriptor(format, w, h, b * w, current), 2);
        }
        else
        {
            for (int k = 0; k < d2; ++k)
            {
                uint8_t* target = next + k * nextSliceBytes;
                const ImageDescriptor first = MakeImageDescriptor(format, w, h, b * w, current + 2 * k * sliceBytes);
                PixelImage::Blit(MakeImageDescriptor(format, w2, h2, b * w2, target), first, 2);
                if (2 * k + 1 >= d || scratch == nullptr)
                    continue;
                const ImageDescriptor second = MakeImageDescriptor(format, w, h, b * w, current + (2 * k + 1) * sliceBytes);
                PixelImage::Blit(MakeImageDescriptor(format, w2, h2, b * w2, scratch), second, 2);
                if (byteChannels)
                    for (size_t i = 0; i < nextSliceBytes; ++i)
                        target[i] = uint8_t((target[i] + scratch[i]) >> 1);
                else if (IsFloatTextureFormat(format))
                    for (size_t i = 0; i + 4 <= nextSliceBytes; i += 4)
                    {
                        float x, y;
                        std::memcpy(&x, target + i, 4);
                        std::memcpy(&y, scratch + i, 4);
                        x = (x + y) * 0.5f;
                        std::memcpy(target + i, &x, 4);
                    }
                else if (IsHalfTextureFormat(format))
                    for (size_t i = 0; i + 2 <= nextSliceBytes; i += 2)
                    {
                        uint16_t x, y;
                        std::memcpy(&x, target + i, 2);
                        std::memcpy(&y, scratch + i, 2);
                        x = FloatToHalf((HalfToFloat(x) + HalfToFloat(y)) * 0.5f);
                        std::memcpy(target + i, &x, 2);
                    }
                else
                {
                    // 16-bit packed pixels: average channel by channel through 8 bits.
                    ImageDescriptor a = MakeImageDescriptor(format, w2, h2, b * w2, target);
                    PixelImage wideA(w2, h2, kTexFormatRGBA32), wideB(w2, h2, kTexFormatRGBA32);
                    PixelImage::Blit(wideA, a, 0);
                    PixelImage::Blit(wideB, MakeImageDescriptor(format, w2, h2, b * w2, scratch), 0);
                    if (wideA.data && wideB.data)
                    {
                        for (size_t i = 0; i < size_t(w2) * h2 * 4; ++i)
                            wideA.data[i] = uint8_t((wideA.data[i] + wideB.data[i]) >> 1);
                        PixelImage::Blit(a, wideA, 0);
                    }
                }
            }
        }
        current = next;
        w = w2;
        h = h2;
        d = d2;
    }
    if (scratch != nullptr)
        ZORVO_FREE(kMemTexture, scratch);
}

void CopyCompressedBlocksPadded(TextureFormat format, const uint8_t* S, int sw, int sh, uint8_t* D, int dw, int dh, bool zero)
{
    const int blockBytes = (format == 10 || format == 34 || format == 35 || format == 41 || format == 42 || format == 45 || format == 46) ? 8 : 16;
    const size_t sourceRow = size_t((sw + 3) / 4) * blockBytes, destinationRow = size_t((dw + 3) / 4) * blockBytes;
    const int sourceRows = (sh + 3) / 4, destinationRows = (dh + 3) / 4;
    const size_t copy = std::min(sourceRow, destinationRow);
    for (int row = 0; row < sourceRows && row < destinationRows; ++row)
    {
        std::memcpy(D + row * destinationRow, S + row * sourceRow, copy);
        if (zero)
            std::memset(D + row * destinationRow + copy, 0, destinationRow - copy);
    }
    if (zero)
        for (int row = sourceRows; row < destinationRows; ++row)
            std::memset(D + row * destinationRow, 0, destinationRow);
}

void ExpandDXT1ToDXT5(const uint8_t* S, int w, int h, uint8_t* D, int dw)
{
    const int blocksX = (w + 3) / 4, blocksY = (h + 3) / 4;
    const size_t destinationRow = size_t((dw + 3) / 4) * 16;
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            uint8_t* d = D + by * destinationRow + bx * 16;
            std::memset(d, 0xFF, 8);
            std::memcpy(d + 8, S + (size_t(by) * blocksX + bx) * 8, 8);
        }
}

void FillImageBorder(const ImageDescriptor& image, int uw, int uh)
{
    if (image.data == nullptr || uw <= 0 || uh <= 0 || uw > image.width || uh > image.height)
        return;
    const int b = GetBytesPerPixel(image.format);
    for (int y = 0; y < uh; ++y)
    {
        uint8_t* row = image.GetRow(y);
        for (int x = uw; x < image.width; ++x)
            std::memcpy(row + x * b, row + (uw - 1) * b, b);
    }
    const uint8_t* last = image.GetRow(uh - 1);
    for (int y = uh; y < image.height; ++y)
        std::memcpy(image.GetRow(y), last, size_t(image.width) * b);
}

HDRDecodeValues GetHDRDecodeValues(int mode, bool linear)
{
    switch (mode)
    {
    case 1: case 7: return {2.0f, 0.01f, 0.0f, 0.0f};
    case 2: case 5: return linear ? HDRDecodeValues{kLinearHDRDecodeValue, 2.2f, 0.0f, 0.0f} : HDRDecodeValues{5.0f, 1.0f, 0.0f, 0.0f};
    case 4: return {2.0f, 0.01f, -1.0f, 0.0f};
    default: return {1.0f, 0.01f, 0.0f, 0.0f};
    }
}

HDRDecodeValues GetHDRDecodeValuesScaled(int mode, bool linear, float i)
{
    switch (mode)
    {
    case 0: return {linear ? GammaToLinearSpace(i) : i, 0.01f, 0.0f, 0.0f};
    case 1: case 7: return {2.0f * i, 0.01f, 0.0f, 0.0f};
    case 2: case 5:
        return linear ? HDRDecodeValues{GammaToLinearSpace(i) * kLinearHDRDecodeValue, 2.2f, 0.0f, 0.0f} : HDRDecodeValues{5.0f * i, 1.0f, 0.0f, 0.0f};
    default: return GetHDRDecodeValues(mode, linear);
    }
}
