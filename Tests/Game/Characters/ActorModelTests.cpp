// The actor model's display accessors, move orders, path requests, per-frame walking, turning,
// jumps, following and the arrival wait, on the flat-ground motor with a straight-line path seeker.
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Module15/Views/Win110Actor.h"
#include "Game/Records/FeatureRecords.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/PathFinding/PathKit.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tools/Content/ContentBuild.h"
#include "Tools/GameSample/makers/GameSampleCharacters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace
{
using Game::ActorModel;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector3;

// Answers each request with the straight line, at once or when the test releases it.
class LineSeeker final : public Game::IPathSeeker
{
public:
    void StartPath(Vector3 from, Vector3 to, std::function<void(const Game::FoundPath&)> done) override
    {
        ++requests;
        Game::FoundPath found;
        found.points = {to};
        if (immediate)
            done(found);
        else
            pending = [done, found] { done(found); };
    }
    bool immediate = true;
    int requests = 0;
    std::function<void()> pending;
};

class ActorModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        object = System::New<GameObject>(String::New("Actor"));
        model = object->AddComponent<ActorModel>();
        model->avatar = object->AddComponent<Game::ActorAvatar>();
        ActorModel::PathSeeker() = &seeker;
        ActorModel::CurrentMapSource() = [this] { return currentMap; };
    }
    void TearDown() override
    {
        ActorModel::PathSeeker() = ActorModel::KitSeeker();
        ActorModel::CurrentMapSource() = nullptr;
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(object.Get()));
        BehaviourTest::Frames(1);
    }
    Vector3 Position() { return model->CachedTransform()->get_position(); }
    float Yaw() { return model->CachedTransform()->get_eulerAngles().y; }
    // Per-frame movement without the rest of the frame (the component is switched off meanwhile).
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            model->UpdateMovement();
    }

    Ref<GameObject> object;
    Ref<ActorModel> model;
    LineSeeker seeker;
    uint16_t currentMap = 3;
};

TEST_F(ActorModelTest, AccessorsWithoutDisplayInfoAnswerTheirDefaults)
{
    EXPECT_EQ(model->GetInfoMoveSpeed(), 8.0f);
    EXPECT_EQ(model->GetInfoFlagB(), 1);
    EXPECT_EQ(model->GetInfoName()->ToUtf8(), "");
    EXPECT_EQ(model->GetInfoId(), 0);
    model->SetInfoMoveSpeed(3); // nothing to store into
    EXPECT_EQ(model->GetInfoMoveSpeed(), 8.0f);

    Ref<Game::EffectDisplayInfo> info = Game::EffectDisplayInfo::CreateEmpty();
    info->ActorId = 41;
    model->SetDisplayInfo(info);
    EXPECT_EQ(model->displayId, 41);
    model->SetInfoMoveSpeed(3);
    EXPECT_EQ(model->GetInfoMoveSpeed(), 3.0f);

    EXPECT_TRUE(model->AddId(5));
    EXPECT_TRUE(model->AddId(5));
    EXPECT_TRUE(model->RemoveId(5));
    EXPECT_FALSE(model->RemoveId(5));
}

TEST_F(ActorModelTest, MoveOrdersAreThrottledAndNearTargetsIgnoredUnlessForced)
{
    object->SetActive(false);
    model->MoveTo(false, false, {5, 0, 0});
    ASSERT_EQ(model->path.size(), 1u);
    model->path.clear();
    model->MoveTo(false, false, {5, 0, 0}); // same target within a second
    EXPECT_TRUE(model->path.empty());
    BehaviourTest::Frames(51);
    model->MoveTo(false, false, {5, 0, 0});
    EXPECT_EQ(model->path.size(), 1u);

    model->path.clear();
    model->MoveTo(false, false, {0.3f, 0, 0}); // 0.09 on the ground plane
    EXPECT_TRUE(model->path.empty());
    model->MoveTo(false, true, {0.3f, 0, 0});
    EXPECT_EQ(model->path.size(), 1u);
}

