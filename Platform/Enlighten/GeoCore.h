#pragma once
// The realtime-GI kit's base: 128-bit GUIDs, the allocator every kit object is made and freed with,
// and the stream interface the kit reads its data through (the engine supplies the file-backed one).

#include <cstddef>
#include <cstdint>

namespace Geo
{
// Two 64-bit words (bytes 0-7 and 8-15, little-endian), ordered by the first, then the second.
struct GeoGuid
{
    uint64_t a = 0;
    uint64_t b = 0;
    bool operator==(const GeoGuid& o) const { return a == o.a && b == o.b; }
    bool operator!=(const GeoGuid& o) const { return !(*this == o); }
    bool operator<(const GeoGuid& o) const { return a != o.a ? a < o.a : b < o.b; }
};

// The kit's allocator: aligned blocks from the C library. One is installed for the life of the GI
// module; kit objects made without one fail to allocate.
class AnsiAllocator
{
public:
    virtual ~AnsiAllocator() = default;
    // Null on failure or for size 0.
    virtual void* Allocate(size_t size, size_t alignment, const char* source);
    virtual void Free(void* block);
};

void SetAllocator(AnsiAllocator* allocator);
AnsiAllocator* GetAllocator();
// Through the installed allocator; null without one.
void* GeoAlloc(size_t size, size_t alignment, const char* source);
void GeoFree(void* block);

class IGeoStream
{
public:
    virtual ~IGeoStream() = default;
    // Element counts written or read (whole elements).
    virtual size_t Write(const void* source, size_t elementSize, size_t count) = 0;
    virtual size_t Read(void* destination, size_t elementSize, size_t count) = 0;
    virtual uint64_t GetPosition() const = 0;
    virtual bool SetPosition(uint64_t position) = 0;
    virtual bool IsEof() const = 0;
    virtual bool IsOk() const = 0;
};

// Whether count more bytes can be read from the stream's position (the position is kept). Sizes
// read from a file are checked with it before anything of that size is allocated; a short stream
// fails as a read does.
bool StreamHasBytes(IGeoStream& stream, uint64_t count);
} // namespace Geo
