#pragma once
// The occlusion kit's baked data (a "tome"): cells, the portals between them and the static objects
// with the cells they overlap. A loaded tome is one contiguous block in exactly the stored layout, so
// the bytes from its start reproduce what was loaded.
//
// Layout (little-endian, every record 4-byte aligned):
//   header (32 bytes): "ZOCC", version (u32), total byte size (u32), object count, portal count,
//                      cell count, cell reference count (u32 each), flags (u32; bit 0: the objects
//                      carry user indices)
//   cells:    cell count x {min (3 x f32), max (3 x f32)}
//   portals:  portal count x {min (3 x f32), max (3 x f32), cell A (u32), cell B (u32), user index (i32)}
//   objects:  object count x {min (3 x f32), max (3 x f32), user index (i32), first cell reference (u32),
//             cell reference count (u32)}
//   cell references: cell reference count x u32 (cell numbers)
//
// Cells are boxes that do not overlap; a portal joins two different cells. An object's cells are
// the cells its box overlaps (none for an object outside every cell).

#include <cstddef>
#include <cstdint>

namespace Umbra
{
constexpr uint32_t kTomeMagic = 0x43434F5Au; // "ZOCC"
constexpr uint32_t kTomeVersion = 2;
constexpr uint32_t kTomeFlagUserIndices = 1;

struct TomeHeader
{
    uint32_t magic;
    uint32_t version;
    uint32_t totalSize;
    uint32_t objectCount;
    uint32_t portalCount;
    uint32_t cellCount;
    uint32_t cellRefCount;
    uint32_t flags;
};

struct TomeBox
{
    float min[3];
    float max[3];
};

struct TomeCell
{
    TomeBox box;
};

struct TomePortal
{
    TomeBox box;
    uint32_t cellA;
    uint32_t cellB;
    int32_t userIndex;
};

struct TomeObject
{
    TomeBox box;
    int32_t userIndex;
    uint32_t firstCellRef;
    uint32_t cellRefCount;
};

static_assert(sizeof(TomeHeader) == 32 && sizeof(TomeCell) == 24 && sizeof(TomePortal) == 36 && sizeof(TomeObject) == 36,
              "the stored layout");

// The byte size of a tome with these counts.
size_t ComputeTomeSize(uint32_t objectCount, uint32_t portalCount, uint32_t cellCount, uint32_t cellRefCount);

// Results of the validity check.
enum TomeStatus
{
    kTomeOk = 0,
    kTomeMissing,    // no data
    kTomeWrongKind,  // not a tome
    kTomeOlder,      // a tome of an older format
    kTomeNewer,      // a tome of a newer format
    kTomeMisaligned, // the block does not start on a 4-byte boundary
    kTomeCorrupt,    // sizes, counts, numbers or boxes out of range
};

// A loaded tome: its header opens the block.
struct Tome
{
    TomeHeader header;

    const TomeCell* Cells() const;
    const TomePortal* Portals() const;
    const TomeObject* Objects() const;
    const uint32_t* CellRefs() const;
};

// Reads bytes from memory.
class MemInputStream
{
public:
    MemInputStream(const void* data, size_t size) : m_Data(static_cast<const uint8_t*>(data)), m_Size(size) {}
    // Copies up to count bytes, answers how many were copied.
    size_t Read(void* out, size_t count);
    size_t Remaining() const { return m_Size - m_Position; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

// Copies the whole stream into a new 16-byte aligned block under the label (null for an empty
// stream). The block is not checked: CheckTome decides whether it may be used.
Tome* LoadTome(MemInputStream& stream, int memLabel);
void FreeTome(Tome* tome, int memLabel);
// Checks the whole block of byteCount bytes: header, sizes and every number and box.
TomeStatus CheckTome(const Tome* tome, size_t byteCount);
// The byte size a checked tome records (0 for null).
uint32_t GetTomeSize(const Tome* tome);
} // namespace Umbra
