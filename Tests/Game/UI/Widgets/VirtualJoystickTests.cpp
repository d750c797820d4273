// The walking stick on a 1024 x 768 screen: the dead zone, the base that follows a far finger and
// keeps off the edges, the knob at most one radius from the base, and the hidden stick at rest.
#include "Game/UI/Widgets/VirtualJoystick.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace ZorvoEngine;
using Game::VirtualJoystick;
using System::Ref;

namespace
{
class JoystickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        canvas = UITest::MakeCanvas("JoystickCanvas");
        stick = Ref<GameObject>(System::New<GameObject>(System::String::New("Walker")));
        joystick = stick->AddComponent<VirtualJoystick>();
        // The stick as on a 1024 x 768 screen.
        joystick->radius = 70;
        joystick->edgeMargin = 80;
        joystick->screenSize = Vector2{1024, 768};
        joystick->screenCentre = Vector2{512, 384};
        joystick->stickBase = UITest::RectOf(UITest::MakeUIObject("StickBase", canvas, Rect::Make(0, 0, 10, 10)));
        joystick->stickKnob = UITest::RectOf(UITest::MakeUIObject("StickKnob", canvas, Rect::Make(0, 0, 10, 10)));
        joystick->EndDrag();
        joystick->UpdateVisuals();
    }
    void TearDown() override
    {
        UITest::DestroyNow(stick);
        UITest::DestroyNow(canvas);
    }
    float KnobDistance()
    {
        const Vector3 b = joystick->stickBase->get_localPosition(), k = joystick->stickKnob->get_localPosition();
        return std::hypot(k.x - b.x, k.y - b.y);
    }
    Ref<GameObject> canvas, stick;
    Ref<VirtualJoystick> joystick;
};
} // namespace

TEST_F(JoystickTest, APressWithinTheDeadZoneNeverShowsTheStick)
{
    joystick->BeginDrag(Vector2{500, 300});
    EXPECT_TRUE(joystick->dragging);
    joystick->Drag(Vector2{520, 310}); // 22 pixels: inside the 30-pixel dead zone
    joystick->UpdateVisuals();
    EXPECT_FALSE(VirtualJoystick::IsEngaged());
    EXPECT_FALSE(joystick->stickBase->get_gameObject()->get_activeSelf());
    EXPECT_EQ(joystick->stickOrigin.x, 500.0f);
    joystick->EndDrag();
    EXPECT_FALSE(joystick->dragging);
}

TEST_F(JoystickTest, AFarFingerPullsTheBaseAndTheKnobStaysAtTheRadius)
{
    joystick->BeginDrag(Vector2{400, 300});
    joystick->Drag(Vector2{600, 300}); // 200 pixels right: the base follows 130 of them
    joystick->UpdateVisuals();
    EXPECT_TRUE(VirtualJoystick::IsEngaged());
    EXPECT_TRUE(joystick->stickBase->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(joystick->stickOrigin.x, 530.0f);
    EXPECT_FLOAT_EQ(joystick->stickBase->get_localPosition().x, 530.0f - 512.0f);
    EXPECT_NEAR(KnobDistance(), 70.0f, 1e-3f);

    // Once engaged a small move counts too; the base never comes nearer than 80 to an edge.
    joystick->Drag(Vector2{1020, 760});
    joystick->UpdateVisuals();
    EXPECT_FLOAT_EQ(joystick->stickOrigin.x, 1024.0f - 80.0f);
    EXPECT_FLOAT_EQ(joystick->stickOrigin.y, 768.0f - 80.0f);
    EXPECT_LE(KnobDistance(), 70.0f + 1e-3f);
    joystick->Drag(Vector2{5, 5});
    EXPECT_FLOAT_EQ(joystick->stickOrigin.x, 80.0f);
    EXPECT_FLOAT_EQ(joystick->stickOrigin.y, 80.0f);

    joystick->EndDrag();
    joystick->UpdateVisuals();
    EXPECT_FALSE(VirtualJoystick::IsEngaged());
    EXPECT_FALSE(joystick->stickKnob->get_gameObject()->get_activeSelf());
}

namespace
{
struct TapLog
{
    std::vector<std::string> lines;
    Game::TapActions Actions()
    {
        Game::TapActions a;
        a.walkTo = [this](Vector3 p) { lines.push_back("walk " + std::to_string(int(p.x)) + "," + std::to_string(int(p.z))); };
        a.tap = [this](const Ref<GameObject>& o) { lines.push_back("tap " + o->get_name()->ToUtf8()); };
        return a;
    }
};

Game::TapHit Hit(float x, bool trigger, bool interactive, bool ground, const Ref<GameObject>& object = nullptr)
{
    Game::TapHit h;
    h.point = Vector3{x, 0, 1};
    h.distance = x;
    h.trigger = trigger;
    h.interactive = interactive;
    h.ground = ground;
    h.object = object;
    return h;
}
} // namespace

TEST_F(JoystickTest, ATouchWalksToTheFirstSolidHitBehindTriggers)
{
    TapLog log;
    VirtualJoystick::ResolveTouchHits({Hit(2, true, false, false), Hit(3, true, false, true), Hit(7, false, false, true), Hit(9, false, false, true)},
                                      log.Actions());
    VirtualJoystick::ResolveTouchHits({Hit(2, true, false, false)}, log.Actions()); // only triggers: nothing
    EXPECT_EQ(log.lines, (std::vector<std::string>{"walk 7,1"}));
}

TEST_F(JoystickTest, APointerTapStartsANearObjectAndWalksToAFarOne)
{
    Ref<GameObject> chest = UITest::MakeUIObject("Chest", canvas, Rect::Make(0, 0, 1, 1));
    chest->get_transform()->set_position(Vector3{2, 0, 0});
    const Vector3 player{0, 0, 0};
    const struct
    {
        Vector3 player;
        bool sequenceActive;
        std::vector<std::string> expected;
    } cases[] = {
        {player, false, {"tap Chest", "walk 8,1"}},        // 2 units: tapped; the ground behind is walked to
        {Vector3{7, 0, 0}, false, {"walk 4,1"}},           // 5 units: walks to the object's hit point
        {player, true, {"walk 8,1"}},                      // a sequence plays: the object is just in the way
    };
    for (const auto& c : cases)
    {
        TapLog log;
        VirtualJoystick::ResolvePointerHits({Hit(1, true, false, false), Hit(4, false, true, false, chest), Hit(8, false, false, true)},
                                            c.player, c.sequenceActive, log.Actions());
        EXPECT_EQ(log.lines, c.expected) << c.player.x << " " << c.sequenceActive;
    }
}
