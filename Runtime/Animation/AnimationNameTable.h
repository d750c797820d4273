#pragma once
// The names behind an animation asset's hashes, kept flat: one array of (hash, offset, length)
// sorted by hash and one buffer of null-terminated texts, so that reading a few hundred names
// costs two blocks instead of a map node and a string each. Stored as the map of hash to string
// it replaces ("map" of "pair" of "unsigned int" and "string"), byte for byte.
#include <algorithm>
#include <cstdint>
#include <cstring>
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
    // Reads the names from entry read on that the cursor's window holds whole, in place: their
    // stored bytes are copied at once and each text is ended by a null written over the byte after
    // it (padding or the next hash, both read by then). Answers the next entry to read, or -1 when
    // the memory manager could not provide the text.
    template<class Reader>
    int32_t ReadInPlace(Reader& reader, int32_t read, int32_t count);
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
    auto& cache = reader.GetCache();
    int32_t read = 0;
    while (read < count && !cache.IsOutOfBounds())
    {
        if ((read = ReadInPlace(reader, read, count)) < 0)
        {
            m_Entries.clear();
            return;
        }
        if (read == count || cache.IsOutOfBounds())
            break;
        // A name the window does not hold whole is read the field's way, its length checked and
        // reported.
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
        ++read;
    }
    m_Entries.resize_uninitialized(size_t(read));
    // Out-of-order data is sorted after the read.
    for (size_t i = 1; i < m_Entries.size(); ++i)
    {
        if (m_Entries[i].hash <= m_Entries[i - 1].hash)
        {
            SortAfterRead();
            break;
        }
    }
}

template<class Reader>
int32_t AnimationNameTable::ReadInPlace(Reader& reader, int32_t read, int32_t count)
{
    auto& cache = reader.GetCache();
    size_t available;
    const uint8_t* in = cache.GetWindow(available);
    const size_t start = cache.GetPosition();
    const size_t base = m_Text.size();
    const int32_t first = read;
    // Stream positions: each name starts where the one before ends, aligned to 4 bytes.
    const size_t end = start + available;
    size_t position = start;
    bool aligned = true;
    for (; read < count && end - position >= 8; ++read)
    {
        const uint8_t* bytes = in + (position - start);
        // The next names are in the first-level cache by the time the chain of lengths gets there.
        __builtin_prefetch(bytes + 512);
        Entry& entry = m_Entries[size_t(read)];
        uint32_t length;
        std::memcpy(&entry.hash, bytes, 4);
        std::memcpy(&length, bytes + 4, 4);
        if constexpr (Reader::ConvertEndianess())
        {
            SwapEndianBytes(entry.hash);
            SwapEndianBytes(length);
        }
        if (length > end - position - 8)
            break;
        entry.offset = uint32_t(base + (position - start) + 8);
        entry.length = length;
        const size_t stop = position + 8 + size_t(length);
        position = (stop + 3) & ~size_t(3);
        if (position > end)
        {
            // The cursor aligns past the window (and checks that).
            position = stop;
            aligned = false;
            ++read;
            break;
        }
    }
    const size_t at = position - start;
    if (read == first)
        return read;
    m_Text.resize_uninitialized(base + at + 1);
    if (m_Text.size() != base + at + 1)
        return -1;
    char* text = m_Text.data();
    std::memcpy(text + base, in, at);
    const Entry* entries = m_Entries.data();
    for (int32_t i = first; i < read; ++i)
        text[entries[i].offset + entries[i].length] = '\0';
    cache.Skip(at);
    if (!aligned)
        reader.Align();
    return read;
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
