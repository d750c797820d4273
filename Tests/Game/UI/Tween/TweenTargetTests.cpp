#include "Game/UI/Tween/TweenRunner.h"
#include "Game/UI/Tween/TweenTargets.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Image.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/NearVector3.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Game;
using namespace ZorvoEngine;
using System::Ref;

namespace
{
class TweenTargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        Tweening::Tweens::ResetForTests();
        go = System::New<GameObject>(System::String::New("Target"));
    }
    void TearDown() override
    {
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(go.Get()));
        Tweening::Tweens::ResetForTests();
    }
    // Frames of a quarter second: the runner steps the kit with the frame's time.
    static void Quarter(int n = 1)
    {
        BehaviourTest::TheClock().delta = 0.25f;
        for (int i = 0; i < n; ++i)
            BehaviourTest::Frame(0.25);
    }
    Ref<GameObject> go;
};

} // namespace

TEST_F(TweenTargetTest, PositionsMoveFrameByFrameThroughTheRunner)
{
    Ref<Transform> t = go->get_transform();
    t->set_position(Vector3{0, 0, 0});
    Ref<Tweening::Tweener> move = TweenPositionTo(t, Vector3{4, 0, -8}, 1.0f);
    Tweening::TweenSetEaseKind(move, 1);
    EXPECT_TRUE(TweenRunner::Ensure()); // the helper put the runner on the persistent root
    Quarter();
    ExpectNear(t->get_position(), Vector3{1, 0, -2});
    Quarter(3);
    ExpectNear(t->get_position(), Vector3{4, 0, -8});
    EXPECT_FALSE(Tweening::TweenIsActive(move));

    Ref<Tweening::Tweener> local = TweenLocalPositionTo(t, Vector3{0.4f, 0, 0}, 0.5f, true);
    Quarter(2);
    ExpectNear(t->get_localPosition(), Vector3{0, 0, 0}); // snapped to whole units on the way and at the end
}

TEST_F(TweenTargetTest, AnchoredPositionsAndRotations)
{
    Ref<RectTransform> rt = go->AddComponent<RectTransform>();
    ASSERT_TRUE(rt);
    rt->set_anchoredPosition(Vector2{10, 20});
    Ref<Tweening::Tweener> slide = TweenAnchoredPositionTo(rt, Vector2{30, 0}, 0.5f);
    Tweening::TweenSetEaseKind(slide, 1);
    Quarter();
    EXPECT_NEAR(rt->get_anchoredPosition().x, 20, 1e-4f);
    EXPECT_NEAR(rt->get_anchoredPosition().y, 10, 1e-4f);
    Quarter();

    Ref<Transform> t = go->get_transform();
    Tweening::TweenSetEaseKind(TweenRotationTo(t, Vector3{0, 90, 0}, 0.5f), 1);
    Quarter();
    EXPECT_NEAR(t->get_eulerAngles().y, 45, 1e-3f);
    Quarter();
    EXPECT_NEAR(t->get_eulerAngles().y, 90, 1e-3f);
}

TEST_F(TweenTargetTest, LookAtTurnsTowardsThePointFromWhereTheTargetStands)
{
    Ref<Transform> t = go->get_transform();
    t->set_position(Vector3{0, 0, 0});
    t->set_rotation(Quaternion::get_identity());
    TweenLookAt(t, Vector3{5, 0, 0}, 0.5f);
    t->set_position(Vector3{0, 0, 5}); // moved before the tween starts: the end rotation is taken now
    Quarter(2);
    const Vector3 forward = t->get_rotation() * Vector3{0, 0, 1};
    const float inv = 1.0f / std::sqrt(2.0f);
    ExpectNear(forward, Vector3{inv, 0, -inv});
}

