// Laying out 10,000 characters of mixed rich text with warm glyphs, against a loop that only sums the
// FreeType advances of the same characters.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <string>
#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontGlyph.h"
#include "Runtime/Text/FontTexture2D.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Tools/BoxFont/BoxFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

using TextRenderingPrivate::Font;

namespace
{
struct TextBenchState
{
    Font* font = nullptr;
    std::vector<uint16_t> text;
};

TextBenchState& TextBench()
{
    static TextBenchState state;
    static bool done = false;
    if (done)
        return state;
    done = true;
    EngineStartup startup;
    startup.registerClasses = {&RegisterShaderClasses, &RegisterTextureClasses, &RegisterFontClass};
    startup.lastStage = kEngineStartClasses;
    StartEngine(startup);
    InitializeFontClass();
    SetFontTextureServices(&GetTexture2DFontTextureServices());

    static const std::vector<uint8_t> file = WriteBoxFont(MakeStandardBoxFont("Bench Box"));
    Font* font = static_cast<Font*>(ProduceObject(ClassID_Font, 0, kMemBaseObject, kCreateObjectDefault));
    font->SetConvertCase(kDynamicFontConvertCase);
    font->SetFontSize(16);
    font->SetFontData(file.data(), file.size());
    font->SetFontNames({"Bench Box"});
    font->SetTexture(GetTexture2DFontTextureServices().CreateGlyphTexture());
    font->PostLoad(0);
    state.font = font;

    const std::string piece = "Hello <b>World</b> <color=#ff0000ff>abc</color> 123 <i>Zz</i>\n";
    std::string all;
    while (all.size() < 10000)
        all += piece;
    all.resize(10000);
    state.text.assign(all.begin(), all.end());
    return state;
}

void BM_TextGenerateMixedRichText10k(benchmark::State& s)
{
    TextBenchState& bench = TextBench();
    dynamic_array<UIVertex> vertices(kMemTempAlloc);
    vertices.resize_initialized(bench.text.size() * 4 + 4, MakeDefaultUIVertex());
    for (auto _ : s)
    {
        TextMeshGenerator generator(bench.text.data(), int(bench.text.size()), *bench.font, ColorRGBA32(0, 0, 0, 255), 0,
                                    0.0f, FLT_MAX, true, 0, 1.0f, 1.0f, 1.0f, kTextAlignLeft, 4, true, false, vertices);
        generator.Prepare();
        benchmark::DoNotOptimize(generator.Generate());
    }
    s.SetItemsProcessed(int64_t(s.iterations()) * int64_t(bench.text.size()));
}
BENCHMARK(BM_TextGenerateMixedRichText10k);

void BM_FreeTypeAdvanceSum10k(benchmark::State& s)
{
    TextBenchState& bench = TextBench();
    FT_Face face = bench.font->GetFaceCache().GetOwnFace(FontFaceKey("Bench Box", 0));
    FT_Set_Char_Size(face, 0, 16 * 64, 72, 72);
    for (auto _ : s)
    {
        long sum = 0;
        for (uint16_t c : bench.text)
        {
            const FT_UInt index = FT_Get_Char_Index(face, c);
            if (index != 0 && FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING) == 0)
                sum += face->glyph->advance.x;
        }
        benchmark::DoNotOptimize(sum);
    }
    s.SetItemsProcessed(int64_t(s.iterations()) * int64_t(bench.text.size()));
}
BENCHMARK(BM_FreeTypeAdvanceSum10k);
} // namespace

ZORVO_BENCHMARK_MAIN()
