#pragma once
// The blitter's internal view of an image and its pixel layouts; only the image sources include this.

#include <cstdint>

#include "Runtime/Textures/Image/Image.h"

enum PixelLayoutKind
{
    kLayoutPacked = 0,
    kLayoutAlphaOnly = 1,
    kLayoutFloat = 2,
    kLayoutHalf = 3,
};

struct PixelLayout
{
    TextureFormat format;
    int bytes;
    int kind;
    // Red, green, blue, alpha. Packed: masks of the little-endian pixel word. Float and half: one-bit
    // markers of the component index (1, 2, 4, 8), 0 when absent.
    uint32_t masks[4];
    int bits[4];
    int topBit[4];
    // Float and half: component index per channel, -1 when absent; components per pixel.
    int component[4];
    int components;
};

struct PixelView
{
    int64_t width = 0;
    int64_t height = 0;
    int64_t rowBytes = 0;
    const PixelLayout* layout = nullptr;
    uint8_t* data = nullptr;

    bool Usable() const { return width > 0 && height > 0 && data != nullptr && layout != nullptr; }
    uint8_t* Row(int64_t y) const { return data + y * rowBytes; }
};

// A view with a block of its own of (1 + width x height) pixels, freed with the view.
struct OwnedPixelView : PixelView
{
    OwnedPixelView(int64_t w, int64_t h, const PixelLayout* l);
    ~OwnedPixelView();
    OwnedPixelView(const OwnedPixelView&) = delete;
    OwnedPixelView& operator=(const OwnedPixelView&) = delete;
};

const PixelLayout* GetImagePixelLayout(TextureFormat format);
PixelView MakePixelView(const ImageDescriptor& image);
inline bool IsFloatOrHalfLayout(const PixelLayout* l) { return l->kind == kLayoutFloat || l->kind == kLayoutHalf; }

void BlitPixelViews(const PixelView& destination, const PixelView& source, uint32_t mode);
void ClearPixelView(const PixelView& view, const uint8_t colour[4], int channelMask);
void FlipPixelViewY(const PixelView& view);
void BlitPixelViewAt(const PixelView& destination, int64_t x, int64_t y, const PixelView& source);

// The float and half path (blits in which either side is a float or half layout).
void BlitFloatPixelViews(const PixelView& destination, const PixelView& source, uint32_t mode);

// Integer pixel words.
inline uint32_t ReadPixelWord(const uint8_t* p, int bytes)
{
    switch (bytes)
    {
    case 1: return p[0];
    case 2: return uint32_t(p[0]) | uint32_t(p[1]) << 8;
    case 3: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    default: return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
}

inline void WritePixelWord(uint8_t* p, int bytes, uint32_t v)
{
    p[0] = uint8_t(v);
    if (bytes > 1) p[1] = uint8_t(v >> 8);
    if (bytes > 2) p[2] = uint8_t(v >> 16);
    if (bytes > 3) p[3] = uint8_t(v >> 24);
}

// Reads the four channels of a packed pixel widened to 8 bits (missing colour 0, missing alpha 255).
void UnpackPixel8(const PixelLayout* layout, const uint8_t* pixel, uint8_t rgba[4]);
// Packs 8-bit channels into a packed pixel (each channel keeps its top bits).
void PackPixel8(const PixelLayout* layout, uint8_t* pixel, const uint8_t rgba[4]);
