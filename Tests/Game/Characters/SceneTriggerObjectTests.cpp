// The scene trigger object: its state machine, the effect description as a tween sequence and the
// reach check's radius.
#include "Game/Characters/ActorModel.h"
#include "Game/Records/BattleActionRecords.h"
#include "Game/Records/ReplyRecords.h"
#include "Game/Scene/SceneTriggerObject.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;

namespace
{
class TriggerObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        object = System::New<GameObject>(String::New("Model"));
        Ref<ActorModel> model = object->AddComponent<ActorModel>();
        model->avatar = model->GetOrAddAvatar();
        trigger = object->AddComponent<SceneTriggerObject>();
        trigger->model = model;
        SceneObjectRow row{};
        row.id = 402;
        row.interactionId = 9;
        trigger->Init(row, 0x1234, 7);
        // Count the runs of each state's callback around the real ones.
        for (size_t i = 0; i < 3; ++i)
        {
            auto inner = trigger->stateCallbacks[i];
            trigger->stateCallbacks[i] = [this, i, inner] {
                ++runs[i];
                inner();
            };
        }
    }
    void TearDown() override
    {
        SceneTriggerObject::GetHooks() = {};
        Tweening::Tweens::Update(100.0f);
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(object.Get()));
        BehaviourTest::Frames(1);
    }
    Ref<GameObject> object;
    Ref<SceneTriggerObject> trigger;
    int runs[3] = {};
};

TriggerEffectDesc Desc(uint8_t step, uint8_t leave, uint8_t collider, uint16_t effect, uint16_t delayMs)
{
    TriggerEffectDesc d{};
    d.StateStep = step;
    d.LeaveAfterDelay = leave;
    d.ColliderChange = collider;
    d.EffectId = effect;
    d.DelayMs = delayMs;
    return d;
}
} // namespace

TEST_F(TriggerObjectTest, InitNamesTheObjectAndStatesRunTheirCallbacksOnChange)
{
    EXPECT_EQ(object->get_name()->ToUtf8(), "402");
    EXPECT_EQ(trigger->state, 0);
    EXPECT_EQ(trigger->spawnKey, 0x1234u);
    trigger->SetState(1, false);
    trigger->SetState(1, false);
    EXPECT_EQ(runs[1], 1);
    trigger->SetState(1, true);
    EXPECT_EQ(runs[1], 2);
    trigger->SetState(2, false);
    EXPECT_FALSE(object->get_activeSelf());
    trigger->SetState(0, false);
    EXPECT_TRUE(object->get_activeSelf());
    trigger->SetState(5, true); // not a state
    EXPECT_EQ(trigger->state, 0);
    trigger->SetColliderTrigger(true); // no collider: nothing
}

TEST_F(TriggerObjectTest, EffectDescriptionsBecomeSequences)
{
    // All zero: an empty sequence, started, that changes nothing.
    Ref<Tweening::Sequence> empty = trigger->PlayEffect(Desc(0, 0, 0, 0, 0));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->ItemCount(), 0);
    Tweening::Tweens::Update(1.0f);
    EXPECT_EQ(runs[0] + runs[1] + runs[2], 0);

    // Enter state 1 at once; after the 1 s delay the collider step, then state 2.
    Ref<Tweening::Sequence> s = trigger->PlayEffect(Desc(2, 1, 2, 0, 1000));
    Tweening::Tweens::Update(0.01f);
    EXPECT_EQ(trigger->state, 1);
    Tweening::Tweens::Update(0.5f);
    EXPECT_EQ(trigger->state, 1);
    Tweening::Tweens::Update(0.6f);
    EXPECT_EQ(trigger->state, 2);
    EXPECT_EQ(runs[2], 1);

    // An effect id goes to the installed effect step, described for this object.
    int steps = 0;
    SceneTriggerObject::EffectStepSource() = [&steps](const Ref<Tweening::Sequence>&, const BattleAction& a) {
        ++steps;
        EXPECT_EQ(a.Kind, 402);
        EXPECT_EQ(a.Sub, 77);
        EXPECT_EQ(a.Value1, 1000);
        EXPECT_EQ(a.Byte1, 8);
        EXPECT_EQ((*a.Params)[0], 1);
    };
    trigger->PlayEffect(Desc(0, 0, 0, 77, 0));
    SceneTriggerObject::EffectStepSource() = nullptr;
    EXPECT_EQ(steps, 1);
}

TEST_F(TriggerObjectTest, ReachRadiusIsTheModelReachPlusHalfAMetreAtLeastTwoAndAHalf)
{
    std::vector<float> radii;
    SceneTriggerObject::Hooks& hooks = SceneTriggerObject::GetHooks();
    hooks.PlayerWithin = [&radii](ZorvoEngine::Vector3, float r) {
        radii.push_back(r);
        return false;
    };
    for (float reach : {1.0f, 3.0f})
    {
        hooks.ModelReach = [reach](ActorModel&, ZorvoEngine::Vector3) { return reach; };
        EXPECT_TRUE(trigger->CheckReach()); // not within: handled
    }
    EXPECT_EQ(radii, (std::vector<float>{2.5f, 3.5f}));
    hooks.PlayerWithin = [](ZorvoEngine::Vector3, float) { return true; };
    hooks.FireInteraction = [this](const Ref<GameObject>& o) { return o.Get() == object.Get(); };
    EXPECT_TRUE(trigger->CheckReach());
    trigger->row.interactionId = 0;
    EXPECT_FALSE(trigger->CheckReach());
}
