// Replies of module 3: the player's owned items, the counter, list and panel windows, the timed
// slots of window 12, the stage, entry, tally and daily features, and the reward list (3,100).

#include "Game/Bag/Win132View.h"
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Bag/Win71View.h"
#include "Game/Battle/BattleScene.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/MainPanelCtrl.h"
#include "Game/Chat/Win10Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Win34Ctrl.h"
#include "Game/Module15Lists/Win79Ctrl.h"
#include "Game/Module15Lists/Win88Ctrl.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/Module3/Mod3Sub50Ctrl.h"
#include "Game/Module3/Mod3Sub60Ctrl.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Module3/Win133View.h"
#include "Game/Module3/Win73Ctrl.h"
#include "Game/Module3/Win777Ctrl.h"
#include "Game/Module3/Win91Ctrl.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Module3Panels/Win32Ctrl.h"
#include "Game/Module3Panels/Win32View.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Module3Panels/Win80View.h"
#include "Game/Module3Panels/Win83View.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub40Ctrl.h"
#include "Game/Module4/Win77Ctrl.h"
#include "Game/Module4/Win85Ctrl.h"
#include "Game/Module4/Win86Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Network/Replies/ReplyUtil.h"
#include "Game/Player/Inventory.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/SceneActorManager.h"
#include "Game/Text/GameUtil.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace Game
{
using namespace System;
using namespace Replies;

namespace
{
// A draw refused for a full bag, or a full generals' list; the shared words of a request not
// understood and of one that cannot be done now; a hand-in of more tokens than are held.
constexpr int32_t kDrawBagFullText = 980071;
constexpr int32_t kDrawRolesFullText = 38145;
constexpr int32_t kNotUnderstoodText = 980089;
constexpr int32_t kNotNowText = 980090;
constexpr int32_t kTooFewTokensText = 980092;

bool Module3ValidItemSlot(uint16_t slot)
{
    const Ref<Array<ItemRecord>> items = PlayerData::Instance()->GetEquipRecords();
    return items && slot < items->GetLength();
}

void Module3RefreshBagWindowCounts()
{
    if (!UIManager::IsShown(71))
        return;
    Win71View* view = Win71View::Find();
    if (!view)
        return;
    if (PlayerData::Instance()->GetExtraBagSlots() < Inventory::GetCount())
        view->ShowPage();
    else
    {
        view->ReloadPage();
        view->UpdateCountText();
    }
}

std::vector<RewardEntry> Module3ReadRewards(PacketBuffer& b, uint8_t count)
{
    std::vector<RewardEntry> entries(count);
    for (RewardEntry& e : entries)
    {
        e.itemId = PacketIO::ReadUInt16(b);
        e.amount = PacketIO::ReadUInt32(b);
        Logged("(3,100)", "reward item", e.itemId);
        Logged("(3,100)", "reward amount", e.amount);
    }
    return entries;
}

std::vector<std::pair<uint16_t, int32_t>> Module3RewardPairs(const std::vector<RewardEntry>& entries)
{
    std::vector<std::pair<uint16_t, int32_t>> pairs;
    for (const RewardEntry& e : entries)
        pairs.emplace_back(e.itemId, static_cast<int32_t>(e.amount));
    return pairs;
}
} // namespace

// ---- Owned items ---------------------------------------------------------------------------------

void NetManager::OnMsg_3_1(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    const uint16_t capacity = PacketIO::ReadUInt16(b);
    const uint16_t count = PacketIO::ReadUInt16(b);
    player->SetExtraBagSlots(capacity);
    for (uint16_t i = 0; i < count; ++i)
    {
        const uint16_t slot = PacketIO::ReadUInt16(b);
        // Filled whole by a read that succeeds; a failed read ends the list.
        ItemRecord record{};
        if (!PacketIO::ReadRecord(b, record))
        {
            Refused("(3,1)", "the item record " + std::to_string(i) + " of " + std::to_string(count) + " is cut short");
            break;
        }
        player->SetEquipRecord(slot, record);
    }
    if (!Inventory::IsLoaded())
    {
        Inventory::Reload();
        Inventory::SetLoaded(true);
    }
    MainPanelCtrl::Instance()->RefreshBagBadges();
}

void NetManager::OnMsg_3_2(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    const uint8_t action = PacketIO::ReadByte(b);
    const uint16_t slot = PacketIO::ReadUInt16(b);
    const uint8_t notify = PacketIO::ReadByte(b);
    uint16_t itemId = 0;
    if (action == 1)
    {
        ItemRecord record = PlayerData::DefaultEquipRecord();
        if (PacketIO::ReadRecord(b, record))
        {
            player->SetEquipRecord(slot, record);
            Inventory::MarkNew(slot);
            Inventory::AddOrUpdate(record, slot);
            itemId = record.itemId;
        }
    }
    else if (action == 2)
    {
        if (Module3ValidItemSlot(slot))
            player->ResetEquipRecord(slot);
        else
            Refused("(3,2)", "item slot " + std::to_string(slot) + " is outside the item array");
        Inventory::RemoveSlot(slot);
    }
    MainPanelCtrl::Instance()->RefreshBagBadges();
    if (notify != 1)
        return;
    ConditionWatchCtrl::Instance()->Check(5, itemId);
    Inventory::OnBagChanged();
    Module3RefreshBagWindowCounts();
}

void NetManager::OnMsg_3_3(NetMessage& m)
{
    // A use refused is said so, in words, rather than only logged.
    if (const uint8_t result = PacketIO::ReadByte(m.Payload); result != 1)
        return Refusal("(3,3)", result);
    if (UIManager::IsShown(71))
        if (Win71View* view = Win71View::Find())
            view->ReloadPage();
    if (UIManager::IsShown(19))
        Mod4Sub40Ctrl::Instance()->Refresh();
    if (UIManager::IsShown(73))
    {
        Win73Ctrl* draw = Win73Ctrl::Instance();
        const int32_t kind = draw->GetCurrentKind();
        draw->QueryKindLevel(kind);
        draw->QueryKindExp(kind, true);
        ConditionWatchCtrl::Instance()->Check(16, kind + 109);
    }
    Win71Ctrl::Instance()->CheckSelectedKind();
}

void NetManager::OnMsg_3_4(NetMessage& m) { Win80Ctrl::Instance()->OnSellReply(PacketIO::ReadByte(m.Payload)); }

void NetManager::OnMsg_3_5(NetMessage& m)
{
    if (PacketIO::ReadByte(m.Payload) != 1)
    {
        Win71Ctrl::Instance()->ShowFailureDialog();
        return;
    }
    Win71Ctrl::Instance()->RebuildEntries();
    if (UIManager::IsShown(132))
        if (Win132View* view = Win132View::Find())
            view->Refresh();
    Required(SceneActorManager::Instance()->GetPlayerActor())->RefreshPartDisplays();
}

void NetManager::OnMsg_3_8(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    const uint16_t a = PacketIO::ReadUInt16(b);
    const uint16_t c = PacketIO::ReadUInt16(b);
    const ItemRecord recordA = player->GetEquipRecord(a);
    const ItemRecord recordC = player->GetEquipRecord(c);
    player->SetEquipRecord(a, recordC);
    player->SetEquipRecord(c, recordA);
    Inventory::AddOrUpdate(player->GetEquipRecord(a), a);
    Inventory::AddOrUpdate(player->GetEquipRecord(c), c);
    Win71Ctrl::Instance()->OnSlotsSwapped(a, c);
}

void NetManager::OnMsg_3_9(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    const uint16_t slot = PacketIO::ReadUInt16(b);
    const uint8_t notify = PacketIO::ReadByte(b);
    const uint8_t kind = PacketIO::ReadByte(b);
    if (kind < 1 || kind > 5)
        return;
    if (!Module3ValidItemSlot(slot))
    {
        Refused("(3,9)", "item slot " + std::to_string(slot) + " is outside the item array");
        return;
    }
    ItemRecord record = player->GetEquipRecord(slot);
    if (!record.mainValues)
        record.mainValues = Array<uint16_t>::New(2);
    const int32_t powerBefore = player->GetFormationPower();
    uint8_t value = 0;
    switch (kind)
    {
        case 1: record.quantity = PacketIO::ReadByte(b); break;
        case 2: record.bonus = value = PacketIO::ReadByte(b); break;
        case 3:
            record.bonus = PacketIO::ReadByte(b);
            (*record.mainValues)[1] = PacketIO::ReadUInt16(b);
            break;
        case 4: (*record.mainValues)[0] = PacketIO::ReadUInt16(b); break;
        case 5: record.bonusIndex = PacketIO::ReadByte(b); break;
        default: break;
    }
    player->SetEquipRecord(slot, record);
    Inventory::AddOrUpdate(record, slot);
    Inventory::OnBagChanged();
    if (kind == 2)
        ConditionWatchCtrl::Instance()->Check(17, value);
    if (kind >= 2)
        player->RefreshAllRoleDetails();
    if (kind == 5)
    {
        const int32_t powerAfter = player->GetFormationPower();
        if (powerAfter != powerBefore)
        {
            FloatTextCtrl::Instance()->PickDeltaColour(powerBefore, powerAfter);
            FloatTextCtrl::Instance()->OpenWindow();
        }
    }
    if (notify != 1)
        return;
    if (kind == 2)
    {
        Win32Ctrl::Instance()->RecordPowerChange();
        if (UIManager::IsShown(32))
            Win32Ctrl::Instance()->PlayResultEffects();
        Required(SceneActorManager::Instance()->GetPlayerActor())->RefreshPartDisplays();
    }
    else if (kind == 1 && UIManager::IsShown(71))
        if (Win71View* view = Win71View::Find())
        {
            view->ReloadPage();
            view->UpdateCountText();
        }
}

void NetManager::OnMsg_3_10(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    Win80Ctrl::Instance()->OnBuyReply(result);
    if (result != 1)
        return;
    if (UIManager::IsShown(83))
        if (Win83View* view = Win83View::Find())
            view->Refresh();
    if (!UIManager::IsShown(88))
        NoticeText(28085);
}

// ---- Counter, list and panel windows ---------------------------------------------------------------

void NetManager::OnMsg_3_11(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    Win73Ctrl* draw = Win73Ctrl::Instance();
    switch (result)
    {
        case 1: draw->OnDrawMade(); break;
        // The bag or the generals' list full: told so, so that the player can make room.
        case 4: NoticeText(kDrawBagFullText); break;
        case 5: NoticeText(kDrawRolesFullText); break;
        case 2:
        case 3:
        case 7: Refusal("(3,11)", result); break;
        case 6: NoticeText(190039); break;
        default: break;
    }
    draw->drawPending = false;
}

void NetManager::OnMsg_3_15(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    Win32Ctrl* panel = Win32Ctrl::Instance();
    if (result != 1)
        panel->OnEnhanceRefused();
    else
    {
        const uint8_t count = PacketIO::ReadByte(b);
        std::vector<uint8_t> list(count);
        for (uint8_t& v : list)
            v = PacketIO::ReadByte(b);
        if (UIManager::IsShown(32))
            panel->SetResults(list);
    }
    switch (result)
    {
        case 2:
        case 3:
        case 4:
        case 5:
        case 7:
        case 8:
        case 9:
        case 10: Refusal("(3,15)", result); break;
        case 6: GameUtil::ShowNotEnough(42); break;
        case 11: GameUtil::ShowNotEnough(3); break;
        default: break;
    }
}

void NetManager::OnMsg_3_16(NetMessage& m)
{
    if (PacketIO::ReadByte(m.Payload) == 1)
        RefreshWin18Page();
}

void NetManager::OnMsg_3_17(NetMessage& m) { Logged("(3,17)", "result", PacketIO::ReadByte(m.Payload)); }
void NetManager::OnMsg_3_18(NetMessage& m) { Logged("(3,18)", "result", PacketIO::ReadByte(m.Payload)); }

void NetManager::OnMsg_3_19(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) != 1)
        return;
    PacketIO::ReadByte(b);
    for (uint8_t& id : Win777Ctrl::Instance()->slotIds)
        id = PacketIO::ReadByte(b);
}

