#pragma once
// Where a dynamic font's glyphs go in its texture: the texture is split into square cells filled one
// after the other; inside the current cell glyph rectangles are placed at free corner points.

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/StlAllocator.h"

#include <cstdint>
#include <set>

struct GlyphPackRect
{
    int x = 0, y = 0, width = 0, height = 0;
};

class FontGlyphPacker
{
public:
    FontGlyphPacker();

    uint32_t GetTextureWidth() const { return m_TextureWidth; }
    uint32_t GetTextureHeight() const { return m_TextureHeight; }
    uint32_t GetCellSize() const { return m_CellSize; }
    uint32_t GetCellIndex() const { return m_CellIndex; }

    // Finds room for a w x h rectangle, moving on to the next cell when the current one is full. On
    // success gives the rectangle in the cell and its texture position (u, v); false when every cell is
    // used up.
    bool Place(int w, int h, GlyphPackRect& inCell, int& u, int& v);

    // Doubles the narrower side (the height when equal) and widens the cells for glyphs of largestSize.
    void Grow(int largestSize);
    // Clamps the texture to the maximum (min(maxTextureSize, 4096)); false, with the error logged for
    // the font, when it was larger.
    bool ClampToMaximum(int maxTextureSize, const char* fontName);
    // Starts again at the first cell, the cells sized for the font size.
    void ResetForFontSize(int fontSize);
    void ResetPacker();

    bool RectFitsInCell(const GlyphPackRect& rect) const;

private:
    struct PointOrder
    {
        bool operator()(const std::pair<int, int>& a, const std::pair<int, int>& b) const
        {
            const int64_t sa = int64_t(a.first) + a.second, sb = int64_t(b.first) + b.second;
            return sa != sb ? sa < sb : a.first < b.first;
        }
    };
    typedef std::set<std::pair<int, int>, PointOrder, stl_allocator<std::pair<int, int>, kMemFont>> PointSet;

    // Used rectangles are also filed in a grid of square buckets over the cell, so that a fit test
    // looks only at rectangles near the one tested: packing stays fast with thousands of glyphs.
    static constexpr int kBucketShift = 5;
    static constexpr int kBucketsPerSide = 128; // covers 4,096 pixels; beyond, the edge buckets
    struct BucketNode
    {
        int32_t rect;
        int32_t next;
    };
    static int BucketOf(int coordinate);
    void FileUsedRect(int32_t index);

    uint32_t m_TextureWidth = 256;
    uint32_t m_TextureHeight = 256;
    uint32_t m_CellSize = 1;
    uint32_t m_CellIndex = 0;
    dynamic_array<GlyphPackRect> m_Used;
    dynamic_array<int32_t> m_BucketHeads;
    dynamic_array<BucketNode> m_BucketNodes;
    PointSet m_Free;
    PointSet::iterator m_Current;
};

// Rotates a glyph wider than tall into dst (H wide, W tall, pitch H) or copies rows of pitch > W tightly.
// Returns true when rotated (the record's flipped flag).
bool OrientGlyphBitmap(const uint8_t* src, int width, int rows, int pitch, dynamic_array<uint8_t>& dst,
                       int& outWidth, int& outRows);

uint32_t NextPowerOfTwo(uint32_t value);
