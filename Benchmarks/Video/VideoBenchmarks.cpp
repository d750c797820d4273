// A 720p movie played into textures: the engine's path (asset reader, BGRA frames, the texture
// cache's upload) against libavcodec and libswscale called directly with the same upload.

#include "Benchmarks/Support/BenchmarkMain.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Services/VideoPlayer.h"
#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/EngineInterface.h"
#include "Platform/iOS/GLContext.h"
#include "Tools/MovieTool/MovieWriter.h"

namespace
{
constexpr int kWidth = 1280, kHeight = 720, kFrames = 30;

struct Setup
{
    std::shared_ptr<ios::GLContext> context;
    std::string movie;

    Setup()
    {
        context = ios::GLContext::Create(ios::kGLESAPI3);
        ios::GLContext::SetCurrent(context.get());
        SetSelectedRenderingAPIForTests(apiOpenGLES3);
        movie = (std::filesystem::temp_directory_path() / "zorvo-bench-720p.mp4").string();
        MovieOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.framesPerSecond = 30;
        options.frameCount = kFrames;
        // A moving gradient with texture, so the decoder has real work.
        options.fillFrame = [](int frame, uint8_t* rgb, int width, int height) {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x, rgb += 3)
                {
                    rgb[0] = uint8_t(x + frame * 4);
                    rgb[1] = uint8_t(y * 2 + frame);
                    rgb[2] = uint8_t((x ^ y) + frame * 3);
                }
        };
        std::string error;
        if (!WriteSolidColorMovie(movie, options, error))
            std::fprintf(stderr, "movie: %s\n", error.c_str());
    }
    ~Setup() { std::filesystem::remove(movie); }
};

Setup& GetSetup()
{
    static Setup setup;
    return setup;
}

// The movie's video track read as BGRA frames by the engine's asset reader, reading started.
struct MovieReading
{
    std::shared_ptr<media::Asset> asset;
    std::shared_ptr<media::AssetReader> reader;
    std::shared_ptr<media::AssetReaderTrackOutput> output;
};

MovieReading StartReading(const std::string& movie)
{
    MovieReading reading;
    reading.asset = media::Asset::CreateWithURL(media::FileURLWithPath(movie));
    reading.asset->LoadValuesAsynchronously({"tracks", "playable"}, nullptr);
    std::string error;
    reading.reader = media::AssetReader::Create(reading.asset, &error);
    reading.output = std::make_shared<media::AssetReaderTrackOutput>(reading.asset->TracksWithMediaType(media::MediaType::Video)[0],
                                                                     media::kPixelFormat32BGRA);
    reading.reader->AddOutput(reading.output);
    reading.reader->StartReading();
    return reading;
}

void MovieThroughTheEngine(benchmark::State& state)
{
    Setup& setup = GetSetup();
    for (auto _ : state)
    {
        const MovieReading reading = StartReading(setup.movie);
        CMVideoSampling sampling;
        CMVideoSampling_Initialize(&sampling);
        int frames = 0;
        while (auto sample = reading.output->CopyNextSampleBuffer())
        {
            int width = 0, height = 0;
            benchmark::DoNotOptimize(CMVideoSampling_SampleBuffer(&sampling, sample.get(), &width, &height));
            ++frames;
        }
        glFinish();
        CMVideoSampling_Uninitialize(&sampling);
        if (frames != kFrames)
            state.SkipWithError("wrong frame count");
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// The asset reader alone: decode and conversion to BGRA frames, no texture.
void MovieReaderOnly(benchmark::State& state)
{
    Setup& setup = GetSetup();
    for (auto _ : state)
    {
        const MovieReading reading = StartReading(setup.movie);
        int frames = 0;
        while (auto sample = reading.output->CopyNextSampleBuffer())
            ++frames;
        if (frames != kFrames)
            state.SkipWithError("wrong frame count");
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// libavcodec and libswscale alone (to RGBA, no swizzle needed), with the same texture upload.
void MovieDirect(benchmark::State& state)
{
    Setup& setup = GetSetup();
    GLuint texture = 0;
    for (auto _ : state)
    {
        AVFormatContext* format = nullptr;
        avformat_open_input(&format, setup.movie.c_str(), nullptr, nullptr);
        avformat_find_stream_info(format, nullptr);
        const int stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        const AVCodec* codec = avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
        AVCodecContext* context = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(context, format->streams[stream]->codecpar);
        avcodec_open2(context, codec, nullptr);
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        SwsContext* scaler = nullptr;
        std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
        int frames = 0;
        auto take = [&] {
            while (avcodec_receive_frame(context, frame) == 0)
            {
                scaler = sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                              frame->height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
                uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
                int strides[4] = {kWidth * 4, 0, 0, 0};
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                if (texture != 0)
                    glDeleteTextures(1, &texture);
                glGenTextures(1, &texture);
                glBindTexture(GL_TEXTURE_2D, texture);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glBindTexture(GL_TEXTURE_2D, 0);
                ++frames;
            }
        };
        while (av_read_frame(format, packet) >= 0)
        {
            if (packet->stream_index == stream)
                avcodec_send_packet(context, packet);
            av_packet_unref(packet);
            take();
        }
        avcodec_send_packet(context, nullptr);
        take();
        glFinish();
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
        avformat_close_input(&format);
        if (frames != kFrames)
            state.SkipWithError("wrong frame count");
    }
    if (texture != 0)
        glDeleteTextures(1, &texture);
    state.SetItemsProcessed(state.iterations() * kFrames);
}
} // namespace

BENCHMARK(MovieThroughTheEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(MovieDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(MovieReaderOnly)->Unit(benchmark::kMillisecond);
ZORVO_BENCHMARK_MAIN()
