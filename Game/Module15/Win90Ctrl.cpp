#include "Game/Module15/Win90Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Module15/Win90Calls.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"

#include <algorithm>

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(Win90Ctrl) {}

namespace
{
constexpr int32_t kWin90Window = 90;
constexpr int32_t kButton22 = 11;
constexpr int32_t kButton65 = 33;

const bool gWin90Reset = (AccountResets::RegisterInstanceReset<Win90Ctrl>("Win90Ctrl"), true);

int32_t SlotKey(uint16_t edition, int32_t tab) { return edition * 10 + tab; }
} // namespace

Win90Task Win90Task::New()
{
    Win90Task t;
    t.text = String::Empty();
    return t;
}

void Win90Task::Fill(const FeatureListItem& item)
{
    values[1] = item.A();
    // The text's placeholders are resolved as it is fetched: the arguments go with the fetch.
    Ref<Array<Ref<String>>> args = Array<Ref<String>>::New(2);
    (*args)[0] = TextArgs::TextArg(item.A());
    (*args)[1] = TextArgs::TextArg(a);
    text = GameText::GetText(item.B(), args);
    rewardGroup = item.C();
    flagId = item.D();
}

void Win90Ctrl::Init()
{
    Singleton::Init();
    ResetGrids();
}

void Win90Ctrl::ResetGrids()
{
    if (Win90Calls* view = Win90Calls::Find())
        view->ResetView();
    pendingClaimKey = 0;
}

void Win90Ctrl::Reset()
{
    openRequested = false;
    mode = 0;
    loadingMode = 0;
    pendingClaimKey = 0;
    busy = false;
    columnTitles.clear();
    tabSlots.clear();
    state.Clear();
    stages.clear();
}

void Win90Ctrl::RefreshAll() { Refresh(true); }

void Win90Ctrl::Refresh(bool both)
{
    if (!LoginCtrl::Instance()->GetLoginState() || IsBusy())
        return;
    refreshBoth = both;
    if (!openRequested)
        mode = both ? 22 : 65;
    loadingMode = mode;
    busy = true;
    Ref<Win90Ctrl> self(this);
    Mod15Sub1Ctrl::Instance()->LoadEntry(
        loadingMode, [self](bool loaded, const ActivePackageRef& entry) { self->OnEntryLoaded(loaded, entry); });
}

void Win90Ctrl::Open(uint16_t entryId)
{
    RequestWaitCtrl* wait = RequestWaitCtrl::Instance();
    wait->Begin(RequestWaitKind::Local, 2, 0, true, nullptr);
    openRequested = true;
    mode = entryId;
    Refresh(false);
    wait->End(RequestWaitKind::Local, 2, 0);
}

