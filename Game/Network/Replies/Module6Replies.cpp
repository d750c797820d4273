// Replies of module 6 (the second flag set, the counter pairs and the entry lists of the main
// screen) and of module 19 (the time-limited activity of the main screen).

#include "Game/MainScreen/MainWindow.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Mod6Sub4View.h"
#include "Game/MainScreen/Mod6Sub6Ctrl.h"
#include "Game/MainScreen/Mod6Sub7Ctrl.h"
#include "Game/MainScreen/Win45View.h"
#include "Game/MainScreen/Win48View.h"
#include "Game/MainScreen/Win51ValueCtrl.h"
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

Mod6Sub6Record Module6NewEntryA()
{
    Mod6Sub6Record entry = NewRecord<Mod6Sub6Record>();
    entry.Reset();
    return entry;
}

// An entry of list A: a name of 16 units (stripped), a count byte and that many triples, a u32.
Mod6Sub6Record Module6ReadEntryA(PacketBuffer& b)
{
    Mod6Sub6Record entry = Module6NewEntryA();
    entry.Text = PacketIO::ReadFixedString(b, 16, true);
    const uint8_t count = PacketIO::ReadByte(b);
    for (uint8_t j = 0; j < count; ++j)
    {
        ShortTriple triple{};
        PacketIO::ReadStruct(b, triple);
        (*entry.Triples)[j] = triple;
    }
    entry.Value16 = PacketIO::ReadUInt32(b);
    return entry;
}

// The offer check of (6,7) and (19,8) differ only in the order of their tests.
void Module6StoreOffer(PacketBuffer& b, uint8_t kind, uint32_t& cost, uint8_t& used, uint8_t& limit)
{
    cost = PacketIO::ReadUInt32(b);
    used = PacketIO::ReadByte(b);
    limit = PacketIO::ReadByte(b);
    Mod6Sub7Ctrl::Instance()->SetOffer(kind, cost, used, limit);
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
    if (UIManager::IsShown(45))
        if (Win45View* view = Win45View::Find())
            view->Refresh();
    if (UIManager::IsShown(48))
        if (Win48View* view = Win48View::Find())
            view->Refresh();
    if (UIManager::IsShown(42))
        if (Mod6Sub4View* view = Mod6Sub4View::Find())
            view->RefreshGroup();
}

void NetManager::OnMsg_6_4(NetMessage& m)
{
    if (PacketIO::ReadByte(m.Payload) != 1)
        return;
    if (Mod6Sub4View* view = Mod6Sub4View::Find())
        view->RebuildEntries();
}

void NetManager::OnMsg_6_5(NetMessage& m) { Logged("(6,5)", "result", PacketIO::ReadByte(m.Payload)); }

void NetManager::OnMsg_6_6(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    if (PacketIO::ReadByte(b) != 1)
        return;
    Mod6Sub6Ctrl* lists = Mod6Sub6Ctrl::Instance();
    lists->ClearEntries();
    const uint8_t count = PacketIO::ReadByte(b);
    for (uint8_t i = 0; i < count; ++i)
        lists->SetEntry(i, Module6ReadEntryA(b));
    lists->LogEntries();
    UIManager::Navigate(50, {0});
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
    if (used == limit)
        offer->ShowLimitReached();
    else if (GameUtil::GetResourceAmount(kind) < cost)
        GameUtil::ShowNotEnough(kind);
    else
        offer->ShowConfirm();
}

void NetManager::OnMsg_6_8(NetMessage& m)
{
    if (PacketIO::ReadByte(m.Payload) != 1)
        return;
    if (Win45View* view = Win45View::Find())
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
            activity->SetActiveValue(PacketIO::ReadUInt32(b));
            const double start = PacketIO::ReadDouble(b);
            const double end = PacketIO::ReadDouble(b);
            activity->SetStartTime(GameUtil::FromServerDate(start));
            activity->SetEndTime(GameUtil::FromServerDate(end));
            for (int32_t i = 0; i < 3; ++i)
                activity->SetIndicator(i, PacketIO::ReadByte(b));
            for (int32_t i = 0; i < 3; ++i)
                activity->SetCount(i, PacketIO::ReadByte(b));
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
    Mod19Sub1Ctrl::Instance()->SetIndicator(position - 1, value);
    if (MainWindow* main = MainWindow::Find())
        main->RefreshIndicators();
}

void NetManager::OnMsg_19_4(NetMessage& m)
{
    const uint8_t result = PacketIO::ReadByte(m.Payload);
    if (result >= 1 && result <= 5)
        Logged("(19,4)", "result", result);
    if (result == 1)
        Win51ValueCtrl::Instance()->SetValue(0);
}

void NetManager::OnMsg_19_5(NetMessage& m)
{
    PacketBuffer& b = m.Payload;
    const uint8_t position = PacketIO::ReadByte(b);
    const uint8_t value = PacketIO::ReadByte(b);
    Mod19Sub1Ctrl::Instance()->SetCount(position == 0 ? 0 : position - 1, value);
    if (MainWindow* main = MainWindow::Find())
        main->RefreshCountBadge();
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
    Mod6Sub6Ctrl* lists = Mod6Sub6Ctrl::Instance();
    if (mode == 2)
    {
        lists->ClearEntries();
        const uint8_t count = PacketIO::ReadByte(b);
        for (uint8_t i = 0; i < count; ++i)
        {
            const Mod6Sub6Record entry = Module6ReadEntryA(b);
            // An index beyond the controller's three entries is read and dropped.
            if (i < 3)
                lists->SetEntry(i, entry);
        }
        UIManager::Navigate(50, {0});
    }
    else if (mode == 1)
    {
        lists->ClearPairEntries();
        const uint8_t count = PacketIO::ReadByte(b);
        for (uint8_t i = 0; i < count; ++i)
        {
            Mod6Sub6Set entry = NewRecord<Mod6Sub6Set>();
            entry.Reset();
            const uint8_t pairs = PacketIO::ReadByte(b);
            for (uint8_t j = 0; j < pairs; ++j)
            {
                NamedTriples& pair = (*entry.Sets)[j];
                pair.Text = PacketIO::ReadFixedString(b, 16, true);
                PacketIO::ReadStruct(b, (*pair.Triples)[0]);
                PacketIO::ReadStruct(b, (*pair.Triples)[1]);
            }
            entry.Value8 = PacketIO::ReadUInt32(b);
            lists->SetPairEntry(i, entry);
        }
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
        offer->ShowConfirm();
    else if (PlayerData::Instance()->GetTier() < 12)
        offer->ShowLimitReached();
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
    Logged("(19,13)", "active value", activity->activeValue);
    activity->Reset();
}
} // namespace Game
