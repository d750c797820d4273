// Module 18 against the test game server: the scripts' reports byte for byte, the server's answers
// and what they do to the runner, and the module's other replies.

#include "Game/Battle/BattleScene.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Module4/ItemListPopupCtrl.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/SceneUnit.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "Tests/Support/GameReplies/ClientFrames.h"
#include "Tests/Support/GameScripts/ScriptRows.h"
#include "Tests/Game/Network/Replies/ReplyExchange.h"

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace Game
{
namespace
{
using namespace ScriptTest;
using Tools::ByteWriter;
using Lines = std::vector<std::string>;

uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

class Module18Test : public ReplyExchangeTest
{
protected:
    void SetUp() override
    {
        EventScriptSystem::Release();
        ReplyExchangeTest::SetUp();
        BattleScene::Instance()->ResetForTests(); // a test may leave a battle running
        PlayerData::Instance()->SetCurrentMapId(0x0203);
        // 40: a trigger script with a server step; 41: a script with a local step (flag 41) and a
        // server step, queued by the server; 42: broken (its stage names a missing step);
        // 43: a kind-3 script with broken data, for battles.
        Script trigger{40, 2, {Steps(0, 1)}, {}, {P(299, {{1, 40}, {2, 1}}), P(230)}};
        Script queued{41, 6, {Steps(0, 1)}, {}, {P(299, {{1, 41}, {2, 1}}), P(202)}};
        Script broken{42, 2, {Steps(0, 3)}, {}, {P(299, {{1, 42}, {2, 1}})}};
        Script battle{43, 3, {Steps(0, 3)}, {}, {P(4)}};
        Install({trigger, queued, broken, battle});
    }
    void TearDown() override
    {
        BattleScene::Instance()->ResetForTests();
        EventScriptSystem::Release();
        ReplyExchangeTest::TearDown();
    }

    // The frames of (18, sub) the server has received so far.
    std::vector<Tools::Bytes> Reports(uint8_t sub) const { return NetTest::Payloads(server, 18, sub); }
    EventScriptSystem* Scripts() { return EventScriptSystem::Instance(); }
};

TEST_F(Module18Test, ATriggerScriptWithServerStepsIsReportedWithItsRequest)
{
    Scripts()->StartScript(nullptr, 40, 7, 255, 0x0506);
    ASSERT_TRUE(server.WaitFor(18, 1, 1, 3000));
    EXPECT_EQ(Reports(1), (std::vector<Tools::Bytes>{ByteWriter().U8(7).I32(40).U8(255).U16(0x0203).U16(0x0506)}));
    EXPECT_TRUE(PlayerData::Instance()->HasFlag(40));
    // The runner waits for the answer: state 5, no other script may start.
    EXPECT_TRUE(Scripts()->IsScriptRunning());
    EXPECT_EQ(Scripts()->GetState(), 5);
    Scripts()->StartScript(nullptr, 42, 2, 255, 0);
    EXPECT_FALSE(PlayerData::Instance()->HasFlag(42));

    // Answer 1 while the script does not wait: the next request, none here, so it is cancelled.
    Deliver(18, 1, ByteWriter().U8(1));
    EXPECT_FALSE(Scripts()->IsScriptRunning());
}

TEST_F(Module18Test, AQueuedScriptRunsOnTheAnswerAndReportsItsId)
{
    Deliver(18, 24, ByteWriter().U32(41));
    EXPECT_EQ(Scripts()->QueuedRequests(), 1u);
    // The answer to a finished report chains into the queued kind-0 request.
    Scripts()->SetCode(kScriptStop);
    Deliver(18, 1, ByteWriter().U8(1));
    EXPECT_TRUE(PlayerData::Instance()->HasFlag(41));
    ASSERT_TRUE(server.WaitFor(18, 3, 1, 3000));
    EXPECT_EQ(Reports(3), (std::vector<Tools::Bytes>{ByteWriter().I32(41)}));
    EXPECT_EQ(Reports(1).size(), 0u); // the server step kept state 4
    EXPECT_TRUE(Scripts()->IsScriptRunning());
    Deliver(18, 3, ByteWriter().U8(1)); // accepted: nothing
    EXPECT_TRUE(Scripts()->IsScriptRunning());
    Deliver(18, 3, ByteWriter().U8(2)); // refused: reset
    EXPECT_FALSE(Scripts()->IsScriptRunning());
}

TEST_F(Module18Test, AnswersToTheRequestReport)
{
    EventContext& c = Scripts()->Context();
    // 7: the script keeps waiting; a later 1 resumes it with its queued steps.
    Scripts()->StartScript(nullptr, 40, 2, 255, 0);
    Deliver(18, 1, ByteWriter().U8(7));
    EXPECT_EQ(Scripts()->GetCode(), kScriptWaiting);
    c.EnqueueStep(0);
    PlayerData::Instance()->ClearFlag(40);
    Deliver(18, 1, ByteWriter().U8(1));
    EXPECT_TRUE(PlayerData::Instance()->HasFlag(40));

    // 9: the script id is locked and the runner reset.
    Scripts()->ResetContext();
    Scripts()->StartScript(nullptr, 40, 2, 255, 0);
    Deliver(18, 1, ByteWriter().U8(9).U32(40));
    EXPECT_FALSE(Scripts()->IsScriptRunning());
    EXPECT_TRUE(Scripts()->IsScriptLocked(40));
    Scripts()->UnlockScript(40);

    // 4: the scene units are refreshed (none here), then the runner is reset; any other value only resets.
    for (uint8_t result : {4, 2, 0, 11})
    {
        Scripts()->SetCode(kScriptRunning);
        TakeCalls();
        Deliver(18, 1, ByteWriter().U8(result));
        EXPECT_FALSE(Scripts()->IsScriptRunning()) << int(result);
        EXPECT_EQ(TakeCalls(), Lines{}) << int(result);
    }
}

TEST_F(Module18Test, AChoiceIsReportedWithTheScriptIdAndCleared)
{
    EventContext& c = Scripts()->Context();
    Scripts()->StartScript(nullptr, 40, 2, 255, 0);
    ASSERT_TRUE(server.WaitFor(18, 1, 1, 3000));
    Scripts()->ResetContext();
    ASSERT_TRUE(c.Load(nullptr, ConfigTables::GetEffectSequenceRow(40), 2, 255, 0));
    c.awaitedWindow = 46;
    Scripts()->AnswerChoice(4, 0); // answer 4, go on at stage 0 when the window closes
    EventHub::Instance()->DispatchWindowEvent(WindowEvent{46, WindowAction::Closed, nullptr});
    ASSERT_TRUE(server.WaitFor(18, 2, 1, 3000));
    EXPECT_EQ(Reports(2), (std::vector<Tools::Bytes>{ByteWriter().I32(40).U8(4)}));
    EXPECT_EQ(c.choice, 0);
    EXPECT_EQ(c.state, 5);
    Deliver(18, 2, ByteWriter().U8(0));
    EXPECT_FALSE(Scripts()->IsScriptRunning());
}

TEST_F(Module18Test, BrokenScriptsAreReportedOutsideBattlesOnly)
{
    Scripts()->StartScript(nullptr, 42, 2, 255, 0);
    ASSERT_TRUE(server.WaitFor(18, 254, 1, 3000));
    EXPECT_EQ(Reports(254), (std::vector<Tools::Bytes>{ByteWriter().I32(42).U8(1)}));
    EXPECT_FALSE(Scripts()->IsScriptRunning());

    BattleScene::Instance()->running = true;
    Scripts()->StartScript(nullptr, 43, 2, 255, 0);
    EXPECT_FALSE(Scripts()->IsScriptRunning());
    Deliver(18, 254, ByteWriter().U8(0)); // a round trip: anything the client sent has arrived
    EXPECT_EQ(Reports(254).size(), 1u);
    EXPECT_EQ(Reports(1).size(), 0u); // the server step inside a battle changed nothing

    // The server's (18,254) cancels a script for results 1-3.
    for (uint8_t result : {1, 3, 4})
    {
        Scripts()->SetCode(kScriptRunning);
        Scripts()->Context().announced = true;
        Deliver(18, 254, ByteWriter().U8(result));
        EXPECT_EQ(Scripts()->IsScriptRunning(), result == 4) << int(result);
    }
}

TEST_F(Module18Test, SceneWindowAndPlayerReplies)
{
    UseTexts({21739, 21738, 320562, 21740, 28097, 5001});
    for (uint8_t result : {1, 2, 3, 4, 5, 6, 7})
        Deliver(18, 29, ByteWriter().U8(result));
    EXPECT_EQ(TakeMessages(), (Lines{"7:T21739", "7:T21738", "7:T320562", "7:T21740", "7:T28097"}));

    ByteWriter params;
    params.U32(11).U32(17).U8(6).U8(2).U8(3).U8(4).U8(5);
    for (uint32_t v : {111u, 112u, 113u, 114u, 115u})
        params.U32(v);
    for (uint16_t v : {116, 117, 118, 119, 120})
        params.U16(v);
    Deliver(18, 22, params);
    // The last window change (the waiting window's close each reply brings is none).
    auto last = std::find_if(ui.events.rbegin(), ui.events.rend(), [](const RecordingGameUi::WindowEvent& e) {
        return e.kind == RecordingGameUi::WindowEvent::kNavigate;
    });
    ASSERT_NE(last, ui.events.rend());
    const RecordingGameUi::WindowEvent& nav = *last;
    EXPECT_EQ(nav.id, 46);
    std::vector<int32_t> expected(31, kScriptUnset);
    expected[0] = 0;
    const int32_t filled[][2] = {{1, 11}, {7, 17}, {6, 6}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {11, 111}, {12, 112},
                                 {13, 113}, {14, 114}, {15, 115}, {16, 116}, {17, 117}, {18, 118}, {19, 119}, {20, 120}};
    for (const auto& f : filled)
        expected[static_cast<size_t>(f[0])] = f[1];
    EXPECT_EQ(nav.params, expected);

    TakeCalls();
    // Unit 9 without a model (it counts as asked for): moves, hides, and its companion is asked for.
    System::Ref<SceneUnit> unit = SceneUnit::FromRow(9);
    unit->modelRequested = true;
    SceneUnitManager::Instance()->units[9] = unit;
    Deliver(18, 25, ByteWriter().U8(1).U16(0).U16(0).U16(9).U32(Bits(1.5f)).U32(Bits(2.5f))); // flag 0: nothing
    Deliver(18, 25, ByteWriter().U8(1).U16(1).U16(0).U16(9).U32(Bits(1.5f)).U32(Bits(2.5f)));
    Deliver(18, 25, ByteWriter().U8(2).U16(1).U16(0).U16(9).U32(Bits(0)).U32(Bits(0)));
    Deliver(18, 21, ByteWriter().U8(1).U16(9).U32(5001).U16(30));
    Deliver(18, 21, ByteWriter().U8(0).U16(9).U32(5001).U16(30));
    Deliver(18, 28, ByteWriter().U8(1).U16(9));
    // The companion's spawn is under way (it arrives over frames, which this exchange does not run).
    EXPECT_EQ(SceneUnitManager::Instance()->companionCount, 1);
    Deliver(18, 28, ByteWriter().U8(2));
    Deliver(18, 28, ByteWriter().U8(3));
    EXPECT_EQ(TakeCalls(), Lines{});
    EXPECT_EQ(unit->position, (ZorvoEngine::Vector3{1.5f, 0, 2.5f}));
    EXPECT_EQ(unit->state, SceneUnit::kHidden);

    // Progress entries: stored by slot, cleared by slot; slots outside the twenty are ignored.
    Deliver(18, 11, ByteWriter().U8(3).U8(0).U16(501).U32(7).U8(19).U16(502).U32(8).U8(20).U16(503).U32(9));
    PlayerData* player = PlayerData::Instance();
    EXPECT_EQ(player->GetKeyedEntry(501).Value, 7u);
    EXPECT_EQ(player->GetKeyedEntry(502).Value, 8u);
    EXPECT_FALSE(player->HasKeyedEntry(503));
    Deliver(18, 12, ByteWriter().U8(19).U16(0));
    EXPECT_FALSE(player->HasKeyedEntry(502));
    EXPECT_TRUE(player->HasKeyedEntry(501));
}

TEST_F(Module18Test, RewardPopupListsThePackage)
{
    auto item = [](uint16_t id, uint32_t amount, uint8_t kind) {
        RewardPackageItem i{};
        i.id = id;
        i.amount = amount;
        i.kind = kind;
        return i;
    };
    auto rows = System::Array<RewardPackageRow>::New(2);
    rows->Data()[0].id = 70;
    rows->Data()[0].items = System::Array<RewardPackageItem>::New(3);
    rows->Data()[0].items->Data()[0] = item(300, 3, 15); // three entries of id 15, each naming item 300
    rows->Data()[0].items->Data()[1] = item(5, 200, 2);  // the kind is the entry's id
    rows->Data()[0].items->Data()[2] = item(77, 4, 0);
    rows->Data()[1].id = 71;
    rows->Data()[1].items = System::Array<RewardPackageItem>::New(0);
    ConfigTables::BuildRewardPackageTable(rows);
    UseTexts({28021});
    TakeCalls();
    Deliver(18, 23, ByteWriter().U8(1).U16(71).U32(0).U32(0)); // no items: nothing
    Deliver(18, 23, ByteWriter().U8(1).U16(72).U32(0).U32(0)); // no package: nothing
    EXPECT_TRUE(TakeCalls().empty());
    Deliver(18, 23, ByteWriter().U8(1).U16(70).U32(9).U32(9));
    // Window 6 opens through the history with the title and effect 27 (the listed items have no
    // rows here: the list is empty).
    const ItemListPopupCtrl* popup = ItemListPopupCtrl::Instance();
    EXPECT_EQ(popup->title->ToUtf8(), "T28021");
    EXPECT_EQ(popup->effectId, 27);
    EXPECT_FALSE(popup->openedDirectly);
    EXPECT_EQ(ui.CountEvents(RecordingGameUi::WindowEvent::kNavigate, 6), 1);
}
} // namespace
} // namespace Game
