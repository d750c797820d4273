#pragma once
// A native id -> entry table over a row dictionary keyed by 16-bit ids: a find is one bounds check
// and one array read instead of the dictionary's hash walk. The index remembers the dictionary it
// was built from (holding it) and that dictionary's version; a lookup on another dictionary, or on
// the same one after an add, a set, a removal or a clear, builds the index again first. Rows are
// read in place: a pointer is valid until the table changes.

#include "Platform/Managed/Dictionary.h"

#include <cstdint>
#include <vector>

namespace Game
{
namespace RowIndexDetail
{
// Every build takes the next stamp (never 0), so a stamp names one state of one table.
inline uint64_t NextStamp()
{
    static uint64_t last = 0;
    return ++last;
}
} // namespace RowIndexDetail

template<class R>
class RowIndex
{
public:
    using Table = System::Dictionary<uint16_t, R>;

    const R* Find(const System::Ref<Table>& table, uint16_t id)
    {
        Table* d = Follow(table);
        if (d == nullptr)
            return nullptr;
        if (id >= m_At.size())
            return nullptr;
        const int32_t at = m_At[id];
        return at < 0 ? nullptr : &d->_entries.Get()->Data()[at].value;
    }

    // Names the table's present state: it changes whenever the index is built again, and is 0
    // while there is no table.
    uint64_t Stamp(const System::Ref<Table>& table)
    {
        return Follow(table) == nullptr ? 0 : m_Stamp;
    }

private:
    // The table, the index built again first when it is another one or has changed since.
    Table* Follow(const System::Ref<Table>& table)
    {
        Table* d = table.Get();
        if (d != nullptr && (d != m_Table.Get() || d->_version != m_Version))
            Build(table);
        return d;
    }

    void Build(const System::Ref<Table>& table)
    {
        Table* d = table.Get();
        m_Table = table;
        m_Version = d->_version;
        m_Stamp = RowIndexDetail::NextStamp();
        m_At.clear();
        const auto* entries = d->_entries.Get() ? d->_entries.Get()->Data() : nullptr;
        for (int32_t i = 0; i < d->_count; ++i)
        {
            if (entries[i].hashCode < 0)
                continue; // a removed entry
            const uint16_t key = entries[i].key;
            if (key >= m_At.size())
                m_At.resize(static_cast<size_t>(key) + 1, -1);
            m_At[key] = i;
        }
    }

    System::Ref<Table> m_Table;
    int32_t m_Version = 0;
    uint64_t m_Stamp = 0;
    std::vector<int32_t> m_At;
};
} // namespace Game
