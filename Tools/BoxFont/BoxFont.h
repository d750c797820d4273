#pragma once
// Writes tiny TrueType fonts whose glyphs are solid rectangles, so tests know every pixel a glyph
// covers. Coordinates are font units; with 1024 units per em and a 16-pixel size one pixel is 64 units.

#include <cstdint>
#include <string>
#include <vector>

struct BoxGlyph
{
    uint32_t character = 0; // Basic Multilingual Plane only
    int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0; // an empty box draws nothing
    uint16_t advance = 0;
};

struct BoxFontDescription
{
    std::string familyName = "Box Font";
    std::string styleName = "Regular";
    bool bold = false;
    bool italic = false;
    uint16_t unitsPerEm = 1024;
    int16_t ascender = 768;
    int16_t descender = -256;
    int16_t lineGap = 0;
    std::vector<BoxGlyph> glyphs;
};

// The font file's bytes.
std::vector<uint8_t> WriteBoxFont(const BoxFontDescription& description);

// A collection of the given fonts; extraFaceOffsets adds face entries pointing at arbitrary offsets
// (for collections that claim faces they do not hold).
std::vector<uint8_t> WriteBoxFontCollection(const std::vector<BoxFontDescription>& fonts,
                                            const std::vector<uint32_t>& extraFaceOffsets = {});

// A font with boxes for ' ' (empty), 'A'..'Z', 'a'..'z' and '0'..'9': each box spans x 64..(64 + 64 * w),
// y 0..512, where w is 1 + (index mod 4); advance is the box's right edge plus 64.
BoxFontDescription MakeStandardBoxFont(const std::string& familyName);
