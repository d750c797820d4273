#include "Platform/Umbra/UmbraTome.h"

#include <cmath>
#include <cstring>

#include "Runtime/Memory/MemoryManager.h"

namespace Umbra
{
size_t ComputeTomeSize(uint32_t objectCount, uint32_t portalCount, uint32_t cellCount, uint32_t cellRefCount)
{
    return sizeof(TomeHeader) + size_t(cellCount) * sizeof(TomeCell) + size_t(portalCount) * sizeof(TomePortal) +
           size_t(objectCount) * sizeof(TomeObject) + size_t(cellRefCount) * sizeof(uint32_t);
}

const TomeCell* Tome::Cells() const
{
    return reinterpret_cast<const TomeCell*>(reinterpret_cast<const uint8_t*>(this) + sizeof(TomeHeader));
}

const TomePortal* Tome::Portals() const
{
    return reinterpret_cast<const TomePortal*>(reinterpret_cast<const uint8_t*>(Cells()) + header.cellCount * sizeof(TomeCell));
}

const TomeObject* Tome::Objects() const
{
    return reinterpret_cast<const TomeObject*>(reinterpret_cast<const uint8_t*>(Portals()) + header.portalCount * sizeof(TomePortal));
}

const uint32_t* Tome::CellRefs() const
{
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(Objects()) + header.objectCount * sizeof(TomeObject));
}

size_t MemInputStream::Read(void* out, size_t count)
{
    const size_t n = count < Remaining() ? count : Remaining();
    if (n > 0)
        std::memcpy(out, m_Data + m_Position, n);
    m_Position += n;
    return n;
}

Tome* LoadTome(MemInputStream& stream, int memLabel)
{
    const size_t size = stream.Remaining();
    if (size == 0)
        return nullptr;
    // At least a header's worth, so that the check can always read one.
    const size_t allocation = size < sizeof(TomeHeader) ? sizeof(TomeHeader) : size;
    void* block = ZORVO_MALLOC_ALIGNED(memLabel, allocation, 16);
    std::memset(block, 0, allocation);
    stream.Read(block, size);
    return static_cast<Tome*>(block);
}

void FreeTome(Tome* tome, int memLabel)
{
    if (tome != nullptr)
        ZORVO_FREE(memLabel, tome);
}

namespace
{
bool TomeBoxIsValid(const TomeBox& box)
{
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(box.min[i]) || !std::isfinite(box.max[i]) || box.min[i] > box.max[i])
            return false;
    return true;
}
} // namespace

TomeStatus CheckTome(const Tome* tome, size_t byteCount)
{
    if (tome == nullptr || byteCount == 0)
        return kTomeMissing;
    if ((reinterpret_cast<uintptr_t>(tome) & 3u) != 0)
        return kTomeMisaligned;
    if (byteCount < sizeof(TomeHeader))
        return kTomeWrongKind;
    const TomeHeader& h = tome->header;
    if (h.magic != kTomeMagic)
        return kTomeWrongKind;
    if (h.version < kTomeVersion)
        return kTomeOlder;
    if (h.version > kTomeVersion)
        return kTomeNewer;
    // Counts bounded before any size is computed from them, so that no product overflows.
    const uint32_t kLimit = 1u << 24;
    if (h.objectCount > kLimit || h.portalCount > kLimit || h.cellCount > kLimit || h.cellRefCount > kLimit)
        return kTomeCorrupt;
    if ((h.flags & ~kTomeFlagUserIndices) != 0)
        return kTomeCorrupt;
    const size_t expected = ComputeTomeSize(h.objectCount, h.portalCount, h.cellCount, h.cellRefCount);
    if (h.totalSize != expected || expected > byteCount)
        return kTomeCorrupt;
    const TomeCell* cells = tome->Cells();
    for (uint32_t i = 0; i < h.cellCount; ++i)
        if (!TomeBoxIsValid(cells[i].box))
            return kTomeCorrupt;
    const TomePortal* portals = tome->Portals();
    for (uint32_t i = 0; i < h.portalCount; ++i)
    {
        const TomePortal& p = portals[i];
        if (!TomeBoxIsValid(p.box) || p.cellA >= h.cellCount || p.cellB >= h.cellCount || p.cellA == p.cellB)
            return kTomeCorrupt;
    }
    const TomeObject* objects = tome->Objects();
    for (uint32_t i = 0; i < h.objectCount; ++i)
    {
        const TomeObject& o = objects[i];
        if (!TomeBoxIsValid(o.box) || o.firstCellRef > h.cellRefCount || o.cellRefCount > h.cellRefCount - o.firstCellRef)
            return kTomeCorrupt;
    }
    const uint32_t* refs = tome->CellRefs();
    for (uint32_t i = 0; i < h.cellRefCount; ++i)
        if (refs[i] >= h.cellCount)
            return kTomeCorrupt;
    return kTomeOk;
}

uint32_t GetTomeSize(const Tome* tome)
{
    return tome != nullptr ? tome->header.totalSize : 0;
}
} // namespace Umbra
