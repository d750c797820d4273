#pragma once
// Measures the bytes a record takes in a blob, not counting what its pointers lead to: each value
// at its alignment, pointers as their offset word (and the cached-pointer word when the target has
// one), a record at its alignment with no padding after its last field.
#include <cstddef>
#include <cstdint>

#include "Runtime/Serialization/SerializeTraits.h"

// What the blob transfers share: no versions, no separate alignment calls (each value is placed at
// its own alignment), never for a file, and the allocator a reader of the blob is to use.
template<class Derived, bool kWriting>
class BlobTransferBase : public UnversionedTransfer<false, kWriting>
{
public:
    memory::Allocator* GetAllocator() const { return m_Allocator; }
    void SetAllocator(memory::Allocator* allocator) { m_Allocator = allocator; }
    bool IsSerializingForFile() const { return false; }
    void SetVersion(int) {}
    void Align() {}

    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char*, uint32_t metaFlags = 0)
    {
        static_cast<Derived&>(*this).Transfer(data, name, metaFlags);
    }

private:
    memory::Allocator* m_Allocator = nullptr;
};

class BlobSize : public BlobTransferBase<BlobSize, false>
{
public:
    explicit BlobSize(bool hasCachedPointer = true, bool use64BitOffsets = true)
        : m_HasCachedPointer(hasCachedPointer), m_Use64BitOffsets(use64BitOffsets)
    {
    }

    template<class T>
    static size_t Of(T& record, bool hasCachedPointer = true, bool use64BitOffsets = true)
    {
        BlobSize size(hasCachedPointer, use64BitOffsets);
        size.Transfer(record, nullptr);
        return size.GetSize();
    }

    size_t GetSize() const { return m_Size; }
    uint32_t GetFlags() const { return 0; }

    template<class T>
    void Transfer(T& data, const char*, uint32_t = 0)
    {
        if constexpr (SerializeTraits<T>::IsBasicType)
            AddValue(sizeof(T), sizeof(T));
        else if constexpr (requires { SerializeTraits<T>::kBlobTransparent; })
            SerializeTraits<T>::Transfer(data, *this);
        else
        {
            AlignTo(alignof(T));
            SerializeTraits<T>::Transfer(data, *this);
        }
    }
    template<class T>
    void TransferBasicData(T&) { AddValue(sizeof(T), sizeof(T)); }

    void AddValue(size_t size, size_t alignment)
    {
        AlignTo(alignment);
        m_Size += size;
    }
    void AddPointer()
    {
        AlignTo(8);
        m_Size += m_Use64BitOffsets ? 8 : 4;
        if (m_HasCachedPointer)
            m_Size += 8;
    }

private:
    void AlignTo(size_t alignment) { m_Size = (m_Size + alignment - 1) & ~(alignment - 1); }

    size_t m_Size = 0;
    bool m_HasCachedPointer;
    bool m_Use64BitOffsets;
};
