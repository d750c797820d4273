#include "Runtime/Textures/Image/ImageCodecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Utilities/Log.h"

namespace
{
const int kMaxDecodedSide = 16384;
const char* const kPngVersion = "1.6.10";
} // namespace

void ImageDecoder::SetInput(void* context, ImageReadFunction read)
{
    m_Input = context;
    m_ReadFunction = read;
    ReadHeader();
}

namespace
{
size_t ReadFromMemory(void* context, void* destination, size_t count)
{
    ImageMemoryInput* input = static_cast<ImageMemoryInput*>(context);
    const size_t n = std::min<size_t>(count, input->remaining);
    if (n != 0)
        std::memcpy(destination, input->data, n);
    input->data += n;
    input->remaining -= uint32_t(n);
    return n;
}
} // namespace

void ImageDecoderSetMemorySource(ImageDecoder& decoder, const void* data, size_t size)
{
    if (data == nullptr || size > UINT32_MAX)
    {
        decoder.SetInput(nullptr, nullptr);
        return;
    }
    decoder.m_Memory.data = static_cast<const uint8_t*>(data);
    decoder.m_Memory.remaining = uint32_t(size);
    decoder.SetInput(&decoder.m_Memory, ReadFromMemory);
}

// ---------------------------------------------------------------------------------------------------
// PNG

struct PngDecoder::State
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    jmp_buf recovery;
    uint8_t** rows = nullptr;
};

struct PngCallbacks
{
    static void Read(png_structp png, png_bytep destination, png_size_t count)
    {
        PngDecoder* decoder = static_cast<PngDecoder*>(png_get_io_ptr(png));
        if (decoder->Read(destination, count) < count)
            png_error(png, "Read Error");
    }
    static void Warning(png_structp, png_const_charp) {}
    static void Error(png_structp png, png_const_charp)
    {
        PngDecoder* decoder = static_cast<PngDecoder*>(png_get_error_ptr(png));
        longjmp(decoder->m_State->recovery, 1);
    }
};

PngDecoder::~PngDecoder() { Destroy(); }

void PngDecoder::Destroy()
{
    if (m_State == nullptr)
        return;
    if (m_State->rows != nullptr)
        ZORVO_FREE(kMemTexture, m_State->rows);
    if (m_State->png != nullptr)
        png_destroy_read_struct(&m_State->png, m_State->info ? &m_State->info : nullptr, nullptr);
    ZORVO_DELETE(m_State, kMemTexture);
    m_State = nullptr;
}

void PngDecoder::ReadHeader()
{
    if (m_ReadFunction == nullptr)
    {
        Fail();
        return;
    }
    m_State = ZORVO_NEW(State, kMemTexture)();
    m_State->png = png_create_read_struct(kPngVersion, this, PngCallbacks::Error, PngCallbacks::Warning);
    if (m_State->png != nullptr)
        m_State->info = png_create_info_struct(m_State->png);
    if (m_State->png == nullptr || m_State->info == nullptr)
    {
        Fail();
        Destroy();
        return;
    }
    if (setjmp(m_State->recovery))
    {
        Fail();
        Destroy();
        return;
    }
    png_set_read_fn(m_State->png, this, PngCallbacks::Read);
    png_read_info(m_State->png, m_State->info);
    m_Width = int(png_get_image_width(m_State->png, m_State->info));
    m_Height = int(png_get_image_height(m_State->png, m_State->info));
}

