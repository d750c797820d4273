#include "Tools/MovieTool/MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

uint32_t DefaultMovieColor(int frame)
{
    static const uint32_t kColors[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    return kColors[frame % 4];
}

namespace
{
std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof(text));
    return text;
}

bool Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVPacket* packet, int64_t frameDuration = 1)
{
    for (;;)
    {
        int result = avcodec_receive_packet(codec, packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return false;
        // Every frame lasts one frame time, the last one too, so the movie's duration counts it.
        if (frameDuration > 0)
            packet->duration = frameDuration;
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(format, packet) < 0)
            return false;
    }
}
} // namespace

namespace
{
bool WriteMovieInto(const std::string& path, const std::string& written, const MovieOptions& options, std::string& error);
}

// The movie is written beside its path and renamed into place once whole: a failed or killed write
// leaves no file, and an earlier movie of that name stays as it was.
bool WriteSolidColorMovie(const std::string& path, const MovieOptions& options, std::string& error)
{
    const std::string written = path + ".part";
    std::remove(written.c_str());
    if (!WriteMovieInto(path, written, options, error))
    {
        std::remove(written.c_str());
        return false;
    }
    if (std::rename(written.c_str(), path.c_str()) != 0)
    {
        error = "cannot write " + path;
        std::remove(written.c_str());
        return false;
    }
    return true;
}