void Win90Ctrl::OnEntryLoaded(bool loaded, const ActivePackageRef& entry)
{
    const uint16_t edition = loadingMode;
    if (loaded && entry)
    {
        const FeatureRow row = entry->GetRequirement();
        const RewardTierRow list = entry->GetRewardList();
        state.entry = entry;
        state.entryId = row.Key();
        state.listTag = static_cast<int16_t>(list.id);
        state.counterId = static_cast<uint16_t>(row.Param(0));
        state.param1 = row.Param(1);
        state.claimDay = row.Param(2);
        state.durationDays = row.Param(9);
        for (int32_t i = 0; i < 5; ++i)
            state.subEntryIds[static_cast<size_t>(i)] = row.Param(3 + i);
        stages.clear();
        const uint32_t counter = PlayerData::Instance()->GetCounter(state.counterId).Value;
        for (int32_t i = 0; list.tiers && i < list.tiers->GetLength(); ++i)
        {
            const FeatureListItem& item = (*list.tiers)[i];
            if (item.C() == 0)
                continue;
            Win90Task stage = Win90Task::New();
            stage.key = static_cast<uint16_t>(state.entryId * 100 + i);
            stage.values[0] = static_cast<int32_t>(counter);
            stage.Fill(item);
            stages.push_back(stage);
        }
        Grid& grid = GridOf(edition);
        for (int32_t tab = 0; tab < kTabs; ++tab)
        {
            const FeatureRow sub = ConfigTables::FindFeatureRowByKey(static_cast<uint16_t>(state.subEntryIds[static_cast<size_t>(tab)]));
            const uint16_t s = sub.Key();
            const Ref<Array<FeatureListItem>> items = ConfigTables::GetFeatureList(sub.ListId());
            const int32_t n = items->GetLength();
            auto textOf = [&](int32_t j) { return j < n ? (*items)[j].B() : 0; };
            columnTitles.emplace(tab, std::array<int32_t, 3>{textOf(9), textOf(19), textOf(30)});
            for (int32_t j = 0; j <= n - 2; ++j)
            {
                const FeatureListItem& item = (*items)[j];
                if (item.C() == 0)
                    continue;
                const int32_t column = j / 10;
                const int32_t index = j % 10;
                if (column >= kColumns)
                    break;
                Win90Task task = Win90Task::New();
                task.kind = static_cast<uint8_t>(sub.Param(3 * column));
                task.a = static_cast<uint8_t>(sub.Param(3 * column + 1));
                task.b = static_cast<uint8_t>(sub.Param(3 * column + 2));
                task.key = static_cast<uint16_t>(s * 100 + column * 10 + index);
                if (tab == 0 && j == 0)
                    grid[0][0].clear();
                if (index == 0)
                {
                    if (task.kind == 10)
                        SendCounterRequest(18, 2);
                    else if (task.kind == 16)
                        cache.GetQueried(16, task.a, task.b, true);
                }
                task.Fill(item);
                grid[static_cast<size_t>(tab)][static_cast<size_t>(column)][task.key] = task;
            }
        }
        if (openRequested && edition == mode)
        {
            UIManager::Navigate(kWin90Window, {static_cast<int32_t>(mode)});
            openRequested = false;
        }
        else
            UpdateHudDot(edition);
    }
    else
    {
        state.Clear();
        // A refused edition cannot be opened: the request is dropped.
        if (edition == mode)
            openRequested = false;
    }
    if (edition == 22)
        ShowHudButton22(loaded);
    else if (edition == 65)
        ShowHudButton65(loaded);
    busy = false;
    if (refreshBoth)
        Refresh(false);
}

void Win90Ctrl::EvaluateTask(Win90Task& task, bool refresh)
{
    if (task.key == 0)
    {
        task.state = -2;
        return;
    }
    CondValue v;
    if (task.kind == 16)
        v = cache.GetQueried(16, task.a, task.b, refresh);
    else if (task.a != 0)
        v = cache.GetCount(task.kind, task.a, refresh);
    else
        v = cache.GetPlayerValue(task.kind, static_cast<uint16_t>(task.values[1]));
    task.values[0] = v.value;
    if (v.IsUnresolved())
    {
        task.state = -1;
        return;
    }
    if (PlayerData::Instance()->HasFlag(task.flagId))
    {
        task.state = 2;
        return;
    }
    const uint32_t value = static_cast<uint32_t>(v.value);
    const uint32_t target = static_cast<uint32_t>(task.values[1]);
    if (task.kind == 1 || task.kind == 14)
        task.state = value == 1 ? 1 : 0;
    else if (task.kind == 10)
        task.state = value >= 1 && value <= target ? 1 : 0;
    else
        task.state = value >= target ? 1 : 0;
}

void Win90Ctrl::BuildTabSlots(uint16_t edition, int32_t tab)
{
    if (tab < 0 || tab >= kTabs)
        return;
    Win90TabSlots slots{};
    if (tab < state.GetUnlockedCount())
    {
        Grid& grid = GridOf(edition);
        for (int32_t c = 0; c < kColumns; ++c)
        {
            auto& column = grid[static_cast<size_t>(tab)][static_cast<size_t>(c)];
            const int32_t base = (edition + tab + 1) * 100 + c * 10;
            std::vector<Win90TaskSlot>& order = slotOrder;
            order.clear();
            size_t p = 0, q = 0;
            // The keys base, base + 1, ... in a row: the map holds them one after another.
            auto it = column.find(static_cast<uint16_t>(base));
            for (int32_t j = 0; j < static_cast<int32_t>(column.size()); ++j, ++it)
            {
                if (it == column.end() || it->first != static_cast<uint16_t>(base + j))
                    break;
                EvaluateTask(it->second, j == 0);
                Win90TaskSlot slot{it->second.key, 0};
                if (it->second.state == 1)
                {
                    slot.claimable = 1;
                    order.insert(order.begin() + static_cast<std::ptrdiff_t>(p), slot);
                    ++p;
                    ++q;
                }
                else if (it->second.state <= 0)
                {
                    order.insert(order.begin() + static_cast<std::ptrdiff_t>(q), slot);
                    ++q;
                }
                else
                    order.push_back(slot);
            }
            for (size_t k = 0; k < order.size() && k < 10; ++k)
                slots[static_cast<size_t>(c * 10) + k] = order[k];
        }
    }
    tabSlots[SlotKey(edition, tab)] = slots;
}