void NetManager::OnMsg_3_20(NetMessage& m)
{
    std::array<uint8_t, Win777Ctrl::kSlots> ids{};
    for (uint8_t& id : ids)
        id = PacketIO::ReadByte(m.Payload);
    Win777Ctrl::Instance()->OnBoard(ids);
}

void NetManager::OnMsg_3_25(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    Logged("(3,25)", "result", result);
    if (result != 1)
        return;
    Win73Ctrl* draw = Win73Ctrl::Instance();
    const uint8_t kind = draw->GetCurrentKind();
    draw->QueryKindLevel(kind);
    draw->QueryKindExp(kind, true);
}

void NetManager::OnMsg_3_34(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    double lastRefresh = 0;
    uint8_t free = 0;
    std::vector<std::pair<bool, uint16_t>> slots;
    if (result == 0)
    {
        lastRefresh = PacketIO::ReadDouble(b);
        free = PacketIO::ReadByte(b);
        const uint8_t count = PacketIO::ReadByte(b);
        for (uint8_t i = 0; i < count; ++i)
        {
            const bool sold = PacketIO::ReadByte(b) != 0;
            slots.emplace_back(sold, PacketIO::ReadUInt16(b));
        }
    }
    else if (result == 1)
    {
        free = PacketIO::ReadByte(b);
        lastRefresh = PacketIO::ReadDouble(b);
    }
    Win80Ctrl::Instance()->OnSlotsReply(result, lastRefresh, free, slots);
}

