#include "Game/Module3Panels/Win18Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Module3Panels/PanelEffects.h"
#include "Game/Module3Panels/Win18View.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Module3Panels/Win80View.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>

namespace Game
{
using namespace System;
using namespace TextArgs;

namespace
{
constexpr uint8_t kGiveUpEffect = 57;
constexpr int32_t kMaxPicks = 255;

bool GiveUpValidPosition(const ItemInfoList& list, int32_t position)
{
    return position >= 0 && static_cast<size_t>(position) < list.size();
}
} // namespace

void Win18Ctrl::Init()
{
    gradeFactors = {1, 2, 3, 5, 8};
    qualityFactors = {1, 2, 4, 8, 16};
}

Win18View* Win18Ctrl::GetWin18View() { return Win18View::Find(); }

void Win18Ctrl::SetItems(const ItemInfoList& list)
{
    items = list;
    // The item page's picks named positions of the old list.
    if (page == 1)
        selection.clear();
}

int32_t Win18Ctrl::IdentityAt(int32_t position) const
{
    if (page == 0)
        return position >= 0 && position < RoleListFilter::Instance()->GetCount() ? RoleListFilter::Instance()->GetRoleIndexAt(position)
                                                                                   : -1;
    return GiveUpValidPosition(items, position) && items[static_cast<size_t>(position)] ? items[static_cast<size_t>(position)]->GetSlotId()
                                                                                        : -1;
}

bool Win18Ctrl::IsStale(const Pick& pick) const { return pick.identity < 0 || IdentityAt(pick.position) != pick.identity; }

void Win18Ctrl::ToggleSelection(int32_t position)
{
    auto it = std::find_if(selection.begin(), selection.end(), [position](const Pick& p) { return p.position == position; });
    if (it != selection.end())
        selection.erase(it);
    else
        selection.push_back({position, IdentityAt(position)});
}

void Win18Ctrl::Deselect(int32_t position)
{
    auto it = std::find_if(selection.begin(), selection.end(), [position](const Pick& p) { return p.position == position; });
    if (it != selection.end())
        selection.erase(it);
}

int32_t Win18Ctrl::GetSelectedAt(int32_t i) const
{
    if (i < 0 || i >= GetSelectionCount())
    {
        LogString("Window 18 has no selected entry " + std::to_string(i) + ".");
        return kBadPosition;
    }
    return selection[static_cast<size_t>(i)].position;
}

bool Win18Ctrl::IsSelected(int32_t position) const
{
    return std::any_of(selection.begin(), selection.end(), [position](const Pick& p) { return p.position == position; });
}

bool Win18Ctrl::TryGetItem(int32_t position, ItemInfoRef& item) const
{
    if (!GiveUpValidPosition(items, position))
        return false;
    item = items[static_cast<size_t>(position)];
    return true;
}

void Win18Ctrl::OpenPage(int32_t value)
{
    opened = true;
    page = value;
    if (!pageFixed)
        ChoosePage();
    if (UIManager::IsShown(kWindowId))
        return;
    UIManager::Navigate(kWindowId, {kMode});
}

void Win18Ctrl::ChoosePage()
{
    Inventory::BuildList(0);
    items = Inventory::CurrentList();
    RoleListFilter::Instance()->Build(0, 1, 1, 1);
    // The lists were rebuilt: picks of their old positions are dropped.
    selection.clear();
    const int32_t roles = RoleListFilter::Instance()->GetCount();
    const int32_t itemCount = GetItemCount();
    if (roles == 0 && itemCount == 0)
        page = 0;
    else if (page == 0 && roles == 0)
        page = 1;
    else if (page == 1 && itemCount == 0)
        page = 0;
}

bool Win18Ctrl::IsPlainRole(int32_t roleIndex)
{
    const RoleRecord role = PlayerData::Instance()->GetRole(roleIndex);
    for (int32_t i = 2; role.skills && i < role.skills->GetLength(); ++i)
    {
        const uint16_t id = (*role.skills)[i].skillId;
        if (id != 0 && ConfigTables::GetBattleActionRow(id).kind == 2)
            return false;
    }
    return true;
}

bool Win18Ctrl::IsLowGradeRole(int32_t roleIndex)
{
    return ConfigTables::GetRoleRow(PlayerData::Instance()->GetRole(roleIndex).roleId).grade < 3;
}

bool Win18Ctrl::AllSelectedRolesReleasable() const
{
    for (const Pick& pick : selection)
    {
        const int32_t role = RoleListFilter::Instance()->GetRoleIndexAt(pick.position);
        if (!IsPlainRole(role) || !IsLowGradeRole(role))
            return false;
    }
    return true;
}

bool Win18Ctrl::AnySelectedItemHighlyEnhanced() const
{
    for (const Pick& pick : selection)
    {
        ItemInfoRef item;
        if (TryGetItem(pick.position, item) && item && item->GetUpgradeLevel() > 9)
            return true;
    }
    return false;
}

int32_t Win18Ctrl::GetKindFactor(uint8_t kind)
{
    if (kind == 110 || kind == 111 || kind == 113)
        return 3;
    if (Inventory::IsKindInRange(kind, 101, 109))
        return 4;
    if (kind == 112 || kind == 115)
        return 5;
    if (kind == 114)
        return 6;
    return 0;
}

int32_t Win18Ctrl::GetItemRefund(uint8_t kind, uint8_t quality, uint8_t badge) const
{
    if (quality < 1 || quality > 5)
        return 0;
    return (badge * 10 + 10) * GetKindFactor(kind) * qualityFactors[quality - 1];
}

int32_t Win18Ctrl::GetEnhanceRefund(uint8_t level, uint8_t quality)
{
    const GrowthRow row = ConfigTables::GetGrowthRow(level);
    if (quality < 1 || !row.steps || quality > row.steps->GetLength())
        return 0;
    return static_cast<int32_t>((*row.steps)[quality - 1].value3);
}

int32_t Win18Ctrl::GetGradeRefund(int32_t baseGrade, int32_t grade) const
{
    if (baseGrade < 0 || baseGrade > 4)
        return 0;
    const int32_t refund = (grade - baseGrade) * gradeFactors[static_cast<size_t>(baseGrade)] * 10;
    return refund < 0 ? 0 : refund;
}

uint32_t Win18Ctrl::GetExperienceRefund(uint16_t level)
{
    const float value = static_cast<float>(ConfigTables::GetLevelRow(level).threshold2) * 0.7f;
    return static_cast<uint32_t>(std::floor(value));
}

void Win18Ctrl::SendBreakItems()
{
    // A pick whose list changed since is stale: nothing is sent for it, and a stale pick stops
    // the request.
    for (const Pick& pick : selection)
        if (!GiveUpValidPosition(items, pick.position) || IsStale(pick))
        {
            LogString("Window 18: the item at " + std::to_string(pick.position) + " changed since it was picked; nothing is sent.");
            return;
        }
    const size_t n = std::min(selection.size(), static_cast<size_t>(kMaxPicks));
    PacketIO::WriteByte(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i)
    {
        const ItemInfo& item = *items[static_cast<size_t>(selection[i].position)];
        PacketIO::WriteUInt16(item.GetSlotId());
        PacketIO::WriteUInt16(item.GetItemId());
    }
    NetManager::SendRequest(3, 16, true);
}

void Win18Ctrl::SendReleaseRoles()
{
    for (const Pick& pick : selection)
        if (IsStale(pick))
        {
            LogString("Window 18: the role at " + std::to_string(pick.position) + " changed since it was picked; nothing is sent.");
            return;
        }
    const size_t n = std::min(selection.size(), static_cast<size_t>(kMaxPicks));
    PacketIO::WriteByte(static_cast<uint8_t>(n));
    for (size_t i = 0; i < n; ++i)
        PacketIO::WriteByte(RoleListFilter::Instance()->GetRoleIndexAt(selection[i].position));
    NetManager::SendRequest(4, 2, true);
}

void Win18Ctrl::RequestShopSlots()
{
    PacketIO::WriteSByte(0);
    NetManager::SendRequest(3, 34, true);
}

void Win18Ctrl::ConfirmBreakItems()
{
    GameUtil::ShowDialog(Text(21386), Text(21387), Text(20001), [] { Win18Ctrl::Instance()->OnBreakItemsConfirmed(); }, 4);
}

void Win18Ctrl::OnGiveUpDone()
{
    Win18View* view = GetWin18View();
    if (!view)
        return;
    view->RefreshCurrentPage();
    PlaySuccessEffect();
}

void Win18Ctrl::PlaySuccessEffect() { PanelEffects::Play(kWindowId, 0, kGiveUpEffect, false, nullptr); }

void Win18Ctrl::OnShopSlotsReply()
{
    if (!opened)
        return;
    Win80Ctrl* shop = Win80Ctrl::Instance();
    if (UIManager::IsShown(Win80Ctrl::kWindowId))
    {
        if (Win80View* view = shop->GetWin80View())
            view->Refresh(0);
        shop->UpdateRefreshButton();
        return;
    }
    selection.clear();
    // The slots page is a way into the shop, not a page of its own: the way back from the shop
    // brings this window again on a page of its lists, rather than on the slots page, whose
    // showing would lead straight back into the shop.
    if (page == kSlotsPage)
    {
        page = 0;
        ChoosePage();
    }
    UIManager::Back();
    UIManager::Navigate(Win80Ctrl::kWindowId, {Win80Ctrl::kSlotPanel, 253, 0});
}

void Win18Ctrl::OnGainsReply(const std::vector<RewardEntry>& entries)
{
    if (page == 0)
    {
        if (entries.size() == 2)
            NoticeText(21388, entries[1].amount, entries[0].amount);
    }
    else if (page == 1)
    {
        if (entries.size() == 2)
            NoticeText(21389, entries[0].amount, entries[1].amount);
        else if (entries.size() == 3)
            GameUtil::ShowDialog(Text(21385), Text(21390, entries[0].amount, entries[1].amount, entries[2].amount), String::Empty(),
                                 nullptr, 4);
    }
}

void Win18Ctrl::OnRoleListChanged()
{
    if (page == 0)
        selection.clear();
}

GAME_DEFINE_CLASS(Win18Ctrl) {}
[[maybe_unused]] static const bool gWin18CtrlReset = (ReplySink::AddSeamReset(&Win18Ctrl::Release),
                                                      AccountResets::Register("Win18Ctrl", [] { Win18Ctrl::Instance()->Reset(); }),
                                                      GetResourceHooks().OpenWin18Page =
                                                          [](int32_t page) { Win18Ctrl::Instance()->OpenPage(page); },
                                                      true);
} // namespace Game
