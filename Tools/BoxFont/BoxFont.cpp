#include "Tools/BoxFont/BoxFont.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace
{
struct Writer
{
    std::vector<uint8_t> bytes;
    void U8(uint8_t v) { bytes.push_back(v); }
    void U16(uint16_t v) { U8(uint8_t(v >> 8)); U8(uint8_t(v)); }
    void I16(int16_t v) { U16(uint16_t(v)); }
    void U32(uint32_t v) { U16(uint16_t(v >> 16)); U16(uint16_t(v)); }
    void Zero(size_t n) { bytes.insert(bytes.end(), n, 0); }
    void Pad4() { while (bytes.size() % 4) U8(0); }
};

uint32_t Checksum(const std::vector<uint8_t>& data)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < data.size(); i += 4)
    {
        uint32_t word = 0;
        for (size_t j = 0; j < 4; ++j)
            word = (word << 8) | (i + j < data.size() ? data[i + j] : 0);
        sum += word;
    }
    return sum;
}

std::vector<BoxGlyph> SortedGlyphs(const BoxFontDescription& d)
{
    std::vector<BoxGlyph> glyphs = d.glyphs;
    std::sort(glyphs.begin(), glyphs.end(),
              [](const BoxGlyph& a, const BoxGlyph& b) { return a.character < b.character; });
    return glyphs;
}

bool HasBox(const BoxGlyph& g)
{
    return g.xMax > g.xMin && g.yMax > g.yMin;
}

