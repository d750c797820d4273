#include "Game/Roles/RoleStatCtrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Formation/Win13Ctrl.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/PlayerHooks.h"
#include "Game/Records/BitFlags.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Roles/RoleRowNames.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace Game
{
using namespace System;
using namespace RoleFields;

GAME_DEFINE_CLASS(RoleStatCtrl)
{
}

namespace
{
// The bonus row's fields by their meaning here.
struct BonusView
{
    uint8_t kind = 0;
    uint16_t params[6] = {};
    uint8_t effectKind = 0;
    uint16_t effectValue = 0;
    uint8_t effectKind2 = 0;
    uint16_t effectValue2 = 0;
};

BonusView ReadBonus(const TalentRow& row)
{
    BonusView b;
    b.kind = row.value3;
    if (row.value4.Get())
        for (int32_t i = 0; i < row.value4->GetLength() && i < 6; ++i)
            b.params[i] = row.value4->Data()[i];
    b.effectKind = row.bonus1Attr;
    b.effectValue = row.bonus1Value;
    b.effectKind2 = row.bonus2Attr;
    b.effectValue2 = row.bonus2Value;
    return b;
}

// The bonus rows as the evaluation reads them, by bonus id: filled from the table when its state
// changes (filled again, a row added, set or removed), so that a role's eight bonuses cost eight
// array reads. An id without a row reads as the all-zero row.
struct BonusViewCache
{
    uint64_t stamp = UINT64_MAX;
    std::vector<BonusView> byId;

    void Follow()
    {
        const uint64_t now = ConfigTables::TalentRowsStamp();
        if (now == stamp)
            return;
        stamp = now;
        byId.clear();
        const Ref<Dictionary<uint16_t, TalentRow>> rows = ConfigTables::Win71Rows();
        if (!rows.Get())
            return;
        for (auto entry : *rows)
        {
            if (entry.Key == 0)
                continue; // bonus id 0 is no bonus
            if (entry.Key >= byId.size())
                byId.resize(static_cast<size_t>(entry.Key) + 1);
            byId[entry.Key] = ReadBonus(entry.Value);
        }
    }

    const BonusView& Of(uint16_t id) const
    {
        static const BonusView none;
        return id < byId.size() ? byId[id] : none;
    }
};

BonusViewCache& BonusViews()
{
    static BonusViewCache* cache = new BonusViewCache();
    return *cache;
}

// One bonus row's view, read from the table as it stands now.
BonusView BonusOf(uint16_t id)
{
    BonusViewCache& cache = BonusViews();
    cache.Follow();
    return cache.Of(id);
}

uint16_t BonusIdAt(const RoleRow& row, int32_t u)
{
    return row.talentIds.Get() && u < row.talentIds->GetLength() ? row.talentIds->Data()[u] : 0;
}

int32_t BonusCount(const RoleRow& row) { return row.talentIds.Get() ? row.talentIds->GetLength() : 0; }

// The item of an equipment record, read in place; 0 outside the records.
uint16_t BonusItemAt(int32_t index)
{
    const Ref<Array<EquipRecord>>& bag = PlayerData::Instance()->Bag;
    return bag.Get() && index >= 0 && index < bag->GetLength() ? bag->Data()[index].itemId : 0;
}

// An item row's field, read in place; 0 for an item without a row.
uint16_t BonusItemSet(uint16_t item)
{
    const ItemRow* row = ConfigTables::FindItemRow(item);
    return row ? row->setId : 0;
}

bool BonusWorn(const Ref<Array<uint16_t>>& equip, uint16_t itemId)
{
    if (!equip.Get())
        return false;
    for (uint16_t index : *equip)
        if (index != 0xFFFF && BonusItemAt(index) == itemId)
            return true;
    return false;
}

bool BonusWornSet(const Ref<Array<uint16_t>>& equip, uint16_t setId)
{
    if (!equip.Get())
        return false;
    for (uint16_t index : *equip)
    {
        if (index == 0xFFFF)
            continue;
        const uint16_t item = BonusItemAt(index);
        if (item != 0 && BonusItemSet(item) == setId)
            return true;
    }
    return false;
}

std::string BonusStatPart(uint8_t kind, uint16_t value)
{
    Ref<String> name = GameUtil::GetStatName(kind);
    std::string shown = kind <= 28 ? std::to_string(value) : std::to_string(value / 10) + RoleStatCtrl::kTenthSuffix;
    Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(2);
    (*args)[0] = name;
    (*args)[1] = String::New(shown);
    Ref<String> text = GameText::GetText(RoleStatCtrl::kStatText, args);
    return text.Get() ? text->ToUtf8() : std::string();
}
} // namespace

namespace
{
int32_t TestBonus(const BonusView& b, const RoleRecord& role, const Ref<Array<uint16_t>>& equipIndices,
                  const FormationRecord& formation, bool inFormation)
{
    switch (b.kind)
    {
        case 1:
        case 2:
        case 5:
        {
            bool any = false;
            for (uint16_t p : b.params)
            {
                if (p == 0)
                    continue;
                any = true;
                bool holds = false;
                if (b.kind == 1)
                    holds = Win13Ctrl::Instance()->IsCharacterDeployed(p, -1, formation.Slots);
                else if (b.kind == 2)
                    holds = BonusWorn(equipIndices, p);
                else
                    for (int32_t i = 0; i < ActionCount(role) && !holds; ++i)
                        holds = ActionAt(role, i).skillId == p;
                if (!holds)
                    return 0;
            }
            return any ? 1 : 0;
        }
        case 3: return Win13Ctrl::CountGroupCode(-1, static_cast<uint8_t>(b.params[0]), formation.Slots) >= b.params[1] ? 1 : 0;
        case 4: return Win13Ctrl::CountCategory(-1, static_cast<uint8_t>(b.params[0]), formation.Slots) >= b.params[1] ? 1 : 0;
        case 6:
        {
            if (!inFormation || formation.Value == -1)
                return 0;
            const ItemRow* item = ConfigTables::FindItemRow(BonusItemAt(formation.Value));
            return (item ? item->value6 : 0) == b.params[0] ? 1 : 0;
        }
        case 7:
        {
            const StepRow* step = ConfigTables::FindStepRow(role.step);
            return (step ? step->tier : 0) >= b.params[0] ? 1 : 0;
        }
        case 8:
            if (b.params[0] == 0)
                return -1;
            return BonusWornSet(equipIndices, BonusItemSet(b.params[0])) ? 1 : 0;
        default: return 0;
    }
}
} // namespace

int32_t RoleStatCtrl::TestCondition(uint16_t bonusId, uint8_t roleIndex, const RoleRecord& role,
                                    const Ref<Array<uint16_t>>& equipIndices, const FormationRecord& formation,
                                    bool inFormation)
{
    (void)roleIndex;
    return TestBonus(BonusOf(bonusId), role, equipIndices, formation, inFormation);
}

void RoleStatCtrl::EvaluateBonuses(uint8_t& mask, uint8_t roleIndex, int32_t kindFilter,
                                   const Ref<Array<uint16_t>>& equipIndices, const FormationRecord* formation)
{
    PlayerData* player = PlayerData::Instance();
    const RoleRecord* stored = player->StoredRole(roleIndex);
    if (stored == nullptr || stored->roleId == 0)
        return;
    const RoleRecord& role = *stored;
    // The current formation is read in place (a copy only for one outside the stored list).
    FormationRecord outside;
    const FormationRecord* chosen = formation;
    if (chosen == nullptr)
    {
        const int32_t current = player->GetCurrentFormationIndex();
        if (player->Formations.Get() && current < player->Formations->GetLength())
            chosen = &player->Formations->Data()[current];
        else
        {
            outside = player->GetFormation(current);
            chosen = &outside;
        }
    }
    const FormationRecord& f = *chosen;
    bool inFormation = false;
    const bool needsFormation = kindFilter == 0 || kindFilter == 1 || kindFilter == 3 || kindFilter == 4 || kindFilter == 6;
    if (needsFormation)
    {
        if (!f.Slots.Get())
            return;
        for (const FormationSlot& s : *f.Slots)
            inFormation = inFormation || s.RoleIndex == roleIndex;
    }
    const RoleRow* row = ConfigTables::FindRoleRow(role.roleId);
    if (row == nullptr)
        return;
    BonusViewCache& bonuses = BonusViews();
    bonuses.Follow();
    for (int32_t u = 0; u < BonusCount(*row) && u < 8; ++u)
    {
        const BonusView& bonus = bonuses.Of(BonusIdAt(*row, u));
        const uint8_t kind = bonus.kind;
        // A filtered evaluation leaves the other kinds' bits as they are.
        if (kindFilter != 0 && kindFilter != kind)
            continue;
        int32_t holds = 0;
        if ((kind == 1 || kind == 3 || kind == 4) && !inFormation)
            holds = 0;
        else
            holds = TestBonus(bonus, role, equipIndices, f, inFormation);
        const uint8_t bit = static_cast<uint8_t>(BitFlags::SetMasks[u]);
        if (holds == 1)
            mask = static_cast<uint8_t>(mask | bit);
        else if (holds == 0)
            mask = static_cast<uint8_t>(mask & ~bit);
    }
}

namespace
{
RoleDetailRecord FlagBonuses(uint8_t roleIndex, const RoleDetailRecord& detail, const RoleDetailRecord* previous, int32_t kind)
{
    RoleDetailRecord copy = detail;
    if (!copy.other.Get())
        copy.other = Array<uint8_t>::New(6);
    else
    {
        Ref<Array<uint8_t>> flags = Array<uint8_t>::New(copy.other->GetLength());
        for (int32_t i = 0; i < flags->GetLength(); ++i)
            flags->Data()[i] = copy.other->Data()[i];
        copy.other = flags;
    }
    PlayerData* player = PlayerData::Instance();
    if (!Win13Ctrl::Instance()->ContainsRole(roleIndex, player->GetCurrentFormationIndex()))
        return copy;
    const RoleRow row = ConfigTables::GetRoleRow(player->GetRole(roleIndex).roleId);
    for (int32_t i = 0; i < BonusCount(row) && i < copy.other->GetLength() && i < 6; ++i)
    {
        if (BonusOf(BonusIdAt(row, i)).kind != kind || copy.other->Data()[i] != 0)
            continue;
        const bool now = BitFlags::TestBit(copy.talentBits, i + 1);
        const bool before = previous != nullptr && BitFlags::TestBit(previous->talentBits, i + 1);
        if (now && !before)
            copy.other->Data()[i] = 1;
    }
    return copy;
}
} // namespace

RoleDetailRecord RoleStatCtrl::FlagActiveBonuses(uint8_t roleIndex, const RoleDetailRecord& detail, int32_t kind)
{
    return FlagBonuses(roleIndex, detail, nullptr, kind);
}

RoleDetailRecord RoleStatCtrl::FlagNewBonuses(uint8_t roleIndex, const RoleDetailRecord& detail,
                                              const RoleDetailRecord& previous, int32_t kind)
{
    return FlagBonuses(roleIndex, detail, &previous, kind);
}

Ref<String> RoleStatCtrl::DescribeBonusEffect(uint16_t bonusId)
{
    const BonusView b = BonusOf(bonusId);
    if (b.effectKind >= 1 && b.effectKind <= 55)
    {
        std::string text = BonusStatPart(b.effectKind, b.effectValue);
        if (b.effectKind2 >= 1 && b.effectKind2 <= 55)
            text += kEffectSeparator + BonusStatPart(b.effectKind2, b.effectValue2);
        return String::New(text);
    }
    if (b.effectKind == 102 || b.effectKind == 103)
    {
        Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(1);
        (*args)[0] = GameText::GetText(static_cast<int32_t>(ConfigTables::GetBattleActionRow(b.effectValue).nameTextId));
        return GameText::GetText(b.effectKind == 103 ? 20438 : 20437, args);
    }
    return String::Empty();
}

namespace
{
// Met parts (palette entry 19) and the rest (entry 45) of a condition text.
Ref<String> ConditionPart(const Ref<String>& text, bool met)
{
    return met ? GameText::ColorText(text, 247.0f / 255.0f, 242.0f / 255.0f, 83.0f / 255.0f, 1.0f)
               : GameText::ColorText(text, 153.0f / 255.0f, 153.0f / 255.0f, 153.0f / 255.0f, 1.0f);
}

Ref<String> NameOf(uint32_t textId) { return GameText::GetText(static_cast<int32_t>(textId)); }

Ref<String> Joined(const std::vector<Ref<String>>& parts)
{
    std::u16string text;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        if (i > 0)
            text += RoleStatCtrl::kConditionSeparator;
        if (parts[i].Get())
            text += parts[i]->View();
    }
    return String::New(text);
}
} // namespace

