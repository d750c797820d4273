#include "Game/Foundation/WaveOut.h"

#include "Platform/Managed/Exception.h"
#include "Platform/Managed/IO.h"

namespace Game
{
namespace
{
[[noreturn]] void Missing(const char* name)
{
    const std::string message = std::string("Unable to find method for p/invoke: '") + name + "'";
    System::ThrowNotSupportedException(message.c_str());
}
} // namespace

WaveFormat::WaveFormat(int32_t rate, int32_t bits, int32_t channelCount)
    : channels(static_cast<uint16_t>(channelCount)), samplesPerSecond(static_cast<uint32_t>(rate)),
      blockAlign(static_cast<uint16_t>(channelCount * (bits / 8))), bitsPerSample(static_cast<uint16_t>(bits))
{
    averageBytesPerSecond = static_cast<uint32_t>(rate) * blockAlign;
}

std::array<uint8_t, 18> WaveFormat::ToNative() const
{
    std::array<uint8_t, 18> b{};
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(0, formatTag, 2);
    put(2, channels, 2);
    put(4, samplesPerSecond, 4);
    put(8, averageBytesPerSecond, 4);
    put(12, blockAlign, 2);
    put(14, bitsPerSample, 2);
    put(16, extraSize, 2);
    return b;
}

WaveFormat WaveFormat::FromNative(const std::array<uint8_t, 18>& b)
{
    auto get = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<uint32_t>(b[at + static_cast<size_t>(i)]) << (8 * i);
        return v;
    };
    WaveFormat f;
    f.formatTag = static_cast<uint16_t>(get(0, 2));
    f.channels = static_cast<uint16_t>(get(2, 2));
    f.samplesPerSecond = get(4, 4);
    f.averageBytesPerSecond = get(8, 4);
    f.blockAlign = static_cast<uint16_t>(get(12, 2));
    f.bitsPerSample = static_cast<uint16_t>(get(14, 2));
    f.extraSize = static_cast<uint16_t>(get(16, 2));
    return f;
}

WaveFormatHolder::WaveFormatHolder(const std::map<std::string, int32_t>& values)
{
    auto read = [&](const char* key) {
        auto it = values.find(key);
        if (it == values.end())
            System::ThrowInvalidOperationException((std::string("Member '") + key + "' was not found.").c_str());
        return it->second;
    };
    m_Format = WaveFormat(read(kRateKey), read(kBitsKey), read(kChannelsKey));
}

std::map<std::string, int32_t> WaveFormatHolder::Serialize() const
{
    return {{kRateKey, static_cast<int32_t>(m_Format.samplesPerSecond)},
            {kBitsKey, static_cast<int16_t>(m_Format.bitsPerSample)},
            {kChannelsKey, static_cast<int16_t>(m_Format.channels)}};
}

int32_t WaveOutNative::waveOutGetNumDevs() { Missing("waveOutGetNumDevs"); }
int32_t WaveOutNative::waveOutPrepareHeader(void*, WaveHeader&, int32_t) { Missing("waveOutPrepareHeader"); }
int32_t WaveOutNative::waveOutUnprepareHeader(void*, WaveHeader&, int32_t) { Missing("waveOutUnprepareHeader"); }
int32_t WaveOutNative::waveOutWrite(void*, WaveHeader&, int32_t) { Missing("waveOutWrite"); }
int32_t WaveOutNative::waveOutOpen(void*&, int32_t, const WaveFormat*, const WaveOutCallback&, int32_t, int32_t)
{
    Missing("waveOutOpen");
}
int32_t WaveOutNative::waveOutReset(void*) { Missing("waveOutReset"); }
int32_t WaveOutNative::waveOutClose(void*) { Missing("waveOutClose"); }
int32_t WaveOutNative::waveOutPause(void*) { Missing("waveOutPause"); }
int32_t WaveOutNative::waveOutRestart(void*) { Missing("waveOutRestart"); }
int32_t WaveOutNative::waveOutGetPosition(void*, int32_t&, int32_t) { Missing("waveOutGetPosition"); }
int32_t WaveOutNative::waveOutSetVolume(void*, int32_t) { Missing("waveOutSetVolume"); }
int32_t WaveOutNative::waveOutGetVolume(void*, int32_t&) { Missing("waveOutGetVolume"); }

namespace
{
System::Ref<System::IO::BinaryWriter> WaveWriterOpen(const System::Ref<System::IO::Stream>& output)
{
    if (output.Get() == nullptr)
        System::ThrowArgumentNullException("output");
    if (!output->get_CanWrite())
        System::ThrowArgumentException("Stream was not writable.", "output");
    return System::IO::BinaryWriter::New(output);
}

[[noreturn]] void WaveWriterRefuse() { System::ThrowNotSupportedException(WaveWriter::kNotSupported); }
} // namespace

WaveWriter::WaveWriter(const System::Ref<System::IO::Stream>& output, const WaveFormat& format)
    : m_Writer(WaveWriterOpen(output)), m_Format(format)
{
}
WaveWriter::WaveWriter(const System::Ref<System::IO::Stream>& output, const WaveFormatHolder& holder)
    : WaveWriter(output, holder.Format())
{
}
WaveWriter::~WaveWriter() = default;

System::Ref<System::IO::Stream> WaveWriter::BaseStream() const { return m_Writer->get_BaseStream(); }

void WaveWriter::Write(uint8_t) { WaveWriterRefuse(); }
void WaveWriter::Write(int8_t) { WaveWriterRefuse(); }
void WaveWriter::Write(bool) { WaveWriterRefuse(); }
void WaveWriter::Write(int16_t) { WaveWriterRefuse(); }
void WaveWriter::Write(uint16_t) { WaveWriterRefuse(); }
void WaveWriter::Write(int32_t) { WaveWriterRefuse(); }
void WaveWriter::Write(uint32_t) { WaveWriterRefuse(); }
void WaveWriter::Write(int64_t) { WaveWriterRefuse(); }
void WaveWriter::Write(uint64_t) { WaveWriterRefuse(); }
void WaveWriter::Write(float) { WaveWriterRefuse(); }
void WaveWriter::Write(double) { WaveWriterRefuse(); }
void WaveWriter::Write(const System::Ref<System::String>&) { WaveWriterRefuse(); }
void WaveWriter::Write(const System::Ref<System::Array<uint8_t>>&) { WaveWriterRefuse(); }
void WaveWriter::Write(const System::Ref<System::Array<uint8_t>>&, int32_t, int32_t) { WaveWriterRefuse(); }
int64_t WaveWriter::Seek(int32_t, int32_t) { WaveWriterRefuse(); }
void WaveWriter::Flush() { WaveWriterRefuse(); }
void WaveWriter::Close() { m_Writer->Close(); }
} // namespace Game
