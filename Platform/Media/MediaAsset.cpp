#include "Platform/Media/MediaAsset.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace media
{
namespace
{
const char kFileScheme[] = "file://";

// Durations and frame times are kept at microseconds.
constexpr int32_t kTimescale = 1000000;

MediaTime FromStreamTime(int64_t value, AVRational base)
{
    return MakeMediaTime(av_rescale_q(value, base, AVRational{1, kTimescale}), kTimescale);
}

std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof(text));
    return text;
}

struct FormatCloser
{
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;

FormatPtr OpenFile(const std::string& path, std::string& error)
{
    // Failures are reported through the callers' own errors, not FFmpeg's console log.
    av_log_set_level(AV_LOG_FATAL);
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        error = "The file could not be found.";
        return nullptr;
    }
    AVFormatContext* context = nullptr;
    int result = avformat_open_input(&context, path.c_str(), nullptr, nullptr);
    if (result < 0)
    {
        error = "The file could not be opened: " + AvError(result);
        return nullptr;
    }
    FormatPtr owned(context);
    result = avformat_find_stream_info(context, nullptr);
    if (result < 0)
    {
        error = "The file's streams could not be read: " + AvError(result);
        return nullptr;
    }
    return owned;
}
} // namespace

int CompareMediaTime(const MediaTime& a, const MediaTime& b)
{
    auto rank = [](const MediaTime& t) {
        if (!t.IsValid())
            return 0;
        if (t.flags & kMediaTimeNegativeInfinity)
            return 1;
        if (t.flags & (kMediaTimePositiveInfinity | kMediaTimeIndefinite))
            return 3;
        return 2;
    };
    int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra != 2)
        return 0;
    // a.value / a.timescale against b.value / b.timescale without overflow for sane values.
    __int128 left = (__int128)a.value * b.timescale;
    __int128 right = (__int128)b.value * a.timescale;
    if (a.timescale < 0 || b.timescale < 0 || a.timescale == 0 || b.timescale == 0)
    {
        double da = a.Seconds(), db = b.Seconds();
        return da < db ? -1 : (da > db ? 1 : 0);
    }
    return left < right ? -1 : (left > right ? 1 : 0);
}

