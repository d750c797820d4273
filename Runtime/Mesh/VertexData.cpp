#include "Runtime/Mesh/VertexData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

const ChannelFormat kDefaultChannelFormats[kShaderChannelCount] = {
    {kChannelFormatFloat32, 3}, {kChannelFormatFloat32, 3}, {kChannelFormatUNorm8, 4}, {kChannelFormatFloat32, 2},
    {kChannelFormatFloat32, 2}, {kChannelFormatFloat32, 2}, {kChannelFormatFloat32, 2}, {kChannelFormatFloat32, 4},
};
const uint32_t kSingleStreamLayout[kMaxVertexStreams] = {0xFF, 0, 0, 0};
const uint32_t kSplitStreamLayout[kMaxVertexStreams] = {0x83, 0x7C, 0, 0};

namespace
{
const int kFormatSizes[kChannelFormatCount] = {4, 2, 1, 1, 4};
const char* const kChannelNames[kShaderChannelCount] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD",
                                                         "TEXCOORD1", "TEXCOORD2", "TEXCOORD3", "TANGENT"};

uint32_t AlignTo16(uint32_t value) { return (value + 15u) & ~15u; }

// Exact half-to-single conversion: signed zeros, subnormals, infinities and NaNs keep their meaning.
float HalfToFloat(uint16_t half)
{
    uint32_t sign = uint32_t(half & 0x8000u) << 16;
    uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    uint32_t bits;
    if (exponent == 0)
    {
        if (mantissa == 0)
            bits = sign;
        else
        {
            // Subnormal half: normalise into a single.
            int shift = 0;
            while ((mantissa & 0x400u) == 0)
            {
                mantissa <<= 1;
                ++shift;
            }
            mantissa &= 0x3FFu;
            bits = sign | uint32_t(127 - 15 + 1 - shift) << 23 | mantissa << 13;
        }
    }
    else if (exponent == 31)
        bits = sign | 0x7F800000u | mantissa << 13;
    else
        bits = sign | (exponent + (127 - 15)) << 23 | mantissa << 13;
    float result;
    std::memcpy(&result, &bits, 4);
    return result;
}

float ComponentToFloat(const uint8_t* src, uint8_t format)
{
    switch (format)
    {
        case kChannelFormatFloat16:
        {
            uint16_t h;
            std::memcpy(&h, src, 2);
            return HalfToFloat(h);
        }
        case kChannelFormatUNorm8:
            return float(*src) / 255.0f;
        case kChannelFormatSNorm8:
            return float(int8_t(*src)) * 0.007874016f;
        default:
        {
            float f;
            std::memcpy(&f, src, 4);
            return f;
        }
    }
}

bool ConversionSupported(uint8_t from, uint8_t to)
{
    if (to == kChannelFormatFloat32)
        return from == kChannelFormatFloat16 || from == kChannelFormatUNorm8 || from == kChannelFormatSNorm8;
    if (from == kChannelFormatFloat32)
        return to == kChannelFormatUNorm8 || to == kChannelFormatSNorm8;
    return false;
}

void WriteComponent(uint8_t* dst, uint8_t format, float value)
{
    // A NaN converts to no integer: a normalised channel stores it as zero.
    if (std::isnan(value) && (format == kChannelFormatUNorm8 || format == kChannelFormatSNorm8))
        value = 0.0f;
    switch (format)
    {
        case kChannelFormatUNorm8:
            if (value < 0.0f)
                *dst = 0;
            else if (value > 1.0f)
                *dst = 255;
            else
                *dst = uint8_t(value * 255.0f + 0.5f);
            break;
        case kChannelFormatSNorm8:
            if (value < -1.0f)
                value = -1.0f;
            if (value > 1.0f)
                *dst = 127;
            else
                *dst = uint8_t(int8_t(std::floor(value * 127.0f + 0.5f)));
            break;
        default:
            std::memcpy(dst, &value, 4);
            break;
    }
}

void WriteOne(uint8_t* dst, uint8_t format)
{
    switch (format)
    {
        case kChannelFormatUNorm8: *dst = 255; break;
        case kChannelFormatSNorm8: *dst = 127; break;
        default:
        {
            float one = 1.0f;
            std::memcpy(dst, &one, 4);
            break;
        }
    }
}
} // namespace

const char* GetShaderChannelName(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? kChannelNames[channel] : "";
}

