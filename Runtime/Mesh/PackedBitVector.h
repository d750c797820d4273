#pragma once
// Runs of numbers quantised to a fixed number of bits each, packed back to back (lowest bit first)
// in a byte array: floats over their value range, unsigned integers, and unit quaternions in a fixed
// 32-bit code. All three are stored under the type name "PackedBitVector".
#include <cstdint>
#include <vector>

#include "Runtime/Serialization/SerializeTraits.h"

struct PackedFloatVector
{
    uint32_t numItems = 0;
    float range = 0.0f;
    float start = 0.0f;
    uint8_t bitSize = 0;
    std::vector<uint8_t> data;

    // Quantises chunkCount x itemsPerChunk floats; chunk c starts at source + c x chunkStride bytes.
    void PackFloats(const float* source, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize, bool adjustBitSize);
    // Writes chunkCount x itemsPerChunk floats starting at item firstItem; chunkCount -1 means all.
    // Answers false, writing nothing, when the request lies beyond numItems or the bytes are too few.
    bool UnpackFloats(float* destination, int itemsPerChunk, int chunkStride, int firstItem, int chunkCount) const;

    DECLARE_SERIALIZE(PackedBitVector)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(numItems, "m_NumItems");
        transfer.Transfer(range, "m_Range");
        transfer.Transfer(start, "m_Start");
        transfer.Transfer(data, "m_Data");
        transfer.Align();
        transfer.Transfer(bitSize, "m_BitSize");
        transfer.Align();
    }
};

struct PackedIntVector
{
    uint32_t numItems = 0;
    uint8_t bitSize = 0;
    std::vector<uint8_t> data;

    void PackInts(const uint16_t* values, uint32_t count);
    void PackInts(const uint32_t* values, uint32_t count);
    // Write all numItems values; false (nothing written) when the bytes cannot hold them.
    bool UnpackInts(uint16_t* destination) const;
    bool UnpackInts(uint32_t* destination) const;

    DECLARE_SERIALIZE(PackedBitVector)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(numItems, "m_NumItems");
        transfer.Transfer(data, "m_Data");
        transfer.Align();
        transfer.Transfer(bitSize, "m_BitSize");
        transfer.Align();
    }
};

struct PackedQuatVector
{
    uint32_t numItems = 0;
    std::vector<uint8_t> data;

    // Quaternions as x, y, z, w.
    void PackQuats(const float* quaternions, uint32_t count);
    bool UnpackQuats(float* destination) const;

    DECLARE_SERIALIZE(PackedBitVector)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(numItems, "m_NumItems");
        transfer.Transfer(data, "m_Data");
        transfer.Align();
    }
};

// Bytes a stream of count items of bits each occupies.
uint64_t PackedByteCount(uint64_t count, uint32_t bits);
