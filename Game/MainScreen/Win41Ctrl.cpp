#include "Game/MainScreen/Win41Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Roles/RoleListFilter.h"
#include "Game/Text/GameText.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Game/UI/Hub/HubListening.h"
#include "Platform/Managed/ClassInfo.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_CLASS(MapPointSelection) {}
GAME_DEFINE_CLASS(Win41Ctrl) {}
// Tests start from a fresh controller, as with the recording ones.
[[maybe_unused]] static const bool gWin41CtrlReset = (ReplySink::AddSeamReset(&Win41Ctrl::Release), true);

namespace
{
constexpr int32_t kMapWindow = 41;
constexpr int32_t kSceneClearing = 5;
constexpr float kMarkerLift = 20;
} // namespace

MapRow MapPointSelection::GetMapRow() const { return ConfigTables::GetMapRow(row.id); }

void Win41Ctrl::Init()
{
    openMode = 0;
    categoryRoles.clear();
    selectedIndex = -1;
    categoryRoleIndex = 0;
    mapRoleIndex = 0;
    selection = System::New<MapPointSelection>();
    points.clear();
    if (System::Ref<System::Dictionary<uint16_t, Win41Row>> table = ConfigTables::Win41Rows())
        for (const auto& entry : *table)
            points.push_back(entry.Value);
    lockFlags.assign(points.size(), false);
    RefreshLocks();
    EventHub::Instance()->AddStateCodeListener(this);
    m_Listening = true;
}

void Win41Ctrl::OnRelease()
{
    StopHubListening<StateCode>(m_Listening, &EventHub::RemoveStateCodeListener, this);
}

void Win41Ctrl::Open(int32_t mode)
{
    openMode = mode;
    UIManager::Navigate(kMapWindow);
}

void Win41Ctrl::CloseMapWindow() { UIManager::Back(); }

void Win41Ctrl::RefreshLocks()
{
    lockFlags.assign(points.size(), false);
    PlayerData* player = PlayerData::Instance();
    for (size_t i = 0; i < points.size(); ++i)
    {
        const MapRow map = ConfigTables::GetMapRow(points[i].id);
        // The map's unlock flag; 0 = no condition.
        const uint16_t flag = ConfigTables::GetMapDetailRow(map.settingsId).value3;
        lockFlags[i] = flag != 0 && !player->HasFlag(flag);
    }
}

void Win41Ctrl::Select(int32_t index, bool showDetails)
{
    if (index < 0 || index >= int32_t(points.size()))
        return;
    if (lockFlags[size_t(index)])
    {
        ShowLockedMessage();
        return;
    }
    ApplySelection(index, showDetails);
}

void Win41Ctrl::ShowLockedMessage() { TextArgs::Notice(GameText::GetText(kLockedText)); }

ZorvoEngine::Vector2 Win41Ctrl::MarkerPositionOf(const Win41Row& row)
{
    // 32-bit division truncates toward zero.
    return ZorvoEngine::Vector2{float(row.value3.first / 1000), float(row.value3.second / 1000) + kMarkerLift};
}

void Win41Ctrl::ApplySelection(int32_t index, bool showDetails)
{
    selectedIndex = index;
    selection->index = index;
    selection->row = points[size_t(index)];
    selection->markerPosition = MarkerPositionOf(selection->row);
    selection->locked = lockFlags[size_t(index)];
    selection->showDetails = showDetails;
    EventHub::Instance()->DispatchSceneRecord(selection);
}

void Win41Ctrl::RebuildCategoryRoles()
{
    for (auto& [category, roles] : categoryRoles)
        roles.clear();
    for (const Win12SlotRecord& entry : Win12Ctrl::Instance()->GetOfferedEntries())
    {
        if (entry.category == 0)
            continue;
        std::vector<uint16_t>& roles = categoryRoles[entry.category];
        if (std::find(roles.begin(), roles.end(), entry.roleId) == roles.end())
            roles.push_back(entry.roleId);
    }
}

const std::vector<uint16_t>* Win41Ctrl::GetCategoryRoles(uint8_t category) const
{
    auto found = categoryRoles.find(category);
    return found == categoryRoles.end() ? nullptr : &found->second;
}

void Win41Ctrl::ShowCategoryRole(int32_t i)
{
    categoryRoleIndex = i;
    const uint8_t category = GetSelectedCategory();
    if (category == 0)
        return;
    const std::vector<uint16_t>* roles = GetCategoryRoles(category);
    if (!roles || i < 0 || i >= int32_t(roles->size()))
        return;
    if (const uint16_t id = (*roles)[size_t(i)]; id != 0)
        RoleListFilter::Instance()->OpenRoleView(id, 0);
}

void Win41Ctrl::ShowMapRole(int32_t i)
{
    mapRoleIndex = i;
    const MapRow map = ConfigTables::GetMapRow(GetSelectedPointId());
    if (!map.value9.Get() || i < 0 || i >= map.value9->GetLength())
        return;
    if (const uint32_t id = (*map.value9)[i]; id != 0)
        RoleListFilter::Instance()->OpenRoleView(uint16_t(id), 0);
}

void Win41Ctrl::Travel()
{
    if (!HasSelection())
        return;
    static const std::function<void()> close = &Win41Ctrl::CloseMapWindow;
    PlayerData::Instance()->GoToDestination(points[size_t(selectedIndex)].value7, close, nullptr);
}

void Win41Ctrl::OnSceneState(int32_t code)
{
    if (code == kSceneClearing)
        selectedIndex = -1;
}

uint16_t Win41Ctrl::GetSelectedPointId() const { return HasSelection() ? points[size_t(selectedIndex)].id : 0; }

uint8_t Win41Ctrl::GetSelectedCategory() const { return HasSelection() ? points[size_t(selectedIndex)].value6 : 0; }
} // namespace Game
