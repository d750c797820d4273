// Decoding 30 s of stereo 44.1 kHz Ogg Vorbis and MP3 through the audio engine stand-in (a sample
// opened from memory, decoded whole) against the libraries called directly on the same bytes.
//
// Pairs to compare (one run, on one core):
//   BM_StandInDecodeOgg / BM_VorbisfileDecode and BM_VorbisfileDecode16
//   BM_StandInDecodeMp3 / BM_Mpg123Decode and BM_Mpg123Decode16
// The stand-in keeps 16-bit samples; the first baselines keep the libraries' floats, the second ones
// the libraries' own 16-bit output.

#include <benchmark/benchmark.h>

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/Audio/fmod.h"
#include "Tools/AudioBank/AudioEncoders.h"

namespace
{
constexpr int kCodecRate = 44100;

const std::vector<float>& Music()
{
    static const std::vector<float> samples = [] {
        std::vector<float> v(size_t(kCodecRate) * 30 * 2);
        for (size_t i = 0; i < v.size() / 2; ++i)
        {
            v[2 * i] = 0.3f * std::sin(float(i) * 0.031f) + 0.1f * std::sin(float(i) * 0.17f);
            v[2 * i + 1] = 0.3f * std::sin(float(i) * 0.023f);
        }
        return v;
    }();
    return samples;
}
const AudioBank::Bytes& Ogg()
{
    static const AudioBank::Bytes bytes = AudioBank::EncodeOgg(Music(), 2, kCodecRate);
    return bytes;
}
const AudioBank::Bytes& Mp3()
{
    static const AudioBank::Bytes bytes = AudioBank::EncodeMp3(Music(), 2, kCodecRate);
    return bytes;
}

void StandInDecode(benchmark::State& state, const AudioBank::Bytes& bytes)
{
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    system->init(16, 0, nullptr);
    for (auto _ : state)
    {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = unsigned(bytes.size());
        FMOD::Sound* sound = nullptr;
        system->createSound(reinterpret_cast<const char*>(bytes.data()), FMOD_OPENMEMORY | FMOD_CREATESAMPLE | FMOD_SOFTWARE, &info,
                            &sound);
        unsigned length = 0;
        sound->getLength(&length, FMOD_TIMEUNIT_PCM);
        benchmark::DoNotOptimize(length);
        sound->release();
    }
    system->release();
}

void BM_StandInDecodeOgg(benchmark::State& state) { StandInDecode(state, Ogg()); }
BENCHMARK(BM_StandInDecodeOgg)->Unit(benchmark::kMillisecond);
void BM_StandInDecodeMp3(benchmark::State& state) { StandInDecode(state, Mp3()); }
BENCHMARK(BM_StandInDecodeMp3)->Unit(benchmark::kMillisecond);

struct MemoryReader
{
    const AudioBank::Bytes* bytes;
    size_t at = 0;
};
size_t ReadMemory(void* out, size_t size, size_t count, void* source)
{
    MemoryReader& r = *static_cast<MemoryReader*>(source);
    size_t n = std::min(size * count, r.bytes->size() - r.at);
    std::memcpy(out, r.bytes->data() + r.at, n);
    r.at += n;
    return size != 0 ? n / size : 0;
}

// The Ogg Vorbis file read from memory through libvorbisfile.
void OpenOgg(MemoryReader& reader, OggVorbis_File& file)
{
    ov_callbacks callbacks{&ReadMemory, nullptr, nullptr, nullptr};
    ov_open_callbacks(&reader, &file, nullptr, 0, callbacks);
}

// A new libmpg123 decoder fed the whole MP3 file, giving floats or its own 16-bit samples.
mpg123_handle* FeedMp3(const AudioBank::Bytes& bytes, bool floats)
{
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (floats)
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT, 0.0);
    mpg123_open_feed(handle);
    mpg123_feed(handle, bytes.data(), bytes.size());
    return handle;
}

// The decoded floats kept, as a decoded sample keeps them.
void BM_VorbisfileDecode(benchmark::State& state)
{
    const AudioBank::Bytes& bytes = Ogg();
    std::vector<float> keep;
    for (auto _ : state)
    {
        MemoryReader reader{&bytes};
        OggVorbis_File file;
        OpenOgg(reader, file);
        keep.clear();
        float** pcm = nullptr;
        int section = 0;
        long n;
        while ((n = ov_read_float(&file, &pcm, 4096, &section)) > 0)
            for (long i = 0; i < n; ++i)
            {
                keep.push_back(pcm[0][i]);
                keep.push_back(pcm[1][i]);
            }
        ov_clear(&file);
        benchmark::DoNotOptimize(keep.data());
    }
}
BENCHMARK(BM_VorbisfileDecode)->Unit(benchmark::kMillisecond);

void BM_Mpg123Decode(benchmark::State& state)
{
    const AudioBank::Bytes& bytes = Mp3();
    std::vector<float> keep;
    std::vector<unsigned char> block(1 << 16);
    for (auto _ : state)
    {
        mpg123_handle* handle = FeedMp3(bytes, true);
        keep.clear();
        for (;;)
        {
            size_t done = 0;
            int r = mpg123_read(handle, block.data(), block.size(), &done);
            const float* f = reinterpret_cast<const float*>(block.data());
            keep.insert(keep.end(), f, f + done / sizeof(float));
            if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
                break;
        }
        mpg123_delete(handle);
        benchmark::DoNotOptimize(keep.data());
    }
}
BENCHMARK(BM_Mpg123Decode)->Unit(benchmark::kMillisecond);

// The libraries' own 16-bit output, kept.
void BM_VorbisfileDecode16(benchmark::State& state)
{
    const AudioBank::Bytes& bytes = Ogg();
    std::vector<char> keep;
    std::vector<char> block(1 << 16);
    for (auto _ : state)
    {
        MemoryReader reader{&bytes};
        OggVorbis_File file;
        OpenOgg(reader, file);
        keep.clear();
        int section = 0;
        long n;
        while ((n = ov_read(&file, block.data(), int(block.size()), 0, 2, 1, &section)) > 0)
            keep.insert(keep.end(), block.data(), block.data() + n);
        ov_clear(&file);
        benchmark::DoNotOptimize(keep.data());
    }
}
BENCHMARK(BM_VorbisfileDecode16)->Unit(benchmark::kMillisecond);

void BM_Mpg123Decode16(benchmark::State& state)
{
    const AudioBank::Bytes& bytes = Mp3();
    std::vector<unsigned char> keep;
    std::vector<unsigned char> block(1 << 16);
    for (auto _ : state)
    {
        mpg123_handle* handle = FeedMp3(bytes, false);
        keep.clear();
        for (;;)
        {
            size_t done = 0;
            int r = mpg123_read(handle, block.data(), block.size(), &done);
            keep.insert(keep.end(), block.data(), block.data() + done);
            if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
                break;
        }
        mpg123_delete(handle);
        benchmark::DoNotOptimize(keep.data());
    }
}
BENCHMARK(BM_Mpg123Decode16)->Unit(benchmark::kMillisecond);
} // namespace
