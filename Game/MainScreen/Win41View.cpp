#include "Game/MainScreen/Win41View.h"

#include "Game/Foundation/ReplyArgs.h"
#include "Game/Text/GameGeometry.h"

#include <cmath>

namespace Game
{
namespace
{
// While a UI reports window 41 loaded without its class: no icons, a touched row recorded.
class Win41ViewRecorder final : public Win41View
{
public:
    const MapUnitIcon* GetUnitIcon(int32_t) const override { return nullptr; }
    void OnUnitRowClicked(uint8_t source, uint16_t id, float x, float y) override
    {
        RecordCall("Win41View", "OnUnitRowClicked", source, id, x, y);
    }
};
Win41ViewRecorder gWin41ViewRecorder;
} // namespace

Win41View* Win41View::Find() { return FindInstalled(41, gWin41ViewRecorder); }

int32_t Win41View::CompareIconsBySortKey(const MapUnitIcon& a, const MapUnitIcon& b)
{
    return a.sortKey > b.sortKey ? 1 : a.sortKey < b.sortKey ? -1 : 0;
}

ZorvoEngine::Vector2 Win41View::FieldIconPosition(float x, float z, float fieldScale)
{
    return ZorvoEngine::Vector2{x * fieldScale, z * fieldScale};
}

ZorvoEngine::Vector2 Win41View::RoomIconPosition(float x, float z, float cellSize)
{
    const float perUnit = cellSize / kRoomSize;
    const float half = kRoomSize / 2;
    return ZorvoEngine::Vector2{(x - half) * perUnit + cellSize, (z - half) * perUnit + cellSize};
}

ZorvoEngine::Vector2 Win41View::CenterWorldMapOnMarker(ZorvoEngine::Vector2 picture, ZorvoEngine::Vector2 viewport,
                                                       ZorvoEngine::Vector2 marker)
{
    const auto axis = [](float size, float view, float m) {
        const float limit = std::fabs(size - view) / 2;
        if (std::fabs(m) <= limit)
            return -m;
        return m > 0 ? -limit : limit;
    };
    return ZorvoEngine::Vector2{axis(picture.x, viewport.x, marker.x), axis(picture.y, viewport.y, marker.y)};
}

ZorvoEngine::Vector2 Win41View::CenterOnPlayer(ZorvoEngine::Vector2 marker, float contentAngle, float mapScale,
                                               ZorvoEngine::Vector2 viewportCentre)
{
    const ZorvoEngine::Vector2 turned = GameUtil::RotateByDegrees(marker.x, marker.y, contentAngle);
    return ZorvoEngine::Vector2{viewportCentre.x - turned.x * mapScale, viewportCentre.y - turned.y * mapScale};
}

Win41View::RoomGrid Win41View::LayoutRooms(const std::vector<RoomRecord>& records, float cellSize)
{
    constexpr uint8_t kHiddenRoom = 99;
    RoomGrid grid;
    grid.cells.resize(kRoomCells);
    float largestX = 0, largestY = 0, smallestX = 0, smallestY = 0;
    for (size_t i = 0; i < records.size() && i < size_t(kRoomCells); ++i)
    {
        const RoomRecord& record = records[i];
        RoomCell& cell = grid.cells[i];
        if (record.hidden == kHiddenRoom)
            continue;
        cell.shown = true;
        cell.pictureKind = record.pictureKind >= 1 && record.pictureKind <= 6 ? record.pictureKind : 4;
        cell.angle = -float(record.rotation);
        const float x = cellSize * float(record.code / 100);
        const float y = cellSize * float(record.code % 100);
        cell.position = ZorvoEngine::Vector2{x, y};
        // 0 stands for unset: a first value always replaces it.
        if (x > largestX || largestX == 0)
            largestX = x;
        if (y > largestY || largestY == 0)
            largestY = y;
        if (x < smallestX || smallestX == 0)
            smallestX = x;
        if (y < smallestY || smallestY == 0)
            smallestY = y;
    }
    grid.smallest = ZorvoEngine::Vector2{smallestX, smallestY};
    grid.largest = ZorvoEngine::Vector2{largestX, largestY};
    grid.contentSize = ZorvoEngine::Vector2{largestX + cellSize, largestY + cellSize};
    return grid;
}
} // namespace Game
