// The tables the player state reads, answered from the configuration store; and the player's
// answers the store needs (texts with placeholders, the second flag set).
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/StoredRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"

namespace Game
{
using namespace System;

PlayerTables TableBackedPlayerTables()
{
    PlayerTables t;
    // The flag-bonus table: two bonuses per row while its main flag is set.
    t.FlagBonuses = [] {
        std::vector<FlagBonusEntry> rows;
        if (Ref<Dictionary<uint16_t, Win36Row>> table = ConfigTables::ColorCodeRows())
            for (auto entry : *table)
            {
                const Win36Row& r = entry.Value;
                rows.push_back(FlagBonusEntry{r.id, r.value2, r.value4, r.value5, r.value6, r.value7});
            }
        return rows;
    };
    // The skill table is the action-slot table: class = the role type the row serves, page and
    // 1-based position = the bytes at 3 and 8, and the battle action the row offers (rows without
    // one are not stored). Lists in table order, rows in list order.
    t.Skills = [] {
        std::vector<SkillEntry> skills;
        if (Ref<Dictionary<uint8_t, Ref<List<Mod4Sub23Row>>>> lists = ConfigTables::ActionSlotLists())
            for (auto entry : *lists)
                for (int32_t i = 0; entry.Value.Get() && i < entry.Value->Count(); ++i)
                {
                    const Mod4Sub23Row& r = (*entry.Value)[i];
                    skills.push_back(SkillEntry{r.roleType, r.value1, r.value4, r.actionId});
                }
        return skills;
    };
    // The stage table in its own order: kind at record byte 9, star flags at bytes 28, 30 and 36.
    t.Stages = [] {
        std::vector<StageEntry> stages;
        if (Ref<Dictionary<uint32_t, StageRow>> table = ConfigTables::StageRows())
            for (auto entry : *table)
            {
                const StageRow& r = entry.Value;
                StageEntry s;
                s.key = r.id;
                s.kind = r.value4;
                s.starFlags[0] = r.value16;
                s.starFlags[1] = static_cast<uint16_t>(r.value17);
                s.starFlags[2] = static_cast<uint16_t>(r.value19);
                stages.push_back(s);
            }
        return stages;
    };
    t.CountChapterStages = [](uint8_t mode, int32_t chapter) {
        return ConfigTables::StageIndexRows() ? ConfigTables::CountSectionStages(mode, chapter) : 0;
    };
    // The buff definition: the actor-effect row's kind byte and its effect-set row.
    t.BuffDefinitionOf = [](uint16_t id) {
        BuffDefinition def;
        const ActorEffectRow row = ConfigTables::GetChanceRow(id);
        def.kindByte = row.slotValue;
        def.buffRowId = row.slotValue2;
        return def;
    };
    t.AddStatBonus = [](int32_t kind, int32_t value, StatBonusSet& set) { RoleCalc::AddToBlock(kind, value, set); };
    t.Destination = [](uint16_t id) {
        DestinationEntry e;
        const DestinationRow d = ConfigTables::GetDestinationRow(id);
        e.kind = d.Kind;
        e.scene1 = d.Scene1;
        e.x1 = d.X1;
        e.z1 = d.Z1;
        e.scene2 = d.Scene2;
        e.x2 = d.X2;
        e.z2 = d.Z2;
        e.targetType = d.TargetType;
        e.targetId = d.TargetId;
        return e;
    };
    t.MapReturnScene = [](uint16_t mapId) { return ConfigTables::GetMapRow(mapId).returnSceneId; };
    return t;
}

void PlayerData::InstallTableHooks()
{
    TableHooks& hooks = ConfigTables::Hooks();
    hooks.GetText = [](uint32_t id) { return GameText::GetText(static_cast<int32_t>(id)); };
    hooks.HasFlagB = [](int32_t flag) { return Instance()->HasFlagB(flag); };
}
} // namespace Game
