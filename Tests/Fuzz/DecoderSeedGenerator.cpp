// Writes the seed inputs of the image, block-decoder and table harnesses with the engine's and the
// game's own writers: DecoderSeedGenerator <folder> [<row JSON file>...]. Each harness gets
// <folder>/<harness>/; a JSON file named <RowType>.json seeds the JSON row reader with that table.

#include "Game/Data/Rows/RowTables.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Tables/JsonRows.h"
#include "Game/Network/PacketIO.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Runtime/Textures/Image/TextureCompression.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Tests/Fuzz/SeedFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
std::filesystem::path gRoot;

bool Put(const std::string& harness, const std::string& name, const Bytes& b)
{
    return SeedFiles::WriteInto(gRoot, harness, name, b);
}

Bytes WithHeader(std::initializer_list<uint8_t> header, const uint8_t* data, size_t size)
{
    Bytes b(header);
    b.insert(b.end(), data, data + size);
    return b;
}

// A picture with a gradient, a hard edge and a varying alpha, so the encoders use every mode.
std::vector<uint8_t> Picture(int width, int height)
{
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
            p[1] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            p[2] = x < width / 2 ? 40 : 220;
            p[3] = static_cast<uint8_t>(255 - (x + y) * 8);
        }
    return rgba;
}

bool WriteImageSeeds()
{
    struct Case { const char* name; int width, height; TextureFormat format; bool jpeg; uint8_t selector; };
    const Case cases[] = {
        {"rgba-8x8.png", 8, 8, kTexFormatRGBA32, false, 0x00},
        {"rgb-5x3-flip.png", 5, 3, kTexFormatRGB24, false, 0x83},
        {"alpha-7x2.png", 7, 2, kTexFormatAlpha8, false, 0x01},
        {"rgb-16x8.jpg", 16, 8, kTexFormatRGB24, true, 0x00},
        {"rgb-9x5-alpha8.jpg", 9, 5, kTexFormatRGB24, true, 0x14},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> rgba = Picture(c.width, c.height);
        PixelImage source(c.width, c.height, kTexFormatRGBA32);
        for (int y = 0; y < c.height; ++y)
            std::copy_n(&rgba[size_t(y) * c.width * 4], size_t(c.width) * 4, source.data + size_t(y) * source.rowBytes);
        PixelImage image(c.width, c.height, c.format);
        PixelImage::Blit(image, source, 0);
        dynamic_array<uint8_t> bytes(kMemTexture);
        if (!(c.jpeg ? EncodeImageToJPG(image, bytes, 80) : EncodeImageToPNG(image, bytes)))
        {
            std::fprintf(stderr, "cannot encode %s\n", c.name);
            return false;
        }
        // A seed the loader refuses would replay only the refusal.
        PixelImage decoded;
        if (!DecodeImageFromMemory(bytes.data(), bytes.size(), kTexFormatRGBA32, kTexFormatRGB24, decoded) || decoded.width != c.width)
        {
            std::fprintf(stderr, "%s does not decode\n", c.name);
            return false;
        }
        Put("ImageDecodeFuzzer", c.name, WithHeader({c.selector}, bytes.data(), bytes.size()));
    }
    return true;
}

// The block-decoder harness reads: the format index within its family, width - 1, height - 1, and
// a byte of flags and rectangle origin; then the blocks.
void PutBlocks(const char* harness, const std::string& name, uint8_t index, int width, int height, uint8_t flags, const Bytes& blocks)
{
    Bytes b = {index, static_cast<uint8_t>(width - 1), static_cast<uint8_t>(height - 1), flags};
    b.insert(b.end(), blocks.begin(), blocks.end());
    Put(harness, name, b);
}

