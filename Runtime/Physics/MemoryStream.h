#pragma once
// An in-memory stream for the physics kit's cooking: written into a buffer it owns (growing in steps)
// or read from a buffer it was handed.

#include <cstdint>

#include "Platform/PhysX/PxPhysicsAPI.h"

class MemoryStream : public physx::PxOutputStream, public physx::PxInputStream
{
public:
    // A given buffer is read (not owned); null makes an owned buffer of size bytes to write into.
    MemoryStream(uint8_t* buffer, uint32_t size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // Owned streams only (0 otherwise). The buffer grows by 4096 bytes, or by twice the write when that
    // is larger.
    physx::PxU32 write(const void* bytes, physx::PxU32 count) override;
    // Up to count bytes: an owned stream reads what was written, a wrapped one its whole buffer.
    physx::PxU32 read(void* destination, physx::PxU32 count) override;

    bool OwnsMemory() const { return m_OwnsMemory; }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    uint32_t GetLength() const { return m_Length; }
    uint32_t GetCapacity() const { return m_Capacity; }
    const uint8_t* GetData() const { return m_Data; }

private:
    bool m_OwnsMemory;
    uint32_t m_ReadPosition = 0;
    uint32_t m_Length = 0;
    uint32_t m_Capacity;
    uint8_t* m_Data;
};
