// The occlusion kit on its own: the validity check of baked data, portal visibility through
// corridors and doors, split queries, and boxes, lights and shadow casters against a query's result.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Umbra/UmbraQuery.h"
#include "Platform/Umbra/UmbraTome.h"
#include "Tests/Runtime/Occlusion/BakedBytes.h"
#include "Tools/OcclusionBake/OcclusionBaker.h"

namespace UmbraKitTesting
{
constexpr auto& Bake = BakedBytes;

const Umbra::Tome& AsTome(const std::vector<uint8_t>& bytes) { return *reinterpret_cast<const Umbra::Tome*>(bytes.data()); }

template<class T>
void Poke(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// A query's result with storage of its own.
struct KitResult
{
    explicit KitResult(const Umbra::Tome& tome)
        : objects(tome.header.objectCount + 1), cells(tome.header.cellCount + 1), rects(tome.header.cellCount + 1)
    {
        objectList = Umbra::IndexList{objects.data(), 0, int(tome.header.objectCount)};
        cellList = Umbra::IndexList{cells.data(), 0, int(tome.header.cellCount)};
        buffer.cellRects = rects.data();
        visibility = Umbra::Visibility{&objectList, &cellList, &buffer};
    }
    std::vector<int32_t> Objects() const { return std::vector<int32_t>(objects.begin(), objects.begin() + objectList.size); }
    std::vector<int32_t> objects, cells;
    std::vector<Umbra::Rect> rects;
    Umbra::IndexList objectList, cellList;
    Umbra::OcclusionBuffer buffer;
    Umbra::Visibility visibility;
};

Umbra::CameraDesc KitCamera(float ex, float ey, float ez, float tx, float ty, float tz)
{
    const float eye[3] = {ex, ey, ez}, target[3] = {tx, ty, tz};
    return MakeOcclusionCamera(eye, target, 60, 1, 0.3f, 1000);
}
} // namespace UmbraKitTesting

using namespace UmbraKitTesting;

TEST(UmbraKit, TheValidityCheckRefusesDamagedData)
{
    const std::vector<uint8_t> good = Bake(MakeTwoRoomsOcclusionScene());
    EXPECT_EQ(Umbra::CheckTome(&AsTome(good), good.size()), Umbra::kTomeOk);
    EXPECT_EQ(Umbra::GetTomeSize(&AsTome(good)), good.size());
    EXPECT_EQ(Umbra::CheckTome(nullptr, 10), Umbra::kTomeMissing);
    EXPECT_EQ(Umbra::CheckTome(&AsTome(good), 0), Umbra::kTomeMissing);
    EXPECT_EQ(Umbra::CheckTome(&AsTome(good), good.size() - 1), Umbra::kTomeCorrupt) << "truncated";
    const size_t header = sizeof(Umbra::TomeHeader);
    const size_t portal = header + 2 * sizeof(Umbra::TomeCell);
    const size_t object = portal + sizeof(Umbra::TomePortal);
    const size_t refs = object + 4 * sizeof(Umbra::TomeObject);
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
        Umbra::TomeStatus status;
    };
    const Case cases[] = {
        {"magic", 0, 0x12345678u, Umbra::kTomeWrongKind},
        {"older version", 4, Umbra::kTomeVersion - 1, Umbra::kTomeOlder},
        {"newer version", 4, Umbra::kTomeVersion + 1, Umbra::kTomeNewer},
        {"recorded size", 8, uint32_t(good.size() + 4), Umbra::kTomeCorrupt},
        {"object count", 12, 5u, Umbra::kTomeCorrupt},
        {"huge cell count", 20, 0xFFFFFFF0u, Umbra::kTomeCorrupt},
        {"unknown flag", 28, 3u, Umbra::kTomeCorrupt},
        {"portal cell", portal + 24, 2u, Umbra::kTomeCorrupt},
        {"portal joins a cell with itself", portal + 28, 0u, Umbra::kTomeCorrupt},
        {"object references past the list", object + 28, 99u, Umbra::kTomeCorrupt},
        {"reference to a missing cell", refs, 7u, Umbra::kTomeCorrupt},
        {"inverted cell", header, 0x42C80000u /* 100.0f */, Umbra::kTomeCorrupt},
        {"cell bound not a number", header + 4, 0x7FC00000u, Umbra::kTomeCorrupt},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bad = good;
        Poke(bad, c.offset, c.value);
        EXPECT_EQ(Umbra::CheckTome(&AsTome(bad), bad.size()), c.status) << c.what;
    }
    // A block that does not start on a 4-byte boundary.
    std::vector<uint8_t> shifted(good.size() + 1);
    std::memcpy(shifted.data() + 1, good.data(), good.size());
    EXPECT_EQ(Umbra::CheckTome(reinterpret_cast<const Umbra::Tome*>(shifted.data() + 1), good.size()), Umbra::kTomeMisaligned);
    // Fewer bytes than a header.
    Umbra::MemInputStream tiny(good.data(), 7);
    Umbra::Tome* loaded = Umbra::LoadTome(tiny, kMemTempAlloc);
    EXPECT_EQ(Umbra::CheckTome(loaded, 7), Umbra::kTomeWrongKind);
    Umbra::FreeTome(loaded, kMemTempAlloc);
}

