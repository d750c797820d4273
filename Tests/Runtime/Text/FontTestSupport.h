#pragma once
// The font class started over a glyph texture kept in memory, so tests read back every texel a font
// writes. Fonts for exact pixels come from the box-font generator.

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Text/Font.h"

#include <cstdint>
#include <string>
#include <vector>

using TextRenderingPrivate::Font;

// A 2D texture whose texels live in memory.
class MemoryGlyphTexture : public Texture
{
public:
    static constexpr int kClassID = ClassID_Texture2D;
    explicit MemoryGlyphTexture(int memLabel) : Texture(memLabel) {}
    int GetClassID() const override { return ClassID_Texture2D; }
    static Object* ProduceInstance(int memLabel, int) { return ConstructObject<MemoryGlyphTexture>(memLabel); }

    bool HasMipMap() const override { return false; }
    int GetDimension() const override { return 2; }
    int GetDataWidth() const override { return width; }
    int GetDataHeight() const override { return height; }
    void ApplySettings() override {}

    uint8_t At(int x, int y) const { return texels[size_t(y) * size_t(width) + size_t(x)]; }

    int width = 0;
    int height = 0;
    int prepares = 0;
    int writes = 0;
    int applies = 0;
    std::vector<uint8_t> texels;
};

class MemoryFontTextureServices : public FontTextureServices
{
public:
    bool IsGlyphTexture(Texture& texture) override { return texture.GetClassID() == ClassID_Texture2D; }
    bool UsesCPUImage() override { return cpuImage; }
    int GetMaxTextureSize() override { return maxTextureSize; }
    bool PrepareGlyphTexture(Texture& texture, int width, int height) override;
    void WriteGlyphPixels(Texture& texture, int x, int y, int width, int height, const uint8_t* pixels) override;
    void ApplyGlyphTexture(Texture& texture) override { ++static_cast<MemoryGlyphTexture&>(texture).applies; }
    Texture* CreateGlyphTexture() override;

    bool cpuImage = false;
    int maxTextureSize = 4096;
};

MemoryFontTextureServices& GetMemoryFontTextureServices();

// A dynamic font over the given font file bytes with a memory texture; names default to the file's.
Font* NewDynamicTestFont(const std::vector<uint8_t>& fontFile, int fontSize, const std::vector<std::string>& names = {});
// A static font whose glyphs are the given records.
Font* NewStaticTestFont(const std::vector<CharacterInfo>& glyphs, int fontSize, float lineSpacing, float ascent);
std::vector<uint16_t> FontTestUtf16(const std::string& ascii);