// ---- Timed slots of window 12 ------------------------------------------------------------------------

void NetManager::OnMsg_3_21(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    if (result == 2)
        Logged("(3,21)", "result", result);
    if (result != 1)
        return;
    Win12Ctrl* slots = Win12Ctrl::Instance();
    const uint8_t count = PacketIO::ReadByte(b);
    for (uint8_t i = 0; i < count; ++i)
    {
        const uint8_t index = PacketIO::ReadByte(b);
        const uint8_t category = PacketIO::ReadByte(b);
        const uint16_t rowId = PacketIO::ReadUInt16(b);
        const double time = PacketIO::ReadDouble(b);
        // The pending callback runs all the same; the slot list is incomplete, not stuck.
        if (!slots->ApplySlotEntry(index, category, rowId, time))
            Refused("(3,21)", "slot index " + std::to_string(index) + " is outside the slot array");
    }
    slots->CompletePending();
}

void NetManager::OnMsg_3_22(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    Win12Ctrl* slots = Win12Ctrl::Instance();
    slots->RequestSlots(slots->RefreshCallback());
    switch (result)
    {
        case 1: break;
        case 2: NoticeText(kNotUnderstoodText); break;
        case 3: NoticeText(kTooFewTokensText); break;
        case 4: NoticeText(38260); break;
        case 5: NoticeText(38261); break;
        case 6: NoticeText(38262); break;
        case 14: NoticeText(39117); break;
        default: Logged("(3,22)", "result", result); break;
    }
}

