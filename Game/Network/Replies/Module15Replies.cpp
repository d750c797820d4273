// Replies of module 15: the timed entries and lists of the module-15 list windows, windows 118 and
// 138, the three-slot boards of windows 125 and 130, the list page of window 36 and window 106.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Module15/Win106Ctrl.h"
#include "Game/Module15/Win112Ctrl.h"
#include "Game/Module15/Win118Ctrl.h"
#include "Game/Module15/Win118Calls.h"
#include "Game/Module15/Win125Ctrl.h"
#include "Game/Module15/Win130Ctrl.h"
#include "Game/Module15/Win90Ctrl.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module15Lists/Win79Ctrl.h"
#include "Game/Module15Lists/Win92Ctrl.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Win36Panels.h"
#include "Game/Module4/Win36View.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Network/Replies/ReplyUtil.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/PlayerGroup/Win138Calls.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Records/ReplyRecords.h"
#include "Game/Text/GameUtil.h"
#include "Platform/Managed/Exception.h"

#include <string>
#include <vector>

namespace Game
{
using namespace System;
using namespace Replies;

namespace
{
// Reads a board's entries into one working record, handing each on as a copy. A record that does
// not read ends the list (the payload ended).
template<class Set>
void Module15ReadBoard(PacketBuffer& b, const char* pair, Set set)
{
    const uint8_t count = PacketIO::ReadByte(b);
    Win125Opponent entry = NewRecord<Win125Opponent>();
    for (uint8_t i = 0; i < count; ++i)
    {
        if (!PacketIO::ReadStruct(b, entry))
        {
            Refused(pair, "the slot entry " + std::to_string(i) + " of " + std::to_string(count) + " is cut short");
            break;
        }
        entry.Name = GameText::StripPadding(entry.Name);
        set(entry);
    }
}

// A three-slot board of window 125 or 130: its entries go to the board's controller, which plays
// them at once while its window is shown.
template<class Board, class Routine>
void Module15TakeBoard(PacketBuffer& b, const char* pair, Board* board, int32_t windowId, Routine play)
{
    Module15ReadBoard(b, pair, [board](const Win125Opponent& entry) { board->StoreOpponent(entry); });
    if (UIManager::IsShown(windowId))
        CoroutineMgr::Start((board->*play)());
}

// The answer to a challenge on such a board: result 2 carries the slot and its new level, which
// update(slot, level) hands on with the values that follow; 3 to 7 are logged.
template<class Update>
void Module15TakeChallenge(PacketBuffer& b, const char* pair, Update update)
{
    const uint8_t result = PacketIO::ReadByte(b);
    if (result == 2)
    {
        const uint8_t slot = PacketIO::ReadByte(b);
        const uint16_t level = PacketIO::ReadUInt16(b);
        update(slot, level);
        NoticeText(21139);
    }
    else if (result >= 3 && result <= 7)
        Logged(pair, "result", result);
}

// The activity panel of window 36 while the window is shown in mode 1 with that panel current.
Win36ActivityPanel* Module15ActivityPanel()
{
    if (!UIManager::IsShown(36))
        return nullptr;
    Win36View* view = Win36View::Find();
    return view && view->GetMode() == 1 ? view->GetActivityPanel() : nullptr;
}
} // namespace

void NetManager::OnMsg_15_1(NetMessage& m) { Mod15Sub1Ctrl::Instance()->ReadEntries(m.Payload); }

void NetManager::OnMsg_15_2(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) == 2)
        Mod15Sub1Ctrl::Instance()->FailPendingLoads(PacketIO::ReadUInt16(b));
}

void NetManager::OnMsg_15_3(NetMessage& m) { Mod15Sub1Ctrl::Instance()->OnSub3Reply(m.Payload); }
void NetManager::OnMsg_15_4(NetMessage& m) { Mod15Sub1Ctrl::Instance()->OnSub4Reply(m.Payload); }

void NetManager::OnMsg_15_5(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    switch (result)
    {
        case 1:
        {
            PacketIO::ReadUInt16(b);
            if (UIManager::IsShown(138))
                if (Win138Calls* view = Win138Calls::Find())
                    view->SetClaimState(true);
            if (UIManager::IsShown(118))
            {
                Win118Ctrl* holdings = Win118Ctrl::Instance();
                holdings->SetTargetKey(static_cast<uint16_t>(holdings->GetSelectedKey()));
                if (Win118Calls* view = Win118Calls::Find())
                    view->Refresh();
            }
            NoticeText(100482);
            break;
        }
        case 2: NoticeText(210611); break;
        case 3: NoticeText(210612); break;
        case 4: NoticeText(210527); break;
        case 5: NoticeText(210550); break;
        default: Refusal("(15,5)", result); break;
    }
}

