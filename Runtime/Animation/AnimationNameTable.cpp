#include "Runtime/Animation/AnimationNameTable.h"

#include <algorithm>

namespace
{
struct HashLess
{
    template<class Entry>
    bool operator()(const Entry& entry, uint32_t hash) const { return entry.hash < hash; }
};
} // namespace

const char* AnimationNameTable::Find(uint32_t hash) const
{
    const Entry* it = std::lower_bound(m_Entries.begin(), m_Entries.end(), hash, HashLess());
    return it != m_Entries.end() && it->hash == hash ? m_Text.data() + it->offset : nullptr;
}

uint32_t AnimationNameTable::AppendText(const char* bytes, size_t length)
{
    const uint32_t offset = uint32_t(m_Text.size());
    m_Text.insert(m_Text.end(), bytes, bytes + length);
    m_Text.push_back('\0');
    return offset;
}

void AnimationNameTable::Set(uint32_t hash, std::string_view name)
{
    Entry* it = std::lower_bound(m_Entries.begin(), m_Entries.end(), hash, HashLess());
    // A replaced name's old text stays in the buffer until the table is cleared or read again.
    const Entry entry{hash, AppendText(name.data(), name.size()), uint32_t(name.size())};
    if (it != m_Entries.end() && it->hash == hash)
        *it = entry;
    else
        m_Entries.insert(it, entry);
}

std::map<uint32_t, EngineString> AnimationNameTable::ToMap() const
{
    std::map<uint32_t, EngineString> names;
    for (size_t i = 0; i < m_Entries.size(); ++i)
        names.emplace_hint(names.end(), m_Entries[i].hash, EngineString(NameAt(i), m_Entries[i].length));
    return names;
}

void AnimationNameTable::Assign(const std::map<uint32_t, EngineString>& names)
{
    clear();
    m_Entries.reserve(names.size());
    for (const auto& [hash, name] : names)
        m_Entries.push_back(Entry{hash, AppendText(name.data(), name.size()), uint32_t(name.size())});
}

void AnimationNameTable::SortAfterRead()
{
    std::stable_sort(m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
    Entry* last = std::unique(m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b) { return a.hash == b.hash; });
    m_Entries.resize_uninitialized(size_t(last - m_Entries.begin()));
}
