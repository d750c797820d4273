#include "Runtime/Text/FontGlyph.h"

#include "Runtime/Text/FontFaces.h"
#include "Runtime/Utilities/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
FT_Bitmap gConversionBitmap;
bool gConversionBitmapCreated = false;

constexpr int kMaxGlyphSize = 500;
} // namespace

int GetFontLoadFlags(int renderingMode)
{
    switch (renderingMode)
    {
        case kFontRenderingSmooth:
        case kFontRenderingOSDefault:
            return FT_LOAD_NO_HINTING;
        case kFontRenderingHintedSmooth:
            return FT_LOAD_DEFAULT;
        case kFontRenderingHintedRaster:
            return FT_LOAD_TARGET_MONO;
        default:
            ErrorString("Unknown font rendering mode.");
            return FT_LOAD_NO_HINTING;
    }
}

namespace
{
// Sets the synthetic style and the size on the face; false when the size cannot be set.
bool PrepareFace(FT_Face face, int size, int style)
{
    FT_Matrix matrix;
    matrix.xx = ((style & kFaceStyleBold) && !(face->style_flags & FT_STYLE_FLAG_BOLD)) ? 0x14000 : 0x10000;
    matrix.xy = ((style & kFaceStyleItalic) && !(face->style_flags & FT_STYLE_FLAG_ITALIC)) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    FT_Set_Transform(face, &matrix, nullptr);
    return FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 72, 72) == 0;
}

bool RenderGlyphIndex(FT_Face face, FT_UInt index, int renderingMode, float ascent, GlyphBitmap& out);
} // namespace

bool RenderMissingGlyphOnFace(FT_Face face, int size, int style, int renderingMode, float ascent, GlyphBitmap& out)
{
    if (face == nullptr)
        return false;
    size = std::clamp(size, 0, kMaxGlyphSize);
    return PrepareFace(face, size, style) && RenderGlyphIndex(face, 0, renderingMode, ascent, out);
}

bool RenderGlyphOnFace(FT_Face face, uint32_t character, int size, int style, int renderingMode, float ascent,
                       GlyphBitmap& out)
{
    if (face == nullptr)
        return false;
    if (size < 0)
        size = 0;
    if (size > kMaxGlyphSize)
        size = kMaxGlyphSize;

    if (!PrepareFace(face, size, style))
        return false;
    const FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0)
        return false;
    return RenderGlyphIndex(face, index, renderingMode, ascent, out);
}

namespace
{
bool RenderGlyphIndex(FT_Face face, FT_UInt index, int renderingMode, float ascent, GlyphBitmap& out)
{
    const int loadFlags = GetFontLoadFlags(renderingMode);
    if (FT_Load_Glyph(face, index, loadFlags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        // Refuse oversized glyphs before FreeType allocates their bitmap.
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        const double width = (double(box.xMax) - double(box.xMin)) / 64.0;
        const double height = (double(box.yMax) - double(box.yMin)) / 64.0;
        if (width > double(kMaxGlyphBitmapSide) + 2.0 || height > double(kMaxGlyphBitmapSide) + 2.0)
            return false;
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP)
    {
        if (FT_Render_Glyph(slot, FT_Render_Mode((loadFlags >> 16) & 15)) != 0)
            return false;
    }

    const FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->width > kMaxGlyphBitmapSide || bitmap->rows > kMaxGlyphBitmapSide)
        return false;

    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        if (!gConversionBitmapCreated)
        {
            FT_Bitmap_New(&gConversionBitmap);
            gConversionBitmapCreated = true;
        }
        if (FT_Bitmap_Convert(GetFreeTypeLibrary(), bitmap, &gConversionBitmap, 4) != 0)
            return false;
        bitmap = &gConversionBitmap;
        const int grays = gConversionBitmap.num_grays;
        if (grays != 256 && grays > 1)
        {
            const double scale = 255.0 / double(grays - 1);
            const int stride = std::abs(gConversionBitmap.pitch);
            for (unsigned row = 0; row < gConversionBitmap.rows; ++row)
            {
                uint8_t* line = gConversionBitmap.buffer + size_t(row) * size_t(stride);
                for (unsigned x = 0; x < gConversionBitmap.width; ++x)
                {
                    const double v = scale * line[x];
                    line[x] = uint8_t(v > 255.0 ? 255 : int(v));
                }
            }
        }
    }

    out.width = bitmap->width;
    out.rows = bitmap->rows;
    out.pitch = bitmap->pitch;
    out.vertX = float(slot->bitmap_left);
    out.vertY = float(slot->bitmap_top) - ascent;
    out.vertWidth = float(bitmap->width);
    out.vertHeight = -float(bitmap->rows);
    out.advance = float(std::floor(double(slot->advance.x) / 64.0 + 0.5));
    out.pixels = (bitmap->width != 0 && bitmap->rows != 0) ? bitmap->buffer : nullptr;
    return true;
}
} // namespace

void ReleaseGlyphConversionBitmap()
{
    if (gConversionBitmapCreated && GetFreeTypeLibrary() != nullptr)
        FT_Bitmap_Done(GetFreeTypeLibrary(), &gConversionBitmap);
    gConversionBitmapCreated = false;
}