namespace
{
// Writes the movie into `written`, its container taken from `path`'s extension.
bool WriteMovieInto(const std::string& path, const std::string& written, const MovieOptions& options, std::string& error)
{
    if (options.width <= 0 || options.height <= 0 || options.width % 2 != 0 || options.height % 2 != 0 || options.framesPerSecond <= 0 ||
        options.frameCount <= 0)
    {
        error = "the size must be even and positive, the rate and frame count positive";
        return false;
    }
    AVFormatContext* format = nullptr;
    int result = avformat_alloc_output_context2(&format, nullptr, nullptr, path.c_str());
    if (result < 0 || format == nullptr)
    {
        error = "no container for " + path + ": " + AvError(result);
        return false;
    }
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatOwner(format, [](AVFormatContext* f) {
        if (f->pb != nullptr && !(f->oformat->flags & AVFMT_NOFILE))
            avio_closep(&f->pb);
        avformat_free_context(f);
    });
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (encoder == nullptr)
    {
        error = "no MPEG-4 encoder";
        return false;
    }
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> codecOwner(codec, [](AVCodecContext* c) { avcodec_free_context(&c); });
    codec->width = options.width;
    codec->height = options.height;
    codec->time_base = AVRational{1, options.framesPerSecond};
    codec->framerate = AVRational{options.framesPerSecond, 1};
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->gop_size = 1;
    codec->flags |= AV_CODEC_FLAG_QSCALE;
    codec->global_quality = FF_QP2LAMBDA * 1;
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((result = avcodec_open2(codec, encoder, nullptr)) < 0 ||
        (result = avcodec_parameters_from_context(stream->codecpar, codec)) < 0)
    {
        error = "the encoder did not open: " + AvError(result);
        return false;
    }
    stream->time_base = codec->time_base;

    // The sound: 16-bit PCM, mono.
    AVStream* audioStream = nullptr;
    AVCodecContext* audio = nullptr;
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> audioOwner(nullptr, [](AVCodecContext* c) { avcodec_free_context(&c); });
    if (options.audioToneHz > 0)
    {
        if (avformat_query_codec(format->oformat, AV_CODEC_ID_PCM_S16LE, FF_COMPLIANCE_NORMAL) != 1)
        {
            error = "a " + std::string(format->oformat->name) + " container cannot hold the tone's PCM sound track; write a .mkv or .mov";
            return false;
        }
        const AVCodec* pcm = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        audioStream = pcm != nullptr ? avformat_new_stream(format, nullptr) : nullptr;
        audio = audioStream != nullptr ? avcodec_alloc_context3(pcm) : nullptr;
        audioOwner.reset(audio);
        if (audio == nullptr)
        {
            error = "no PCM encoder";
            return false;
        }
        audio->sample_rate = options.audioRate;
        audio->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&audio->ch_layout, 1);
        audio->time_base = AVRational{1, options.audioRate};
        if ((result = avcodec_open2(audio, pcm, nullptr)) < 0 ||
            (result = avcodec_parameters_from_context(audioStream->codecpar, audio)) < 0)
        {
            error = "the PCM encoder did not open: " + AvError(result);
            return false;
        }
        audioStream->time_base = audio->time_base;
    }
    if (!(format->oformat->flags & AVFMT_NOFILE) && (result = avio_open(&format->pb, written.c_str(), AVIO_FLAG_WRITE)) < 0)
    {
        error = "cannot write " + path + ": " + AvError(result);
        return false;
    }
    if ((result = avformat_write_header(format, nullptr)) < 0)
    {
        error = "cannot write the header: " + AvError(result);
        return false;
    }
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* scaler = sws_getContext(options.width, options.height, AV_PIX_FMT_RGB24, options.width, options.height,
                                        AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = options.width;
    frame->height = options.height;
    bool ok = av_frame_get_buffer(frame, 0) >= 0 && scaler != nullptr;
    std::vector<uint8_t> rgb(size_t(options.width) * options.height * 3);
    for (int i = 0; ok && i < options.frameCount; ++i)
    {
        if (options.fillFrame)
            options.fillFrame(i, rgb.data(), options.width, options.height);
        else
        {
            const uint32_t color = options.colorOfFrame ? options.colorOfFrame(i) : DefaultMovieColor(i);
            for (size_t p = 0; p < rgb.size(); p += 3)
            {
                rgb[p] = uint8_t(color >> 16);
                rgb[p + 1] = uint8_t(color >> 8);
                rgb[p + 2] = uint8_t(color);
            }
        }
        ok = av_frame_make_writable(frame) >= 0;
        const uint8_t* planes[1] = {rgb.data()};
        const int strides[1] = {options.width * 3};
        sws_scale(scaler, planes, strides, 0, options.height, frame->data, frame->linesize);
        frame->pts = i;
        ok = ok && avcodec_send_frame(codec, frame) >= 0 && Drain(codec, format, stream, packet);
    }
    ok = ok && avcodec_send_frame(codec, nullptr) >= 0 && Drain(codec, format, stream, packet);
    if (ok && audio != nullptr)
    {
        const int64_t total = int64_t(options.frameCount) * options.audioRate / options.framesPerSecond;
        const int64_t half = std::max<int64_t>(1, options.audioRate / (2 * options.audioToneHz));
        AVFrame* chunk = av_frame_alloc();
        for (int64_t at = 0; ok && at < total; at += 1024)
        {
            chunk->nb_samples = int(std::min<int64_t>(1024, total - at));
            chunk->format = AV_SAMPLE_FMT_S16;
            chunk->sample_rate = options.audioRate;
            av_channel_layout_default(&chunk->ch_layout, 1);
            ok = av_frame_get_buffer(chunk, 0) >= 0;
            int16_t* samples = reinterpret_cast<int16_t*>(chunk->data[0]);
            for (int i = 0; ok && i < chunk->nb_samples; ++i)
                samples[i] = ((at + i) / half) % 2 == 0 ? 8000 : -8000;
            chunk->pts = at;
            ok = ok && avcodec_send_frame(audio, chunk) >= 0 && Drain(audio, format, audioStream, packet, 0);
            av_frame_unref(chunk);
        }
        ok = ok && avcodec_send_frame(audio, nullptr) >= 0 && Drain(audio, format, audioStream, packet, 0);
        av_frame_free(&chunk);
    }
    ok = ok && av_write_trailer(format) >= 0;
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    if (!ok)
        error = "encoding failed";
    return ok;
}
} // namespace
