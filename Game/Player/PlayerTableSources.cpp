// The tables the player state reads, answered from the configuration store; and the player's
// answers the store needs (texts with placeholders, the second flag set).
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Roles/RoleCalc.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/StoredRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"

namespace Game
{
using namespace System;

namespace
{
std::vector<BonusPair> PlayerBonusPairs(const Ref<Array<AttrValue>>& bonuses)
{
    std::vector<BonusPair> pairs;
    for (int32_t i = 0; bonuses.Get() && i < bonuses->GetLength(); ++i)
        pairs.push_back(BonusPair{(*bonuses)[i].attr, (*bonuses)[i].value});
    return pairs;
}
} // namespace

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
                s.starFlags[0] = r.flagId;
                s.starFlags[1] = r.value16;
                s.starFlags[2] = r.value18;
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
    // The collection tiers are the count-bonus rows by position: the required count and the
    // three bonuses.
    t.CollectionTiers = [] {
        std::vector<CollectionTier> tiers;
        if (Ref<Dictionary<int32_t, CountBonusRow>> table = ConfigTables::Win89Rows())
            for (auto entry : *table)
                tiers.push_back(CollectionTier{entry.Value.required, PlayerBonusPairs(entry.Value.bonuses)});
        return tiers;
    };
    // The role collections are the window-127 entry rows: entry id, role and the two bonuses of
    // each of the four stages, built again only when the entry table changed (every role's detail
    // walks them).
    t.RoleCollections = []() -> const std::vector<RoleCollectionEntry>& {
        // The table built from is held, so that a new table never takes its place unseen; the cache
        // lives as long as the program (it holds a managed object).
        struct Cache
        {
            std::vector<RoleCollectionEntry> entries;
            Ref<Dictionary<uint8_t, Win127Row>> builtFrom;
            int32_t builtVersion = -1;
        };
        static Cache* cache = new Cache();
        std::vector<RoleCollectionEntry>& entries = cache->entries;
        Ref<Dictionary<uint8_t, Win127Row>> table = ConfigTables::Win127Rows();
        const int32_t version = table.Get() ? table->_version : -1;
        if (table.Get() == cache->builtFrom.Get() && version == cache->builtVersion)
            return entries;
        cache->builtFrom = table;
        cache->builtVersion = version;
        entries.clear();
        if (table.Get())
            for (auto entry : *table)
            {
                const Win127Row& r = entry.Value;
                RoleCollectionEntry e;
                e.entryId = r.id;
                e.roleId = r.roleId;
                for (int32_t i = 0; r.stages.Get() && i < r.stages->GetLength(); ++i)
                    e.tiers.push_back(PlayerBonusPairs((*r.stages)[i].bonuses));
                entries.push_back(std::move(e));
            }
        return entries;
    };
    // The category bonuses are the window-127 set rows: the role group (10: all) and four bonuses.
    t.CategoryBonus = [](uint8_t id) {
        Win127AttrRow row{};
        if (Ref<Dictionary<uint8_t, Win127AttrRow>> table = ConfigTables::Win127DetailRows())
            table->TryGetValue(id, row);
        return CategoryBonusEntry{row.roleGroup, PlayerBonusPairs(row.bonuses)};
    };
    // The partner bonuses are the places of the scene placement feature: boost grade, the two
    // per-mille shares and what a role must be to match the place.
    t.PartnerBonus = [](uint8_t id) {
        const PlacementRow row = ConfigTables::GetPlacementRow(id);
        PartnerBonusEntry e;
        e.id = row.id;
        e.grade = row.boost;
        e.pairs = PlayerBonusPairs(row.bonuses);
        e.conditionType = row.kind;
        e.conditionValue = row.matchId;
        return e;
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
