#include "Runtime/Mesh/MeshVertexFormat.h"

#include <algorithm>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/Utilities/Log.h"

namespace
{
struct DefaultStreamPlace
{
    uint8_t slot;
    uint8_t offset;
};
// Where a channel fed from a default stream reads: slot 0 holds white then zero, slot 1 holds the
// default normal (0, 0, 1, 0) then the default tangent (1, 0, 0, 0).
constexpr DefaultStreamPlace kDefaultStreamPlaces[kShaderChannelCount] = {
    {0, 4}, {1, 0}, {0, 0}, {0, 4}, {0, 4}, {0, 4}, {0, 4}, {1, 4},
};

uint32_t gDefaultableChannels = (1u << kShaderChannelNormal) | (1u << kShaderChannelColor) | (1u << kShaderChannelTangent);
bool gReportedStreamOverflow = false;

void ReportStreamOverflow()
{
    if (gReportedStreamOverflow)
        return;
    gReportedStreamOverflow = true;
    WarningString("A draw needs more than four vertex streams; the channels beyond them are not drawn");
}

bool IsTexCoord(int channel)
{
    return channel >= kShaderChannelTexCoord0 && channel <= kShaderChannelTexCoord3;
}
} // namespace

void SetDefaultableVertexChannels(uint32_t mask)
{
    gDefaultableChannels = mask & kAllShaderChannelsMask;
}

uint32_t GetDefaultableVertexChannels()
{
    return gDefaultableChannels;
}

// ---- MeshVertexFormat --------------------------------------------------------------------------

MeshVertexFormat::MeshVertexFormat(uint32_t id, const ChannelInfo channels[kShaderChannelCount], bool useRealDevice)
    : m_Id(id), m_UseRealDevice(useRealDevice)
{
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        m_Channels[i] = channels[i];
        if (channels[i].dimension != 0)
            m_ChannelMask |= 1u << i;
    }
}

uint8_t MeshVertexFormat::GetStreamCount() const
{
    int highest = 0;
    for (int i = 0; i < kShaderChannelCount; ++i)
        if ((m_ChannelMask & (1u << i)) != 0 && m_Channels[i].dimension != 0)
            highest = std::max<int>(highest, m_Channels[i].stream);
    return uint8_t(highest + 1);
}

uint32_t MeshVertexFormat::RestrictRequest(uint32_t requested) const
{
    return requested & (m_ChannelMask | gDefaultableChannels | kTexCoordChannelsMask);
}