std::map<std::string, std::vector<uint8_t>> BuildTables(const BoxFontDescription& d)
{
    const std::vector<BoxGlyph> glyphs = SortedGlyphs(d);
    const uint16_t numGlyphs = uint16_t(glyphs.size() + 1); // glyph 0 is .notdef, empty
    std::map<std::string, std::vector<uint8_t>> tables;

    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    uint16_t advanceMax = 0;
    for (const BoxGlyph& g : glyphs)
    {
        advanceMax = std::max(advanceMax, g.advance);
        if (!HasBox(g))
            continue;
        xMin = std::min(xMin, g.xMin);
        yMin = std::min(yMin, g.yMin);
        xMax = std::max(xMax, g.xMax);
        yMax = std::max(yMax, g.yMax);
    }

    // glyf and loca
    Writer glyf, loca;
    loca.U32(0);
    loca.U32(0); // .notdef
    for (const BoxGlyph& g : glyphs)
    {
        if (HasBox(g))
        {
            glyf.I16(1);
            glyf.I16(g.xMin);
            glyf.I16(g.yMin);
            glyf.I16(g.xMax);
            glyf.I16(g.yMax);
            glyf.U16(3);  // end point of the contour
            glyf.U16(0);  // no instructions
            for (int i = 0; i < 4; ++i)
                glyf.U8(1); // on curve, 16-bit coordinates
            // Clockwise: (xMin, yMin), (xMin, yMax), (xMax, yMax), (xMax, yMin).
            const int16_t xs[4] = {g.xMin, g.xMin, g.xMax, g.xMax};
            const int16_t ys[4] = {g.yMin, g.yMax, g.yMax, g.yMin};
            int16_t px = 0, py = 0;
            for (int i = 0; i < 4; ++i)
            {
                glyf.I16(int16_t(xs[i] - px));
                px = xs[i];
            }
            for (int i = 0; i < 4; ++i)
            {
                glyf.I16(int16_t(ys[i] - py));
                py = ys[i];
            }
            glyf.Pad4();
        }
        loca.U32(uint32_t(glyf.bytes.size()));
    }
    tables["glyf"] = glyf.bytes;
    tables["loca"] = loca.bytes;

    Writer head;
    head.U32(0x00010000);
    head.U32(0x00010000);
    head.U32(0); // checksum adjustment, filled below
    head.U32(0x5F0F3CF5);
    head.U16(0x000B);
    head.U16(d.unitsPerEm);
    head.Zero(16); // created, modified
    head.I16(xMin);
    head.I16(yMin);
    head.I16(xMax);
    head.I16(yMax);
    head.U16(uint16_t((d.bold ? 1 : 0) | (d.italic ? 2 : 0)));
    head.U16(8);
    head.I16(2);
    head.I16(1); // long offsets
    head.I16(0);
    tables["head"] = head.bytes;

    Writer hhea;
    hhea.U32(0x00010000);
    hhea.I16(d.ascender);
    hhea.I16(d.descender);
    hhea.I16(d.lineGap);
    hhea.U16(advanceMax);
    hhea.I16(xMin);
    hhea.I16(0);
    hhea.I16(xMax);
    hhea.I16(1);
    hhea.I16(0);
    hhea.I16(0);
    hhea.Zero(8);
    hhea.I16(0);
    hhea.U16(numGlyphs);
    tables["hhea"] = hhea.bytes;

    Writer maxp;
    maxp.U32(0x00010000);
    maxp.U16(numGlyphs);
    maxp.U16(4);
    maxp.U16(1);
    maxp.U16(0);
    maxp.U16(0);
    maxp.U16(2);
    maxp.Zero(18);
    tables["maxp"] = maxp.bytes;

    Writer hmtx;
    hmtx.U16(0);
    hmtx.I16(0);
    for (const BoxGlyph& g : glyphs)
    {
        hmtx.U16(g.advance);
        hmtx.I16(HasBox(g) ? g.xMin : 0);
    }
    tables["hmtx"] = hmtx.bytes;

    // cmap: one format 4 subtable (Windows, Unicode BMP), one segment per character.
    std::vector<BoxGlyph> mapped;
    for (const BoxGlyph& g : glyphs)
        if (g.character < 0xFFFF)
            mapped.push_back(g);
    const uint16_t segCount = uint16_t(mapped.size() + 1);
    Writer sub;
    sub.U16(4);
    sub.U16(uint16_t(16 + 8 * segCount));
    sub.U16(0);
    sub.U16(uint16_t(segCount * 2));
    uint16_t searchRange = 2, entrySelector = 0;
    while (searchRange * 2 <= segCount * 2)
    {
        searchRange = uint16_t(searchRange * 2);
        ++entrySelector;
    }
    sub.U16(searchRange);
    sub.U16(entrySelector);
    sub.U16(uint16_t(segCount * 2 - searchRange));
    for (const BoxGlyph& g : mapped)
        sub.U16(uint16_t(g.character));
    sub.U16(0xFFFF);
    sub.U16(0);
    for (const BoxGlyph& g : mapped)
        sub.U16(uint16_t(g.character));
    sub.U16(0xFFFF);
    for (const BoxGlyph& g : mapped)
    {
        size_t index = 1 + size_t(&g - mapped.data());
        for (size_t i = 0; i < glyphs.size(); ++i)
            if (glyphs[i].character == g.character)
                index = i + 1;
        sub.U16(uint16_t(index - g.character));
    }
    sub.U16(1);
    for (size_t i = 0; i < segCount; ++i)
        sub.U16(0);
    Writer cmap;
    cmap.U16(0);
    cmap.U16(1);
    cmap.U16(3);
    cmap.U16(1);
    cmap.U32(12);
    cmap.bytes.insert(cmap.bytes.end(), sub.bytes.begin(), sub.bytes.end());
    tables["cmap"] = cmap.bytes;

    // name: family, style, full name and PostScript name in UTF-16BE.
    const std::string fullName = d.familyName + " " + d.styleName;
    std::string postScript;
    for (char c : d.familyName + "-" + d.styleName)
        if (c != ' ')
            postScript.push_back(c);
    const std::pair<uint16_t, std::string> names[] = {
        {1, d.familyName}, {2, d.styleName}, {4, fullName}, {6, postScript}};
    Writer name, strings;
    name.U16(0);
    name.U16(4);
    name.U16(6 + 12 * 4);
    for (const auto& entry : names)
    {
        name.U16(3);
        name.U16(1);
        name.U16(0x409);
        name.U16(entry.first);
        name.U16(uint16_t(entry.second.size() * 2));
        name.U16(uint16_t(strings.bytes.size()));
        for (char c : entry.second)
            strings.U16(uint8_t(c));
    }
    name.bytes.insert(name.bytes.end(), strings.bytes.begin(), strings.bytes.end());
    tables["name"] = name.bytes;

    Writer post;
    post.U32(0x00030000);
    post.U32(d.italic ? uint32_t(-12 << 16) : 0);
    post.I16(-100);
    post.I16(50);
    post.Zero(20);
    tables["post"] = post.bytes;
    return tables;
}

