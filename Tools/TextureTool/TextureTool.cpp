#include "Tools/TextureTool/TextureTool.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Runtime/Textures/Image/ImageOperations.h"
#include "Runtime/Textures/Image/TextureDecompression.h"
#include "Tools/CommandLine/ReadBytesFile.h"

namespace
{
const char* const kUsage =
    "usage: texture-tool in.png|in.jpg [--resize WxH] [--mips] [--to png|jpg] out\n"
    "       texture-tool --decode pvrtc4|etc1|dxt5 WxH raw out.png";
const int kJpegQuality = 90;
const int kMaxSide = 16384;

bool WriteFile(const std::string& path, const uint8_t* bytes, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
    return bool(out);
}

bool ParseSize(const std::string& text, int& width, int& height)
{
    char extra;
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &extra) != 2)
        return false;
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

std::string Extension(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == "jpeg" ? "jpg" : ext;
}

bool Encode(const ImageDescriptor& image, const std::string& encoding, const std::string& path, std::string& error)
{
    dynamic_array<uint8_t> bytes(kMemTexture);
    const bool encoded = encoding == "jpg" ? EncodeImageToJPG(image, bytes, kJpegQuality) : EncodeImageToPNG(image, bytes);
    if (!encoded)
    {
        error = "Failed to encode to " + encoding;
        return false;
    }
    if (!WriteFile(path, bytes.data(), bytes.size()))
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

int Decode(const std::vector<std::string>& a, std::string& error)
{
    if (a.size() != 5)
    {
        error = kUsage;
        return 1;
    }
    TextureFormat format;
    if (a[1] == "pvrtc4")
        format = kTexFormatPVRTC_RGBA4;
    else if (a[1] == "etc1")
        format = kTexFormatETC_RGB4;
    else if (a[1] == "dxt5")
        format = kTexFormatDXT5;
    else
    {
        error = "unknown block format '" + a[1] + "' (pvrtc4, etc1 or dxt5)";
        return 1;
    }
    int width, height;
    if (!ParseSize(a[2], width, height))
    {
        error = "bad size '" + a[2] + "' (WxH, 1 to 16384 each)";
        return 1;
    }
    std::vector<uint8_t> raw;
    if (!ReadBytesFile(a[3], raw))
    {
        error = "cannot read " + a[3];
        return 1;
    }
    PixelImage image(width, height, kTexFormatRGBA32);
    if (image.data == nullptr || !DecompressNativeTextureFormat(format, width, height, raw.data(), raw.size(), width, height, image.data))
    {
        error = "cannot decode " + a[3] + " as " + a[1] + " " + a[2];
        return 1;
    }
    // Block data is stored with its first row at the bottom of the picture, as the engine's images are.
    return Encode(image, "png", a[4], error) ? 0 : 1;
}

int Convert(const std::vector<std::string>& a, std::string& error)
{
    std::string input, output, encoding;
    int width = 0, height = 0;
    bool mips = false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i] == "--resize")
        {
            if (i + 1 >= a.size() || !ParseSize(a[i + 1], width, height))
            {
                error = "--resize needs WxH (1 to 16384 each)";
                return 1;
            }
            ++i;
        }
        else if (a[i] == "--mips")
            mips = true;
        else if (a[i] == "--to")
        {
            if (i + 1 >= a.size() || (a[i + 1] != "png" && a[i + 1] != "jpg"))
            {
                error = "--to needs png or jpg";
                return 1;
            }
            encoding = a[++i];
        }
        else if (a[i].size() > 1 && a[i][0] == '-')
        {
            error = "unknown option " + a[i] + "\n" + kUsage;
            return 1;
        }
        else if (input.empty())
            input = a[i];
        else if (output.empty())
            output = a[i];
        else
        {
            error = kUsage;
            return 1;
        }
    }
    if (input.empty() || output.empty())
    {
        error = kUsage;
        return 1;
    }
    if (encoding.empty())
        encoding = Extension(output) == "jpg" ? "jpg" : "png";

    std::vector<uint8_t> bytes;
    if (!ReadBytesFile(input, bytes))
    {
        error = "cannot read " + input;
        return 1;
    }
    PixelImage image;
    if (!DecodeImageFromMemory(bytes.data(), bytes.size(), kTexFormatRGBA32, kTexFormatRGB24, image))
    {
        error = input + " is not a PNG or JPEG file the engine can read";
        return 1;
    }
    if (width != 0 && (width != image.width || height != image.height))
    {
        PixelImage resized(width, height, image.format);
        PixelImage::Blit(resized, image, 3);
        image.Assign(resized);
    }
    if (!Encode(image, encoding, output, error))
        return 1;
    if (!mips)
        return 0;

    // The whole chain in one buffer, as textures keep it; level n goes to out_mip<n>.
    const int levels = ComputeMipLevelCount(image.width, image.height, 1);
    const int64_t chainSize = ComputeMipChainSize(image.width, image.height, image.format, levels);
    std::vector<uint8_t> chain(size_t(chainSize) + GetImageAllocationPadding());
    std::memcpy(chain.data(), image.data, size_t(image.rowBytes) * image.height);
    GenerateMipmaps(chain.data(), image.width, image.height, 1, image.format);
    size_t offset = 0;
    for (int level = 0; level < levels; ++level)
    {
        const int w = std::max(1, image.width >> level), h = std::max(1, image.height >> level);
        const int rowBytes = w * GetBytesPerPixel(image.format);
        if (level > 0 && !Encode(MakeImageDescriptor(image.format, w, h, rowBytes, chain.data() + offset), encoding, MipLevelPath(output, level), error))
            return 1;
        offset += size_t(rowBytes) * h;
    }
    return 0;
}
} // namespace

std::string MipLevelPath(const std::string& path, int level)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    const std::string suffix = "_mip" + std::to_string(level);
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + suffix;
    return path.substr(0, dot) + suffix + path.substr(dot);
}

int RunTextureTool(const std::vector<std::string>& arguments, std::string& error)
{
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h")
    {
        error = kUsage;
        return 1;
    }
    if (arguments[0] == "--decode")
        return Decode(arguments, error);
    return Convert(arguments, error);
}
