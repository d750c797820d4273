#pragma once
// Packed records: plain structs of primitives whose streamed form is their memory layout up to
// trailing padding (a record of 88 stored bytes that alignas(16) widens to 96). Arrays of them are
// read one element copy at a time instead of field by field. A record opts in with
// `static constexpr bool kPackedTransfer = true;` (its Transfer only moves its fields, in memory
// order); the layout is then checked once from its own field list, and a record that does not
// qualify (a gap, a bool, an aligned field, a field out of order) is read field by field as before.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Serialization/TypeTree.h"

template<class T>
constexpr bool IsPackedTransferRecord()
{
    if constexpr (requires { T::kPackedTransfer; })
        return T::kPackedTransfer && std::is_trivially_copyable_v<T>;
    else
        return false;
}

// Walks a record's field list as a reader does and measures its streamed layout against its
// memory layout.
class PackedLayoutProbe : public UnversionedTransfer<true, false>
{
public:
    explicit PackedLayoutProbe(const void* record) : m_Record(static_cast<const char*>(record)) {}

    static constexpr bool ConvertEndianess() { return false; }
    uint32_t GetFlags() const { return 0; }
    memory::Allocator* GetAllocator() const { return nullptr; }
    void SetAllocator(memory::Allocator*) {}
    void SetVersion(int) {}
    void Align() { m_Packed = false; }

    template<class T>
    void Transfer(T& data, const char*, uint32_t metaFlags = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
        if (metaFlags & kAlignBytesFlag)
            m_Packed = false;
    }
    template<class T>
    void TransferWithTypeString(T& data, const char* name, const char*, uint32_t metaFlags = 0) { Transfer(data, name, metaFlags); }

    template<class T>
    void TransferBasicData(T& data)
    {
        // A stored bool is normalised on reading: it cannot be copied as it stands.
        if (std::is_same_v<T, bool> || reinterpret_cast<const char*>(&data) - m_Record != std::ptrdiff_t(m_Size))
            m_Packed = false;
        m_Size += sizeof(T);
    }

    // The streamed size, or 0 when the record is not packed.
    size_t StoredSize() const { return m_Packed ? m_Size : 0; }

private:
    const char* m_Record;
    size_t m_Size = 0;
    bool m_Packed = true;
};

// The streamed size of one element of a packed record, or 0 when T is read field by field.
template<class T>
size_t PackedRecordStoredSize()
{
    if constexpr (IsPackedTransferRecord<T>())
    {
        static const size_t size = [] {
            T sample{};
            PackedLayoutProbe probe(&sample);
            SerializeTraits<T>::Transfer(sample, probe);
            return probe.StoredSize() <= sizeof(T) ? probe.StoredSize() : 0;
        }();
        return size;
    }
    else
        return 0;
}
