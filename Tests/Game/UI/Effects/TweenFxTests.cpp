#include "Game/UI/Effects/TweenFx.h"
#include "Game/UI/Tween/TweenRunner.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Tween/TweenOps.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Game/UI/Effects/RecordingTweenFxServices.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

using namespace Game;
using namespace ZorvoEngine;
using System::Ref;

namespace
{
// A step record: target kind/id, action, motion, join mode, duration in ms, vector A in thousandths.
BattleAction Step(int32_t targetKind, int32_t targetId, int32_t action, int32_t motion, int32_t join = 1,
                  int32_t ms = 1000, Vector3 a = {0, 0, 0}, std::vector<int32_t> params = std::vector<int32_t>(10, 0))
{
    BattleAction s{};
    s.Kind = static_cast<uint16_t>(targetId);
    s.Value1 = ms;
    s.Value2 = static_cast<int32_t>(a.x * 1000);
    s.Value3 = static_cast<int32_t>(a.y * 1000);
    s.Value4 = static_cast<int32_t>(a.z * 1000);
    s.Byte1 = static_cast<uint8_t>(targetKind);
    s.Byte3 = static_cast<uint8_t>(motion);
    s.Byte4 = static_cast<uint8_t>(action);
    s.Byte5 = static_cast<uint8_t>(join);
    s.Params = System::Array<int32_t>::New(static_cast<int32_t>(params.size()));
    for (size_t i = 0; i < params.size(); ++i)
        (*s.Params)[static_cast<int32_t>(i)] = params[i];
    return s;
}

std::vector<int32_t> Params(std::initializer_list<std::pair<int, int>> set)
{
    std::vector<int32_t> p(10, 0);
    for (auto [i, v] : set)
        p[static_cast<size_t>(i)] = v;
    return p;
}

class TweenFxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        Tweening::Tweens::ResetForTests();
        TweenFx::Release();
        SetTweenFxServices(&services);
        for (int i = 0; i < 2; ++i)
        {
            objects.push_back(System::New<GameObject>(System::String::New("Unit")));
            services.targets[{2, 10 + i}] = objects.back()->get_transform();
        }
        model = System::New<System::Object>();
        services.models[objects[0]->get_transform().Get()] = model;
    }
    void TearDown() override
    {
        SetTweenFxServices(nullptr);
        for (const Ref<GameObject>& go : objects)
            ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(go.Get()));
        Tweening::Tweens::ResetForTests();
        TweenFx::Release();
    }
    static void Run(float seconds) { BehaviourTest::FramesFor(seconds); }
    RecordingTweenFxServices services;
    std::vector<Ref<GameObject>> objects;
    Ref<System::Object> model;
};
} // namespace

TEST_F(TweenFxTest, StepsWithoutActionOrMotionAddNothingAndAMissingTargetGetsAPlaceholder)
{
    Ref<Tweening::Sequence> s = Tweening::Tweens::NewSequence();
    EXPECT_FALSE(TweenFx::Instance()->AddStep(s, Step(2, 10, 0, 0), nullptr).Get());
    EXPECT_FALSE(TweenFx::Instance()->AddStep(s, Step(2, 10, 20, 0), nullptr).Get());
    EXPECT_EQ(s->ItemCount(), 0);
    Ref<Tweening::Tween> placeholder = TweenFx::Instance()->AddStep(s, Step(2, 99, 0, 1), nullptr);
    ASSERT_TRUE(placeholder.Get());
    EXPECT_FALSE(placeholder->IsNested());
    EXPECT_EQ(placeholder->Duration(), 0.1f);
    EXPECT_EQ(s->ItemCount(), 0);
}