int GetChannelFormatSize(uint8_t format)
{
    return format < kChannelFormatCount ? kFormatSizes[format] : 0;
}

void* AllocateVertexBlock(size_t size)
{
    void* block = ZORVO_MALLOC_ALIGNED(kMemVertexData, size + 16, 32);
    if (block != nullptr)
        std::memset(block, 0, size + 16);
    return block;
}

void* AllocateVertexBlockForRead(size_t size)
{
    auto* block = static_cast<uint8_t*>(ZORVO_MALLOC_ALIGNED(kMemVertexData, size + 16, 32));
    if (block != nullptr)
        std::memset(block + size, 0, 16);
    return block;
}

void FreeVertexBlock(void* block)
{
    if (block != nullptr)
        ZORVO_FREE(kMemVertexData, block);
}

VertexData::VertexData(const VertexData& source, uint32_t channelMask)
{
    uint32_t streamMasks[kMaxVertexStreams];
    ChannelFormat formats[kShaderChannelCount];
    source.GetStreamMasks(streamMasks);
    source.GetChannelFormats(formats);
    BuildLayout(source.m_VertexCount, channelMask, 0, streamMasks, formats);
    m_Data = static_cast<uint8_t*>(AllocateVertexBlock(m_DataSize));
    if (source.m_Data == nullptr)
        return;
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, m_DataSize);
    else
        ConvertVertexChannels(m_VertexCount, channelMask & source.m_CurrentChannels, source.m_Streams,
                              source.m_Channels, source.m_Data, m_Streams, m_Channels, m_Data);
}

VertexData::~VertexData()
{
    if (m_OwnsData)
        FreeVertexBlock(m_Data);
}

void VertexData::CheckReadBlock()
{
    uint64_t needed = 0;
    for (const StreamInfo& stream : m_Streams)
    {
        if (stream.channelMask == 0)
            continue;
        needed = (needed + 15) & ~uint64_t(15);
        needed += uint64_t(m_VertexCount) * stream.stride;
    }
    // Channels are read in place as floats, halves or bytes: each must start on a multiple of its
    // element size in every vertex. Layouts the engine makes always are; a stored layout that mixes
    // formats into a misaligned one is refused like a short block.
    const char* fault = nullptr;
    for (int c = 0; c < kShaderChannelCount && fault == nullptr; ++c)
    {
        const ChannelInfo& channel = m_Channels[c];
        if (channel.dimension == 0)
            continue;
        const uint32_t size = GetChannelFormatSize(channel.format);
        const StreamInfo& stream = m_Streams[channel.stream];
        if (size > 1 && ((stream.offset + channel.offset) % size != 0 || stream.stride % size != 0))
            fault = "Corrupt vertex data: a vertex channel is not aligned to the size of its elements";
    }
    if (fault == nullptr && needed <= m_DataSize)
        return;
    LogMessage(fault != nullptr ? fault : "Corrupt vertex data: the stored block is shorter than its vertex count needs", 0,
               "", 0, kModeError, 0);
    for (StreamInfo& stream : m_Streams)
        stream = StreamInfo();
    for (ChannelInfo& channel : m_Channels)
        channel = ChannelInfo();
    m_CurrentChannels = 0;
    m_VertexCount = 0;
    m_VertexSize = 0;
}

void VertexData::BuildLayout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                             const uint32_t streamMasks[kMaxVertexStreams], const ChannelFormat formats[kShaderChannelCount])
{
    uint32_t wanted = (m_CurrentChannels & ~removeChannels) | addChannels;
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    uint32_t running = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        stream = StreamInfo();
        uint32_t mask = wanted & streamMasks[s];
        if (mask == 0)
            continue;
        m_CurrentChannels |= mask;
        stream.channelMask = mask;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((mask & (1u << c)) == 0)
                continue;
            ChannelInfo& channel = m_Channels[c];
            channel.stream = uint8_t(s);
            channel.offset = stream.stride;
            if (addChannels & (1u << c))
            {
                channel.format = formats[c].format;
                channel.dimension = formats[c].dimension;
            }
            stream.stride = uint8_t(stream.stride + GetChannelFormatSize(channel.format) * channel.dimension);
        }
        running = AlignTo16(running);
        stream.offset = running;
        m_VertexSize += stream.stride;
        running += vertexCount * stream.stride;
    }
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo();
    m_DataSize = running;
}

