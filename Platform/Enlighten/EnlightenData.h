#pragma once
// The kit's precomputed data objects and their file formats: a four-byte magic and a version, a
// head of fixed size, then data blocks (two 16-bit values, a length, the bytes). Optional blocks are
// loaded or skipped by the bits of a block mask. Every object and block buffer is made and freed
// through the kit allocator.

#include <cstdint>

#include "Platform/Enlighten/GeoCore.h"

namespace Enlighten
{
constexpr uint32_t kDataMagic = 0xAD105174u;
constexpr uint32_t kInputWorkspaceVersion = 15;
constexpr uint32_t kRadSystemCoreVersion = 32;
constexpr uint32_t kRadProbeSetCoreVersion = 27;
constexpr uint32_t kTextureAlbedoWorkspaceVersion = 3;

struct DataBlock
{
    uint16_t first = 0;
    uint16_t second = 0;
    int32_t length = 0;
    void* data = nullptr; // 16-byte aligned, null for a length of 0 or a block not loaded
};

struct InputWorkspace
{
    uint8_t id[16];
    DataBlock blocks[6];
};

struct RadSystemCore
{
    // Bytes 0-15 the system identifier, 16-19 the output width, 20-23 the output height.
    uint8_t head[48];
    DataBlock blocks[3];
    int32_t GetOutputWidth() const;
    int32_t GetOutputHeight() const;
};

struct RadProbeSetCore
{
    // Bytes 0-15 the probe set's identifier.
    uint8_t head[128];
    // In mask-bit order: block k is loaded by bit k (stored in the file in the order 0, 3, 1, 2, 4).
    DataBlock blocks[5];
};

struct TextureAlbedoWorkspaceMaterialData
{
    uint8_t id[16];
    DataBlock blocks[2];
};

// The size of a system's albedo input: half the core's output size; false (and -1, -1) for a core
// without a positive output size.
bool GetTextureAlbedoSize(const RadSystemCore* core, int32_t& width, int32_t& height);

// Readers: the object, or null when the magic, the version or a read fails (what was made is freed).
InputWorkspace* ReadInputWorkspace(Geo::IGeoStream& stream, uint32_t blockMask);
RadSystemCore* ReadRadSystemCore(Geo::IGeoStream& stream, uint32_t blockMask);
RadProbeSetCore* ReadRadProbeSetCore(Geo::IGeoStream& stream, uint32_t blockMask);
TextureAlbedoWorkspaceMaterialData* ReadTextureAlbedoWorkspace(Geo::IGeoStream& stream, uint32_t blockMask);
// "vis": a length, then that many bytes, in one 16-byte-aligned buffer; null on failure.
// The visibility blob (at least 16 bytes, zero beyond what was read); one that starts with the magic
// but holds fewer element masks than its count says comes back with the magic cleared.
void* ReadPrecomputedVisibility(Geo::IGeoStream& stream, int32_t* length = nullptr);
constexpr uint32_t kVisibilityMagic = 0x5349565Au; // "ZVIS"

void FreeInputWorkspace(InputWorkspace* object);
void FreeRadSystemCore(RadSystemCore* object);
void FreeRadProbeSetCore(RadProbeSetCore* object);
void FreeTextureAlbedoWorkspace(TextureAlbedoWorkspaceMaterialData* object);

// Writers, for the tools that make the data: every block is written (the mask is the reader's).
bool WriteInputWorkspace(Geo::IGeoStream& stream, const InputWorkspace& object);
bool WriteRadSystemCore(Geo::IGeoStream& stream, const RadSystemCore& object);
bool WriteRadProbeSetCore(Geo::IGeoStream& stream, const RadProbeSetCore& object);
bool WriteTextureAlbedoWorkspace(Geo::IGeoStream& stream, const TextureAlbedoWorkspaceMaterialData& object);
bool WritePrecomputedVisibility(Geo::IGeoStream& stream, const void* data, int32_t length);
} // namespace Enlighten