TEST_F(ActorModelTest, PathRequestsDropOrdersMeanwhileAndACancelledResultIsIgnored)
{
    object->SetActive(false);
    seeker.immediate = false;
    model->MoveTo(true, false, {5, 0, 0});
    EXPECT_EQ(model->pathState, 1);
    model->MoveTo(true, false, {9, 0, 0}); // outstanding request: dropped
    EXPECT_EQ(seeker.requests, 1);
    model->CancelPath();
    EXPECT_EQ(model->pathState, 2);
    seeker.pending();
    EXPECT_EQ(model->pathState, 0);
    EXPECT_TRUE(model->path.empty());

    model->MoveTo(true, true, {9, 0, 0});
    seeker.pending();
    EXPECT_EQ(model->path.size(), 1u);
    Game::FoundPath failed;
    failed.error = true;
    model->pathState = 1;
    EXPECT_EQ(model->OnPathFound(failed), 0);

    ActorModel::PathSeeker() = nullptr; // no path finding: the order stops after taking the target
    model->MoveTo(true, true, {2, 0, 0});
    EXPECT_EQ(model->pathState, 0);
    EXPECT_EQ(model->pathTarget.x, 2.0f);
}

// With the kit's seeker an order with a path asks the active host; without a host it stops after
// taking the target, before cancelling the path under way.
TEST_F(ActorModelTest, PathsComeFromTheKitsActiveHost)
{
    ActorModel::PathSeeker() = ActorModel::KitSeeker();
    object->SetActive(false);
    model->path.push_back({1, 0, 1});
    model->MoveTo(true, true, {7.5f, 0, 0.5f});
    EXPECT_EQ(model->pathState, 0) << "no host";
    EXPECT_EQ(model->path.size(), 1u) << "the queue is left as it was";

    Ref<GameObject> hostObject = System::New<GameObject>(String::New("PathFinding"));
    Ref<AstarPath> host = hostObject->AddComponent<AstarPath>();
    // A 9 x 3 grid with a wall across x = 4 but for its top node.
    auto grid = std::make_unique<Pathfinding::GridGraph>(9, 3, 1.0f, Pathfinding::Point3{});
    grid->SetWalkable(4, 0, false);
    grid->SetWalkable(4, 1, false);
    host->data->graphs.push_back(std::move(grid));
    model->MoveTo(true, true, {7.5f, 0, 0.6f}); // another target: the same one is not asked again within a second
    EXPECT_EQ(model->pathState, 1);
    EXPECT_TRUE(model->path.empty());
    BehaviourTest::Frame(); // the host answers in its Update
    EXPECT_EQ(model->pathState, 0);
    ASSERT_GE(model->path.size(), 3u) << "round the wall";
    EXPECT_FLOAT_EQ(model->path.back().x, 7.5f);
    bool passedTheGap = false;
    for (const Vector3& p : model->path)
        passedTheGap = passedTheGap || (p.z > 2.0f && p.x > 3.0f && p.x < 6.0f);
    EXPECT_TRUE(passedTheGap);
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(hostObject.Get()));
    EXPECT_EQ(AstarPath::active.Get(), nullptr);
}

TEST_F(ActorModelTest, HeadingsAndPlacement)
{
    object->SetActive(false);
    model->SetHeading(90);
    for (int degrees : {361, -1})
    {
        model->SetHeading(degrees);
        EXPECT_NEAR(Yaw(), 90.0f, 0.01f) << degrees;
    }
    model->SetHeading(360);
    EXPECT_NEAR(std::fmod(Yaw(), 360.0f), 0.0f, 0.01f);

    model->Place(0, 90000, {4, 0, 2});
    EXPECT_NEAR(Yaw(), 90.0f, 0.01f);
    EXPECT_EQ(Position().x, 4.0f);
    EXPECT_EQ(Position().z, 2.0f);
    model->Place(0, 400000, {4, 0, 7}); // no heading: faces the position, turned by the next update
    EXPECT_EQ(model->lookDirection.z, 5.0f);
    EXPECT_EQ(model->lookDirection.y, 0.0f);
    model->Place(3, 0, {9, 0, 7}); // kind 3 walks
    EXPECT_EQ(model->path.size(), 1u);
    EXPECT_EQ(Position().x, 4.0f);
}

