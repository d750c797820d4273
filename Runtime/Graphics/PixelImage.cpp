#include "Runtime/Graphics/PixelImage.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <png.h>
#include <vector>

#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Memory/MemoryManager.h"

PixelImage::PixelImage(MemLabelIdentifier label)
    : m_Label(label)
    , m_Width(0)
    , m_Height(0)
    , m_Format(kImageFormatRGBA32)
    , m_Pixels(nullptr)
{
}

PixelImage::~PixelImage() { Free(); }

void PixelImage::Free()
{
    if (m_Pixels != nullptr)
        ZORVO_FREE(m_Label, m_Pixels);
    m_Pixels = nullptr;
}

bool PixelImage::Init(int width, int height, int format)
{
    Free();
    m_Width = m_Height = 0;
    if ((format != kImageFormatRGB24 && format != kImageFormatRGBA32) || width < 0 || height < 0)
        return false;
    m_Format = format;
    size_t bytes = size_t(width) * size_t(height) * size_t(GetBytesPerPixel());
    if (bytes != 0)
    {
        m_Pixels = static_cast<uint8_t*>(ZORVO_MALLOC_NULL(m_Label, bytes));
        if (m_Pixels == nullptr)
            return false;
        std::memset(m_Pixels, 0, bytes);
    }
    m_Width = width;
    m_Height = height;
    return true;
}

void PixelImage::ReformatInPlace(int width, int height, int format)
{
    if (width == m_Width && height == m_Height && format == m_Format)
        return;
    if (format != kImageFormatRGB24 && format != kImageFormatRGBA32)
        return;

    PixelImage converted(m_Label);
    if (!converted.Init(width, height, format))
        return;
    int copyWidth = std::min(width, m_Width), copyHeight = std::min(height, m_Height);
    int sourceBytes = GetBytesPerPixel(), targetBytes = converted.GetBytesPerPixel();
    for (int y = 0; y < copyHeight; ++y)
    {
        const uint8_t* source = GetRow(y);
        uint8_t* target = converted.GetRow(y);
        for (int x = 0; x < copyWidth; ++x, source += sourceBytes, target += targetBytes)
        {
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
            if (targetBytes == 4)
                target[3] = sourceBytes == 4 ? source[3] : 0xFF;
        }
    }
    Free();
    m_Width = converted.m_Width;
    m_Height = converted.m_Height;
    m_Format = converted.m_Format;
    m_Pixels = converted.m_Pixels;
    converted.m_Pixels = nullptr;
}

namespace
{
struct PngBuffer
{
    std::vector<uint8_t> bytes;
};

void WritePngData(png_structp png, png_bytep data, png_size_t length)
{
    PngBuffer* buffer = static_cast<PngBuffer*>(png_get_io_ptr(png));
    buffer->bytes.insert(buffer->bytes.end(), data, data + length);
}

void FlushPngData(png_structp) {}

bool EncodePNG(const PixelImage& image, PngBuffer& buffer)
{
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0 || image.GetPixels() == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(size_t(image.GetHeight()));
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        buffer.bytes.clear();
        return false;
    }
    png_set_write_fn(png, &buffer, &WritePngData, &FlushPngData);
    png_set_IHDR(png, info, png_uint_32(image.GetWidth()), png_uint_32(image.GetHeight()), 8,
                 image.HasAlpha() ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    for (int y = 0; y < image.GetHeight(); ++y)
        rows[size_t(y)] = const_cast<png_bytep>(image.GetRow(y));
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return !buffer.bytes.empty();
}
} // namespace

bool WriteImageAsPNG(const PixelImage& source, const std::string& path)
{
    PngBuffer buffer;
    buffer.bytes.reserve(4096);
    if (!EncodePNG(source, buffer))
        return false;

    EngineFile file;
    if (!file.OpenPath(path, kFileOpenWrite, 0))
        return false;
    bool written = file.Write(buffer.bytes.data(), buffer.bytes.size());
    bool closed = file.Close();
    return written && closed;
}
