// Block decoders on a 2048 x 2048 level (pixels per second), the DXT5 and ASTC paths against the
// libraries called directly on the same blocks, and PNG and JPEG decoding against libpng and
// libjpeg-turbo called directly on the same files.
#include "Benchmarks/Support/BenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <csetjmp>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <random>
#include <squish.h>
#include <vector>

#define ASTCENC_DYNAMIC_LIBRARY 1
#include <astcenc.h>

#include "Runtime/Textures/Image/Image.h"
#include "Runtime/Textures/Image/ImageCodecs.h"
#include "Runtime/Textures/Image/TextureCompression.h"
#include "Runtime/Textures/Image/TextureDecompression.h"

namespace
{
const int kSize = 2048;

// Random blocks: every block format decodes them, so the decoders do full work.
const std::vector<uint8_t>& RandomBlocks()
{
    static std::vector<uint8_t> data = [] {
        std::vector<uint8_t> bytes(size_t(kSize) * kSize); // 8 bits per pixel covers every format
        std::mt19937 random(17);
        for (uint8_t& b : bytes)
            b = uint8_t(random());
        return bytes;
    }();
    return data;
}

// Real ASTC 4x4 blocks: a 256 x 256 picture compressed once and tiled to 2048 x 2048.
const std::vector<uint8_t>& AstcBlocks()
{
    static std::vector<uint8_t> data = [] {
        const int small = 256;
        std::vector<uint8_t> pixels(size_t(small) * small * 4);
        for (int y = 0; y < small; ++y)
            for (int x = 0; x < small; ++x)
            {
                uint8_t* p = &pixels[(size_t(y) * small + x) * 4];
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = uint8_t((x * y) >> 6);
                p[3] = uint8_t(255 - x / 2);
            }
        astcenc_config config;
        astcenc_config_init(ASTCENC_PRF_LDR, 4, 4, 1, ASTCENC_PRE_FASTEST, 0, &config);
        astcenc_context* context = nullptr;
        astcenc_context_alloc(&config, 1, &context);
        void* slices[1] = {pixels.data()};
        astcenc_image image{unsigned(small), unsigned(small), 1, ASTCENC_TYPE_U8, slices};
        const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
        std::vector<uint8_t> compressed(size_t(small / 4) * (small / 4) * 16);
        astcenc_compress_image(context, &image, &swizzle, compressed.data(), compressed.size(), 0);
        astcenc_context_free(context);
        const int blocksSmall = small / 4, blocksBig = kSize / 4;
        std::vector<uint8_t> tiled(size_t(blocksBig) * blocksBig * 16);
        for (int by = 0; by < blocksBig; ++by)
            for (int bx = 0; bx < blocksBig; ++bx)
                std::memcpy(&tiled[(size_t(by) * blocksBig + bx) * 16], &compressed[(size_t(by % blocksSmall) * blocksSmall + bx % blocksSmall) * 16], 16);
        return tiled;
    }();
    return data;
}

void DecodeFormat(benchmark::State& state, TextureFormat format)
{
    const std::vector<uint8_t>& blocks = format >= 48 ? AstcBlocks() : RandomBlocks();
    std::vector<uint8_t> out(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        bool ok = DecompressNativeTextureFormat(format, kSize, kSize, blocks.data(), blocks.size(), kSize, kSize, out.data());
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}
} // namespace

BENCHMARK_CAPTURE(DecodeFormat, DXT1, kTexFormatDXT1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeFormat, DXT5, kTexFormatDXT5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeFormat, ETC1, kTexFormatETC_RGB4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeFormat, ETC2_RGBA8, kTexFormatETC2_RGBA8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeFormat, EAC_RG, kTexFormatEAC_RG)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeFormat, ATC_RGBA, kTexFormatATC_RGBA8)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeFormat, PVRTC4, kTexFormatPVRTC_RGBA4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeFormat, PVRTC2, kTexFormatPVRTC_RGBA2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeFormat, ASTC_4x4, kTexFormatASTC_RGBA_4x4)->Unit(benchmark::kMillisecond);

namespace
{
// Encoding one 512 x 512 level of a smooth picture, the size of a typical procedural output (the
// engine encodes such outputs on the main thread before it uploads them).
void EncodeFormat(benchmark::State& state, TextureFormat format)
{
    const int size = 512;
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            uint8_t* p = &pixels[(size_t(y) * size + x) * 4];
            p[0] = uint8_t(x / 2);
            p[1] = uint8_t(y / 2);
            p[2] = uint8_t((x * y) >> 10);
            p[3] = uint8_t(255 - x / 4);
        }
    std::vector<uint8_t> out(size_t(ComputeImageSize(size, size, format)));
    for (auto _ : state)
    {
        bool ok = CompressTextureLevel(format, size, size, pixels.data(), out.data());
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * size * size);
}
} // namespace

BENCHMARK_CAPTURE(EncodeFormat, DXT1, kTexFormatDXT1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeFormat, DXT5, kTexFormatDXT5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EncodeFormat, PVRTC4, kTexFormatPVRTC_RGBA4)->Unit(benchmark::kMillisecond);

