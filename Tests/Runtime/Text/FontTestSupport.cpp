#include "Tests/Runtime/Text/FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Text/FontFaces.h"

bool MemoryFontTextureServices::PrepareGlyphTexture(Texture& texture, int width, int height)
{
    MemoryGlyphTexture& target = static_cast<MemoryGlyphTexture&>(texture);
    ++target.prepares;
    if (target.width != width || target.height != height)
    {
        target.width = width;
        target.height = height;
        target.texels.assign(size_t(width) * size_t(height), 0xCD);
    }
    return true;
}

void MemoryFontTextureServices::WriteGlyphPixels(Texture& texture, int x, int y, int width, int height,
                                                 const uint8_t* pixels)
{
    MemoryGlyphTexture& target = static_cast<MemoryGlyphTexture&>(texture);
    ++target.writes;
    ASSERT_GE(x, 0);
    ASSERT_GE(y, 0);
    ASSERT_LE(x + width, target.width);
    ASSERT_LE(y + height, target.height);
    for (int row = 0; row < height; ++row)
        std::memcpy(&target.texels[size_t(y + row) * size_t(target.width) + size_t(x)], pixels + size_t(row) * size_t(width),
                    size_t(width));
}

Texture* MemoryFontTextureServices::CreateGlyphTexture()
{
    return static_cast<Texture*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
}

MemoryFontTextureServices& GetMemoryFontTextureServices()
{
    static MemoryFontTextureServices services;
    return services;
}

Font* NewDynamicTestFont(const std::vector<uint8_t>& fontFile, int fontSize, const std::vector<std::string>& names)
{
    Font* font = static_cast<Font*>(ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
    font->SetConvertCase(kDynamicFontConvertCase);
    font->SetFontSize(fontSize);
    font->SetFontData(fontFile.data(), fontFile.size());
    std::vector<std::string> list = names;
    if (list.empty())
        list.push_back("Unused Name");
    font->SetFontNames(list);
    font->SetTexture(GetMemoryFontTextureServices().CreateGlyphTexture());
    font->PostLoad(0);
    return font;
}

Font* NewStaticTestFont(const std::vector<CharacterInfo>& glyphs, int fontSize, float lineSpacing, float ascent)
{
    Font* font = static_cast<Font*>(ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
    font->SetFontSize(fontSize);
    font->SetLineSpacing(lineSpacing);
    font->SetAscent(ascent);
    font->SetCharacterRects(glyphs.data(), glyphs.size());
    return font;
}

std::vector<uint16_t> FontTestUtf16(const std::string& ascii)
{
    return std::vector<uint16_t>(ascii.begin(), ascii.end());
}

namespace
{
void ImplementMemoryGlyphTexture()
{
    SetClassImplementation(ClassID_Texture2D, &MemoryGlyphTexture::ProduceInstance, int(sizeof(MemoryGlyphTexture)));
}

class FontTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        EngineStartup startup;
        startup.registerClasses = {&RegisterFontClass, &ImplementMemoryGlyphTexture, &RegisterMaterialClass, &RegisterMeshClass};
        startup.lastStage = kEngineStartClasses;
        StartEngine(startup);
        InitializeFontClass();
        SetFontTextureServices(&GetMemoryFontTextureServices());
    }
    void TearDown() override
    {
        SetFontTextureServices(nullptr);
        CleanupFontClass();
    }
};
::testing::Environment* const gFontTestEnvironment = ::testing::AddGlobalTestEnvironment(new FontTestEnvironment());
} // namespace
