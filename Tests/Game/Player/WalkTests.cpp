#include "Game/UI/Hub/EventHub.h"
#include "Game/Player/PendingActions.h"
#include "Game/Player/PlayerData.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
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
        Game::EventHub::Instance()->RemoveMoveCodeListener(&homeEvents);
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
        Game::EventHub::Instance()->AddMoveCodeListener(&homeEvents);
        s.SendTeleportRequest = [this](uint16_t id) { requests.push_back(id); };
    }
    void TearDown() override
    {
        Game::EventHub::Instance()->RemoveMoveCodeListener(&homeEvents);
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
    struct Codes : Game::IEventListener<Game::MoveCode>, std::vector<int32_t>
    {
        void OnEvent(const Game::MoveCode& code) override { push_back(static_cast<int32_t>(code)); }
    } homeEvents;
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
    EXPECT_EQ(static_cast<std::vector<int32_t>&>(homeEvents), std::vector<int32_t>{3});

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

TEST_F(WalkTest, DestinationStepsChooseNowAndRunLater)
{
    // Destination id d: kind d % 10, scene 1 = 5 at (1, 2), scene 2 = 6 at (7, 8), no target
    // (the walk goes to the position).
    PlayerData::Tables().Destination = [](uint16_t id) {
        DestinationEntry d;
        d.kind = static_cast<uint8_t>(id % 10);
        d.scene1 = 5;
        d.x1 = 1;
        d.z1 = 2;
        d.scene2 = 6;
        d.x2 = 7;
        d.z2 = 8;
        d.targetType = 0;
        d.targetId = 0;
        return d;
    };
    PlayerData::Tables().MapReturnScene = [](uint16_t mapId) { return static_cast<uint16_t>(mapId == 3 ? 44 : 0); };
    // The travel entries: the answer is kept until the test gives it.
    std::vector<std::function<void(bool)>> answers;
    std::vector<int32_t> queried, used;
    std::vector<std::vector<uint8_t>> payloads;
    std::set<uint16_t> groupScenes;
    PlayerHooks& h = PlayerData::Hooks();
    h.QueryCounter = [&](uint8_t entry, std::function<void(bool)> answer, uint8_t force, int32_t value) {
        EXPECT_EQ(force, 1);
        queried.push_back(entry * 100000 + value);
        answers.push_back(std::move(answer));
    };
    h.CounterCount = [](uint8_t entry) { return entry == 136 ? 4 : 2; };
    h.UseCounterSimple = [&](uint8_t entry, int32_t value) { used.push_back(entry * 100000 + value); };
    h.UseCounter = [&](uint8_t entry, const std::vector<uint8_t>& payload) {
        used.push_back(entry * 100000);
        payloads.push_back(payload);
    };
    h.IsGroupScene = [&](uint16_t sceneId) { return groupScenes.count(sceneId) != 0; };
    std::vector<std::shared_ptr<PendingStep>> steps;
    int handed = 0;
    const auto keep = [&](std::shared_ptr<PendingStep> step) {
        ++handed;
        steps.push_back(std::move(step));
    };
    int afters = 0;
    const auto after = [&] { ++afters; };

    // Kinds 0-4 are handed over at once; the choice is made at build time.
    p->BuildDestinationAction(10, keep); // walk to place 1
    p->BuildDestinationAction(12, keep); // scene 5 is current: walk
    scene = 6;
    p->BuildDestinationAction(22, keep); // built in scene 6: request
    p->BuildDestinationAction(13, keep); // request
    ASSERT_EQ(handed, 4);
    EXPECT_TRUE(moves.empty() && requests.empty()); // nothing runs before Run
    scene = 5;
    for (const auto& step : steps)
        step->Run(0, false, after);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].x, 1);
    EXPECT_EQ(requests, (std::vector<int32_t>{22, 13}));
    EXPECT_EQ(afters, 4);
    EXPECT_EQ(steps[0]->Place.SceneId, 5);
    EXPECT_EQ(steps[0]->DestId, 10);

    // Kind 5: only after the query says yes, with entry 136's count; its run uses the entry.
    steps.clear();
    p->BuildDestinationAction(15, keep);
    EXPECT_EQ(queried, std::vector<int32_t>{13600015});
    EXPECT_TRUE(steps.empty());
    answers.back()(false);
    EXPECT_TRUE(steps.empty());
    p->BuildDestinationAction(15, keep);
    answers.back()(true);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0]->Count, 4);
    steps[0]->Run(0, false, after);
    EXPECT_EQ(used, std::vector<int32_t>{13600015});

    // Kind 6: the walk flag walks to place 1; a value beyond 32 bits, or a group scene 1 that is
    // not the current map, uses the entry; otherwise a walk to scene 1 without a position.
    steps.clear();
    used.clear();
    p->BuildDestinationAction(16, keep);
    answers.back()(true);
    ASSERT_EQ(steps.size(), 1u);
    const size_t movesBefore = moves.size();
    steps[0]->Run(0, true, nullptr);
    ASSERT_EQ(moves.size(), movesBefore + 1);
    EXPECT_EQ(moves.back().x, 1);
    steps[0]->Run(int64_t(1) << 40, false, nullptr);
    groupScenes.insert(5);
    steps[0]->Run(0, false, nullptr); // asked when the step runs
    EXPECT_EQ(used, (std::vector<int32_t>{13600016, 13600016}));
    groupScenes.clear();
    steps[0]->Run(0, false, nullptr);
    EXPECT_EQ(moves.size(), movesBefore + 2);

    // Kind 7: the return scene of the current map, taken at build time; none: no step at once.
    steps.clear();
    used.clear();
    p->SetCurrentMapId(2);
    handed = 0;
    p->BuildDestinationAction(17, keep);
    ASSERT_EQ(handed, 1);
    EXPECT_EQ(steps[0], nullptr);
    steps.clear();
    p->SetCurrentMapId(3);
    groupScenes.insert(44);
    p->BuildDestinationAction(17, keep);
    answers.back()(true);
    groupScenes.clear(); // taken at build time: still a group scene for the step
    ASSERT_EQ(steps.size(), 1u);
    steps[0]->Run(0, false, nullptr);
    EXPECT_EQ(used, std::vector<int32_t>{13600017});
    p->SetCurrentMapId(44);
    steps[0]->Run(0, false, nullptr); // now on the return map: walk there
    EXPECT_EQ(moves.back().scene, 44);

    // Kind 8 and above: no step at once.
    handed = 0;
    steps.clear();
    p->BuildDestinationAction(18, keep);
    EXPECT_EQ(handed, 1);
    EXPECT_EQ(steps[0], nullptr);
}

