#include "Game/Scene/UnitEntryIndex.h"
#include "Game/Foundation/GameClasses.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_CLASS(UnitEntryIndex) {}

void UnitEntryIndex::Register(const System::Ref<UnitEntry>& entry)
{
    if (!entry.Get())
        return;
    if (const auto it = m_Registered.find(entry->Id); it != m_Registered.end())
        Unregister(it->second.Get());
    m_Registered[entry->Id] = entry;
    const ListEntryRow& row = entry->Row;
    const int32_t groups = row.groups.Get() ? std::min(row.groupCount, row.groups->GetLength()) : 0;
    for (int32_t k = 0; k < groups; ++k)
    {
        const ListEntryGroup& group = row.groups->Data()[k];
        const int32_t actions = group.actions.Get() ? std::min(group.actionCount, group.actions->GetLength()) : 0;
        for (int32_t j = 0; j < actions; ++j)
        {
            const uint16_t id = group.actions->Data()[j].refId;
            if (id == 0)
                continue;
            std::vector<System::Ref<UnitEntry>>& list = m_ByRef[id];
            if (std::none_of(list.begin(), list.end(), [&](const System::Ref<UnitEntry>& e) { return e.Get() == entry.Get(); }))
                list.push_back(entry);
        }
    }
}

void UnitEntryIndex::Unregister(const UnitEntry* entry)
{
    for (auto it = m_ByRef.begin(); it != m_ByRef.end();)
    {
        std::vector<System::Ref<UnitEntry>>& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const System::Ref<UnitEntry>& e) { return e.Get() == entry; }),
                   list.end());
        it = list.empty() ? m_ByRef.erase(it) : std::next(it);
    }
}

const std::vector<System::Ref<UnitEntry>>& UnitEntryIndex::EntriesNaming(uint16_t id) const
{
    static const std::vector<System::Ref<UnitEntry>> none;
    const auto it = m_ByRef.find(id);
    return it != m_ByRef.end() ? it->second : none;
}

void UnitEntryIndex::Clear()
{
    m_ByRef.clear();
    m_Registered.clear();
}
} // namespace Game
