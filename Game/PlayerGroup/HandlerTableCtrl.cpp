#include "Game/PlayerGroup/HandlerTableCtrl.h"
#include "Game/Foundation/GameClasses.h"

namespace Game
{
GAME_DEFINE_CLASS(HandlerTableCtrl) {}

void HandlerTableCtrl::LoadRows(const System::Ref<System::List<Mod10Row>>& rows)
{
    m_Records.clear();
    m_ByCategory.clear();
    m_ByKind.clear();
    if (!rows.Get())
        return;
    for (const Mod10Row& row : *rows)
    {
        HandlerRecord record;
        record.row = row;
        record.kind = static_cast<uint16_t>(row.handlerCode - row.handlerCode % 1000);
        record.argument = static_cast<uint16_t>(row.handlerCode % 1000);
        record.state = row.value12;
        const size_t at = m_Records.size();
        m_Records.push_back(record);
        m_ByCategory[row.category].push_back(at);
        if (record.kind != kUnfiledKind)
            m_ByKind[record.kind].push_back(at);
    }
}

namespace
{
std::vector<HandlerRecord> Pick(const std::vector<HandlerRecord>& records, const std::vector<size_t>* at)
{
    std::vector<HandlerRecord> picked;
    if (at != nullptr)
        for (size_t i : *at)
            picked.push_back(records[i]);
    return picked;
}
} // namespace

std::vector<HandlerRecord> HandlerTableCtrl::GetCategory(uint8_t category) const
{
    const auto it = m_ByCategory.find(category);
    return Pick(m_Records, it != m_ByCategory.end() ? &it->second : nullptr);
}

std::vector<HandlerRecord> HandlerTableCtrl::GetByKind(uint16_t kind) const
{
    const auto it = m_ByKind.find(kind);
    return Pick(m_Records, it != m_ByKind.end() ? &it->second : nullptr);
}
} // namespace Game
