#include <gtest/gtest.h>

#include <vector>

#include "Runtime/IMGUI/GUIState.h"

namespace
{
class GUIStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateGUIState();
        m_State = &GetGUIState();
    }
    void TearDown() override { DestroyGUIState(); }

    // Starts a pass of one behaviour over an event at a mouse position.
    InputEvent& Begin(ObjectGUIState& object, int64_t type, Vector2f mouse = Vector2f(0, 0))
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = mouse;
        m_State->SetEvent(event);
        m_State->clip.BeginPass(m_State->GetEvent());
        m_State->BeginOnGUI(object);
        return m_State->GetEvent();
    }
    void End()
    {
        m_State->EndOnGUI();
        m_State->clip.EndPass(m_State->GetEvent());
    }

    GUIState* m_State = nullptr;
};
} // namespace

TEST_F(GUIStateTest, ControlIDsStayStableAcrossEvents)
{
    ObjectGUIState object;
    Begin(object, kEventLayout);
    const int a = m_State->GetControlID(1, 1), b = m_State->GetControlID(2, 1), c = m_State->GetControlID(3, 1);
    End();
    EXPECT_TRUE(a > 0 && b > a && c > b);

    // The same order: the same IDs. Skipping a control keeps the IDs of those after it.
    Begin(object, kEventRepaint);
    EXPECT_EQ(m_State->GetControlID(1, 1), a);
    EXPECT_EQ(m_State->GetControlID(3, 1), c);
    End();
    Begin(object, kEventRepaint);
    EXPECT_EQ(m_State->GetControlID(1, 1), a);
    EXPECT_EQ(m_State->GetControlID(2, 1), b);
    EXPECT_EQ(m_State->GetControlID(3, 1), c);
    // A used event hands out -1 and records nothing.
    m_State->GetEvent().Use();
    EXPECT_EQ(m_State->GetControlID(4, 1), -1);
    End();
    EXPECT_EQ(object.ids.size(), 3u);

    // Outside any pass, IDs come straight from the counter.
    const int loose = m_State->GetControlID(9, 0);
    EXPECT_EQ(m_State->GetControlID(9, 0), loose + 1);
}

TEST_F(GUIStateTest, EventTypeAsControlsSeeIt)
{
    ObjectGUIState object;
    struct Case
    {
        int64_t type;
        int enabled;
        int64_t seen;
    };
    const Case cases[] = {{kEventMouseDown, 1, kEventMouseDown}, {kEventKeyDown, 0, kEventIgnore},
                          {kEventMouseDown, 0, kEventIgnore},    {kEventRepaint, 0, kEventRepaint},
                          {kEventLayout, 0, kEventLayout},       {kEventUsed, 0, kEventUsed}};
    for (const Case& c : cases)
    {
        Begin(object, c.type, Vector2f(5, 5));
        m_State->enabled = c.enabled;
        EXPECT_EQ(m_State->EventTypeSeen(), c.seen) << c.type << " enabled " << c.enabled;
        End();
    }
    // A mouse-down outside the current clip reads Ignore inside it; a key-down does not.
    InputEvent& event = Begin(object, kEventMouseDown, Vector2f(5, 5));
    m_State->clip.Push(event, Rectf(100, 100, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(m_State->EventTypeSeen(), kEventIgnore);
    event.type = kEventKeyDown;
    EXPECT_EQ(m_State->EventTypeSeen(), kEventKeyDown);
    // With a hot control, the hot control still sees the mouse outside the clip.
    event.type = kEventMouseUp;
    m_State->global->hotControl = 77;
    EXPECT_EQ(m_State->GetTypeForControl(77), kEventMouseUp);
    EXPECT_EQ(m_State->GetTypeForControl(78), kEventIgnore);
    m_State->global->hotControl = 0;
    m_State->clip.Pop(event);
    End();
}

// Click, drag and release, driven by events: the button fires only on a release inside it after a
// press inside it.
TEST_F(GUIStateTest, ButtonAndToggleFromScriptedEvents)
{
    ObjectGUIState object;
    const Rectf rect(10, 10, 80, 20);
    struct Step
    {
        int64_t type;
        Vector2f mouse;
        bool fires;
        int64_t after;
    };
    const Step click[] = {{kEventMouseDown, Vector2f(20, 15), false, kEventUsed},
                          {kEventMouseDrag, Vector2f(200, 200), false, kEventUsed},
                          {kEventMouseUp, Vector2f(30, 15), true, kEventUsed},
                          {kEventMouseDown, Vector2f(20, 15), false, kEventUsed},
                          {kEventMouseUp, Vector2f(300, 15), false, kEventUsed},
                          {kEventMouseUp, Vector2f(30, 15), false, kEventMouseUp},
                          {kEventMouseDown, Vector2f(5, 5), false, kEventMouseDown}};
    int i = 0;
    for (const Step& step : click)
    {
        InputEvent& event = Begin(object, step.type, step.mouse);
        EXPECT_EQ(DoButton(rect, nullptr, nullptr), step.fires) << "step " << i;
        EXPECT_EQ(event.type, step.after) << "step " << i;
        EXPECT_EQ(m_State->changed, step.fires ? 1 : 0) << "step " << i;
        End();
        ++i;
    }

    // Space on the keyboard control flips a toggle.
    InputEvent& key = Begin(object, kEventKeyDown);
    key.character = 32;
    const int id = m_State->GetControlID(5, 1);
    EXPECT_FALSE(DoToggle(rect, id, true, nullptr, nullptr) == false) << "no focus: unchanged";
    m_State->keyboardControl = id;
    EXPECT_FALSE(DoToggle(rect, id, true, nullptr, nullptr));
    EXPECT_EQ(key.type, kEventUsed);
    End();
}

// Tab moves through the focusable controls of all behaviours in order, wrapping around.
TEST_F(GUIStateTest, TabCyclesFocusAcrossBehaviours)
{
    ObjectGUIState first, second;
    std::vector<int> ids;
    auto pass = [&](int keyboardControl) {
        ids.clear();
        m_State->keyboardControl = keyboardControl;
        for (ObjectGUIState* object : {&first, &second})
        {
            InputEvent& event = Begin(*object, kEventKeyDown);
            event.character = 9;
            ids.push_back(m_State->GetControlID(1, 1));
            m_State->GetControlID(2, 0); // never focusable
            ids.push_back(m_State->GetControlID(3, 1));
            End();
        }
    };
    pass(0);
    const std::vector<int> all = ids;
    const std::vector<ObjectGUIState*> states = {&first, &second};
    EXPECT_EQ(CycleKeyboardFocus(states, 1), all[0]) << "nothing focused: the first";
    pass(all[1]);
    EXPECT_EQ(CycleKeyboardFocus(states, 1), all[2]) << "into the next behaviour";
    EXPECT_EQ(CycleKeyboardFocus(states, -1), all[0]);
    pass(all[3]);
    EXPECT_EQ(CycleKeyboardFocus(states, 1), all[0]) << "from the last, around to the first";
    pass(all[2]);
    EXPECT_EQ(CycleKeyboardFocus(states, -1), all[1]) << "backwards into the previous behaviour";

    ObjectGUIState empty;
    const std::vector<ObjectGUIState*> none = {&empty};
    InputEvent& event = Begin(empty, kEventKeyDown);
    event.character = 9;
    End();
    EXPECT_EQ(CycleKeyboardFocus(none, 1), 0);
}
