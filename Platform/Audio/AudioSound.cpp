// Sounds: opening (files, memory, user callbacks, raw data, banks of sub-sounds), sniffing the format,
// the decoders (the engine's own bounded WAV reader, Ogg Vorbis, MPEG audio, tracker modules), sample
// memory with lock and unlock, and non-blocking opens on a loading thread.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <mpg123.h>
#include <libopenmpt/libopenmpt.h>
#include <vorbis/vorbisfile.h>

#include "Platform/Audio/AudioInternal.h"

namespace FMOD
{
namespace
{
constexpr uint64_t kMaxWholeFileBytes = 256ull << 20; // trackers and banks are read whole, up to this
constexpr uint64_t kMaxSampleBytes = 1ull << 31;      // decoded samples in memory, up to this
// Sample memory taken at once from the length a decoder reports (over a minute and a half of 16-bit
// stereo at 44.1 kHz). A damaged header can claim any length, so beyond this the memory grows with
// what is actually decoded.
constexpr uint64_t kUpFrontSampleBytes = 16ull << 20;

uint32_t ReadLE32(const unsigned char* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t ReadLE16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

inline void StorePcm16(unsigned char* out, float v)
{
    // std::min(1.0f, NaN) is 1.0f: NaN lands on the top value.
    const float held = std::max(-1.0f, std::min(1.0f, v));
    const int16_t s16 = int16_t(std::lrint(std::min(held * 32768.0f, 32767.0f)));
    std::memcpy(out, &s16, 2);
}

#if defined(__SSE2__)
// Four floats held and scaled as StorePcm16 does, as 32-bit integers rounded in the default rounding
// mode (to nearest, ties to even, as lrint).
inline __m128i ScaledPcm16x4(__m128 v)
{
    // minps answers its second operand when either is NaN: NaN becomes 1.
    const __m128 held = _mm_max_ps(_mm_min_ps(v, _mm_set1_ps(1.0f)), _mm_set1_ps(-1.0f));
    return _mm_cvtps_epi32(_mm_min_ps(_mm_mul_ps(held, _mm_set1_ps(32768.0f)), _mm_set1_ps(32767.0f)));
}
#endif

// Interleaved 16-bit frames from the planar floats of `channels` channels.
void PlanarToPcm16(float* const* planes, int channels, long frames, unsigned char* out)
{
    if (channels == 1)
    {
        FloatsToPcm16(planes[0], out, size_t(frames));
        return;
    }
    long f = 0;
#if defined(__SSE2__)
    if (channels == 2)
        for (; f + 4 <= frames; f += 4)
        {
            const __m128i left = ScaledPcm16x4(_mm_loadu_ps(planes[0] + f));
            const __m128i right = ScaledPcm16x4(_mm_loadu_ps(planes[1] + f));
            const __m128i pairs = _mm_packs_epi32(_mm_unpacklo_epi32(left, right), _mm_unpackhi_epi32(left, right));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(f) * 4), pairs);
        }
#endif
    for (; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            StorePcm16(out + (size_t(f) * size_t(channels) + size_t(c)) * 2, planes[c][f]);
}

// ---- Byte sources ----------------------------------------------------------------------------

// A window [offset, offset + size) of a file, read through file callbacks (the system's, or the
// sound's own, or the C library's).
class FileSource : public ByteSource
{
public:
    FMOD_FILE_OPENCALLBACK open = nullptr;
    FMOD_FILE_CLOSECALLBACK close = nullptr;
    FMOD_FILE_READCALLBACK read = nullptr;
    FMOD_FILE_SEEKCALLBACK seek = nullptr;
    void* handle = nullptr;
    void* userdata = nullptr;
    FILE* file = nullptr;
    uint64_t offset = 0, size = 0, pos = 0;

    ~FileSource() override
    {
        if (file != nullptr)
            std::fclose(file);
        else if (handle != nullptr && close != nullptr)
            close(handle, userdata);
    }
    FMOD_RESULT Open(const char* name, uint64_t windowOffset, uint64_t windowSize)
    {
        uint64_t fileSize = 0;
        if (open != nullptr)
        {
            unsigned int reported = 0;
            FMOD_RESULT r = open(name, 0, &reported, &handle, &userdata);
            if (r != FMOD_OK)
                return r;
            fileSize = reported;
        }
        else
        {
            if (name == nullptr || (file = std::fopen(name, "rb")) == nullptr)
                return FMOD_ERR_FILE_NOTFOUND;
            std::fseek(file, 0, SEEK_END);
            long end = std::ftell(file);
            fileSize = end > 0 ? uint64_t(end) : 0;
        }
        offset = std::min(windowOffset, fileSize);
        size = fileSize - offset;
        if (windowSize != 0 && windowSize < size)
            size = windowSize;
        return Seek(0) ? FMOD_OK : FMOD_ERR_FILE_COULDNOTSEEK;
    }
    long Read(void* out, long bytes) override
    {
        if (bytes <= 0)
            return 0;
        uint64_t left = size > pos ? size - pos : 0;
        long want = long(std::min<uint64_t>(uint64_t(bytes), left));
        if (want == 0)
            return 0;
        long got = 0;
        if (file != nullptr)
            got = long(std::fread(out, 1, size_t(want), file));
        else
        {
            unsigned int n = 0;
            FMOD_RESULT r = read(handle, out, unsigned(want), &n, userdata);
            if (r != FMOD_OK && r != FMOD_ERR_FILE_EOF)
                return -1;
            got = long(std::min<unsigned>(n, unsigned(want)));
        }
        pos += uint64_t(got);
        return got;
    }
    bool Seek(uint64_t position) override
    {
        if (position > size)
            return false;
        uint64_t absolute = offset + position;
        bool ok = file != nullptr ? std::fseek(file, long(absolute), SEEK_SET) == 0
                                  : (absolute <= 0xFFFFFFFFu && seek(handle, unsigned(absolute), userdata) == FMOD_OK);
        if (ok)
            pos = position;
        return ok;
    }
    uint64_t Tell() override { return pos; }
    uint64_t Size() override { return size; }
};

class MemorySource : public ByteSource
{
public:
    std::vector<unsigned char> owned;
    const unsigned char* data = nullptr;
    uint64_t size = 0, pos = 0;
    long Read(void* out, long bytes) override
    {
        if (bytes <= 0 || pos >= size)
            return 0;
        long n = long(std::min<uint64_t>(uint64_t(bytes), size - pos));
        std::memcpy(out, data + pos, size_t(n));
        pos += uint64_t(n);
        return n;
    }
    bool Seek(uint64_t position) override
    {
        if (position > size)
            return false;
        pos = position;
        return true;
    }
    uint64_t Tell() override { return pos; }
    uint64_t Size() override { return size; }
};

std::unique_ptr<MemorySource> MemoryCopy(const unsigned char* data, uint64_t size)
{
    std::unique_ptr<MemorySource> source(new MemorySource());
    source->owned.assign(data, data + size);
    source->data = source->owned.data();
    source->size = size;
    return source;
}

// Reads the whole source (bounded) into memory.
bool ReadAll(ByteSource& source, std::vector<unsigned char>& out)
{
    if (source.Size() > kMaxWholeFileBytes || !source.Seek(0))
        return false;
    out.resize(size_t(source.Size()));
    size_t done = 0;
    while (done < out.size())
    {
        long n = source.Read(out.data() + done, long(std::min<size_t>(out.size() - done, 1 << 20)));
        if (n <= 0)
            break;
        done += size_t(n);
    }
    out.resize(done);
    return true;
}

// ---- WAV ---------------------------------------------------------------------------------------

class WavDecoder : public Decoder
{
public:
    std::unique_ptr<ByteSource> source;
    uint64_t dataOffset = 0, dataBytes = 0, cursor = 0;
    int bytesPerSample = 2;
    bool isFloat = false;
    std::vector<unsigned char> raw;

