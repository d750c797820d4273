#pragma once
// Decoders of the block-compressed texture formats to 32-bit RGBA pixels (bytes R, G, B, A):
// DXT1/3/5, PVRTC 2 and 4 bits, ETC1, ETC2 (RGB, 1-bit alpha, RGBA), EAC R11/RG11 (unsigned and
// signed), ATC RGB and RGBA, and ASTC LDR of every block size the format table lists.

#include <cstddef>
#include <cstdint>

#include "Runtime/Textures/Image/TextureFormat.h"

// Decodes one level of width x height texels from source (sourceSize bytes) into destination, whose
// rows hold destinationWidth pixels; destinationWidth x destinationHeight pixels are written, the
// level's texels clipped to that size. False with an error logged when the format is not a block
// format, the size is not one the format can hold (PVRTC needs powers of two) or the source is
// shorter than the level; nothing is written then.
bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const void* source, size_t sourceSize,
                                   int destinationWidth, int destinationHeight, void* destination);

// PVRTC (formats 30-33) into rows of destinationPitch pixels; false for any other format. The caller
// checks the size: power-of-two dimensions and at least blocks x 8 bytes of source.
bool DecompressPVRTC(TextureFormat format, int width, int height, const void* source, int destinationPitch, void* destination);
// Where block (bx, by) of a PVRTC level of blocksX x blocksY blocks is stored, in 8-byte blocks.
uint32_t PVRTCBlockIndex(int bx, int by, int blocksX, int blocksY);

// One 4x4 block into 16 RGBA pixels, row by row; formats 10-12, 34-36 and 41-47.
bool DecompressBlock4x4(TextureFormat format, const uint8_t* block, uint8_t rgba[64]);
