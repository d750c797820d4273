#pragma once
// Operations over image records: the high-quality rescale, mip generation, padded copies of
// compressed blocks, DXT1 to DXT5 expansion, border filling and the HDR decode values.

#include <cstdint>

#include "Runtime/Textures/Image/TextureFormat.h"

struct ImageDescriptor;

struct HDRDecodeValues
{
    float x, y, z, w;
};

constexpr float kLinearHDRDecodeValue = 34.493244f; // 0x4209F915

// stb_image_resize over both images (the destination must be in the source's format); returns the
// library's status (1 success).
int RescaleImageHighQuality(const ImageDescriptor& source, const ImageDescriptor& destination, bool sRGB);
// Fills levels 1 .. n-1 of a chain whose level 0 is filled; depth above 1 for volume images.
void GenerateMipmaps(uint8_t* data, int width, int height, int depth, TextureFormat format);
void CopyCompressedBlocksPadded(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
                                uint8_t* destination, int destinationWidth, int destinationHeight, bool zeroFill);
void ExpandDXT1ToDXT5(const uint8_t* source, int width, int height, uint8_t* destination, int destinationWidth);
// Copies the last used column and row outward over the unused part of the image.
void FillImageBorder(const ImageDescriptor& image, int usedWidth, int usedHeight);
HDRDecodeValues GetHDRDecodeValues(int usageMode, bool linear);
HDRDecodeValues GetHDRDecodeValuesScaled(int usageMode, bool linear, float intensity);
