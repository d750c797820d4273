#include "Game/Module3/Mod3Sub50Ctrl.h"

#include "Game/Badges/BadgeSources.h"
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module3/Win12ViewFace.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/ResourceAmounts.h"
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
constexpr int32_t kSub50WindowId = 12;
constexpr int32_t kEntryModeParam = 2;
constexpr int32_t kEntryModeValue = 9999;
constexpr uint8_t kTakeRequest = 2;
constexpr uint8_t kSub50Done = 2;
constexpr uint8_t kSub50Current = 1;
constexpr uint16_t kSub50RoleReward = 15;
// The title of the list of what a take gave.
constexpr int32_t kItemsReceivedText = 20634;
constexpr int32_t kPriceA[] = {10, 50, 150, 300, 1000};
constexpr int32_t kPriceB[] = {1000, 5000, 15000, 30000, 100000};
constexpr uint8_t kGradeBytes[] = {1, 2, 3, 4, 5, 5};
} // namespace

void Mod3Sub50Ctrl::RequestList() { NetManager::SendRequest(3, 50, true); }

Mod3Sub50Entry Mod3Sub50Ctrl::GetEntry(int32_t index) const
{
    if (index < 0)
        LogString("Window 12's entry row has no entry " + std::to_string(index) + ".");
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return NewRecord<Mod3Sub50Entry>();
    return entries[static_cast<size_t>(index)];
}

int32_t Mod3Sub50Ctrl::FirstEntryWithId() const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].GetRoleId() != 0)
            return static_cast<int32_t>(i);
    return 0;
}

bool Mod3Sub50Ctrl::HasUntakenReward() const
{
    return std::any_of(entries.begin(), entries.end(), [](const Mod3Sub50Entry& e) {
        return e.GetState() == kSub50Done && e.GetRoleId() != 0 && !e.IsRewardTaken();
    });
}

void Mod3Sub50Ctrl::TakeReward(int32_t index)
{
    if (GameUtil::IsBagFull())
    {
        GameUtil::ShowDialog3(Text(28097), Text(38144), Text(38142), [] { Mod3Sub50Ctrl::Instance()->OpenRoleRelease(); },
                              Text(38143), [] { Mod3Sub50Ctrl::Instance()->OpenBag(); }, 4);
        return;
    }
    const Mod3Sub50Entry entry = GetEntry(index);
    if (ConfigTables::GetRoleRow(entry.GetRoleId()).id == 0)
        return;
    roleName = GameUtil::GetRoleName(entry.GetRoleId());
    const Ref<String> body = String::New(Text(28025, roleName)->ToUtf8() + " " + Text(28026)->ToUtf8());
    GameUtil::ShowDialog3(Text(20169), body, String::Empty(), nullptr, String::Empty(),
                          [index] { Mod3Sub50Ctrl::Instance()->SendTake(index); }, 4);
}

void Mod3Sub50Ctrl::SendTake(int32_t index)
{
    lastRequest = kTakeRequest;
    PacketIO::WriteByte(static_cast<uint8_t>(index));
    NetManager::SendRequest(3, 53, true);
}

void Mod3Sub50Ctrl::OpenRoleRelease()
{
    if (const auto& open = GetResourceHooks().OpenWin18Page)
        open(0);
    else
        RecordCall("Win18Ctrl", "OpenPage", 0);
}

void Mod3Sub50Ctrl::OpenBag() { Win71Ctrl::Instance()->OpenPage(0); }

void Mod3Sub50Ctrl::OnRow(uint8_t done, const std::vector<std::pair<uint8_t, Mod3Entry>>& described, uint8_t quiet)
{
    std::vector<Mod3Sub50Entry> row(kEntryCount);
    for (Mod3Sub50Entry& e : row)
        e = NewRecord<Mod3Sub50Entry>();
    for (int32_t i = 0; i < std::min<int32_t>(done, kEntryCount); ++i)
        row[static_cast<size_t>(i)].Value0 = kSub50Done;
    if (done < kEntryCount)
        row[done].Value0 = kSub50Current;
    for (const auto& [index, record] : described)
    {
        if (index >= kEntryCount)
        {
            LogString("(3,50): entry " + std::to_string(index) + " is past the row of ten; it is dropped.");
            continue;
        }
        row[index].Entry = record;
    }
    entryCount = static_cast<uint8_t>(described.size());
    entries = std::move(row);
    quietUpdate = quiet != 0;
    if (entryCount != 0)
    {
        RefreshWindow12(!quietUpdate);
        return;
    }
    if (lastRequest == 0)
        NoticeText(21397);
    UIManager::BackToMain();
}

