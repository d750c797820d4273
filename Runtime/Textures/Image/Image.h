#pragma once
// Image records: ImageDescriptor, a view of pixels it does not own, and PixelImage, which owns them.
// Row 0 is the first row in memory; the engine's textures keep the bottom row of a picture there.
// The blitter copies, converts, scales (nearest or bilinear), clears and flips images one row at a time.

#include <cstddef>
#include <cstdint>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Textures/Image/ImageDescriptor.h"
#include "Runtime/Textures/Image/TextureFormat.h"

// True for the formats an image record may hold pixels of: 1-8, 13-21, 23 and 1000.
bool IsValidImageFormat(TextureFormat format);

// Keeps the data pointer only for a non-null pointer, a positive size and a valid image format.
void ImageDescriptorInit(ImageDescriptor& image, TextureFormat format, int width, int height, int rowBytes, void* data);
inline ImageDescriptor MakeImageDescriptor(TextureFormat format, int width, int height, int rowBytes, void* data)
{
    ImageDescriptor image;
    ImageDescriptorInit(image, format, width, height, rowBytes, data);
    return image;
}

class PixelImage : public ImageDescriptor
{
public:
    explicit PixelImage(MemLabelIdentifier label = kMemTexture) : m_Label(label) {}
    PixelImage(int width, int height, TextureFormat format, MemLabelIdentifier label = kMemTexture);
    ~PixelImage();
    PixelImage(const PixelImage&) = delete;
    PixelImage& operator=(const PixelImage&) = delete;

    // Allocates height x rowBytes + 16 bytes (contents undefined) for a valid size and format; else no data.
    void Init(int width, int height, TextureFormat format);
    // Changes size and format; keeps the block when it is large enough (exactly as large with exact).
    // Pixels are never converted.
    void Reformat(int width, int height, TextureFormat format, bool exact);
    // Converts the source (which may be this image) into a new block of the given size and format.
    void ConvertFrom(const ImageDescriptor& source, int width, int height, TextureFormat format, uint32_t mode);
    void SetSizeAndFormat(int width, int height, TextureFormat format, uint32_t mode);
    // Makes this image an exact copy of the source's size, format and pixels.
    void Assign(const ImageDescriptor& source);

    // Modes 0 copy or convert, 1 nearest, 2 bilinear, 3 and above the high-quality rescale.
    static void BlitImage(const ImageDescriptor& destination, const ImageDescriptor& source, bool sRGB, uint32_t mode);
    static void Blit(const ImageDescriptor& destination, const ImageDescriptor& source, uint32_t mode)
    {
        BlitImage(destination, source, false, mode);
    }

    MemLabelIdentifier GetLabel() const { return m_Label; }
    // Hands the block to the caller (who frees it with FreeWithLabel and this image's label).
    uint8_t* ReleaseData();

private:
    void Free();
    MemLabelIdentifier m_Label;
};

// Modes above 2 become 0.
void BlitImageDirect(const ImageDescriptor& destination, const ImageDescriptor& source, uint32_t mode);
void FlipImageY(const ImageDescriptor& image);
// colour: bytes r, g, b, a; channel mask bit 0 the colour channels, bit 1 alpha.
void ClearImage(const ImageDescriptor& image, const uint8_t colour[4], int channelMask);
void BlitImageAt(const ImageDescriptor& destination, int x, int y, const ImageDescriptor& source);
// The part of the image inside (x, y, width, height); a negative origin shortens the rectangle.
ImageDescriptor GetSubImage(const ImageDescriptor& image, int x, int y, int width, int height);

// The engine's float-to-half converter (rounding half up) and the exact half-to-float table.
uint16_t FloatToHalf(float value);
float HalfToFloat(uint16_t half);
// Truncates the mantissa (the conversion pixel writes use).
uint16_t ConvertFloatToHalfTruncating(float value);
