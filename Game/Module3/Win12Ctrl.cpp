#include "Game/Module3/Win12Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Module3/Win12ViewFace.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameUtil.h"
#include "Game/Text/TextArgs.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>

namespace Game
{
using namespace System;
using namespace TextArgs;

namespace
{
constexpr uint8_t kWin12MaterialKind = 162;
constexpr int32_t kWin12TitleText = 20117;
constexpr int32_t kRewardRoleText = 28100;
constexpr int32_t kRewardText = 28017;
constexpr int32_t kPopupTitleText = 20181;
constexpr int32_t kFirstCategoryText = 39118;
constexpr uint16_t kWin12RoleReward = 15;

bool Win12IsMaterialFor(const EquipRecord& record, uint8_t group)
{
    const ItemRow* row = ConfigTables::FindItemRow(record.itemId);
    return row && row->kind == kWin12MaterialKind && row->mainAttrs && row->mainAttrs->GetLength() > 0 &&
           (*row->mainAttrs)[0].attr == group;
}
// The first element of each key, in order.
template<class R, class Key>
std::vector<R> Win12FirstOfEach(const std::vector<R>& list, Key key)
{
    std::vector<R> kept;
    for (const R& r : list)
        if (std::none_of(kept.begin(), kept.end(), [&](const R& k) { return key(k) == key(r); }))
            kept.push_back(r);
    return kept;
}
} // namespace

Hook<void()>& Win12Ctrl::NoticeMarkHook()
{
    static Hook<void()> hook{"Win12Ctrl", "NoticeMarkHook"};
    return hook;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kNoticeMarkHookMade = (Win12Ctrl::NoticeMarkHook(), true);

void Win12Ctrl::RequestSlots(std::function<void()> callback)
{
    pendingCallback = nullptr;
    if (!needRequest)
    {
        if (callback)
            callback();
        return;
    }
    needRequest = false;
    dataReceived = false;
    pendingCallback = std::move(callback);
    PacketIO::WriteBoolean(firstRequest);
    NetManager::SendRequest(3, 21, true);
    firstRequest = false;
}

std::function<void()> Win12Ctrl::RefreshCallback()
{
    return [] { Win12Ctrl::Instance()->RefreshView(); };
}

void Win12Ctrl::CompletePending()
{
    std::function<void()> callback = std::move(pendingCallback);
    pendingCallback = nullptr;
    if (callback)
        callback();
}

bool Win12Ctrl::ApplySlotEntry(uint8_t index, uint8_t category, uint16_t rowId, double deadline)
{
    if (index >= kSlotCount)
        return false;
    Win12SlotRecord& slot = slots[index];
    slot.category = category;
    slot.roleId = ConfigTables::GetPairValueRow(rowId).GetRoleId();
    slot.deadline = GameUtil::RecordDate(deadline);
    return true;
}

void Win12Ctrl::ApplyProgress(int32_t k, uint8_t index, uint16_t progress)
{
    if (k >= 0 && k < kSlotCount)
        slotMarks[static_cast<size_t>(k)] = 1;
    if (index >= kSlotCount)
        return;
    Win12SlotRecord& slot = slots[index];
    slot.progress = progress;
    if (slot.progressSeen == 0)
    {
        slot.progressSeen = 1;
        slotMarks[index] = 0;
    }
}

void Win12Ctrl::SendFeed(const Win12Row& row, uint16_t itemId, uint16_t count)
{
    if (count == 0)
        return;
    lastRoleName = GameUtil::GetRoleName(row.GetRoleId());
    LogString("Window 12 hands in row " + std::to_string(row.id) + ", item " + std::to_string(itemId) + " x" +
              std::to_string(count) + ".");
    PacketIO::WriteUInt16(row.id);
    PacketIO::WriteUInt16(itemId);
    PacketIO::WriteUInt16(count);
    NetManager::SendRequest(3, 22, true);
}

void Win12Ctrl::BuildShownSlots()
{
    shownSlots.clear();
    const DateTime now = ConfigTables::GetServerTime();
    for (const Win12SlotRecord& slot : slots)
    {
        if (slot.category != selectedCategory || slot.roleId == 0 || slot.deadline < now)
            continue;
        // A complete slot is left out before the last four are kept, so that it never takes the
        // place of an open one.
        if (slot.progress >= ConfigTables::GetPairValue(slot.category, slot.roleId))
            continue;
        shownSlots.push_back(slot);
        if (shownSlots.size() > static_cast<size_t>(kShownSlots))
            shownSlots.erase(shownSlots.begin());
    }
    if (Win12State::selectedPosition >= static_cast<int32_t>(shownSlots.size()))
        Win12State::selectedPosition = 0;
}

const std::vector<Win12SlotRecord>& Win12Ctrl::GetShownSlots()
{
    BuildShownSlots();
    return shownSlots;
}

Win12SlotRecord Win12Ctrl::GetShownSlot(int32_t position)
{
    if (position < 0)
        return Win12SlotRecord{};
    const std::vector<Win12SlotRecord>& shown = GetShownSlots();
    return static_cast<size_t>(position) < shown.size() ? shown[static_cast<size_t>(position)] : Win12SlotRecord{};
}

std::vector<Win12SlotRecord> Win12Ctrl::GetAllActiveSlots() const
{
    std::vector<Win12SlotRecord> active;
    const DateTime now = ConfigTables::GetServerTime();
    for (const Win12SlotRecord& slot : slots)
        if (slot.roleId != 0 && !(slot.deadline < now) && slot.progress < ConfigTables::GetPairValue(slot.category, slot.roleId))
            active.push_back(slot);
    return active;
}

std::vector<EquipRecord> Win12Ctrl::BuildOwnedMaterials(const Win12Row& row)
{
    ownedMaterials.clear();
    std::vector<EquipRecord> found;
    if (Ref<Array<EquipRecord>> records = PlayerData::Instance()->GetEquipRecords())
        for (const EquipRecord& record : *records)
            if (Win12IsMaterialFor(record, row.GetMaterialGroup()))
                found.push_back(record);
    ownedMaterials = DistinctByItemId(found);
    return ownedMaterials;
}

std::vector<EquipRecord> Win12Ctrl::DistinctByItemId(const std::vector<EquipRecord>& list)
{
    return Win12FirstOfEach(list, [](const EquipRecord& r) { return r.itemId; });
}

std::vector<Win12SlotRecord> Win12Ctrl::DistinctByRoleId(const std::vector<Win12SlotRecord>& list)
{
    return Win12FirstOfEach(list, [](const Win12SlotRecord& r) { return r.roleId; });
}

bool Win12Ctrl::IsCategoryUnlocked(int32_t category)
{
    if (category <= 100)
        return false;
    if (category == 101)
        return true;
    return PlayerData::Instance()->HasFlag(ConfigTables::GetPairBaseValue(category - 100));
}

Ref<String> Win12Ctrl::GetCategoryName(int32_t category)
{
    if (category < 101 || category > 105)
        return String::Empty();
    return Text(kFirstCategoryText + category - 101);
}

DateTime Win12Ctrl::GetNextBatchTime()
{
    const DateTime now = ConfigTables::GetServerTime();
    const DateTime today = now.get_Date();
    for (const double hour : {12.0, 16.0, 20.0})
    {
        const DateTime batch = today.AddHours(hour);
        if (!(batch < now))
            return batch;
    }
    return today.AddDays(1);
}

TimeSpan Win12Ctrl::GetTimeLeft() const
{
    const DateTime now = ConfigTables::GetServerTime();
    if (!(now < countdownTarget))
        return TimeSpan{};
    return countdownTarget.Subtract(now);
}

bool Win12Ctrl::OwnsRole(const Win12SlotRecord& slot)
{
    PlayerData* player = PlayerData::Instance();
    for (int32_t i = 0; i < player->GetRoleCount(); ++i)
        if (player->GetRole(i).roleId == slot.roleId)
            return true;
    return false;
}

void Win12Ctrl::RefreshView()
{
    if (!windowOpen)
        return;
    dataReceived = true;
    Win12ViewFace* view = Win12ViewFace::Find();
    if (!view)
        return;
    if (!view->IsActive() && view->GetMode() == 1)
        view->Activate();
    view->SetTitle(kWin12TitleText);
    view->ShowSlotPanels();
    view->RefreshSlotMode();
    if (view->IsListActive())
    {
        view->SetListLength(static_cast<int32_t>(GetShownSlots().size()));
        view->RefreshListItems();
    }
}

void Win12Ctrl::FillProgressBar()
{
    Win12ViewFace* view = Win12ViewFace::Find();
    if (!view)
        return;
    const Win12SlotRecord slot = GetShownSlot(Win12State::selectedPosition);
    view->FillProgressBar(ConfigTables::GetPairValue(slot.category, slot.roleId));
}

void Win12Ctrl::ShowRewards(const std::vector<RewardEntry>& entries)
{
    for (const RewardEntry& entry : entries)
    {
        if (entry.itemId == kWin12RoleReward)
            NoticeText(kRewardRoleText);
        else
            NoticeText(kRewardText, lastRoleName ? lastRoleName : String::Empty(), GameUtil::GetRewardText(entry.itemId, entry.amount),
                       String::Empty());
    }
    ItemListPopupCtrl* popup = ItemListPopupCtrl::Instance();
    popup->SetList(entries, false);
    popup->Show(Text(kPopupTitleText), true, 0);
}

void Win12Ctrl::SetNoticeFlag(uint8_t value)
{
    noticeFlag = value;
    if (const auto& mark = NoticeMarkHook())
        mark();
    else
        RecordCall("MainPanelCtrl", "RefreshWin12Mark");
}

void Win12Ctrl::Reset()
{
    firstRequest = true;
    slots = std::vector<Win12SlotRecord>(kSlotCount);
    slotMarks = std::vector<uint8_t>(kSlotCount);
    dataReceived = false;
    windowOpen = false;
    needRequest = true;
    pendingCallback = nullptr;
    shownSlots.clear();
    extraList.clear();
    ownedMaterials.clear();
    materialItemIds = std::vector<uint16_t>(kMaterialPositions);
    materialCounts = std::vector<uint16_t>(kMaterialPositions);
    Win12State::selectedPosition = -1;
}

GAME_DEFINE_CLASS(Win12Ctrl) {}
[[maybe_unused]] static const bool gWin12CtrlReset = (ReplySink::AddSeamReset([] {
                                                          Win12Ctrl::Release();
                                                          Win12State::selectedPosition = -1;
                                                          Win12State::feedCount = 1;
                                                      }),
                                                      AccountResets::Register("Win12Ctrl",
                                                                              [] { Win12Ctrl::Instance()->Reset(); }),
                                                      true);
} // namespace Game
