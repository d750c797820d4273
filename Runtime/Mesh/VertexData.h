#pragma once
// A mesh's vertex container: up to eight attribute channels laid out as up to four interleaved
// streams in one owned, zero-padded block. The layout is always rebuilt from the channel-to-stream
// assignment, formats and dimensions; offsets and strides are never edited in place.
#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Serialization/SerializeTraits.h"

// The channel and format codes are the graphics device's; these are the names the mesh code reads.
constexpr uint8_t kChannelFormatFloat32 = kChannelFormatFloat;
constexpr uint8_t kChannelFormatUNorm8 = kChannelFormatColor;
constexpr uint8_t kChannelFormatSNorm8 = kChannelFormatByte;
constexpr uint8_t kChannelFormatCount = 5;

constexpr int kMaxVertexStreams = 4;
constexpr uint32_t kAllShaderChannelsMask = 0xFF;

// Names by which shader channel bindings refer to the channels.
const char* GetShaderChannelName(int channel);

// Two bytes: format, then number of components (0 = channel absent).
struct ChannelFormat
{
    uint8_t format = 0;
    uint8_t dimension = 0;
};
static_assert(sizeof(ChannelFormat) == 2);

// Stored as four "UInt8" fields in this order, exactly the in-memory record.
template<>
struct SerializeTraits<ChannelInfo>
{
    static const char* GetTypeString() { return "ChannelInfo"; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = true;
    static constexpr bool MightContainPPtr = false;
    template<class TransferFunction>
    static void Transfer(ChannelInfo& info, TransferFunction& transfer)
    {
        transfer.Transfer(info.stream, "stream");
        transfer.Transfer(info.offset, "offset");
        transfer.Transfer(info.format, "format");
        transfer.Transfer(info.dimension, "dimension");
    }
};
static_assert(sizeof(ChannelInfo) == 4);

struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint8_t stride = 0;
};

typedef ChannelFormat VertexChannelFormats[kShaderChannelCount];
typedef uint32_t VertexStreamMasks[kMaxVertexStreams];

extern const ChannelFormat kDefaultChannelFormats[kShaderChannelCount];
extern const uint32_t kSingleStreamLayout[kMaxVertexStreams];
extern const uint32_t kSplitStreamLayout[kMaxVertexStreams];

int GetChannelFormatSize(uint8_t format);
// Zeroed block of size + 16 bytes, alignment 32, label VertexData.
void* AllocateVertexBlock(size_t size);
// The same block for a reader that fills all of its first size bytes (readers zero what lies past
// the end of their data); only the padding is cleared.
void* AllocateVertexBlockForRead(size_t size);
void FreeVertexBlock(void* block);

class VertexData
{
public:
    VertexData() = default;
    VertexData(const VertexData& source, uint32_t channelMask);
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    void Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                const uint32_t streamMasks[kMaxVertexStreams], const ChannelFormat formats[kShaderChannelCount]);
    void Swap(VertexData& other);
    // Lays out and allocates an empty record for a writer that fills every channel of every vertex:
    // only the bytes outside the channels (between streams and past the end) are cleared.
    void AllocateForFill(uint32_t vertexCount, uint32_t channels, const uint32_t streamMasks[kMaxVertexStreams],
                         const ChannelFormat formats[kShaderChannelCount]);

    void GetChannelFormats(ChannelFormat out[kShaderChannelCount]) const;
    void GetStreamMasks(uint32_t out[kMaxVertexStreams]) const;

    // Describes a caller-owned buffer that holds one channel; nothing is allocated or freed.
    void InitSingleChannelView(void* buffer, uint32_t vertexCount, int channel, ChannelFormat format);
    void FillChannels(uint32_t firstVertex, uint32_t count, uint32_t channelMask);
    void SwapEndianness();

    // Address of the channel's first component in the vertex and its stream's stride, or null with
    // stride 1 when the channel is absent.
    uint8_t* ChannelAt(int channel, uint32_t vertexIndex, uint32_t* stride) const;

    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    uint64_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetDataPtr() const { return m_Data; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool HasChannel(int channel) const { return m_Channels[channel].dimension != 0; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
    DECLARE_SERIALIZE(VertexData)

private:
    friend void CopyVertexChannels(uint32_t, uint32_t, const VertexData&, VertexData&);
    void BuildLayout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                     const uint32_t streamMasks[kMaxVertexStreams], const ChannelFormat formats[kShaderChannelCount]);
    void AfterChannelsRead(uint32_t storedMask, uint32_t recordCount, const ChannelInfo* records);
    // After the bytes are read: a block shorter than the layout of the stored vertex count needs is
    // reported and the vertex data left empty, so that no reader walks past it.
    void CheckReadBlock();

    ChannelInfo m_Channels[kShaderChannelCount]{};
    StreamInfo m_Streams[kMaxVertexStreams]{};
    uint64_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
    bool m_OwnsData = true;
};

// Converts the channels of the mask for the first vertexCount vertices from one layout into another.
void CopyVertexChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source, VertexData& destination);
void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask,
                           const StreamInfo* sourceStreams, const ChannelInfo* sourceChannels, const uint8_t* sourceData,
                           const StreamInfo* destStreams, const ChannelInfo* destChannels, uint8_t* destData);

// Single-stream layout helpers.
uint32_t ComputeVertexStride(uint32_t channelMask, const ChannelFormat formats[kShaderChannelCount], uint32_t* offsets = nullptr);
namespace VertexLayout
{
uint32_t BuildFromMask(uint32_t channelMask, const ChannelFormat formats[kShaderChannelCount], ChannelInfo channels[kShaderChannelCount]);
uint32_t BuildFromTwoMasks(uint32_t maskA, const ChannelFormat formatsA[kShaderChannelCount], uint32_t maskB,
                           const ChannelFormat formatsB[kShaderChannelCount], ChannelInfo channels[kShaderChannelCount]);
}

template<class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    constexpr uint32_t kMetaFlag = 1;
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", kMetaFlag);
    transfer.Transfer(m_VertexCount, "m_VertexCount", kMetaFlag);

    if constexpr (TransferFunction::IsReading())
    {
        std::vector<ChannelInfo> records;
        uint32_t storedMask = m_CurrentChannels;
        transfer.Transfer(records, "m_Channels", kMetaFlag);
        AfterChannelsRead(storedMask, uint32_t(records.size()), records.data());

        uint32_t size = 0;
        transfer.TransferTypelessData(size, "m_DataSize", kMetaFlag);
        if (m_OwnsData && m_Data != nullptr)
            FreeVertexBlock(m_Data);
        m_Data = nullptr;
        m_OwnsData = true;
        m_DataSize = size;
        m_Data = static_cast<uint8_t*>(AllocateVertexBlockForRead(size));
        transfer.TransferTypelessDataBody(size, m_Data);
        CheckReadBlock();
    }
    else
    {
        std::vector<ChannelInfo> records(m_Channels, m_Channels + kShaderChannelCount);
        transfer.Transfer(records, "m_Channels", kMetaFlag);
        uint32_t size = m_Data != nullptr ? m_DataSize : 0;
        transfer.TransferTypelessData(size, "m_DataSize", kMetaFlag);
        transfer.TransferTypelessDataBody(size, m_Data);
    }
}