void NetManager::OnMsg_15_10(NetMessage& m) { Win118Ctrl::Instance()->ResetForCode(PacketIO::ReadUInt16(m.Payload)); }

void NetManager::OnMsg_15_11(NetMessage& m)
{
    SetAwaitingReply(false);
    Module15TakeBoard(m.Payload, "(15,11)", Win125Ctrl::Instance(), 125, &Win125Ctrl::PlayAll);
}

void NetManager::OnMsg_15_12(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    SetAwaitingReply(false);
    Module15TakeChallenge(b, "(15,12)", [&b](uint8_t slot, uint16_t level) {
        Win125Ctrl::Instance()->UpdateOpponent(slot, level, PacketIO::ReadUInt32(b));
    });
}

void NetManager::OnMsg_15_13(NetMessage& m)
{
    SetAwaitingReply(false);
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result >= 2 && result <= 4)
        Logged("(15,13)", "result", result);
}

void NetManager::OnMsg_15_21(NetMessage& m)
{
    SetAwaitingReply(false);
    Module15TakeBoard(m.Payload, "(15,21)", Win130Ctrl::Instance(), 130, &Win130Ctrl::PlayAllRoutine);
}

void NetManager::OnMsg_15_22(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    SetAwaitingReply(false);
    Module15TakeChallenge(b, "(15,22)", [&b](uint8_t slot, uint16_t level) {
        const uint32_t power = PacketIO::ReadUInt32(b);
        Win130Ctrl::Instance()->UpdateOpponent(slot, level, power, PacketIO::ReadUInt32(b));
    });
}

void NetManager::OnMsg_15_23(NetMessage& m)
{
    SetAwaitingReply(false);
    switch (PacketIO::ReadByte(m.Payload))
    {
        case 2: NoticeText(980032); break;
        case 3: NoticeText(980033); break;
        case 4: NoticeText(980034); break;
        default: break;
    }
}

void NetManager::OnMsg_15_24(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    SetAwaitingReply(false);
    const uint8_t result = PacketIO::ReadByte(b);
    if (result == 1)
    {
        const uint32_t value = PacketIO::ReadUInt32(b);
        Win112Ctrl::Instance()->OnCardStatus(value, PacketIO::ReadByte(b));
    }
    else if (result == 2)
    {
        const uint32_t value = PacketIO::ReadUInt32(b);
        Win112Ctrl::Instance()->OnSpecialStatus(value, PacketIO::ReadUInt16(b));
    }
}

void NetManager::OnMsg_15_25(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    SetAwaitingReply(false);
    const uint8_t count = PacketIO::ReadByte(b);
    Win79Ctrl* entries = Win79Ctrl::Instance();
    for (uint8_t i = 0; i < count; ++i)
    {
        const uint8_t key = PacketIO::ReadByte(b);
        ShortIntPair entry{};
        PacketIO::ReadStruct(b, entry);
        entries->AddEntry(key, entry);
    }
}

void NetManager::OnMsg_15_26(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    switch (PacketIO::ReadByte(b))
    {
        case 1:
        {
            const uint8_t slot = PacketIO::ReadByte(b);
            const uint8_t stage = PacketIO::ReadByte(b);
            const uint16_t role = PacketIO::ReadUInt16(b);
            const DateTime endTime = GameUtil::FromServerDate(PacketIO::ReadDouble(b));
            // Roles are numbered by a byte everywhere else: a larger number names no role.
            if (role > 255)
            {
                Refused("(15,26)", "the slot update names role " + std::to_string(role) + ", above 255; it is dropped");
                break;
            }
            PlayerData::Instance()->SetRoleBusyFlag(static_cast<uint8_t>(role), 4);
            if (Win36ActivityPanel* panel = Module15ActivityPanel())
                panel->OnSlotUpdate(slot, stage, role, endTime);
            break;
        }
        case 2:
        {
            std::vector<SlotRecord> slots(5);
            for (SlotRecord& slot : slots)
            {
                slot = NewRecord<SlotRecord>();
                PacketIO::ReadStruct(b, slot);
            }
            if (Win36ActivityPanel* panel = Module15ActivityPanel())
                panel->OnSlots(slots);
            break;
        }
        case 3:
        {
            const uint16_t count = PacketIO::ReadUInt16(b);
            std::vector<RivalRecord> rivals;
            for (uint16_t i = 0; i < count; ++i)
            {
                RivalRecord rival{};
                if (!PacketIO::ReadStruct(b, rival))
                    break;
                rivals.push_back(rival);
            }
            if (Win36ActivityPanel* panel = Module15ActivityPanel())
                panel->OnRivals(rivals);
            break;
        }
        default: break;
    }
}