void NetManager::OnMsg_3_23(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    Win12Ctrl* slots = Win12Ctrl::Instance();
    slots->needRequest = true;
    const uint8_t count = PacketIO::ReadByte(b);
    std::vector<uint8_t> kinds;
    std::vector<Ref<String>> names;
    for (uint8_t i = 0; i < count; ++i)
    {
        const uint8_t kind = ConfigTables::GetPairValueRow(PacketIO::ReadUInt16(b)).GetCategory();
        if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end() || names.size() >= 4)
            continue;
        kinds.push_back(kind);
        names.push_back(Win12Ctrl::GetCategoryName(kind));
    }
    while (names.size() < 4)
        names.push_back(String::Empty());
    const Ref<String> text = Text(28015, names[0], names[1], names[2], names[3]);
    GameUtil::ShowMessage(text, 8);
    ChatCtrl::Instance()->AddSystemText(text, 6);
    slots->SetNoticeFlag(1);
    slots->RequestSlots(slots->RefreshCallback());
}

void NetManager::OnMsg_3_24(NetMessage& m)
{
    Win12Ctrl::Instance()->SetNoticeFlag(PacketIO::ReadByte(m.Payload) == 0 ? 1 : 0);
}

// ---- Stage, entry, tally and daily features ----------------------------------------------------------