static void DXT5_LibsquishDirect(benchmark::State& state)
{
    const std::vector<uint8_t>& blocks = RandomBlocks();
    std::vector<uint8_t> out(size_t(kSize) * kSize * 4);
    for (auto _ : state)
    {
        squish::DecompressImage(out.data(), kSize, kSize, blocks.data(), squish::kDxt5);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}
BENCHMARK(DXT5_LibsquishDirect)->Unit(benchmark::kMillisecond);

static void ASTC_AstcencDirect(benchmark::State& state)
{
    const std::vector<uint8_t>& blocks = AstcBlocks();
    std::vector<uint8_t> out(size_t(kSize) * kSize * 4);
    astcenc_config config;
    astcenc_config_init(ASTCENC_PRF_LDR, 4, 4, 1, ASTCENC_PRE_FASTEST, ASTCENC_FLG_DECOMPRESS_ONLY, &config);
    astcenc_context* context = nullptr;
    astcenc_context_alloc(&config, 1, &context);
    void* slices[1] = {out.data()};
    astcenc_image image{unsigned(kSize), unsigned(kSize), 1, ASTCENC_TYPE_U8, slices};
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    for (auto _ : state)
    {
        astcenc_decompress_image(context, blocks.data(), blocks.size(), &image, &swizzle, 0);
        astcenc_decompress_reset(context);
        benchmark::DoNotOptimize(out.data());
    }
    astcenc_context_free(context);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
}
BENCHMARK(ASTC_AstcencDirect)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------------
// PNG and JPEG

namespace
{
const int kPictureSize = 1024;

const PixelImage& Picture()
{
    static const PixelImage* image = [] {
        PixelImage* p = new PixelImage(kPictureSize, kPictureSize, kTexFormatRGBA32);
        std::mt19937 random(3);
        for (int y = 0; y < kPictureSize; ++y)
            for (int x = 0; x < kPictureSize; ++x)
            {
                uint8_t* px = p->GetRow(y) + x * 4;
                px[0] = uint8_t(x / 4 + (random() & 7));
                px[1] = uint8_t(y / 4 + (random() & 7));
                px[2] = uint8_t((x ^ y) & 0xFF);
                px[3] = 255;
            }
        return p;
    }();
    return *image;
}

const std::vector<uint8_t>& PngFile()
{
    static std::vector<uint8_t> bytes = [] {
        dynamic_array<uint8_t> out(kMemTexture);
        EncodeImageToPNG(Picture(), out);
        return std::vector<uint8_t>(out.begin(), out.end());
    }();
    return bytes;
}

const std::vector<uint8_t>& JpegFile()
{
    static std::vector<uint8_t> bytes = [] {
        dynamic_array<uint8_t> out(kMemTexture);
        EncodeImageToJPG(Picture(), out, 90);
        return std::vector<uint8_t>(out.begin(), out.end());
    }();
    return bytes;
}

struct MemoryReader
{
    const uint8_t* data;
    size_t left;
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t count)
{
    MemoryReader* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > r->left)
        png_error(png, "short");
    std::memcpy(out, r->data, count);
    r->data += count;
    r->left -= count;
}
} // namespace

static void PNG_Engine(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PngFile();
    PixelImage image;
    for (auto _ : state)
    {
        bool ok = DecodeImageFromMemory(file.data(), file.size(), kTexFormatRGBA32, kTexFormatRGB24, image);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPictureSize * kPictureSize);
}
BENCHMARK(PNG_Engine)->Unit(benchmark::kMillisecond);

// The same file and transformations through libpng directly into one buffer.
static void PNG_LibpngDirect(benchmark::State& state)
{
    const std::vector<uint8_t>& file = PngFile();
    std::vector<uint8_t> pixels(size_t(kPictureSize) * kPictureSize * 4);
    std::vector<png_bytep> rows(kPictureSize);
    for (auto _ : state)
    {
        MemoryReader reader{file.data(), file.size()};
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png)) == 0)
        {
            png_set_read_fn(png, &reader, ReadPngBytes);
            png_read_info(png, info);
            png_set_strip_16(png);
            png_set_packing(png);
            png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
            png_read_update_info(png, info);
            const int height = int(png_get_image_height(png, info));
            for (int i = 0; i < height; ++i)
                rows[i] = pixels.data() + size_t(height - 1 - i) * kPictureSize * 4;
            png_read_rows(png, rows.data(), nullptr, png_uint_32(height));
            png_read_end(png, nullptr);
        }
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPictureSize * kPictureSize);
}
BENCHMARK(PNG_LibpngDirect)->Unit(benchmark::kMillisecond);

static void JPEG_Engine(benchmark::State& state)
{
    const std::vector<uint8_t>& file = JpegFile();
    PixelImage image;
    for (auto _ : state)
    {
        bool ok = DecodeImageFromMemory(file.data(), file.size(), kTexFormatRGBA32, kTexFormatRGB24, image);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPictureSize * kPictureSize);
}
BENCHMARK(JPEG_Engine)->Unit(benchmark::kMillisecond);

static void JPEG_LibjpegDirect(benchmark::State& state)
{
    const std::vector<uint8_t>& file = JpegFile();
    std::vector<uint8_t> pixels(size_t(kPictureSize) * kPictureSize * 3);
    for (auto _ : state)
    {
        jpeg_decompress_struct info;
        jpeg_error_mgr error;
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), file.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height)
        {
            JSAMPROW row = pixels.data() + size_t(info.output_height - 1 - info.output_scanline) * kPictureSize * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kPictureSize * kPictureSize);
}
BENCHMARK(JPEG_LibjpegDirect)->Unit(benchmark::kMillisecond);

ZORVO_BENCHMARK_MAIN()
