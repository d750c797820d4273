#include "Game/Module3/Mod3Sub60Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/Foundation/SeamWindows.h"
#include "Game/Module3/Win59View.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/Hub/EventHub.h"

#include <algorithm>

namespace Game
{
using namespace System;
using namespace TextArgs;

namespace
{
// The hand-in's two refusals of its own: not open now, and the entry handed in already.
constexpr int32_t kNotOpenText = 100612;
constexpr int32_t kHandedInText = 100613;

std::vector<HandInRow> HandInListOf(uint16_t key, bool& found)
{
    found = false;
    std::vector<HandInRow> rows;
    Ref<Dictionary<uint16_t, Ref<List<HandInRow>>>> table = ConfigTables::GetWin91EntryLists();
    Ref<List<HandInRow>> list;
    if (table && table->TryGetValue(key, list) && list)
    {
        found = true;
        for (int32_t i = 0; i < list->Count(); ++i)
            rows.push_back((*list)[i]);
    }
    return rows;
}

bool HandInDone(const HandInRow& row) { return PlayerData::Instance()->HasFlag(row.doneFlagId); }
bool HandInAffordable(const HandInRow& row) { return GameUtil::CountItem(row.GetCostItemId()) >= row.GetCostCount(); }
} // namespace

Mod3Sub60Ctrl::Hooks& Mod3Sub60Ctrl::GetHooks()
{
    static Hooks hooks;
    return hooks;
}

bool Mod3Sub60Ctrl::CompareRows(const HandInRow& a, const HandInRow& b)
{
    const bool doneA = HandInDone(a), doneB = HandInDone(b);
    if (doneA != doneB)
        return !doneA;
    if (!doneA)
    {
        const bool affordA = HandInAffordable(a), affordB = HandInAffordable(b);
        if (affordA != affordB)
            return affordA;
    }
    return a.order < b.order;
}

void Mod3Sub60Ctrl::SortScene()
{
    // The order of CompareRows with each row's done flag and affordability asked once, not at
    // every comparison (each asks the player's flags and counts the bag).
    struct Keyed
    {
        bool done;
        bool affordable;
        uint8_t order;
        size_t at;
    };
    std::vector<Keyed> keys;
    keys.reserve(sceneRows.size());
    for (size_t i = 0; i < sceneRows.size(); ++i)
    {
        const bool done = HandInDone(sceneRows[i]);
        keys.push_back({done, !done && HandInAffordable(sceneRows[i]), sceneRows[i].order, i});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        if (a.done != b.done)
            return !a.done;
        if (!a.done && a.affordable != b.affordable)
            return a.affordable;
        return a.order < b.order;
    });
    std::vector<HandInRow> sorted;
    sorted.reserve(sceneRows.size());
    for (const Keyed& k : keys)
        sorted.push_back(sceneRows[k.at]);
    sceneRows = std::move(sorted);
}

void Mod3Sub60Ctrl::Load(uint16_t sceneKey, std::function<void(bool)> callback)
{
    // A new scene key is looked up again as a first load.
    if (loaded && sceneKey != loadedKey)
    {
        loaded = false;
        countsReady = false;
    }
    if (!loaded)
    {
        onLoaded = std::move(callback);
        bool common = false;
        std::vector<HandInRow> commonList = HandInListOf(0, common);
        if (common)
            commonRows = std::move(commonList);
        sceneRows = HandInListOf(sceneKey, loaded);
        loadedKey = sceneKey;
        if (loaded)
            SortScene();
        QueryGroupCounts([](bool ok) { Mod3Sub60Ctrl::Instance()->OnLoadCounts(ok); });
        return;
    }
    if (!sceneRows.empty())
        SortScene();
    if (!countsReady)
    {
        onReady = std::move(callback);
        return;
    }
    if (callback)
        callback(true);
}

int32_t Mod3Sub60Ctrl::GetActiveCount() const { return static_cast<int32_t>(ActiveRows().size()); }

HandInRow Mod3Sub60Ctrl::GetActiveRow(int32_t index) const
{
    const std::vector<HandInRow>& rows = ActiveRows();
    if (index < 0 || static_cast<size_t>(index) >= rows.size())
        return NewRecord<HandInRow>();
    return rows[static_cast<size_t>(index)];
}

Ref<String> Mod3Sub60Ctrl::GetHeaderText(bool common) const
{
    const std::vector<HandInRow>& rows = common ? commonRows : sceneRows;
    return rows.empty() ? String::Empty() : Text(static_cast<int32_t>(rows.front().GetHeaderTextId()));
}

uint8_t Mod3Sub60Ctrl::GroupNumber() const { return sceneRows.empty() ? 0 : sceneRows.front().GetGroupNumber(); }

int32_t Mod3Sub60Ctrl::GetGroupCounter() const { return PlayerData::Instance()->GetGroupCounter(GroupNumber()); }

int32_t Mod3Sub60Ctrl::GetGroupLimit() const { return static_cast<int32_t>(Mod3Sub30Ctrl::Instance()->GetCountB(kGroupEntry)); }

bool Mod3Sub60Ctrl::IsGroupLimitReached() const { return GetGroupCounter() >= GetGroupLimit(); }

void Mod3Sub60Ctrl::QueryGroupCounts(std::function<void(bool)> callback)
{
    if (countsReady)
        return;
    // Without a scene list there is no group to ask for.
    if (sceneRows.empty())
    {
        if (callback)
            callback(false);
        return;
    }
    Mod3Sub30Ctrl::Instance()->QueryOne(
        kGroupEntry, [callback](bool ok, const Ref<Array<uint8_t>>&) { if (callback) callback(ok); }, true, GroupNumber());
}

