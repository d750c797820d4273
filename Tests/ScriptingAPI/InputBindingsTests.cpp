#include "ScriptingAPI/Bindings/InputBindings.h"

#include "Platform/Managed/Exception.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/InputServices.h"
#include "Runtime/Input/MouseEvents.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Platform/Managed/Runtime.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

using namespace ZorvoEngine;
using System::String;

namespace
{
constexpr auto& ArgumentError = ScriptTestSupport::ExceptionText;
} // namespace

TEST(InputBindings, KeyAndButtonRanges)
{
    EXPECT_FALSE(Input::GetKeyInt(0));
    EXPECT_FALSE(Input::GetKeyDownInt(0));
    EXPECT_FALSE(Input::GetKeyInt(569));
    for (int bad : {570, -1})
    {
        EXPECT_EQ(ArgumentError([&] { Input::GetKeyInt(bad); }), "ArgumentException: Invalid KeyCode enum.");
        EXPECT_EQ(ArgumentError([&] { Input::GetKeyDownInt(bad); }), "ArgumentException: Invalid KeyCode enum.");
    }
    EXPECT_FALSE(Input::GetMouseButton(6));
    for (int bad : {7, -1})
    {
        EXPECT_EQ(ArgumentError([&] { Input::GetMouseButton(bad); }), "ArgumentException: Invalid mouse button index.");
        EXPECT_EQ(ArgumentError([&] { Input::GetMouseButtonUp(bad); }), "ArgumentException: Invalid mouse button index.");
    }
}

TEST(InputBindings, PointerAndComposition)
{
    InputManager& input = GetInputManager();
    input.SetMousePosition(12, 34);
    input.SetScrollDelta(0, -3);
    const Vector3 p = Input::get_mousePosition();
    EXPECT_EQ(p.x, 12.0f);
    EXPECT_EQ(p.y, 34.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(Input::get_mouseScrollDelta().y, -3.0f);
    EXPECT_FALSE(Input::get_mousePresent());

    input.SetCompositionString("zh");
    EXPECT_EQ(Input::get_compositionString()->ToUtf8(), "zh");
    Input::set_compositionCursorPos(Vector2::Make(5, 6));
    EXPECT_EQ(input.GetCompositionCursorY(), 6.0f);
    Input::set_imeCompositionMode(1);
    EXPECT_EQ(input.GetIMECompositionMode(), 1);
}

namespace
{
class ScriptedTouches : public TouchService
{
public:
    unsigned GetTouchCount() override { return static_cast<unsigned>(touches.size()); }
    bool GetTouch(unsigned index, TouchState& out) override
    {
        if (failCopy || index >= touches.size())
            return false;
        out = touches[index];
        return true;
    }
    std::vector<TouchState> touches;
    bool failCopy = false;
};

TouchState MakeTouch(int finger, int phase, float x, float y, float dx, float dy, int taps)
{
    TouchState t{};
    t.fingerId = finger;
    t.positionX = x;
    t.positionY = y;
    t.rawPositionX = x * 0.5f;
    t.rawPositionY = y * 0.5f;
    t.deltaPositionX = dx;
    t.deltaPositionY = dy;
    t.deltaTime = 1.0f / 60.0f;
    t.tapCount = taps;
    t.phase = phase;
    t.type = 0;
    t.pressure = 0.25f;
    t.maximumPossiblePressure = 1.0f;
    t.radius = 3.0f;
    t.radiusVariance = 0.5f;
    t.altitudeAngle = 1.25f;
    t.azimuthAngle = -0.75f;
    return t;
}

class TouchBindings : public ::testing::Test
{
protected:
    void SetUp() override { SetTouchService(&touches); }
    void TearDown() override { SetTouchService(nullptr); }
    ScriptedTouches touches;
};
} // namespace

TEST_F(TouchBindings, CountAndRecordsOfTheFrame)
{
    EXPECT_TRUE(Input::get_touchAvailable());
    EXPECT_EQ(Input::get_touchCount(), 0);

    touches.touches = {MakeTouch(0, 0, 10, 20, 0, 0, 1), MakeTouch(3, 1, 300, 400, -5, 7.5f, 2)};
    ASSERT_EQ(Input::get_touchCount(), 2);
    const Touch first = Input::GetTouch(0);
    EXPECT_EQ(first.get_fingerId(), 0);
    EXPECT_EQ(first.get_phase(), 0);
    const Touch second = Input::GetTouch(1);
    EXPECT_EQ(second.get_fingerId(), 3);
    EXPECT_EQ(second.get_phase(), 1);
    EXPECT_EQ(second.get_position(), Vector2::Make(300, 400));
    EXPECT_EQ(second.get_rawPosition(), Vector2::Make(150, 200));
    EXPECT_EQ(second.get_deltaPosition(), Vector2::Make(-5, 7.5f));
    EXPECT_EQ(second.get_deltaTime(), 1.0f / 60.0f);
    EXPECT_EQ(second.get_tapCount(), 2);
    EXPECT_EQ(second.get_type(), 0);
    EXPECT_EQ(second.get_pressure(), 0.25f);
    EXPECT_EQ(second.get_maximumPossiblePressure(), 1.0f);
    EXPECT_EQ(second.get_radius(), 3.0f);
    EXPECT_EQ(second.get_radiusVariance(), 0.5f);
    EXPECT_EQ(second.get_altitudeAngle(), 1.25f);
    EXPECT_EQ(second.get_azimuthAngle(), -0.75f);

    // The next frame: the first finger ended, the second stayed.
    touches.touches = {MakeTouch(0, 3, 10, 20, 0, 0, 1), MakeTouch(3, 2, 300, 400, 0, 0, 2)};
    EXPECT_EQ(Input::GetTouch(0).get_phase(), 3);
    EXPECT_EQ(Input::GetTouch(1).get_phase(), 2);
    EXPECT_EQ(Input::GetTouch(1).get_deltaPosition(), Vector2::Make(0, 0));
}

TEST_F(TouchBindings, IndexOutsideTheFrameAndFailedCopy)
{
    touches.touches = {MakeTouch(1, 0, 1, 1, 0, 0, 1)};
    for (int bad : {-1, 1, std::numeric_limits<int32_t>::min()})
        EXPECT_EQ(ArgumentError([&] { Input::GetTouch(bad); }), "ArgumentException: Index out of bounds.") << bad;
    touches.failCopy = true;
    EXPECT_EQ(ArgumentError([] { Input::GetTouch(0); }), "ZorvoException: Internal error.");
}

TEST(TouchBindingsWithoutShell, NoTouches)
{
    EXPECT_EQ(Input::get_touchCount(), 0);
    EXPECT_EQ(ArgumentError([] { Input::GetTouch(0); }), "ArgumentException: Index out of bounds.");
}

TEST(InputBindings, KeyTransitionsWithinAndAcrossFrames)
{
    InputManager& input = GetInputManager();
    input.ClearAllInput();
    // Pressed and released within one frame: held (through the down bit), down and up.
    input.ApplyKeyTransition(97, true);
    input.ApplyKeyTransition(97, false);
    EXPECT_TRUE(Input::GetKey(97));
    EXPECT_TRUE(Input::GetKeyDown(97));
    // Mouse button 1 held over two frames.
    input.ApplyKeyTransition(kMouseButtonKeyCode + 1, true);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButtonUp(1));
    input.ClearFrameState();
    EXPECT_FALSE(Input::GetKey(97));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    input.ApplyKeyTransition(kMouseButtonKeyCode + 1, false);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
    input.ClearAllInput();
}