void NetManager::OnMsg_3_26(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result == 0 || result > 20)
        NoticeText(320586, result);
    else if (result == 1)
        Logged("(3,26)", "result", result);
    else if (result == 2)
        NoticeText(28110);
    else
        NoticeText(320565 + result);
    Win91Ctrl::Instance()->OnComposeReply();
    if (UIManager::IsShown(133))
        if (Win133View* view = Win133View::Find())
            view->PlayResultEffect();
}

void NetManager::OnMsg_3_30(NetMessage& m) { Mod3Sub30Ctrl::Instance()->OnQueryReply(m.Payload); }
void NetManager::OnMsg_3_31(NetMessage& m) { Mod3Sub30Ctrl::Instance()->OnUseReply(m.Payload); }
void NetManager::OnMsg_3_32(NetMessage& m) { Mod3Sub30Ctrl::Instance()->OnEntryUpdate(m.Payload); }
void NetManager::OnMsg_3_36(NetMessage& m) { Win71Ctrl::Instance()->OnOpenRequest(PacketIO::ReadByte(m.Payload)); }

void NetManager::OnMsg_3_50(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t done = PacketIO::ReadByte(b);
    const uint8_t count = PacketIO::ReadByte(b);
    std::vector<std::pair<uint8_t, Mod3Entry>> described;
    for (uint8_t i = 0; i < count; ++i)
    {
        const uint8_t index = PacketIO::ReadByte(b);
        Mod3Entry entry{};
        if (!PacketIO::ReadRecord(b, entry))
            Logged("(3,50)", "stage record cut short at", i);
        described.emplace_back(index, entry);
    }
    Mod3Sub50Ctrl::Instance()->OnRow(done, described, PacketIO::ReadByte(b));
}

void NetManager::OnMsg_3_52(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    if (result == 1)
        Mod3Sub50Ctrl::Instance()->OnMarked(PacketIO::ReadByte(b));
    else if (result >= 2 && result <= 11)
        Logged("(3,52)", "result", result);
}

void NetManager::OnMsg_3_53(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    switch (result)
    {
        case 1:
            Logged("(3,53)", "result", result);
            Mod3Sub50Ctrl::Instance()->OnTaken();
            break;
        // A take refused: not one, not now (not done, or taken already), the bag full.
        case 2: NoticeText(kNotUnderstoodText); break;
        case 3: NoticeText(kNotNowText); break;
        case 4: NoticeText(kDrawBagFullText); break;
        default: break;
    }
}

void NetManager::OnMsg_3_60(NetMessage& m) { Mod3Sub60Ctrl::Instance()->OnHandInReply(m.Payload); }
void NetManager::OnMsg_3_61(NetMessage& m) { Mod3Sub60Ctrl::Instance()->OnCountersReply(m.Payload); }
void NetManager::OnMsg_3_62(NetMessage& m) { Mod3Sub60Ctrl::Instance()->OnCounterReply(m.Payload); }
void NetManager::OnMsg_3_101(NetMessage& m) { Mod3Sub101Ctrl::Instance()->OnTierNeedsReply(m.Payload); }

void NetManager::OnMsg_3_102(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t a = PacketIO::ReadByte(b);
    const uint8_t c = PacketIO::ReadByte(b);
    const uint32_t value = PacketIO::ReadUInt32(b);
    const Win85Ctrl* tally = Win85Ctrl::Instance();
    if (a == 2 && tally->choice == 1)
    {
        if (c == 1)
            NoticeText(21272, tally->GetRemaining(), value);
        else
            NoticeText(28135, tally->GetRemaining(), c, value);
    }
    else if (a == 1 && tally->choice == 0)
    {
        if (c == 1)
            NoticeText(21271, value);
        else
            NoticeText(28086, c, value);
    }
}

