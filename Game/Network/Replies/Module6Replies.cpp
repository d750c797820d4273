// Replies of module 6 (the second flag set, the counter pairs and the entry lists of the main
// screen) and of module 19 (the time-limited activity of the main screen).

#include "Game/MainScreen/AutoPlayCtrl.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Mod6Sub6Ctrl.h"
#include "Game/MainScreen/Mod6Sub7Ctrl.h"
#include "Game/MainScreen/StageWindows.h"
#include "Game/MainScreen/Win48View.h"
#include "Game/MainScreen/Win60View.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Network/Replies/ReplyUtil.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Text/GameUtil.h"

#include <string>

namespace Game
{
using namespace System;
using namespace Replies;

namespace
{
// Two flag blocks of 512 bytes each: the counter-pair array, then the second flag set.
constexpr int32_t kModule6FlagBlocksSize = 2 * PlayerData::kFlagBBytes;
// The smallest record on the wire: a name of 16 units, an entry count and a value; an entry.
constexpr int32_t kClearRecordMinBytes = 32 + 1 + 4;
constexpr int32_t kFormationEntryBytes = 6;
constexpr int32_t kTeamMemberBytes = 32 + 2 * kFormationEntryBytes;

FormationEntry Module6ReadEntry(PacketBuffer& b)
{
    FormationEntry entry{};
    PacketIO::ReadStruct(b, entry);
    return entry;
}

// A campaign record: a name of 16 units (stripped), a count byte and that many entries (the first
// six kept), a u32. Nothing is read past the payload.
ClearRecord Module6ReadClearRecord(PacketBuffer& b)
{
    ClearRecord record = Mod6Sub6Ctrl::NewClearRecord();
    record.Text = PacketIO::ReadFixedString(b, 16, true);
    const uint8_t count = PacketIO::ReadByte(b);
    for (int32_t j = 0; j < count && b.Remaining() >= kFormationEntryBytes; ++j)
    {
        const FormationEntry entry = Module6ReadEntry(b);
        if (j < Mod6Sub6Ctrl::kStageEntries)
            (*record.Triples)[j] = entry;
    }
    record.Value16 = PacketIO::ReadUInt32(b);
    return record;
}

// A record count byte and that many campaign records; records beyond the third are read and dropped.
void Module6ReadStageRecords(PacketBuffer& b)
{
    Mod6Sub6Ctrl* records = Mod6Sub6Ctrl::Instance();
    records->ClearStageRecords();
    const uint8_t count = PacketIO::ReadByte(b);
    for (int32_t i = 0; i < count && b.Remaining() >= kClearRecordMinBytes; ++i)
        records->SetStageRecord(i, Module6ReadClearRecord(b));
    records->LogStageRecords();
    UIManager::Navigate(50, {0});
}

// A member count byte, that many members (a name of 16 units and two entries; the first three
// kept), a u32.
void Module6ReadTeamRecord(PacketBuffer& b, int32_t index)
{
    Ref<Array<TeamMember>> members = Array<TeamMember>::New(Mod6Sub6Ctrl::kTeamMembers);
    for (TeamMember& member : *members)
    {
        member = NewRecord<TeamMember>();
        member.Reset();
    }
    const uint8_t count = PacketIO::ReadByte(b);
    for (int32_t j = 0; j < count && b.Remaining() >= kTeamMemberBytes; ++j)
    {
        TeamMember member = NewRecord<TeamMember>();
        member.Reset();
        member.Text = PacketIO::ReadFixedString(b, 16, true);
        (*member.Triples)[0] = Module6ReadEntry(b);
        (*member.Triples)[1] = Module6ReadEntry(b);
        if (j < Mod6Sub6Ctrl::kTeamMembers)
            (*members)[j] = member;
    }
    const uint32_t value = PacketIO::ReadUInt32(b);
    Mod6Sub6Ctrl::Instance()->SetTeamRecord(index, members, value);
}

// The offer check of (6,7) and (19,8) differ only in the order of their tests.
void Module6StoreOffer(PacketBuffer& b, uint8_t kind, uint32_t& cost, uint8_t& used, uint8_t& limit)
{
    cost = PacketIO::ReadUInt32(b);
    used = PacketIO::ReadByte(b);
    limit = PacketIO::ReadByte(b);
    Mod6Sub7Ctrl::Instance()->SetOffer(kind, int32_t(cost), used, limit);
}
} // namespace

// ---- Module 6 ------------------------------------------------------------------------------------------

void NetManager::OnMsg_6_1(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    PlayerData* player = PlayerData::Instance();
    PacketIO::ReadUInt32(b);
    const uint8_t action = PacketIO::ReadByte(b);
    const uint16_t flag = PacketIO::ReadUInt16(b);
    player->SetFlagB(action, flag);
    player->UpdateStageStars();
    if (action == 1)
        ConditionWatchCtrl::Instance()->Check(14, flag);
}

void NetManager::OnMsg_6_2(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) != 1)
        return;
    PacketBuffer blocks{};
    if (!PacketIO::ReadCompressed(b, blocks))
    {
        Refused("(6,2)", "the flag blocks do not inflate; the counter pairs and the second flag set are kept");
        return;
    }
    if (blocks.Remaining() < kModule6FlagBlocksSize)
    {
        Refused("(6,2)", "the flag blocks hold " + std::to_string(blocks.Remaining()) +
                             " bytes; the counter pairs and the second flag set are kept");
        return;
    }
    PlayerData* player = PlayerData::Instance();
    Block512A pairs = NewRecord<Block512A>();
    Block512B flags = NewRecord<Block512B>();
    PacketIO::ReadStruct(blocks, pairs);
    PacketIO::ReadStruct(blocks, flags);
    for (int32_t i = 0; i < PlayerData::kStepBytes; ++i)
        player->SetStepByte(i, (*pairs.Bytes)[i]);
    for (int32_t i = 0; i < PlayerData::kFlagBBytes; ++i)
        player->SetFlagBByte(i, (*flags.Bytes)[i]);
    player->ComputeStageStars();
}

