// The touch-driven mouse: touches hold the mouse buttons and move the mouse, and the GUI's event
// queue receives move, drag, down and up events, each release followed by an up event far away.

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Classes/Engine/TouchMouseEmulation.h"
#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/TouchInput.h"
#include "Classes/Zorvo/ZorvoView.h"
#include "Platform/iOS/HeadlessDriver.h"
#include "Runtime/IMGUI/EventQueue.h"
#include "Runtime/Input/InputManager.h"
#include "Tests/Classes/Engine/ShellEngineTestSupport.h"
#include "Tools/SampleData/SampleData.h"
#include "Tests/Support/TestFolders.h"

namespace
{
class TouchMouseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = NewTestFolder("zorvo-touch-mouse");
        ASSERT_TRUE(WriteSampleDataFolder(root + "/Data", SampleDataOptions{}));
        StartShellEngineForTests(root + "/Data");
        // The engine lives on across tests: no button stays held from the last one.
        GetInputManager().ClearAllInput();
        GetEventQueue().Clear();
        GetTouchMouseEmulation().Reset();
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    static TouchRecord Touch(float x, float y, int32_t phase, int32_t tapCount = 1)
    {
        TouchRecord touch{};
        touch.positionX = x;
        touch.positionY = y;
        touch.phase = phase;
        touch.tapCount = tapCount;
        return touch;
    }
    // One frame of the emulation; answers the events it queued. The player loop clears the frame's
    // key transitions and deltas between frames.
    std::vector<InputEvent> Frame(std::vector<TouchRecord> touches)
    {
        InputManager& input = GetInputManager();
        input.ClearFrameState();
        GetEventQueue().Clear();
        GetTouchMouseEmulation().Update(touches.data(), unsigned(touches.size()), input, kHeight, GetEventQueue());
        std::vector<InputEvent> events;
        InputEvent event;
        while (GetEventQueue().Pop(event))
            events.push_back(event);
        return events;
    }
    static std::string Types(const std::vector<InputEvent>& events)
    {
        std::string text;
        for (const InputEvent& event : events)
            text += std::to_string(event.type) + "/" + std::to_string(event.button) + " ";
        return text;
    }
    static constexpr float kHeight = 768.0f;
    std::string root;
};
} // namespace

TEST_F(TouchMouseTest, ATouchPressesDragsAndReleasesButtonZero)
{
    InputManager& input = GetInputManager();
    // Down: the pointer moves to the touch (type 2, no button held yet) and button 0 goes down.
    std::vector<InputEvent> down = Frame({Touch(100, 200, 0, 2)});
    EXPECT_EQ(Types(down), "2/0 0/0 ");
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(input.GetMousePositionX(), 100.0f);
    EXPECT_FLOAT_EQ(input.GetMousePositionY(), 200.0f);
    ASSERT_EQ(down.size(), 2u);
    EXPECT_EQ(down[1].mousePosition, Vector2f(100.0f, kHeight - 200.0f));
    EXPECT_EQ(down[1].delta, Vector2f(100.0f, 200.0f));
    EXPECT_FLOAT_EQ(down[1].pressure, 1.0f);
    EXPECT_EQ(down[1].clickCount, 2);

    // Held in place: nothing; moved while held: a drag of button 0 with the delta.
    EXPECT_EQ(Types(Frame({Touch(100, 200, 2)})), "");
    EXPECT_TRUE(input.GetMouseButton(0));
    std::vector<InputEvent> drag = Frame({Touch(110, 190, 1)});
    EXPECT_EQ(Types(drag), "3/0 ");
    EXPECT_EQ(drag[0].delta, Vector2f(10.0f, -10.0f));
    EXPECT_EQ(drag[0].mousePosition, Vector2f(110.0f, kHeight - 190.0f));

    // Lifted: button 0 goes up at the touch, then once more far away from everything.
    std::vector<InputEvent> up = Frame({Touch(110, 190, 3)});
    EXPECT_EQ(Types(up), "1/0 1/0 ");
    ASSERT_EQ(up.size(), 2u);
    EXPECT_EQ(up[0].mousePosition, Vector2f(110.0f, kHeight - 190.0f));
    EXPECT_EQ(up[1].mousePosition, Vector2f(FLT_MAX, FLT_MAX));
    EXPECT_EQ(up[1].pressure, 0.0f);
    EXPECT_EQ(up[1].clickCount, 0);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));

    // No touches: no events and the mouse stays where it was.
    EXPECT_EQ(Types(Frame({})), "");
    EXPECT_FLOAT_EQ(input.GetMousePositionX(), 110.0f);
}

TEST_F(TouchMouseTest, MovesWithoutAHeldButtonAndTwoTouches)
{
    InputManager& input = GetInputManager();
    // A touch that begins and ends within the frame moves the pointer but holds no button.
    EXPECT_EQ(Types(Frame({Touch(50, 60, 3)})), "2/0 ");
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(Types(Frame({Touch(70, 60, 3)})), "2/0 ");

    // Two touches: buttons 0 and 1 down at their average position; moving both drags button 1.
    std::vector<InputEvent> two = Frame({Touch(100, 100, 0), Touch(200, 100, 0)});
    EXPECT_EQ(Types(two), "2/0 0/0 0/1 ");
    EXPECT_EQ(two[1].mousePosition, Vector2f(150.0f, kHeight - 100.0f));
    EXPECT_TRUE(input.GetMouseButton(1));
    EXPECT_EQ(Types(Frame({Touch(110, 100, 1), Touch(210, 100, 1)})), "3/1 ");
    // The second finger lifts: button 1 goes up (with the far-away up), button 0 stays down.
    EXPECT_EQ(Types(Frame({Touch(110, 100, 2), Touch(210, 100, 3)})), "1/1 1/0 ");
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButton(1));
}

TEST_F(TouchMouseTest, WithoutMouseSimulationTheButtonsAreLeftAloneButEventsStillFlow)
{
    InputManager& input = GetInputManager();
    input.SetSimulateMouseWithTouches(false);
    EXPECT_EQ(Types(Frame({Touch(10, 10, 0)})), "2/0 0/0 ");
    EXPECT_FALSE(input.GetMouseButton(0));
    input.SetSimulateMouseWithTouches(true);
}

TEST_F(TouchMouseTest, TheShellsTouchUpdateFeedsTheEventQueue)
{
    ZorvoView view(ios::Rect{0, 0, 320, 480}, 1.0);
    ios::Window window;
    window.bounds = view.bounds;
    window.AddSubview(&view);
    SetAppRenderingView(&view);
    InitInputState();
    ios::HeadlessDriver& driver = ios::HeadlessDriver::Instance();
    driver.ResetTouches();
    auto frame = [] {
        GetInputManager().ClearFrameState();
        GetEventQueue().Clear();
        UpdateTouchesForFrame();
        std::vector<InputEvent> events;
        InputEvent event;
        while (GetEventQueue().Pop(event))
            events.push_back(event);
        return Types(events);
    };
    const int id = driver.BeginTouch(&view, {40, 50});
    EXPECT_EQ(frame(), "2/0 0/0 ");
    EXPECT_TRUE(GetInputManager().GetMouseButton(0));
    driver.MoveTouch(id, {45, 50});
    EXPECT_EQ(frame(), "3/0 ");
    driver.EndTouch(id);
    EXPECT_EQ(frame(), "1/0 1/0 ");
    EXPECT_FALSE(GetInputManager().GetMouseButton(0));
    driver.ResetTouches();
    ResetInputState();
    SetAppRenderingView(nullptr);
}
