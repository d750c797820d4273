// Feeds any bytes to the font-file path: the embedded face is opened, its line metrics are read and a
// few characters are rasterised in every rendering mode and style. Seeds: box-font-gen output.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontGlyph.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/QuietConsole.h"

namespace
{
void QuietLog(const char*, const char*, const char*, int, const char*, int, int, int) {}
} // namespace

uint32_t gPixelSum = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly([] {
        SetLogFinalHook(&QuietLog);
        InitializeFontClass();
    });
    FontFaceCache cache;
    FontFaceCacheList fallbacks(kMemFont);
    std::vector<std::string> names = {"Fuzz"};
    float ascent = 0.0f, lineSpacing = 0.0f;
    LoadFontFaces(cache, data, size, names, 16, fallbacks, ascent, lineSpacing);
    FT_Face face = cache.GetOwnFace(FontFaceKey(names.front(), 0));
    if (face == nullptr)
        return 0;
    const uint32_t characters[] = {' ', 'A', 'g', 0x4E2D, 0xFFFD};
    int mode = 0;
    for (uint32_t c : characters)
    {
        for (int style = 0; style < 4; ++style)
        {
            GlyphBitmap glyph;
            if (RenderGlyphOnFace(face, c, 8 + 13 * style, style, mode++ % 4, ascent, glyph) && glyph.pixels)
            {
                // Touch every pixel the glyph reports.
                uint32_t sum = 0;
                for (uint32_t y = 0; y < glyph.rows; ++y)
                    for (uint32_t x = 0; x < glyph.width; ++x)
                        sum += glyph.pixels[size_t(y) * size_t(glyph.pitch) + x];
                gPixelSum += sum;
            }
        }
    }
    return 0;
}