bool Win90Ctrl::TabHasClaimable(uint16_t edition, int32_t tab)
{
    BuildTabSlots(edition, tab);
    const Win90TabSlots* slots = GetTabSlots(edition, tab);
    return slots && std::any_of(slots->begin(), slots->end(), [](const Win90TaskSlot& s) { return s.claimable == 1; });
}

const Win90TabSlots* Win90Ctrl::GetTabSlots(uint16_t edition, int32_t tab) const
{
    auto it = tabSlots.find(SlotKey(edition, tab));
    return it != tabSlots.end() ? &it->second : nullptr;
}

const std::array<int32_t, 3>* Win90Ctrl::GetColumnTitles(int32_t tab) const
{
    auto it = columnTitles.find(tab);
    return it != columnTitles.end() ? &it->second : nullptr;
}

int32_t Win90Ctrl::GetTaskCount(int32_t tab, int32_t column) const
{
    if (tab < 0 || tab >= kTabs || column < 0 || column >= kColumns)
        return 0;
    return static_cast<int32_t>(GridOf(mode)[static_cast<size_t>(tab)][static_cast<size_t>(column)].size());
}

Win90Task Win90Ctrl::GetTask(int32_t tab, int32_t column, uint16_t key) const
{
    if (tab < 0 || tab >= kTabs || column < 0 || column >= kColumns)
        return Win90Task::New();
    const auto& dict = GridOf(mode)[static_cast<size_t>(tab)][static_cast<size_t>(column)];
    auto it = dict.find(key);
    return it != dict.end() ? it->second : Win90Task::New();
}

Win90Task Win90Ctrl::GetTaskAt(int32_t tab, int32_t column, int32_t index) const
{
    if (tab < 0 || tab >= kTabs)
        return Win90Task::New();
    return GetTask(tab, column, static_cast<uint16_t>(index + column * 10 + state.subEntryIds[static_cast<size_t>(tab)] * 100));
}

int32_t Win90Ctrl::TabOfKey(uint16_t key) const
{
    for (int32_t i = 0; i < kTabs; ++i)
        if (static_cast<uint16_t>(state.subEntryIds[static_cast<size_t>(i)]) == key / 100)
            return i;
    return 0;
}

Win90Task Win90Ctrl::GetTaskByKey(uint16_t key) const
{
    return GetTask(TabOfKey(key), (key % 100) / 10, key);
}

void Win90Ctrl::PutTaskByKey(const Win90Task& task) { StoreTask(TabOfKey(task.key), (task.key % 100) / 10, task); }

void Win90Ctrl::StoreTask(int32_t tab, int32_t column, const Win90Task& task)
{
    if (tab < 0 || tab >= kTabs || column < 0 || column >= kColumns)
        return;
    GridOf(mode)[static_cast<size_t>(tab)][static_cast<size_t>(column)][task.key] = task;
}

std::vector<Win90Task> Win90Ctrl::GetStageRecords() const { return stages; }

void Win90Ctrl::UpdateHudDot(uint16_t entryId)
{
    bool lit = false;
    for (int32_t tab = 0; tab < kTabs && !lit; ++tab)
        lit = TabHasClaimable(entryId, tab);
    if (entryId == 22)
        SetHudDot22(lit);
    else if (entryId == 65)
        SetHudDot65(lit);
}