Ref<String> RoleStatCtrl::DescribeBonusCondition(uint16_t bonusId, uint16_t roleRowId, bool highlight)
{
    const BonusView b = BonusOf(bonusId);
    switch (b.kind)
    {
        case 1:
        {
            const uint16_t ownBase = BaseId(ConfigTables::GetRoleRow(roleRowId));
            std::vector<Ref<String>> names;
            for (uint16_t p : b.params)
            {
                if (p == 0)
                    continue;
                const RoleRow row = ConfigTables::GetRoleRow(p);
                if (row.id == 0 || BaseId(row) == ownBase)
                    continue;
                // Owned when the player has any role of that general (the parameter is a role row's id).
                names.push_back(ConditionPart(NameOf(row.nameTextId), RoleListFilter::HasRoleOfBase(BaseId(row))));
            }
            return GameText::GetText(20228, {Joined(names)});
        }
        case 2:
        {
            std::vector<Ref<String>> names;
            for (uint16_t p : b.params)
                if (p != 0)
                    names.push_back(ConditionPart(NameOf(ConfigTables::GetItemRow(p).nameTextId), GameUtil::HasItem(p)));
            return GameText::GetText(20229, {Joined(names)});
        }
        case 3:
            return GameText::GetText(20230, {GameText::GetText(69961 + b.params[0]), String::Format(u"{0}", b.params[1])});
        case 4:
            return GameText::GetText(20231, {GameUtil::GetCategoryName(b.params[0]), String::Format(u"{0}", b.params[1])});
        case 5:
            return GameText::GetText(20232, {ConditionPart(NameOf(ConfigTables::GetBattleActionRow(b.params[0]).nameTextId), highlight)});
        case 6:
            // The formation item kinds have no name table here: the kind is named by nothing.
            return GameText::GetText(20233, {ConditionPart(String::Empty(), highlight)});
        case 7:
        {
            const uint16_t tier = b.params[0];
            return GameText::GetText(20234, {tier == 0 ? String::Empty() : GameText::GetText(69500 + tier)});
        }
        case 8:
        {
            if (b.params[0] == 0)
                return String::Empty();
            const ItemRow item = ConfigTables::GetItemRow(b.params[0]);
            const int32_t base = BitFlags::TestUInt16Bit(item.flags, 10) ? 77000 : 75000;
            return ConditionPart(GameText::GetText(base + item.setId), highlight);
        }
        default: return String::Empty();
    }
}