TEST_F(ActorModelTest, WalkingSlowsOverTheLastUnitAndStopsAtTheWaypoint)
{
    object->SetActive(false);
    model->path.push_back({0.3f, 0, 0}); // within reach: removed at once
    Step();
    EXPECT_TRUE(model->path.empty());
    EXPECT_EQ(model->currentSpeed, 0.0f);
    EXPECT_EQ(Position().x, 0.0f);

    model->path.push_back({0.5f + 0.4f + 0.5f, 0, 0});
    model->CachedTransform()->set_position({0.4f, 0, 0});
    Step();
    EXPECT_NEAR(model->currentSpeed, 8.0f, 1e-4f); // a unit away: full speed
    model->CachedTransform()->set_position({0.9f, 0, 0});
    Step();
    EXPECT_NEAR(model->currentSpeed, 4.0f, 1e-4f); // half a unit before the last waypoint
    EXPECT_NEAR(model->avatar->GetMoveBlend(), 0.0f, 1e-6f) << "no animator: the blend is kept";

    model->movementLocked = true;
    model->path.push_back({20, 0, 0});
    const Vector3 before = Position();
    const float yaw = Yaw();
    Step(5);
    EXPECT_EQ(Position().x, before.x);
    EXPECT_EQ(Yaw(), yaw);
}

TEST_F(ActorModelTest, JumpsTopOutAtTheSameHeightAboveTheTakeOff)
{
    object->SetActive(false);
    model->jumpRequested = true;
    Step();
    EXPECT_TRUE(model->jumping);
    EXPECT_NEAR(model->verticalSpeed, std::sqrt(2.0f * 4 * 20), 1e-3f); // 12.65
    model->CachedTransform()->set_position({0, 3, 0});
    model->jumpRequested = true;
    Step();
    // Gravity of the frame first, then the new take-off speed: sqrt(2 x 1 x 20).
    EXPECT_NEAR(model->verticalSpeed, std::sqrt(2.0f * 1 * 20), 1e-3f);
    for (int i = 0; i < 200 && model->jumping; ++i)
        Step();
    EXPECT_FALSE(model->jumping);
    EXPECT_EQ(Position().y, 0.0f);
}

TEST_F(ActorModelTest, FollowingTeleportsFromAfarAndWalksFromNear)
{
    object->SetActive(false);
    Ref<GameObject> leader = System::New<GameObject>(String::New("Leader"));
    model->SetFollowTarget(leader->get_transform());
    model->SetFollowEnabled(true);
    leader->get_transform()->set_position({10, 0, 0});
    model->UpdateFollow();
    EXPECT_NEAR(Position().x, 10.0f, 1e-4f);
    leader->get_transform()->set_position({15, 0, 0});
    model->UpdateFollow();
    ASSERT_EQ(model->path.size(), 1u);
    EXPECT_NEAR(model->path.front().x, 13.5f, 1e-4f); // 70 % of the way
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(leader.Get()));
    model->UpdateFollow();
    EXPECT_FALSE(model->GetFollowEnabled());
}

