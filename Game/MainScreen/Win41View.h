#pragma once
// The map window (window 41) as the unit-list rows reach it: the unit icons of the area map's current
// layout and a touched row. The window (Win41Window, Game/MainScreen/Map) installs itself while it is
// loaded; Find answers it, a stand-in that records the calls while a UI reports the window loaded
// without its class (the tests' recording UI), else null. The map's arithmetic stands here too.

#include "Game/Foundation/InstalledView.h"
#include "Game/MainScreen/MapEntry.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <vector>

namespace Game
{
// A unit or scene object with a map icon, placed on one of the area map's two layouts.
struct MapUnitIcon : MapEntry
{
    // 1 the field map, 2 the room grid.
    int32_t layout = 0;
    // The icon's anchored place on the map.
    float mapX = 0, mapY = 0;

    const System::Ref<System::String>& GetIconName() const { return iconName; }
    const System::Ref<System::String>& GetName() const { return displayName; }
    uint16_t GetId() const { return id; }
    uint8_t GetSource() const { return source; }
    uint8_t GetSortKey() const { return sortKey; }
    ZorvoEngine::Vector3 GetMapPosition() const { return ZorvoEngine::Vector3{mapX, mapY, 0}; }
};

class Win41View : public InstalledView<Win41View>
{
public:
    // The view while window 41 is loaded, else null.
    static Win41View* Find();

    // The icon at list position i of the current layout; null beyond the list or in another mode.
    virtual const MapUnitIcon* GetUnitIcon(int32_t i) const = 0;
    // A unit-list row was touched: the walk-target marker goes to (x, y) and the player walks to it.
    virtual void OnUnitRowClicked(uint8_t source, uint16_t id, float x, float y) = 0;

    // ---- The map's arithmetic ----
    // A room covers 45 x 45 ground units; the grid has at most 20 cells.
    static constexpr float kRoomSize = 45.0f;
    static constexpr int32_t kRoomCells = 20;
    // By sort key, ascending: 1 when a is larger, -1 when smaller, 0 when equal.
    static int32_t CompareIconsBySortKey(const MapUnitIcon& a, const MapUnitIcon& b);
    // A unit's anchored place: the field map scales its ground place; the room grid puts a place
    // inside room (1, 1) into the cell centred at (cellSize, cellSize).
    static ZorvoEngine::Vector2 FieldIconPosition(float x, float z, float fieldScale);
    static ZorvoEngine::Vector2 RoomIconPosition(float x, float z, float cellSize);
    // The picture's anchored place that centres the marker as far as the picture reaches.
    static ZorvoEngine::Vector2 CenterWorldMapOnMarker(ZorvoEngine::Vector2 picture, ZorvoEngine::Vector2 viewport,
                                                       ZorvoEngine::Vector2 marker);
    // The content's anchored place that puts the player marker (turned by the content's z angle and
    // scaled by the map scale) on the viewport's centre.
    static ZorvoEngine::Vector2 CenterOnPlayer(ZorvoEngine::Vector2 marker, float contentAngle, float mapScale,
                                               ZorvoEngine::Vector2 viewportCentre);

    // One room cell of the grid as the current map's room records place it.
    struct RoomCell
    {
        bool shown = false;
        // Picture kind 1-6 (any other kind draws 4).
        uint8_t pictureKind = 4;
        ZorvoEngine::Vector2 position{0, 0};
        // The cell's z angle: minus the record's rotation.
        float angle = 0;
    };
    struct RoomGrid
    {
        std::vector<RoomCell> cells; // always kRoomCells
        // The smallest and largest room places (0: unset) and the content's size.
        ZorvoEngine::Vector2 smallest{0, 0};
        ZorvoEngine::Vector2 largest{0, 0};
        ZorvoEngine::Vector2 contentSize{0, 0};
    };
    // The room records of the current map in table order (code = grid column * 100 + row, byte 3 =
    // 99 hides the room, byte 5 the picture kind, the u16 at 6 the rotation); records beyond the
    // 20th are left out.
    struct RoomRecord
    {
        uint16_t code = 0;
        uint8_t hidden = 0;
        uint8_t pictureKind = 0;
        uint16_t rotation = 0;
    };
    static RoomGrid LayoutRooms(const std::vector<RoomRecord>& records, float cellSize);
};
} // namespace Game
