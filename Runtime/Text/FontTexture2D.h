#pragma once
// The glyph texture of dynamic fonts as a 2D texture: an 8-bit alpha texture without mip maps whose
// pixels stay on the CPU side; each glyph also goes to the device as a sub-rectangle while a device
// exists.

#include "Runtime/Text/Font.h"

class Texture2DFontTextureServices : public FontTextureServices
{
public:
    bool IsGlyphTexture(Texture& texture) override;
    bool UsesCPUImage() override;
    int GetMaxTextureSize() override;
    bool PrepareGlyphTexture(Texture& texture, int width, int height) override;
    void WriteGlyphPixels(Texture& texture, int x, int y, int width, int height, const uint8_t* pixels) override;
    void ApplyGlyphTexture(Texture& texture) override;
    Texture* CreateGlyphTexture() override;
};

Texture2DFontTextureServices& GetTexture2DFontTextureServices();