TEST_F(ActorModelTest, WalkToTargetCallsBackAtOnceWithinReachOrOnArrival)
{
    std::vector<bool> results;
    model->WalkToTarget(3, [&](bool r) { results.push_back(r); }, {0.5f, 0, 0}, 1.0f);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_FALSE(model->moveRoutine.IsRunning());
    EXPECT_FALSE(model->arrivePending);

    model->WalkToTarget(3, [&](bool r) { results.push_back(r); }, {6, 0, 0}, 1.0f);
    EXPECT_TRUE(model->moveRoutine.IsRunning());
    EXPECT_TRUE(model->arrivePending);
    for (int i = 0; i < 300 && results.size() < 2; ++i)
        BehaviourTest::Frame();
    ASSERT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_NEAR(Position().x, 6.0f, 1.0f);
    EXPECT_FALSE(model->arrivePending);

    // Another map: it walks to the link point and does not count as arrived there.
    ActorModel::MapLinkSource() = [](uint16_t, uint16_t) { return Vector3{-4, 9, 0}; };
    model->WalkToTarget(7, [&](bool r) { results.push_back(r); }, {30, 0, 0}, 1.0f);
    EXPECT_EQ(model->pathTarget.x, -4.0f);
    EXPECT_EQ(model->pathTarget.y, 0.0f);
    model->StopMove(); // the order's end clears the callback: the routine ends without a call
    int frames = 0;
    for (; frames < 50 && model->moveRoutine.IsRunning(); ++frames)
        BehaviourTest::Frame();
    EXPECT_LE(frames, 15); // at most one 0.2 s check
    EXPECT_EQ(results.size(), 2u);
    ActorModel::MapLinkSource() = nullptr;
}
} // namespace

TEST_F(ActorModelTest, DisplayAndPoolResetWithoutALoadedAvatar)
{
    // No display info: speed 8, no head anchor.
    model->moveSpeed = 3;
    model->ResetMoveSpeed();
    EXPECT_EQ(model->moveSpeed, 8.0f);
    model->CreateHeadAnchor();
    EXPECT_EQ(model->headAnchor, nullptr);

    // A body 1.8 high at scale 1 carries its anchor at 2.0.
    model->SetDisplayInfo(Game::EffectDisplayInfo::CreateEmpty());
    model->controller = std::make_shared<Game::FlatGroundMotor>(model->CachedTransform(), 0.5f, 1.8f);
    model->CreateHeadAnchor();
    ASSERT_NE(model->headAnchor, nullptr);
    EXPECT_EQ(model->headAnchor->get_transform()->get_parent().Get(), model->CachedTransform().Get());
    EXPECT_FLOAT_EQ(model->headAnchor->get_transform()->get_localPosition().y, 2.0f);
    const Ref<GameObject> anchor = model->headAnchor;
    model->CreateHeadAnchor(); // kept, not made again
    EXPECT_EQ(model->headAnchor.Get(), anchor.Get());

    model->SetSubtitleAndValue(12, String::New("Duke"));
    EXPECT_EQ(model->GetDisplayValue(), 12);
    EXPECT_EQ(model->displayInfo->Title->ToUtf8(), "Duke");

    // The head display follows a target while it lives, then the model again.
    Ref<GameObject> target = System::New<GameObject>(String::New("Target"));
    model->SetHeadDisplayTarget(target);
    EXPECT_EQ(model->GetHeadDisplayTarget().Get(), target.Get());
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(target.Get()));
    EXPECT_EQ(model->GetHeadDisplayTarget().Get(), object.Get());

    // The pool reset of a model that never loaded an avatar touches no missing object.
    model->SetBattleCode(5);
    model->headDisplayPaused = true;
    model->AddId(4);
    model->attachmentB = System::New<GameObject>(String::New("HeadTrigger"));
    const Ref<GameObject> attachment = model->attachmentB;
    model->ResetForPool();
    EXPECT_EQ(model->GetBattleCode(), 0);
    EXPECT_FALSE(model->headDisplayPaused);
    EXPECT_TRUE(model->idSet.empty());
    EXPECT_EQ(model->attachmentB, nullptr);
    BehaviourTest::Frames(1);
    EXPECT_TRUE(Game::IsDead(attachment.Get()));
}

