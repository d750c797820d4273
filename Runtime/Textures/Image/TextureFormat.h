#pragma once
// Texture format codes and the format table every texture and image operation uses: bytes per pixel,
// level sizes, block sizes and alignments, and the class predicates. Sizes are 64-bit so that large
// dimensions cannot wrap.

#include <cstdint>

typedef int TextureFormat;

enum : int
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatAlphaLum16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatRHalf = 15,
    kTexFormatRGHalf = 16,
    kTexFormatRGBAHalf = 17,
    kTexFormatRFloat = 18,
    kTexFormatRGFloat = 19,
    kTexFormatRGBAFloat = 20,
    kTexFormatYUY2 = 21,
    kTexFormatRGB9e5 = 22,
    kTexFormatRGBFloat = 23,
    kTexFormatPVRTC_RGB2 = 30,
    kTexFormatPVRTC_RGBA2 = 31,
    kTexFormatPVRTC_RGB4 = 32,
    kTexFormatPVRTC_RGBA4 = 33,
    kTexFormatETC_RGB4 = 34,
    kTexFormatATC_RGB4 = 35,
    kTexFormatATC_RGBA8 = 36,
    kTexFormatEAC_R = 41,
    kTexFormatEAC_R_SIGNED = 42,
    kTexFormatEAC_RG = 43,
    kTexFormatEAC_RG_SIGNED = 44,
    kTexFormatETC2_RGB = 45,
    kTexFormatETC2_RGBA1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_RGB_4x4 = 48,
    kTexFormatASTC_RGB_12x12 = 53,
    kTexFormatASTC_RGBA_4x4 = 54,
    kTexFormatASTC_RGBA_12x12 = 59,
    kTexFormatLast = 61,
    // Internal 32-bit layout with bytes A, B, G, R; only image records use it.
    kTexFormatABGR32Internal = 1000,
};

bool IsValidTextureFormat(TextureFormat format);
bool IsCompressedTextureFormat(TextureFormat format);
bool IsPVRTCFormat(TextureFormat format);
bool IsASTCFormat(TextureFormat format);
// Block edge in texels of an ASTC format (4, 5, 6, 8, 10 or 12); 0 for other formats.
int GetASTCBlockSize(TextureFormat format);
bool HasAlphaTextureFormat(TextureFormat format);
bool IsFloatTextureFormat(TextureFormat format);
bool IsHalfTextureFormat(TextureFormat format);

// 0 for block formats and codes outside 0-61 (the internal code 1000 answers 4).
int GetBytesPerPixel(TextureFormat format);
int64_t GetRowBytes(int width, TextureFormat format);
// 4 for the 4x4 block formats, 1 otherwise.
int GetTextureFormatBlockSize(TextureFormat format);
int GetTextureFormatAlignment(TextureFormat format);
// Bytes of one 4x4 (or ASTC) block: 8 or 16; 0 for formats without blocks.
int GetBlockBytes(TextureFormat format);
int GetTextureDataPadding(TextureFormat format);
constexpr int GetImageAllocationPadding() { return 16; }

int ComputeMipLevelCount(int width, int height, int depth);
int64_t ComputeImageSize(int width, int height, TextureFormat format);
int64_t ComputeMipChainSize(int width, int height, TextureFormat format, int levelCount);
int64_t ComputeFullMipChainSize(int width, int height, TextureFormat format);
