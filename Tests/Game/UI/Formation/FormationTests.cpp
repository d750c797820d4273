#include "Game/UI/Formation/Formation.h"
#include "Game/Foundation/GameClasses.h"
#include "Platform/Managed/Runtime.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/NearVector3.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Game;
using namespace ZorvoEngine;
using System::Ref;

class RecordingMover final : public System::Object, public IFormationMover
{
    ZORVO_CLASS(RecordingMover, System::Object)
public:
    std::vector<std::string> calls;
    Vector3 lastDestination{};
    float lastSpeed = 0;
    void MoveTo(Vector3 destination, float speed) override
    {
        lastDestination = destination;
        lastSpeed = speed;
        calls.push_back("move");
    }
    void Stop() override { calls.push_back("stop"); }
};
GAME_DEFINE_CLASS(RecordingMover)
{
    b.Interface(IFormationMover::StaticClass());
}

namespace
{
class FormationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        EventHub::Release();
        leaderObject = System::New<GameObject>(System::String::New("Leader"));
        leader = leaderObject->AddComponent<FormationLeader>();
        leader->Start();
        followerObject = System::New<GameObject>(System::String::New("Follower"));
        follower = followerObject->AddComponent<FormationFollower>();
        mover = System::New<RecordingMover>();
    }
    void TearDown() override
    {
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(followerObject.Get()));
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(leaderObject.Get()));
        EventHub::Release();
    }
    Ref<GameObject> leaderObject, followerObject;
    Ref<FormationLeader> leader;
    Ref<FormationFollower> follower;
    Ref<RecordingMover> mover;
};
} // namespace

TEST(FormationTablesTest, SlotOffsetsAndTheirTurn)
{
    ExpectNear(FormationTables::SlotOffset(2, 1, 2), Vector3{-1, 0, 0}); // code 2 at cell 46, leader at 45
    ExpectNear(FormationTables::SlotOffset(2, 1, 1), Vector3{0, 0, 0});  // the leader's own place
    ExpectNear(FormationTables::SlotOffset(2, 5, 1), Vector3{0, 0, 0});  // code 21: not in any layout
    ExpectNear(FormationTables::SlotOffset(3, 4, 5), Vector3{3 - 8, 0, 4 - 4}); // code 20 at cell 48, leader 43
    EXPECT_EQ(FormationTables::GetWidth(2), 10);
    EXPECT_EQ(FormationTables::GetWidth(7), 0);
    int32_t cells = 0;
    EXPECT_EQ(FormationTables::GetLayout(9, cells), FormationTables::GetLayout(0, cells)); // other kinds: table B
    EXPECT_EQ(cells, 20);

    // Heading along +z (90 degrees from world right): the offset turns by 90 about y and doubles.
    ExpectNear(FormationTables::RotatedSlotOffset(2, 1, 2, Vector3{0, 0, 0}, Vector3{0, 0, 5}), Vector3{0, 0, 2});
    ExpectNear(FormationTables::SlotDestination(2, 1, 2, Vector3{0, 0, 0}, Vector3{0, 0, 5}), Vector3{0, 0, 7});
    ExpectNear(FormationTables::SlotPositionNow(2, 1, 2, Vector3{0, 0, 0}, Vector3{0, 0, 5}), Vector3{0, 0, 2});
    ExpectNear(FormationTables::Translate(Vector3{1, 0, 1}, Vector3{2, 0, 3}, Vector3{5, 5, 5}), Vector3{6, 5, 7});
}

TEST_F(FormationTest, FollowersTakeTheirSlotThenMoveAlongside)
{
    follower->Follow(1, 2, leader, mover);
    leader->MoveTo(Vector3{0, 0, 4}, 4.0f);
    ASSERT_EQ(mover->calls, (std::vector<std::string>{"stop", "move"}));
    EXPECT_TRUE(follower->IsFormed());
    ExpectNear(mover->lastDestination, Vector3{0, 0, 6});
    EXPECT_NEAR(mover->lastSpeed, 6.0f, 1e-4f); // 6 units in the leader's 1 s: within 5 of its speed

    // Already formed: the follower moves in parallel with the leader.
    follower->SetPosition(Vector3{3, 0, 0});
    mover->calls.clear();
    leader->MoveTo(Vector3{0, 0, 8}, 4.0f);
    ExpectNear(mover->lastDestination, Vector3{3, 0, 8});

    // The same target again sends nothing.
    mover->calls.clear();
    leader->MoveTo(Vector3{0, 0, 8}, 4.0f);
    EXPECT_TRUE(mover->calls.empty());

    leader->ResetCommand();
    EXPECT_EQ(mover->calls, (std::vector<std::string>{"stop"}));
    ExpectNear(follower->GetDestination(), Vector3{3, 0, 0});
}

TEST_F(FormationTest, AFollowerFarBehindMovesAtMostFiveFasterThanTheLeader)
{
    follower->SetPosition(Vector3{0, 0, -6}); // 12 units from its slot at (0, 0, 6)
    follower->Follow(1, 2, leader, mover);
    leader->MoveTo(Vector3{0, 0, 4}, 4.0f);
    EXPECT_NEAR(mover->lastSpeed, 9.0f, 1e-4f);
}

TEST_F(FormationTest, AFollowerWhoseLeaderIsGoneIgnoresCommands)
{
    follower->Follow(1, 2, leader, mover);
    Ref<MoveCommand> command = leader->GetCommand();
    ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(leaderObject.Get()));
    command->SetPhase(MoveCommand::kPhaseGo);
    EventHub::Instance()->DispatchMoveCommand(command);
    EXPECT_TRUE(mover->calls.empty());
    leaderObject = System::New<GameObject>(System::String::New("Leader2"));
}