TEST_F(ActorModelTest, ControllerSizingFollowsTheDisplayInfosBody)
{
    // A body 0.4 wide (radius) and 1.6 high, shown at scale 2.
    Ref<Game::EffectDisplayInfo> info = Game::EffectDisplayInfo::CreateEmpty();
    info->FadeSeconds = 0.4f;
    info->DurationSeconds = 1.6f;
    info->Scale = 2;
    model->SetDisplayInfo(info);
    auto motor = std::make_shared<Game::FlatGroundMotor>(model->CachedTransform(), 0.5f, 2.0f);
    model->controller = motor;
    EXPECT_FLOAT_EQ(model->DefaultRadius(), 0.4f);
    EXPECT_FLOAT_EQ(model->DefaultHeight(), 1.6f);
    model->groundMarker = model->get_gameObject()->AddComponent<Game::GroundMarker>();
    model->CreateHeadAnchor();
    const auto anchorY = [&] { return model->headAnchor->get_transform()->get_localPosition().y; };

    struct Case
    {
        const char* what;
        bool enable;
        float height;
        float wantHeight, wantRadius, wantCentreY, wantAnchorY;
        bool wantCollider;
        float wantMarker;
    };
    // The ground marker takes the default radius + 0.2 when the height is enabled, and is left when not.
    const Case cases[] = {
        {"enabled: radius at most the default, centre at half height", true, 1.6f, 1.6f, 0.4f, 0.8f, 3.6f, true, 0.6f},
        {"below the step the step's height is used", true, 0.1f, 0.3f, 0.15f, 0.15f, 1.0f, true, 0.6f},
        {"disabled: height kept, centre at the default radius, collider off", false, 1.0f, 0.3f, 0.15f, 0.4f, 2.4f, false, 0.6f},
    };
    for (const Case& c : cases)
    {
        motor->SetCenter(ZorvoEngine::Vector3{0.25f, 5, -0.25f});
        model->SetControllerHeight(c.enable, c.height);
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(motor->Height(), c.wantHeight);
        EXPECT_FLOAT_EQ(motor->Radius(), c.wantRadius);
        EXPECT_FLOAT_EQ(motor->Center().y, c.wantCentreY);
        EXPECT_FLOAT_EQ(motor->Center().x, c.enable ? 0.0f : 0.25f);
        EXPECT_EQ(motor->IsColliderEnabled(), c.wantCollider);
        EXPECT_FLOAT_EQ(anchorY(), c.wantAnchorY);
        EXPECT_FLOAT_EQ(model->groundMarker->size, c.wantMarker);
    }

    // Radius 0 is the default within half the height; others are taken as they are.
    motor->SetHeight(2.0f);
    model->SetControllerRadius(0);
    EXPECT_FLOAT_EQ(motor->Radius(), 0.4f);
    EXPECT_FLOAT_EQ(model->groundMarker->size, 0.6f);
    motor->SetHeight(0.5f);
    model->SetControllerRadius(0);
    EXPECT_FLOAT_EQ(motor->Radius(), 0.25f);
    EXPECT_FLOAT_EQ(model->groundMarker->size, 0.45f);
    model->SetControllerRadius(0.7f);
    EXPECT_FLOAT_EQ(motor->Radius(), 0.7f);
    EXPECT_FLOAT_EQ(model->groundMarker->size, 0.9f);
    // The model reaches as far as its body's radius.
    EXPECT_FLOAT_EQ(model->ReachAt(ZorvoEngine::Vector3{9, 0, 9}), 0.7f);
    model->AlignControllerCenter();
    EXPECT_FLOAT_EQ(motor->Center().y, 0.7f);
    EXPECT_FLOAT_EQ(motor->Center().x, 0.25f);

    // Without a display info the defaults are 0; a dead motor is left alone.
    model->displayInfo = nullptr;
    EXPECT_EQ(model->DefaultRadius(), 0.0f);
    model->controller = std::make_shared<Game::ControllerMotor>(nullptr);
    model->SetControllerHeight(true, 1.0f);
    model->SetControllerRadius(0);
    model->AlignControllerCenter();
}