void PngDecoder::Decode(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format)
{
    if (m_Failed || m_State == nullptr || pixels == nullptr)
        return;
    if (format != kTexFormatBGRA32 && format != kTexFormatARGB32 && format != kTexFormatRGBA32)
    {
        Fail();
        Destroy();
        return;
    }
    png_structp png = m_State->png;
    png_infop info = m_State->info;
    if (setjmp(m_State->recovery))
    {
        Fail();
        Destroy();
        return;
    }
    const int bitDepth = png_get_bit_depth(png, info);
    const int colourType = png_get_color_type(png, info);
    const int interlace = png_get_interlace_type(png, info);
    const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    if (format == kTexFormatBGRA32)
    {
        png_set_bgr(png);
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    else if (format == kTexFormatARGB32)
    {
        if (!hasAlpha)
            png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
        png_set_swap_alpha(png);
    }
    else if (!hasAlpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_strip_16(png);
    png_set_packing(png);
    if (!m_StrictCRC)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    const int passes = interlace != PNG_INTERLACE_NONE ? png_set_interlace_handling(png) : 1;
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) > size_t(rowBytes))
        png_error(png, "Row too long");

    m_State->rows = static_cast<uint8_t**>(ZORVO_MALLOC(kMemTexture, sizeof(uint8_t*) * size_t(m_Height)));
    for (int i = 0; i < m_Height; ++i)
        m_State->rows[i] = pixels + size_t(flip ? m_Height - 1 - i : i) * rowBytes;
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, m_State->rows, nullptr, png_uint_32(m_Height));
    ZORVO_FREE(kMemTexture, m_State->rows);
    m_State->rows = nullptr;
    png_read_end(png, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// JPEG

namespace
{
const size_t kJpegBufferSize = 65536;

struct JpegErrorManager
{
    jpeg_error_mgr standard;
    jmp_buf recovery;
};

struct JpegSource
{
    jpeg_source_mgr manager;
    JpegDecoder* decoder;
    JOCTET buffer[kJpegBufferSize + 2];
};
} // namespace

struct JpegDecoder::State
{
    jpeg_decompress_struct* info = nullptr;
    JpegErrorManager* error = nullptr;
    bool created = false;
};

struct JpegCallbacks
{
    static void OutputMessage(j_common_ptr info)
    {
        char text[JMSG_LENGTH_MAX];
        info->err->format_message(info, text);
        ConsolePrintf("%s\n", text);
    }
    static void ErrorExit(j_common_ptr info)
    {
        info->err->output_message(info);
        longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->recovery, 1);
    }
    static void InitSource(j_decompress_ptr) {}
    static void TermSource(j_decompress_ptr) {}
    static boolean Fill(j_decompress_ptr info)
    {
        JpegSource* source = reinterpret_cast<JpegSource*>(info->src);
        size_t n = source->decoder->Read(source->buffer, kJpegBufferSize);
        if (n < kJpegBufferSize)
        {
            // A short file ends in an end-of-image marker so that the library finishes what it has.
            source->buffer[n++] = 0xFF;
            source->buffer[n++] = JPEG_EOI;
        }
        source->manager.next_input_byte = source->buffer;
        source->manager.bytes_in_buffer = n;
        return TRUE;
    }
    static void Skip(j_decompress_ptr info, long count)
    {
        if (count <= 0)
            return;
        jpeg_source_mgr* source = info->src;
        while (size_t(count) > source->bytes_in_buffer)
        {
            count -= long(source->bytes_in_buffer);
            Fill(info);
        }
        source->next_input_byte += count;
        source->bytes_in_buffer -= size_t(count);
    }
};