void NetManager::OnMsg_6_3(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint16_t index = PacketIO::ReadUInt16(b);
    PlayerData::Instance()->SetStepByte(index, PacketIO::ReadByte(b));
    if (UIManager::IsShown(60))
        if (Win60View* view = Win60View::Find())
            view->Refresh();
    if (StageDetailWindow* view = StageDetailWindow::FindShown())
        view->Refresh();
    if (UIManager::IsShown(48))
        if (Win48View* view = Win48View::Find())
            view->Refresh();
    if (ChapterMapWindow* view = ChapterMapWindow::FindShown())
        view->RefreshCards();
}

void NetManager::OnMsg_6_4(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result != 1)
    {
        Logged("(6,4)", "result", result);
        return;
    }
    if (ChapterMapWindow* view = ChapterMapWindow::Find())
        view->RefreshPages();
}

void NetManager::OnMsg_6_5(NetMessage& m) { Logged("(6,5)", "result", PacketIO::ReadByte(m.Payload)); }

void NetManager::OnMsg_6_6(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    if (result != 1)
    {
        Logged("(6,6)", "result", result);
        return;
    }
    Module6ReadStageRecords(b);
}

void NetManager::OnMsg_6_7(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t kind = PacketIO::ReadByte(b);
    if (kind == 0)
        return;
    uint32_t cost = 0;
    uint8_t used = 0, limit = 0;
    Module6StoreOffer(b, kind, cost, used, limit);
    Mod6Sub7Ctrl* offer = Mod6Sub7Ctrl::Instance();
    if (offer->IsLimitReached())
        offer->ShowLimitDialog();
    else if (GameUtil::GetResourceAmount(kind) < cost)
        GameUtil::ShowNotEnough(kind);
    else
        offer->ShowBuyDialog();
}

void NetManager::OnMsg_6_8(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result != 1)
    {
        Logged("(6,8)", "result", result);
        // The attempts bought are refused in words, not only in the log.
        return Refusal("(6,8)", result);
    }
    if (StageDetailWindow* view = StageDetailWindow::Find())
        view->Refresh();
}

void NetManager::OnMsg_6_9(NetMessage& m) { Logged("(6,9)", "value", PacketIO::ReadByte(m.Payload)); }

// ---- Module 19 -----------------------------------------------------------------------------------------

