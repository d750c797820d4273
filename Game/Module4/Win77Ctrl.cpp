#include "Game/Module4/Win77Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Log/GameLog.h"
#include "Game/MainScreen/MainWindow.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Module4/Module4Services.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"

#include <algorithm>
#include <string>

namespace Game
{
using namespace System;
using TextArgs::Text;

GAME_DEFINE_CLASS(Win77Ctrl)
{
}

namespace
{
GAME_REGISTER_CONTROLLER_RESETS(Win77Ctrl);
[[maybe_unused]] const bool gWin77Hooks = (GetResourceHooks().OpenWin78 = [](int32_t mode) { Win77Ctrl::Instance()->OpenWin78(mode); },
                                           GetGateHooks().Win77Active = [] { return Win77Ctrl::Instance()->GetActiveFlag(); }, true);

template<class View>
View* FindView(int32_t windowId)
{
    Ref<Object> window = UIManager::GetWindow(windowId);
    return window.Get() ? dynamic_cast<View*>(window.Get()) : nullptr;
}

void Log(const std::string& text) { GAME_LOG1(String::New(text)); }
} // namespace

Win77Face* Win77Face::Find() { return FindView<Win77Face>(Win77Ctrl::kWindow77); }
Win78Face* Win78Face::Find() { return FindView<Win78Face>(Win77Ctrl::kWindow78); }

void Win77Ctrl::SetActive(bool flag)
{
    if (flag == active)
        return;
    active = flag;
    BuildRows();
    CollectValueIds();
    RequestEntry();
    RefreshValues();
}

void Win77Ctrl::Prepare()
{
    if (!GameUtil::IsFlag1996Set())
        return;
    if (!built)
    {
        BuildRows();
        CollectValueIds();
        built = true;
    }
    RequestEntry();
}

void Win77Ctrl::OpenWin77(bool direct)
{
    if (direct)
        UIManager::Open(kWindow77);
    else
        UIManager::Navigate(kWindow77);
}

void Win77Ctrl::OpenWin78(int32_t mode)
{
    if (mode != 0)
        UIManager::Open(kWindow78);
    else
        UIManager::Navigate(kWindow78);
}

bool Win77Ctrl::TryGetEntry(int32_t index, Win77Entry& entry) const
{
    if (index < 0 || static_cast<size_t>(index) >= entryList.size())
        return false;
    entry = entryList[static_cast<size_t>(index)];
    return true;
}

const Win77Row* Win77Ctrl::RowOf(uint8_t id) const
{
    auto it = rows.find(id);
    return it != rows.end() ? &it->second : nullptr;
}

bool Win77Ctrl::IsRowUsed(uint8_t id) const
{
    if (active || GetEdition() == 4)
        return false;
    const Win77Row* row = RowOf(id);
    if (!row)
        return false;
    if (row->kind == 1)
        return PlayerData::Instance()->HasFlag(row->flagId);
    if (row->kind == 2)
    {
        // A value id the cache never answered has no count.
        auto it = pairValues.find(row->ValueId(0));
        return it != pairValues.end() && it->second.count > 1;
    }
    return false;
}

bool Win77Ctrl::HasRowDate(uint8_t id) const
{
    if (active)
        return false;
    const Win77Row* row = RowOf(id);
    if (!row || row->kind != 2)
        return false;
    auto it = dateValues.find(row->ValueId(1));
    return it != dateValues.end() && it->second.date > 0;
}

bool Win77Ctrl::IsEntryMarked(uint8_t id, bool isLast) const
{
    const Win77Row* row = RowOf(id);
    if (!row)
        return false;
    if (row->kind == 1 || row->kind == 2)
        return IsRowUsed(id) ? HasRowDate(id) : true;
    if (row->flagId == 0 || isLast)
        return false;
    return !PlayerData::Instance()->HasFlag(row->flagId);
}

void Win77Ctrl::RefreshWin77()
{
    if (!UIManager::IsShown(kWindow77))
        return;
    Prepare();
    if (IsComplete())
    {
        UIManager::Back();
        return;
    }
    if (Win77Face* view = Win77Face::Find())
        view->Refresh();
}

void Win77Ctrl::OnPointsChanged()
{
    if (UIManager::IsShown(kWindow78))
        RefreshValues();
    if (const Module4Services& services = GetModule4Services(); services.RefreshWin88)
        services.RefreshWin88();
}

void Win77Ctrl::RefreshWin78Header()
{
    if (!UIManager::IsShown(kWindow78))
        return;
    if (Win78Face* view = Win78Face::Find())
        view->RefreshHeader();
}

void Win77Ctrl::Reset()
{
    active = false;
    built = false;
    rows.clear();
    rowOrder.clear();
    entries.clear();
    pairIds.clear();
    pairValues.clear();
    dateValues.clear();
    dateIds.clear();
    entryList.clear();
}

void Win77Ctrl::BuildRows()
{
    rows.clear();
    rowOrder.clear();
    std::vector<Win77Row> taken;
    const Ref<List<Win77Row>> table = ConfigTables::GetPrivilegeTable();
    for (const Win77Row& row : *table)
        if (row.edition == GetEdition() && row.enabled == 1)
            taken.push_back(row);
    std::stable_sort(taken.begin(), taken.end(), [](const Win77Row& a, const Win77Row& b) { return a.value > b.value; });
    for (const Win77Row& row : taken)
    {
        if (rows.count(row.id) != 0)
        {
            Log("Privilege row " + std::to_string(row.id) + " repeated; the later one skipped");
            continue;
        }
        rows.emplace(row.id, row);
        rowOrder.push_back(row.id);
    }
}

void Win77Ctrl::CollectValueIds()
{
    pairIds.clear();
    dateIds.clear();
    const auto addOnce = [](std::vector<uint8_t>& ids, uint8_t id) {
        if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    };
    for (uint8_t id : rowOrder)
    {
        const Win77Row& row = rows.at(id);
        if (row.kind != 2)
            continue;
        addOnce(pairIds, row.ValueId(0));
        addOnce(dateIds, row.ValueId(1));
    }
}

void Win77Ctrl::RequestEntry()
{
    if (!ConfigTables::TryGetFeatureSetting(kSettingsRow, config))
        return;
    const Module4Services& services = GetModule4Services();
    if (!services.LoadEntry)
    {
        Log("Step entry not loaded: no module-15 entries");
        return;
    }
    services.LoadEntry(config.entryId, [](bool ok, const Module4EntryAnswer& entry) {
        Win77Ctrl::Instance()->OnEntryLoaded(ok, entry.available, entry.requirement);
    });
}

void Win77Ctrl::OnEntryLoaded(bool ok, bool entryAvailable, const std::vector<uint32_t>& requirement)
{
    if (!ok)
        return;
    available = entryAvailable;
    const uint32_t counterId = !requirement.empty() ? requirement[0] : 0;
    progress = PlayerData::Instance()->GetCounter(static_cast<uint16_t>(counterId)).Value;
    goal = requirement.size() > 2 ? static_cast<int32_t>(requirement[2]) : 0;
    steps = ConfigTables::GetStepRecord(config.stepListId);
    stepHead = steps.id;
    if (active || (dateIds.empty() && pairIds.empty()))
    {
        Rebuild();
        return;
    }
    FetchValues([] { Win77Ctrl::Instance()->Rebuild(); });
}

void Win77Ctrl::FetchValues(std::function<void()> then)
{
    // Each kind of value is asked only when some row needs it: an empty query answers false, which
    // would end the chain for privilege data of one kind only.
    auto fetchPairs = [then] {
        Win77Ctrl* self = Win77Ctrl::Instance();
        if (self->pairIds.empty())
        {
            then();
            return;
        }
        Mod4Sub106Ctrl::Instance()->QueryList106(self->pairIds, [then](bool ok, const PairEntries& values) {
            if (!ok)
                return;
            Win77Ctrl::Instance()->pairValues = values;
            then();
        });
    };
    if (dateIds.empty())
    {
        fetchPairs();
        return;
    }
    Mod4Sub106Ctrl::Instance()->QueryList130(dateIds, [fetchPairs](bool ok, const DateEntries& values) {
        if (!ok)
            return;
        Win77Ctrl::Instance()->dateValues = values;
        fetchPairs();
    });
}

void Win77Ctrl::RefreshValues()
{
    if (dateIds.empty() && pairIds.empty())
    {
        RunIfWin78Shown([this] { Rebuild(); });
        return;
    }
    FetchValues([] { Win77Ctrl::Instance()->RunIfWin78Shown([] { Win77Ctrl::Instance()->Prepare(); }); });
}

void Win77Ctrl::RunIfWin78Shown(const std::function<void()>& action)
{
    if (!UIManager::IsShown(kWindow78))
        return;
    Win78Face* view = Win78Face::Find();
    if (!view)
        return;
    action();
    view->RefreshList();
}

void Win77Ctrl::Rebuild()
{
    BuildStepReward();
    BuildEntries();
    UpdateMainButton();
}

void Win77Ctrl::BuildStepReward()
{
    if (progress >= goal)
        return;
    // A step beyond the list or a short record gives no step: the header stays.
    const StepItem* step = steps.ItemAt(progress);
    if (!step)
        return;
    const StepRecordRow record = ConfigTables::GetStepRecord(step->c);
    header.roleId = step->d;
    for (size_t i = 0; i < header.slots.size(); ++i)
    {
        const StepItem* item = record.ItemAt(10 + static_cast<int64_t>(i));
        if (!item || item->c == 0)
            continue;
        RewardSlot& slot = header.slots[i];
        slot.rowId = FindRowIdByValue(static_cast<uint16_t>(item->a));
        slot.label = Text(static_cast<int32_t>(item->b), item->a);
        slot.groupId = item->c;
        slot.flags = 0;
        if (Win77Row row; ConfigTables::TryGetPrivilegeRow(slot.rowId, row))
            slot.flags = row.MarkFlags();
    }
    if (const StepItem* item = record.ItemAt(5))
    {
        header.title = Text(static_cast<int32_t>(item->b));
        header.imageName = MakeImageName(item->c);
    }
}

Ref<String> Win77Ctrl::MakeImageName(uint16_t value)
{
    if (value == 0)
        return String::New(kImageNameZero);
    std::string name = kImageNamePattern;
    name.replace(name.find("{0}"), 3, std::to_string(value));
    return String::New(name);
}

uint16_t Win77Ctrl::FindRowIdByValue(uint16_t value) const
{
    for (uint8_t id : rowOrder)
        if (rows.at(id).value == value)
            return id;
    return kNoRow;
}

Ref<String> Win77Ctrl::GetStatusText(const Win77Row& row, bool isLast) const
{
    const auto status = [&row](int32_t i) { return static_cast<int32_t>(row.StatusTextId(i)); };
    if (active && row.kind != 0)
        return Text(status(0));
    const bool marked = IsEntryMarked(row.id, isLast);
    if (HasStepsLeft())
        return marked ? Text(status(0), row.value) : Text(status(1));
    return marked ? Text(status(2), row.value) : Text(status(3));
}

Win77Entry Win77Ctrl::MakeEntry(const Win77Row& row, bool isLast) const
{
    Win77Entry entry;
    entry.id = row.id;
    entry.extra = row.extra;
    entry.icon = row.icon;
    entry.flags = row.MarkFlags();
    entry.marked = IsEntryMarked(row.id, isLast);
    entry.third = String::New("");
    const bool full = active || (row.kind == 2 && (IsRowUsed(row.id) || HasRowDate(row.id))) || (row.kind != 1 && row.kind != 2);
    if (full)
    {
        entry.title = Text(static_cast<int32_t>(row.titleTextId), row.value);
        entry.status = GetStatusText(row, isLast);
        return entry;
    }
    const uint8_t edition = GetEdition();
    entry.title = edition == 3 || edition == 4 ? Text(static_cast<int32_t>(row.titleTextId), row.value)
                                               : Text(static_cast<int32_t>(row.titleTextId));
    entry.status = Text(static_cast<int32_t>(row.StatusTextId(0)));
    return entry;
}

void Win77Ctrl::BuildEntries()
{
    const Module4Services& services = GetModule4Services();
    if (services.PlatformReady && !services.PlatformReady())
    {
        Log("Privilege entries not built: the platform service is not ready");
        return;
    }
    entries.clear();
    entryList.clear();
    for (size_t i = 0; i < rowOrder.size(); ++i)
    {
        const Win77Entry entry = MakeEntry(rows.at(rowOrder[i]), i + 1 == rowOrder.size());
        entries[entry.id] = entry;
        entryList.push_back(entry);
    }
}

void Win77Ctrl::UpdateMainButton()
{
    if (!UIManager::IsShown(2))
        return;
    MainWindow* main = MainWindow::Find();
    if (!main)
        return;
    main->UpdateStepEntry(GameUtil::IsUnlocked(kUnlockId) && HasStepsLeft());
}
} // namespace Game
