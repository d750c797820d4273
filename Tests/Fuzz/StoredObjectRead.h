#pragma once
// Reads bytes into an object's stored fields as loading a file does (native or swapped byte order)
// and answers how many bytes the object's fields took, so that several objects can follow each
// other in one input.
#include <cstddef>
#include <cstdint>

#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"

// Takes the selector byte off the front of an input of stored objects (bit 0x80: the objects are
// stored big endian); false when no byte follows it.
inline bool TakeSelector(const uint8_t*& data, size_t& size, uint8_t& selector, bool& swapped)
{
    if (size < 2)
        return false;
    selector = data[0];
    swapped = (selector & 0x80) != 0;
    data += 1;
    size -= 1;
    return true;
}

inline size_t ReadStoredObjectFields(Object& object, bool swapped, const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);
    if (swapped)
    {
        SwappedReadTransfer read(kSwapEndianess);
        read.GetCache().Init(&source, 0, bytes.size());
        object.VirtualTransferReadSwapped(read);
        return size_t(read.GetCache().GetPosition());
    }
    ReadTransfer read(0);
    read.GetCache().Init(&source, 0, bytes.size());
    object.VirtualTransferRead(read);
    return size_t(read.GetCache().GetPosition());
}

// Reads bytes through a type's own field list (its Transfer) with the read kind and flags given;
// answers how many bytes the fields took.
template<class Transfer, class T>
size_t ReadFieldsFromBytes(T& object, const uint8_t* data, size_t size, uint32_t flags = 0)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    MemoryCacheReader source(bytes);
    Transfer read(flags);
    read.GetCache().Init(&source, 0, bytes.size());
    object.Transfer(read);
    return size_t(read.GetCache().GetPosition());
}
