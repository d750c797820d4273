#pragma once
// Single pixels and rectangles of images in every readable format: writes with wrap or clamp
// addressing, bilinear sampling at normalised coordinates, and rectangle reads, which decode
// block-compressed images first.

#include <cstddef>
#include <cstdint>

#include "Runtime/Textures/Image/TextureFormat.h"

struct ColorRGBA32;
struct ColorRGBAf;
struct ImageDescriptor;

void SetPixel32InFormat(uint8_t* pixel, const ColorRGBA32& colour, TextureFormat format);
void SetPixelColorInFormat(uint8_t* pixel, const ColorRGBAf& colour, TextureFormat format);
// The output keeps its value when the format is not readable.
void GetPixel32InFormat(const uint8_t* pixel, TextureFormat format, ColorRGBA32& out);
void GetPixelColorInFormat(const uint8_t* pixel, TextureFormat format, ColorRGBAf& out);

void SetImagePixel(const ImageDescriptor& image, int x, int y, bool clamp, const ColorRGBAf& colour);
ColorRGBAf GetImagePixel(const ImageDescriptor& image, int x, int y);

// dataSize bounds the reads of block-compressed data (the level's size).
ColorRGBAf GetImagePixelAddressed(const uint8_t* data, size_t dataSize, int width, int height, TextureFormat format,
                                  bool clamp, int x, int y);
ColorRGBAf GetPixelBilinear(const uint8_t* data, size_t dataSize, int width, int height, TextureFormat format, bool clamp,
                            float u, float v);
bool GetPixelsRect(const uint8_t* data, size_t dataSize, int width, int height, TextureFormat format, int x, int y, int w,
                   int h, ColorRGBAf* out);
bool GetPixels32Rect(const uint8_t* data, size_t dataSize, int width, int height, TextureFormat format, int x, int y,
                     int w, int h, ColorRGBA32* out);

// Decodes the block-aligned region around the rectangle into RGBA bytes. The block (freed by the caller
// with FreeWithLabel and kMemTexture) holds `blockWidth` pixels per row; the rectangle starts at
// (offsetX, offsetY) in it. Null when the data cannot be decoded.
uint8_t* DecompressImageRect(const uint8_t* data, size_t dataSize, int width, int height, TextureFormat format, int x,
                             int y, int w, int h, int& blockWidth, int& offsetX, int& offsetY);