namespace
{
struct JpegDecodeJob
{
    uint8_t* pixels;
    int rowBytes;
    bool flip;
    int components;
    int width, height;
    J_COLOR_SPACE space;
};

// Everything between the recovery point and its end; false on any library error or refusal.
bool RunJpegDecode(jpeg_decompress_struct* info, JpegErrorManager* error, JpegDecodeJob* job)
{
    if (setjmp(error->recovery))
        return false;
    info->out_color_space = job->space;
    if (!jpeg_start_decompress(info) || int(info->output_width) != job->width || int(info->output_height) != job->height ||
        int64_t(job->width) * job->components > job->rowBytes)
        return false;
    while (info->output_scanline < info->output_height)
    {
        const int k = int(info->output_scanline);
        JSAMPROW row = job->pixels + size_t(job->flip ? job->height - 1 - k : k) * job->rowBytes;
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return true;
}
} // namespace

JpegDecoder::~JpegDecoder() { Destroy(); }

void JpegDecoder::Destroy()
{
    if (m_State == nullptr)
        return;
    if (m_State->created)
        jpeg_destroy_decompress(m_State->info);
    if (m_State->info != nullptr)
        OperatorDelete(m_State->info);
    if (m_State->error != nullptr)
        OperatorDelete(m_State->error);
    ZORVO_DELETE(m_State, kMemTexture);
    m_State = nullptr;
}

void JpegDecoder::ReadHeader()
{
    if (m_ReadFunction == nullptr)
    {
        Fail();
        return;
    }
    m_State = ZORVO_NEW(State, kMemTexture)();
    m_State->info = static_cast<jpeg_decompress_struct*>(OperatorNew(sizeof(jpeg_decompress_struct)));
    std::memset(m_State->info, 0, sizeof(jpeg_decompress_struct));
    m_State->error = static_cast<JpegErrorManager*>(OperatorNew(sizeof(JpegErrorManager)));
    std::memset(m_State->error, 0, sizeof(JpegErrorManager));
    jpeg_decompress_struct* info = m_State->info;
    info->err = jpeg_std_error(&m_State->error->standard);
    m_State->error->standard.error_exit = JpegCallbacks::ErrorExit;
    m_State->error->standard.output_message = JpegCallbacks::OutputMessage;
    if (setjmp(m_State->error->recovery))
    {
        Fail();
        Destroy();
        return;
    }
    jpeg_create_decompress(info);
    m_State->created = true;
    JpegSource* source = static_cast<JpegSource*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(JpegSource)));
    source->decoder = this;
    source->manager.init_source = JpegCallbacks::InitSource;
    source->manager.fill_input_buffer = JpegCallbacks::Fill;
    source->manager.skip_input_data = JpegCallbacks::Skip;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = JpegCallbacks::TermSource;
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    info->src = &source->manager;
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK || info->image_height == 0)
    {
        Fail();
        Destroy();
        return;
    }
    m_Width = int(info->image_width);
    m_Height = int(info->image_height);
}

void JpegDecoder::Decode(uint8_t* pixels, int rowBytes, bool flip, TextureFormat format)
{
    if (m_Failed || m_State == nullptr || pixels == nullptr)
        return;
    J_COLOR_SPACE space;
    int components;
    switch (format)
    {
    case kTexFormatRGB24: space = JCS_RGB; components = 3; break;
    case kTexFormatRGBA32: space = JCS_EXT_RGBA; components = 4; break;
    case kTexFormatARGB32: space = JCS_EXT_ARGB; components = 4; break;
    case kTexFormatBGR24: space = JCS_EXT_BGR; components = 3; break;
    case kTexFormatBGRA32: space = JCS_EXT_BGRA; components = 4; break;
    default:
        Fail();
        Destroy();
        return;
    }
    JpegDecodeJob job = {pixels, rowBytes, flip, components, m_Width, m_Height, space};
    if (!RunJpegDecode(m_State->info, m_State->error, &job))
        Fail();
    Destroy();
}

// ---------------------------------------------------------------------------------------------------
// Whole-image decode

bool DecodeImageFromMemory(const void* data, size_t size, TextureFormat pngFormat, TextureFormat jpegFormat, PixelImage& image)
{
    if (data == nullptr || size == 0)
        return false;
    const uint8_t first = static_cast<const uint8_t*>(data)[0];
    PngDecoder png;
    JpegDecoder jpeg;
    ImageDecoder* decoder;
    TextureFormat format;
    if (first == 0xFF)
    {
        decoder = &jpeg;
        format = jpegFormat;
    }
    else if (first == 0x89)
    {
        decoder = &png;
        format = pngFormat;
    }
    else
        return false;
    ImageDecoderSetMemorySource(*decoder, data, size);
    if (decoder->HasFailed() || decoder->GetWidth() <= 0 || decoder->GetHeight() <= 0 || decoder->GetWidth() > kMaxDecodedSide ||
        decoder->GetHeight() > kMaxDecodedSide)
        return false;
    image.Init(decoder->GetWidth(), decoder->GetHeight(), format);
    if (image.data == nullptr)
        return false;
    decoder->Decode(image.data, image.rowBytes, true, format);
    return !decoder->HasFailed();
}