bool Win90Ctrl::IsHudDot22Lit() const
{
    const MainWindow* main = MainWindow::Find();
    return main && main->IsDotActive(22);
}

bool Win90Ctrl::IsHudDot65Lit() const
{
    const MainWindow* main = MainWindow::Find();
    return main && main->IsDotActive(65);
}

void Win90Ctrl::SetHudDot22(bool lit)
{
    if (MainWindow* main = MainWindow::Find())
        main->SetDotActive(22, lit);
}

void Win90Ctrl::SetHudDot65(bool lit)
{
    if (MainWindow* main = MainWindow::Find())
        main->SetDotActive(65, lit);
}

void Win90Ctrl::ShowHudButton22(bool show)
{
    if (MainWindow* main = MainWindow::Find())
        if (main->HasEntryButtons())
            main->SetEntryButtonActive(kButton22, show && GameUtil::IsUnlocked(12));
}

void Win90Ctrl::ShowHudButton65(bool show)
{
    if (MainWindow* main = MainWindow::Find())
        if (main->HasEntryButtons())
            main->SetEntryButtonActive(kButton65, show && GameUtil::IsUnlocked(34));
}

bool Win90Ctrl::IsHudButton22Shown() const
{
    const MainWindow* main = MainWindow::Find();
    return main && main->IsEntryButtonActive(kButton22);
}

bool Win90Ctrl::IsHudButton65Shown() const
{
    const MainWindow* main = MainWindow::Find();
    return main && main->IsEntryButtonActive(kButton65);
}

void Win90Ctrl::OnTaskButton(int32_t code)
{
    if (code <= 0 || code % 2 == 0 || pendingClaimKey != 0)
        return;
    SendTaskClaim(static_cast<uint16_t>(code / 10));
}

void Win90Ctrl::SendTaskClaim(uint16_t key)
{
    pendingClaimKey = key;
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(key / 100);
    PacketIO::WriteByte(static_cast<uint8_t>((key % 100) / 10));
    PacketIO::WriteSByte(1);
    PacketIO::WriteByte(static_cast<uint8_t>(key % 10));
    NetManager::SendRequest(15, 4, true);
}

void Win90Ctrl::SendStageClaim()
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(state.entryId);
    NetManager::SendRequest(15, 4, true);
}

void Win90Ctrl::OnTaskClaimed()
{
    // A claim reply without a claim of ours changes nothing.
    if (pendingClaimKey == 0)
        return;
    Win90Task task = GetTaskByKey(pendingClaimKey);
    task.state = 2;
    PutTaskByKey(task);
    if (Win90Calls* view = Win90Calls::Find())
    {
        view->RefreshDots();
        view->RefreshList(0);
    }
    pendingClaimKey = 0;
}

void Win90Ctrl::OnStageClaimed()
{
    if (Win90Calls* view = Win90Calls::Find())
        view->DisableStageClaim();
}

void Win90Ctrl::InstallHooks()
{
    Mod15Sub1Ctrl::Hooks& hooks = Mod15Sub1Ctrl::GetHooks();
    for (uint16_t stage : {uint16_t{22}, uint16_t{65}})
        hooks.sub4[stage] = [](PacketBuffer&) { Win90Ctrl::Instance()->OnStageClaimed(); };
    for (uint16_t first : {uint16_t{23}, uint16_t{66}})
        for (uint16_t task = first; task < first + 5; ++task)
            hooks.sub4[task] = [](PacketBuffer&) { Win90Ctrl::Instance()->OnTaskClaimed(); };
    hooks.sub4Refused = [] {
        if (UIManager::IsShown(kWin90Window))
            Win90Ctrl::Instance()->ClearClaimState();
    };
}

void Win90Ctrl::ClearClaimState()
{
    pendingClaimKey = 0;
    busy = false;
}

void Win90Ctrl::SetCounter(uint16_t counter, int32_t value)
{
    cache.Set(counter * 100 + 10, CondValue(10, value));
}

void Win90Ctrl::SendCounterRequest(uint16_t counter, uint8_t kind)
{
    PacketIO::BeginRequest();
    PacketIO::WriteByte(kind);
    PacketIO::WriteUInt16(counter);
    NetManager::SendRequest(15, 101, true);
}
} // namespace Game