// Blocks from the engine's encoders (DXT1, DXT5, PVRTC 4 bits per pixel).
bool WriteEncodedBlocks(const char* harness, TextureFormat format, uint8_t index, int width, int height, uint8_t flags)
{
    std::vector<uint8_t> rgba = Picture(width, height);
    Bytes blocks(size_t(ComputeImageSize(width, height, format)));
    if (!CompressTextureLevel(format, width, height, rgba.data(), blocks.data()))
    {
        std::fprintf(stderr, "cannot compress format %d\n", int(format));
        return false;
    }
    PutBlocks(harness, "encoded-" + std::to_string(int(format)) + "-" + std::to_string(width) + "x" + std::to_string(height), index,
              width, height, flags, blocks);
    return true;
}

// Blocks of a format without an encoder here: every block of the image's size, each from a fixed
// pattern with the block's mode bits stepping through their values.
Bytes PatternBlocks(TextureFormat format, int width, int height)
{
    Bytes blocks(size_t(ComputeImageSize(width, height, format)));
    uint32_t state = 0x9E3779B9u ^ uint32_t(format);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        blocks[i] = static_cast<uint8_t>(state >> 24);
    }
    return blocks;
}

bool WriteBlockSeeds()
{
    // DXT family: 0 DXT1, 1 DXT3, 2 DXT5.
    if (!WriteEncodedBlocks("DxtDecoderFuzzer", kTexFormatDXT1, 0, 8, 8, 0x05) ||
        !WriteEncodedBlocks("DxtDecoderFuzzer", kTexFormatDXT5, 2, 13, 6, 0x46) ||
        !WriteEncodedBlocks("DxtDecoderFuzzer", kTexFormatDXT1, 0, 3, 2, 0x00))
        return false;
    PutBlocks("DxtDecoderFuzzer", "pattern-dxt3-8x4", 1, 8, 4, 0x09, PatternBlocks(TextureFormat(11), 8, 4));
    // PVRTC family: 0 RGB2, 1 RGBA2, 2 RGB4, 3 RGBA4; flag bit 0 asks for power-of-two sides
    // (1 << (byte % 7)), so 3 and 4 give 8 x 16.
    if (!WriteEncodedBlocks("PvrtcDecoderFuzzer", kTexFormatPVRTC_RGB4, 2, 8, 8, 0x00) ||
        !WriteEncodedBlocks("PvrtcDecoderFuzzer", TextureFormat(33), 3, 16, 16, 0x40))
        return false;
    Bytes pot(size_t(ComputeImageSize(8, 16, TextureFormat(30))));
    {
        std::vector<uint8_t> rgba = Picture(8, 16);
        Bytes four(size_t(ComputeImageSize(8, 16, kTexFormatPVRTC_RGB4)));
        CompressTextureLevel(kTexFormatPVRTC_RGB4, 8, 16, rgba.data(), four.data());
        // The 4-bit blocks of the same picture read as 2-bit blocks: valid colours, other modulation.
        std::copy_n(four.begin(), std::min(four.size(), pot.size()), pot.begin());
    }
    Bytes header = {0, 3, 4, 0x01};
    header.insert(header.end(), pot.begin(), pot.end());
    Put("PvrtcDecoderFuzzer", "pot-rgb2-8x16", header);
    // ETC family: 0 ETC1, then EAC R, EAC RG (signed and not) and ETC2 RGB, RGB with punch-through
    // alpha and RGBA; ATC: RGB and RGBA; ASTC: the six block sides, RGB then RGBA.
    const struct { const char* harness; int family; int count; } families[] = {
        {"EtcDecoderFuzzer", 1, 8}, {"AtcDecoderFuzzer", 2, 2}, {"AstcDecoderFuzzer", 4, 12}};
    static const int kFormats[5][12] = {
        {10, 11, 12}, {34, 41, 42, 43, 44, 45, 46, 47}, {35, 36}, {30, 31, 32, 33}, {48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59}};
    for (const auto& f : families)
        for (int i = 0; i < f.count; ++i)
        {
            const TextureFormat format = TextureFormat(kFormats[f.family][i]);
            const int width = 5 + 3 * i, height = 4 + (i % 3) * 5;
            PutBlocks(f.harness, "pattern-" + std::to_string(int(format)) + "-" + std::to_string(width) + "x" + std::to_string(height),
                      static_cast<uint8_t>(i), width, height, static_cast<uint8_t>(i * 0x15), PatternBlocks(format, width, height));
        }
    return true;
}