const uint8_t* GetPlaceholderImagePixels()
{
    static const char* const kRows[8] = {"WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW",
                                         "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW"};
    static uint8_t pixels[192];
    static const bool filled = [] {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                uint8_t* p = pixels + (y * 8 + x) * 3;
                const bool red = kRows[y][x] == 'R';
                p[0] = 255;
                p[1] = p[2] = red ? 0 : 255;
            }
        return true;
    }();
    (void)filled;
    return pixels;
}

// ---------------------------------------------------------------------------------------------------
// Encoders

void AppendImageBytes(dynamic_array<uint8_t>& output, const void* bytes, size_t count)
{
    const size_t needed = output.size() + count;
    if (needed > output.capacity())
        output.reserve(std::max(needed, output.capacity() + output.capacity() / 2));
    const size_t at = output.size();
    output.resize_uninitialized(needed);
    std::memcpy(output.data() + at, bytes, count);
}

namespace
{
struct PngWriteContext
{
    dynamic_array<uint8_t>* output;
    ImageAppendFunction append;
    // Kept here, in memory, so that nothing the recovery point needs lives in a register.
    const uint8_t* pixels;
    int width, height, rowBytes, colourType;
    jmp_buf recovery;
};

void PngWrite(png_structp png, png_bytep bytes, png_size_t count)
{
    PngWriteContext* context = static_cast<PngWriteContext*>(png_get_io_ptr(png));
    context->append(*context->output, bytes, count);
}
void PngFlush(png_structp) {}
void PngWriteError(png_structp png, png_const_charp message)
{
    ErrorString(Format("PNG encoding failed: %s", message));
    longjmp(static_cast<PngWriteContext*>(png_get_error_ptr(png))->recovery, 1);
}
void PngWriteWarning(png_structp, png_const_charp) {}

// Everything between the recovery point and its end; the structures are destroyed by the caller.
bool WritePNGBody(png_structp png, png_infop info, PngWriteContext* context)
{
    if (setjmp(context->recovery))
        return false;
    png_set_write_fn(png, context, PngWrite, PngFlush);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(context->width), png_uint_32(context->height), 8, context->colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = context->height - 1; y >= 0; --y)
        png_write_row(png, const_cast<uint8_t*>(context->pixels) + size_t(y) * context->rowBytes);
    png_write_end(png, info);
    return true;
}
} // namespace

bool WritePNG(const uint8_t* pixels, int width, int height, int rowBytes, TextureFormat format, dynamic_array<uint8_t>& output,
              ImageAppendFunction append)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    PngWriteContext context;
    context.output = &output;
    context.append = append;
    context.pixels = pixels;
    context.width = width;
    context.height = height;
    context.rowBytes = rowBytes;
    context.colourType = format == kTexFormatRGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA;
    png_structp png = png_create_write_struct(kPngVersion, &context, PngWriteError, PngWriteWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const bool written = WritePNGBody(png, info, &context);
    png_destroy_write_struct(&png, &info);
    return written;
}

