#include "Game/Player/PlayerData.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace System;
using namespace Game;

namespace
{
// A home scene with one unit (id 7 at 3, 4) and a point registry without entries.
class WalkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlayerData::Release();
        PlayerData::Scene() = SceneHooks{};
        PlayerData::Tables() = PlayerTables{};
        PlayerData::Hooks() = PlayerHooks{};
        p = PlayerData::Instance();
        SceneHooks& s = PlayerData::Scene();
        s.PlayerActorHasModel = [this] { return hasModel; };
        s.CurrentSceneId = [this] { return scene; };
        s.FindTarget = [](uint8_t type, uint16_t id, uint32_t, float& x, float& z) {
            if (type == 0 || type == 3 || type >= 7)
                return 0;
            if (type == 1 && id == 7)
            {
                x = 3;
                z = 4;
                return 1;
            }
            return -1;
        };
        s.InteractTarget = [this](uint8_t type, uint16_t id, uint32_t) { interactions.push_back(type * 1000 + id); };
        s.MoveTo = [this](uint16_t sceneId, float x, float z, float range, std::function<void(bool)> done) {
            moves.push_back({sceneId, x, z, range});
            arrive = std::move(done);
        };
        s.RaiseHomeEvent = [this](int32_t code) { homeEvents.push_back(code); };
        s.SendTeleportRequest = [this](uint16_t id) { requests.push_back(id); };
    }
    void TearDown() override
    {
        PlayerData::Scene() = SceneHooks{};
        PlayerData::Tables() = PlayerTables{};
        PlayerData::Hooks() = PlayerHooks{};
        PlayerData::Release();
    }
    struct Move
    {
        uint16_t scene;
        float x, z, range;
    };
    PlayerData* p = nullptr;
    bool hasModel = true;
    uint16_t scene = 5;
    std::vector<Move> moves;
    std::vector<int32_t> interactions;
    std::vector<int32_t> homeEvents;
    std::vector<int32_t> requests;
    std::function<void(bool)> arrive;
};
} // namespace

TEST_F(WalkTest, WalkOrdersAndArrival)
{
    hasModel = false;
    EXPECT_FALSE(p->WalkTo(5, 1, 7, nullptr, false, 0, 1, 1, 2.5f));
    EXPECT_TRUE(moves.empty());
    hasModel = true;

    // Another scene: no lookup, the given point.
    EXPECT_TRUE(p->WalkTo(9, 1, 8, nullptr, false, 0, 10, 20, 2.5f));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].x, 10);
    EXPECT_EQ(moves[0].z, 20);
    EXPECT_EQ(homeEvents, std::vector<int32_t>{3});

    // The current scene: the unit's position; a missing target leaves no order.
    int32_t called = 0;
    EXPECT_TRUE(p->WalkTo(5, 1, 7, [&] { ++called; }, true, 0, 99, 99, 2.5f));
    EXPECT_EQ(moves.back().x, 3);
    EXPECT_EQ(p->GetPendingState(), 3);
    EXPECT_EQ(p->GetPendingTarget().TargetId, 7);
    p->SetCurrentMapId(5);
    arrive(false); // stopped short: the callback runs, the target is not acted on
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(interactions.empty());
    EXPECT_EQ(p->GetWalkTarget().SceneId, 0);

    EXPECT_TRUE(p->WalkTo(5, 1, 7, [&] { ++called; }, false, 0, 0, 0, 2.5f));
    arrive(true);
    EXPECT_EQ(interactions, std::vector<int32_t>{1007});
    EXPECT_EQ(called, 2);

    EXPECT_FALSE(p->WalkTo(5, 1, 8, nullptr, false, 0, 0, 0, 2.5f));
    EXPECT_EQ(p->GetWalkTarget().Marker, 255);

    // A type without a registry keeps the cleared destination.
    EXPECT_TRUE(p->WalkTo(5, 3, 9, nullptr, false, 0, 6, 6, 2.5f));
    EXPECT_EQ(moves.back().x, 0);
}