// The pooled model object carries its ground marker; loading its avatar first sizes its controller
// by the display info's body (1.6 high, 0.4 wide), before the avatar's own load.
TEST_F(ActorModelTest, LoadingTheAvatarSizesTheControllerByTheBody)
{
    const Ref<ZorvoEngine::GameObject> pooled = Game::ActorModel::CreateModelObject();
    const Ref<ActorModel> fresh = pooled->GetComponent<ActorModel>();
    ASSERT_FALSE(Game::IsDead(fresh->groundMarker.Get()));
    EXPECT_EQ(fresh->groundMarker->get_gameObject().Get(), pooled.Get());
    Ref<Game::EffectDisplayInfo> info = Game::EffectDisplayInfo::CreateEmpty();
    info->FadeSeconds = 0.4f;
    info->DurationSeconds = 1.6f;
    fresh->SetDisplayInfo(info);
    Ref<System::IEnumerator> load = fresh->LoadAvatar(true, false);
    load->MoveNext();
    Game::IActorMotor* motor = fresh->Motor();
    EXPECT_FLOAT_EQ(motor->Height(), 1.6f);
    EXPECT_FLOAT_EQ(motor->Radius(), 0.4f);
    EXPECT_FLOAT_EQ(motor->Center().y, 0.8f);
    EXPECT_TRUE(motor->IsColliderEnabled());
    EXPECT_FLOAT_EQ(fresh->groundMarker->size, 0.6f);
    ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(pooled.Get()));
}

