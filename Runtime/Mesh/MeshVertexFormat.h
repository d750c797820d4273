#pragma once
// Vertex layouts interned once per distinct set of channel records, each with a small id and a
// cache of the device declarations that draws ask for. Formats live until shutdown, so two layouts
// are equal exactly when their format pointers are.
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Memory/StlAllocator.h"

class GfxDevice;

constexpr int kMeshBufferStreamSlots = 4;
// The four texture-coordinate channels are always considered when a declaration is asked for.
constexpr uint32_t kTexCoordChannelsMask = 0x78;

// What a draw passes to the device: index buffer, vertex streams and their declaration.
struct MeshBuffers
{
    IndexBuffer* indexBuffer = nullptr;
    uint32_t streamCount = 0;
    VertexStreamSource streams[kMeshBufferStreamSlots];
    VertexDeclaration* vertexDecl = nullptr;

    void Clear() { *this = MeshBuffers(); }
};

class MeshVertexFormat
{
public:
    MeshVertexFormat(uint32_t id, const ChannelInfo channels[kShaderChannelCount], bool useRealDevice);

    uint32_t GetId() const { return m_Id; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    uint8_t GetStreamCount() const;

    // The device declaration for drawing this layout (followed by the second format's streams) with
    // a shader that reads the requested channels.
    VertexDeclaration* GetVertexDeclaration(uint32_t requestedChannels, const MeshVertexFormat* second = nullptr);
    // The eight records GetVertexDeclaration hands the device for a request (already restricted).
    void BuildDeclarationChannels(uint32_t restricted, const MeshVertexFormat* second, VertexChannelsInfo& out) const;
    uint32_t RestrictRequest(uint32_t requested) const;
    size_t GetCachedDeclarationCount() const { return m_Declarations.size(); }
    // Forgets the cached declarations (they belong to the device that made them).
    void ClearDeclarationCache() { m_Declarations.clear(); m_CacheDevice = nullptr; }

private:
    struct CacheEntry
    {
        uint64_t key;
        VertexDeclaration* declaration;
    };

    uint32_t m_Id;
    uint32_t m_ChannelMask = 0;
    ChannelInfo m_Channels[kShaderChannelCount];
    std::vector<CacheEntry, stl_allocator<CacheEntry, kMemGeometry>> m_Declarations;
    const GfxDevice* m_CacheDevice = nullptr;
    bool m_UseRealDevice;
};

class MeshVertexFormatManager
{
public:
    MeshVertexFormatManager() = default;
    ~MeshVertexFormatManager();
    MeshVertexFormatManager(const MeshVertexFormatManager&) = delete;
    MeshVertexFormatManager& operator=(const MeshVertexFormatManager&) = delete;

    MeshVertexFormat* GetOrCreateFormat(const ChannelInfo channels[kShaderChannelCount]);
    MeshVertexFormat* GetOrCreateFormatForMask(uint32_t channelMask);
    size_t GetFormatCount() const { return m_Formats.size(); }
    // Every format forgets its declarations; run when the device that made them goes away.
    void ClearDeclarationCaches();

private:
    struct Key
    {
        uint8_t bytes[sizeof(ChannelInfo) * kShaderChannelCount];
        bool operator<(const Key& o) const { return std::memcmp(bytes, o.bytes, sizeof(bytes)) < 0; }
    };
    typedef std::pair<const Key, MeshVertexFormat*> Entry;
    std::map<Key, MeshVertexFormat*, std::less<Key>, stl_allocator<Entry, kMemGeometry>> m_Formats;
    uint32_t m_LastId = 0;
};

MeshVertexFormatManager& GetMeshVertexFormatManager();

// Which missing channels the device may feed from its two default streams; the rest are left out of
// the declaration. Normal, colour and tangent by default (texture coordinates fall back to a lower set).
void SetDefaultableVertexChannels(uint32_t mask);
uint32_t GetDefaultableVertexChannels();

// Appends the default streams GetVertexDeclaration refers to (at most two, never past the record's
// four slots).
void AddDefaultStreams(MeshBuffers& buffers, uint32_t vertexCount, uint32_t wantedChannels, uint32_t presentChannels);
void AddDefaultStreamsForRange(MeshBuffers& buffers, const DrawBuffersRange& range, uint32_t wantedChannels,
                               uint32_t presentChannels);