namespace
{
class OneCameraScene : public MouseEventScene
{
public:
    int GetAllCamerasCount() override { return 1; }
    int GetAllCameras(int32_t* cameras, int capacity) override
    {
        cameras[0] = 1;
        return 1;
    }
    Rectf GetPixelRect(int32_t) override { return Rectf(0, 0, 10, 10); }
    bool HasGUILayer(int32_t) override { return true; }
    int32_t GUILayerHitTest(int32_t, const Vector3f&) override { return 7; }
    bool IsAlive(int32_t id) override { return id == 1 || id == 7; }
    void SendMessage(int32_t target, const char* message) override { received.push_back(message); }
    std::vector<std::string> received;
};
} // namespace

TEST(SendMouseEventsClass, FoundByNameAndRunsAFrame)
{
    ScriptingClass klass = ScriptingClassByName("ZorvoEngine.dll", "ZorvoEngine", "SendMouseEvents");
    ASSERT_NE(klass, nullptr);
    const System::MethodDef* frame = klass->FindMethod("DoSendMouseEvents");
    const System::MethodDef* moved = klass->FindMethod("SetMouseMoved");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(moved, nullptr);

    OneCameraScene scene;
    SetMouseEventScene(&scene);
    ::SendMouseEvents::ResetForTests();
    GetInputManager().SetMousePosition(5, 5);
    int32_t skip = 1;
    void* args[] = {&skip};
    Ref<System::Exception> error;
    System::RuntimeInvoke(frame, nullptr, args, &error);
    EXPECT_EQ(error.Get(), nullptr);
    EXPECT_EQ(scene.received, (std::vector<std::string>{"OnMouseEnter", "OnMouseOver"}));
    System::RuntimeInvoke(moved, nullptr, nullptr, &error);
    System::RuntimeInvoke(frame, nullptr, args, &error);
    EXPECT_EQ(scene.received.back(), "OnMouseExit");
    SetMouseEventScene(nullptr);
    ::SendMouseEvents::ResetForTests();
}