void NetManager::OnMsg_19_1(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    switch (result)
    {
        case 1:
        {
            Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
            activity->SetActivityId(PacketIO::ReadUInt32(b));
            const double start = PacketIO::ReadDouble(b);
            const double end = PacketIO::ReadDouble(b);
            activity->SetStartTime(GameUtil::FromServerDate(start));
            activity->SetEndTime(GameUtil::FromServerDate(end));
            for (int32_t i = 0; i < 3; ++i)
                activity->SetGoalFlag(i, PacketIO::ReadByte(b));
            for (int32_t i = 0; i < 3; ++i)
                activity->SetCounter(i, PacketIO::ReadByte(b));
            // The main window takes its activity mode (its Leave, the counters) now: an activity
            // entered where the player stands sets up no new scene that would bring it.
            if (MainWindow* main = MainWindow::Find())
                main->RefreshSceneMode();
            break;
        }
        case 5: NoticeText(100111); break;
        case 11: NoticeText(100109); break;
        case 12:
        case 13: NoticeText(100108); break;
        case 14: NoticeText(220094); break;
        case 15: NoticeText(100112); break;
        case 16: NoticeText(100110); break;
        case 2:
        case 3:
        case 4:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10: Logged("(19,1)", "result", result); break;
        default: break;
    }
}

void NetManager::OnMsg_19_2(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result == 1 || result == 2)
        Logged("(19,2)", "result", result);
}

void NetManager::OnMsg_19_3(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t position = PacketIO::ReadByte(b);
    const uint8_t value = PacketIO::ReadByte(b);
    Mod19Sub1Ctrl::Instance()->SetGoalFlag(position - 1, value);
    if (MainWindow* main = MainWindow::Find())
        main->RefreshEventColours();
}

void NetManager::OnMsg_19_4(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result >= 1 && result <= 5)
        Logged("(19,4)", "result", result);
    if (result == 1)
        AutoPlayCtrl::Instance()->SetAutoPlay(false); // Win51ValueCtrl.SetValue(0)
}

void NetManager::OnMsg_19_5(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t position = PacketIO::ReadByte(b);
    const uint8_t value = PacketIO::ReadByte(b);
    Mod19Sub1Ctrl::Instance()->SetCounter(position == 0 ? 0 : position - 1, value);
    if (MainWindow* main = MainWindow::Find())
        main->RefreshEventCounter();
}

void NetManager::OnMsg_19_7(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t result = PacketIO::ReadByte(b);
    const uint8_t mode = PacketIO::ReadByte(b);
    if (result != 1)
    {
        Logged("(19,7)", "result", result);
        return;
    }
    if (mode == 2)
        Module6ReadStageRecords(b);
    else if (mode == 1)
    {
        Mod6Sub6Ctrl* records = Mod6Sub6Ctrl::Instance();
        records->ClearTeamRecords();
        const uint8_t count = PacketIO::ReadByte(b);
        for (int32_t i = 0; i < count && b.Remaining() >= 1 + 4; ++i)
            Module6ReadTeamRecord(b, i);
        UIManager::Navigate(50, {1});
    }
}

void NetManager::OnMsg_19_8(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t kind = PacketIO::ReadByte(b);
    if (kind == 0)
    {
        Logged("(19,8)", "kind", kind);
        return;
    }
    uint32_t cost = 0;
    uint8_t current = 0, limit = 0;
    Module6StoreOffer(b, kind, cost, current, limit);
    Mod6Sub7Ctrl* offer = Mod6Sub7Ctrl::Instance();
    if (GameUtil::GetResourceAmount(kind) < cost)
        GameUtil::ShowNotEnough(kind);
    else if (current < limit)
        offer->ShowBuyDialog();
    else if (PlayerData::Instance()->GetTier() < 12)
        offer->ShowLimitDialog();
    else
        NoticeText(21042);
}

void NetManager::OnMsg_19_9(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result >= 1 && result <= 5)
        Logged("(19,9)", "result", result);
    if (result == 1)
        if (Win48View* view = Win48View::Find())
            view->Refresh();
}

void NetManager::OnMsg_19_10(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result >= 1 && result <= 5)
        Logged("(19,10)", "result", result);
}

void NetManager::OnMsg_19_12(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result >= 1 && result <= 3)
        Logged("(19,12)", "result", result);
    if (result == 1)
        if (Win48View* view = Win48View::Find())
            view->Refresh();
}

void NetManager::OnMsg_19_13(NetMessage&)
{
    Mod19Sub1Ctrl* activity = Mod19Sub1Ctrl::Instance();
    if (!activity->IsActive())
        return;
    Logged("(19,13)", "activity", activity->GetActivityId());
    activity->Reset();
    // The main window leaves its activity mode (its Leave, the counters) now, not at the next map.
    if (MainWindow* main = MainWindow::Find())
        main->RefreshSceneMode();
}
} // namespace Game