    FMOD_RESULT Open()
    {
        unsigned char header[12];
        if (source->Read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
            return FMOD_ERR_FORMAT;
        bool haveFormat = false;
        uint64_t at = 12, end = source->Size();
        while (at + 8 <= end)
        {
            unsigned char chunk[8];
            if (!source->Seek(at) || source->Read(chunk, 8) != 8)
                return FMOD_ERR_FILE_BAD;
            uint64_t size = ReadLE32(chunk + 4);
            uint64_t body = at + 8;
            if (std::memcmp(chunk, "fmt ", 4) == 0)
            {
                unsigned char fmt[40] = {};
                if (size < 16)
                    return FMOD_ERR_FORMAT;
                long want = long(std::min<uint64_t>(size, sizeof(fmt)));
                if (source->Read(fmt, want) != want)
                    return FMOD_ERR_FILE_BAD;
                int tag = ReadLE16(fmt);
                channels = ReadLE16(fmt + 2);
                frequency = int(ReadLE32(fmt + 4));
                int blockAlign = ReadLE16(fmt + 12);
                bits = ReadLE16(fmt + 14);
                if (tag == 0xFFFE && size >= 40)
                    tag = ReadLE16(fmt + 24);
                isFloat = tag == 3;
                if ((tag != 1 && tag != 3) || channels < 1 || channels > 16 || frequency < 1 || frequency > 768000)
                    return FMOD_ERR_FORMAT;
                if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
                    return FMOD_ERR_FORMAT;
                bytesPerSample = bits / 8;
                if (blockAlign != bytesPerSample * channels)
                    return FMOD_ERR_FORMAT;
                haveFormat = true;
            }
            else if (std::memcmp(chunk, "data", 4) == 0)
            {
                if (!haveFormat)
                    return FMOD_ERR_FORMAT;
                dataOffset = body;
                dataBytes = std::min(size, end - body); // a cut file plays what it has
                uint64_t frameBytes = uint64_t(bytesPerSample) * uint64_t(channels);
                lengthFrames = dataBytes / frameBytes;
                dataBytes = lengthFrames * frameBytes;
                type = FMOD_SOUND_TYPE_WAV;
                format = isFloat ? FMOD_SOUND_FORMAT_PCMFLOAT
                                 : (bits == 8 ? FMOD_SOUND_FORMAT_PCM8
                                              : bits == 16 ? FMOD_SOUND_FORMAT_PCM16
                                                           : bits == 24 ? FMOD_SOUND_FORMAT_PCM24 : FMOD_SOUND_FORMAT_PCM32);
                return source->Seek(dataOffset) ? FMOD_OK : FMOD_ERR_FILE_BAD;
            }
            at = body + size + (size & 1);
        }
        return FMOD_ERR_FORMAT;
    }
    long Read(float* out, long frames) override
    {
        uint64_t left = lengthFrames - std::min(cursor, lengthFrames);
        long n = long(std::min<uint64_t>(uint64_t(frames), left));
        if (n <= 0)
            return 0;
        size_t bytes = size_t(n) * size_t(channels) * size_t(bytesPerSample);
        raw.resize(bytes);
        long got = source->Read(raw.data(), long(bytes));
        if (got < 0)
            return -1;
        n = long(size_t(got) / (size_t(channels) * size_t(bytesPerSample)));
        const unsigned char* p = raw.data();
        for (long i = 0; i < n * channels; ++i, p += bytesPerSample)
        {
            float v;
            if (isFloat)
                std::memcpy(&v, p, 4);
            else if (bits == 8)
                v = float(int(p[0]) - 128) * (1.0f / 128.0f);
            else if (bits == 16)
                v = float(int16_t(ReadLE16(p))) * (1.0f / 32768.0f);
            else if (bits == 24)
                v = float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) * (1.0f / 8388608.0f);
            else
                v = float(double(int32_t(ReadLE32(p))) * (1.0 / 2147483648.0));
            out[i] = v;
        }
        cursor += uint64_t(n);
        return n;
    }
    bool Seek(uint64_t frame) override
    {
        if (frame > lengthFrames)
            return false;
        cursor = frame;
        return source->Seek(dataOffset + frame * uint64_t(channels) * uint64_t(bytesPerSample));
    }
};

// ---- Ogg Vorbis --------------------------------------------------------------------------------

size_t VorbisRead(void* ptr, size_t size, size_t count, void* source)
{
    if (size == 0)
        return 0;
    long n = static_cast<ByteSource*>(source)->Read(ptr, long(size * count));
    return n > 0 ? size_t(n) / size : 0;
}
int VorbisSeek(void* source, ogg_int64_t offset, int whence)
{
    ByteSource* s = static_cast<ByteSource*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(s->Tell()) : int64_t(s->Size());
    int64_t target = base + offset;
    return target >= 0 && s->Seek(uint64_t(target)) ? 0 : -1;
}
long VorbisTell(void* source) { return long(static_cast<ByteSource*>(source)->Tell()); }

class VorbisDecoder : public Decoder
{
public:
    std::unique_ptr<ByteSource> source;
    OggVorbis_File file{};
    bool opened = false;
    ~VorbisDecoder() override
    {
        if (opened)
            ov_clear(&file);
    }
    FMOD_RESULT Open()
    {
        ov_callbacks callbacks = {&VorbisRead, &VorbisSeek, nullptr, &VorbisTell};
        if (ov_open_callbacks(source.get(), &file, nullptr, 0, callbacks) != 0)
            return FMOD_ERR_FORMAT;
        opened = true;
        vorbis_info* info = ov_info(&file, -1);
        if (info == nullptr || info->channels < 1 || info->channels > 16 || info->rate < 1)
            return FMOD_ERR_FORMAT;
        channels = info->channels;
        frequency = int(info->rate);
        ogg_int64_t total = ov_pcm_total(&file, -1);
        lengthFrames = total > 0 ? uint64_t(total) : 0;
        type = FMOD_SOUND_TYPE_OGGVORBIS;
        format = FMOD_SOUND_FORMAT_PCM16;
        bits = 16;
        return FMOD_OK;
    }
    // Decodes up to `frames` frames in blocks; each block's channel buffers go to `take` (the block,
    // its frame count, the frames done before it). Answers the frames done, or -1 on a failure before any.
    template<class Take>
    long ReadBlocks(long frames, Take take)
    {
        long done = 0;
        while (done < frames)
        {
            float** pcm = nullptr;
            int section = 0;
            long n = ov_read_float(&file, &pcm, int(std::min<long>(frames - done, 4096)), &section);
            if (n == OV_HOLE)
                continue;
            if (n < 0)
                return done > 0 ? done : -1;
            if (n == 0)
                break;
            take(pcm, n, done);
            done += n;
        }
        return done;
    }
    long Read(float* out, long frames) override
    {
        return ReadBlocks(frames, [&](float** pcm, long n, long done) {
            for (long f = 0; f < n; ++f)
                for (int c = 0; c < channels; ++c)
                    out[(done + f) * channels + c] = pcm[c][f];
        });
    }
    long ReadPcm16(unsigned char* out, long frames) override
    {
        // Straight from the decoder's channel buffers into the sample memory.
        return ReadBlocks(frames, [&](float** pcm, long n, long done) {
            PlanarToPcm16(pcm, channels, n, out + size_t(done) * size_t(channels) * 2);
        });
    }
    bool Seek(uint64_t frame) override { return ov_pcm_seek(&file, ogg_int64_t(frame)) == 0; }
};

// ---- MPEG audio --------------------------------------------------------------------------------

mpg123_ssize_t MpgRead(void* source, void* buffer, size_t bytes)
{
    long n = static_cast<ByteSource*>(source)->Read(buffer, long(bytes));
    return n < 0 ? -1 : mpg123_ssize_t(n);
}
off_t MpgSeek(void* source, off_t offset, int whence)
{
    ByteSource* s = static_cast<ByteSource*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(s->Tell()) : int64_t(s->Size());
    int64_t target = base + offset;
    return target >= 0 && s->Seek(uint64_t(target)) ? off_t(target) : off_t(-1);
}

class MpegDecoder : public Decoder
{
public:
    std::unique_ptr<ByteSource> source;
    mpg123_handle* handle = nullptr;
    ~MpegDecoder() override
    {
        if (handle != nullptr)
        {
            mpg123_close(handle);
            mpg123_delete(handle);
        }
    }
    FMOD_RESULT Open(bool scan)
    {
        static std::once_flag once;
        std::call_once(once, [] { mpg123_init(); });
        int error = 0;
        handle = mpg123_new(nullptr, &error);
        if (handle == nullptr)
            return FMOD_ERR_MEMORY;
        mpg123_param(handle, MPG123_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS, 0.0);
        if (mpg123_replace_reader_handle(handle, &MpgRead, &MpgSeek, nullptr) != MPG123_OK ||
            mpg123_open_handle(handle, source.get()) != MPG123_OK)
            return FMOD_ERR_FORMAT;
        long rate = 0;
        int ch = 0, encoding = 0;
        if (mpg123_getformat(handle, &rate, &ch, &encoding) != MPG123_OK || ch < 1 || rate < 1)
            return FMOD_ERR_FORMAT;
        mpg123_format_none(handle);
        mpg123_format(handle, rate, ch, MPG123_ENC_FLOAT_32);
        channels = ch;
        frequency = int(rate);
        if (scan)
            mpg123_scan(handle);
        off_t total = mpg123_length(handle);
        lengthFrames = total > 0 ? uint64_t(total) : 0;
        type = FMOD_SOUND_TYPE_MPEG;
        format = FMOD_SOUND_FORMAT_PCM16;
        bits = 16;
        return FMOD_OK;
    }
    long Read(float* out, long frames) override
    {
        size_t bytes = 0;
        int r = mpg123_read(handle, reinterpret_cast<unsigned char*>(out), size_t(frames) * size_t(channels) * 4, &bytes);
        if (r != MPG123_OK && r != MPG123_DONE && r != MPG123_NEW_FORMAT)
            return bytes > 0 ? long(bytes / (size_t(channels) * 4)) : -1;
        return long(bytes / (size_t(channels) * 4));
    }
    bool Seek(uint64_t frame) override { return mpg123_seek(handle, off_t(frame), SEEK_SET) >= 0; }
};

// ---- Tracker modules ---------------------------------------------------------------------------

class TrackerDecoder : public Decoder
{
public:
    std::vector<unsigned char> bytes;
    openmpt_module* module = nullptr;
    ~TrackerDecoder() override
    {
        if (module != nullptr)
            openmpt_module_destroy(module);
    }
    FMOD_RESULT Open(FMOD_SOUND_TYPE sniffed)
    {
        module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr);
        if (module == nullptr)
            return FMOD_ERR_FORMAT;
        channels = 2;
        frequency = 44100;
        double seconds = openmpt_module_get_duration_seconds(module);
        lengthFrames = seconds > 0 && seconds < 36000 ? uint64_t(seconds * frequency) : 0;
        // A song of ten hours or more is not decoded up front whatever the limit: it counts as endless.
        endless = lengthFrames == 0;
        type = sniffed;
        format = FMOD_SOUND_FORMAT_PCM16;
        bits = 16;
        return FMOD_OK;
    }
    long Read(float* out, long frames) override
    {
        return long(openmpt_module_read_interleaved_float_stereo(module, frequency, size_t(frames), out));
    }
    bool Seek(uint64_t frame) override
    {
        openmpt_module_set_position_seconds(module, double(frame) / frequency);
        return true;
    }
};

// ---- Raw PCM and user callbacks ----------------------------------------------------------------

class RawDecoder : public Decoder
{
public:
    std::unique_ptr<ByteSource> source;
    int bytesPerSample = 2;
    std::vector<unsigned char> raw;
    long Read(float* out, long frames) override
    {
        size_t bytes = size_t(frames) * size_t(channels) * size_t(bytesPerSample);
        raw.resize(bytes);
        long got = source->Read(raw.data(), long(bytes));
        if (got < 0)
            return -1;
        long n = long(size_t(got) / (size_t(channels) * size_t(bytesPerSample)));
        const unsigned char* p = raw.data();
        for (long i = 0; i < n * channels; ++i, p += bytesPerSample)
        {
            switch (format)
            {
            case FMOD_SOUND_FORMAT_PCM8: out[i] = float(int8_t(p[0])) * (1.0f / 128.0f); break;
            case FMOD_SOUND_FORMAT_PCM24:
                out[i] = float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) * (1.0f / 8388608.0f);
                break;
            case FMOD_SOUND_FORMAT_PCM32: out[i] = float(double(int32_t(ReadLE32(p))) / 2147483648.0); break;
            case FMOD_SOUND_FORMAT_PCMFLOAT: std::memcpy(&out[i], p, 4); break;
            default: out[i] = float(int16_t(ReadLE16(p))) * (1.0f / 32768.0f); break;
            }
        }
        return n;
    }
    bool Seek(uint64_t frame) override { return source->Seek(frame * uint64_t(channels) * uint64_t(bytesPerSample)); }
};

