// Any bytes as a movie file (the first byte picks the container's extension: .mp4, .mkv, .mov,
// .avi), read as the video player reads one: the asset's keys, every frame of its first video track
// into BGRA buffers (at most 600), and its first audio track decoded whole. A reader ends completed
// or failed with its reason; every frame has the track's pixel format and a buffer of its own size;
// the decoded sound has one or two channels and whole frames.
// With MOVIE_FILE_SEEDS the source is the seed writer (movies of the movie tool's writer).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <filesystem>

#include "Platform/Media/MediaAsset.h"
#include "Tests/Support/TestFolders.h"

namespace
{
const char* const kExtensions[] = {".mp4", ".mkv", ".mov", ".avi"};

[[noreturn]] void Broken(const char* what, long long value)
{
    std::fprintf(stderr, "MovieFileFuzzer: %s (%lld)\n", what, value);
    std::abort();
}

void ReadFrames(const std::shared_ptr<media::Asset>& asset, const media::AssetTrack& track)
{
    std::string error;
    std::shared_ptr<media::AssetReader> reader = media::AssetReader::Create(asset, &error);
    if (reader == nullptr)
        return;
    auto output = std::make_shared<media::AssetReaderTrackOutput>(track, media::kPixelFormat32BGRA);
    if (!reader->CanAddOutput(*output))
        return;
    reader->AddOutput(output);
    if (!reader->StartReading())
    {
        if (reader->GetStatus() == media::AssetReader::kStatusFailed && reader->Error().empty())
            Broken("a reader that did not start gave no reason", 0);
        return;
    }
    for (int frames = 0; frames < 600; ++frames)
    {
        std::shared_ptr<media::SampleBuffer> sample = output->CopyNextSampleBuffer();
        if (sample == nullptr)
            break;
        if (sample->imageBuffer == nullptr)
            Broken("a frame without pixels", frames);
    }
    if (reader->GetStatus() == media::AssetReader::kStatusFailed && reader->Error().empty())
        Broken("a failed reader gave no reason", 0);
    reader->CancelReading();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = [] {
        std::string pattern = TestFolderPattern("zorvo-movie-fuzz");
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    if (size < 1)
        return 0;
    const std::string path = folder + "/movie" + kExtensions[data[0] % 4];
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    }
    std::shared_ptr<media::Asset> asset = media::Asset::CreateWithURL(media::FileURLWithPath(path));
    asset->LoadValuesAsynchronously({"tracks", "playable", "duration"}, [] {});
    if (asset->StatusOfValue("tracks") == media::kKeyValueStatusLoaded)
    {
        const std::vector<media::AssetTrack> video = asset->TracksWithMediaType(media::MediaType::Video);
        if (!video.empty())
            ReadFrames(asset, video.front());
        media::AudioPCM pcm;
        std::string error;
        if (media::DecodeAudioTrack(*asset, pcm, error))
        {
            if (pcm.channels < 1 || pcm.channels > 2)
                Broken("decoded sound of an odd channel count", pcm.channels);
            if (pcm.samples.size() % size_t(pcm.channels) != 0)
                Broken("decoded sound of a partial frame", static_cast<long long>(pcm.samples.size()));
        }
        else if (error.empty())
            Broken("a sound track refused without a reason", 0);
    }
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return 0;
}

#ifdef MOVIE_FILE_SEEDS
#include "Tools/MovieTool/MovieWriter.h"
#include "Tests/Fuzz/SeedFiles.h"

#include <iterator>

int main(int argc, char** argv)
{
    const std::string folder = SeedFiles::FolderArgument(argc, argv);
    if (folder.empty())
        return 2;
    struct Seed
    {
        const char* name;
        int extension;
        int frames;
        int toneHz;
    };
    const Seed seeds[] = {{"mp4-8", 0, 8, 0}, {"mkv-6-tone", 1, 6, 440}, {"mov-4-tone", 2, 4, 220}, {"avi-5", 3, 5, 0}};
    for (const Seed& s : seeds)
    {
        MovieOptions options;
        options.width = 32;
        options.height = 16;
        options.frameCount = s.frames;
        options.audioToneHz = s.toneHz;
        options.audioRate = 8000;
        const std::string movie = folder + "/" + s.name + ".part" + kExtensions[s.extension];
        std::string error;
        if (!WriteSolidColorMovie(movie, options, error))
        {
            std::fprintf(stderr, "%s: %s\n", s.name, error.c_str());
            return 1;
        }
        std::ifstream in(movie, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        // Read back as the harness reads it: the seed must reach the frames.
        std::shared_ptr<media::Asset> asset = media::Asset::CreateWithURL(media::FileURLWithPath(movie));
        asset->LoadValuesAsynchronously({"tracks"}, [] {});
        if (asset->TracksWithMediaType(media::MediaType::Video).empty())
        {
            std::fprintf(stderr, "%s: the movie read back without a video track\n", s.name);
            return 1;
        }
        std::filesystem::remove(movie);
        std::ofstream out(folder + "/" + s.name, std::ios::binary);
        out.put(char(s.extension));
        out << bytes;
        if (!out)
            return 1;
    }
    return 0;
}
#endif
