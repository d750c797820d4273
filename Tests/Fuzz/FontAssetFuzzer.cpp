// Reads any bytes as a stored font asset (the first byte picks the byte order), then runs what
// loading and drawing text do with it: post-load (the embedded font file opens, metrics, the glyph
// texture resets), glyph requests, lookups, a layout, and writes it back.
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/QuietConsole.h"
#include "Tests/Fuzz/StoredObjectRead.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

using TextRenderingPrivate::Font;

namespace
{
// A 2D texture whose texels live in memory.
class FontFuzzTexture : public Texture
{
public:
    explicit FontFuzzTexture(int memLabel) : Texture(memLabel) {}
    int GetClassID() const override { return ClassID_Texture2D; }
    static Object* ProduceInstance(int memLabel, int) { return ConstructObject<FontFuzzTexture>(memLabel); }
    bool HasMipMap() const override { return false; }
    int GetDimension() const override { return 2; }
    int GetDataWidth() const override { return width; }
    int GetDataHeight() const override { return height; }
    void ApplySettings() override {}
    int width = 0, height = 0;
    std::vector<uint8_t> texels;
};

class FontFuzzTextureServices : public FontTextureServices
{
public:
    bool IsGlyphTexture(Texture& texture) override { return texture.GetClassID() == ClassID_Texture2D; }
    bool UsesCPUImage() override { return false; }
    int GetMaxTextureSize() override { return 1024; }
    bool PrepareGlyphTexture(Texture& texture, int width, int height) override
    {
        FontFuzzTexture& t = static_cast<FontFuzzTexture&>(texture);
        t.width = width;
        t.height = height;
        t.texels.assign(size_t(width) * size_t(height), 0);
        return true;
    }
    void WriteGlyphPixels(Texture& texture, int x, int y, int width, int height, const uint8_t* pixels) override
    {
        FontFuzzTexture& t = static_cast<FontFuzzTexture&>(texture);
        if (x < 0 || y < 0 || x + width > t.width || y + height > t.height)
            __builtin_trap(); // a glyph outside its texture is a fault
        for (int row = 0; row < height; ++row)
            std::memcpy(&t.texels[size_t(y + row) * size_t(t.width) + size_t(x)], pixels + size_t(row) * size_t(width),
                        size_t(width));
    }
    void ApplyGlyphTexture(Texture&) override {}
    Texture* CreateGlyphTexture() override
    {
        return static_cast<Texture*>(ProduceObject(ClassID_Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    }
};

template<class Transfer>
void ReadFont(Font& font, const uint8_t* data, size_t size)
{
    ReadFieldsFromBytes<Transfer>(font, data, size);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FontFuzzTextureServices services;
    StartQuietly([] {
        EngineStartup startup;
        startup.registerClasses = {&RegisterFontClass, [] {
                                       SetClassImplementation(ClassID_Texture2D, &FontFuzzTexture::ProduceInstance,
                                                              int(sizeof(FontFuzzTexture)));
                                   }};
        startup.lastStage = kEngineStartClasses;
        StartEngine(startup);
        InitializeFontClass();
        SetFontTextureServices(&services);
    });
    if (size < 1)
        return 0;
    Font* font = static_cast<Font*>(ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
    if (data[0] & 1)
        ReadFont<SwappedReadTransfer>(*font, data + 1, size - 1);
    else
        ReadFont<ReadTransfer>(*font, data + 1, size - 1);
    // References in the stored data name nothing here; the font gets a texture of its own.
    font->SetTexture(services.CreateGlyphTexture());
    font->SetMaterial(nullptr);
    font->SetFallbackFonts({});
    font->PostLoad(1);

    static const uint16_t kText[] = {'H', 'e', 'l', 'l', 'o', ' ', '<', 'b', '>', 'W', '<', '/', 'b', '>', 0x4E2D, 0xD800, '\t', '\n', 'A', 'V'};
    const int count = int(sizeof(kText) / sizeof(kText[0]));
    font->RequestCharacters(kText, count, 0, 0, FormatChanges(kMemTempAlloc));
    font->RequestCharacters(kText, count, 40, 3, FormatChanges(kMemTempAlloc));
    for (int i = 0; i < count; ++i)
    {
        Rectf vert, uv;
        bool flipped;
        font->GetCharacterRenderInfo(kText[i], 0, 0, vert, uv, flipped);
        (void)font->GetCharacterAdvance(kText[i], 0, 0);
        (void)font->HasCharacter(kText[i], 0, 0);
    }
    (void)font->GetCharacterIndexAtWidth(kText, count, 0, 0, 50.0f);
    dynamic_array<UIVertex> vertices(kMemTempAlloc);
    vertices.resize_initialized(size_t(count) * 4 + 4, MakeDefaultUIVertex());
    TextMeshGenerator layout(kText, count, *font, ColorRGBA32(255, 255, 255, 255), 0, 30.0f, 100.0f, true, 0, 1.0f,
                             1.0f, 1.0f, kTextAlignCenter, 4, true, false, vertices);
    if (layout.Prepare())
        layout.Generate();
    (void)layout.GetTextBounds();

    dynamic_array<uint8_t> out = WriteFields(*font, 0, kMemTempAlloc);

    Texture* texture = font->GetTexture();
    DeleteObject(font);
    if (texture != nullptr)
        DeleteObject(texture);
    return 0;
}