TEST(UmbraKit, TheBakerRefusesScenesItCannotNumber)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"cell 0 0 0 10 3 10\ncell 5 0 5 15 3 15\n", "cells 0 and 1 overlap"},
        {"cell 0 0 0 10 3 10\nportal 4 0 4 5 2 5\n", "portal 0 overlaps 1 cells, not 2"},
        {"cell 0 0 0 1 1 1\nobject 2 0 0 1 1 1\n", "object 0 is inverted"},
        {"cell 0 0 0 1 1\n", "line 1: six numbers expected"},
        {"door 0 0 0 1 1 1\n", "line 1: unknown item 'door'"},
    };
    for (const Case& c : cases)
    {
        OcclusionBakeScene scene;
        std::vector<uint8_t> bytes;
        std::string error;
        if (ParseOcclusionScene(c.text, scene, error))
        {
            EXPECT_FALSE(BakeOcclusionData(scene, bytes, error)) << c.text;
        }
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(UmbraKit, ACorridorShowsCellsAsFarAsItsPortalsLetTheViewThrough)
{
    const std::vector<uint8_t> bytes = Bake(MakeCorridorOcclusionScene(8));
    const Umbra::Tome& tome = AsTome(bytes);
    std::vector<uint32_t> states(1, 0xFFFFFFFFu);
    struct Case
    {
        const char* what;
        Umbra::CameraDesc camera;
        uint32_t closed; // bit mask of closed portals
        std::vector<int32_t> visible;
    };
    const Case cases[] = {
        {"looking down the corridor", KitCamera(0, 1.25f, 0.5f, 0, 1.25f, 30), 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"the third portal closed", KitCamera(0, 1.25f, 0.5f, 0, 1.25f, 30), 1u << 2, {0, 1, 2}},
        {"the first portal closed", KitCamera(0, 1.25f, 0.5f, 0, 1.25f, 30), 1u, {0}},
        {"looking back from the far end", KitCamera(0, 1.25f, 31.5f, 0, 1.25f, 0), 0, {0, 1, 2, 3, 4, 5, 6, 7}},
        // Facing a side wall: the portals lie outside the frustum.
        {"facing the wall", KitCamera(0, 1.25f, 2, 10, 1.25f, 2), 0, {}},
        // From a top corner, looking down and across: the line to the second portal's far corner
        // (-1, 0, 8) crosses the first portal at (0.47, 1.47), so three cells show, not four.
        {"from the corner at a slant", KitCamera(1.9f, 2.9f, 0.1f, -1.9f, 0.1f, 7.9f), 0, {0, 1, 2}},
    };
    for (const Case& c : cases)
    {
        states[0] = ~c.closed;
        KitResult result(tome);
        ASSERT_EQ(Umbra::QueryPortalVisibility(tome, states.data(), c.camera, result.visibility, 0, 1), Umbra::kQueryOk) << c.what;
        EXPECT_EQ(result.Objects(), c.visible) << c.what;
    }
}

TEST(UmbraKit, SplitQueriesMergeIntoTheListOfOne)
{
    const std::vector<uint8_t> bytes = Bake(MakeCorridorOcclusionScene(16));
    const Umbra::Tome& tome = AsTome(bytes);
    const Umbra::CameraDesc camera = KitCamera(0.5f, 1.5f, 1, -0.3f, 1.2f, 40);
    std::vector<int32_t> one, oneCells, eight, eightCells;
    ASSERT_EQ(RunOcclusionQuery(tome, nullptr, camera, 1, one, oneCells), Umbra::kQueryOk);
    ASSERT_EQ(RunOcclusionQuery(tome, nullptr, camera, 8, eight, eightCells), Umbra::kQueryOk);
    EXPECT_EQ(one, eight);
    EXPECT_EQ(oneCells, eightCells);
    EXPECT_GT(one.size(), 1u);
    // More slices than objects: the empty slices add nothing.
    const std::vector<uint8_t> small = Bake(MakeCorridorOcclusionScene(2));
    ASSERT_EQ(RunOcclusionQuery(AsTome(small), nullptr, KitCamera(0, 1.25f, 0.5f, 0, 1.25f, 30), 6, eight, eightCells), Umbra::kQueryOk);
    EXPECT_EQ(eight, (std::vector<int32_t>{0, 1}));
    // An eye outside every cell.
    EXPECT_EQ(RunOcclusionQuery(tome, nullptr, KitCamera(50, 1, 0, 0, 1, 0), 1, one, oneCells), Umbra::kQueryOutsideData);
}

TEST(UmbraKit, BoxesLightsAndCastersAgainstTheResult)
{
    const std::vector<uint8_t> bytes = Bake(MakeTwoRoomsOcclusionScene());
    const Umbra::Tome& tome = AsTome(bytes);
    uint32_t closed = 0;
    KitResult result(tome);
    ASSERT_EQ(Umbra::QueryPortalVisibility(tome, &closed, KitCamera(0, 1.5f, 1, 0, 1.5f, 2), result.visibility, 0, 1), Umbra::kQueryOk);
    EXPECT_EQ(result.Objects(), (std::vector<int32_t>{0, 3}));
    struct Case
    {
        const char* what;
        float centre[3];
        float extents[3];
        bool visible;
    };
    const Case cases[] = {
        {"in the first room", {1, 1, 6}, {0.5f, 0.5f, 0.5f}, true},
        {"in the second room", {0, 1, 15}, {0.5f, 0.5f, 0.5f}, false},
        {"flat, in the second room", {0, 1, 15}, {1, 1, 0}, false},
        {"across the wall", {0, 1, 10}, {0.5f, 0.5f, 0.5f}, true},
        {"beyond both rooms", {0, 1, 30}, {0.5f, 0.5f, 0.5f}, true},
        {"half out of the second room", {0, 1, 20}, {0.5f, 0.5f, 0.5f}, true},
        {"behind the camera", {0, 1, -5}, {0.5f, 0.5f, 0.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Umbra::IsBoxVisible(result.buffer, c.centre, c.extents), c.visible) << c.what;
    // Lights: one reaching only the closed room adds nothing to what is seen.
    const float roomMin[3] = {-1, 0, 14}, roomMax[3] = {1, 2, 16};
    EXPECT_FALSE(Umbra::BoxReachesVisibleCells(result.buffer, roomMin, roomMax));
    const float nearMin[3] = {-1, 0, 8}, nearMax[3] = {1, 2, 12};
    EXPECT_TRUE(Umbra::BoxReachesVisibleCells(result.buffer, nearMin, nearMax));
    // Casters: a sun shining along -Z throws the second room's shadows into the first.
    Umbra::ShadowWorkspace workspace;
    const float towardsCamera[3] = {0, 0, -1}, away[3] = {0, 0, 1}, none[3] = {0, 0, 0};
    Umbra::PrepareShadowWorkspace(workspace, &result.visibility, towardsCamera, nullptr, 0, 10);
    const float casterMin[3] = {-1, 0, 14}, casterMax[3] = {1, 2, 16};
    EXPECT_TRUE(Umbra::ShadowCasterPasses(workspace, casterMin, casterMax));
    Umbra::PrepareShadowWorkspace(workspace, &result.visibility, away, nullptr, 0, 10);
    EXPECT_FALSE(Umbra::ShadowCasterPasses(workspace, casterMin, casterMax));
    Umbra::PrepareShadowWorkspace(workspace, &result.visibility, none, nullptr, 0, 3);
    EXPECT_FALSE(Umbra::ShadowCasterPasses(workspace, casterMin, casterMax)) << "a point light's reach of 3 stops short";
    Umbra::PrepareShadowWorkspace(workspace, &result.visibility, none, nullptr, 0, 5);
    EXPECT_TRUE(Umbra::ShadowCasterPasses(workspace, casterMin, casterMax));
    // A receiver box of the caller's own counts as seen.
    const Umbra::TomeBox receiver{{-1, 0, 16}, {1, 1, 18}};
    Umbra::PrepareShadowWorkspace(workspace, &result.visibility, away, &receiver, 1, 10);
    EXPECT_TRUE(Umbra::ShadowCasterPasses(workspace, casterMin, casterMax));
    Umbra::PrepareShadowWorkspace(workspace, nullptr, away, nullptr, 0, 10);
    EXPECT_TRUE(Umbra::ShadowCasterPasses(workspace, casterMin, casterMax)) << "no result: nothing is narrowed";
}
