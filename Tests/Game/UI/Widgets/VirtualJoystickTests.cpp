// The walking stick on a 1024 x 768 screen: the dead zone, the base that follows a far finger and
// keeps off the edges, the knob at most one radius from the base, and the hidden stick at rest.
#include "Game/UI/Widgets/VirtualJoystick.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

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