namespace
{
nlohmann::ordered_json ReadSampleContent(const char* file)
{
    std::ifstream in(std::string(GAME_SAMPLE_CONTENT) + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::ordered_json::parse(text.str(), nullptr, true, true);
}
} // namespace

TEST_F(ActorModelTest, TheSampleRolesFiguresStandJustUnderTheirNamePlates)
{
    // Each of the sample's roles as the game shows it: the display info from its role row, the
    // body height that gives its controller, and the head anchor its name plate stands on; against
    // the top of the head of the figure its display row names (the content's model "Part<display>").
    const nlohmann::ordered_json models = ReadSampleContent("models.json");
    const nlohmann::ordered_json& values = models.at(0).at("values");
    std::map<std::string, nlohmann::ordered_json> bodies;
    for (const nlohmann::ordered_json& entry : models.at(1).at("objects"))
        if (entry.value("make", "") == "character-body")
        {
            nlohmann::ordered_json with = entry.at("with");
            const std::string shape = with.at("shape").get<std::string>(); // "${characterShapeN}"
            with["shape"] = values.at(shape.substr(2, shape.size() - 3));
            bodies[with.at("name").get<std::string>()] = with;
        }
    // The display rows name themselves; the tables' source comes back however the test ends.
    struct KeptSource
    {
        std::function<Game::EffectDisplayRow(uint16_t)> tables = Game::EffectDisplayInfo::DisplayRowSource();
        ~KeptSource() { Game::EffectDisplayInfo::DisplayRowSource() = tables; }
    } kept;
    Game::EffectDisplayInfo::DisplayRowSource() = [](uint16_t id) {
        Game::EffectDisplayRow row = Game::NewRecord<Game::EffectDisplayRow>();
        row.id = id;
        return row;
    };
    const nlohmann::ordered_json roles = ReadSampleContent("tables.json").at("tables").at("RoleRow");
    ASSERT_FALSE(roles.empty());
    for (const nlohmann::ordered_json& role : roles)
    {
        Game::RoleRow row = Game::NewRecord<Game::RoleRow>();
        for (size_t i = 0; i < 3; ++i)
            (*row.appearanceIds)[int32_t(i)] = role.at("appearanceIds").at(i).get<uint16_t>();
        row.value14 = role.value("value14", uint16_t(0));
        model->SetDisplayInfo(Game::EffectDisplayInfo::FromIdList(role.at("id").get<int32_t>(), row, 0));
        model->controller = std::make_shared<Game::FlatGroundMotor>(model->CachedTransform());
        model->SetControllerHeight(true, model->DefaultHeight());
        model->headAnchor = nullptr;
        model->CreateHeadAnchor();
        ASSERT_NE(model->headAnchor, nullptr);
        const float plate = model->headAnchor->get_transform()->get_localPosition().y;
        const std::string part = "Part" + std::to_string(model->displayInfo->DisplayId);
        ASSERT_TRUE(bodies.count(part)) << "role " << role.at("id") << " shows " << part;
        const float head = CharacterHeadTop(bodies[part]);
        EXPECT_GT(plate - head, 0.1f) << part << ": the plate at " << plate << " stands in the head, whose top is at " << head;
        EXPECT_LT(plate - head, 0.45f) << part << ": the plate at " << plate << " floats above the head, whose top is at " << head;
    }
}

TEST(CharacterRigTest, TheSampleAnimatorSetsNameTheirClipsAsTheStatesThatPlayThem)
{
    // The tapping bout's actor times each sequence by the first clip named as its state, so every
    // animator set of the sample carries a clip of each state the actor plays; the controller refers
    // to its clips by the set's own names for them, which differ between sets.
    Content::ContentMakers makers;
    AddGameSampleCharacterMakers(makers);
    const nlohmann::ordered_json models = ReadSampleContent("models.json");
    const nlohmann::ordered_json& values = models.at(0).at("values");
    std::vector<std::string> wanted = {String::New(Game::Win110Actor::kPenaltyFurtherState)->ToUtf8()};
    for (int32_t kind : {1, 2, 3, 5, 6})
        wanted.push_back(String::New(Game::Win110Actor::kStateNames[kind])->ToUtf8());
    std::set<std::string> references;
    int32_t sets = 0;
    for (const nlohmann::ordered_json& entry : models.at(1).at("objects"))
    {
        if (entry.value("make", "") != "character-clips")
            continue;
        ++sets;
        nlohmann::ordered_json with = entry.at("with");
        const std::string shape = with.at("shape").get<std::string>(); // "${characterShapeN}"
        with["shape"] = values.at(shape.substr(2, shape.size() - 3));
        const nlohmann::ordered_json made = makers.objects.at("character-clips")(with);
        std::map<std::string, std::string> clipByReference;
        nlohmann::ordered_json controllerClips;
        for (const nlohmann::ordered_json& object : made)
        {
            if (object.contains("AnimationClip"))
            {
                const std::string reference = object.value("as", object.at("AnimationClip").at("m_Name").get<std::string>());
                EXPECT_TRUE(references.insert(reference).second) << reference << " names two clips of the bundle";
                clipByReference[reference] = object.at("AnimationClip").at("m_Name").get<std::string>();
            }
            if (object.contains("AnimatorController"))
                controllerClips = object.at("AnimatorController").at("m_AnimationClips");
        }
        std::set<std::string> played;
        for (const nlohmann::ordered_json& reference : controllerClips)
        {
            ASSERT_TRUE(clipByReference.count(reference.get<std::string>())) << with.at("name") << ": " << reference;
            played.insert(clipByReference[reference.get<std::string>()]);
        }
        for (const std::string& state : wanted)
            EXPECT_TRUE(played.count(state)) << with.at("name") << " has no clip named " << state;
    }
    EXPECT_GE(sets, 4);
}

TEST(CharacterRigTest, ASizedRigScalesItsRestPlacesAndOffsetsAlike)
{
    // The body's bind poses come from the rest places and the clips' moves from the offsets: a
    // figure holds together only when both scale with its size.
    AnimationData::CharacterShape shape;
    shape.legLength = 1.05f;
    const AnimationData::CharacterRig natural = AnimationData::BuildCharacterRig(shape);
    shape.size = 1.5f;
    const AnimationData::CharacterRig sized = AnimationData::BuildCharacterRig(shape);
    ASSERT_EQ(sized.positions.size(), natural.positions.size());
    for (size_t i = 0; i < sized.positions.size(); ++i)
    {
        const int32_t parent = sized.parents[i];
        const Vector3f fromParent = parent < 0 ? Vector3f(0, 0, 0) : sized.positions[size_t(parent)];
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_NEAR(sized.positions[i][axis], natural.positions[i][axis] * 1.5f, 1e-5f) << sized.names[i];
            EXPECT_NEAR(sized.positions[i][axis], fromParent[axis] + sized.offsets[i][axis], 1e-5f) << sized.names[i];
        }
    }
}
