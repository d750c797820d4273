#pragma once
// Rasterising one character of a FreeType face to 8-bit grey pixels.

#include <cstdint>

struct FT_FaceRec_;
typedef struct FT_FaceRec_* FT_Face;

enum FontRenderingMode
{
    kFontRenderingSmooth = 0,
    kFontRenderingHintedSmooth = 1,
    kFontRenderingHintedRaster = 2,
    kFontRenderingOSDefault = 3
};

// Glyphs larger than this on either side are refused.
constexpr uint32_t kMaxGlyphBitmapSide = 4096;

struct GlyphBitmap
{
    uint32_t width = 0;
    uint32_t rows = 0;
    int pitch = 0;
    // 8-bit grey rows of pitch bytes; null for a glyph without pixels (a space). Valid until the next
    // glyph is rendered.
    const uint8_t* pixels = nullptr;
    float vertX = 0.0f, vertY = 0.0f, vertWidth = 0.0f, vertHeight = 0.0f;
    float advance = 0.0f;
};

int GetFontLoadFlags(int renderingMode);

// Renders the character on the face at size pixels (72 dpi) with bold (1) and italic (2) synthesised when
// the face lacks them. ascent places the quad below the line top. False when no glyph is produced; out
// is then untouched.
bool RenderGlyphOnFace(FT_Face face, uint32_t character, int size, int style, int renderingMode, float ascent,
                       GlyphBitmap& out);

// Renders the face's missing-glyph mark (its glyph 0, a box in the usual fonts) as above: what a text
// shows for a character no face can draw, where it would otherwise leave nothing.
bool RenderMissingGlyphOnFace(FT_Face face, int size, int style, int renderingMode, float ascent, GlyphBitmap& out);

// Frees the process-wide bitmap used for format conversions (font class clean-up).
void ReleaseGlyphConversionBitmap();