void NetManager::OnMsg_15_27(NetMessage& m)
{
    const uint8_t state = PacketIO::ReadByte(m.Payload);
    if (state > 1 || !UIManager::IsShown(138))
        return;
    if (Win138Calls* view = Win138Calls::Find())
        view->SetClaimState(state == 1);
}

void NetManager::OnMsg_15_28(NetMessage& m) { Mod10Ctrl::Instance()->SetMarkState(PacketIO::ReadByte(m.Payload) == 1); }

void NetManager::OnMsg_15_29(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    const uint16_t key = result == 1 ? PacketIO::ReadUInt16(b) : 0;
    Win118Ctrl::Instance()->OnTargetReply(result, key);
}

void NetManager::OnMsg_15_30(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    Win118Ctrl::Instance()->OnMembersReply(result, m.Payload);
}

void NetManager::OnMsg_15_101(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    SetAwaitingReply(false);
    const uint8_t kind = PacketIO::ReadByte(b);
    const uint16_t key = PacketIO::ReadUInt16(b);
    const uint16_t rank = PacketIO::ReadUInt16(b);
    const uint32_t score = PacketIO::ReadUInt32(b);
    if (kind == 2 && key == 18)
    {
        if (UIManager::IsShown(34))
            Mod4Sub106Ctrl::Instance()->QueryOne114(65, nullptr);
        Win92Ctrl::Instance()->SetWatchedValue(18, rank);
        Win90Ctrl::Instance()->SetCounter(18, rank);
        ConditionWatchCtrl::Instance()->Check(10, rank);
    }
    else if (kind == 2 && key == 4)
    {
        if (UIManager::IsShown(34))
            Mod4Sub106Ctrl::Instance()->QueryOne114(50, nullptr);
    }
    Win106Ctrl::Instance()->OnOwnRank(rank, score);
}

void NetManager::OnMsg_15_102(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    SetAwaitingReply(false);
    PacketIO::ReadByte(b);
    PacketIO::ReadUInt16(b);
    const uint8_t count = PacketIO::ReadByte(b);
    if (count == 0)
        return;
    Win106Ctrl* records = Win106Ctrl::Instance();
    RankRecord record = NewRecord<RankRecord>();
    for (uint8_t i = 0; i < count; ++i)
    {
        // A record cut short ends the page.
        if (!PacketIO::ReadStruct(b, record))
            break;
        records->UpsertRecord(record);
    }
    PacketIO::ReadByte(b);
    PacketIO::ReadStruct(b, record);
    records->SetPageOwnRecord(record);
    records->RefreshView();
}

void NetManager::OnMsg_15_103(NetMessage& m)
{
    SetAwaitingReply(false);
    Logged("(15,103)", "value", PacketIO::ReadByte(m.Payload));
}

void NetManager::OnMsg_15_111(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    Win118Ctrl* holdings = Win118Ctrl::Instance();
    holdings->ClearHolders();
    const uint8_t count = PacketIO::ReadByte(b);
    for (uint8_t i = 0; i < count && b.Remaining() > 0; ++i)
    {
        const uint16_t sceneId = PacketIO::ReadUInt16(b);
        const uint16_t groupId = PacketIO::ReadUInt16(b);
        const Ref<String> name = PacketIO::ReadString(b);
        holdings->SetHolder(sceneId, PacketIO::ReadByte(b), groupId, name);
    }
}

void NetManager::OnMsg_15_112(NetMessage& m) { Win118Ctrl::Instance()->OnFeaturedRoles(m.Payload); }

void NetManager::OnMsg_15_50(NetMessage& m) { Mod15Sub1Ctrl::Instance()->ReadSub50Lists(m.Payload); }
} // namespace Game