TEST_F(TweenTargetTest, ShakeReturnsToItsStartAndADestroyedTargetIsLeftAlone)
{
    Ref<Transform> t = go->get_transform();
    t->set_localPosition(Vector3{1, 1, 1});
    Ref<Tweening::Tweener> shake = TweenShakePosition(t, 0.5f, Vector3{1, 1, 0}, 10, 90);
    Quarter();
    const Vector3 mid = t->get_localPosition();
    EXPECT_TRUE(std::fabs(mid.x - 1) > 1e-4f || std::fabs(mid.y - 1) > 1e-4f);
    EXPECT_EQ(mid.z, 1.0f);
    Quarter();
    ExpectNear(t->get_localPosition(), Vector3{1, 1, 1});

    Ref<GameObject> other = System::New<GameObject>(System::String::New("Doomed"));
    Ref<Transform> doomed = other->get_transform();
    int completed = 0;
    Ref<Tweening::Tweener> move = TweenPositionTo(doomed, Vector3{1, 1, 1}, 0.5f);
    Tweening::TweenSetCompleteCallback(move, System::Action<>::New([&] { ++completed; }));
    Quarter();
    ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(other.Get()));
    Quarter(2);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTargetTest, ValuesBehindDelegates)
{
    Vector3 held{0, 0, 0};
    float level = 1;
    Ref<Tweening::Tweener> v = TweenVector3To(TweenVector3Getter::New([&] { return held; }),
                                              TweenVector3Setter::New([&](Vector3 x) { held = x; }),
                                              Vector3{2, 4, 6}, 0.5f);
    Tweening::TweenSetEaseKind(v, 1);
    Ref<Tweening::Tweener> f = TweenFloatTo(System::Func<float>::New([&] { return level; }),
                                            System::Action<float>::New([&](float x) { level = x; }), 0, 0.5f);
    Tweening::TweenSetEaseKind(f, 1);
    Quarter();
    ExpectNear(held, Vector3{1, 2, 3});
    EXPECT_NEAR(level, 0.5f, 1e-5f);
}

TEST_F(TweenTargetTest, AlphaKeepsTheColourAndLocalYKeepsTheOtherAxes)
{
    go->AddComponent<RectTransform>();
    Ref<UI::Image> image = go->AddComponent<UI::Image>();
    ASSERT_TRUE(image);
    image->set_color(Color{0.2f, 0.4f, 0.6f, 1.0f});
    Ref<Tweening::Tweener> fade = TweenGraphicAlphaTo(Ref<UI::Graphic>(image.Get()), 0.0f, 0.5f);
    Tweening::TweenSetEaseKind(fade, 1);
    Quarter();
    EXPECT_NEAR(image->get_color().a, 0.5f, 1e-4f);
    EXPECT_NEAR(image->get_color().r, 0.2f, 1e-4f);
    EXPECT_NEAR(image->get_color().b, 0.6f, 1e-4f);

    // Back and forth, endless: it pulses between the two alphas and never completes.
    Ref<Tweening::Tweener> pulse = TweenGraphicAlphaToB(Ref<UI::Graphic>(image.Get()), 1.0f, 0.5f, -1, 1);
    Tweening::TweenSetEaseKind(pulse, 1);
    Tweening::TweenStop(fade, false);
    Quarter(2);
    EXPECT_NEAR(image->get_color().a, 1.0f, 1e-4f);
    Quarter();
    EXPECT_NEAR(image->get_color().a, 0.75f, 1e-4f);
    Quarter(7);
    EXPECT_TRUE(Tweening::TweenIsActive(pulse));

    Ref<Transform> t = go->get_transform();
    t->set_localPosition(Vector3{3, 0, 5});
    Ref<Tweening::Tweener> hop = TweenLocalMoveYTo(t, 2.0f, 0.5f, 2, 1);
    Tweening::TweenSetEaseKind(hop, 1);
    Quarter(2);
    ExpectNear(t->get_localPosition(), Vector3{3, 2, 5});
    Quarter();
    ExpectNear(t->get_localPosition(), Vector3{3, 1, 5});
    Quarter();
    ExpectNear(t->get_localPosition(), Vector3{3, 0, 5});
    EXPECT_FALSE(Tweening::TweenIsActive(hop));
}