// Table blocks of generated rows as the table tool writes them, compressed where the table ships
// compressed; the first byte picks the table, the second the compressed flag.
bool WriteTableSeeds()
{
    const auto& formats = Game::RowTableFormats();
    for (size_t i = 0; i < formats.size() && i < 256; ++i)
    {
        const Game::RowTableFormat& format = formats[i];
        System::Ref<System::Array<uint8_t>> block = format.generate(2, uint32_t(i));
        if (format.parse(block) != 2)
        {
            std::fprintf(stderr, "the generated block of %s does not read back\n", format.rowType);
            return false;
        }
        if (format.compressed)
            block = Game::PacketIO::Deflate(block, 0, block->GetLength());
        if (!block.Get())
        {
            std::fprintf(stderr, "cannot write the block of %s\n", format.rowType);
            return false;
        }
        Put("TableBlockFuzzer", format.rowType, WithHeader({uint8_t(i), uint8_t(format.compressed ? 1 : 0)}, block->Data(), size_t(block->GetLength())));
    }
    return true;
}

bool WriteJsonSeeds(int count, char** files)
{
    const auto& formats = Game::RowTableFormats();
    for (int i = 0; i < count; ++i)
    {
        const std::filesystem::path path = files[i];
        const Game::RowTableFormat* format = Game::FindRowTableFormat(path.stem().string());
        std::ifstream in(path, std::ios::binary);
        const Bytes text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!format || (!in.good() && !in.eof()))
        {
            std::fprintf(stderr, "no table for %s\n", path.string().c_str());
            return false;
        }
        if (format->parseJson(text.data(), text.size()) < 1)
        {
            std::fprintf(stderr, "%s has no rows\n", path.string().c_str());
            return false;
        }
        Put("JsonRowsFuzzer", path.filename().string(), WithHeader({uint8_t(format - formats.data())}, text.data(), text.size()));
    }
    // `null` and an empty list, and the two text tables (picked past the block tables).
    const uint8_t textList = uint8_t(formats.size()), idMap = uint8_t(formats.size() + 1);
    auto text = [](uint8_t pick, const std::string& s) { return WithHeader({pick}, reinterpret_cast<const uint8_t*>(s.data()), s.size()); };
    Put("JsonRowsFuzzer", "null", text(0, "null"));
    Put("JsonRowsFuzzer", "empty", text(1, "[]"));
    const std::string textListRows = R"([{"key":1,"flag":0,"text":"first"},{"key":2,"text":"\u4e09\n"}])";
    const std::string idMapRows = R"([{"id":7,"name":"seven","values":{"a":"x","b":12}},{"id":8,"values":{}}])";
    const auto* textListBytes = reinterpret_cast<const uint8_t*>(textListRows.data());
    const auto* idMapBytes = reinterpret_cast<const uint8_t*>(idMapRows.data());
    if (Game::JsonRows::Parse<Game::TextListRow>(textListBytes, textListRows.size())->GetLength() != 2 ||
        Game::IdMapRow::ReadTable(idMapBytes, idMapRows.size())->GetLength() != 2)
    {
        std::fprintf(stderr, "the text tables' rows do not read back\n");
        return false;
    }
    Put("JsonRowsFuzzer", "text-list", text(textList, textListRows));
    Put("JsonRowsFuzzer", "id-map", text(idMap, idMapRows));
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: DecoderSeedGenerator <folder> [<RowType>.json...]\n");
        return 2;
    }
    gRoot = argv[1];
    if (!WriteImageSeeds() || !WriteBlockSeeds() || !WriteTableSeeds() || !WriteJsonSeeds(argc - 2, argv + 2))
        return 1;
    std::printf("seeds written to %s\n", gRoot.string().c_str());
    return 0;
}
