#include "Runtime/Text/FontGlyphPacker.h"

#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cstring>

uint32_t NextPowerOfTwo(uint32_t value)
{
    uint32_t p = 1;
    while (p < value && p < 0x80000000u)
        p <<= 1;
    return p;
}

FontGlyphPacker::FontGlyphPacker() : m_Used(kMemFont), m_BucketHeads(kMemFont), m_BucketNodes(kMemFont)
{
    m_BucketHeads.resize_uninitialized(size_t(kBucketsPerSide) * kBucketsPerSide);
    ResetPacker();
}

void FontGlyphPacker::ResetPacker()
{
    m_Used.clear();
    m_BucketNodes.clear();
    std::fill(m_BucketHeads.begin(), m_BucketHeads.end(), -1);
    m_Free.clear();
    m_Free.insert(std::make_pair(0, 0));
    m_Current = m_Free.begin();
}

int FontGlyphPacker::BucketOf(int coordinate)
{
    return std::clamp(coordinate >> kBucketShift, 0, kBucketsPerSide - 1);
}

// Files the rectangle in every bucket its pixels touch (a zero-wide or zero-tall one in the bucket
// of its position, where a rectangle around it would find it).
void FontGlyphPacker::FileUsedRect(int32_t index)
{
    const GlyphPackRect& r = m_Used[size_t(index)];
    const int x1 = BucketOf(r.width > 0 ? r.x + r.width - 1 : r.x);
    const int y1 = BucketOf(r.height > 0 ? r.y + r.height - 1 : r.y);
    for (int by = BucketOf(r.y); by <= y1; ++by)
        for (int bx = BucketOf(r.x); bx <= x1; ++bx)
        {
            int32_t& head = m_BucketHeads[size_t(by) * kBucketsPerSide + size_t(bx)];
            m_BucketNodes.push_back(BucketNode{index, head});
            head = int32_t(m_BucketNodes.size() - 1);
        }
}

bool FontGlyphPacker::RectFitsInCell(const GlyphPackRect& r) const
{
    if (r.x < 0 || r.y < 0)
        return false;
    if (int64_t(r.x) + r.width > int64_t(m_CellSize) || int64_t(r.y) + r.height > int64_t(m_CellSize))
        return false;
    // Every used rectangle that overlaps r shares a bucket with r's range.
    const int x1 = BucketOf(r.width > 0 ? r.x + r.width - 1 : r.x);
    const int y1 = BucketOf(r.height > 0 ? r.y + r.height - 1 : r.y);
    for (int by = BucketOf(r.y); by <= y1; ++by)
        for (int bx = BucketOf(r.x); bx <= x1; ++bx)
            for (int32_t n = m_BucketHeads[size_t(by) * kBucketsPerSide + size_t(bx)]; n >= 0;
                 n = m_BucketNodes[size_t(n)].next)
            {
                const GlyphPackRect& used = m_Used[size_t(m_BucketNodes[size_t(n)].rect)];
                if (r.x < used.x + used.width && used.x < r.x + r.width && r.y < used.y + used.height &&
                    used.y < r.y + r.height)
                    return false;
            }
    return true;
}

