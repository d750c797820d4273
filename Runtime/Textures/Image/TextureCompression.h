#pragma once
// Encoders of 32-bit RGBA pixels (bytes R, G, B, A) into block-compressed formats: DXT1 and DXT5
// through libsquish, PVRTC 4 bits per pixel (RGB and RGBA) with the engine's own encoder.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Textures/Image/TextureFormat.h"

// True for the formats the encoders below write.
bool CanCompressTextureFormat(TextureFormat format);

// Encodes one level of width x height pixels into ComputeImageSize(width, height, format) bytes at
// destination. PVRTC needs power-of-two sides; levels smaller than its 8 x 8 minimum are encoded
// as the level repeated over the minimum, which decodes back to the level. False, with nothing
// written, for a format CanCompressTextureFormat refuses or a size the format cannot hold.
bool CompressTextureLevel(TextureFormat format, int width, int height, const uint8_t* rgba, uint8_t* destination);

// A chain of levelCount levels, each after the one above it (RGBA in, the format's levels out).
bool CompressMipChain(TextureFormat format, int width, int height, int levelCount, const uint8_t* rgba,
                      std::vector<uint8_t>& compressed);