int FormatBytes(FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8: return 1;
    case FMOD_SOUND_FORMAT_PCM16: return 2;
    case FMOD_SOUND_FORMAT_PCM24: return 3;
    case FMOD_SOUND_FORMAT_PCM32:
    case FMOD_SOUND_FORMAT_PCMFLOAT: return 4;
    default: return 0;
    }
}

// A user sound streamed through its read callback.
class UserDecoder : public Decoder
{
public:
    SoundI* sound = nullptr;
    std::vector<unsigned char> raw;
    long Read(float* out, long frames) override
    {
        int bps = FormatBytes(format);
        raw.assign(size_t(frames) * size_t(channels) * size_t(bps), 0);
        if (sound->pcmRead != nullptr)
            sound->pcmRead(reinterpret_cast<FMOD_SOUND*>(sound), raw.data(), unsigned(raw.size()));
        const unsigned char* p = raw.data();
        for (long i = 0; i < frames * channels; ++i, p += bps)
        {
            if (format == FMOD_SOUND_FORMAT_PCMFLOAT)
                std::memcpy(&out[i], p, 4);
            else if (format == FMOD_SOUND_FORMAT_PCM8)
                out[i] = float(int8_t(p[0])) / 128.0f;
            else
                out[i] = float(int16_t(ReadLE16(p))) / 32768.0f;
        }
        return frames;
    }
    bool Seek(uint64_t frame) override
    {
        if (sound->pcmSetPos != nullptr)
            sound->pcmSetPos(reinterpret_cast<FMOD_SOUND*>(sound), 0, unsigned(frame), FMOD_TIMEUNIT_PCM);
        return true;
    }
};