std::string FileURLWithPath(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = kFileScheme;
    for (unsigned char c : path)
    {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            url += char(c);
        else
        {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

bool PathOfFileURL(const std::string& url, std::string& path)
{
    if (url.compare(0, sizeof(kFileScheme) - 1, kFileScheme) != 0)
        return false;
    const std::string encoded = url.substr(sizeof(kFileScheme) - 1);
    path.clear();
    for (size_t i = 0; i < encoded.size(); ++i)
    {
        if (encoded[i] == '%' && i + 2 < encoded.size() && std::isxdigit((unsigned char)encoded[i + 1]) &&
            std::isxdigit((unsigned char)encoded[i + 2]))
        {
            path += char(std::strtol(encoded.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        }
        else
            path += encoded[i];
    }
    return true;
}

// ---- Asset ----

std::shared_ptr<Asset> Asset::CreateWithURL(const std::string& url)
{
    if (url.empty())
        return nullptr;
    std::shared_ptr<Asset> asset(new Asset);
    asset->m_URL = url;
    PathOfFileURL(url, asset->m_Path);
    return asset;
}

Asset::~Asset() = default;

bool Asset::IsFileURL() const
{
    return m_URL.compare(0, sizeof(kFileScheme) - 1, kFileScheme) == 0;
}

void Asset::Load()
{
    if (m_Loaded)
        return;
    m_Loaded = true;
    if (!IsFileURL())
    {
        m_Failed = true;
        m_Error = "The requested URL was not found on this server.";
        return;
    }
    FormatPtr format = OpenFile(m_Path, m_Error);
    if (!format)
    {
        m_Failed = true;
        return;
    }
    // The longest of the container's and the streams' durations.
    int64_t durationUs = format->duration != AV_NOPTS_VALUE && format->duration > 0
                             ? av_rescale(format->duration, kTimescale, AV_TIME_BASE)
                             : 0;
    for (unsigned i = 0; i < format->nb_streams; ++i)
    {
        const AVStream* stream = format->streams[i];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            durationUs = std::max(durationUs, av_rescale_q(stream->duration, stream->time_base, AVRational{1, kTimescale}));
    }
    m_Duration = durationUs > 0 ? MakeMediaTime(durationUs, kTimescale) : IndefiniteMediaTime();
    for (unsigned i = 0; i < format->nb_streams; ++i)
    {
        const AVCodecParameters* parameters = format->streams[i]->codecpar;
        AssetTrack track;
        track.trackID = int(i) + 1;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO)
        {
            track.mediaType = MediaType::Video;
            track.naturalWidth = parameters->width;
            track.naturalHeight = parameters->height;
        }
        else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO)
            track.mediaType = MediaType::Audio;
        else
            continue;
        if (avcodec_find_decoder(parameters->codec_id) != nullptr)
            m_Playable = true;
        m_Tracks.push_back(track);
    }
}

void Asset::LoadValuesAsynchronously(const std::vector<std::string>&, std::function<void()> completion)
{
    Load();
    if (completion)
        completion();
}

KeyValueStatus Asset::StatusOfValue(const std::string& key, std::string* error) const
{
    if (!m_Loaded)
        return kKeyValueStatusUnknown;
    if (key != "tracks" && key != "playable" && key != "duration")
    {
        if (error != nullptr)
            *error = "The key \"" + key + "\" is not known.";
        return kKeyValueStatusFailed;
    }
    if (m_Failed)
    {
        if (error != nullptr)
            *error = m_Error;
        return kKeyValueStatusFailed;
    }
    return kKeyValueStatusLoaded;
}

std::vector<AssetTrack> Asset::TracksWithMediaType(MediaType type) const
{
    std::vector<AssetTrack> tracks;
    for (const AssetTrack& track : m_Tracks)
        if (track.mediaType == type)
            tracks.push_back(track);
    return tracks;
}

// ---- the reader ----

struct AssetReaderTrackOutput::Decoder
{
    FormatPtr format;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool draining = false;
    bool finished = false;
    std::string error; // the first thing found wrong with the stream, if any
    int64_t lastUs = -1; // the time of the last frame given
    int64_t startUs = 0;
    int64_t endUs = INT64_MAX;

    ~Decoder()
    {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
    }

    void Note(const char* what, int code)
    {
        if (error.empty())
            error = std::string(what) + ": " + AvError(code);
    }

    // The next decoded frame of the stream, or false at its end.
    bool NextFrame()
    {
        while (!finished)
        {
            int result = avcodec_receive_frame(codec, frame);
            if (result == 0)
                return true;
            if (result == AVERROR_EOF)
            {
                finished = true;
                break;
            }
            if (result != AVERROR(EAGAIN))
            {
                Note("a frame could not be decoded", result);
                finished = true;
                break;
            }
            if (draining)
            {
                finished = true;
                break;
            }
            result = av_read_frame(format.get(), packet);
            if (result < 0)
            {
                if (result != AVERROR_EOF)
                    Note("the file could not be read to its end", result);
                draining = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            // A damaged packet is noted and passed over: the frames after it still show.
            if (packet->stream_index == stream)
                if (const int sent = avcodec_send_packet(codec, packet); sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF)
                    Note("a frame could not be decoded", sent);
            av_packet_unref(packet);
        }
        return false;
    }
};

AssetReaderTrackOutput::AssetReaderTrackOutput(const AssetTrack& track, uint32_t pixelFormat)
    : m_Track(track), m_PixelFormat(pixelFormat)
{
}

AssetReaderTrackOutput::~AssetReaderTrackOutput() = default;

std::shared_ptr<SampleBuffer> AssetReaderTrackOutput::CopyNextSampleBuffer()
{
    if (m_Reader == nullptr || m_Reader->m_Status != AssetReader::kStatusReading || !m_Decoder)
        return nullptr;
    Decoder& d = *m_Decoder;
    AVStream* stream = d.format->streams[d.stream];
    while (d.NextFrame())
    {
        int64_t pts = d.frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE)
            pts = d.frame->pts;
        const MediaTime time = FromStreamTime(pts == AV_NOPTS_VALUE ? 0 : pts - (stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0),
                                              stream->time_base);
        if (time.value < d.startUs)
            continue;
        if (time.value >= d.endUs)
            break;
        const int width = d.frame->width, height = d.frame->height;
        d.scaler = sws_getCachedContext(d.scaler, width, height, AVPixelFormat(d.frame->format), width, height,
                                        AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
        if (d.scaler == nullptr)
            break;
        auto image = std::make_shared<ImageBuffer>();
        image->width = uint32_t(width);
        image->height = uint32_t(height);
        image->pixelFormat = kPixelFormat32BGRA;
        image->openGLESCompatible = true;
        image->metalCompatible = true;
        image->bytesPerRow = uint32_t(width) * 4;
        image->bytes.resize(size_t(image->bytesPerRow) * height);
        uint8_t* planes[4] = {image->bytes.data(), nullptr, nullptr, nullptr};
        int strides[4] = {int(image->bytesPerRow), 0, 0, 0};
        sws_scale(d.scaler, d.frame->data, d.frame->linesize, 0, height, planes, strides);
        av_frame_unref(d.frame);
        d.lastUs = std::max(d.lastUs, time.value);
        auto sample = std::make_shared<SampleBuffer>();
        sample->presentationTime = time;
        sample->imageBuffer = std::move(image);
        return sample;
    }
    // A damaged index can end the stream early without an error of the decoder's own: the frames
    // must reach the duration the file declares (within a frame and a half).
    if (d.error.empty() && d.finished)
    {
        const int64_t declared = stream->duration != AV_NOPTS_VALUE ? av_rescale_q(stream->duration, stream->time_base, AVRational{1, int(kTimescale)})
                                 : d.format->duration != AV_NOPTS_VALUE ? av_rescale(d.format->duration, kTimescale, AV_TIME_BASE)
                                                                        : -1;
        const AVRational rate = stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        const int64_t frameUs = rate.num > 0 && rate.den > 0 ? av_rescale(kTimescale, rate.den, rate.num) : 0;
        const int64_t expectedEnd = std::min(declared, d.endUs);
        if (declared > 0 && frameUs > 0 && d.lastUs + frameUs + frameUs / 2 < expectedEnd)
        {
            char text[128];
            std::snprintf(text, sizeof(text), "its frames end at %.2f s of the %.2f s it declares",
                          double(std::max<int64_t>(d.lastUs + frameUs, 0)) / double(kTimescale), double(expectedEnd) / double(kTimescale));
            d.error = text;
        }
    }
    // A stream that ended on damage has not been read whole: the reader fails with what was found.
    if (d.error.empty())
        m_Reader->m_Status = AssetReader::kStatusCompleted;
    else
    {
        m_Reader->m_Status = AssetReader::kStatusFailed;
        m_Reader->m_Error = "The video could not be read whole: " + d.error + ".";
    }
    return nullptr;
}

std::shared_ptr<AssetReader> AssetReader::Create(const std::shared_ptr<Asset>& asset, std::string* error)
{
    if (!asset || !asset->IsFileURL())
    {
        if (error != nullptr)
            *error = "Cannot Open";
        return nullptr;
    }
    std::shared_ptr<AssetReader> reader(new AssetReader(asset));
    reader->m_Duration = asset->Duration();
    return reader;
}

AssetReader::~AssetReader()
{
    for (auto& output : m_Outputs)
        output->m_Reader = nullptr;
}

void AssetReader::SetTimeRange(MediaTime start, MediaTime duration)
{
    m_Start = start;
    m_Duration = duration;
}

bool AssetReader::CanAddOutput(const AssetReaderTrackOutput& output) const
{
    if (m_Status != kStatusUnknown || output.m_Reader != nullptr || output.PixelFormat() != kPixelFormat32BGRA)
        return false;
    for (const AssetTrack& track : m_Asset->TracksWithMediaType(MediaType::Video))
        if (track.trackID == output.Track().trackID)
            return true;
    return false;
}

void AssetReader::AddOutput(const std::shared_ptr<AssetReaderTrackOutput>& output)
{
    if (!output || !CanAddOutput(*output))
        return;
    output->m_Reader = this;
    m_Outputs.push_back(output);
}

bool AssetReader::StartReading()
{
    if (m_Status != kStatusUnknown)
        return false;
    for (auto& output : m_Outputs)
    {
        auto decoder = std::make_unique<AssetReaderTrackOutput::Decoder>();
        decoder->format = OpenFile(m_Asset->FilePath(), m_Error);
        if (!decoder->format)
        {
            m_Status = kStatusFailed;
            return false;
        }
        decoder->stream = output->Track().trackID - 1;
        if (decoder->stream < 0 || unsigned(decoder->stream) >= decoder->format->nb_streams)
        {
            m_Error = "The track is not in the file.";
            m_Status = kStatusFailed;
            return false;
        }
        const AVCodecParameters* parameters = decoder->format->streams[decoder->stream]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
        decoder->codec = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
        if (decoder->codec == nullptr || avcodec_parameters_to_context(decoder->codec, parameters) < 0 ||
            avcodec_open2(decoder->codec, codec, nullptr) < 0)
        {
            m_Error = "The track's decoder could not be opened.";
            m_Status = kStatusFailed;
            return false;
        }
        decoder->packet = av_packet_alloc();
        decoder->frame = av_frame_alloc();
        decoder->startUs = m_Start.IsNumeric() ? av_rescale(m_Start.value, kTimescale, m_Start.timescale) : 0;
        if (m_Duration.IsNumeric() && m_Duration.timescale > 0)
            decoder->endUs = decoder->startUs + av_rescale(m_Duration.value, kTimescale, m_Duration.timescale);
        output->m_Decoder = std::move(decoder);
    }
    m_Status = kStatusReading;
    return true;
}

void AssetReader::CancelReading()
{
    if (m_Status == kStatusReading || m_Status == kStatusUnknown)
        m_Status = kStatusCancelled;
    for (auto& output : m_Outputs)
        output->m_Decoder.reset();
}

bool DecodeAudioTrack(const Asset& asset, AudioPCM& out, std::string& error)
{
    out = AudioPCM();
    FormatPtr format = OpenFile(asset.FilePath(), error);
    if (!format)
        return false;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0)
    {
        error = "The file has no audio track.";
        return false;
    }
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    AVCodecContext* context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> contextOwner(context, [](AVCodecContext* c) { avcodec_free_context(&c); });
    if (context == nullptr || avcodec_parameters_to_context(context, parameters) < 0 || avcodec_open2(context, codec, nullptr) < 0)
    {
        error = "The audio track's decoder could not be opened.";
        return false;
    }
    out.sampleRate = context->sample_rate;
    out.channels = std::min(context->ch_layout.nb_channels, 2);
    if (out.sampleRate <= 0 || out.channels <= 0)
    {
        error = "The audio track has no samples.";
        return false;
    }
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, out.channels);
    SwrContext* resampler = nullptr;
    if (swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_S16, out.sampleRate, &context->ch_layout, context->sample_fmt,
                            context->sample_rate, 0, nullptr) < 0 ||
        swr_init(resampler) < 0)
    {
        swr_free(&resampler);
        error = "The audio track's samples cannot be converted.";
        return false;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto take = [&] {
        while (avcodec_receive_frame(context, frame) == 0)
        {
            const int capacity = swr_get_out_samples(resampler, frame->nb_samples);
            const size_t start = out.samples.size();
            out.samples.resize(start + size_t(std::max(capacity, 0)) * size_t(out.channels));
            uint8_t* target = reinterpret_cast<uint8_t*>(out.samples.data() + start);
            const int converted = swr_convert(resampler, &target, capacity, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            out.samples.resize(start + size_t(std::max(converted, 0)) * size_t(out.channels));
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format.get(), packet) >= 0)
    {
        if (packet->stream_index == stream)
            avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        take();
    }
    avcodec_send_packet(context, nullptr);
    take();
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&resampler);
    return true;
}
} // namespace media
