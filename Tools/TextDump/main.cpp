// textdump: renders a string with the engine's text path (dynamic font, rich text, fallback fonts,
// layout) into a PNG file.
//
//   textdump "Hello <b>World</b> 中文" [-size 24] [-font Arial] [-width 0] [-plain] [-o out.png]

#include "Classes/Engine/SystemFontServices.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/FontTexture2D.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Utilities/UTFConversion.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using TextRenderingPrivate::Font;

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: textdump TEXT [-size N] [-font NAME] [-width W] [-plain] [-o out.png]\n");
    return 2;
}

struct TextDumpOptions
{
    std::string text;
    int size = 24;
    std::string font = "Arial";
    float width = 0.0f;
    bool richText = true;
    std::string output = "textdump.png";
};

bool ParseOptions(int argc, char** argv, TextDumpOptions& options)
{
    bool haveText = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "-size" && hasValue)
            options.size = std::atoi(argv[++i]);
        else if (arg == "-font" && hasValue)
            options.font = argv[++i];
        else if (arg == "-width" && hasValue)
            options.width = float(std::atof(argv[++i]));
        else if (arg == "-o" && hasValue)
            options.output = argv[++i];
        else if (arg == "-plain")
            options.richText = false;
        else if (!haveText && (arg.empty() || arg[0] != '-' || arg == "-"))
        {
            options.text = arg;
            haveText = true;
        }
        else
            return false;
    }
    return haveText && options.size > 0 && options.size <= kMaxFontSize;
}

// The texel of the glyph texture under a texture coordinate (nearest).
uint8_t SampleGlyph(const uint8_t* texels, int width, int height, float u, float v)
{
    const int x = std::clamp(int(std::floor(u * float(width))), 0, width - 1);
    const int y = std::clamp(int(std::floor(v * float(height))), 0, height - 1);
    return texels[size_t(y) * size_t(width) + size_t(x)];
}
} // namespace

int main(int argc, char** argv)
{
    TextDumpOptions options;
    if (!ParseOptions(argc, argv, options))
        return Usage();

    EngineStartup startup;
    startup.registerClasses = {&RegisterShaderClasses, &RegisterTextureClasses, &RegisterFontClass};
    startup.lastStage = kEngineStartClasses;
    StartEngine(startup);
    InitializeFontClass();
    InstallSystemFontServices();
    SetFontTextureServices(&GetTexture2DFontTextureServices());

    Font* font = TextRenderingPrivate::CreateDynamicFont({options.font}, options.size);
    if (font == nullptr || font->GetTexture() == nullptr)
    {
        std::fprintf(stderr, "textdump: could not create a font\n");
        return 1;
    }

    std::vector<uint16_t> text(options.text.size() + 1);
    int units = 0;
    ConvertUTF8toUTF16(options.text.data(), options.text.size(), text.data(), units);
    text.resize(size_t(units));

    dynamic_array<UIVertex> vertices(kMemTempAlloc);
    vertices.resize_initialized(text.size() * 4 + 4, MakeDefaultUIVertex());
    TextMeshGenerator generator(text.data(), units, *font, ColorRGBA32(0, 0, 0, 255), 0, options.width, FLT_MAX,
                                options.richText, 0, 1.0f, 1.0f, 1.0f, kTextAlignLeft, 4, true, false, vertices);
    generator.Prepare();
    generator.Generate();
    const Rectf bounds = generator.GetTextBounds();

    Texture2D* texture = static_cast<Texture2D*>(font->GetTexture());
    const uint8_t* texels = texture->GetRawImageData();
    const int textureWidth = texture->GetDataWidth(), textureHeight = texture->GetDataHeight();
    if (texels == nullptr)
    {
        std::fprintf(stderr, "textdump: the glyph texture has no pixels\n");
        return 1;
    }

    const int margin = 4;
    const int width = std::max(1, int(std::ceil(bounds.width)) + 2 * margin);
    const int height = std::max(1, int(std::ceil(bounds.height)) + 2 * margin);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 255);

    // Each glyph quad: vertex 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left (y down).
    for (int q = 0; q + 4 <= generator.GetVertexCount(); q += 4)
    {
        const UIVertex* v = &vertices[size_t(q)];
        const float x0 = v[0].position.x, y0 = v[0].position.y, x1 = v[2].position.x, y1 = v[2].position.y;
        if (!(x1 > x0) || !(y1 > y0))
            continue;
        for (int py = int(std::floor(y0)); py < int(std::ceil(y1)); ++py)
        {
            for (int px = int(std::floor(x0)); px < int(std::ceil(x1)); ++px)
            {
                const int ox = px + margin, oy = py + margin;
                if (ox < 0 || oy < 0 || ox >= width || oy >= height)
                    continue;
                const float s = (float(px) + 0.5f - x0) / (x1 - x0), t = (float(py) + 0.5f - y0) / (y1 - y0);
                const float u = (1 - s) * (1 - t) * v[0].uv0.x + s * (1 - t) * v[1].uv0.x + s * t * v[2].uv0.x +
                                (1 - s) * t * v[3].uv0.x;
                const float w = (1 - s) * (1 - t) * v[0].uv0.y + s * (1 - t) * v[1].uv0.y + s * t * v[2].uv0.y +
                                (1 - s) * t * v[3].uv0.y;
                const float a = float(SampleGlyph(texels, textureWidth, textureHeight, u, w)) / 255.0f *
                                (float(v[0].color.a) / 255.0f);
                uint8_t* out = &pixels[(size_t(oy) * size_t(width) + size_t(ox)) * 4];
                const uint8_t colour[3] = {v[0].color.r, v[0].color.g, v[0].color.b};
                for (int c = 0; c < 3; ++c)
                    out[c] = uint8_t(std::lround(float(out[c]) * (1.0f - a) + float(colour[c]) * a));
            }
        }
    }

    // Image records keep their bottom row first.
    std::vector<uint8_t> bottomUp(pixels.size());
    for (int row = 0; row < height; ++row)
        std::memcpy(&bottomUp[size_t(height - 1 - row) * size_t(width) * 4], &pixels[size_t(row) * size_t(width) * 4],
                    size_t(width) * 4);
    dynamic_array<uint8_t> png(kMemTempAlloc);
    if (!WritePNG(bottomUp.data(), width, height, width * 4, kTexFormatRGBA32, png, &AppendImageBytes))
    {
        std::fprintf(stderr, "textdump: PNG encoding failed\n");
        return 1;
    }
    FILE* file = std::fopen(options.output.c_str(), "wb");
    if (file == nullptr || std::fwrite(png.data(), 1, png.size(), file) != png.size())
    {
        std::fprintf(stderr, "textdump: cannot write %s\n", options.output.c_str());
        if (file != nullptr)
            std::fclose(file);
        return 1;
    }
    std::fclose(file);
    std::printf("%s: %d x %d\n", options.output.c_str(), width, height);
    return 0;
}