// ---- Banks -------------------------------------------------------------------------------------
// "ZBNK", version 1, entry count, then per entry: offset, size, name length (32-bit little-endian
// each) and the name; every entry is a whole encoded sound (WAV, Ogg, MPEG or tracker) at its offset.

struct BankEntry
{
    uint64_t offset, size;
    std::string name;
};

bool ParseBank(const std::vector<unsigned char>& bytes, std::vector<BankEntry>& entries)
{
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "ZBNK", 4) != 0 || ReadLE32(&bytes[4]) != 1)
        return false;
    uint32_t count = ReadLE32(&bytes[8]);
    if (count > 4096)
        return false;
    size_t at = 12;
    for (uint32_t i = 0; i < count; ++i)
    {
        if (at + 12 > bytes.size())
            return false;
        BankEntry e;
        e.offset = ReadLE32(&bytes[at]);
        e.size = ReadLE32(&bytes[at + 4]);
        uint32_t nameLength = ReadLE32(&bytes[at + 8]);
        at += 12;
        if (nameLength > 1024 || at + nameLength > bytes.size() || e.offset > bytes.size() || e.size > bytes.size() - e.offset)
            return false;
        e.name.assign(reinterpret_cast<const char*>(&bytes[at]), nameLength);
        at += nameLength;
        entries.push_back(e);
    }
    return true;
}

std::unique_ptr<ByteSource> OpenSource(SystemI* system, const char* nameOrData, FMOD_MODE mode,
                                        const FMOD_CREATESOUNDEXINFO* exinfo, FMOD_RESULT& result)
{
    result = FMOD_OK;
    if (mode & FMOD_OPENMEMORY)
    {
        if (nameOrData == nullptr || exinfo == nullptr || exinfo->length == 0)
        {
            result = FMOD_ERR_INVALID_PARAM;
            return nullptr;
        }
        return MemoryCopy(reinterpret_cast<const unsigned char*>(nameOrData) + exinfo->fileoffset, exinfo->length);
    }
    std::unique_ptr<FileSource> file(new FileSource());
    if (exinfo != nullptr && exinfo->useropen != nullptr)
    {
        file->open = exinfo->useropen;
        file->close = exinfo->userclose;
        file->read = exinfo->userread;
        file->seek = exinfo->userseek;
    }
    else if (system->fileOpen != nullptr && (exinfo == nullptr || !exinfo->ignoresetfilesystem))
    {
        file->open = system->fileOpen;
        file->close = system->fileClose;
        file->read = system->fileRead;
        file->seek = system->fileSeek;
    }
    if (file->open != nullptr && (file->read == nullptr || file->seek == nullptr))
    {
        result = FMOD_ERR_INVALID_PARAM;
        return nullptr;
    }
    uint64_t offset = exinfo != nullptr ? exinfo->fileoffset : 0;
    uint64_t length = exinfo != nullptr ? exinfo->length : 0;
    result = file->Open(nameOrData, offset, length);
    if (result != FMOD_OK)
        return nullptr;
    return file;
}
} // namespace

FMOD_SOUND_TYPE SniffSoundType(const unsigned char* b, size_t n)
{
    if (n >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WAVE", 4) == 0)
        return FMOD_SOUND_TYPE_WAV;
    if (n >= 4 && std::memcmp(b, "OggS", 4) == 0)
        return FMOD_SOUND_TYPE_OGGVORBIS;
    if (n >= 4 && std::memcmp(b, "ZBNK", 4) == 0)
        return FMOD_SOUND_TYPE_FSB;
    if (n >= 4 && std::memcmp(b, "IMPM", 4) == 0)
        return FMOD_SOUND_TYPE_IT;
    if (n >= 17 && std::memcmp(b, "Extended Module: ", 17) == 0)
        return FMOD_SOUND_TYPE_XM;
    if (n >= 48 && std::memcmp(b + 44, "SCRM", 4) == 0)
        return FMOD_SOUND_TYPE_S3M;
    if (n >= 1084 && (std::memcmp(b + 1080, "M.K.", 4) == 0 || std::memcmp(b + 1080, "M!K!", 4) == 0 ||
                      std::memcmp(b + 1081, "CHN", 3) == 0 || std::memcmp(b + 1082, "CH", 2) == 0))
        return FMOD_SOUND_TYPE_MOD;
    if (n >= 3 && std::memcmp(b, "ID3", 3) == 0)
        return FMOD_SOUND_TYPE_MPEG;
    if (n >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[1] & 0x06) != 0)
        return FMOD_SOUND_TYPE_MPEG;
    return FMOD_SOUND_TYPE_UNKNOWN;
}