TEST_F(TweenFxTest, JoinedMovesStartTogetherAppendedOnesAfter)
{
    Ref<Tweening::Sequence> s = Tweening::Tweens::NewSequence();
    TweenFx* fx = TweenFx::Instance();
    fx->AddStep(s, Step(2, 10, 0, 1, 1, 1000, {1, 0, 0}), nullptr);
    fx->AddStep(s, Step(2, 11, 0, 1, 2, 1000, {0, 0, 2}), nullptr); // joins the first
    fx->AddStep(s, Step(2, 10, 0, 1, 1, 500, {3, 0, 0}), nullptr);  // after both
    EXPECT_EQ(s->Duration(), 1.5f);
    TweenRunner::Ensure();
    Run(1.0f);
    EXPECT_NEAR(objects[0]->get_transform()->get_position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(objects[1]->get_transform()->get_position().z, 2.0f, 1e-3f);
    Run(0.6f);
    EXPECT_NEAR(objects[0]->get_transform()->get_position().x, 3.0f, 1e-3f);
}

TEST_F(TweenFxTest, ActionsBecomeCallbacksInTheSequence)
{
    struct Case
    {
        BattleAction step;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {Step(2, 10, 7, 0, 1, 0, {}, Params({{0, 35}})), {"culling 3"}},
        {Step(2, 10, 14, 0, 1, 0, {4, 0, 5}, Params({{0, 1}, {5, -1}})), {"pause effects", "walk 7 (4000,0,5000)"}},
        {Step(2, 10, 14, 0, 1, 0, {4, 0, 5}, Params({{5, 2000}})), {"speed 2.000000", "walk 7 (4000,0,5000)"}},
        {Step(0, 0, 16, 0, 1, 0, {}, Params({{0, 1}, {1, 2}, {2, 3}, {3, 4}})), {"cell 1 2 3 4"}},
        {Step(0, 0, 17, 0, 1, 0, {}, Params({{0, 2}})), {"shake 2 0.000000"}},
        {Step(0, 0, 18, 0, 1, 0, {}, Params({{0, 1}, {1, 4}, {2, 1}, {3, 44}})), {"unit effect 1 4 2 44", "sub-event 13107203 /2.000000"}},
        {Step(2, 10, 9, 0), {"unit visible 0"}}, // a scene unit's model: the unit
        {Step(2, 11, 9, 0), {}}, // without a model the object itself is hidden
        {Step(2, 10, 11, 0), {"first list"}},
        {Step(0, 0, 4, 0), {"follow on"}},
    };
    for (const Case& c : cases)
    {
        services.calls.clear();
        Ref<Tweening::Sequence> s = Tweening::Tweens::NewSequence();
        TweenFx::Instance()->AddStep(s, c.step, nullptr);
        EXPECT_TRUE(services.calls.empty()); // nothing happens until the sequence reaches the callback
        Tweening::Tweens::Update(0.01f);
        EXPECT_EQ(services.calls, c.calls) << "action " << int(c.step.Byte4);
    }
    EXPECT_FALSE(objects[1]->get_activeSelf());
    services.calls.clear();
    services.lastArrival();
    EXPECT_TRUE(services.calls.empty()); // no wait was asked: the effect player stays
}

TEST_F(TweenFxTest, ARecordWithTooFewParametersIsRefused)
{
    Ref<Tweening::Sequence> s = Tweening::Tweens::NewSequence();
    EXPECT_THROW(TweenFx::Instance()->AddStep(s, Step(0, 0, 16, 0, 1, 0, {}, {1, 2}), nullptr), System::ManagedException);
    EXPECT_THROW(TweenFx::Instance()->AddStep(s, Step(2, 10, 0, 1, 1, 0, {}, {1}), nullptr), System::ManagedException);
}

TEST_F(TweenFxTest, FlushingAPlayerPlacesAWalkerAtItsDestination)
{
    Ref<TweenFxPlayer> player = System::New<TweenFxPlayer>();
    int callbacks = 0;
    player->Play(Step(2, 10, 14, 0, 1, 2000, {6, 0, 1}, Params({{6, 1}})));
    player->EnqueueCallback(System::Action<>::New([&] { ++callbacks; }));
    player->Start();
    EXPECT_TRUE(player->IsActive());
    services.calls.clear();
    player->Kill(); // cut short: the kill callback flushes
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"reset speed", "place (6000,0,1000)"}));
    EXPECT_EQ(player->QueuedSteps(), 0);
    EXPECT_FALSE(player->GetSequence().Get());

    // While a battle runs only the battle lists are applied.
    services.battleRunning = true;
    services.calls.clear();
    TweenFx::Instance()->ApplyFinal(Step(2, 10, 12, 1, 1, 0, {9, 9, 9}));
    TweenFx::Instance()->ApplyFinal(Step(2, 10, 14, 0));
    EXPECT_EQ(services.calls, (std::vector<std::string>{"second list"}));
}

TEST_F(TweenFxTest, FollowLoopsRunUntilReset)
{
    objects[1]->get_transform()->set_position(Vector3{10, 0, 0});
    BattleAction follow = Step(2, 10, 8, 0, 1, 0);
    follow.Byte2 = 2; // second target: unit 11
    follow.Sub = 11;
    Ref<Tweening::Sequence> s = Tweening::Tweens::NewSequence();
    TweenFx::Instance()->AddStep(s, follow, nullptr);
    for (int i = 0; i < 40; ++i)
        Tweening::Tweens::Update(0.02f);
    EXPECT_EQ(TweenFx::Instance()->FollowLoopCount(), 1);
    EXPECT_NE(std::find(services.calls.begin(), services.calls.end(), "move (10000,0,0)"), services.calls.end());
    TweenFx::Instance()->ResetFollow();
    EXPECT_EQ(TweenFx::Instance()->FollowLoopCount(), 0);
    EXPECT_EQ(services.calls.back(), "follow player");
}