TEST_F(WalkTest, WalkEventsAndPendingOrders)
{
    p->OnWalkEvent(1, {12, 2500, -1999});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].scene, 12);
    EXPECT_EQ(moves[0].x, 2);
    EXPECT_EQ(moves[0].z, -1);
    p->OnWalkEvent(1, {12, 2500});
    p->OnWalkEvent(2, {12, 2500, 1});
    EXPECT_EQ(moves.size(), 1u);

    int32_t battle = 2;
    PlayerData::Hooks().LastBattleResult = [&] { return battle; };
    p->SetPendingTargetValues(8, 1, 1, 0, 0, 0);
    p->OnHomeEvent(7); // state 0 needs result 1
    EXPECT_EQ(moves.size(), 1u);
    EXPECT_EQ(p->GetPendingState(), 4);
    EXPECT_EQ(p->GetPendingTarget().SceneId, 0);
    p->SetPendingTargetValues(8, 1, 1, 0, 0, 1);
    p->OnHomeEvent(7);
    EXPECT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves.back().scene, 8);
    EXPECT_EQ(p->GetPendingState(), 4);
}

TEST_F(WalkTest, Destinations)
{
    std::vector<int32_t> events;
    const auto start = [&] { events.push_back(1); };
    const auto fail = [&] { events.push_back(-1); };
    PlayerData::Tables().Destination = [](uint16_t id) {
        DestinationEntry d;
        d.kind = static_cast<uint8_t>(id % 10);
        d.scene1 = id >= 100 ? 0 : 5;
        d.x1 = 1;
        d.z1 = 2;
        d.scene2 = 6;
        d.x2 = 7;
        d.z2 = 8;
        return d;
    };
    p->GoToDestination(100, start, fail); // unusable destination
    EXPECT_EQ(events, std::vector<int32_t>{-1});
    events.clear();

    p->GoToDestination(10, start, fail); // kind 0: walk to place 1
    EXPECT_EQ(moves.back().x, 1);
    p->GoToDestination(13, start, fail); // kind 3: request
    EXPECT_EQ(requests, std::vector<int32_t>{13});
    scene = 9;
    p->GoToDestination(12, start, fail); // kind 2 in another scene: request
    EXPECT_EQ(requests.back(), 12);

    // Kind 4 for a player of side 2 whose scene 2 is not the current one: request (2, 27).
    PlayerProfile profile = p->GetProfile();
    profile.Side = 2;
    p->SetProfile(profile);
    p->GoToDestination(14, start, fail);
    EXPECT_EQ(requests.back(), 14);
    scene = 6;
    const size_t before = moves.size();
    p->GoToDestination(14, start, fail);
    ASSERT_EQ(moves.size(), before + 1);
    EXPECT_EQ(moves.back().x, 7);
    EXPECT_EQ(events, std::vector<int32_t>(5, 1));

    p->GoToDestination(18, start, fail); // kind 8 and above: nothing
    EXPECT_EQ(events.size(), 5u);
    hasModel = false;
    p->GoToDestination(10, start, fail);
    EXPECT_EQ(events.back(), -1);
}

TEST_F(WalkTest, SceneReady)
{
    RecordingGameUi ui;
    bool ready = false;
    PlayerData::Scene().IsHomeSceneReady = [&] { return ready; };
    p->OnHomeEvent(4);
    EXPECT_FALSE(p->SceneReadyHandled);
    ready = true;
    int32_t toggles = 0;
    PlayerData::Scene().IsModelShown = [] { return true; };
    PlayerData::Scene().SetModelShown = [&](bool) { ++toggles; };
    p->OnSceneEvent(4);
    EXPECT_TRUE(p->SceneReadyHandled);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 61), 1);
    EXPECT_EQ(toggles, 2);
    p->OnHomeEvent(4); // once per scene entry
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kOpen, 61), 1);
}