std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source, FMOD_SOUND_TYPE suggested, FMOD_MODE mode,
                                     const FMOD_CREATESOUNDEXINFO* exinfo, FMOD_RESULT& result)
{
    result = FMOD_OK;
    if (mode & FMOD_OPENRAW)
    {
        std::unique_ptr<RawDecoder> raw(new RawDecoder());
        raw->channels = exinfo != nullptr && exinfo->numchannels > 0 ? exinfo->numchannels : 1;
        raw->frequency = exinfo != nullptr && exinfo->defaultfrequency > 0 ? exinfo->defaultfrequency : 44100;
        raw->format = exinfo != nullptr && FormatBytes(exinfo->format) > 0 ? exinfo->format : FMOD_SOUND_FORMAT_PCM16;
        raw->bytesPerSample = FormatBytes(raw->format);
        raw->bits = raw->bytesPerSample * 8;
        if (raw->channels > 16)
        {
            result = FMOD_ERR_FORMAT;
            return nullptr;
        }
        raw->lengthFrames = source->Size() / uint64_t(raw->channels * raw->bytesPerSample);
        raw->type = FMOD_SOUND_TYPE_RAW;
        raw->source = std::move(source);
        return raw;
    }
    unsigned char head[1084] = {};
    long got = source->Read(head, sizeof(head));
    if (got < 0 || !source->Seek(0))
    {
        result = FMOD_ERR_FILE_BAD;
        return nullptr;
    }
    FMOD_SOUND_TYPE type = SniffSoundType(head, size_t(got));
    if (type == FMOD_SOUND_TYPE_UNKNOWN)
    {
        result = FMOD_ERR_FORMAT;
        return nullptr;
    }
    (void)suggested; // the bytes decide; a suggestion only saves probing elsewhere
    switch (type)
    {
    case FMOD_SOUND_TYPE_WAV:
    {
        std::unique_ptr<WavDecoder> d(new WavDecoder());
        d->source = std::move(source);
        result = d->Open();
        return result == FMOD_OK ? std::move(d) : nullptr;
    }
    case FMOD_SOUND_TYPE_OGGVORBIS:
    {
        std::unique_ptr<VorbisDecoder> d(new VorbisDecoder());
        d->source = std::move(source);
        result = d->Open();
        return result == FMOD_OK ? std::move(d) : nullptr;
    }
    case FMOD_SOUND_TYPE_MPEG:
    {
        std::unique_ptr<MpegDecoder> d(new MpegDecoder());
        d->source = std::move(source);
        result = d->Open((mode & (FMOD_ACCURATETIME | FMOD_MPEGSEARCH)) != 0 || !(mode & FMOD_CREATESTREAM));
        return result == FMOD_OK ? std::move(d) : nullptr;
    }
    case FMOD_SOUND_TYPE_IT:
    case FMOD_SOUND_TYPE_XM:
    case FMOD_SOUND_TYPE_S3M:
    case FMOD_SOUND_TYPE_MOD:
    {
        std::unique_ptr<TrackerDecoder> d(new TrackerDecoder());
        if (!ReadAll(*source, d->bytes))
        {
            result = FMOD_ERR_FILE_BAD;
            return nullptr;
        }
        result = d->Open(type);
        return result == FMOD_OK ? std::move(d) : nullptr;
    }
    default: result = FMOD_ERR_FORMAT; return nullptr;
    }
}

void FloatsToPcm16(const float* in, unsigned char* out, size_t count)
{
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 8 <= count; i += 8)
    {
        const __m128i low = ScaledPcm16x4(_mm_loadu_ps(in + i));
        const __m128i high = ScaledPcm16x4(_mm_loadu_ps(in + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 2), _mm_packs_epi32(low, high));
    }
#endif
    for (; i < count; ++i)
        StorePcm16(out + i * 2, in[i]);
}

long Decoder::ReadPcm16(unsigned char* out, long frames)
{
    const long block = std::min<long>(frames, 4096);
    scratch.resize(size_t(block) * size_t(channels));
    const long n = Read(scratch.data(), block);
    if (n > 0)
        FloatsToPcm16(scratch.data(), out, size_t(n) * size_t(channels));
    return n;
}

int SoundI::BytesPerSample() const { return FormatBytes(format); }

FMOD_RESULT DecodeIntoMemory(SoundI* sound, Decoder& decoder)
{
    int bps = FormatBytes(sound->format);
    const size_t frameBytes = size_t(decoder.channels) * size_t(bps);
    uint64_t frames = 0;
    bool openEnded = decoder.lengthFrames == 0;
    const uint64_t expected = decoder.lengthFrames * uint64_t(frameBytes);
    if (sound->format == FMOD_SOUND_FORMAT_PCM16)
    {
        // The common case: the decoder writes 16-bit frames straight into the sample memory, which a
        // decoder that knows its length gets at once (not grown block by block), up to the up-front
        // budget; past it the memory doubles as the frames come.
        if (!openEnded)
            sound->data.resize(size_t(std::min({expected, kUpFrontSampleBytes, kMaxSampleBytes})));
        while (openEnded || frames < decoder.lengthFrames)
        {
            long want = 4096;
            if (!openEnded)
                want = long(std::min<uint64_t>(decoder.lengthFrames - frames, 1u << 20));
            const size_t at = size_t(frames) * frameBytes;
            if (at + size_t(want) * frameBytes > sound->data.size())
            {
                uint64_t grown = std::max<uint64_t>(uint64_t(sound->data.size()) * 2, at + size_t(4096) * frameBytes);
                if (!openEnded)
                    grown = std::min(grown, expected);
                grown = std::min(grown, kMaxSampleBytes);
                if (grown < at + frameBytes)
                    return FMOD_ERR_MEMORY;
                sound->data.reserve(size_t(grown)); // exactly this: the vector's own growth would overshoot
                sound->data.resize(size_t(grown));
                want = long(std::min<uint64_t>(uint64_t(want), (grown - at) / frameBytes));
            }
            long n = decoder.ReadPcm16(sound->data.data() + at, want);
            if (n < 0)
                return FMOD_ERR_FILE_BAD;
            if (n == 0)
                break;
            frames += uint64_t(n);
        }
        sound->data.resize(size_t(frames) * frameBytes);
        sound->data.shrink_to_fit(); // a header that claimed more than was there holds nothing extra
        sound->lengthFrames = frames;
        return FMOD_OK;
    }
    std::vector<float> block(size_t(4096) * size_t(decoder.channels));
    if (!openEnded)
        sound->data.reserve(size_t(std::min({expected, kUpFrontSampleBytes, kMaxSampleBytes})));
    while (true)
    {
        long n = decoder.Read(block.data(), 4096);
        if (n < 0)
            return FMOD_ERR_FILE_BAD;
        if (n == 0)
            break;
        size_t at = sound->data.size();
        if (at + size_t(n) * frameBytes > kMaxSampleBytes)
            return FMOD_ERR_MEMORY;
        sound->data.resize(at + size_t(n) * frameBytes);
        unsigned char* p = &sound->data[at];
        for (long i = 0; i < n * decoder.channels; ++i, p += bps)
        {
            float v = std::max(-1.0f, std::min(1.0f, block[size_t(i)]));
            switch (sound->format)
            {
            case FMOD_SOUND_FORMAT_PCM8: *reinterpret_cast<int8_t*>(p) = int8_t(std::lrint(std::min(v * 128.0f, 127.0f))); break;
            case FMOD_SOUND_FORMAT_PCM24:
            {
                int32_t s = int32_t(std::lrint(std::min(double(v) * 8388608.0, 8388607.0)));
                p[0] = uint8_t(s); p[1] = uint8_t(s >> 8); p[2] = uint8_t(s >> 16);
                break;
            }
            case FMOD_SOUND_FORMAT_PCM32:
            {
                int32_t s = int32_t(std::llrint(std::min(double(block[size_t(i)]) * 2147483648.0, 2147483647.0)));
                std::memcpy(p, &s, 4);
                break;
            }
            case FMOD_SOUND_FORMAT_PCMFLOAT: std::memcpy(p, &block[size_t(i)], 4); break;
            default: StorePcm16(p, block[size_t(i)]); break;
            }
        }
        frames += uint64_t(n);
        if (!openEnded && frames >= decoder.lengthFrames)
            break;
    }
    sound->data.shrink_to_fit();
    sound->lengthFrames = frames;
    return FMOD_OK;
}

