#pragma once
// The names behind an animation asset's hashes, kept flat: one array of (hash, offset, length)
// sorted by hash and one buffer of null-terminated texts, so that reading a few hundred names
// costs two blocks instead of a map node and a string each. Stored as the map of hash to string
// it replaces ("map" of "pair" of "unsigned int" and "string"), byte for byte.
#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>
#include <type_traits>

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Utilities/EngineString.h"

class ReadTransfer;
class SwappedReadTransfer;

class AnimationNameTable
{
public:
    AnimationNameTable() : m_Entries(kMemAnimation), m_Text(kMemAnimation) {}

    size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    void clear()
    {
        m_Entries.clear();
        m_Text.clear();
    }

    // The name of a hash, or null when the table has none.
    const char* Find(uint32_t hash) const;
    // Adds the name of a hash, or replaces the one it had.
    void Set(uint32_t hash, std::string_view name);

    // The entries in hash order.
    uint32_t HashAt(size_t index) const { return m_Entries[index].hash; }
    const char* NameAt(size_t index) const { return m_Text.data() + m_Entries[index].offset; }
    std::string_view NameViewAt(size_t index) const { return {NameAt(index), m_Entries[index].length}; }

    // The stored map form, for writers, type trees and readers that match fields by name.
    std::map<uint32_t, EngineString> ToMap() const;
    void Assign(const std::map<uint32_t, EngineString>& names);

    // Reads the stored form straight into the table (streamed binary readers only).
    template<class Reader>
    void ReadStreamed(Reader& reader);

private:
    struct Entry
    {
        uint32_t hash;
        uint32_t offset;
        uint32_t length;
    };
    uint32_t AppendText(const char* bytes, size_t length);
    // Puts entries read out of hash order in order; of equal hashes the first read stays, as a map
    // read keeps it.
    void SortAfterRead();

    dynamic_array<Entry> m_Entries;
    dynamic_array<char> m_Text;
};

template<class Reader>
void AnimationNameTable::ReadStreamed(Reader& reader)
{
    clear();
    // Every element holds at least a hash and a length.
    const int32_t count = reader.ReadCount(8);
    m_Entries.resize_uninitialized(size_t(count));
    if (m_Entries.size() != size_t(count))
        return;
    // Each stored name takes its length and at least 8 bytes more (hash, length), its text here one
    // byte more: what remains to read bounds the text, and is its size when the names come last.
    const size_t remaining = reader.GetCache().BytesRemaining();
    m_Text.reserve(remaining > size_t(count) * 7 ? remaining - size_t(count) * 7 : 0);
    bool sorted = true;
    uint32_t previous = 0;
    int32_t read = 0;
    for (; read < count && !reader.GetCache().IsOutOfBounds(); ++read)
    {
        Entry& entry = m_Entries[size_t(read)];
        reader.TransferBasicData(entry.hash);
        const int32_t length = reader.ReadCount(1);
        entry.offset = uint32_t(m_Text.size());
        entry.length = uint32_t(length);
        const size_t end = m_Text.size() + size_t(length) + 1;
        if (end > m_Text.capacity())
            m_Text.reserve(std::max(end, m_Text.capacity() * 2));
        m_Text.resize_uninitialized(end);
        if (m_Text.size() != end)
            break;
        if (length != 0)
            reader.ReadBytes(m_Text.data() + entry.offset, size_t(length));
        m_Text[entry.offset + size_t(length)] = '\0';
        reader.Align();
        sorted = sorted && (read == 0 || entry.hash > previous);
        previous = entry.hash;
    }
    m_Entries.resize_uninitialized(size_t(read));
    if (!sorted)
        SortAfterRead();
}

template<>
struct SerializeTraits<AnimationNameTable>
{
    static const char* GetTypeString() { return CommonString::gLiteral_map; }
    static constexpr bool IsBasicType = false;
    static constexpr bool AllowTransferOptimization = false;
    static constexpr bool MightContainPPtr = false;
    template<class TransferFunction>
    static void Transfer(AnimationNameTable& data, TransferFunction& transfer)
    {
        if constexpr (std::is_same_v<TransferFunction, ReadTransfer> || std::is_same_v<TransferFunction, SwappedReadTransfer>)
            data.ReadStreamed(transfer);
        else if constexpr (TransferFunction::IsReading())
        {
            std::map<uint32_t, EngineString> names;
            transfer.TransferSTLStyleMap(names);
            data.Assign(names);
        }
        else if constexpr (TransferFunction::IsWriting() || TransferFunction::IsBuildingTypeTree())
        {
            std::map<uint32_t, EngineString> names = data.ToMap();
            transfer.TransferSTLStyleMap(names);
        }
    }
};
