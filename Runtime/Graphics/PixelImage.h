#pragma once
// A picture in memory: width x height pixels of 8-bit RGBA (format 4) or 8-bit RGB (format 3), row 0
// first, and its PNG writer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Memory/MemoryLabels.h"

enum PixelImageFormat
{
    kImageFormatRGB24 = 3,
    kImageFormatRGBA32 = 4,
};

class PixelImage
{
public:
    explicit PixelImage(MemLabelIdentifier label = kMemTexture);
    ~PixelImage();
    PixelImage(const PixelImage&) = delete;
    PixelImage& operator=(const PixelImage&) = delete;

    // Allocates the pixels (zeroed); false for an unknown format or when no memory is left.
    bool Init(int width, int height, int format);
    // Converts the image when the size or the format differs from its own (RGBA and RGB between each
    // other; a size change keeps the overlapping pixels).
    void ReformatInPlace(int width, int height, int format);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetFormat() const { return m_Format; }
    int GetBytesPerPixel() const { return m_Format == kImageFormatRGBA32 ? 4 : 3; }
    size_t GetRowBytes() const { return size_t(m_Width) * size_t(GetBytesPerPixel()); }
    uint8_t* GetPixels() { return m_Pixels; }
    const uint8_t* GetPixels() const { return m_Pixels; }
    uint8_t* GetRow(int y) { return m_Pixels + size_t(y) * GetRowBytes(); }
    const uint8_t* GetRow(int y) const { return m_Pixels + size_t(y) * GetRowBytes(); }
    bool HasAlpha() const { return m_Format == kImageFormatRGBA32; }

private:
    void Free();

    MemLabelIdentifier m_Label;
    int m_Width;
    int m_Height;
    int m_Format;
    uint8_t* m_Pixels;
};

// Encodes the image as PNG (RGBA with alpha, else RGB; row 0 is the file's first row) and writes it to
// the path through the engine's file accessor. False when encoding produced nothing or the file could not be written.
bool WriteImageAsPNG(const PixelImage& image, const std::string& path);
