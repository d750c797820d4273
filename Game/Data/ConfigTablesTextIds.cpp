// The text ids the tables name, collected table by table into one list.
#include "Game/Data/TableStoreState.h"

namespace Game
{
using namespace System;

namespace
{
void TextIdsAppend(List<uint32_t>& used, const Ref<Array<uint32_t>>& ids)
{
    if (ids.Get())
        used.AddRange(ids);
}

template<class R>
Ref<Array<uint32_t>> TextIdsOf(const R& row)
{
    if constexpr (requires { row.GetReferencedIds(); })
        return row.GetReferencedIds();
    else
        return nullptr; // rows of this type name no text ids we know of
}

// The four text ids of the item a window-777 row names; null for an unknown item.
Ref<Array<uint32_t>> TextIdsOf(const Win777Row& row)
{
    ItemRow item{};
    if (!ConfigTables::TryGetItemRow(row.value2, item))
        return nullptr;
    return ReferencedIds({item.nameTextId, item.descTextId, item.textId3, item.textId4}, false);
}

// A battle unit stands in lists under the name of its role: that role's name text; null for an
// unknown role.
Ref<Array<uint32_t>> TextIdsOf(const BattleUnitRow& row)
{
    RoleRow role{};
    const TableOf<uint16_t, RoleRow>& roles = Tables().roles;
    if (!roles.Get() || !roles->TryGetValue(row.roleId, role))
        return nullptr;
    return ReferencedIds({role.nameTextId}, false);
}

// A goods row names its note text (the u32 at offset 31) and, through the item it offers, that
// item's four text ids (left out for an unknown item).
Ref<Array<uint32_t>> TextIdsOf(const GoodsRow& row)
{
    ItemRow item{};
    const TableOf<uint16_t, ItemRow>& items = Tables().items;
    if (!items.Get() || !items->TryGetValue(row.itemId, item))
        return ReferencedIds({row.value19}, false);
    return ReferencedIds({row.value19, item.nameTextId, item.descTextId, item.textId3, item.textId4}, false);
}

// The stage, scene point and equipment set rows name their texts directly (the u16 fields of a
// stage row after its name are not texts).
Ref<Array<uint32_t>> TextIdsOf(const StageRow& row) { return ReferencedIds({row.nameTextId}, false); }
Ref<Array<uint32_t>> TextIdsOf(const ScenePointRow& row) { return ReferencedIds({row.nameTextId, row.secondTextId}, false); }
Ref<Array<uint32_t>> TextIdsOf(const EquipSetRow& row) { return ReferencedIds({row.nameTextId}, false); }

Ref<Array<uint32_t>> TextIdsOf(const Ref<UnitEntry>& entry) { return entry.Get() ? entry->GetReferencedIds() : nullptr; }

// The rows of one table in table order, each asked for its ids (a table never filled raises).
template<class K, class V>
void TextIdsOfTable(List<uint32_t>& used, const Ref<Dictionary<K, V>>& table)
{
    for (auto entry : Filled(table))
        TextIdsAppend(used, TextIdsOf(entry.Value));
}

template<class K, class V>
void TextIdsOfGroups(List<uint32_t>& used, const Ref<Dictionary<K, Ref<List<V>>>>& table)
{
    for (auto entry : Filled(table))
        for (int32_t i = 0; entry.Value.Get() && i < entry.Value->Count(); ++i)
            TextIdsAppend(used, TextIdsOf((*entry.Value)[i]));
}
} // namespace

const Ref<List<uint32_t>>& ConfigTables::UsedTextIds()
{
    Ref<List<uint32_t>>& used = Tables().usedTextIds;
    if (!used.Get())
        used = List<uint32_t>::New();
    return used;
}

Ref<List<uint32_t>> ConfigTables::CollectRowTextIds()
{
    Ref<List<uint32_t>> usedRef = UsedTextIds();
    List<uint32_t>& used = *usedRef;
    used.Clear();
    TableStore& t = Tables();
    TextIdsOfTable(used, t.scenePicks);
    TextIdsOfTable(used, t.stageIndexes);
    TextIdsOfTable(used, t.maps);
    TextIdsOfTable(used, t.roles);
    TextIdsOfTable(used, t.items);
    TextIdsOfTable(used, t.effects);
    TextIdsOfTable(used, t.battleEntries);
    TextIdsOfTable(used, t.unitEntries);
    TextIdsOfTable(used, t.stages);
    TextIdsOfTable(used, t.battleUnits);
    TextIdsOfTable(used, t.recordConversions);
    TextIdsOfTable(used, t.pairValues);
    TextIdsOfTable(used, t.battleScenes);
    TextIdsOfTable(used, t.goods);
    TextIdsOfTable(used, t.sceneFeatures);
    TextIdsOfTable(used, t.win88Slots);
    TextIdsOfTable(used, t.steps);
    TextIdsOfTable(used, t.chances);
    TextIdsOfTable(used, t.win71);
    TextIdsOfTable(used, t.valueLists);
    TextIdsOfTable(used, t.mod4Sub17);
    TextIdsOfTable(used, t.win41);
    TextIdsOfTable(used, t.win56);
    TextIdsOfTable(used, t.win56Details);
    TextIdsOfTable(used, t.win106);
    TextIdsOfTable(used, t.win33);
    TextIdsOfTable(used, t.itemIcons);
    TextIdsOfTable(used, t.inventoryConfigs);
    TextIdsOfTable(used, t.win57);
    TextIdsOfTable(used, t.win10);
    TextIdsOfTable(used, t.win127Details);
    TextIdsOfTable(used, t.textVoices);
    TextIdsOfTable(used, t.placements);
    TextIdsOfTable(used, t.byteKeys);
    TextIdsOfTable(used, t.sceneActions);
    TextIdsOfTable(used, t.battleActions);
    TextIdsOfTable(used, t.handlers);
    TextIdsOfTable(used, t.mapTimedEffects);
    TextIdsOfTable(used, t.homeScenes);
    TextIdsOfTable(used, t.links);
    TextIdsOfTable(used, t.effectSequences);
    TextIdsOfGroups(used, t.win91Entries);
    TextIdsOfGroups(used, t.unlocks);
    if (t.win777.Get())
        TextIdsOfTable(used, t.win777);
    return usedRef;
}
} // namespace Game