// Writes one font at the writer's current offset (table offsets are absolute in the file).
void AppendFont(Writer& out, const BoxFontDescription& d)
{
    const auto tables = BuildTables(d);
    const size_t base = out.bytes.size();
    const uint16_t numTables = uint16_t(tables.size());
    out.U32(0x00010000);
    out.U16(numTables);
    uint16_t searchRange = 1, entrySelector = 0;
    while (searchRange * 2 <= numTables)
    {
        searchRange = uint16_t(searchRange * 2);
        ++entrySelector;
    }
    out.U16(uint16_t(searchRange * 16));
    out.U16(entrySelector);
    out.U16(uint16_t(numTables * 16 - searchRange * 16));
    const size_t directory = out.bytes.size();
    out.Zero(16 * tables.size());
    size_t i = 0;
    size_t headOffset = 0;
    for (const auto& table : tables)
    {
        const size_t offset = out.bytes.size();
        if (table.first == "head")
            headOffset = offset;
        out.bytes.insert(out.bytes.end(), table.second.begin(), table.second.end());
        out.Pad4();
        uint8_t* entry = out.bytes.data() + directory + 16 * i;
        std::memcpy(entry, table.first.data(), 4);
        const uint32_t values[3] = {Checksum(table.second), uint32_t(offset), uint32_t(table.second.size())};
        for (int v = 0; v < 3; ++v)
            for (int b = 0; b < 4; ++b)
                entry[4 + 4 * v + b] = uint8_t(values[v] >> (24 - 8 * b));
        ++i;
    }
    std::vector<uint8_t> font(out.bytes.begin() + long(base), out.bytes.end());
    const uint32_t adjustment = 0xB1B0AFBAu - Checksum(font);
    for (int b = 0; b < 4; ++b)
        out.bytes[headOffset + 8 + b] = uint8_t(adjustment >> (24 - 8 * b));
}
} // namespace

std::vector<uint8_t> WriteBoxFont(const BoxFontDescription& description)
{
    Writer out;
    AppendFont(out, description);
    return out.bytes;
}

std::vector<uint8_t> WriteBoxFontCollection(const std::vector<BoxFontDescription>& fonts,
                                            const std::vector<uint32_t>& extraFaceOffsets)
{
    Writer out;
    out.U32(0x74746366); // 'ttcf'
    out.U32(0x00010000);
    const size_t count = fonts.size() + extraFaceOffsets.size();
    out.U32(uint32_t(count));
    const size_t offsets = out.bytes.size();
    out.Zero(4 * count);
    for (size_t i = 0; i < fonts.size(); ++i)
    {
        out.Pad4();
        const uint32_t at = uint32_t(out.bytes.size());
        for (int b = 0; b < 4; ++b)
            out.bytes[offsets + 4 * i + b] = uint8_t(at >> (24 - 8 * b));
        AppendFont(out, fonts[i]);
    }
    for (size_t i = 0; i < extraFaceOffsets.size(); ++i)
        for (int b = 0; b < 4; ++b)
            out.bytes[offsets + 4 * (fonts.size() + i) + b] = uint8_t(extraFaceOffsets[i] >> (24 - 8 * b));
    return out.bytes;
}

BoxFontDescription MakeStandardBoxFont(const std::string& familyName)
{
    BoxFontDescription d;
    d.familyName = familyName;
    BoxGlyph space;
    space.character = ' ';
    space.advance = 256;
    d.glyphs.push_back(space);
    int index = 0;
    auto add = [&](uint32_t c) {
        BoxGlyph g;
        g.character = c;
        const int w = 1 + index % 4;
        g.xMin = 64;
        g.yMin = 0;
        g.xMax = int16_t(64 + 64 * w);
        g.yMax = 512;
        g.advance = uint16_t(g.xMax + 64);
        d.glyphs.push_back(g);
        ++index;
    };
    for (uint32_t c = 'A'; c <= 'Z'; ++c)
        add(c);
    for (uint32_t c = 'a'; c <= 'z'; ++c)
        add(c);
    for (uint32_t c = '0'; c <= '9'; ++c)
        add(c);
    return d;
}
