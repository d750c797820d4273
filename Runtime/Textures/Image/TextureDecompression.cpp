#include "Runtime/Textures/Image/TextureDecompression.h"

#include <algorithm>
// The shared library exports the C names.
#define ASTCENC_DYNAMIC_LIBRARY 1
#include <astcenc.h>
#include <cstring>
#include <mutex>
#include <squish.h>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

namespace
{
inline uint8_t Clamp255(int v) { return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v)); }
inline uint64_t ReadBigEndian64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}
inline uint32_t ReadLittle32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
inline uint32_t Bits(uint64_t v, int high, int low) { return uint32_t((v >> low) & ((uint64_t(1) << (high - low + 1)) - 1)); }
inline int Extend4(int v) { return v * 17; }
inline int Extend5(int v) { return (v << 3) | (v >> 2); }
inline int Extend6(int v) { return (v << 2) | (v >> 4); }
inline int Extend7(int v) { return (v << 1) | (v >> 6); }

// ------------------------------------------------------------------------------------------------
// ETC1 and ETC2 colour blocks

const int kEtcModifiers[8][4] = {
    {2, 8, -2, -8}, {5, 17, -5, -17}, {9, 29, -9, -29}, {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};
const int kEtcDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};

inline int EtcIndex(uint64_t block, int x, int y)
{
    const int i = x * 4 + y;
    return int(((block >> (i + 16)) & 1) << 1 | ((block >> i) & 1));
}

void WritePixel(uint8_t* rgba, int x, int y, int r, int g, int b, int a)
{
    uint8_t* p = rgba + (y * 4 + x) * 4;
    p[0] = Clamp255(r);
    p[1] = Clamp255(g);
    p[2] = Clamp255(b);
    p[3] = uint8_t(a);
}

// The T and H modes: each pixel takes one of four paint colours by its index; without the opaque
// flag index 2 is transparent black.
void WritePaintedBlock(uint8_t* rgba, uint64_t block, const int paint[4][3], bool opaque)
{
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int i = EtcIndex(block, x, y);
            if (!opaque && i == 2)
                WritePixel(rgba, x, y, 0, 0, 0, 0);
            else
                WritePixel(rgba, x, y, paint[i][0], paint[i][1], paint[i][2], 255);
        }
}