void VertexData::Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                        const uint32_t streamMasks[kMaxVertexStreams], const ChannelFormat formats[kShaderChannelCount])
{
    ChannelInfo oldChannels[kShaderChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    std::memcpy(oldChannels, m_Channels, sizeof(oldChannels));
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    uint32_t oldMask = m_CurrentChannels;
    uint32_t oldCount = m_VertexCount;
    uint8_t* oldData = m_Data;
    bool ownedOld = m_OwnsData;
    uint32_t oldSize = m_DataSize;

    BuildLayout(vertexCount, addChannels, removeChannels, streamMasks, formats);

    if (vertexCount == 0)
    {
        if (ownedOld)
            FreeVertexBlock(oldData);
        m_Data = nullptr;
        m_OwnsData = true;
        return;
    }

    bool sameLayout = std::memcmp(oldChannels, m_Channels, sizeof(oldChannels)) == 0;
    for (int s = 0; sameLayout && s < kMaxVertexStreams; ++s)
        sameLayout = oldStreams[s].channelMask == m_Streams[s].channelMask && oldStreams[s].offset == m_Streams[s].offset &&
                     oldStreams[s].stride == m_Streams[s].stride;
    if (oldData != nullptr && ownedOld && sameLayout)
    {
        m_Data = static_cast<uint8_t*>(ZORVO_REALLOC_ALIGNED(kMemVertexData, oldData, size_t(m_DataSize) + 16, 32));
        if (m_DataSize > oldSize)
            std::memset(m_Data + oldSize, 0, size_t(m_DataSize) + 16 - oldSize);
        return;
    }

    m_Data = static_cast<uint8_t*>(AllocateVertexBlock(m_DataSize));
    m_OwnsData = true;
    if (oldData != nullptr)
    {
        ConvertVertexChannels(std::min(oldCount, vertexCount), oldMask & m_CurrentChannels, oldStreams, oldChannels, oldData,
                              m_Streams, m_Channels, m_Data);
        if (ownedOld)
            FreeVertexBlock(oldData);
    }
}

void VertexData::AllocateForFill(uint32_t vertexCount, uint32_t channels, const uint32_t streamMasks[kMaxVertexStreams],
                                 const ChannelFormat formats[kShaderChannelCount])
{
    if (m_OwnsData && m_Data != nullptr)
        FreeVertexBlock(m_Data);
    m_Data = nullptr;
    m_OwnsData = true;
    m_CurrentChannels = 0;
    BuildLayout(vertexCount, channels, ~0u, streamMasks, formats);
    if (vertexCount == 0)
        return;
    m_Data = static_cast<uint8_t*>(AllocateVertexBlockForRead(m_DataSize));
    if (m_Data == nullptr)
        return;
    // Channels are packed within each stride; streams start on 16-byte boundaries.
    uint32_t covered = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = m_Streams[s];
        if (stream.channelMask == 0)
            continue;
        if (stream.offset > covered)
            std::memset(m_Data + covered, 0, stream.offset - covered);
        covered = stream.offset + vertexCount * stream.stride;
    }
    if (m_DataSize > covered)
        std::memset(m_Data + covered, 0, m_DataSize - covered);
}

void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_OwnsData, other.m_OwnsData);
}

void VertexData::GetChannelFormats(ChannelFormat out[kShaderChannelCount]) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        out[c].format = m_Channels[c].dimension != 0 ? m_Channels[c].format : 0;
        out[c].dimension = m_Channels[c].dimension;
    }
}

void VertexData::GetStreamMasks(uint32_t out[kMaxVertexStreams]) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        out[s] = m_Streams[s].channelMask;
}

void VertexData::InitSingleChannelView(void* buffer, uint32_t vertexCount, int channel, ChannelFormat format)
{
    if (m_OwnsData)
        FreeVertexBlock(m_Data);
    for (ChannelInfo& info : m_Channels)
        info = ChannelInfo();
    for (StreamInfo& info : m_Streams)
        info = StreamInfo();
    uint32_t stride = uint32_t(GetChannelFormatSize(format.format)) * format.dimension;
    m_Streams[0].channelMask = 1u << channel;
    m_Streams[0].offset = 0;
    m_Streams[0].stride = uint8_t(stride);
    m_VertexSize = stride;
    m_DataSize = vertexCount * stride;
    m_VertexCount = vertexCount;
    m_CurrentChannels = 1u << channel;
    m_Channels[channel] = ChannelInfo{0, 0, format.format, format.dimension};
    m_Data = static_cast<uint8_t*>(buffer);
    m_OwnsData = false;
}

