#pragma once
// Small generic helpers: a weighted random choice and a keyed record store with binary
// persistence (an int32 count, then each record by its own write operation).

#include "Game/Foundation/AtomicFile.h"
#include "Platform/Managed/Exception.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
// Weights are percentages: a roll r of 1..99 picks the first pair after whose weight the running
// sum reaches r; the default value when the weights run out first.
template<class T>
class WeightedPicker
{
public:
    void Add(const T& value, int32_t weight) { m_Pairs.emplace_back(value, weight); }
    void Clear() { m_Pairs.clear(); }
    // With the engine's random number generator.
    T Pick() const;
    T PickWithRoll(int32_t roll) const
    {
        int64_t sum = 0;
        for (const auto& [value, weight] : m_Pairs)
        {
            sum += weight;
            if (sum >= roll)
                return value;
        }
        return T{};
    }

private:
    std::vector<std::pair<T, int32_t>> m_Pairs;
};

// Rolls 1..99 as ZorvoEngine.Random.Range(1, 100) does.
int32_t RollPercent();

template<class T>
T WeightedPicker<T>::Pick() const
{
    return PickWithRoll(RollPercent());
}

// Little-endian reading of a byte range; a read past the end raises EndOfStreamException-like
// InvalidOperationException through Fail.
class BinaryBytesReader
{
public:
    BinaryBytesReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    template<class V>
    V Read()
    {
        V v{};
        if (m_Size - m_Pos < sizeof(V))
            System::ThrowInvalidOperationException("Unable to read beyond the end of the stream.");
        std::memcpy(&v, m_Data + m_Pos, sizeof(V));
        m_Pos += sizeof(V);
        return v;
    }
    size_t Remaining() const { return m_Size - m_Pos; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
};

class BinaryBytesWriter
{
public:
    template<class V>
    void Write(const V& v)
    {
        const size_t at = m_Bytes.size();
        m_Bytes.resize(at + sizeof(V));
        std::memcpy(m_Bytes.data() + at, &v, sizeof(V));
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// R has a key (R::Key()), Read(BinaryBytesReader&) and Write(BinaryBytesWriter&) const.
template<class K, class R>
class RecordStore
{
public:
    bool AddIfAbsent(const R& record) { return m_Records.emplace(record.Key(), record).second; }
    void Put(const R& record) { m_Records.insert_or_assign(record.Key(), record); }
    bool TryGet(const K& key, R& out) const
    {
        auto it = m_Records.find(key);
        if (it == m_Records.end())
            return false;
        out = it->second;
        return true;
    }
    size_t Count() const { return m_Records.size(); }
    const std::map<K, R>& Values() const { return m_Records; }

    // The whole file is read before the store changes: a short, overlong or duplicate-keyed file
    // raises and leaves the store as it was.
    void ReadFrom(const uint8_t* data, size_t size)
    {
        BinaryBytesReader reader(data, size);
        const int32_t count = reader.Read<int32_t>();
        if (count < 0)
            System::ThrowInvalidOperationException("The record count is negative.");
        std::map<K, R> read;
        for (int32_t i = 0; i < count; ++i)
        {
            R r{};
            r.Read(reader);
            if (!read.emplace(r.Key(), r).second)
                System::ThrowArgumentException("An item with the same key has already been added.", "key");
        }
        m_Records = std::move(read);
    }
    // Written to a temporary file, synced and renamed.
    bool Save(const std::string& path, std::string* error = nullptr) const
    {
        BinaryBytesWriter w;
        w.Write(static_cast<int32_t>(m_Records.size()));
        for (const auto& [key, record] : m_Records)
            record.Write(w);
        return WriteFileAtomically(path, w.Bytes().data(), w.Bytes().size(), error);
    }

private:
    std::map<K, R> m_Records;
};
} // namespace Game
