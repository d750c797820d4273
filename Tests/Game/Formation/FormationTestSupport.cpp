#include "Tests/Game/Formation/FormationTestSupport.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Player/PlayerData.h"

namespace Game::FormationTest
{
void SetRole(uint8_t index, uint16_t roleId, uint8_t busy)
{
    RoleRecord r = NewRecord<RoleRecord>();
    r.roleId = roleId;
    r.flag = busy;
    r.level = 10;
    PlayerData::Instance()->SetRole(index, r, false);
}

void SetRoleRows(std::initializer_list<RoleRowSpec> specs)
{
    System::Ref<System::Array<RoleRow>> rows = System::Array<RoleRow>::New(static_cast<int32_t>(specs.size()));
    int32_t i = 0;
    for (const RoleRowSpec& s : specs)
    {
        RoleRow& r = (*rows)[i++];
        r = NewRecord<RoleRow>();
        r.id = s.id;
        r.characterId = s.characterId;
        r.category = s.category;
        r.group = s.group;
        r.grade = s.grade;
        r.nameTextId = s.nameTextId;
        for (size_t k = 0; k < s.links.size() && k < static_cast<size_t>(r.talentIds->GetLength()); ++k)
            (*r.talentIds)[static_cast<int32_t>(k)] = s.links[k];
    }
    ConfigTables::FillRoleRows(rows);
}

void SetFormation(int32_t formation, std::initializer_list<std::pair<uint8_t, uint8_t>> slots, int32_t itemSlot)
{
    PlayerData* player = PlayerData::Instance();
    player->SetFormationValue(formation, itemSlot);
    int32_t i = 0;
    for (const auto& [role, place] : slots)
        player->SetFormationSlotRaw(formation, i++, FormationSlot{role, place});
    for (; i < PlayerData::kFormationSlots; ++i)
        player->SetFormationSlotRaw(formation, i, FormationSlot{255, 255});
}
} // namespace Game::FormationTest
