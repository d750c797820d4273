#include "Platform/Enlighten/EnlightenData.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Enlighten
{
namespace
{
template<class T>
T* NewKitObject()
{
    void* memory = Geo::GeoAlloc(sizeof(T), 16, "Enlighten data");
    return memory != nullptr ? new (memory) T() : nullptr;
}

void FreeBlocks(DataBlock* blocks, int count)
{
    for (int i = 0; i < count; ++i)
    {
        Geo::GeoFree(blocks[i].data);
        blocks[i].data = nullptr;
    }
}

bool ReadHead(Geo::IGeoStream& stream, uint32_t version)
{
    uint32_t magic = 0, stored = 0;
    if (stream.Read(&magic, 4, 1) != 1 || stream.Read(&stored, 4, 1) != 1)
        return false;
    return magic == kDataMagic && stored == version;
}

// A block's head, then its bytes when it is loaded, else a skip past them.
bool ReadBlock(Geo::IGeoStream& stream, DataBlock& block, bool load)
{
    if (stream.Read(&block.first, 2, 1) != 1 || stream.Read(&block.second, 2, 1) != 1 || stream.Read(&block.length, 4, 1) != 1)
        return false;
    if (block.length < 0)
        return false;
    if (!load)
        return stream.SetPosition(stream.GetPosition() + uint64_t(block.length));
    if (block.length == 0)
        return true;
    if (!Geo::StreamHasBytes(stream, uint64_t(block.length)))
        return false;
    block.data = Geo::GeoAlloc(size_t(block.length), 16, "Enlighten data block");
    if (block.data == nullptr)
        return false;
    return stream.Read(block.data, 1, size_t(block.length)) == size_t(block.length);
}

// Reads the head (of the given size) and the blocks in file order; slot[i] is the object's block of
// the i-th stored block and bit[i] its mask bit (-1: always loaded).
template<class T>
T* ReadKitObject(Geo::IGeoStream& stream, uint32_t version, uint8_t* (*headOf)(T&), size_t headSize, DataBlock* (*blocksOf)(T&),
                 int blockCount, const int* slot, const int* bit, uint32_t mask)
{
    if (!ReadHead(stream, version))
        return nullptr;
    T* object = NewKitObject<T>();
    if (object == nullptr)
        return nullptr;
    bool ok = stream.Read(headOf(*object), 1, headSize) == headSize;
    DataBlock* blocks = blocksOf(*object);
    for (int i = 0; ok && i < blockCount; ++i)
        ok = ReadBlock(stream, blocks[slot[i]], bit[i] < 0 || (mask & (1u << bit[i])) != 0);
    if (!ok || !stream.IsOk())
    {
        FreeBlocks(blocks, blockCount);
        object->~T();
        Geo::GeoFree(object);
        return nullptr;
    }
    return object;
}

template<class T>
void FreeKitObject(T* object, int blockCount)
{
    if (object == nullptr)
        return;
    FreeBlocks(object->blocks, blockCount);
    object->~T();
    Geo::GeoFree(object);
}

bool WriteHeadAndBlocks(Geo::IGeoStream& stream, uint32_t version, const void* head, size_t headSize, const DataBlock* blocks,
                        const int* slot, int count)
{
    const uint32_t magic = kDataMagic;
    bool ok = stream.Write(&magic, 4, 1) == 1 && stream.Write(&version, 4, 1) == 1 && stream.Write(head, 1, headSize) == headSize;
    for (int i = 0; ok && i < count; ++i)
    {
        const DataBlock& b = blocks[slot[i]];
        ok = stream.Write(&b.first, 2, 1) == 1 && stream.Write(&b.second, 2, 1) == 1 && stream.Write(&b.length, 4, 1) == 1 &&
             (b.length <= 0 || stream.Write(b.data, 1, size_t(b.length)) == size_t(b.length));
    }
    return ok && stream.IsOk();
}

constexpr int kInOrder[6] = {0, 1, 2, 3, 4, 5};
constexpr int kInputWorkspaceBits[6] = {-1, 0, 1, 2, 3, 4};
constexpr int kRadSystemCoreBits[3] = {-1, 0, 1};
// Probe-set blocks are stored in the order of mask bits 0, 3, 1, 2, 4.
constexpr int kProbeSetSlots[5] = {0, 3, 1, 2, 4};
constexpr int kAlbedoBits[2] = {-1, 0};
} // namespace

int32_t RadSystemCore::GetOutputWidth() const
{
    int32_t v;
    std::memcpy(&v, head + 16, 4);
    return v;
}

int32_t RadSystemCore::GetOutputHeight() const
{
    int32_t v;
    std::memcpy(&v, head + 20, 4);
    return v;
}

bool GetTextureAlbedoSize(const RadSystemCore* core, int32_t& width, int32_t& height)
{
    width = height = -1;
    if (core == nullptr || core->GetOutputWidth() <= 0 || core->GetOutputHeight() <= 0)
        return false;
    width = std::max(core->GetOutputWidth() / 2, 1);
    height = std::max(core->GetOutputHeight() / 2, 1);
    return true;
}

InputWorkspace* ReadInputWorkspace(Geo::IGeoStream& stream, uint32_t blockMask)
{
    return ReadKitObject<InputWorkspace>(
        stream, kInputWorkspaceVersion, [](InputWorkspace& o) { return o.id; }, 16, [](InputWorkspace& o) { return o.blocks; }, 6, kInOrder,
        kInputWorkspaceBits, blockMask);
}

RadSystemCore* ReadRadSystemCore(Geo::IGeoStream& stream, uint32_t blockMask)
{
    return ReadKitObject<RadSystemCore>(
        stream, kRadSystemCoreVersion, [](RadSystemCore& o) { return o.head; }, 48, [](RadSystemCore& o) { return o.blocks; }, 3, kInOrder,
        kRadSystemCoreBits, blockMask);
}

RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoStream& stream, uint32_t blockMask)
{
    return ReadKitObject<RadProbeSetCore>(
        stream, kRadProbeSetCoreVersion, [](RadProbeSetCore& o) { return o.head; }, 128, [](RadProbeSetCore& o) { return o.blocks; }, 5,
        kProbeSetSlots, kProbeSetSlots, blockMask);
}

