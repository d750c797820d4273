// The map window's arithmetic: room cells from their grid codes, unit icons on both layouts, the
// world map centred on its marker, the area map centred on the player, and the icons' order.

#include "Game/MainScreen/Win41View.h"
#include "Game/Text/GameGeometry.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using Vector2 = ZorvoEngine::Vector2;
constexpr float kCell = 60;

void ExpectAt(Vector2 got, float x, float y, const char* what)
{
    EXPECT_NEAR(got.x, x, 1e-4f) << what;
    EXPECT_NEAR(got.y, y, 1e-4f) << what;
}

TEST(Win41LayoutTest, RoomCellsStandAtTheirGridCodesAndHiddenRoomsLeaveTheirCellEmpty)
{
    std::vector<Win41View::RoomRecord> records = {{203, 0, 2, 90}, {101, 99, 1, 0}, {102, 0, 9, 0}};
    for (uint16_t code = 0; code < 20; ++code)
        records.push_back({uint16_t(301 + code), 0, 1, 0}); // beyond the 20th record: left out
    const Win41View::RoomGrid grid = Win41View::LayoutRooms(records, kCell);
    ASSERT_EQ(grid.cells.size(), 20u);
    ExpectAt(grid.cells[0].position, 2 * kCell, 3 * kCell, "code 203");
    EXPECT_FLOAT_EQ(grid.cells[0].angle, -90);
    EXPECT_EQ(grid.cells[0].pictureKind, 2);
    EXPECT_FALSE(grid.cells[1].shown) << "byte 99 hides the room";
    EXPECT_TRUE(grid.cells[2].shown) << "the next record uses the next cell";
    EXPECT_EQ(grid.cells[2].pictureKind, 4) << "a kind outside 1-6 draws 4";
    EXPECT_TRUE(grid.cells[19].shown);
    // Largest: column 3 (codes 301-317 of the 20 cells), row 17; smallest: column 1 (102), row 1 (301).
    ExpectAt(grid.largest, 3 * kCell, 17 * kCell, "largest");
    ExpectAt(grid.smallest, 1 * kCell, 1 * kCell, "smallest");
    ExpectAt(grid.contentSize, 4 * kCell, 18 * kCell, "content");

    const Win41View::RoomGrid few = Win41View::LayoutRooms({{101, 0, 1, 0}}, kCell);
    EXPECT_FALSE(few.cells[1].shown) << "cells past the records are hidden";
    ExpectAt(few.contentSize, 2 * kCell, 2 * kCell, "one room");
}

TEST(Win41LayoutTest, UnitIconsAndThePlayerLandInsideTheirRoom)
{
    ExpectAt(Win41View::RoomIconPosition(22.5f, 22.5f, kCell), kCell, kCell, "the centre of room (1, 1)");
    ExpectAt(Win41View::RoomIconPosition(0, 0, kCell), kCell / 2, kCell / 2, "its corner");
    ExpectAt(Win41View::RoomIconPosition(67.5f, 22.5f, kCell), 2 * kCell, kCell, "the room beside it");
    ExpectAt(Win41View::FieldIconPosition(100, 40, 2.5f), 250, 100, "field map");

    MapUnitIcon a, b;
    a.sortKey = 1;
    b.sortKey = 5;
    EXPECT_EQ(Win41View::CompareIconsBySortKey(a, b), -1);
    EXPECT_EQ(Win41View::CompareIconsBySortKey(b, a), 1);
    EXPECT_EQ(Win41View::CompareIconsBySortKey(a, a), 0);
}

TEST(Win41LayoutTest, TheWorldMapCentresItsMarkerWithoutShowingBeyondItsEdge)
{
    struct Case
    {
        Vector2 marker;
        Vector2 picture;
    };
    const Case cases[] = {{{200, 50}, {-200, -50}}, {{700, 0}, {-500, 0}}, {{-700, -300}, {500, 100}}, {{0, 0}, {0, 0}}};
    for (const Case& c : cases)
        ExpectAt(Win41View::CenterWorldMapOnMarker({2000, 1000}, {1000, 800}, c.marker), c.picture.x, c.picture.y, "marker");
}

TEST(Win41LayoutTest, TheAreaMapCentresThePlayerThroughTheContentsTurnAndScale)
{
    ExpectAt(GameUtil::RotateByDegrees(1, 0, 90), 0, 1, "a quarter turn counter-clockwise");
    ExpectAt(GameUtil::RotateByDegrees(2, 3, -180), -2, -3, "a half turn");
    ExpectAt(Win41View::CenterOnPlayer({100, 50}, 0, 1, {0, 0}), -100, -50, "no turn");
    ExpectAt(Win41View::CenterOnPlayer({100, 0}, 90, 0.6f, {10, 20}), 10, 20 - 60, "a quarter turn at the borrowed scale");
}
} // namespace
} // namespace Game
