#include "Runtime/Textures/Image/TextureFormat.h"

#include <algorithm>

namespace
{
const int kBytesPerPixel[62] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2,      // 0-9
    0, 0, 0, 2, 4, 2, 4, 8, 4, 8,       // 10-19
    16, 2, 0, 12, 0, 0, 0, 0, 0, 0,     // 20-29
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // 30-39
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // 40-49
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // 50-59
    0, 0,                               // 60-61
};

int64_t BlockCount(int width, int height, int block)
{
    return int64_t((int64_t(width) + block - 1) / block) * int64_t((int64_t(height) + block - 1) / block);
}
} // namespace

bool IsValidTextureFormat(TextureFormat f)
{
    return (f >= 1 && f <= 22) || (f >= 30 && f <= 36) || (f >= 41 && f <= 61);
}

bool IsCompressedTextureFormat(TextureFormat f)
{
    return (f >= 10 && f <= 12) || (f >= 30 && f <= 36) || (f >= 41 && f <= 47) || (f >= 48 && f <= 59);
}

bool IsPVRTCFormat(TextureFormat f) { return f >= 30 && f <= 33; }
bool IsASTCFormat(TextureFormat f) { return f >= 48 && f <= 59; }

int GetASTCBlockSize(TextureFormat f)
{
    static const int kSizes[6] = {4, 5, 6, 8, 10, 12};
    if (!IsASTCFormat(f))
        return 0;
    return kSizes[(f - 48) % 6];
}

bool HasAlphaTextureFormat(TextureFormat f)
{
    switch (f)
    {
    case 1: case 2: case 4: case 5: case 6: case 9: case 11: case 12: case 13: case 14: case 17: case 20:
    case 31: case 33: case 36: case 46: case 47:
        return true;
    default:
        return f >= 54 && f <= 59;
    }
}

bool IsFloatTextureFormat(TextureFormat f) { return f == 6 || f == 18 || f == 19 || f == 20 || f == 23; }
bool IsHalfTextureFormat(TextureFormat f) { return f == 15 || f == 16 || f == 17; }

int GetBytesPerPixel(TextureFormat f)
{
    if (f == kTexFormatABGR32Internal)
        return 4;
    if (f < 0 || f > 61)
        return 0;
    return kBytesPerPixel[f];
}

int64_t GetRowBytes(int width, TextureFormat f) { return int64_t(width) * GetBytesPerPixel(f); }

int GetTextureFormatBlockSize(TextureFormat f)
{
    if ((f >= 10 && f <= 12) || (f >= 34 && f <= 36) || (f >= 41 && f <= 47))
        return 4;
    return 1;
}

int GetTextureFormatAlignment(TextureFormat f)
{
    if (f == 30 || f == 31)
        return 16;
    if (f == 32 || f == 33)
        return 8;
    return GetTextureFormatBlockSize(f);
}

int GetBlockBytes(TextureFormat f)
{
    switch (f)
    {
    case 10: case 34: case 35: case 41: case 42: case 45: case 46:
        return 8;
    case 11: case 12: case 36: case 43: case 44: case 47:
        return 16;
    default:
        return IsASTCFormat(f) ? 16 : 0;
    }
}

int GetTextureDataPadding(TextureFormat f) { return IsCompressedTextureFormat(f) ? 0 : GetBytesPerPixel(f); }

int ComputeMipLevelCount(int width, int height, int depth)
{
    unsigned largest = unsigned(std::max(std::max(width, height), std::max(depth, 0)));
    int count = 0;
    while (largest != 0)
    {
        ++count;
        largest >>= 1;
    }
    return count;
}

int64_t ComputeImageSize(int width, int height, TextureFormat f)
{
    if (width < 0 || height < 0)
        return 0;
    switch (f)
    {
    case 30: case 31:
        return (int64_t(std::max(width, 16)) * 2 * std::max(height, 8) + 7) / 8;
    case 32: case 33:
        return (int64_t(std::max(width, 8)) * 4 * std::max(height, 8) + 7) / 8;
    default:
        break;
    }
    // The 4x4 block formats, ETC and EAC included, count whole blocks: a 6x6 ETC level is 4 blocks.
    if (GetTextureFormatBlockSize(f) == 4)
        return BlockCount(width, height, 4) * GetBlockBytes(f);
    if (IsASTCFormat(f))
        return BlockCount(width, height, GetASTCBlockSize(f)) * 16;
    return int64_t(height) * int64_t(width) * GetBytesPerPixel(f);
}

int64_t ComputeMipChainSize(int width, int height, TextureFormat f, int levelCount)
{
    if (width <= 0 || height <= 0 || levelCount <= 0)
        return 0;
    int64_t total = 0;
    for (int i = 0; i < levelCount && i < 32; ++i)
        total += ComputeImageSize(std::max(1, width >> i), std::max(1, height >> i), f);
    return total;
}

int64_t ComputeFullMipChainSize(int width, int height, TextureFormat f)
{
    return ComputeMipChainSize(width, height, f, ComputeMipLevelCount(width, height, 1));
}