void Mod3Sub50Ctrl::RefreshWindow12(bool open)
{
    // The road's window brought up by the row (a step's notice): a claim's list that comes while it
    // opens (a task's claim whose reward steps along the road: the step's notice opens the road, the
    // claim's list follows) would stand under the road, or close with the window it was opened over
    // as the road takes its place. It is shown again over the road once the road shows its row.
    if (open && entryCount != 0 && listsAtOpening < 0 && !UIManager::IsShown(kSub50WindowId))
        listsAtOpening = ItemListPopupCtrl::Instance()->ShownCount();
    Win12ViewFace* view = Win12ViewFace::Find();
    if (!view)
    {
        if (entryCount != 0 && open)
            UIManager::Navigate(kSub50WindowId, {kEntryModeParam, kEntryModeValue});
        view = Win12ViewFace::Find();
    }
    if (!view)
        return;
    if (entryCount == 0)
    {
        UIManager::Close(kSub50WindowId);
        UIManager::Navigate(kWindowMain, {});
        return;
    }
    if (!view->IsActive() && open)
    {
        // A window still shown has only put its object aside while the row was asked for: it is
        // activated again here. Navigating to it would hide it first (sending it back to the main
        // window) and open it anew, asking for the row a second time.
        if (!UIManager::IsShown(kSub50WindowId))
            UIManager::Navigate(kSub50WindowId, {kEntryModeParam, kEntryModeValue});
        viewPrepared = false;
        view->Activate();
        view->SetMode(kEntryModeParam);
    }
    if (!viewPrepared)
    {
        view->PrepareEntryMode();
        view->RefreshEntries();
        view->ShowCurrencies();
    }
    if (view->IsListActive())
    {
        view->RefreshListItems();
        viewPrepared = true;
    }
    if (listsAtOpening >= 0 && view->IsActive() && UIManager::IsShown(kSub50WindowId))
    {
        ItemListPopupCtrl* lists = ItemListPopupCtrl::Instance();
        if (lists->ShownCount() != static_cast<uint32_t>(listsAtOpening))
            lists->ShowAgain();
        listsAtOpening = -1;
    }
}

void Mod3Sub50Ctrl::OnMarked(uint8_t x)
{
    if (x < 2)
        return;
    NoticeText(28028, cardItemName ? cardItemName : String::Empty());
    viewPrepared = false;
    RefreshWindow12(!quietUpdate);
}

void Mod3Sub50Ctrl::OnTaken()
{
    viewPrepared = false;
    RefreshWindow12(!quietUpdate);
}

void Mod3Sub50Ctrl::OnRewards(const std::vector<RewardEntry>& rewards)
{
    const bool joined = std::any_of(rewards.begin(), rewards.end(), [](const RewardEntry& r) { return r.itemId == kSub50RoleReward; });
    // A take whose reward is items alone, no general: the list names each with its count, as the
    // bag got them (no one joins).
    if (!joined && lastRequest == kTakeRequest && !rewards.empty())
    {
        ItemListPopupCtrl* popup = ItemListPopupCtrl::Instance();
        popup->SetList(rewards, false);
        popup->Show(Text(kItemsReceivedText), true, 0);
        return;
    }
    for (const RewardEntry& reward : rewards)
    {
        if (reward.itemId == kSub50RoleReward)
        {
            ItemListPopupCtrl* popup = ItemListPopupCtrl::Instance();
            popup->SetList(rewards, false);
            popup->Show(Text(20109), true, 0);
            if (entryCount == 0)
                UIManager::BackToMain();
        }
        else if (lastRequest == kTakeRequest)
            NoticeText(28029, roleName ? roleName : String::Empty(),
                       Text(static_cast<int32_t>(ConfigTables::GetItemRow(reward.itemId).nameTextId)));
    }
}

int32_t Mod3Sub50Ctrl::GetPriceA(uint8_t grade) { return grade < 5 ? kPriceA[grade] : 0; }
int32_t Mod3Sub50Ctrl::GetPriceB(uint8_t grade) { return grade < 5 ? kPriceB[grade] : 0; }
uint8_t Mod3Sub50Ctrl::GetGradeByte(uint8_t grade) { return kGradeBytes[std::min<uint8_t>(grade, 5)]; }

void Mod3Sub50Ctrl::Reset()
{
    entries = std::vector<Mod3Sub50Entry>(kEntryCount);
    for (Mod3Sub50Entry& e : entries)
        e = NewRecord<Mod3Sub50Entry>();
    Win12EntryState::selectedEntry = -1;
    entryCount = 0;
    cardItemCount = 0;
    lastRequest = 0;
    viewPrepared = false;
    listsAtOpening = -1;
}

GAME_DEFINE_CLASS(Mod3Sub50Ctrl) {}
[[maybe_unused]] static const bool gMod3Sub50CtrlReset = (ReplySink::AddSeamReset([] {
                                                              Mod3Sub50Ctrl::Release();
                                                              Win12EntryState::selectedEntry = -1;
                                                          }),
                                                          AccountResets::Register("Mod3Sub50Ctrl",
                                                                                  [] { Mod3Sub50Ctrl::Instance()->Reset(); }),
                                                          // Badge 19000: a done entry's reward is still to take.
                                                          GetBadgeSources().mod3Sub50ListCheck =
                                                              [] { return Mod3Sub50Ctrl::Instance()->HasUntakenReward(); },
                                                          true);
} // namespace Game