bool FontGlyphPacker::Place(int w, int h, GlyphPackRect& inCell, int& u, int& v)
{
    if (w < 0 || h < 0)
        return false;
    // A rectangle larger than a cell fits in none of them: fail at once rather than emptying every
    // remaining cell in turn (millions of them when the cells are tiny and the texture large).
    if (uint64_t(w) > m_CellSize || uint64_t(h) > m_CellSize)
        return false;
    for (;;)
    {
        const bool fromFirst = m_Current == m_Free.begin();
        for (auto it = m_Current; it != m_Free.end(); ++it)
        {
            GlyphPackRect rect{it->first, it->second, w, h};
            if (!RectFitsInCell(rect))
                continue;
            for (GlyphPackRect moved = rect; moved.x - 1 >= 1;)
            {
                --moved.x;
                if (!RectFitsInCell(moved))
                    break;
                rect = moved;
            }
            for (GlyphPackRect moved = rect; moved.y - 1 >= 1;)
            {
                --moved.y;
                if (!RectFitsInCell(moved))
                    break;
                rect = moved;
            }
            m_Used.push_back(rect);
            FileUsedRect(int32_t(m_Used.size() - 1));
            m_Current = m_Free.erase(it);
            m_Free.insert(std::make_pair(rect.x + w, rect.y));
            m_Free.insert(std::make_pair(rect.x, rect.y + h));
            const uint64_t d = uint64_t(m_CellIndex) * m_CellSize;
            u = int(uint64_t(rect.x) + d % m_TextureWidth);
            v = int(uint64_t(rect.y) + uint64_t(m_CellSize) * (d / m_TextureWidth));
            inCell = rect;
            return true;
        }
        if (!fromFirst)
        {
            m_Current = m_Free.begin();
            continue;
        }
        const uint64_t cells = uint64_t(m_TextureWidth / m_CellSize) * uint64_t(m_TextureHeight / m_CellSize);
        if (uint64_t(m_CellIndex) + 1 >= cells)
            return false;
        ++m_CellIndex;
        ResetPacker();
    }
}

void FontGlyphPacker::Grow(int largestSize)
{
    if (m_TextureWidth < m_TextureHeight)
        m_TextureWidth *= 2;
    else
        m_TextureHeight *= 2;
    const uint32_t wanted = NextPowerOfTwo(uint32_t(std::max(0, std::min(largestSize, 500))) * 4);
    m_CellSize = std::min(m_TextureWidth, std::max(m_CellSize, wanted));
}

bool FontGlyphPacker::ClampToMaximum(int maxTextureSize, const char* fontName)
{
    const uint32_t maximum = uint32_t(std::max(1, std::min(maxTextureSize, 4096)));
    if (m_TextureWidth <= maximum && m_TextureHeight <= maximum)
        return true;
    ErrorString(Format("Failed to update dynamic font (%s) texture; all the needed characters do not fit onto a "
                       "single texture (max size %i). Try using less text or a smaller font size.",
                       fontName, int(maximum)));
    m_TextureWidth = maximum;
    m_TextureHeight = maximum;
    m_CellSize = std::min(m_CellSize, maximum);
    return false;
}

void FontGlyphPacker::ResetForFontSize(int fontSize)
{
    ResetPacker();
    m_CellIndex = 0;
    const uint32_t wanted = NextPowerOfTwo(uint32_t(std::max(0, std::min(fontSize, 500))) * 8);
    m_CellSize = std::min(m_TextureWidth, std::max(m_CellSize, wanted));
}

bool OrientGlyphBitmap(const uint8_t* src, int width, int rows, int pitch, dynamic_array<uint8_t>& dst,
                       int& outWidth, int& outRows)
{
    if (width < 0 || rows < 0 || pitch < width || (src == nullptr && width * rows != 0))
    {
        dst.clear();
        outWidth = 0;
        outRows = 0;
        return false;
    }
    if (width > rows)
    {
        dst.resize_uninitialized(size_t(width) * size_t(rows));
        // Source row j, column i goes to row W-1-i, column H-1-j of an H-wide image.
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < width; ++i)
                dst[size_t(width - 1 - i) * size_t(rows) + size_t(rows - 1 - j)] = src[size_t(j) * size_t(pitch) + size_t(i)];
        outWidth = rows;
        outRows = width;
        return true;
    }
    dst.resize_uninitialized(size_t(width) * size_t(rows));
    for (int j = 0; j < rows; ++j)
        std::memcpy(dst.data() + size_t(j) * size_t(width), src + size_t(j) * size_t(pitch), size_t(width));
    outWidth = width;
    outRows = rows;
    return false;
}
