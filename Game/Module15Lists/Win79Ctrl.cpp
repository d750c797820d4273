#include "Game/Module15Lists/Win79Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/AccountResets.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module15Lists/Mod15Sub1Ctrl.h"
#include "Game/Module15Lists/Win79View.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/GameUi.h"
#include "Runtime/Utilities/Log.h"

namespace Game
{
Hook<int32_t()>& Win79Ctrl::ConfiguredItemCount()
{
    static Hook<int32_t()> count{"Win79Ctrl", "ConfiguredItemCount"};
    return count;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kConfiguredItemCountMade = (Win79Ctrl::ConfiguredItemCount(), true);

void Win79Ctrl::RefreshWin79()
{
    if (!UIManager::IsShown(kWindowId))
        return;
    if (Win79View* view = Win79View::Find())
        view->Refresh();
}

void Win79Ctrl::TryShow(uint32_t value)
{
    PlayerData* player = PlayerData::Instance();
    const GateHooks& gates = GetGateHooks();
    const bool configured = ConfiguredItemCount() && ConfiguredItemCount()() != 0;
    const bool win77Active = gates.Win77Active && gates.Win77Active();
    bool ok = value != 0 && player->HasFlag(kFeatureFlag) && configured && !win77Active;
    if (ok)
    {
        const Win79Row row = ConfigTables::FindLinkRow(kEntryId);
        const uint16_t flag = row.values && row.values->GetLength() > 0 ? static_cast<uint16_t>((*row.values)[0]) : 0;
        ok = player->HasFlag(flag);
    }
    if (!ok)
    {
        LogString("Window 79 is not offered (" + std::to_string(value) + ").");
        return;
    }
    m_Value = value;
    Mod15Sub1Ctrl::Instance()->LoadEntry(kEntryId, [](bool loaded, const ActivePackageRef&) {
        if (loaded)
            UIManager::Navigate(kWindowId, {});
    });
}

void Win79Ctrl::AddEntry(uint8_t key, const Win79WireEntry& entry)
{
    if (!m_Entries.emplace(key, entry).second)
        LogString("Window 79 already holds an entry under key " + std::to_string(key) + ".");
}

bool Win79Ctrl::TryGetEntry(uint8_t key, Win79WireEntry& entry) const
{
    auto it = m_Entries.find(key);
    if (it == m_Entries.end())
        return false;
    entry = it->second;
    return true;
}

void Win79Ctrl::Reset()
{
    m_Entries.clear();
    m_Value = 0;
}

GAME_DEFINE_CLASS(Win79Ctrl) {}
[[maybe_unused]] static const bool gWin79CtrlReset = (ReplySink::AddSeamReset(&Win79Ctrl::Release),
                                                       PeriodicResets::Register("Win79Ctrl",
                                                                                [] {
                                                                                    if (Win79Ctrl::HasInstance())
                                                                                        Win79Ctrl::Instance()->Reset();
                                                                                }),
                                                       true);
void Win79Ctrl::RefreshMainWindowMarks() { RecordCall("Win79Ctrl", "RefreshMainWindowMarks"); }
} // namespace Game