namespace
{
void TakeDecoderFormat(SoundI* sound, const Decoder& decoder)
{
    sound->type = decoder.type;
    sound->channels = decoder.channels;
    sound->defaultFrequency = float(decoder.frequency);
    sound->lengthFrames = decoder.lengthFrames;
    sound->format = decoder.format;
    sound->bits = FormatBytes(decoder.format) * 8;
    if (decoder.type == FMOD_SOUND_TYPE_WAV || decoder.type == FMOD_SOUND_TYPE_RAW)
        sound->bits = decoder.bits;
}

FMOD_RESULT OpenFromDecoder(SoundI* sound, std::unique_ptr<Decoder> decoder, const std::vector<unsigned char>* encoded)
{
    TakeDecoderFormat(sound, *decoder);
    if (sound->IsStream())
    {
        sound->stream = std::move(decoder);
        return FMOD_OK;
    }
    bool keepCompressed = (sound->mode & FMOD_CREATECOMPRESSEDSAMPLE) != 0 && encoded != nullptr &&
                          (decoder->type == FMOD_SOUND_TYPE_OGGVORBIS || decoder->type == FMOD_SOUND_TYPE_MPEG);
    if (keepCompressed)
    {
        sound->encoded = *encoded;
        sound->format = decoder->type == FMOD_SOUND_TYPE_OGGVORBIS ? FMOD_SOUND_FORMAT_VORBIS : FMOD_SOUND_FORMAT_MPEG;
        return FMOD_OK;
    }
    // A sample whose decoder claims more than the system lets a sample hold (a damaged header, or a
    // tiny module declaring hours of song) is opened as a stream: nothing is decoded before it plays.
    const uint64_t limit = sound->system != nullptr ? sound->system->maxDecodedSampleBytes : kDefaultMaxDecodedSampleBytes;
    const uint64_t frameBytes = uint64_t(decoder->channels) * uint64_t(FormatBytes(sound->format));
    if (decoder->endless || (frameBytes != 0 && decoder->lengthFrames > limit / frameBytes))
    {
        sound->mode = (sound->mode & ~(FMOD_CREATESAMPLE | FMOD_CREATECOMPRESSEDSAMPLE)) | FMOD_CREATESTREAM;
        sound->stream = std::move(decoder);
        return FMOD_OK;
    }
    return DecodeIntoMemory(sound, *decoder);
}

FMOD_RESULT OpenUser(SoundI* sound, const FMOD_CREATESOUNDEXINFO* exinfo)
{
    if (exinfo == nullptr || exinfo->numchannels < 1 || exinfo->numchannels > 16 || exinfo->defaultfrequency < 1 ||
        FormatBytes(exinfo->format) == 0)
        return FMOD_ERR_INVALID_PARAM;
    sound->type = FMOD_SOUND_TYPE_USER;
    sound->channels = exinfo->numchannels;
    sound->defaultFrequency = float(exinfo->defaultfrequency);
    sound->format = exinfo->format;
    sound->bits = FormatBytes(exinfo->format) * 8;
    uint64_t frameBytes = uint64_t(sound->channels) * uint64_t(FormatBytes(sound->format));
    sound->lengthFrames = exinfo->length / frameBytes;
    sound->pcmRead = exinfo->pcmreadcallback;
    sound->pcmSetPos = exinfo->pcmsetposcallback;
    if (sound->IsStream())
    {
        std::unique_ptr<UserDecoder> d(new UserDecoder());
        d->sound = sound;
        d->channels = sound->channels;
        d->frequency = exinfo->defaultfrequency;
        d->format = sound->format;
        d->lengthFrames = sound->lengthFrames;
        d->type = FMOD_SOUND_TYPE_USER;
        sound->stream = std::move(d);
        return FMOD_OK;
    }
    if (sound->lengthFrames * frameBytes > kMaxSampleBytes)
        return FMOD_ERR_MEMORY;
    sound->data.assign(size_t(sound->lengthFrames * frameBytes), 0);
    if (sound->pcmRead != nullptr)
    {
        // A sample sound is filled by its callback now, in blocks.
        size_t at = 0, block = size_t(frameBytes) * 4096;
        while (at < sound->data.size())
        {
            size_t n = std::min(block, sound->data.size() - at);
            sound->pcmRead(reinterpret_cast<FMOD_SOUND*>(sound), &sound->data[at], unsigned(n));
            at += n;
        }
    }
    return FMOD_OK;
}

FMOD_RESULT OpenBank(SoundI* sound, ByteSource& source)
{
    std::vector<unsigned char> bytes;
    std::vector<BankEntry> entries;
    if (!ReadAll(source, bytes) || !ParseBank(bytes, entries))
        return FMOD_ERR_FORMAT;
    sound->type = FMOD_SOUND_TYPE_FSB;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        SoundI* sub = new SoundI();
        sub->system = sound->system;
        sub->mode = sound->mode & ~FMOD_NONBLOCKING;
        sub->parent = sound;
        sub->subIndex = int(i);
        std::vector<unsigned char> encoded(bytes.begin() + long(entries[i].offset),
                                           bytes.begin() + long(entries[i].offset + entries[i].size));
        FMOD_RESULT r = FMOD_OK;
        std::unique_ptr<Decoder> decoder = OpenDecoder(MemoryCopy(encoded.data(), encoded.size()), FMOD_SOUND_TYPE_UNKNOWN,
                                                       sub->mode, nullptr, r);
        if (decoder != nullptr)
        {
            sub->encodedInfo.length = unsigned(encoded.size());
            r = OpenFromDecoder(sub, std::move(decoder), &encoded);
            if (sub->IsStream() || (sub->mode & FMOD_CREATECOMPRESSEDSAMPLE))
                sub->encoded = encoded;
        }
        sub->openResult = r;
        sub->openState = r == FMOD_OK ? FMOD_OPENSTATE_READY : FMOD_OPENSTATE_ERROR;
        sound->subSounds.push_back(sub);
    }
    return FMOD_OK;
}

