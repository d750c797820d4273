// Seeds for FontAssetFuzzer: stored font assets (a static font with glyphs and kerning, dynamic fonts
// embedding box fonts), each prefixed with the read-mode byte.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Text/Font.h"
#include "Tools/BoxFont/BoxFont.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

using TextRenderingPrivate::Font;

namespace
{
void WriteSeed(const std::string& folder, const char* name, Font& font)
{
    const dynamic_array<uint8_t> out = WriteFields(font, 0, kMemTempAlloc);
    const std::string path = folder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    const uint8_t mode = 0;
    std::fwrite(&mode, 1, 1, file);
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: FontCorpusGenerator FOLDER\n");
        return 2;
    }
    EngineStartup startup;
    startup.registerClasses = {&RegisterFontClass};
    startup.lastStage = kEngineStartClasses;
    StartEngine(startup);

    Font* font = static_cast<Font*>(ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
    std::vector<CharacterInfo> glyphs(3);
    for (int i = 0; i < 3; ++i)
    {
        glyphs[size_t(i)].index = uint32_t('A' + i);
        glyphs[size_t(i)].width = 7.0f;
        glyphs[size_t(i)].vert = Rectf(0, 0, 6, -8);
        glyphs[size_t(i)].uv = Rectf(0.1f * float(i), 0.5f, 0.1f, -0.1f);
    }
    font->SetCharacterRects(glyphs.data(), glyphs.size());
    const KerningPair pairs[] = {{{'A', 'V'}, -1.0f}};
    font->SetKerningValues(pairs, 1);
    font->SetFontSize(12);
    WriteSeed(argv[1], "static-font", *font);

    const std::vector<uint8_t> box = WriteBoxFont(MakeStandardBoxFont("Seed Box"));
    font->SetCharacterRects(nullptr, 0);
    font->SetConvertCase(kDynamicFontConvertCase);
    font->SetFontData(box.data(), box.size());
    font->SetFontNames({"Seed Box"});
    font->SetFontSize(16);
    WriteSeed(argv[1], "dynamic-font", *font);

    BoxFontDescription bold = MakeStandardBoxFont("Seed Box");
    bold.bold = true;
    bold.styleName = "Bold";
    const std::vector<uint8_t> collection = WriteBoxFontCollection({MakeStandardBoxFont("Seed Box"), bold});
    font->SetFontData(collection.data(), collection.size());
    font->SetCharacterPadding(1);
    font->SetCharacterSpacing(2);
    WriteSeed(argv[1], "dynamic-collection", *font);
    DeleteObject(font);
    return 0;
}
