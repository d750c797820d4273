#pragma once
// Media assets and their readers, as the platform's media framework offers them: an asset made from
// a URL loads its keys ("tracks", "playable", "duration"), and an asset reader decodes the frames of
// a video track, in presentation order, into 32-bit BGRA pixel buffers. Decoding goes through
// FFmpeg; only local files (file URLs) can be opened.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Media/MediaTime.h"
#include "Platform/Metal/Metal.h"

namespace media
{
// The platform's pixel buffer: one plane of BGRA pixels, rows top first.
using ImageBuffer = mtl::PixelBuffer;
constexpr uint32_t kPixelFormat32BGRA = 0x42475241; // 'BGRA'

enum KeyValueStatus
{
    kKeyValueStatusUnknown = 0,
    kKeyValueStatusLoading = 1,
    kKeyValueStatusLoaded = 2,
    kKeyValueStatusFailed = 3,
    kKeyValueStatusCancelled = 4,
};

enum class MediaType
{
    Video,
    Audio,
};

struct AssetTrack
{
    int trackID = 0; // the stream's index in the file, plus one
    MediaType mediaType = MediaType::Video;
    double naturalWidth = 0, naturalHeight = 0;
};

// The URL of a local file: "file://" and the percent-encoded path.
std::string FileURLWithPath(const std::string& path);
// The path of a file URL, percent-decoded; false for any other URL.
bool PathOfFileURL(const std::string& url, std::string& path);

class Asset
{
public:
    // Null for an empty URL. Nothing is read until the keys are loaded.
    static std::shared_ptr<Asset> CreateWithURL(const std::string& url);
    ~Asset();

    const std::string& URL() const { return m_URL; }
    bool IsFileURL() const;
    // Loads the keys and then calls the completion (on the calling thread, before returning).
    void LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion);
    // The status of a key; a failed key's error text goes to error.
    KeyValueStatus StatusOfValue(const std::string& key, std::string* error = nullptr) const;

    bool Playable() const { return m_Playable; }
    MediaTime Duration() const { return m_Duration; }
    std::vector<AssetTrack> TracksWithMediaType(MediaType type) const;
    // The local file, empty for other URLs.
    const std::string& FilePath() const { return m_Path; }

private:
    Asset() = default;
    void Load();
    std::string m_URL;
    std::string m_Path;
    bool m_Loaded = false;
    bool m_Failed = false;
    std::string m_Error;
    bool m_Playable = false;
    MediaTime m_Duration;
    std::vector<AssetTrack> m_Tracks;
};

// The whole of an asset's first audio track, decoded to interleaved 16-bit samples at its own rate
// (at most two channels: more are mixed down).
struct AudioPCM
{
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;
};
// False with the reason in error when the asset has no audio track or it cannot be decoded.
bool DecodeAudioTrack(const Asset& asset, AudioPCM& out, std::string& error);

struct SampleBuffer
{
    MediaTime presentationTime;
    std::shared_ptr<ImageBuffer> imageBuffer;
};

class AssetReader;

// The decoded frames of one video track, converted to the output's pixel format.
class AssetReaderTrackOutput
{
public:
    AssetReaderTrackOutput(const AssetTrack& track, uint32_t pixelFormat);
    ~AssetReaderTrackOutput();
    bool alwaysCopiesSampleData = true;
    const AssetTrack& Track() const { return m_Track; }
    uint32_t PixelFormat() const { return m_PixelFormat; }
    // The next frame inside the reader's time range; null at the end (the reader is then completed)
    // or when the reader is not reading.
    std::shared_ptr<SampleBuffer> CopyNextSampleBuffer();

private:
    friend class AssetReader;
    struct Decoder;
    AssetTrack m_Track;
    uint32_t m_PixelFormat;
    AssetReader* m_Reader = nullptr;
    std::unique_ptr<Decoder> m_Decoder;
};

class AssetReader
{
public:
    enum Status
    {
        kStatusUnknown = 0,
        kStatusReading = 1,
        kStatusCompleted = 2,
        kStatusFailed = 3,
        kStatusCancelled = 4,
    };

    // A reader for a local file's asset; otherwise null with the reason in error.
    static std::shared_ptr<AssetReader> Create(const std::shared_ptr<Asset>& asset, std::string* error);
    ~AssetReader();

    void SetTimeRange(MediaTime start, MediaTime duration);
    // Only 32-bit BGRA outputs of the asset's video tracks can be added, before reading starts.
    bool CanAddOutput(const AssetReaderTrackOutput& output) const;
    void AddOutput(const std::shared_ptr<AssetReaderTrackOutput>& output);
    bool StartReading();
    void CancelReading();
    Status GetStatus() const { return m_Status; }
    const std::string& Error() const { return m_Error; }
    const std::shared_ptr<Asset>& GetAsset() const { return m_Asset; }

private:
    friend class AssetReaderTrackOutput;
    explicit AssetReader(std::shared_ptr<Asset> asset) : m_Asset(std::move(asset)) {}
    std::shared_ptr<Asset> m_Asset;
    std::vector<std::shared_ptr<AssetReaderTrackOutput>> m_Outputs;
    MediaTime m_Start = ZeroMediaTime();
    MediaTime m_Duration;
    Status m_Status = kStatusUnknown;
    std::string m_Error;
};
} // namespace media