FMOD_RESULT OpenSound(SoundI* sound, const char* nameOrData, FMOD_CREATESOUNDEXINFO* exinfo)
{
    if (sound->mode & FMOD_OPENUSER)
        return OpenUser(sound, exinfo);
    FMOD_RESULT r = FMOD_OK;
    std::unique_ptr<ByteSource> source = OpenSource(sound->system, nameOrData, sound->mode, exinfo, r);
    if (source == nullptr)
        return r;
    if (!(sound->mode & FMOD_OPENRAW))
    {
        unsigned char head[4] = {};
        long got = source->Read(head, 4);
        source->Seek(0);
        if (got == 4 && std::memcmp(head, "ZBNK", 4) == 0)
            return OpenBank(sound, *source);
    }
    // Compressed samples keep their encoded bytes; everything else decodes from the source.
    std::vector<unsigned char> encoded;
    bool wantEncoded = (sound->mode & FMOD_CREATECOMPRESSEDSAMPLE) != 0 && !(sound->mode & FMOD_CREATESTREAM);
    if (wantEncoded)
    {
        if (!ReadAll(*source, encoded))
            return FMOD_ERR_FILE_BAD;
        source = MemoryCopy(encoded.data(), encoded.size());
    }
    FMOD_SOUND_TYPE suggested = exinfo != nullptr ? exinfo->suggestedsoundtype : FMOD_SOUND_TYPE_UNKNOWN;
    std::unique_ptr<Decoder> decoder = OpenDecoder(std::move(source), suggested, sound->mode, exinfo, r);
    if (decoder == nullptr)
        return r;
    return OpenFromDecoder(sound, std::move(decoder), wantEncoded ? &encoded : nullptr);
}

struct PendingOpen
{
    std::string name;
    std::vector<unsigned char> memory;
    FMOD_CREATESOUNDEXINFO info{};
    bool hasInfo = false;
};
} // namespace

SoundI* CreateSoundObject(SystemI* system, const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                          FMOD_RESULT& result)
{
    SoundI* sound = new SoundI();
    sound->system = system;
    sound->mode = mode;
    if (!(mode & (FMOD_CREATESTREAM | FMOD_CREATECOMPRESSEDSAMPLE)))
        sound->mode |= FMOD_CREATESAMPLE;
    if (!(mode & (FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)))
        sound->mode |= FMOD_LOOP_OFF;
    if (exinfo != nullptr)
        sound->userdata = exinfo->userdata;
    if ((mode & FMOD_NONBLOCKING) && !(mode & FMOD_OPENUSER))
    {
        // The name (or the memory) and the info are copied: the caller's may go before the open ends.
        auto pending = std::make_shared<PendingOpen>();
        if (exinfo != nullptr)
        {
            pending->info = *exinfo;
            pending->hasInfo = true;
        }
        if (mode & FMOD_OPENMEMORY)
        {
            if (nameOrData != nullptr && exinfo != nullptr)
                pending->memory.assign(nameOrData + exinfo->fileoffset, nameOrData + exinfo->fileoffset + exinfo->length);
            pending->info.fileoffset = 0;
        }
        else if (nameOrData != nullptr && (exinfo == nullptr || exinfo->useropen == nullptr))
            pending->name = nameOrData;
        const char* passName = (mode & FMOD_OPENMEMORY) ? reinterpret_cast<const char*>(pending->memory.data())
                               : (exinfo != nullptr && exinfo->useropen != nullptr) ? nameOrData
                                                                                     : pending->name.c_str();
        sound->openState = FMOD_OPENSTATE_LOADING;
        std::thread([sound, pending, passName] {
            FMOD_RESULT r = OpenSound(sound, passName, pending->hasInfo ? &pending->info : nullptr);
            sound->openResult = r;
            sound->openState = r == FMOD_OK ? FMOD_OPENSTATE_READY : FMOD_OPENSTATE_ERROR;
        }).detach();
        result = FMOD_OK;
        return sound;
    }
    result = OpenSound(sound, nameOrData, exinfo);
    if (result != FMOD_OK)
    {
        delete sound;
        return nullptr;
    }
    return sound;
}

void DestroySoundObject(SoundI* sound)
{
    for (SoundI* sub : sound->subSounds)
        delete sub;
    delete sound;
}

std::unique_ptr<Decoder> OpenVoiceDecoder(SoundI* sound)
{
    if (sound->encoded.empty())
        return nullptr;
    FMOD_RESULT r = FMOD_OK;
    return OpenDecoder(MemoryCopy(sound->encoded.data(), sound->encoded.size()), sound->type, sound->mode & ~FMOD_CREATESTREAM,
                       nullptr, r);
}

void ReadMemoryFrames(const SoundI* sound, uint64_t first, unsigned count, float* out)
{
    int ch = sound->channels, bps = FormatBytes(sound->format);
    const unsigned char* p = sound->data.data() + first * uint64_t(ch) * uint64_t(bps);
    unsigned n = count * unsigned(ch);
    switch (sound->format)
    {
    case FMOD_SOUND_FORMAT_PCM8:
        for (unsigned i = 0; i < n; ++i)
            out[i] = float(int8_t(p[i])) * (1.0f / 128.0f);
        break;
    case FMOD_SOUND_FORMAT_PCM16:
        for (unsigned i = 0; i < n; ++i)
        {
            int16_t s;
            std::memcpy(&s, p + i * 2, 2);
            out[i] = float(s) * (1.0f / 32768.0f);
        }
        break;
    case FMOD_SOUND_FORMAT_PCM24:
        for (unsigned i = 0; i < n; ++i, p += 3)
            out[i] = float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) * (1.0f / 8388608.0f);
        break;
    case FMOD_SOUND_FORMAT_PCM32:
        for (unsigned i = 0; i < n; ++i)
        {
            int32_t s;
            std::memcpy(&s, p + i * 4, 4);
            out[i] = float(double(s) / 2147483648.0);
        }
        break;
    case FMOD_SOUND_FORMAT_PCMFLOAT: std::memcpy(out, p, size_t(n) * 4); break;
    default: std::memset(out, 0, size_t(n) * 4); break;
    }
}

// ---- Sound calls ---------------------------------------------------------------------------------

#define SOUND_SELF SoundI* self = reinterpret_cast<SoundI*>(this); EngineGuard guard(EngineLock())

FMOD_RESULT Sound::release()
{
    SOUND_SELF;
    if (self->openState == FMOD_OPENSTATE_LOADING)
    {
        // The loading thread still owns it: wait for the open to end (bounded by the open itself).
        EngineLock().unlock();
        while (self->openState == FMOD_OPENSTATE_LOADING)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EngineLock().lock();
    }
    if (self->parent != nullptr)
        return FMOD_OK; // sub-sounds go with their bank
    SystemI* system = self->system;
    // Voices of this sound end now.
    for (ChannelI* channel : system->channels)
        if (channel->inUse && !channel->ended && channel->sound != nullptr &&
            (channel->sound == self || channel->sound->parent == self))
            system->FinishChannel(channel, false);
    system->sounds.erase(std::remove(system->sounds.begin(), system->sounds.end(), self), system->sounds.end());
    DestroySoundObject(self);
    return FMOD_OK;
}