void MeshVertexFormat::BuildDeclarationChannels(uint32_t restricted, const MeshVertexFormat* second,
                                                VertexChannelsInfo& out) const
{
    out = VertexChannelsInfo();
    uint32_t nextStream = GetStreamCount();
    ChannelInfo shifted[kShaderChannelCount] = {};
    if (second != nullptr)
    {
        for (int i = 0; i < kShaderChannelCount; ++i)
        {
            shifted[i] = second->m_Channels[i];
            if (shifted[i].dimension != 0)
                shifted[i].stream = uint8_t(shifted[i].stream + nextStream);
        }
        nextStream += second->GetStreamCount();
    }

    int defaultSlotStream[2] = {-1, -1};
    const ChannelInfo* lastTexCoord = nullptr;
    for (int i = 0; i < kShaderChannelCount && (restricted >> i) != 0; ++i)
    {
        const ChannelInfo* candidate = &m_Channels[i];
        if (second != nullptr && shifted[i].dimension != 0)
            candidate = &shifted[i];
        if (IsTexCoord(i) && candidate->dimension != 0)
            lastTexCoord = candidate;
        if ((restricted & (1u << i)) == 0)
            continue;

        ChannelInfo record{};
        if (candidate->dimension != 0)
            record = *candidate;
        else if (IsTexCoord(i) && lastTexCoord != nullptr)
            record = *lastTexCoord;
        else if ((gDefaultableChannels & (1u << i)) != 0)
        {
            const DefaultStreamPlace place = kDefaultStreamPlaces[i];
            if (defaultSlotStream[place.slot] < 0)
                defaultSlotStream[place.slot] = int(nextStream++);
            record.stream = uint8_t(defaultSlotStream[place.slot]);
            record.offset = place.offset;
            record.format = kChannelFormatUNorm8;
            record.dimension = 4;
        }
        // The draw record holds four streams: a channel that would read past them is left out.
        if (record.dimension != 0 && record.stream >= kMeshBufferStreamSlots)
        {
            ReportStreamOverflow();
            record = ChannelInfo();
        }
        out.channels[i] = record;
    }
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(uint32_t requestedChannels, const MeshVertexFormat* second)
{
    GfxDevice* device = m_UseRealDevice ? GetRealGfxDevicePtr() : GetGfxDevicePtr();
    if (device == nullptr)
        return nullptr;
    // Declarations are the device's: a format asked through another device starts its cache again.
    if (device != m_CacheDevice)
    {
        m_Declarations.clear();
        m_CacheDevice = device;
    }
    const uint32_t restricted = RestrictRequest(requestedChannels);
    const uint64_t key = uint64_t(restricted) | (second != nullptr ? uint64_t(second->m_Id) << 32 : 0);
    auto it = std::lower_bound(m_Declarations.begin(), m_Declarations.end(), key,
                               [](const CacheEntry& e, uint64_t k) { return e.key < k; });
    if (it != m_Declarations.end() && it->key == key)
        return it->declaration;

    VertexChannelsInfo channels;
    BuildDeclarationChannels(restricted, second, channels);
    VertexDeclaration* declaration = device->GetVertexDeclaration(channels);
    m_Declarations.insert(it, CacheEntry{key, declaration});
    return declaration;
}

// ---- MeshVertexFormatManager -------------------------------------------------------------------

MeshVertexFormatManager::~MeshVertexFormatManager()
{
    for (auto& entry : m_Formats)
        ZORVO_DELETE(entry.second, kMemGeometry);
}

void MeshVertexFormatManager::ClearDeclarationCaches()
{
    for (auto& entry : m_Formats)
        entry.second->ClearDeclarationCache();
}

MeshVertexFormat* MeshVertexFormatManager::GetOrCreateFormat(const ChannelInfo channels[kShaderChannelCount])
{
    Key key;
    std::memcpy(key.bytes, channels, sizeof(key.bytes));
    auto it = m_Formats.find(key);
    if (it != m_Formats.end())
        return it->second;
    MeshVertexFormat* format = ZORVO_NEW(MeshVertexFormat, kMemGeometry)(++m_LastId, channels, false);
    m_Formats.emplace(key, format);
    return format;
}

MeshVertexFormat* MeshVertexFormatManager::GetOrCreateFormatForMask(uint32_t channelMask)
{
    ChannelInfo channels[kShaderChannelCount] = {};
    VertexLayout::BuildFromMask(channelMask, kDefaultChannelFormats, channels);
    return GetOrCreateFormat(channels);
}

MeshVertexFormatManager& GetMeshVertexFormatManager()
{
    // The manager sits below the start-up registry, so it is a function static destroyed at exit.
    static MeshVertexFormatManager manager;
    return manager;
}

// ---- Default streams ---------------------------------------------------------------------------

void AddDefaultStreams(MeshBuffers& buffers, uint32_t vertexCount, uint32_t wantedChannels, uint32_t presentChannels)
{
    const uint32_t candidates = wantedChannels & ~presentChannels & gDefaultableChannels;
    if (candidates == 0)
        return;
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    bool added[2] = {false, false};
    for (int i = 0; i < kShaderChannelCount && (candidates >> i) != 0; ++i)
    {
        if ((candidates & (1u << i)) == 0)
            continue;
        const int slot = (i == kShaderChannelNormal || i == kShaderChannelTangent) ? 1 : 0;
        if (added[slot])
            continue;
        added[slot] = true;
        if (buffers.streamCount >= uint32_t(kMeshBufferStreamSlots))
        {
            ReportStreamOverflow();
            continue;
        }
        VertexStreamSource source = device->GetDefaultVertexStream(slot, vertexCount);
        source.stride = 8;
        buffers.streams[buffers.streamCount++] = source;
    }
}

void AddDefaultStreamsForRange(MeshBuffers& buffers, const DrawBuffersRange& range, uint32_t wantedChannels,
                               uint32_t presentChannels)
{
    const uint32_t reach = uint32_t(range.baseVertex) + uint32_t(range.firstVertex) + uint32_t(range.vertexCount);
    AddDefaultStreams(buffers, reach, wantedChannels, presentChannels);
}
