#include "Game/Module3/Win133Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module3/StatColumns.h"
#include "Game/Module3/Win133View.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"

#include <algorithm>

namespace Game
{
using namespace System;
using namespace TextArgs;

namespace
{
using TextArray = Ref<Array<Ref<String>>>;

TextArray Win133Texts(const std::vector<Ref<String>>& texts)
{
    TextArray array = Array<Ref<String>>::New(static_cast<int32_t>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = texts[i];
    return array;
}

int32_t Win133Scaled(const EquipRecord& r, const ItemRow& w, uint8_t grade, uint16_t base)
{
    return ConfigTables::ComputeScaledStat(r.bonus, w.quality, grade, static_cast<float>(base));
}
} // namespace

void Win133Ctrl::Init()
{
    recipe = NewRecord<RecipeRow>();
    excludedKinds.clear();
}

void Win133Ctrl::SetItem(uint16_t slotId)
{
    const ItemInfoRef found = GameUtil::GetBagItem(slotId);
    item = found ? *found : ItemInfo{};
}

void Win133Ctrl::Open(int32_t mode, uint16_t slotId)
{
    SetItem(slotId);
    if (mode == 1)
    {
        RebuildExcludedKinds();
        if (IsKindAllowed(item.GetKind()))
            UIManager::Navigate(kWindowId, {1});
        else
            NoticeText(320590);
    }
    else if (mode == 0)
    {
        if (FindRecipe(item.GetItemId(), recipe))
            UIManager::Navigate(kWindowId, {0});
        else
            NoticeText(320589);
    }
}

Win133View* Win133Ctrl::GetWin133View() const { return Win133View::Find(); }

bool Win133Ctrl::FindRecipe(uint16_t itemId, RecipeRow& found)
{
    int32_t matches = 0;
    RecipeRow match = NewRecord<RecipeRow>();
    Ref<List<RecipeRow>> rows = ConfigTables::ListDualKeyRows();
    for (int32_t i = 0; rows && i < rows->Count(); ++i)
    {
        const RecipeRow& row = (*rows)[i];
        if (row.pairs && row.pairs->GetLength() > 0 && (*row.pairs)[0].first == itemId && ++matches == 1)
            match = row;
    }
    found = matches == 1 ? match : NewRecord<RecipeRow>();
    return matches == 1;
}

bool Win133Ctrl::CanEvolve(uint16_t slotId)
{
    SetItem(slotId);
    return FindRecipe(item.GetItemId(), recipe);
}

bool Win133Ctrl::CanGradeUp()
{
    RebuildExcludedKinds();
    return IsKindAllowed(item.GetKind());
}

void Win133Ctrl::RebuildExcludedKinds()
{
    excludedKinds.clear();
    Ref<List<GrowthRow>> rows = ConfigTables::ListGrowthRows();
    for (int32_t i = 0; rows && i < rows->Count(); ++i)
        if ((*rows)[i].value5 != 0)
            excludedKinds.push_back((*rows)[i].value5);
}

bool Win133Ctrl::IsKindAllowed(uint8_t kind) const
{
    for (uint8_t k : excludedKinds)
        if (k == kind)
            return false;
    return true;
}

uint16_t Win133Ctrl::CountUsable(uint16_t itemId)
{
    uint16_t sum = 0;
    for (const ItemInfoRef& copy : GameUtil::FindItemsById(itemId))
    {
        if (!copy || copy->GetUpgradeLevel() != 0 || copy->GetBonusGrade() != 0)
            continue;
        if (copy->GetKind() >= 101 && copy->GetKind() <= 115)
            sum = static_cast<uint16_t>(sum + (copy->IsAssigned() ? 0 : 1));
        else
            sum = static_cast<uint16_t>(sum + copy->GetStackCount());
    }
    return sum;
}

bool Win133Ctrl::HasAllMaterials(uint16_t recipeId)
{
    const RecipeRow row = ConfigTables::GetDualKeyRow(recipeId);
    if (row.pairs)
        for (const IdPair& material : *row.pairs)
            if (GameUtil::CountItem(material.first) < static_cast<int32_t>(material.second))
                return false;
    return true;
}

Ref<Array<Ref<String>>> Win133Ctrl::GetStatNames() const
{
    const EquipRecord r = PlayerData::Instance()->GetEquipRecord(item.GetSlotId());
    const ItemRow w = ConfigTables::GetItemRow(item.GetItemId());
    std::vector<Ref<String>> names;
    for (const StatColumnEntry& e : StatColumns::Collect(r, w, false))
        if (e.kind != 0)
            names.push_back(GameUtil::GetStatName(e.kind));
    return Win133Texts(names);
}

Ref<Array<Ref<String>>> Win133Ctrl::GetStatValues() const
{
    const EquipRecord r = PlayerData::Instance()->GetEquipRecord(item.GetSlotId());
    const ItemRow w = ConfigTables::GetItemRow(item.GetItemId());
    std::vector<Ref<String>> values;
    for (const StatColumnEntry& e : StatColumns::Collect(r, w, false))
    {
        if (r.bonus != 0 || r.bonusIndex != 0)
            values.push_back(StatColumns::FormatValueText(
                e.kind, GameUtil::GetStatDisplayValue(e.kind, Win133Scaled(r, w, r.bonusIndex, e.value), true, 1)));
        else
            values.push_back(StatColumns::PlainFloatText(GameUtil::GetStatDisplayValue(e.kind, e.value, false, 1)));
    }
    return Win133Texts(values);
}

Ref<Array<Ref<String>>> Win133Ctrl::GetGradeGains() const
{
    const EquipRecord r = PlayerData::Instance()->GetEquipRecord(item.GetSlotId());
    if (r.bonusIndex >= kTopGrade)
        return Win133Texts(std::vector<Ref<String>>(5, String::Empty()));
    const ItemRow w = ConfigTables::GetItemRow(item.GetItemId());
    std::vector<Ref<String>> gains;
    for (const StatColumnEntry& e : StatColumns::Collect(r, w, false))
    {
        // In 64 bits: the difference of two scaled values does not wrap.
        const int64_t g = int64_t{Win133Scaled(r, w, static_cast<uint8_t>(r.bonusIndex + 1), e.value)} -
                          int64_t{Win133Scaled(r, w, r.bonusIndex, e.value)};
        const int32_t clamped = static_cast<int32_t>(std::clamp<int64_t>(g, INT32_MIN, INT32_MAX));
        gains.push_back(StatColumns::FormatGainText(e.kind, GameUtil::GetStatDisplayValue(e.kind, clamped, true, 1)));
    }
    return Win133Texts(gains);
}

uint8_t Win133Ctrl::GetGradeCostEntry(uint8_t quality) { return quality >= 1 && quality <= 5 ? static_cast<uint8_t>(106 + quality) : 0; }

void Win133Ctrl::SendEvolve()
{
    PacketIO::WriteByte(kFeatureId);
    PacketIO::WriteUInt16(recipe.id);
    PacketIO::WriteByte(1);
    PacketIO::WriteByte(1);
    PacketIO::WriteByte(0);
    PacketIO::WriteUInt16(recipe.pairs && recipe.pairs->GetLength() > 0 ? (*recipe.pairs)[0].first : 0);
    PacketIO::WriteUInt16(item.GetSlotId());
    NetManager::SendRequest(3, 26, true);
}

bool Win133Ctrl::SendGradeUp()
{
    const uint16_t picked = Win133View::Find() ? static_cast<uint16_t>(Win133View::Find()->pickedIndex) : 0;
    Ref<Array<uint8_t>> payload = Array<uint8_t>::New(2);
    (*payload)[0] = static_cast<uint8_t>(picked);
    (*payload)[1] = static_cast<uint8_t>(picked >> 8);
    const uint8_t entry = GetGradeCostEntry(item.GetQuality());
    if (entry == 0)
        return false;
    return Mod3Sub30Ctrl::Instance()->Use(entry, payload,
                                          [](bool ok) { Win133Ctrl::Instance()->OnGradeUpReply(ok); }, item.GetSlotId());
}

void Win133Ctrl::OnGradeUpReply(bool ok)
{
    if (!ok)
        return;
    if (Win133View* view = GetWin133View())
        view->PlayResultEffect();
}

GAME_DEFINE_CLASS(Win133Ctrl) {}
[[maybe_unused]] static const bool gWin133CtrlReset = (ReplySink::AddSeamReset(&Win133Ctrl::Release), true);
} // namespace Game