TextureAlbedoWorkspaceMaterialData* ReadTextureAlbedoWorkspace(Geo::IGeoStream& stream, uint32_t blockMask)
{
    return ReadKitObject<TextureAlbedoWorkspaceMaterialData>(
        stream, kTextureAlbedoWorkspaceVersion, [](TextureAlbedoWorkspaceMaterialData& o) { return o.id; }, 16,
        [](TextureAlbedoWorkspaceMaterialData& o) { return o.blocks; }, 2, kInOrder, kAlbedoBits, blockMask);
}

void* ReadPrecomputedVisibility(Geo::IGeoStream& stream, int32_t* lengthOut)
{
    int32_t length = 0;
    if (stream.Read(&length, 4, 1) != 1 || length < 0 || !Geo::StreamHasBytes(stream, uint64_t(length)))
        return nullptr;
    // At least 16 bytes, the tail zeroed, so the solver can always read the visibility head.
    const size_t bytes = std::max<size_t>(size_t(length), 16);
    void* data = Geo::GeoAlloc(bytes, 16, "visibilityData");
    if (data == nullptr)
        return nullptr;
    std::memset(data, 0, bytes);
    if (length > 0 && stream.Read(data, 1, size_t(length)) != size_t(length))
    {
        Geo::GeoFree(data);
        return nullptr;
    }
    // Element masks that the bytes do not hold are never read: such visibility loses its magic.
    uint32_t head[2];
    std::memcpy(head, data, sizeof(head));
    if (head[0] == kVisibilityMagic && (size_t(length) < 8 || (size_t(length) - 8) / 4 < size_t(head[1])))
    {
        head[0] = 0;
        std::memcpy(data, head, 4);
    }
    if (lengthOut != nullptr)
        *lengthOut = length;
    return data;
}

void FreeInputWorkspace(InputWorkspace* object) { FreeKitObject(object, 6); }
void FreeRadSystemCore(RadSystemCore* object) { FreeKitObject(object, 3); }
void FreeRadProbeSetCore(RadProbeSetCore* object) { FreeKitObject(object, 5); }
void FreeTextureAlbedoWorkspace(TextureAlbedoWorkspaceMaterialData* object) { FreeKitObject(object, 2); }

bool WriteInputWorkspace(Geo::IGeoStream& stream, const InputWorkspace& o)
{
    return WriteHeadAndBlocks(stream, kInputWorkspaceVersion, o.id, 16, o.blocks, kInOrder, 6);
}

bool WriteRadSystemCore(Geo::IGeoStream& stream, const RadSystemCore& o)
{
    return WriteHeadAndBlocks(stream, kRadSystemCoreVersion, o.head, 48, o.blocks, kInOrder, 3);
}

bool WriteRadProbeSetCore(Geo::IGeoStream& stream, const RadProbeSetCore& o)
{
    return WriteHeadAndBlocks(stream, kRadProbeSetCoreVersion, o.head, 128, o.blocks, kProbeSetSlots, 5);
}

bool WriteTextureAlbedoWorkspace(Geo::IGeoStream& stream, const TextureAlbedoWorkspaceMaterialData& o)
{
    return WriteHeadAndBlocks(stream, kTextureAlbedoWorkspaceVersion, o.id, 16, o.blocks, kInOrder, 2);
}

bool WritePrecomputedVisibility(Geo::IGeoStream& stream, const void* data, int32_t length)
{
    return stream.Write(&length, 4, 1) == 1 && (length <= 0 || stream.Write(data, 1, size_t(length)) == size_t(length)) && stream.IsOk();
}
} // namespace Enlighten