// ---- Reward list ---------------------------------------------------------------------------------------

void NetManager::OnMsg_3_100(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t reason = PacketIO::ReadByte(b);
    const uint8_t count = PacketIO::ReadByte(b);
    const std::vector<RewardEntry> entries = Module3ReadRewards(b, count);
    ChatCtrl* chat = ChatCtrl::Instance();
    Win86Ctrl* popups = Win86Ctrl::Instance();
    ItemListPopupCtrl* itemList = ItemListPopupCtrl::Instance();
    switch (reason)
    {
        case 1:
            Win34Ctrl::Instance()->SetResult(entries, 0);
            Win34Ctrl::Instance()->RefreshView();
            break;
        case 2:
        {
            // The activity result: as many stars as goals reached.
            Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
            if (!activity->IsActive())
                return;
            if (System::Ref<BattleScene> battle = BattleScene::Instance())
            {
                battle->switches = BattleSwitches::Defaults();
                battle->resultShown = true;
            }
            Win34Ctrl::Instance()->resultFlag = 1;
            UIManager::Navigate(34, {});
            Win34Ctrl::Instance()->SetResult(entries, uint8_t(activity->CountGoalsReached()));
            Win34Ctrl::Instance()->RefreshView();
            break;
        }
        case 3:
            itemList->SetOrAddList(entries, Text(20634), false);
            itemList->Show(Text(20634), true, 0);
            break;
        case 4:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 16: chat->AddNoticeMessages(entries); break;
        case 5:
            chat->AddNoticeMessages(entries);
            GameUtil::ShowRewardsGained(Module3RewardPairs(entries), false);
            break;
        case 11: Win73Ctrl::Instance()->OnDrawResults(entries); break;
        case 12:
        case 20:
            itemList->SetList(entries, false);
            itemList->Show(Text(20181), false, 0);
            break;
        case 13:
        case 14:
        case 15:
        case 23:
        case 25:
        case 26:
        case 27:
        case 28:
            GameUtil::ShowRewardsGained(Module3RewardPairs(entries), reason == 14);
            popups->ShowNext();
            break;
        case 17: Win12Ctrl::Instance()->ShowRewards(entries); break;
        case 18: Win88Ctrl::Instance()->rowModel.Refresh(); break;
        case 19: Win18Ctrl::Instance()->ShowRewards(entries); break;
        case 21: popups->ShowNext(); break;
        case 22: Mod3Sub50Ctrl::Instance()->OnRewards(entries); break;
        case 24:
        {
            const RewardEntry& first = entries.at(0);
            const Ref<String> name = GameText::GetText(static_cast<int32_t>(ConfigTables::GetItemRow(first.itemId).nameTextId));
            GameUtil::ShowMessageWithId(kMessageNotice, Text(21481, name, first.amount), 0);
            break;
        }
        case 29:
            GameUtil::ShowRewardsGained(Module3RewardPairs(entries), false);
            popups->ShowNext();
            if (UIManager::IsShown(77))
                Win77Ctrl::Instance()->RefreshWin77();
            break;
        case 30:
            GameUtil::ShowRewardsMessage(Module3RewardPairs(entries));
            chat->AddNoticeMessages(entries);
            break;
        case 31:
            GameUtil::ShowRewardsGained(Module3RewardPairs(entries), false);
            popups->ShowNext();
            chat->AddNoticeMessages(entries);
            break;
        case 32: GameUtil::ShowRewardsGained(Module3RewardPairs(entries), false); break;
        default: chat->AddNoticeMessages(entries); break;
    }
    Win10Ctrl* gate = Win10Ctrl::Instance();
    if (reason == 28)
        Win79Ctrl::Instance()->RefreshWin79();
    else
        gate->SetWaitForMain(!(reason == 3 || reason == 11 || reason == 12 || reason == 17 || reason == 20));
    gate->OpenIfIdle();
}
} // namespace Game
