// Battle unit records from the player's roles, from the fighters of the server's fight data and from
// the monsters of the formation rows.

#include "Game/Battle/BattleCalc.h"

#include "Game/Battle/BattleScene.h"
#include "Game/Battle/BattleUnit.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Roles/RoleFormula.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/Mod4Sub23Ctrl.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleStatCtrl.h"
#include "Game/Text/GameText.h"

#include <cmath>

namespace Game
{
namespace
{
// The attribute block of a role detail, kinds 6 to 26, with the further value after it.
void CopyDetailBlock(BattleStatBlock& to, const SecondaryAttrs& a)
{
    to.Stat6 = static_cast<uint32_t>(a.attr6);
    to.Stat7 = static_cast<uint32_t>(a.attr7);
    to.Stat8 = a.attr8;
    to.Stat9 = static_cast<uint32_t>(a.attr9);
    to.Stat10 = a.attr10;
    to.Stat11 = a.attr11;
    to.Stat12 = a.attr12;
    to.Stat13 = a.attr13;
    to.Stat14 = a.attr14;
    to.Stat15 = a.attr15;
    to.Stat16 = a.attr16;
    to.Stat17 = a.attr17;
    to.Stat18 = a.attr18;
    to.Stat19 = a.attr19;
    to.Stat20 = a.attr20;
    to.Stat21 = a.attr21;
    to.Stat22 = a.attr22;
    to.Stat23 = a.attr23;
    to.Stat24 = a.attr24;
    to.Stat25 = a.attr26;
    to.Stat26 = a.attr28; // the further value (low half of the packed value)
    to.Stat28 = 0;        // the packed value's high byte lies in the detail's padding
}

// The common role part: ids from the role row, the name.
void RolePart(BattleUnitData& r, uint16_t roleId, uint16_t appearance)
{
    const RoleRow row = ConfigTables::GetRoleRow(roleId);
    r.RoleId = row.id;
    uint16_t unitId = 0;
    if (row.appearanceIds.Get() && row.appearanceIds->GetLength() > 0)
    {
        const int32_t at = (appearance >= 1 && appearance <= 3 && appearance <= row.appearanceIds->GetLength()) ? appearance - 1 : 0;
        unitId = row.appearanceIds->Data()[at];
    }
    r.DisplayId = unitId;
    r.ModelId = row.value14;
    r.Attributes.Attributes.Stat27 = row.value4; // affinity
    if ((r.Flag32 & 1) != 0)
        r.Name = PlayerData::Instance()->GetPlayerName();
    else
        r.Name = GameText::GetText(static_cast<int32_t>(row.nameTextId));
    if (!r.Name)
        r.Name = System::String::Empty();
}

std::vector<RoleSkill> PairsOf(const System::Ref<System::Array<RoleSkill>>& skills)
{
    std::vector<RoleSkill> pairs;
    if (skills.Get())
        for (int32_t i = 0; i < skills->GetLength(); ++i)
            pairs.push_back(skills->Data()[i]);
    return pairs;
}

void MarkSkillKind(BattleUnitData& r, uint8_t kind)
{
    if (kind == 6)
        r.Flag33 = 1;
    else if (kind == 10)
        r.Flag34 = 1;
    else if (kind == 8)
        r.Flag35 = 1;
}
} // namespace

ActionChoice BattleCalc::EntryOf(uint16_t actionId, uint16_t level)
{
    ActionChoice e{};
    e.ActionId = actionId;
    e.Level = level;
    const BattleActionRow& row = FindActionRow(actionId);
    Skill::SetKind(e, ActionRow::Kind(row));
    e.Value6 = ActionRow::Cooldown(row);
    e.Cooldown = 0;
    return e;
}

uint16_t BattleCalc::BasicActionOfItemKind(uint8_t kind)
{
    switch (kind)
    {
    case 101: return 1;
    case 102: return 2;
    case 103: return 3;
    case 105: return 4;
    case 106: return 5;
    case 108: return 7;
    case 109: return 8;
    default: return 6;
    }
}

void BattleCalc::SetUnitActions(BattleUnitData& record, uint16_t basic, const std::vector<RoleSkill>& pairs)
{
    UnitStateBlock& st = record.State;
    st.Normal = ActionChoice{};
    st.Normal.ActionId = basic;
    st.Normal.Level = 1;
    st.SecondBasic = EntryOf(128, 1);
    if ((record.Flag32 & 1) != 0 && BattleScene::HasInstance() && BattleScene::Instance()->switches.Switch9 == 0)
    {
        BattleScene::Instance()->resultShown = true;
        st.Fourth = EntryOf(251, 1);
    }
    if (pairs.empty())
        return;
    st.FullEnergy = EntryOf(pairs[0].skillId, pairs[0].skillLevel);
    if (!st.Skills.Get())
        return;
    for (size_t i = 0; i + 1 < pairs.size() && static_cast<int32_t>(i) < st.Skills->GetLength(); ++i)
    {
        const RoleSkill& p = pairs[i + 1];
        if (p.skillId == 0)
            continue;
        const BattleActionRow& row = FindActionRow(p.skillId);
        if (((ActionRow::Flags(row) >> 2) & 1) != 0) // bit 3: a passive action
            continue;
        st.Skills->Data()[i] = EntryOf(p.skillId, p.skillLevel);
        MarkSkillKind(record, ActionRow::Kind(row));
    }
}

BattleUnitData BattleCalc::BuildOwnUnitData(uint16_t indexAndSlot, const RoleRecord& role, const RoleDetailRecord& detail)
{
    BattleUnitData r = BattleUnitRecord::Create();
    if (role.roleId == 0)
        return r;
    const uint8_t roleIndex = static_cast<uint8_t>(indexAndSlot & 0xFF);
    r.Side = 0;
    r.Slot = static_cast<uint8_t>(indexAndSlot >> 8);
    r.Value2 = detail.value1;
    r.Flag32 = roleIndex == 0 ? 1 : 0;
    r.Attributes.OrderKey = role.level;
    CopyDetailBlock(r.Attributes.Attributes, detail.secondaries);
    RolePart(r, role.roleId, role.level2.Level);
    r.Attributes.Value3 = (r.Flag32 & 1) != 0 ? PlayerData::Instance()->GetCategory()
                                              : ConfigTables::GetRoleRow(role.roleId).category;
    std::vector<RoleSkill> pairs = PairsOf(role.skills);
    if (!pairs.empty())
        pairs[0].skillId = RoleStatCtrl::GetEffectiveAction(0, role, detail);
    if (pairs.size() >= 2)
        pairs[1].skillId = RoleStatCtrl::GetEffectiveAction(1, role, detail);
    for (size_t j = 0; j < pairs.size(); ++j)
    {
        const bool keep = (r.Flag32 & 1) != 0 ? Mod4Sub23Ctrl::Instance()->CanUseOption(pairs[j].skillId)
                                             : RoleListFilter::IsActionSlotOpen(static_cast<int32_t>(j), role.rank);
        if (!keep)
        {
            pairs[j].skillId = 0;
            pairs[j].skillLevel = 0;
        }
    }
    uint8_t itemKind = 0;
    if (detail.equipSlots.Get() && detail.equipSlots->GetLength() > 0)
    {
        const ItemInfoRef item = GameUtil::GetBagItem(detail.equipSlots->Data()[0]);
        if (item)
            itemKind = item->GetKind();
    }
    SetUnitActions(r, BasicActionOfItemKind(itemKind), pairs);
    return r;
}

BattleUnitData BattleCalc::BuildFighterUnitData(uint8_t side, uint8_t slot, const FighterRecord& fighter)
{
    BattleUnitData r = BattleUnitRecord::Create();
    if (fighter.RoleId == 0)
        return r;
    r.Side = side;
    r.Slot = slot;
    r.Value2 = static_cast<uint8_t>(fighter.Value6 & 0xFF);
    const RoleRow row = ConfigTables::GetRoleRow(fighter.RoleId);
    r.RoleId = row.id;
    if (row.id != 0 && IsMainRoleId(row.id))
        r.Flag32 = 1;
    r.Attributes.OrderKey = fighter.OrderKey;
    r.Attributes.Value3 = fighter.Value4;
    const uint8_t stat27 = r.Attributes.Attributes.Stat27;
    r.Attributes.Attributes = fighter.Attributes; // kinds 6-26 and the packed value
    r.Attributes.Attributes.Stat27 = stat27;
    RolePart(r, fighter.RoleId, fighter.AppearanceChoice);
    std::vector<RoleSkill> pairs;
    if (fighter.ActionPairs.Get())
        for (int32_t i = 0; i < fighter.ActionPairs->GetLength(); ++i)
        {
            const uint32_t v = static_cast<uint32_t>(fighter.ActionPairs->Data()[i]);
            RoleSkill p{};
            p.skillId = static_cast<uint16_t>(v & 0xFFFF);
            p.skillLevel = static_cast<uint16_t>(v >> 16);
            pairs.push_back(p);
        }
    SetUnitActions(r, static_cast<uint16_t>(fighter.NormalActionId & 0xFFFF), pairs);
    return r;
}

BattleUnitData BattleCalc::BuildMonsterUnitData(uint8_t side, uint8_t slot, const FormationSlotEntry& entry)
{
    BattleUnitData r = BattleUnitRecord::Create();
    const MonsterRow m = ConfigTables::GetBattleUnitRow(entry.unitId);
    if (m.id == 0 || m.attrRowId == 0 || m.attrRowId2 == 0)
        return r;
    const LevelRow lv = ConfigTables::GetLevelRow(m.level);
    const AttributeTemplate a = ConfigTables::GetRoleAttrRow(m.attrRowId);
    const AttributeTemplate b = ConfigTables::GetRoleAttrRow(m.attrRowId2);
    if (lv.threshold6 == 0 || a.attr9 == 0 || b.attr9 == 0)
        return r;
    const EffectRow effect = ConfigTables::GetEffectRow(entry.marker);
    r.DisplayId = effect.displayId;
    r.ModelId = effect.value4;
    r.Name = GameText::GetText(static_cast<int32_t>(effect.nameTextId));
    if (!r.Name)
        r.Name = System::String::Empty();
    // The server reckons a wave's power from the same numbers (RoleFormula is shared with it).
    const float k = RoleFormula::TableUnitFactor(lv.threshold6);
    auto scale = [k](uint32_t x, uint32_t y) { return RoleFormula::TableUnitAttribute(k, x, y); };
    BattleStatBlock& s = r.Attributes.Attributes;
    s.Stat6 = scale(a.attr6, b.attr6);
    s.Stat7 = scale(a.attr7, b.attr7);
    s.Stat8 = static_cast<uint16_t>(scale(a.attr8, b.attr8));
    s.Stat9 = scale(a.attr9, b.attr9);
    s.Stat10 = scale(a.attr10, b.attr10);
    s.Stat11 = static_cast<uint16_t>(scale(a.attr11, b.attr11));
    s.Stat12 = static_cast<uint16_t>(scale(a.attr12, b.attr12));
    s.Stat13 = static_cast<uint16_t>(scale(a.attr13, b.attr13));
    s.Stat14 = static_cast<uint8_t>(scale(a.attr14, b.attr14));
    s.Stat15 = static_cast<uint8_t>(scale(a.attr15, b.attr15));
    s.Stat16 = static_cast<uint16_t>(scale(a.attr16, b.attr16));
    s.Stat17 = static_cast<uint16_t>(scale(a.attr17, b.attr17));
    s.Stat18 = static_cast<uint16_t>(scale(a.attr18, b.attr18));
    s.Stat19 = static_cast<uint16_t>(scale(a.attr19, b.attr19));
    s.Stat20 = static_cast<uint16_t>(scale(a.attr20, b.attr20));
    s.Stat21 = static_cast<uint16_t>(scale(a.attr21, b.attr21));
    s.Stat22 = static_cast<uint16_t>(scale(a.attr22, b.attr22));
    s.Stat23 = static_cast<uint16_t>(scale(a.attr23, b.attr23));
    s.Stat24 = static_cast<uint16_t>(scale(a.attr24, b.attr24));
    s.Stat25 = static_cast<uint16_t>(scale(a.attr26, b.attr26));
    s.Stat26 = static_cast<uint16_t>(scale(a.attr28, b.attr28));
    s.Stat28 = static_cast<uint8_t>(scale(a.value23, b.value23));
    r.Side = side;
    r.Slot = slot;
    r.Value8 = entry.marker;
    r.Tag = m.id;
    r.RoleId = m.roleId;
    r.Attributes.OrderKey = m.level;
    r.Attributes.Value2 = m.value4;
    r.Attributes.Value3 = m.value5;
    r.State.Value6 = m.roleId != 0 ? m.value11 : 0;
    r.State.Normal = ActionChoice{};
    r.State.Normal.ActionId = m.value13;
    r.State.Normal.Level = 1;
    r.State.SecondBasic = EntryOf(128, 1);
    if (m.entries.Get() && r.State.Skills.Get())
        for (int32_t i = 0; i < m.entries->GetLength() && i < r.State.Skills->GetLength(); ++i)
        {
            const BattleUnitSlot& e = m.entries->Data()[i];
            if (e.value1 == 0)
                continue;
            ActionChoice skill = EntryOf(e.value1, 1);
            skill.Value8 = e.value2;
            skill.Value12 = static_cast<int32_t>(e.value3);
            r.State.Skills->Data()[i] = skill;
            MarkSkillKind(r, Skill::Kind(skill));
        }
    return r;
}
} // namespace Game