void VertexData::FillChannels(uint32_t firstVertex, uint32_t count, uint32_t channelMask)
{
    if (m_Data == nullptr)
        return;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0 || m_Channels[c].dimension == 0)
            continue;
        const ChannelInfo& channel = m_Channels[c];
        const StreamInfo& stream = m_Streams[channel.stream];
        size_t size = size_t(GetChannelFormatSize(channel.format)) * channel.dimension;
        uint8_t value = c == kShaderChannelColor ? 0xFF : 0;
        for (uint32_t v = firstVertex; v < firstVertex + count && v < m_VertexCount; ++v)
            std::memset(m_Data + stream.offset + channel.offset + size_t(v) * stream.stride, value, size);
    }
}

void VertexData::SwapEndianness()
{
    if (m_Data == nullptr)
        return;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = m_Streams[s];
        if (stream.stride == 0)
            continue;
        for (uint32_t v = 0; v < m_VertexCount; ++v)
        {
            uint8_t* p = m_Data + stream.offset + size_t(v) * stream.stride;
            for (int c = 0; c < kShaderChannelCount; ++c)
            {
                if ((stream.channelMask & (1u << c)) == 0)
                    continue;
                const ChannelInfo& channel = m_Channels[c];
                int size = GetChannelFormatSize(channel.format);
                for (int k = 0; k < channel.dimension; ++k, p += size)
                {
                    if (channel.format == kChannelFormatFloat32)
                    {
                        std::swap(p[0], p[3]);
                        std::swap(p[1], p[2]);
                    }
                    else if (channel.format == kChannelFormatFloat16)
                        std::swap(p[0], p[1]);
                }
            }
        }
    }
}

uint8_t* VertexData::ChannelAt(int channel, uint32_t vertexIndex, uint32_t* stride) const
{
    const ChannelInfo& info = m_Channels[channel];
    if (m_Data == nullptr || info.dimension == 0)
    {
        if (stride != nullptr)
            *stride = 1;
        return nullptr;
    }
    const StreamInfo& stream = m_Streams[info.stream];
    if (stride != nullptr)
        *stride = stream.stride;
    return m_Data + stream.offset + info.offset + size_t(vertexIndex) * stream.stride;
}

void VertexData::AfterChannelsRead(uint32_t storedMask, uint32_t recordCount, const ChannelInfo* records)
{
    if (recordCount == 0)
    {
        // Older six-channel files stored only a mask: bits 0-4 stay, the old tangent bit 5 moves to 7.
        m_CurrentChannels = (storedMask & 0x1Fu) | ((storedMask & 0x20u) != 0 ? 0x80u : 0u);
        for (int c = 0; c < kShaderChannelCount; ++c)
            m_Channels[c] = ChannelInfo();
    }
    else if (recordCount == 6)
    {
        for (int c = 0; c < 5; ++c)
            m_Channels[c] = records[c];
        m_Channels[5] = ChannelInfo();
        m_Channels[6] = ChannelInfo();
        m_Channels[7] = records[5];
        if (m_Channels[kShaderChannelColor].format == kChannelFormatUNorm8)
            m_Channels[kShaderChannelColor].dimension = 4;
    }
    else if (recordCount == 8)
    {
        for (int c = 0; c < kShaderChannelCount; ++c)
            m_Channels[c] = records[c];
    }
    else
    {
        LogMessage("Unknown shader channel count", 0, "", 0, kModeError, 0);
        m_CurrentChannels = 0;
    }

    // A channel whose stream index is out of range or whose format is unknown cannot be laid out: it
    // is dropped, so the rebuilt layout never reads past the four streams or the format table.
    uint32_t set = 0;
    uint32_t streamMasks[kMaxVertexStreams] = {0, 0, 0, 0};
    ChannelFormat formats[kShaderChannelCount];
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        ChannelInfo& info = m_Channels[c];
        if (info.dimension != 0 && (info.stream >= kMaxVertexStreams || info.format >= kChannelFormatCount || info.dimension > 4))
            info = ChannelInfo();
        formats[c] = ChannelFormat{info.format, info.dimension};
        if (info.dimension == 0)
            continue;
        set |= 1u << c;
        streamMasks[info.stream] |= 1u << c;
    }
    uint32_t vertexCount = m_VertexCount;
    if (set != 0)
    {
        m_CurrentChannels = 0;
        BuildLayout(vertexCount, set, ~set, streamMasks, formats);
    }
    else
    {
        uint32_t add = m_CurrentChannels;
        BuildLayout(vertexCount, add, ~add, kSingleStreamLayout, kDefaultChannelFormats);
    }
}

