#pragma once
// The character table of a font: every glyph record, the lookups text layout reads, the character
// index conversion, and the conversion of grid fonts from old data.

#include "Runtime/Math/Rect.h"
#include "Runtime/Memory/DynamicArray.h"

#include <cstdint>
#include <utility>
#include <vector>

constexpr int kDynamicFontConvertCase = -2;
constexpr int kMaxFontSize = 500;
// Grid fonts with more cells than this are refused.
constexpr int kMaxGridFontCells = 65536;

// The character a UTF-16 unit of a text stands for: a high surrogate followed by its low one is the
// character beyond the units (an emoji) the pair encodes, drawn on the pair's first unit; every other
// unit, a pair's second one included, is itself.
inline int CharacterAtUnit(const uint16_t* text, int count, int index)
{
    const int unit = text[index];
    if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < count && text[index + 1] >= 0xDC00 && text[index + 1] <= 0xDFFF)
        return 0x10000 + ((unit - 0xD800) << 10) + (text[index + 1] - 0xDC00);
    return unit;
}

struct CharacterInfo
{
    uint32_t index = 0;
    Rectf uv;
    Rectf vert;
    float width = 0.0f; // advance in pixels
    int size = 0;       // 0: the font's own size
    int style = 0;
    int lastUsedFrame = 0;
    bool flipped = false;

    static const char* GetTypeString() { return "CharacterInfo"; }
    static constexpr bool kAllowTransferOptimization = false;
    static constexpr bool kMightContainPPtr = false;
    // The stored form: index, uv, vert, width and flipped (size, style and frame are not stored).
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(index, "index");
        transfer.Transfer(uv, "uv");
        transfer.Transfer(vert, "vert");
        transfer.Transfer(width, "width");
        // Stored as a "bool" byte; any non-zero byte reads as true.
        uint8_t flippedByte = flipped ? 1 : 0;
        transfer.TransferWithTypeString(flippedByte, "flipped", "bool");
        flipped = flippedByte != 0;
        transfer.Align();
    }
};

// A float size (serialized data, scripts) as a pixel size: NaN gives 0, the rest is truncated and held
// to 0..500.
int SaturateFontSize(float size);

class FontCharacterTable
{
public:
    FontCharacterTable();

    int fontSize = 0;
    int asciiStartOffset = 0;
    int convertCase = 0;
    float kerning = 1.0f;
    bool IsDynamic() const { return convertCase == kDynamicFontConvertCase; }

    int ConvertCharacter(int character) const;

    dynamic_array<CharacterInfo>& GetCharacterRects() { return m_Rects; }
    const dynamic_array<CharacterInfo>& GetCharacterRects() const { return m_Rects; }
    void SetCharacterRects(const CharacterInfo* rects, size_t count);
    void RebuildCharacterLookup();
    // Appends a record and enters it in its lookup.
    void AddCharacter(const CharacterInfo& info);
    // Empties the records and both lookups.
    void ClearCharacters();

    void GetCharacterRenderInfo(int character, int size, int style, Rectf& vert, Rectf& uv, bool& flipped) const;
    // A present glyph is stamped with frame as its last use.
    bool HasCharacterInTexture(int character, int size, int style, int frame);
    bool HasCharacter(int character, int size, int style, int frame);
    float GetCharacterAdvance(int character, int size, int style) const;

    // The 256 entries of the ASCII table (an entry whose width is 0 counts as absent).
    const CharacterInfo* GetAsciiTable() const { return m_Ascii; }
    // The glyph cache in key order (glyphs outside the ASCII table).
    const dynamic_array<CharacterInfo>& GetGlyphCache() const { return m_Cache; }

private:
    struct Key
    {
        uint32_t index;
        int size;
        int style;
    };
    Key MakeKey(int character, int size, int style) const;
    void StoreCharacterLookup(const CharacterInfo& info);
    size_t LowerBound(const Key& key) const;
    const CharacterInfo* FindInCache(const Key& key) const;
    const CharacterInfo* Find(int character, int size, int style) const;

    CharacterInfo m_Ascii[256];
    dynamic_array<CharacterInfo> m_Cache;
    dynamic_array<CharacterInfo> m_Rects;
};

// Kerning pairs (previous, current) with their offsets, sorted by previous, then current, each compared
// as its full unsigned 16-bit code.
typedef std::pair<std::pair<uint16_t, uint16_t>, float> KerningPair;

// Binary search of the sorted pair table; false when the pair is absent.
bool KerningTableFind(const KerningPair* pairs, size_t count, uint16_t previous, uint16_t current, float& value);

// x times the font size divided by the line spacing; 0 when the line spacing is 0 or not a number.
float FontSizePerLineSpacing(float x, int fontSize, float lineSpacing);

// Appends the records of a grid font of countX by countY cells (old data) and marks the pixel scale as
// pending (minus countX). Counts of 0 or less, or more than kMaxGridFontCells cells, are refused: false,
// nothing changes. perCharacterKerning holds (character code, advance) pairs.
bool ConvertGridFont(int countX, int countY, const std::vector<std::pair<int, float>>& perCharacterKerning,
                     int asciiStartOffset, dynamic_array<CharacterInfo>& rects, float& pixelScale);

// Finishes a pending grid-font pixel scale against the width of the font's texture (0: no texture).
void FinishGridFontScale(float& pixelScale, int textureWidth, dynamic_array<CharacterInfo>& rects,
                         float& lineSpacing);