FMOD_RESULT Sound::getSystemObject(System** system)
{
    SOUND_SELF;
    if (system != nullptr)
        *system = Handle(self->system);
    return FMOD_OK;
}

FMOD_RESULT Sound::lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1, unsigned int* len2)
{
    SOUND_SELF;
    if (ptr1 == nullptr || ptr2 == nullptr || len1 == nullptr || len2 == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *ptr1 = *ptr2 = nullptr;
    *len1 = *len2 = 0;
    if (self->openState != FMOD_OPENSTATE_READY || self->IsStream() || self->data.empty())
        return FMOD_ERR_BADCOMMAND;
    size_t size = self->data.size();
    if (offset >= size)
        return FMOD_ERR_INVALID_PARAM;
    size_t first = std::min<size_t>(length, size - offset);
    *ptr1 = &self->data[offset];
    *len1 = unsigned(first);
    if (length > first)
    {
        // Past the end the region wraps to the start of the sample.
        *ptr2 = self->data.data();
        *len2 = unsigned(std::min<size_t>(length - first, size));
    }
    return FMOD_OK;
}

FMOD_RESULT Sound::unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2)
{
    EngineGuard guard(EngineLock());
    (void)ptr2; (void)len1; (void)len2;
    return ptr1 != nullptr ? FMOD_OK : FMOD_ERR_INVALID_PARAM;
}

FMOD_RESULT Sound::setDefaults(float frequency, float volume, float pan, int priority)
{
    SOUND_SELF;
    self->defaultFrequency = frequency;
    self->defaultVolume = volume;
    self->defaultPan = pan;
    self->defaultPriority = priority;
    return FMOD_OK;
}

FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    SOUND_SELF;
    if (self->openState != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    if (frequency) *frequency = self->defaultFrequency;
    if (volume) *volume = self->defaultVolume;
    if (pan) *pan = self->defaultPan;
    if (priority) *priority = self->defaultPriority;
    return FMOD_OK;
}

FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype)
{
    SOUND_SELF;
    if (length == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (self->openState != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    uint64_t frames = self->lengthFrames;
    uint64_t value = 0;
    switch (lengthtype)
    {
    case FMOD_TIMEUNIT_PCM: value = frames; break;
    case FMOD_TIMEUNIT_PCMBYTES: value = frames * uint64_t(self->channels) * uint64_t(std::max(self->BytesPerSample(), 2)); break;
    case FMOD_TIMEUNIT_MS: value = self->defaultFrequency > 0 ? uint64_t(double(frames) * 1000.0 / self->defaultFrequency) : 0; break;
    case FMOD_TIMEUNIT_RAWBYTES: value = !self->encoded.empty() ? self->encoded.size() : self->data.size(); break;
    default: return FMOD_ERR_INVALID_PARAM;
    }
    *length = unsigned(std::min<uint64_t>(value, 0xFFFFFFFFu));
    return FMOD_OK;
}

FMOD_RESULT Sound::getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits)
{
    SOUND_SELF;
    if (self->openState != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    if (type) *type = self->type;
    if (format) *format = self->format;
    if (channels) *channels = self->channels;
    if (bits) *bits = self->bits;
    return FMOD_OK;
}

FMOD_RESULT Sound::getNumSubSounds(int* numsubsounds)
{
    SOUND_SELF;
    if (numsubsounds == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (self->openState != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    *numsubsounds = int(self->subSounds.size());
    return FMOD_OK;
}

FMOD_RESULT Sound::getSubSound(int index, Sound** subsound)
{
    SOUND_SELF;
    if (subsound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *subsound = nullptr;
    if (self->openState != FMOD_OPENSTATE_READY)
        return FMOD_ERR_NOTREADY;
    if (index < 0 || size_t(index) >= self->subSounds.size())
        return FMOD_ERR_INVALID_PARAM;
    *subsound = Handle(self->subSounds[size_t(index)]);
    return FMOD_OK;
}

FMOD_RESULT Sound::getOpenState(FMOD_OPENSTATE* openstate, unsigned int* percentbuffered, bool* starving)
{
    SOUND_SELF;
    if (openstate) *openstate = self->openState;
    if (percentbuffered) *percentbuffered = self->openState == FMOD_OPENSTATE_READY ? 100 : 0;
    if (starving) *starving = false;
    return FMOD_OK;
}

FMOD_RESULT Sound::setMode(FMOD_MODE mode)
{
    SOUND_SELF;
    if (mode & (FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI))
        self->mode = (self->mode & ~(FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)) |
                     (mode & (FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI));
    if (mode & (FMOD_2D | FMOD_3D))
        self->mode = (self->mode & ~(FMOD_2D | FMOD_3D)) | (mode & (FMOD_2D | FMOD_3D));
    return FMOD_OK;
}

FMOD_RESULT Sound::getMode(FMOD_MODE* mode)
{
    SOUND_SELF;
    if (mode == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *mode = self->mode;
    return FMOD_OK;
}

FMOD_RESULT Sound::setLoopPoints(unsigned int loopstart, FMOD_TIMEUNIT loopstarttype, unsigned int loopend, FMOD_TIMEUNIT loopendtype)
{
    SOUND_SELF;
    if (loopstarttype != FMOD_TIMEUNIT_PCM || loopendtype != FMOD_TIMEUNIT_PCM)
        return FMOD_ERR_INVALID_PARAM;
    if (self->openState == FMOD_OPENSTATE_READY && self->lengthFrames != 0 &&
        (loopstart >= loopend || loopend > self->lengthFrames))
        return FMOD_ERR_INVALID_PARAM;
    self->loopStart = loopstart;
    self->loopEnd = loopend; // FMOD's end is the last frame played; kept exclusive here
    return FMOD_OK;
}

FMOD_RESULT Sound::getLoopPoints(unsigned int* loopstart, FMOD_TIMEUNIT, unsigned int* loopend, FMOD_TIMEUNIT)
{
    SOUND_SELF;
    if (loopstart) *loopstart = self->loopStart;
    if (loopend) *loopend = self->loopEnd != 0 ? self->loopEnd : unsigned(std::min<uint64_t>(self->lengthFrames, 0xFFFFFFFFu));
    return FMOD_OK;
}

FMOD_RESULT Sound::setUserData(void* userdata)
{
    SOUND_SELF;
    self->userdata = userdata;
    return FMOD_OK;
}

FMOD_RESULT Sound::getUserData(void** userdata)
{
    SOUND_SELF;
    if (userdata == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = self->userdata;
    return FMOD_OK;
}
} // namespace FMOD