TEST_F(WalkTest, TargetActionsTravelByWalkingOrThroughTheEntry)
{
    std::function<void(bool)> answer;
    std::vector<int32_t> used;
    std::vector<std::vector<uint8_t>> payloads;
    PlayerHooks& h = PlayerData::Hooks();
    h.QueryCounter = [&](uint8_t entry, std::function<void(bool)> a, uint8_t, int32_t value) {
        EXPECT_EQ(entry, 139);
        EXPECT_EQ(value, 0);
        answer = std::move(a);
    };
    h.CounterCount = [](uint8_t) { return 3; };
    h.UseCounter = [&](uint8_t entry, const std::vector<uint8_t>& payload) {
        used.push_back(entry);
        payloads.push_back(payload);
    };
    WrappedEntry order{};
    InitRecord(order);
    order.Target.SceneId = 0x0102;
    order.Target.TargetType = 3;
    order.Target.TargetId = 0x0405;
    std::shared_ptr<PendingQuery> query;
    p->BuildTargetAction(order, [&](std::shared_ptr<PendingQuery> q) { query = std::move(q); });
    answer(false);
    EXPECT_EQ(query, nullptr);
    p->BuildTargetAction(order, [&](std::shared_ptr<PendingQuery> q) { query = std::move(q); });
    answer(true);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->Count, 3);
    int afters = 0;
    query->Run([&] { ++afters; });
    EXPECT_EQ(used, std::vector<int32_t>{139});
    EXPECT_EQ(payloads[0], (std::vector<uint8_t>{0x02, 0x01, 3, 0x05, 0x04})); // scene, type, target
    EXPECT_EQ(afters, 1);

    // A walking order walks to its target instead (another scene: the target's position).
    order.Flag = true;
    order.Target.X = 11;
    p->BuildTargetAction(order, [&](std::shared_ptr<PendingQuery> q) { query = std::move(q); });
    answer(true);
    query->Run(nullptr);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].scene, 0x0102);
    EXPECT_EQ(moves[0].x, 11);
    EXPECT_EQ(used.size(), 1u);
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
