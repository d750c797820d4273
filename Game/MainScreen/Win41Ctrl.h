#pragma once
// The map feature's controller (window 41): the world-map points of the tables with their lock
// flags, the selection (announced on event-hub channel 16), the roles offered per point category,
// opening the map on one of its tabs and travelling to the selected point.

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/Observable.h"
#include "Game/Foundation/Singleton.h"
#include "Game/UI/Hub/HubRecords.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Game
{
struct MapRow;

// The selected point as the map window shows it; one object, overwritten by every selection.
class MapPointSelection final : public SceneRecord
{
    ZORVO_CLASS(MapPointSelection, SceneRecord)

public:
    int32_t index = -1;
    bool locked = false;
    bool showDetails = false;
    Win41Row row{};
    ZorvoEngine::Vector2 markerPosition{0, 0};

    bool IsLocked() const { return locked; }
    void SetLocked(bool value) { locked = value; }
    bool GetShowDetails() const { return showDetails; }
    void SetShowDetails(bool value) { showDetails = value; }
    const Win41Row& GetRow() const { return row; }
    void SetRow(const Win41Row& value) { row = value; }
    ZorvoEngine::Vector2 GetMarkerPosition() const { return markerPosition; }
    void SetMarkerPosition(ZorvoEngine::Vector2 value) { markerPosition = value; }
    // The map row of the point's id.
    MapRow GetMapRow() const;
};

class Win41Ctrl final : public Singleton<Win41Ctrl>, public IEventListener<StateCode>
{
    ZORVO_CLASS(Win41Ctrl, Singleton<Win41Ctrl>)

public:
    static constexpr int32_t kLockedText = 21331;

    // 1 the world map, 2 the area map; 0 until the first open.
    int32_t openMode = 0;
    int32_t selectedIndex = -1;
    int32_t categoryRoleIndex = 0;
    int32_t mapRoleIndex = 0;
    System::Ref<MapPointSelection> selection;
    std::vector<Win41Row> points;
    std::map<uint8_t, std::vector<uint16_t>> categoryRoles;
    std::vector<bool> lockFlags;

    void Init() override;
    // Off channel 7 (when the hub still exists).
    void OnRelease() override;

    // Stores the tab and navigates to window 41 (the window reads the tab when it is shown).
    void Open(int32_t mode);
    static void CloseMapWindow();
    void RefreshLocks();
    // A locked point answers text 21331; an index outside the points does nothing.
    void Select(int32_t index, bool showDetails);
    static void ShowLockedMessage();
    void ApplySelection(int32_t index, bool showDetails);
    void RebuildCategoryRoles();
    // Null when the category has no list.
    const std::vector<uint16_t>* GetCategoryRoles(uint8_t category) const;
    void ShowCategoryRole(int32_t i);
    void ShowMapRole(int32_t i);
    void Travel();
    void OnSceneState(int32_t code);
    void OnEvent(const StateCode& code) override { OnSceneState(static_cast<int32_t>(code)); }

    int32_t GetOpenMode() const { return openMode; }
    int32_t GetSelectedIndex() const { return selectedIndex; }
    int32_t GetCategoryRoleIndex() const { return categoryRoleIndex; }
    int32_t GetMapRoleIndex() const { return mapRoleIndex; }
    const std::vector<Win41Row>& GetPoints() const { return points; }
    const std::vector<bool>& GetLockFlags() const { return lockFlags; }
    // 0 while nothing is selected.
    uint16_t GetSelectedPointId() const;
    uint8_t GetSelectedCategory() const;

    // The map marker stands 20 units above the point, each coordinate truncated to whole units.
    static ZorvoEngine::Vector2 MarkerPositionOf(const Win41Row& row);

private:
    bool HasSelection() const { return selectedIndex >= 0 && selectedIndex < int32_t(points.size()); }
    bool m_Listening = false;
};
} // namespace Game