// punchThrough: the ETC2 1-bit alpha variant, where bit 33 is the opaque flag.
void DecodeEtcColour(const uint8_t* data, uint8_t* rgba, bool etc2, bool punchThrough)
{
    const uint64_t block = ReadBigEndian64(data);
    const bool flip = (block >> 32) & 1;
    const bool differential = punchThrough ? true : ((block >> 33) & 1) != 0;
    const bool opaque = punchThrough ? ((block >> 33) & 1) != 0 : true;
    int base[2][3];
    if (!differential)
    {
        base[0][0] = Extend4(Bits(block, 63, 60));
        base[1][0] = Extend4(Bits(block, 59, 56));
        base[0][1] = Extend4(Bits(block, 55, 52));
        base[1][1] = Extend4(Bits(block, 51, 48));
        base[0][2] = Extend4(Bits(block, 47, 44));
        base[1][2] = Extend4(Bits(block, 43, 40));
    }
    else
    {
        const int r = Bits(block, 63, 59), g = Bits(block, 55, 51), b = Bits(block, 47, 43);
        auto delta = [](uint32_t v) { return int(v) - ((v & 4) ? 8 : 0); };
        const int r2 = r + delta(Bits(block, 58, 56)), g2 = g + delta(Bits(block, 50, 48)), b2 = b + delta(Bits(block, 42, 40));
        if (etc2 && (r2 < 0 || r2 > 31))
        {
            // T mode.
            const int r1 = Extend4(int(Bits(block, 60, 59) << 2 | Bits(block, 57, 56)));
            const int g1 = Extend4(Bits(block, 55, 52)), b1 = Extend4(Bits(block, 51, 48));
            const int rr = Extend4(Bits(block, 47, 44)), gg = Extend4(Bits(block, 43, 40)), bb = Extend4(Bits(block, 39, 36));
            const int d = kEtcDistances[Bits(block, 35, 34) << 1 | Bits(block, 32, 32)];
            const int paint[4][3] = {{r1, g1, b1}, {rr + d, gg + d, bb + d}, {rr, gg, bb}, {rr - d, gg - d, bb - d}};
            WritePaintedBlock(rgba, block, paint, opaque);
            return;
        }
        if (etc2 && (g2 < 0 || g2 > 31))
        {
            // H mode.
            const int r1v = Bits(block, 62, 59), g1v = int(Bits(block, 58, 56) << 1 | Bits(block, 52, 52));
            const int b1v = int(Bits(block, 51, 51) << 3 | Bits(block, 49, 47));
            const int r2v = Bits(block, 46, 43), g2v = Bits(block, 42, 39), b2v = Bits(block, 38, 35);
            const int value1 = r1v << 8 | g1v << 4 | b1v, value2 = r2v << 8 | g2v << 4 | b2v;
            const int d = kEtcDistances[Bits(block, 34, 34) << 2 | Bits(block, 32, 32) << 1 | (value1 >= value2 ? 1 : 0)];
            const int r1 = Extend4(r1v), g1 = Extend4(g1v), b1 = Extend4(b1v);
            const int rr = Extend4(r2v), gg = Extend4(g2v), bb = Extend4(b2v);
            const int paint[4][3] = {{r1 + d, g1 + d, b1 + d}, {r1 - d, g1 - d, b1 - d}, {rr + d, gg + d, bb + d}, {rr - d, gg - d, bb - d}};
            WritePaintedBlock(rgba, block, paint, opaque);
            return;
        }
        if (etc2 && (b2 < 0 || b2 > 31))
        {
            // Planar mode (always opaque).
            const int ro = Extend6(Bits(block, 62, 57));
            const int go = Extend7(int(Bits(block, 56, 56) << 6 | Bits(block, 54, 49)));
            const int bo = Extend6(int(Bits(block, 48, 48) << 5 | Bits(block, 44, 43) << 3 | Bits(block, 41, 39)));
            const int rh = Extend6(int(Bits(block, 38, 34) << 1 | Bits(block, 32, 32)));
            const int gh = Extend7(Bits(block, 31, 25)), bh = Extend6(Bits(block, 24, 19));
            const int rv = Extend6(Bits(block, 18, 13)), gv = Extend7(Bits(block, 12, 6)), bv = Extend6(Bits(block, 5, 0));
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    WritePixel(rgba, x, y, (x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2,
                               (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2, (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2, 255);
            return;
        }
        base[0][0] = Extend5(r);
        base[0][1] = Extend5(g);
        base[0][2] = Extend5(b);
        base[1][0] = Extend5(r2 & 31);
        base[1][1] = Extend5(g2 & 31);
        base[1][2] = Extend5(b2 & 31);
    }
    const int table[2] = {int(Bits(block, 39, 37)), int(Bits(block, 36, 34))};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int sub = flip ? (y >= 2) : (x >= 2);
            const int i = EtcIndex(block, x, y);
            if (!opaque && i == 2)
            {
                WritePixel(rgba, x, y, 0, 0, 0, 0);
                continue;
            }
            // Without the opaque flag the small modifiers are 0.
            const int m = (!opaque && (i & 1) == 0) ? 0 : kEtcModifiers[table[sub]][i];
            WritePixel(rgba, x, y, base[sub][0] + m, base[sub][1] + m, base[sub][2] + m, 255);
        }
}

// ------------------------------------------------------------------------------------------------
// EAC

const int kEacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11}, {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10}, {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},  {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},  {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

inline int EacIndex(uint64_t block, int x, int y) { return int((block >> (45 - (x * 4 + y) * 3)) & 7); }

// The 8-bit alpha block of ETC2 RGBA into byte 3 of each pixel.
void DecodeEacAlpha(const uint8_t* data, uint8_t* rgba)
{
    const uint64_t block = ReadBigEndian64(data);
    const int base = Bits(block, 63, 56), multiplier = Bits(block, 55, 52);
    const int* table = kEacModifiers[Bits(block, 51, 48)];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            rgba[(y * 4 + x) * 4 + 3] = Clamp255(base + table[EacIndex(block, x, y)] * multiplier);
}

// An 11-bit channel (unsigned 0..2047 or signed -1023..1023) into byte `channel` of each pixel.
void DecodeEac11(const uint8_t* data, uint8_t* rgba, int channel, bool isSigned)
{
    const uint64_t block = ReadBigEndian64(data);
    const int multiplier = Bits(block, 55, 52);
    const int* table = kEacModifiers[Bits(block, 51, 48)];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            const int modifier = table[EacIndex(block, x, y)];
            const int scaled = multiplier != 0 ? modifier * multiplier * 8 : modifier;
            int out;
            if (isSigned)
            {
                int base = int8_t(Bits(block, 63, 56));
                if (base == -128)
                    base = -127;
                const int v = std::clamp(base * 8 + scaled, -1023, 1023);
                out = ((v + 1023) * 255 + 1023) / 2046;
            }
            else
            {
                const int v = std::clamp(int(Bits(block, 63, 56)) * 8 + 4 + scaled, 0, 2047);
                out = (v * 255 + 1023) / 2047;
            }
            rgba[(y * 4 + x) * 4 + channel] = uint8_t(out);
        }
}

// ------------------------------------------------------------------------------------------------
// ATC

void DecodeAtcColour(const uint8_t* data, uint8_t* rgba)
{
    const uint32_t c0 = uint32_t(data[0]) | uint32_t(data[1]) << 8, c1 = uint32_t(data[2]) | uint32_t(data[3]) << 8;
    const uint32_t indices = ReadLittle32(data + 4);
    const int a[3] = {Extend5((c0 >> 10) & 31), Extend5((c0 >> 5) & 31), Extend5(c0 & 31)};
    const int b[3] = {Extend5((c1 >> 11) & 31), Extend6((c1 >> 5) & 63), Extend5(c1 & 31)};
    int colours[4][3];
    for (int c = 0; c < 3; ++c)
    {
        if ((c0 & 0x8000) == 0)
        {
            colours[0][c] = a[c];
            colours[1][c] = (5 * a[c] + 3 * b[c]) / 8;
            colours[2][c] = (3 * a[c] + 5 * b[c]) / 8;
            colours[3][c] = b[c];
        }
        else
        {
            colours[0][c] = 0;
            colours[1][c] = std::max(0, a[c] - b[c] / 4);
            colours[2][c] = a[c];
            colours[3][c] = b[c];
        }
    }
    for (int i = 0; i < 16; ++i)
    {
        const int* c = colours[(indices >> (2 * i)) & 3];
        rgba[i * 4 + 0] = uint8_t(c[0]);
        rgba[i * 4 + 1] = uint8_t(c[1]);
        rgba[i * 4 + 2] = uint8_t(c[2]);
        rgba[i * 4 + 3] = 255;
    }
}

// The interpolated alpha block (as DXT5's) into byte 3 of each pixel.
void DecodeInterpolatedAlpha(const uint8_t* data, uint8_t* rgba)
{
    const int a0 = data[0], a1 = data[1];
    int values[8] = {a0, a1};
    if (a0 > a1)
        for (int i = 1; i < 7; ++i)
            values[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    else
    {
        for (int i = 1; i < 5; ++i)
            values[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        values[6] = 0;
        values[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(data[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        rgba[i * 4 + 3] = uint8_t(values[(bits >> (3 * i)) & 7]);
}
} // namespace

bool DecompressBlock4x4(TextureFormat format, const uint8_t* block, uint8_t rgba[64])
{
    switch (format)
    {
    case kTexFormatDXT1: squish::Decompress(rgba, block, squish::kDxt1); return true;
    case kTexFormatDXT3: squish::Decompress(rgba, block, squish::kDxt3); return true;
    case kTexFormatDXT5: squish::Decompress(rgba, block, squish::kDxt5); return true;
    case kTexFormatETC_RGB4: DecodeEtcColour(block, rgba, false, false); return true;
    case kTexFormatETC2_RGB: DecodeEtcColour(block, rgba, true, false); return true;
    case kTexFormatETC2_RGBA1: DecodeEtcColour(block, rgba, true, true); return true;
    case kTexFormatETC2_RGBA8:
        DecodeEtcColour(block + 8, rgba, true, false);
        DecodeEacAlpha(block, rgba);
        return true;
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_SIGNED:
    case kTexFormatEAC_RG:
    case kTexFormatEAC_RG_SIGNED:
    {
        const bool isSigned = format == kTexFormatEAC_R_SIGNED || format == kTexFormatEAC_RG_SIGNED;
        for (int i = 0; i < 16; ++i)
        {
            rgba[i * 4 + 1] = rgba[i * 4 + 2] = 0;
            rgba[i * 4 + 3] = 255;
        }
        DecodeEac11(block, rgba, 0, isSigned);
        if (format == kTexFormatEAC_RG || format == kTexFormatEAC_RG_SIGNED)
            DecodeEac11(block + 8, rgba, 1, isSigned);
        return true;
    }
    case kTexFormatATC_RGB4: DecodeAtcColour(block, rgba); return true;
    case kTexFormatATC_RGBA8:
        DecodeAtcColour(block + 8, rgba);
        DecodeInterpolatedAlpha(block, rgba);
        return true;
    default:
        return false;
    }
}

// ------------------------------------------------------------------------------------------------
// PVRTC

namespace
{
struct PvrtcBlock
{
    int a[4]; // colour A: r, g, b on the 5-bit scale, alpha on the 4-bit scale
    int b[4];
    uint32_t modulation;
    bool modeFlag;
};

inline int Widen5(int v, int bits) { return bits == 5 ? v : (bits == 4 ? (v << 1) | (v >> 3) : (v << 2) | (v >> 1)); }

void UnpackPvrtcBlock(const uint8_t* p, PvrtcBlock& out)
{
    out.modulation = ReadLittle32(p);
    const uint32_t colour = ReadLittle32(p + 4);
    out.modeFlag = colour & 1;
    const uint32_t B = colour >> 16;
    if (B & 0x8000)
    {
        out.b[0] = (B >> 10) & 31;
        out.b[1] = (B >> 5) & 31;
        out.b[2] = B & 31;
        out.b[3] = 15;
    }
    else
    {
        out.b[0] = Widen5((B >> 8) & 15, 4);
        out.b[1] = Widen5((B >> 4) & 15, 4);
        out.b[2] = Widen5(B & 15, 4);
        out.b[3] = int((B >> 12) & 7) << 1;
    }
    const uint32_t A = colour & 0xFFFF;
    if (A & 0x8000)
    {
        out.a[0] = (A >> 10) & 31;
        out.a[1] = (A >> 5) & 31;
        out.a[2] = Widen5((A >> 1) & 15, 4);
        out.a[3] = 15;
    }
    else
    {
        out.a[0] = Widen5((A >> 8) & 15, 4);
        out.a[1] = Widen5((A >> 4) & 15, 4);
        out.a[2] = Widen5((A >> 1) & 7, 3);
        out.a[3] = int((A >> 12) & 7) << 1;
    }
}

int PvrtcTwiddleBits(int blocksX, int blocksY)
{
    int bits = 0;
    while ((2 << bits) <= std::min(blocksX, blocksY))
        ++bits;
    return bits;
}

// Blocks are stored in Morton order over the square part of the grid; the longer side's remaining
// bits come on top. Coordinates wrap.
uint32_t PvrtcBlockIndex(int bx, int by, int blocksX, int blocksY, int twiddleBits)
{
    bx = ((bx % blocksX) + blocksX) % blocksX;
    by = ((by % blocksY) + blocksY) % blocksY;
    uint32_t index = 0;
    for (int k = 0; k < twiddleBits; ++k)
    {
        index |= uint32_t((by >> k) & 1) << (2 * k);
        index |= uint32_t((bx >> k) & 1) << (2 * k + 1);
    }
    const int high = (blocksX > blocksY ? bx : by) >> twiddleBits;
    return index | uint32_t(high) << (2 * twiddleBits);
}

struct PvrtcImage
{
    const uint8_t* data;
    int blocksX, blocksY;
    int blockWidth; // 8 for 2 bpp, 4 for 4 bpp
    int twiddleBits;

    const uint8_t* BlockAt(int bx, int by) const { return data + size_t(PvrtcBlockIndex(bx, by, blocksX, blocksY, twiddleBits)) * 8; }
};

const int kWeights[4] = {0, 3, 5, 8};

// The stored 2-bit value's weight of pixel (lx, ly) in a 2 bpp block whose mode flag is set, with the
// block's flag bits read as the values they replace.
int Stored2bppWeight(const PvrtcBlock& block, int lx, int ly)
{
    const int k = (ly * 8 + lx) / 2;
    const uint32_t m = block.modulation;
    int value = int((m >> (2 * k)) & 3);
    if (k == 0)
        value = (m & 2) ? 3 : 0;
    else if (k == 10 && (m & 1))
        value = (m & (1u << 21)) ? 3 : 0;
    return kWeights[value];
}

// Weight of the stored pixel at global coordinates (gx, gy) (wrapped).
int NeighbourWeight(const PvrtcImage& image, int gx, int gy)
{
    const int w = image.blocksX * 8, h = image.blocksY * 4;
    gx = ((gx % w) + w) % w;
    gy = ((gy % h) + h) % h;
    PvrtcBlock block;
    UnpackPvrtcBlock(image.BlockAt(gx / 8, gy / 4), block);
    const int lx = gx % 8, ly = gy % 4;
    if (!block.modeFlag)
        return ((block.modulation >> (ly * 8 + lx)) & 1) ? 8 : 0;
    return Stored2bppWeight(block, lx, ly);
}
} // namespace

uint32_t PVRTCBlockIndex(int bx, int by, int blocksX, int blocksY)
{
    return PvrtcBlockIndex(bx, by, blocksX, blocksY, PvrtcTwiddleBits(blocksX, blocksY));
}

bool DecompressPVRTC(TextureFormat format, int width, int height, const void* source, int destinationPitch, void* destination)
{
    if (!IsPVRTCFormat(format) || width <= 0 || height <= 0)
        return false;
    const bool twoBit = format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2;
    PvrtcImage image;
    image.data = static_cast<const uint8_t*>(source);
    image.blockWidth = twoBit ? 8 : 4;
    image.blocksX = std::max(width / image.blockWidth, 2);
    image.blocksY = std::max(height / 4, 2);
    image.twiddleBits = PvrtcTwiddleBits(image.blocksX, image.blocksY);

    const int bw = image.blockWidth, half = bw / 2;
    uint8_t* out = static_cast<uint8_t*>(destination);
    PvrtcBlock quad[4];
    int quadX = INT32_MIN, quadY = INT32_MIN;
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = out + size_t(y) * destinationPitch * 4;
        const int yy = y - 2;
        const int by = (yy >= 0 ? yy : yy - 3) / 4;
        const int fy = yy - by * 4;
        for (int x = 0; x < width; ++x)
        {
            const int xx = x - half;
            const int bx = (xx >= 0 ? xx : xx - bw + 1) / bw;
            const int fx = xx - bx * bw;
            if (by == quadY && bx == quadX + 1)
            {
                // Moving one block right: the right column becomes the left one.
                quad[0] = quad[1];
                quad[2] = quad[3];
                UnpackPvrtcBlock(image.BlockAt(bx + 1, by), quad[1]);
                UnpackPvrtcBlock(image.BlockAt(bx + 1, by + 1), quad[3]);
                quadX = bx;
            }
            else if (bx != quadX || by != quadY)
            {
                UnpackPvrtcBlock(image.BlockAt(bx, by), quad[0]);
                UnpackPvrtcBlock(image.BlockAt(bx + 1, by), quad[1]);
                UnpackPvrtcBlock(image.BlockAt(bx, by + 1), quad[2]);
                UnpackPvrtcBlock(image.BlockAt(bx + 1, by + 1), quad[3]);
                quadX = bx;
                quadY = by;
            }
            // The pixel's own block is one of the four: the right column left of the block centre, the
            // lower row above it.
            const PvrtcBlock& own = quad[(x % bw < half ? 1 : 0) + (y % 4 < 2 ? 2 : 0)];
            const int w0 = (bw - fx) * (4 - fy), w1 = fx * (4 - fy), w2 = (bw - fx) * fy, w3 = fx * fy;
            int colourA[4], colourB[4];
            for (int c = 0; c < 4; ++c)
            {
                int sa = quad[0].a[c] * w0 + quad[1].a[c] * w1 + quad[2].a[c] * w2 + quad[3].a[c] * w3;
                int sb = quad[0].b[c] * w0 + quad[1].b[c] * w1 + quad[2].b[c] * w2 + quad[3].b[c] * w3;
                // 4 bpp sums are 16 times the channel, 2 bpp sums 32 times.
                if (c < 3)
                {
                    sa = twoBit ? sa >> 2 : sa >> 1;
                    sb = twoBit ? sb >> 2 : sb >> 1;
                    colourA[c] = sa + (sa >> 5);
                    colourB[c] = sb + (sb >> 5);
                }
                else
                {
                    sa = twoBit ? sa >> 1 : sa;
                    sb = twoBit ? sb >> 1 : sb;
                    colourA[c] = sa + (sa >> 4);
                    colourB[c] = sb + (sb >> 4);
                }
            }
            const int lx = x % bw, ly = y % 4;
            int weight;
            bool punchThrough = false;
            if (!twoBit)
            {
                const int value = int((own.modulation >> (2 * (4 * ly + lx))) & 3);
                if (own.modeFlag)
                {
                    static const int kPunch[4] = {0, 4, 4, 8};
                    weight = kPunch[value];
                    punchThrough = value == 2;
                }
                else
                    weight = kWeights[value];
            }
            else if (!own.modeFlag)
                weight = ((own.modulation >> (8 * ly + lx)) & 1) ? 8 : 0;
            else if (((lx ^ ly) & 1) == 0)
                weight = Stored2bppWeight(own, lx, ly);
            else
            {
                const int up = NeighbourWeight(image, x, y - 1), down = NeighbourWeight(image, x, y + 1);
                const int left = NeighbourWeight(image, x - 1, y), right = NeighbourWeight(image, x + 1, y);
                if ((own.modulation & 1) == 0)
                    weight = (up + down + left + right + 2) / 4;
                else if (own.modulation & (1u << 20))
                    weight = (up + down + 1) / 2;
                else
                    weight = (left + right + 1) / 2;
            }
            uint8_t* p = row + size_t(x) * 4;
            for (int c = 0; c < 4; ++c)
                p[c] = uint8_t(((colourB[c] - colourA[c]) * weight + colourA[c] * 8) >> 3);
            if (punchThrough)
                p[3] = 0;
        }
    }
    return true;
}

// ------------------------------------------------------------------------------------------------
// ASTC through the reference codec; one decompress-only context per block size, used by one
// caller at a time.

namespace
{
struct AstcContexts
{
    std::mutex mutex;
    astcenc_context* contexts[6] = {};
    ~AstcContexts()
    {
        for (astcenc_context*& c : contexts)
            if (c != nullptr)
                astcenc_context_free(c);
    }
};

AstcContexts& GetAstcContexts()
{
    static AstcContexts contexts;
    return contexts;
}

bool DecompressASTC(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceSize, uint8_t* rgba)
{
    const int block = GetASTCBlockSize(format);
    AstcContexts& all = GetAstcContexts();
    std::lock_guard<std::mutex> lock(all.mutex);
    astcenc_context*& context = all.contexts[(format - kTexFormatASTC_RGB_4x4) % 6];
    if (context == nullptr)
    {
        astcenc_config config;
        if (astcenc_config_init(ASTCENC_PRF_LDR, unsigned(block), unsigned(block), 1, ASTCENC_PRE_FASTEST,
                                ASTCENC_FLG_DECOMPRESS_ONLY, &config) != ASTCENC_SUCCESS ||
            astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS)
        {
            context = nullptr;
            return false;
        }
    }
    void* slices[1] = {rgba};
    astcenc_image image;
    image.dim_x = unsigned(width);
    image.dim_y = unsigned(height);
    image.dim_z = 1;
    image.data_type = ASTCENC_TYPE_U8;
    image.data = slices;
    const astcenc_swizzle swizzle = {ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    const astcenc_error result = astcenc_decompress_image(context, source, sourceSize, &image, &swizzle, 0);
    astcenc_decompress_reset(context);
    return result == ASTCENC_SUCCESS;
}

bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
} // namespace

bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const void* source, size_t sourceSize,
                                   int destinationWidth, int destinationHeight, void* destination)
{
    if (!IsCompressedTextureFormat(format))
    {
        ErrorString(Format("Cannot decompress texture format %d", format));
        return false;
    }
    if (width <= 0 || height <= 0 || destinationWidth <= 0 || destinationHeight <= 0 || source == nullptr || destination == nullptr)
    {
        ErrorString(Format("Cannot decompress a %d x %d texture of format %d", width, height, format));
        return false;
    }
    if (IsPVRTCFormat(format) && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)))
    {
        ErrorString(Format("PVRTC texture size must be a power of two (%d x %d)", width, height));
        return false;
    }
    const int64_t needed = ComputeImageSize(width, height, format);
    if (needed <= 0 || int64_t(sourceSize) < needed)
    {
        ErrorString(Format("Compressed texture data is too short (%lld bytes for %d x %d, format %d)", (long long)sourceSize,
                           width, height, format));
        return false;
    }
    const uint8_t* src = static_cast<const uint8_t*>(source);
    uint8_t* dst = static_cast<uint8_t*>(destination);
    const int outWidth = std::min(width, destinationWidth), outHeight = std::min(height, destinationHeight);
    const size_t dstPitch = size_t(destinationWidth) * 4;

    if (IsPVRTCFormat(format) || IsASTCFormat(format))
    {
        // Both decode whole images; decode in place when the destination holds the level exactly.
        const bool direct = destinationWidth == width && destinationHeight >= height;
        uint8_t* target = dst;
        if (!direct)
        {
            target = static_cast<uint8_t*>(ZORVO_MALLOC_NULL(kMemTexture, size_t(width) * height * 4));
            if (target == nullptr)
                return false;
        }
        const bool ok = IsPVRTCFormat(format) ? DecompressPVRTC(format, width, height, src, width, target)
                                              : DecompressASTC(format, width, height, src, size_t(needed), target);
        if (ok && !direct)
            for (int y = 0; y < outHeight; ++y)
                std::memcpy(dst + y * dstPitch, target + size_t(y) * width * 4, size_t(outWidth) * 4);
        if (!direct)
            ZORVO_FREE(kMemTexture, target);
        if (!ok)
            ErrorString(Format("Failed to decompress ASTC texture data (%d x %d, format %d)", width, height, format));
        return ok;
    }

    const int blockBytes = GetBlockBytes(format);
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    uint8_t pixels[64];
    for (int by = 0; by < blocksY && by * 4 < outHeight; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            if (bx * 4 >= outWidth)
                break;
            DecompressBlock4x4(format, src + (size_t(by) * blocksX + bx) * blockBytes, pixels);
            const int rows = std::min(4, outHeight - by * 4), columns = std::min(4, outWidth - bx * 4);
            for (int y = 0; y < rows; ++y)
                std::memcpy(dst + size_t(by * 4 + y) * dstPitch + size_t(bx) * 16, pixels + y * 16, size_t(columns) * 4);
        }
    return true;
}
