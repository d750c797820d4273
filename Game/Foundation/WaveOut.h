#pragma once
// Types of a desktop wave-output interface: the wave format and header records, the device
// callback and the interface's functions. Nothing in the game plays through them, and the library
// they come from does not exist here: every function raises NotSupportedException on its call.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Object.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace System::IO
{
class Stream;
class BinaryWriter;
} // namespace System::IO

namespace Game
{
struct WaveFormat
{
    uint16_t formatTag = 1;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;

    WaveFormat() = default;
    WaveFormat(int32_t rate, int32_t bits, int32_t channelCount);
    // The packed little-endian form the interface takes: 18 bytes.
    std::array<uint8_t, 18> ToNative() const;
    static WaveFormat FromNative(const std::array<uint8_t, 18>& bytes);
};

struct WaveHeader
{
    void* data = nullptr;
    uint32_t bufferLength = 0;
    uint32_t bytesRecorded = 0;
    uintptr_t user = 0;
    uint32_t flags = 0;
    uint32_t loops = 0;
    WaveHeader* next = nullptr;
    uintptr_t reserved = 0;
};
static_assert(sizeof(WaveHeader) == 48);

using WaveOutCallback = std::function<void(void* device, int32_t message, int32_t user, WaveHeader& header, int32_t param)>;

// A serialisable holder of a wave format: rate, bits and channels under three keys.
class WaveFormatHolder
{
public:
    static constexpr const char* kRateKey = "SampleRate";
    static constexpr const char* kBitsKey = "BitsPerSample";
    static constexpr const char* kChannelsKey = "Channels";

    WaveFormatHolder() : m_Format(44100, 16, 2) {}
    explicit WaveFormatHolder(const WaveFormat& other)
        : m_Format(static_cast<int32_t>(other.samplesPerSecond), other.bitsPerSample, other.channels)
    {
    }
    // Missing keys raise InvalidOperationException.
    explicit WaveFormatHolder(const std::map<std::string, int32_t>& values);
    std::map<std::string, int32_t> Serialize() const;
    const WaveFormat& Format() const { return m_Format; }
    void SetFormat(const WaveFormat& f) { m_Format = f; }

private:
    WaveFormat m_Format;
};

struct WaveOutNative
{
    static int32_t waveOutGetNumDevs();
    static int32_t waveOutPrepareHeader(void* device, WaveHeader& header, int32_t size);
    static int32_t waveOutUnprepareHeader(void* device, WaveHeader& header, int32_t size);
    static int32_t waveOutWrite(void* device, WaveHeader& header, int32_t size);
    static int32_t waveOutOpen(void*& device, int32_t id, const WaveFormat* format, const WaveOutCallback& callback,
                               int32_t user, int32_t flags);
    static int32_t waveOutReset(void* device);
    static int32_t waveOutClose(void* device);
    static int32_t waveOutPause(void* device);
    static int32_t waveOutRestart(void* device);
    static int32_t waveOutGetPosition(void* device, int32_t& position, int32_t size);
    static int32_t waveOutSetVolume(void* device, int32_t volume);
    static int32_t waveOutGetVolume(void* device, int32_t& volume);
};

// A writer of wave data on a writable stream, with ASCII texts and a wave format. It writes
// nothing itself: every writing operation raises NotSupportedException. A null stream raises
// ArgumentNullException, a stream that cannot be written ArgumentException.
class WaveWriter
{
public:
    static constexpr const char* kNotSupported = "Wave data cannot be written through this writer.";

    WaveWriter(const System::Ref<System::IO::Stream>& output, const WaveFormat& format);
    WaveWriter(const System::Ref<System::IO::Stream>& output, const WaveFormatHolder& holder);
    ~WaveWriter();
    WaveWriter(const WaveWriter&) = delete;
    WaveWriter& operator=(const WaveWriter&) = delete;

    // A new holder of the writer's format.
    WaveFormatHolder Holder() const { return WaveFormatHolder(m_Format); }
    const WaveFormat& Format() const { return m_Format; }
    System::Ref<System::IO::Stream> BaseStream() const;

    static int32_t Setting1() { return s_Setting1; }
    static void SetSetting1(int32_t value) { s_Setting1 = value; }
    static int32_t Setting2() { return s_Setting2; }
    static void SetSetting2(int32_t value) { s_Setting2 = value; }

    // The writing operations of the base writer; each raises NotSupportedException.
    void Write(uint8_t v);
    void Write(int8_t v);
    void Write(bool v);
    void Write(int16_t v);
    void Write(uint16_t v);
    void Write(int32_t v);
    void Write(uint32_t v);
    void Write(int64_t v);
    void Write(uint64_t v);
    void Write(float v);
    void Write(double v);
    void Write(const System::Ref<System::String>& s);
    void Write(const System::Ref<System::Array<uint8_t>>& bytes);
    void Write(const System::Ref<System::Array<uint8_t>>& bytes, int32_t offset, int32_t count);
    int64_t Seek(int32_t offset, int32_t origin);
    void Flush();
    // Closes the stream.
    void Close();

private:
    System::Ref<System::IO::BinaryWriter> m_Writer;
    WaveFormat m_Format;
    static inline int32_t s_Setting1 = 368;
    static inline int32_t s_Setting2 = 264;
};
} // namespace Game