void Mod3Sub60Ctrl::OnLoadCounts(bool ok)
{
    if (!onLoaded)
        return;
    countsReady = ok;
    std::function<void(bool)> loadedCallback = onLoaded;
    loadedCallback(ok && loaded);
    if (onReady)
    {
        std::function<void(bool)> ready = std::move(onReady);
        onReady = nullptr;
        ready(countsReady);
    }
}

void Mod3Sub60Ctrl::OnGroupCounts(bool ok)
{
    countsReady = ok;
    if (!ok)
        return;
    GameUtil::ShowDialog3(Text(21682), Text(21683, Mod3Sub30Ctrl::Instance()->GetCountA(kGroupEntry)), String::Empty(), nullptr,
                          String::Empty(), [] { Mod3Sub60Ctrl::Instance()->ConfirmGroupAction(); }, 4);
}

void Mod3Sub60Ctrl::ConfirmGroupAction()
{
    Mod3Sub30Ctrl::Instance()->UseSimple(kGroupEntry, [](bool ok) {
        if (ok)
            Mod3Sub60Ctrl::Instance()->HandleResult(1);
    }, GroupNumber());
}

void Mod3Sub60Ctrl::AskGroupAction()
{
    countsReady = false;
    QueryGroupCounts([](bool ok) { Mod3Sub60Ctrl::Instance()->OnGroupCounts(ok); });
}

bool Mod3Sub60Ctrl::GetMarkerState()
{
    if (countsReady)
        return IsGroupLimitReached();
    const uint16_t key = GetHooks().sceneId ? GetHooks().sceneId() : 0;
    Load(key, [](bool ok) {
        if (!ok)
            return;
        if (const auto& refresh = GetHooks().refreshUnits)
            refresh(kMarkerUnitKind);
        else
            RecordCall("SceneUnitManager", "RefreshUnitsOfKind", kMarkerUnitKind);
    });
    return true;
}

void Mod3Sub60Ctrl::HandIn(int32_t index)
{
    const HandInRow row = GetActiveRow(index);
    if (HandInDone(row))
    {
        HandleResult(3);
        return;
    }
    if (!HandInAffordable(row))
    {
        HandleResult(4);
        return;
    }
    PacketIO::WriteUInt16(row.id);
    NetManager::SendRequest(3, 60, true);
}

void Mod3Sub60Ctrl::GoToSource(int32_t index)
{
    PlayerData::Instance()->GoToDestination(GetActiveRow(index).GetDestinationId(), nullptr, nullptr);
}

void Mod3Sub60Ctrl::ShowTierLock(int32_t index)
{
    GameUtil::ShowDialog(Text(21048), Text(21685, GetActiveRow(index).GetRequiredTier()), Text(20004),
                         [] { UIManager::Navigate(83, {}); }, 4);
}

void Mod3Sub60Ctrl::HandleResult(uint8_t code)
{
    switch (code)
    {
    case 1:
        RefreshView();
        if (const auto& refresh = GetHooks().refreshUnits)
            refresh(kMarkerUnitKind);
        else
            RecordCall("SceneUnitManager", "RefreshUnitsOfKind", kMarkerUnitKind);
        break;
    case 2: NoticeText(kNotOpenText); break;
    case 3: NoticeText(kHandedInText); break;
    case 4: NoticeText(69872); break;
    case 5: NoticeText(38124); break;
    default: break;
    }
}

void Mod3Sub60Ctrl::OnHandInReply(PacketBuffer& payload) { HandleResult(PacketIO::ReadByte(payload)); }

void Mod3Sub60Ctrl::OnCountersReply(PacketBuffer& payload)
{
    Ref<Array<uint8_t>> bytes = Array<uint8_t>::New(PlayerData::kStageBytes);
    for (uint8_t& b : *bytes)
        b = PacketIO::ReadByte(payload);
    PlayerData::Instance()->CopyStageTable(bytes, 0);
}

void Mod3Sub60Ctrl::OnCounterReply(PacketBuffer& payload)
{
    const uint8_t position = PacketIO::ReadByte(payload);
    const uint8_t value = PacketIO::ReadByte(payload);
    if (position != 0)
        PlayerData::Instance()->SetStageByte(position - 1, value);
}

void Mod3Sub60Ctrl::RefreshView()
{
    if (Win59View* view = Win59View::Find())
        view->Refresh();
}

void Mod3Sub60Ctrl::AddHubListener(IEventListener<WindowEvent>* listener) { EventHub::Instance()->AddWindowEventListener(listener); }

void Mod3Sub60Ctrl::RemoveHubListener(IEventListener<WindowEvent>* listener)
{
    if (EventHub::HasInstance())
        EventHub::Instance()->RemoveWindowEventListener(listener);
}

void Mod3Sub60Ctrl::ClearState()
{
    loaded = false;
    countsReady = false;
    onLoaded = nullptr;
    onReady = nullptr;
    tab = 0;
    sceneRows.clear();
    commonRows.clear();
    loadedKey = 0;
}

GAME_DEFINE_CLASS(Mod3Sub60Ctrl) {}
[[maybe_unused]] static const bool gMod3Sub60CtrlReset = (ReplySink::AddSeamReset(&Mod3Sub60Ctrl::Release),
                                                          PeriodicResets::Register("Mod3Sub60Ctrl",
                                                                                   [] {
                                                                                       if (Mod3Sub60Ctrl::HasInstance())
                                                                                           Mod3Sub60Ctrl::Instance()->ClearState();
                                                                                   }),
                                                          true);
} // namespace Game