namespace
{
const size_t kJpegStagingSize = 65535;

struct JpegWriteContext
{
    jpeg_destination_mgr manager;
    dynamic_array<uint8_t>* output;
    ImageAppendFunction append;
    uint8_t* buffer;
    size_t used;
};

struct JpegWriteError
{
    jpeg_error_mgr standard;
    jmp_buf recovery;
};

void JpegInitDestination(j_compress_ptr info)
{
    JpegWriteContext* context = reinterpret_cast<JpegWriteContext*>(info->dest);
    context->manager.next_output_byte = context->buffer;
    context->manager.free_in_buffer = kJpegStagingSize;
}

boolean JpegEmptyBuffer(j_compress_ptr info)
{
    JpegWriteContext* context = reinterpret_cast<JpegWriteContext*>(info->dest);
    context->append(*context->output, context->buffer, kJpegStagingSize);
    context->manager.next_output_byte = context->buffer;
    context->manager.free_in_buffer = kJpegStagingSize;
    return TRUE;
}

void JpegTermDestination(j_compress_ptr info)
{
    JpegWriteContext* context = reinterpret_cast<JpegWriteContext*>(info->dest);
    context->used = kJpegStagingSize - context->manager.free_in_buffer;
}

void JpegWriteErrorExit(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    ErrorString(Format("JPEG encoding failed: %s", text));
    longjmp(reinterpret_cast<JpegWriteError*>(info->err)->recovery, 1);
}
} // namespace

bool WriteJPEG(const uint8_t* pixels, int width, int height, int rowBytes, int quality, dynamic_array<uint8_t>& output,
               ImageAppendFunction append)
{
    if (pixels == nullptr || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return false;
    jpeg_compress_struct info;
    JpegWriteError error;
    info.err = jpeg_std_error(&error.standard);
    error.standard.error_exit = JpegWriteErrorExit;
    uint8_t* buffer = static_cast<uint8_t*>(ZORVO_MALLOC_ALIGNED(kMemTexture, kJpegStagingSize, 16));
    if (setjmp(error.recovery))
    {
        jpeg_destroy_compress(&info);
        ZORVO_FREE(kMemTexture, buffer);
        return false;
    }
    jpeg_create_compress(&info);
    JpegWriteContext* context = static_cast<JpegWriteContext*>(
        (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(JpegWriteContext)));
    context->output = &output;
    context->append = append;
    context->buffer = buffer;
    context->used = 0;
    context->manager.init_destination = JpegInitDestination;
    context->manager.empty_output_buffer = JpegEmptyBuffer;
    context->manager.term_destination = JpegTermDestination;
    info.dest = &context->manager;
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, FALSE);
    jpeg_start_compress(&info, TRUE);
    for (int y = height - 1; y >= 0; --y)
    {
        JSAMPROW row = const_cast<uint8_t*>(pixels) + size_t(y) * rowBytes;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    append(output, buffer, context->used);
    jpeg_destroy_compress(&info);
    ZORVO_FREE(kMemTexture, buffer);
    return true;
}

bool EncodeImageToPNG(const ImageDescriptor& image, dynamic_array<uint8_t>& output)
{
    if (image.data == nullptr)
        return false;
    const TextureFormat target = HasAlphaTextureFormat(image.format) ? kTexFormatRGBA32 : kTexFormatRGB24;
    PixelImage converted;
    const ImageDescriptor* source = &image;
    if (image.format != target)
    {
        converted.Reformat(image.width, image.height, target, true);
        PixelImage::Blit(converted, image, 0);
        source = &converted;
    }
    output.reserve(4096);
    WritePNG(source->data, source->width, source->height, source->rowBytes, target, output, AppendImageBytes);
    return output.size() != 0;
}

bool EncodeImageToJPG(const ImageDescriptor& image, dynamic_array<uint8_t>& output, int quality)
{
    if (image.data == nullptr)
        return false;
    PixelImage converted;
    const ImageDescriptor* source = &image;
    if (image.format != kTexFormatRGB24)
    {
        converted.Reformat(image.width, image.height, kTexFormatRGB24, true);
        PixelImage::Blit(converted, image, 0);
        source = &converted;
    }
    WriteJPEG(source->data, source->width, source->height, source->rowBytes, quality, output, AppendImageBytes);
    return output.size() != 0;
}