uint16_t RoleStatCtrl::GetEffectiveAction(int32_t slot, const RoleRecord& record, const RoleDetailRecord& detail)
{
    if (record.roleId == 0)
        return 0;
    uint16_t result = 0;
    int32_t lookFor = 0;
    if (slot == 0)
    {
        result = ActionAt(record, 0).skillId;
        lookFor = 103;
    }
    else if (slot == 1)
    {
        result = ActionAt(record, 1).skillId;
        lookFor = 102;
    }
    const RoleRow row = ConfigTables::GetRoleRow(record.roleId);
    for (int32_t u = 0; u < BonusCount(row); ++u)
    {
        const uint16_t id = BonusIdAt(row, u);
        if (id == 0)
            continue;
        const BonusView b = BonusOf(id);
        if (lookFor != 0 && b.effectKind == lookFor && BitFlags::TestBit(detail.talentBits, u + 1))
            result = b.effectValue;
    }
    return result;
}

void RoleStatCtrl::InstallHooks()
{
    PlayerData::Hooks().ComputeRoleValue = [](int32_t roleIndex, RoleDetailRecord& detail, int32_t kind) {
        if (roleIndex >= 0 && roleIndex < 256)
            EvaluateBonuses(detail.talentBits, static_cast<uint8_t>(roleIndex), kind, detail.equipSlots);
    };
    PlayerData::Hooks().UpdateSlotFlags = [](int32_t roleIndex, const RoleDetailRecord& detail, int32_t kind) {
        return roleIndex >= 0 && roleIndex < 256 ? FlagActiveBonuses(static_cast<uint8_t>(roleIndex), detail, kind) : detail;
    };
}
} // namespace Game