void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask,
                           const StreamInfo* sourceStreams, const ChannelInfo* sourceChannels, const uint8_t* sourceData,
                           const StreamInfo* destStreams, const ChannelInfo* destChannels, uint8_t* destData)
{
    for (int c = 0; c < kShaderChannelCount && (channelMask >> c) != 0; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& si = sourceChannels[c];
        const ChannelInfo& di = destChannels[c];
        const StreamInfo& ss = sourceStreams[si.stream];
        const StreamInfo& ds = destStreams[di.stream];
        const uint8_t* src = sourceData + ss.offset + si.offset;
        uint8_t* dst = destData + ds.offset + di.offset;
        if (si.format == di.format)
        {
            size_t size = size_t(GetChannelFormatSize(si.format));
            size_t s = size * si.dimension;
            size_t d = size * di.dimension;
            size_t n = std::min(s, d);
            for (uint32_t v = 0; v < vertexCount; ++v, src += ss.stride, dst += ds.stride)
            {
                std::memcpy(dst, src, n);
                if (d > s)
                    std::memset(dst + s, 0, d - s);
            }
            continue;
        }
        if (!ConversionSupported(si.format, di.format))
        {
            LogMessage("Unsupported conversion of vertex formats", 0, "", 0, kModeError, 0);
            continue;
        }
        int srcSize = GetChannelFormatSize(si.format);
        int dstSize = GetChannelFormatSize(di.format);
        int common = std::min(si.dimension, di.dimension);
        for (uint32_t v = 0; v < vertexCount; ++v, src += ss.stride, dst += ds.stride)
        {
            for (int k = 0; k < common; ++k)
                WriteComponent(dst + k * dstSize, di.format, ComponentToFloat(src + k * srcSize, si.format));
            for (int k = common; k < di.dimension; ++k)
            {
                if (k == 3 && c == kShaderChannelVertex)
                    WriteOne(dst + k * dstSize, di.format);
                else
                    std::memset(dst + k * dstSize, 0, size_t(dstSize));
            }
        }
    }
}

void CopyVertexChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination)
{
    if (source.m_Data == nullptr || destination.m_Data == nullptr)
        return;
    ConvertVertexChannels(vertexCount, channelMask, source.m_Streams, source.m_Channels, source.m_Data,
                          destination.m_Streams, destination.m_Channels, destination.m_Data);
}

uint32_t ComputeVertexStride(uint32_t channelMask, const ChannelFormat formats[kShaderChannelCount], uint32_t* offsets)
{
    uint32_t total = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        if (offsets != nullptr)
            offsets[c] = total;
        total += uint32_t(GetChannelFormatSize(formats[c].format)) * formats[c].dimension;
    }
    return total;
}

namespace VertexLayout
{
uint32_t BuildFromMask(uint32_t channelMask, const ChannelFormat formats[kShaderChannelCount], ChannelInfo channels[kShaderChannelCount])
{
    uint32_t size = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        channels[c] = ChannelInfo{0, uint8_t(size), formats[c].format, formats[c].dimension};
        size += uint32_t(GetChannelFormatSize(formats[c].format)) * formats[c].dimension;
    }
    return size;
}

uint32_t BuildFromTwoMasks(uint32_t maskA, const ChannelFormat formatsA[kShaderChannelCount], uint32_t maskB,
                           const ChannelFormat formatsB[kShaderChannelCount], ChannelInfo channels[kShaderChannelCount])
{
    uint32_t size = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        uint32_t bit = 1u << c;
        if (((maskA | maskB) & bit) == 0)
            continue;
        const ChannelFormat& f = (maskA & bit) ? formatsA[c] : formatsB[c];
        channels[c] = ChannelInfo{0, uint8_t(size), f.format, f.dimension};
        size += uint32_t(GetChannelFormatSize(f.format)) * f.dimension;
    }
    return size;
}
} // namespace VertexLayout
