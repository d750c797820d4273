// The player's-state replies against hand-written decoders making the same calls: the role list
// (4,1) with 100 roles, 10,000 mixed amount, flag, counter and step replies, the flag blocks (6,2)
// against zlib's uncompress and the 1,024 stores, and the bag (3,1) with 200 records. The
// features not built yet record their calls in both (the sink is emptied between iterations).
#include "Game/Foundation/ReplySink.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Module3/Mod3Sub60Ctrl.h"
#include "Game/Module4/ConditionWatchCtrl.h"
#include "Game/Module4/Mod4Sub17Ctrl.h"
#include "Game/Module4/Win77Ctrl.h"
#include "Game/MainScreen/StageWindows.h"
#include "Game/MainScreen/Win48View.h"
#include "Game/MainScreen/Win60View.h"
#include "Game/Module3Panels/Win32View.h"
#include "Game/Bag/Win71Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/Inventory.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/UI/GameUi.h"

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Benchmarks/Support/ReplyPayloads.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <vector>

using namespace Game;
using System::Array;
using System::Ref;

namespace
{
using namespace ReplyPayloads;

void Ready() { ReadyHandlers(); }

void Fresh()
{
    ReplySink::Clear();
}

// ---- (4,1): 100 roles --------------------------------------------------------------------------

Bytes RoleBytes(uint16_t id)
{
    Writer w;
    w.U16(id).U8(0).U8(3).U16(20).U32(900).U16(20).U32(900);
    for (int i = 0; i < 5; ++i)
        w.U16(uint16_t(100 + i)).U16(uint16_t(i));
    for (int i = 0; i < 10; ++i)
        w.U16(uint16_t(10 + i));
    w.U8(2).U32(0).Raw(Bytes(29, 0));
    return w.b;
}

NetMessage RoleList()
{
    Writer w;
    w.U16(100).U16(100);
    for (uint16_t i = 0; i < 100; ++i)
        w.U16(i).Raw(RoleBytes(uint16_t(i + 1)));
    return Message(4, 1, w.b);
}

bool HandRole(Cursor& c, RoleRecord& r)
{
    if (c.Left() < 90)
        return false;
    r.roleId = c.Get<uint16_t>();
    r.flag = c.Get<uint8_t>();
    r.rank = c.Get<uint8_t>();
    r.level = c.Get<uint16_t>();
    r.exp = c.Get<uint32_t>();
    r.level2.Level = c.Get<uint16_t>();
    r.level2.Exp = c.Get<uint32_t>();
    r.skills = Array<RoleSkill>::New(5);
    for (RoleSkill& s : *r.skills)
    {
        s.skillId = c.Get<uint16_t>();
        s.skillLevel = c.Get<uint16_t>();
    }
    for (PrimaryAttrs* a : {&r.points, &r.base2})
    {
        a->attr1 = c.Get<uint16_t>();
        a->attr2 = c.Get<uint16_t>();
        a->attr4 = c.Get<uint16_t>();
        a->attr3 = c.Get<uint16_t>();
        a->attr5 = c.Get<uint16_t>();
    }
    r.step = c.Get<uint8_t>();
    r.value56 = c.Get<uint32_t>();
    r.bytes = Array<uint8_t>::New(29);
    std::memcpy(r.bytes->Data(), c.p, 29);
    c.p += 29;
    return true;
}

void BM_RoleList_Handler(benchmark::State& state)
{
    Ready();
    const NetMessage source = RoleList();
    for (auto _ : state)
    {
        NetMessage m = source;
        NetManager::OnMsg_4_1(m);
        Fresh();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 100);
}

void BM_RoleList_Hand(benchmark::State& state)
{
    Ready();
    const NetMessage source = RoleList();
    for (auto _ : state)
    {
        Cursor c = CursorOf(source);
        PlayerData* player = PlayerData::Instance();
        player->ResetRoles();
        player->SetRoleCapacity(c.Get<uint16_t>());
        const uint16_t count = c.Get<uint16_t>();
        for (uint16_t i = 0; i < count; ++i)
        {
            const uint8_t index = static_cast<uint8_t>(c.Get<uint16_t>());
            RoleRecord r{};
            if (!HandRole(c, r))
                break;
            if (index < PlayerData::kRoleSlots)
                player->SetRole(index, r, false);
        }
        RoleListFilter::Instance()->SetRolesChanged(1);
        Fresh();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 100);
}

// ---- 10,000 mixed state replies ----------------------------------------------------------------

std::vector<NetMessage> MixedReplies()
{
    std::vector<NetMessage> list;
    for (int i = 0; list.size() < 10000; ++i)
    {
        const uint16_t n = static_cast<uint16_t>(i);
        list.push_back(Message(4, 100, Writer().U32(1000u + n).U32(n).b));
        list.push_back(Message(4, 101, Writer().U8(i % 2 ? 13 : 22).U32(n).b));
        list.push_back(Message(4, 102, Writer().U16(uint16_t(n % 1024)).U8(uint8_t(n)).b));
        list.push_back(Message(4, 103, Writer().U8(uint8_t(1 + i % 2)).U16(uint16_t(1 + n % 8000)).b));
        list.push_back(Message(4, 104, Writer().U8(uint8_t(n % 100)).U16(uint16_t(1000 + n)).U16(n).b));
        list.push_back(Message(4, 105, Writer().U8(uint8_t((n + 50) % 100)).b));
        list.push_back(Message(6, 1, Writer().U32(0).U8(uint8_t(1 + i % 2)).U16(uint16_t(1 + n % 4000)).b));
        list.push_back(Message(6, 3, Writer().U16(uint16_t(n % 512)).U8(uint8_t(n)).b));
        list.push_back(Message(3, 62, Writer().U8(uint8_t(1 + n % 16)).U8(uint8_t(n)).b));
    }
    list.resize(10000);
    return list;
}

void BM_MixedState_Handlers(benchmark::State& state)
{
    Ready();
    const std::vector<NetMessage> source = MixedReplies();
    NetMessageQueue* queue = NetManager::Queue();
    for (auto _ : state)
    {
        for (const NetMessage& s : source)
        {
            NetMessage m = s;
            queue->HandlerAt(m.Main, m.Sub)(m);
        }
        Fresh();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

bool MainWindowActive()
{
    MainWindow* main = MainWindow::Find();
    return main && main->IsActive();
}

void HandMixed(const NetMessage& m)
{
    Cursor c = CursorOf(m);
    PlayerData* player = PlayerData::Instance();
    ConditionWatchCtrl* watch = ConditionWatchCtrl::Instance();
    switch (m.Main * 256 + m.Sub)
    {
        case 4 * 256 + 100:
        {
            const uint32_t a = c.Get<uint32_t>();
            const uint32_t b = c.Get<uint32_t>();
            watch->Check(16, a + b > player->GetCurrency1() ? 3 : 32);
            player->SetMainCurrency(a, b);
            Win77Ctrl::Instance()->RefreshCounts();
            if (MainWindowActive())
                MainWindow::Find()->RefreshPlayerInfo(false);
            break;
        }
        case 4 * 256 + 101:
        {
            const uint8_t kind = c.Get<uint8_t>();
            const uint32_t value = c.Get<uint32_t>();
            if (kind == 13)
            {
                player->SetCurrency3(value);
                watch->Check(11, static_cast<int32_t>(value));
                watch->Check(16, 31);
            }
            else if (kind == 22)
                player->SetAmount312(value);
            if (MainWindowActive())
                MainWindow::Find()->RefreshPlayerInfo(true);
            if (UIManager::IsShown(32))
                if (Win32View* view = Win32View::Find())
                    view->RefreshAmounts();
            if (UIManager::IsShown(71) && Win71Ctrl::Instance()->page == 0)
                Win71Ctrl::Instance()->ShowPendingNotice();
            if (UIManager::IsShown(78))
                Win77Ctrl::Instance()->RefreshWin78();
            break;
        }
        case 4 * 256 + 102:
        {
            const uint16_t position = c.Get<uint16_t>();
            player->SetFlagByte(position, c.Get<uint8_t>());
            break;
        }
        case 4 * 256 + 103:
        {
            const uint8_t result = c.Get<uint8_t>();
            const uint16_t flag = c.Get<uint16_t>();
            if (result == 2)
                player->ClearFlag(flag);
            else if (result == 1)
            {
                player->SetFlag(flag);
                watch->Check(1, flag);
                watch->Check(24, flag);
                Mod4Sub17Ctrl::Instance()->RebuildGroups();
            }
            watch->OnFlagChanged(result, flag);
            break;
        }
        case 4 * 256 + 104:
        {
            const uint8_t index = c.Get<uint8_t>();
            CounterEntry entry{};
            if (c.Left() >= 4)
            {
                entry.Id = c.Get<uint16_t>();
                entry.Value = c.Get<uint16_t>();
                player->SetCounterEntry(index, entry);
            }
            watch->OnCounterChanged(2, entry.Id, entry.Value);
            break;
        }
        case 4 * 256 + 105: player->ClearCounterAt(c.Get<uint8_t>()); break;
        case 6 * 256 + 1:
        {
            c.Get<uint32_t>();
            const uint8_t action = c.Get<uint8_t>();
            const uint16_t flag = c.Get<uint16_t>();
            player->SetFlagB(action, flag);
            player->UpdateStageStars();
            if (action == 1)
                watch->Check(14, flag);
            break;
        }
        case 6 * 256 + 3:
        {
            const uint16_t index = c.Get<uint16_t>();
            player->SetStepByte(index, c.Get<uint8_t>());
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
            break;
        }
        case 3 * 256 + 62:
        {
            const uint8_t position = c.Get<uint8_t>();
            const uint8_t value = c.Get<uint8_t>();
            if (position != 0)
                player->SetStageByte(position - 1, value);
            break;
        }
        default: break;
    }
}

void BM_MixedState_Hand(benchmark::State& state)
{
    Ready();
    const std::vector<NetMessage> source = MixedReplies();
    for (auto _ : state)
    {
        for (const NetMessage& m : source)
            HandMixed(m);
        Fresh();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

// ---- (6,2): the full flag blocks -----------------------------------------------------------------

NetMessage FlagBlocks()
{
    Ref<Array<uint8_t>> raw = Array<uint8_t>::New(2 * PlayerData::kFlagBBytes);
    for (int32_t i = 0; i < raw->GetLength(); ++i)
        (*raw)[i] = static_cast<uint8_t>(i * 7 + (i >> 3));
    Ref<Array<uint8_t>> z = PacketIO::Deflate(raw, 0, raw->GetLength());
    Writer w;
    w.U8(1).U16(static_cast<uint16_t>(z->GetLength())).Raw(Bytes(z->Data(), z->Data() + z->GetLength()));
    return Message(6, 2, w.b);
}

void BM_FlagBlocks_Handler(benchmark::State& state)
{
    Ready();
    const NetMessage source = FlagBlocks();
    for (auto _ : state)
    {
        NetMessage m = source;
        NetManager::OnMsg_6_2(m);
        Fresh();
    }
}

// zlib's uncompress, then the 512 step bytes and 512 second-flag bytes stored and the stars
// computed as the handler does.
void BM_FlagBlocks_UncompressAndStores(benchmark::State& state)
{
    Ready();
    const NetMessage source = FlagBlocks();
    std::vector<uint8_t> out(2 * PlayerData::kFlagBBytes);
    for (auto _ : state)
    {
        Cursor c = CursorOf(source);
        if (c.Get<uint8_t>() != 1)
            continue;
        const uint16_t n = c.Get<uint16_t>();
        uLongf size = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &size, c.p, n) != Z_OK || size < out.size())
            continue;
        PlayerData* player = PlayerData::Instance();
        for (int32_t i = 0; i < PlayerData::kStepBytes; ++i)
            player->SetStepByte(i, out[static_cast<size_t>(i)]);
        for (int32_t i = 0; i < PlayerData::kFlagBBytes; ++i)
            player->SetFlagBByte(i, out[static_cast<size_t>(PlayerData::kStepBytes + i)]);
        player->ComputeStageStars();
        Fresh();
    }
}

// ---- (3,1): 200 items ----------------------------------------------------------------------------

NetMessage Bag()
{
    Writer w;
    w.U16(200).U16(200);
    for (uint16_t i = 0; i < 200; ++i)
    {
        w.U16(i).U16(uint16_t(5000 + i)).U8(1).U8(0).U16(i).U16(0);
        for (int k = 0; k < 4; ++k)
            w.U8(uint8_t(k)).U8(0).U16(uint16_t(k * 10));
        w.U8(0).U8(0).U32(0).U8(0).Raw(Bytes(23, 0));
    }
    return Message(3, 1, w.b);
}

bool HandItem(Cursor& c, ItemRecord& e)
{
    if (c.Left() < 54)
        return false;
    e.itemId = c.Get<uint16_t>();
    e.quantity = c.Get<uint8_t>();
    e.markFlag = c.Get<uint8_t>();
    e.mainValues = Array<uint16_t>::New(2);
    for (uint16_t& v : *e.mainValues)
        v = c.Get<uint16_t>();
    e.extraAttrs = Array<ItemExtraValue>::New(4);
    for (ItemExtraValue& x : *e.extraAttrs)
    {
        x.attr = c.Get<uint8_t>();
        x.spare = c.Get<uint8_t>();
        x.value = c.Get<uint16_t>();
    }
    e.holder = c.Get<uint8_t>();
    e.bonus = c.Get<uint8_t>();
    e.value28 = c.Get<uint32_t>();
    e.bonusIndex = c.Get<uint8_t>();
    e.bytes = Array<uint8_t>::New(23);
    std::memcpy(e.bytes->Data(), c.p, 23);
    c.p += 23;
    return true;
}

void BM_Bag_Handler(benchmark::State& state)
{
    Ready();
    const NetMessage source = Bag();
    for (auto _ : state)
    {
        NetMessage m = source;
        NetManager::OnMsg_3_1(m);
        Fresh();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 200);
}

void BM_Bag_Hand(benchmark::State& state)
{
    Ready();
    const NetMessage source = Bag();
    for (auto _ : state)
    {
        Cursor c = CursorOf(source);
        PlayerData* player = PlayerData::Instance();
        player->SetExtraBagSlots(c.Get<uint16_t>());
        const uint16_t count = c.Get<uint16_t>();
        for (uint16_t i = 0; i < count; ++i)
        {
            const uint16_t slot = c.Get<uint16_t>();
            ItemRecord e{};
            if (!HandItem(c, e))
                break;
            player->SetEquipRecord(slot, e);
        }
        if (!Inventory::IsLoaded())
        {
            Inventory::Reload();
            Inventory::SetLoaded(true);
        }
        Fresh();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 200);
}

} // namespace

BENCHMARK(BM_RoleList_Handler);
BENCHMARK(BM_RoleList_Hand);
BENCHMARK(BM_MixedState_Handlers);
BENCHMARK(BM_MixedState_Hand);
BENCHMARK(BM_FlagBlocks_Handler);
BENCHMARK(BM_FlagBlocks_UncompressAndStores);
BENCHMARK(BM_Bag_Handler);
BENCHMARK(BM_Bag_Hand);

ZORVO_BENCHMARK_MAIN();
