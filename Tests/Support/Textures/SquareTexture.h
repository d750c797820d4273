#pragma once
// The sprite tests' texture: 16 x 16 RGBA32, transparent but for an opaque white square (4..11, 4..11).
#include "Runtime/Graphics/Texture2D.h"

#include <vector>

inline void PaintOpaqueSquare(Texture2D& texture)
{
    texture.InitTexture(16, 16, kTexFormatRGBA32, 0);
    std::vector<ColorRGBA32> pixels(256, ColorRGBA32(0, 0, 0, 0));
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            pixels[size_t(y * 16 + x)] = ColorRGBA32(255, 255, 255, 255);
    texture.SetPixels32(0, pixels.data(), 256);
}
