#include "Game/UI/Cells/ItemTips.h"

#include "Game/Bag/Win84Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Log/GameLog.h"
#include "Game/Module4/Win89Ctrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/Text/GameText.h"

#include <utility>
#include <vector>

namespace Game
{
namespace
{
constexpr uint8_t kTipPackKind = 194;
constexpr uint8_t kTipUseKind = 116;
constexpr uint8_t kTipResourceKindLimit = 50;
constexpr int32_t kTipUntitledPackText = 28042;

void ShowPackPreview(const ItemRow& row)
{
    if (!row.mainAttrs.Get() || row.mainAttrs->GetLength() == 0)
        return;
    const uint16_t groupId = (*row.mainAttrs)[0].value;
    if (groupId == 0)
    {
        GAME_LOG3(System::String::New(u"ShowItemTip: pack {0} names no reward group"), static_cast<int32_t>(row.id));
        return;
    }
    const RewardGroupRow group = ConfigTables::GetRewardGroup(groupId);
    if (!group.entries.Get())
    {
        GAME_LOG3(System::String::New(u"ShowItemTip: reward group {0} has no entries"), static_cast<int32_t>(groupId));
        return;
    }
    std::vector<std::pair<uint16_t, uint32_t>> counts;
    for (int32_t i = 0; i < group.entries->GetLength(); ++i)
        counts.emplace_back((*group.entries)[i].itemId, (*group.entries)[i].amount);
    Win89Ctrl* preview = Win89Ctrl::Instance();
    preview->SetCounts(counts);
    const int32_t title = row.nameTextId != 0 ? static_cast<int32_t>(row.nameTextId) : kTipUntitledPackText;
    preview->ShowItemList(GameText::GetText(title), GameText::GetText(static_cast<int32_t>(row.textId3)),
                          System::String::Empty());
}
} // namespace

std::vector<ItemDisplayEntry> GameUtil::RewardGroupList(uint16_t rewardGroup)
{
    const RewardGroupRow group = ConfigTables::GetRewardGroup(rewardGroup);
    std::vector<RewardEntry> entries;
    if (group.entries.Get())
        entries.assign(group.entries->begin(), group.entries->end());
    return ItemCellFiller::BuildPlainList(entries);
}

void GameUtil::ShowRewardEntry(uint16_t rewardGroup, int32_t n)
{
    const std::vector<ItemDisplayEntry> list = RewardGroupList(rewardGroup);
    if (n < 0 || n >= static_cast<int32_t>(list.size()))
        return;
    ShowDisplayEntry(list[static_cast<size_t>(n)]);
}

void GameUtil::ShowDisplayEntry(const ItemDisplayEntry& item)
{
    if (item.isRole)
        RoleListFilter::Instance()->OpenRolePicker(item.itemId, nullptr);
    else
        ShowItemTip(item.itemId);
}

void GameUtil::ShowItemTip(uint16_t itemId)
{
    ItemRow row;
    if (!ConfigTables::TryGetItemRow(itemId, row))
        return;
    if (row.kind == kTipPackKind)
    {
        ShowPackPreview(row);
        return;
    }
    const int32_t owned = row.kind < kTipResourceKindLimit ? static_cast<int32_t>(GetResourceAmount(row.kind))
                                                        : CountItem(itemId);
    ItemInfo item;
    if (!TryCreateCountedItemInfo(itemId, owned, item))
        return;
    Win84Ctrl::Instance()->SetItem(item);
    Win84Ctrl::Instance()->ShowItemTip(row.kind == kTipUseKind ? 2 : 0);
}

void GameUtil::ShowItemInfoTip(const ItemInfo& item)
{
    Win84Ctrl::Instance()->SetItem(item);
    Win84Ctrl::Instance()->ShowItemTip(0);
}

void GameUtil::ShowRecordTip(const ItemRecord& record)
{
    ItemInfo item;
    if (!TryCreateRecordItemInfo(record, item))
        return;
    Win84Ctrl::Instance()->SetItem(item);
    Win84Ctrl::Instance()->ShowItemTip(item.GetKind() == kTipUseKind ? 2 : 0);
}

bool GameUtil::TryGetQualityFrameColor(const ItemInfo& item, ZorvoEngine::Color& colour)
{
    const bool setItem = item.GetKind() >= 3 && item.GetDisplayStyle() == 2;
    colour = UIPalette::GetQualityTint(static_cast<QualityGrade>(setItem ? item.GetQuality() : 0));
    return setItem;
}
} // namespace Game
