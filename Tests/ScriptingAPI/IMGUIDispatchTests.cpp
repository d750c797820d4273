// The GUI callbacks of script behaviours driven by queued events: clicks, Tab, exceptions and the
// queue's leftovers.
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Core/UserAuthorization/UserAuthorization.h"
#include "Runtime/IMGUI/EventQueue.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/ScreenManager.h"
#include "ScriptingAPI/Bindings/GUIBindings.h"
#include "ScriptingAPI/Bindings/GUIContainers.h"
#include "ScriptingAPI/Bindings/GUILayoutUtility.h"
#include "ScriptingAPI/Bindings/GUISliderLogic.h"
#include "ScriptingAPI/Bindings/GUIStyleBindings.h"
#include "ScriptingAPI/Bindings/IMGUIBindings.h"
#include "ScriptingAPI/Bindings/GUISkinBindings.h"
#include "ScriptingAPI/Bindings/TextFieldEditor.h"
#include "Runtime/Input/InputServices.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace IMGUIDispatchScripts
{
struct Record
{
    int clicks = 0;
    int calls = 0;
    std::vector<int64_t> types;
    std::vector<int> ids;
};
Record& Panel()
{
    static Record record;
    return record;
}

// A button, then two keyboard-focusable controls.
class ClickPanel : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(ClickPanel, ZorvoEngine::MonoBehaviour)
    void OnGUI()
    {
        Record& r = Panel();
        ++r.calls;
        r.types.push_back(GetGUIState().GetEvent().type);
        if (DoButton(Rectf(10, 10, 80, 20), nullptr, nullptr))
            ++r.clicks;
        r.ids.push_back(GetGUIState().GetControlID(7, 1));
        r.ids.push_back(GetGUIState().GetControlID(8, 1));
    }
};
ZORVO_DEFINE_CLASS_IN(ClickPanel, "Assembly-CSharp.dll", "Panels", "ClickPanel")
{
    ZORVO_METHOD(OnGUI)
}

// Reads the current event through the script class, with the GUI disabled for its second half.
class EventPanel : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(EventPanel, ZorvoEngine::MonoBehaviour)
    void OnGUI()
    {
        System::Ref<ZorvoEngine::Event> e = ZorvoEngine::Event::get_current();
        Record& r = Panel();
        r.types.push_back(e->get_type());
        r.ids.push_back(int(e->get_mousePosition().x));
        ZorvoEngine::Vector2 scroll{0, 0}, offset{0, 0};
        ZorvoEngine::Rect area = ZorvoEngine::Rect::Make(50, 0, 100, 100);
        using Push = void(const ZorvoEngine::Rect*, const ZorvoEngine::Vector2*, const ZorvoEngine::Vector2*, int32_t);
        System::ResolveTypedInternalCall<Push>("ZorvoEngine.GUIClip::INTERNAL_CALL_Push")(&area, &scroll, &offset, 0);
        r.ids.push_back(int(e->get_mousePosition().x)); // in the clip's coordinates
        System::ResolveTypedInternalCall<void()>("ZorvoEngine.GUIClip::Pop")();
        System::ResolveTypedInternalCall<void(int32_t)>("ZorvoEngine.GUI::set_enabled")(0);
        r.types.push_back(e->get_type());
        r.types.push_back(e->get_rawType());
    }
};
ZORVO_DEFINE_CLASS_IN(EventPanel, "Assembly-CSharp.dll", "Panels", "EventPanel")
{
    ZORVO_METHOD(OnGUI)
}

// A button through the script content and style and the GUI's internal calls.
class ScriptButtonPanel : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(ScriptButtonPanel, ZorvoEngine::MonoBehaviour)
    void OnGUI()
    {
        static System::Ref<ZorvoEngine::GUIStyle> style = System::New<ZorvoEngine::GUIStyle>();
        System::Ref<ZorvoEngine::GUIContent> content = System::New<ZorvoEngine::GUIContent>(System::String::New(u"OK"));
        if (ZorvoEngine::GUI_DoButton(ZorvoEngine::Rect::Make(10, 10, 80, 20), content.Get(), style.Get()))
            ++Panel().clicks;
        ZorvoEngine::GUI_DoLabel(ZorvoEngine::Rect::Make(10, 40, 80, 20), content.Get(), style.Get());
    }
};
ZORVO_DEFINE_CLASS_IN(ScriptButtonPanel, "Assembly-CSharp.dll", "Panels", "ScriptButtonPanel")
{
    ZORVO_METHOD(OnGUI)
}

// A repeat button and a box through the GUI class; records what the button answered per event.
class RepeatPanel : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(RepeatPanel, ZorvoEngine::MonoBehaviour)
    void OnGUI()
    {
        static System::Ref<ZorvoEngine::GUIStyle> style = System::New<ZorvoEngine::GUIStyle>();
        Record& r = Panel();
        const int64_t type = GetGUIState().GetEvent().type;
        const bool held = ZorvoEngine::GUI::DoRepeatButton(ZorvoEngine::Rect::Make(10, 10, 80, 20),
                                                           ZorvoEngine::GUIContent::Temp(System::String::New(u"+")).Get(),
                                                           style.Get(), ZorvoEngine::FocusType::Passive);
        ZorvoEngine::GUI::Box(ZorvoEngine::Rect::Make(10, 40, 80, 20), System::String::New(u"box"), style.Get());
        if (type != kEventLayout)
        {
            r.types.push_back(type);
            r.ids.push_back(held ? 1 : 0);
        }
    }
};
ZORVO_DEFINE_CLASS_IN(RepeatPanel, "Assembly-CSharp.dll", "Panels", "RepeatPanel")
{
    ZORVO_METHOD(OnGUI)
}

// Three buttons in one row through the button grid; records the answer per input event.
class GridPanel : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(GridPanel, ZorvoEngine::MonoBehaviour)
    void OnGUI()
    {
        static System::Ref<ZorvoEngine::GUIStyle> style = System::New<ZorvoEngine::GUIStyle>();
        std::vector<System::Ref<ZorvoEngine::GUIContent>> contents;
        for (const char16_t* text : {u"a", u"b", u"c"})
            contents.push_back(System::New<ZorvoEngine::GUIContent>(System::String::New(text)));
        Record& r = Panel();
        const int64_t type = GetGUIState().GetEvent().type;
        const int32_t answer = ZorvoEngine::GUI::DoButtonGrid(ZorvoEngine::Rect::Make(10, 10, 90, 20), 0, contents, 3,
                                                              style.Get(), style.Get(), style.Get(), style.Get());
        if (type != kEventLayout)
        {
            r.types.push_back(type);
            r.ids.push_back(answer);
            if (ZorvoEngine::GUI::get_changed())
                ++r.clicks;
        }
    }
};
ZORVO_DEFINE_CLASS_IN(GridPanel, "Assembly-CSharp.dll", "Panels", "GridPanel")
{
    ZORVO_METHOD(OnGUI)
}

// Ends its pass early the quiet way.
class ExitingPanel : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(ExitingPanel, ZorvoEngine::MonoBehaviour)
    void OnGUI()
    {
        ++Panel().calls;
        ZorvoEngine::GUIUtility::CheckInsideGUI();
        System::Throw(System::New<ZorvoEngine::GUIExitException>());
    }
};
ZORVO_DEFINE_CLASS_IN(ExitingPanel, "Assembly-CSharp.dll", "Panels", "ExitingPanel")
{
    ZORVO_METHOD(OnGUI)
}

class ThrowingPanel : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(ThrowingPanel, ZorvoEngine::MonoBehaviour)
    void OnGUI() { System::ThrowInvalidOperationException("panel broke"); }
};
ZORVO_DEFINE_CLASS_IN(ThrowingPanel, "Assembly-CSharp.dll", "Panels", "ThrowingPanel")
{
    ZORVO_METHOD(OnGUI)
}
// Two buttons in a row laid out automatically, 10 points apart, inside a scroll view.
class LayoutPanel : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(LayoutPanel, ZorvoEngine::MonoBehaviour)
    void OnGUI()
    {
        using ZorvoEngine::GUILayout;
        Record& r = Panel();
        auto size = [] {
            System::Ref<ZorvoEngine::GUILayoutConstraints> options = ZorvoEngine::GUILayoutConstraints::New(2);
            (*options)[0] = GUILayout::Width(80);
            (*options)[1] = GUILayout::Height(20);
            return options;
        };
        GUILayout::BeginHorizontal();
        if (GUILayout::Button(System::String::New(u"A"), size().Get()))
            r.ids.push_back(1);
        GUILayout::Space(10);
        if (GUILayout::Button(System::String::New(u"B"), size().Get()))
            r.ids.push_back(2);
        GUILayout::EndHorizontal();
        if (GetGUIState().GetEvent().type == kEventRepaint)
            r.types.push_back(int64_t(ZorvoEngine::GUILayoutUtility::LastRect().m_XMin));
    }
};
ZORVO_DEFINE_CLASS_IN(LayoutPanel, "Assembly-CSharp.dll", "Panels", "LayoutPanel")
{
    ZORVO_METHOD(OnGUI)
}
// A window over a button of the behaviour's own; the window holds a laid-out button. Registers the
// window only while `showWindow` is set.
bool& ShowWindow()
{
    static bool show = true;
    return show;
}
class WindowPanel : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(WindowPanel, ZorvoEngine::MonoBehaviour)
    void OnGUI()
    {
        using namespace ZorvoEngine;
        Record& r = Panel();
        if (GUI::Button(Rect::Make(100, 100, 100, 50), System::String::New(u"under")))
            r.ids.push_back(100);
        if (ShowWindow())
        {
            System::Ref<WindowFunction> contents = WindowFunction::New([](int32_t id) {
                System::Ref<GUILayoutConstraints> options = GUILayoutConstraints::New(1);
                (*options)[0] = GUILayout::Height(20);
                if (GUILayout::Button(System::String::New(u"in"), options.Get()))
                    Panel().ids.push_back(id);
            });
            const Rect placed = GUILayout::Window(7, Rect::Make(90, 90, 150, 60), contents, System::String::New(u"W"));
            if (GetGUIState().GetEvent().type == kEventRepaint)
                r.types.push_back(int64_t(placed.m_Height));
        }
    }
};
ZORVO_DEFINE_CLASS_IN(WindowPanel, "Assembly-CSharp.dll", "Panels", "WindowPanel")
{
    ZORVO_METHOD(OnGUI)
}
// A laid-out text field on this platform (the on-screen keyboard), and one edited in place with
// the desktop handling; both keep their text between passes.
System::Ref<System::String>& FieldText()
{
    static System::Ref<System::String>* text = new System::Ref<System::String>();
    return *text;
}
class TouchFieldPanel : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(TouchFieldPanel, ZorvoEngine::MonoBehaviour)
    void OnGUI()
    {
        using namespace ZorvoEngine;
        System::Ref<GUILayoutConstraints> options = GUILayoutConstraints::New(2);
        (*options)[0] = GUILayout::Width(100);
        (*options)[1] = GUILayout::Height(20);
        FieldText() = GUILayout::TextField(FieldText(), GUI::SkinSlot(GUISkin::kTextField).Get(), options.Get());
    }
};
ZORVO_DEFINE_CLASS_IN(TouchFieldPanel, "Assembly-CSharp.dll", "Panels", "TouchFieldPanel")
{
    ZORVO_METHOD(OnGUI)
}
class DesktopFieldPanel : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(DesktopFieldPanel, ZorvoEngine::MonoBehaviour)
    void OnGUI()
    {
        using namespace ZorvoEngine;
        const Rect rect = Rect::Make(10, 10, 100, 20);
        const int32_t id = GUIUtility::GetControlID(0, int32_t(FocusType::Keyboard), rect);
        System::Ref<ZorvoEngine::GUIContent> content = ZorvoEngine::GUIContent::Temp(FieldText());
        System::Ref<TextFieldEditor> editor =
            System::As<TextFieldEditor>(GUIUtility::FetchStateObject(TextFieldEditor::StaticClass(), id));
        editor->content->set_text(content->get_text());
        editor->set_position(rect);
        editor->style = GUI::SkinSlot(GUISkin::kTextField);
        editor->controlID = id;
        editor->CheckFocusChange();
        GUI::HandleTextFieldDesktop(rect, id, content.Get(), false, 5, editor->style.Get(), editor.Get());
        FieldText() = content->get_text();
        if (GUI::get_changed())
            ++Panel().clicks;
    }
};
ZORVO_DEFINE_CLASS_IN(DesktopFieldPanel, "Assembly-CSharp.dll", "Panels", "DesktopFieldPanel")
{
    ZORVO_METHOD(OnGUI)
}
// A scroll view over a tall view rectangle; the position is kept between passes.
ZorvoEngine::Vector2& ScrollPosition()
{
    static ZorvoEngine::Vector2 position{0, 0};
    return position;
}
class ScrollPanel : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(ScrollPanel, ZorvoEngine::MonoBehaviour)
    void OnGUI()
    {
        using namespace ZorvoEngine;
        ScrollPosition() = GUIContainers::BeginScrollView(Rect::Make(0, 0, 100, 100), ScrollPosition(), Rect::Make(0, 0, 100, 400),
                                                          false, false, GUI::SkinSlot(GUISkin::kHorizontalScrollbar).Get(),
                                                          GUI::SkinSlot(GUISkin::kVerticalScrollbar).Get(),
                                                          ZorvoEngine::GUIStyle::get_none().Get());
        if (GUI::Button(Rect::Make(0, 150, 50, 20), System::String::New(u"deep")))
            Panel().ids.push_back(int(ScrollPosition().y));
        GUIContainers::EndScrollView();
    }
};
ZORVO_DEFINE_CLASS_IN(ScrollPanel, "Assembly-CSharp.dll", "Panels", "ScrollPanel")
{
    ZORVO_METHOD(OnGUI)
}
// A button of the behaviour's own and a modal window elsewhere.
class ModalPanel : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(ModalPanel, ZorvoEngine::MonoBehaviour)
    void OnGUI()
    {
        using namespace ZorvoEngine;
        if (GUI::Button(Rect::Make(0, 0, 50, 50), System::String::New(u"behind")))
            Panel().ids.push_back(100);
        System::Ref<WindowFunction> contents = WindowFunction::New([](int32_t id) {
            if (GUI::Button(Rect::Make(0, 0, 100, 100), System::String::New(u"ok")))
                Panel().ids.push_back(id);
        });
        GUI::ModalWindow(9, Rect::Make(200, 200, 100, 100), contents, System::String::New(u"Sure?"),
                         GUI::SkinSlot(GUISkin::kWindow).Get());
    }
};
ZORVO_DEFINE_CLASS_IN(ModalPanel, "Assembly-CSharp.dll", "Panels", "ModalPanel")
{
    ZORVO_METHOD(OnGUI)
}
} // namespace IMGUIDispatchScripts

namespace
{
class IMGUIDispatchQueue : public GUIEventQueue
{
public:
    int GetCount() const override { return int(events.size()); }
    const InputEvent& Get(int index) const override { return events[size_t(index)]; }
    void RemoveAt(int index) override { events.erase(events.begin() + index); }
    void Add(int64_t type, Vector2f mouse, uint16_t character = 0, int32_t modifiers = 0, uint16_t keyCode = 0)
    {
        InputEvent e;
        e.type = type;
        e.mousePosition = mouse;
        e.character = character;
        e.modifiers = modifiers;
        e.keyCode = keyCode;
        e.clickCount = type == kEventMouseDown ? 1 : 0;
        events.push_back(e);
    }
    std::vector<InputEvent> events;
};

class IMGUIDispatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IMGUIModuleStartup();
        SetGUIEventQueue(&m_Queue);
        SetScreenManager(new ScreenManagerHeadless(640, 480));
        IMGUIDispatchScripts::Panel() = IMGUIDispatchScripts::Record();
    }
    void TearDown() override
    {
        for (Zorvo::GameObject* go : m_Objects)
            DestroyGameObjectHierarchy(*go);
        SetGUIEventQueue(nullptr);
        ReleaseScreenManager();
        IMGUIModuleShutdown();
    }
    void AddPanel(System::ClassInfo* klass)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("panel", "Transform", nullptr);
        ASSERT_NE(ScriptTestSupport::AddScriptBehaviour(*go, klass), nullptr);
        m_Objects.push_back(go);
    }

    IMGUIDispatchQueue m_Queue;
    std::vector<Zorvo::GameObject*> m_Objects;
};
} // namespace

TEST_F(IMGUIDispatchTest, NoBehavioursNoDispatch)
{
    m_Queue.Add(kEventMouseDown, Vector2f(20, 15));
    GetGUIManagerPtr()->ProcessEvents();
    EXPECT_EQ(m_Queue.events.size(), 1u);
    EXPECT_FALSE(GetGUIManagerPtr()->GetMouseUsed());
}

// Press and release inside the button: a layout pass before each event, one click, the used events
// leave the queue; mouse moves are never dispatched and stay, as does a press nobody used.
TEST_F(IMGUIDispatchTest, ClickThroughTheQueue)
{
    AddPanel(IMGUIDispatchScripts::ClickPanel::StaticClass());
    m_Queue.Add(kEventMouseDown, Vector2f(20, 15));
    m_Queue.Add(kEventMouseMove, Vector2f(25, 15));
    m_Queue.Add(kEventMouseUp, Vector2f(30, 15));
    m_Queue.Add(kEventMouseDown, Vector2f(300, 300));
    GUIManager& manager = *GetGUIManagerPtr();
    manager.GetKeyboardState().keyboardControl = 99;
    manager.ProcessEvents();
    const IMGUIDispatchScripts::Record& r = IMGUIDispatchScripts::Panel();
    EXPECT_EQ(r.clicks, 1);
    EXPECT_EQ(r.types, (std::vector<int64_t>{kEventLayout, kEventMouseDown, kEventLayout, kEventMouseUp, kEventLayout,
                                             kEventMouseDown}));
    ASSERT_EQ(m_Queue.events.size(), 2u);
    EXPECT_EQ(m_Queue.events[0].type, kEventMouseMove);
    EXPECT_EQ(m_Queue.events[1].mousePosition.x, 300.0f);
    EXPECT_EQ(manager.GetKeyboardState().keyboardControl, 0) << "a press nobody used drops keyboard focus";
    // The control IDs stay the same from event to event (-1 after the button used the event).
    for (size_t i = 0; i < r.types.size(); ++i)
        if (r.types[i] == kEventLayout)
        {
            EXPECT_EQ(r.ids[i * 2], r.ids[0]);
        }
    EXPECT_EQ(r.ids[3], -1);

    // One repaint of the last input event.
    manager.RepaintAll();
    EXPECT_EQ(r.types.back(), kEventRepaint);
}

// Tab moves focus through the focusable controls of every behaviour and wraps; Shift-Tab goes back.
TEST_F(IMGUIDispatchTest, TabCyclesAcrossBehaviours)
{
    AddPanel(IMGUIDispatchScripts::ClickPanel::StaticClass());
    AddPanel(IMGUIDispatchScripts::ClickPanel::StaticClass());
    GUIManager& manager = *GetGUIManagerPtr();
    m_Queue.Add(kEventKeyDown, Vector2f(0, 0), 9);
    manager.ProcessEvents();
    ASSERT_EQ(m_Queue.events.size(), 1u) << "a Tab no control used stays queued for others";
    m_Queue.events.clear(); // the frame ends
    const std::vector<int>& ids = IMGUIDispatchScripts::Panel().ids;
    ASSERT_GE(ids.size(), 4u);
    const int first = ids[0], second = ids[1], third = ids[2], fourth = ids[3];
    EXPECT_EQ(manager.GetKeyboardState().keyboardControl, first);
    std::vector<int> focus;
    for (int i = 0; i < 4; ++i)
    {
        m_Queue.Add(kEventKeyDown, Vector2f(0, 0), 9);
        manager.ProcessEvents();
        m_Queue.events.clear();
        focus.push_back(manager.GetKeyboardState().keyboardControl);
    }
    EXPECT_EQ(focus, (std::vector<int>{second, third, fourth, first}));
    m_Queue.Add(kEventKeyDown, Vector2f(0, 0), 9, kEventModifierShift);
    manager.ProcessEvents();
    EXPECT_EQ(manager.GetKeyboardState().keyboardControl, fourth);
}

// A throwing callback is logged with its behaviour and the others still get the event.
TEST_F(IMGUIDispatchTest, ExceptionInOneCallbackLeavesTheOthers)
{
    AddPanel(IMGUIDispatchScripts::ThrowingPanel::StaticClass());
    AddPanel(IMGUIDispatchScripts::ClickPanel::StaticClass());
    LogCapture log;
    m_Queue.Add(kEventMouseDown, Vector2f(20, 15));
    m_Queue.Add(kEventMouseUp, Vector2f(20, 15));
    GetGUIManagerPtr()->ProcessEvents();
    EXPECT_EQ(IMGUIDispatchScripts::Panel().clicks, 1);
    EXPECT_TRUE(log.ContainsSubstring("panel broke"));
    EXPECT_EQ(GetGUIState().onGUIDepth, 0);
    EXPECT_TRUE(m_Queue.events.empty());
}

// Script code reads the event the GUI passes it through the current event: in the clip's coordinates,
// and filtered while the GUI is disabled (layout and repaint still pass).
TEST_F(IMGUIDispatchTest, ScriptEventIsTheGUIStatesEvent)
{
    AddPanel(IMGUIDispatchScripts::EventPanel::StaticClass());
    m_Queue.Add(kEventKeyDown, Vector2f(70, 5), 'a');
    GetGUIManagerPtr()->ProcessEvents();
    const IMGUIDispatchScripts::Record& r = IMGUIDispatchScripts::Panel();
    // Layout pass, then the key press.
    ASSERT_EQ(r.types.size(), 6u);
    EXPECT_EQ(r.types[0], kEventLayout);
    EXPECT_EQ(r.types[1], kEventLayout) << "layout passes a disabled GUI";
    EXPECT_EQ(r.types[3], kEventKeyDown);
    EXPECT_EQ(r.types[4], kEventIgnore) << "a disabled GUI sees no input";
    EXPECT_EQ(r.types[5], kEventKeyDown) << "the raw type is the stored one";
    EXPECT_EQ(r.ids[2], 70);
    EXPECT_EQ(r.ids[3], 20) << "inside the pushed clip";
}

// The module reads the engine's queue through the frame's event step; what the GUI used leaves it,
// the rest stays for scripts (also through the repaint), and the frame ends with an empty queue.
TEST_F(IMGUIDispatchTest, PlayerEventStepFeedsTheEngineQueue)
{
    SetGUIEventQueue(nullptr);
    IMGUIModuleShutdown();
    IMGUIModuleStartup();
    EventQueue& queue = GetEventQueue();
    ASSERT_EQ(GetGUIEventQueue(), &queue);
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    ASSERT_NE(hooks.imguiProcessEvents, nullptr);
    ASSERT_NE(hooks.imguiRender, nullptr);

    AddPanel(IMGUIDispatchScripts::ClickPanel::StaticClass());
    InputEvent e;
    e.mousePosition = Vector2f(20, 15);
    for (int64_t type : {kEventMouseDown, kEventContextClick, kEventMouseUp, kEventKeyDown})
    {
        e.type = type;
        queue.Add(e);
    }
    hooks.imguiProcessEvents();
    EXPECT_EQ(IMGUIDispatchScripts::Panel().clicks, 1);
    EXPECT_EQ(ZorvoEngine::Event::GetEventCount(), 1) << "the key press nobody used is left for scripts";
    hooks.imguiRender();
    EXPECT_EQ(IMGUIDispatchScripts::Panel().types.back(), kEventRepaint);
    EXPECT_EQ(queue.GetCount(), 1);
    ASSERT_NE(hooks.guiEventQueueClear, nullptr);
    hooks.guiEventQueueClear();
    EXPECT_EQ(queue.GetCount(), 0);
}

// Held inside: every repaint answers true; released outside: false and the hot control is cleared;
// a press outside does nothing. The scratch content holds nothing once a pass has ended.
TEST_F(IMGUIDispatchTest, RepeatButtonHoldsWhilePressedInside)
{
    AddPanel(IMGUIDispatchScripts::RepeatPanel::StaticClass());
    GUIManager& manager = *GetGUIManagerPtr();
    const IMGUIDispatchScripts::Record& r = IMGUIDispatchScripts::Panel();
    auto step = [&](int64_t type, Vector2f mouse) {
        m_Queue.Add(type, mouse);
        manager.ProcessEvents();
        m_Queue.events.clear();
        manager.RepaintAll();
    };
    step(kEventMouseDown, Vector2f(300, 300));
    EXPECT_EQ(ZorvoEngine::GUIUtility::get_hotControl(), 0) << "a press outside takes nothing";
    step(kEventMouseDown, Vector2f(20, 15));
    EXPECT_NE(ZorvoEngine::GUIUtility::get_hotControl(), 0);
    step(kEventMouseUp, Vector2f(300, 300));
    EXPECT_EQ(ZorvoEngine::GUIUtility::get_hotControl(), 0);
    EXPECT_EQ(r.types, (std::vector<int64_t>{kEventMouseDown, kEventRepaint, kEventMouseDown, kEventRepaint, kEventMouseUp,
                                             kEventRepaint}));
    EXPECT_EQ(r.ids, (std::vector<int>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(ZorvoEngine::GUIContent::Temp(System::Ref<System::String>()).Get(),
              ZorvoEngine::GUIContent::Temp(System::String::New(u"x")).Get())
        << "one scratch content for every string";
}

// Controls outside a GUI pass raise the argument error; a missing style the null-reference error.
TEST_F(IMGUIDispatchTest, GUIControlsOutsideAPassAndWithoutStyle)
{
    const ZorvoEngine::Rect rect = ZorvoEngine::Rect::Make(0, 0, 10, 10);
    EXPECT_EQ(ScriptTestSupport::ExceptionText([&] { ZorvoEngine::GUI::Label(rect, System::String::New(u"a"), nullptr); })
                  .rfind("ArgumentException", 0),
              0u);
    GUIState& state = GetGUIState();
    ++state.onGUIDepth;
    EXPECT_EQ(ScriptTestSupport::ExceptionText([&] { ZorvoEngine::GUI::Button(rect, System::String::New(u"a"), nullptr); })
                  .rfind("NullReferenceException", 0),
              0u);
    --state.onGUIDepth;
    System::Ref<ZorvoEngine::GUIContent> source = System::New<ZorvoEngine::GUIContent>(System::String::New(u"t"));
    System::Ref<ZorvoEngine::GUIContent> copy = System::New<ZorvoEngine::GUIContent>();
    copy->CopyFrom(source.Get());
    EXPECT_EQ(copy->get_text().Get(), source->get_text().Get());
    EXPECT_EQ(ScriptTestSupport::ExceptionText([&] { copy->CopyFrom(nullptr); }).rfind("NullReferenceException", 0), 0u);
}

// Where a 200 x 100 texture lands in a 100 x 100 rectangle, and a tall one in a wide rectangle.
TEST(GUIDrawTextureRects, ScaleModes)
{
    using ZorvoEngine::Rect;
    using ZorvoEngine::TextureScaleMode;
    struct Case
    {
        TextureScaleMode mode;
        Rect position;
        float aspect;
        Rect screen, source;
    } cases[] = {
        {TextureScaleMode::Stretch, Rect::Make(5, 5, 100, 100), 2.0f, Rect::Make(5, 5, 100, 100), Rect::Make(0, 0, 1, 1)},
        {TextureScaleMode::Fit, Rect::Make(0, 0, 100, 100), 2.0f, Rect::Make(0, 25, 100, 50), Rect::Make(0, 0, 1, 1)},
        {TextureScaleMode::Crop, Rect::Make(0, 0, 100, 100), 2.0f, Rect::Make(0, 0, 100, 100), Rect::Make(0.25f, 0, 0.5f, 1)},
        {TextureScaleMode::Fit, Rect::Make(10, 0, 200, 100), 0.5f, Rect::Make(85, 0, 50, 100), Rect::Make(0, 0, 1, 1)},
        {TextureScaleMode::Crop, Rect::Make(0, 0, 200, 100), 0.5f, Rect::Make(0, 0, 200, 100), Rect::Make(0, 0.375f, 1, 0.25f)},
    };
    for (const Case& c : cases)
    {
        Rect screen{}, source{};
        ASSERT_TRUE(ZorvoEngine::GUI::CalculateScaledTextureRects(c.position, c.mode, c.aspect, screen, source));
        EXPECT_FLOAT_EQ(screen.m_XMin, c.screen.m_XMin);
        EXPECT_FLOAT_EQ(screen.m_YMin, c.screen.m_YMin);
        EXPECT_FLOAT_EQ(screen.m_Width, c.screen.m_Width);
        EXPECT_FLOAT_EQ(screen.m_Height, c.screen.m_Height);
        EXPECT_FLOAT_EQ(source.m_XMin, c.source.m_XMin);
        EXPECT_FLOAT_EQ(source.m_YMin, c.source.m_YMin);
        EXPECT_FLOAT_EQ(source.m_Width, c.source.m_Width);
        EXPECT_FLOAT_EQ(source.m_Height, c.source.m_Height);
    }
    Rect screen{}, source{};
    EXPECT_FALSE(ZorvoEngine::GUI::CalculateScaledTextureRects(Rect::Make(0, 0, 1, 1), TextureScaleMode(3), 1.0f, screen, source));
}

// Button-grid geometry: spacing from the segment margins, whole-number edges for fractional widths,
// rows, and the nearest button for a point in a gap (ties to the earlier button).
TEST_F(IMGUIDispatchTest, ButtonGridGeometry)
{
    using ZorvoEngine::GUI;
    using ZorvoEngine::Rect;
    auto styleWith = [](int32_t left, int32_t right) {
        System::Ref<ZorvoEngine::GUIStyle> style = System::New<ZorvoEngine::GUIStyle>();
        style->get_margin()->set_left(left);
        style->get_margin()->set_right(right);
        return style;
    };
    System::Ref<ZorvoEngine::GUIStyle> base = styleWith(4, 4), first = styleWith(0, 6), mid = styleWith(3, 2),
                                       last = styleWith(5, 0);
    EXPECT_EQ(GUI::CalcButtonGridSpacing(1, base.Get(), first.Get(), mid.Get(), last.Get()), 0);
    EXPECT_EQ(GUI::CalcButtonGridSpacing(2, base.Get(), first.Get(), mid.Get(), last.Get()), 6);
    EXPECT_EQ(GUI::CalcButtonGridSpacing(5, base.Get(), first.Get(), mid.Get(), last.Get()), 6 + 5 + 3 * 2);

    // No segment styles: three buttons spaced by the base margins (max(4, 4) = 4), widths 10.5.
    std::vector<Rect> rects = GUI::CalcButtonGridRects(Rect::Make(0.0f, 0.0f, 40.0f, 10.0f), 3, 3, 10.5f, 10.0f, base.Get(),
                                                       base.Get(), base.Get(), base.Get(), false);
    ASSERT_EQ(rects.size(), 3u);
    const float lefts[] = {0.0f, 14.0f /* 14.5 rounds to even */, 29.0f};
    const float rights[] = {10.0f /* 10.5 to even */, 25.0f, 40.0f};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(rects[i].m_XMin, lefts[i]) << i;
        EXPECT_EQ(rects[i].m_XMin + rects[i].m_Width, rights[i]) << i;
    }
    // Two columns: the third button starts the next row.
    std::vector<Rect> grid = GUI::CalcButtonGridRects(Rect::Make(0, 0, 40, 30), 3, 2, 10, 10, base.Get(), base.Get(), base.Get(),
                                                      base.Get(), false);
    EXPECT_EQ(grid[2].m_XMin, 0.0f);
    EXPECT_EQ(grid[2].m_YMin, 10.0f);

    const std::vector<Rect> row = {Rect::Make(0, 0, 10, 10), Rect::Make(20, 0, 10, 10)};
    struct
    {
        float x, y;
        bool nearest;
        int32_t hit;
    } cases[] = {{5, 5, false, 0}, {10, 5, false, -1}, {10, 5, true, 0}, {15, 5, true, 0}, {17, 5, true, 1},
                 {25, 5, false, 1}, {5000, 5, true, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(GUI::ButtonGridHitTest(row, ZorvoEngine::Vector2::Make(c.x, c.y), c.nearest), c.hit) << c.x;
    EXPECT_EQ(GUI::ButtonGridHitTest({}, ZorvoEngine::Vector2::Make(0, 0), true), -1);
}

// A press outside the grid takes nothing; a press on the third button released far outside still
// answers the nearest button and marks the GUI changed.
TEST_F(IMGUIDispatchTest, ButtonGridPressAndRelease)
{
    AddPanel(IMGUIDispatchScripts::GridPanel::StaticClass());
    m_Queue.Add(kEventMouseDown, Vector2f(5, 15));
    m_Queue.Add(kEventMouseDown, Vector2f(75, 15));
    m_Queue.Add(kEventMouseUp, Vector2f(300, 15));
    GetGUIManagerPtr()->ProcessEvents();
    GetGUIManagerPtr()->RepaintAll();
    const IMGUIDispatchScripts::Record& r = IMGUIDispatchScripts::Panel();
    EXPECT_EQ(r.types, (std::vector<int64_t>{kEventMouseDown, kEventMouseDown, kEventMouseUp, kEventRepaint}));
    EXPECT_EQ(r.ids, (std::vector<int>{0, 0, 2, 0}));
    EXPECT_EQ(r.clicks, 1);
    ASSERT_EQ(m_Queue.events.size(), 1u) << "only the press outside stays queued";
    EXPECT_EQ(m_Queue.events[0].mousePosition.x, 5.0f);
    EXPECT_EQ(ZorvoEngine::GUIUtility::get_hotControl(), 0);
}

TEST_F(IMGUIDispatchTest, EventQueueAndEquality)
{
    m_Queue.Add(kEventMouseDown, Vector2f(3, 4));
    m_Queue.Add(kEventKeyDown, Vector2f(0, 0), 'x');
    EXPECT_EQ(ZorvoEngine::Event::GetEventCount(), 2);
    System::Ref<ZorvoEngine::Event> a = System::New<ZorvoEngine::Event>();
    ASSERT_TRUE(ZorvoEngine::Event::PopEvent(a.Get()));
    EXPECT_EQ(a->get_rawType(), kEventMouseDown);
    EXPECT_EQ(ZorvoEngine::Event::GetEventCount(), 1);
    System::Ref<ZorvoEngine::Event> b = System::New<ZorvoEngine::Event>(a.Get());
    EXPECT_TRUE(a->Equals(b.Get()));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    {
        // The same through System.Object's virtuals, as a collection compares its keys.
        System::Object* base = a.Get();
        EXPECT_TRUE(base->Equals(System::Ref<System::Object>(b)));
        EXPECT_EQ(base->GetHashCode(), b->GetHashCode());
        System::Ref<System::HashSet<System::Ref<ZorvoEngine::Event>>> set = System::HashSet<System::Ref<ZorvoEngine::Event>>::New();
        EXPECT_TRUE(set->Add(a));
        EXPECT_FALSE(set->Add(b)) << "an equal event is the same key";
    }
    b->set_capsLock(true);
    EXPECT_TRUE(a->Equals(b.Get())) << "caps lock takes no part";
    b->set_shift(true);
    EXPECT_FALSE(a->Equals(b.Get()));
    b->set_type(kEventRepaint);
    System::Ref<ZorvoEngine::Event> c = System::New<ZorvoEngine::Event>(b.Get());
    EXPECT_FALSE(b->Equals(c.Get())) << "two repaints are never equal";
    a->Use();
    EXPECT_EQ(a->get_rawType(), kEventUsed);
    ASSERT_TRUE(ZorvoEngine::Event::PopEvent(a.Get()));
    EXPECT_FALSE(ZorvoEngine::Event::PopEvent(a.Get()));
    EXPECT_EQ(a->get_character(), u'x');
}

TEST_F(IMGUIDispatchTest, ScriptButtonWithContentAndStyle)
{
    AddPanel(IMGUIDispatchScripts::ScriptButtonPanel::StaticClass());
    m_Queue.Add(kEventMouseDown, Vector2f(20, 15));
    m_Queue.Add(kEventMouseUp, Vector2f(25, 15));
    GetGUIManagerPtr()->ProcessEvents();
    GetGUIManagerPtr()->RepaintAll();
    EXPECT_EQ(IMGUIDispatchScripts::Panel().clicks, 1);
    EXPECT_TRUE(m_Queue.events.empty());
}

TEST(GUIStyleScript, StatesOffsetsAndCopies)
{
    System::Ref<ZorvoEngine::RectOffset> offset = System::New<ZorvoEngine::RectOffset>(1, 2, 3, 4);
    EXPECT_EQ(offset->get_horizontal(), 3);
    EXPECT_EQ(offset->get_vertical(), 7);
    const ZorvoEngine::Rect inner = offset->Remove(ZorvoEngine::Rect::Make(0, 0, 10, 10));
    EXPECT_FLOAT_EQ(inner.m_XMin, 1.0f);
    EXPECT_FLOAT_EQ(inner.m_YMin, 3.0f);
    EXPECT_FLOAT_EQ(inner.m_Width, 7.0f);
    EXPECT_FLOAT_EQ(inner.m_Height, 3.0f);

    System::Ref<ZorvoEngine::GUIStyle> style = System::New<ZorvoEngine::GUIStyle>();
    System::Ref<ZorvoEngine::GUIStyleState> normal = style->get_normal();
    EXPECT_EQ(style->get_normal().Get(), normal.Get()) << "one wrapper per state";
    normal->set_textColor({0.5f, 0.25f, 1.0f, 1.0f});
    EXPECT_FLOAT_EQ(static_cast<::GUIStyle*>(style->m_Ptr)->m_Normal.textColor.g, 0.25f);

    System::Ref<ZorvoEngine::GUIStyle> other = System::New<ZorvoEngine::GUIStyle>();
    other->get_padding()->set_left(9);
    style->set_padding(other->get_padding().Get());
    other->get_padding()->set_left(1);
    EXPECT_EQ(style->get_padding()->get_left(), 9) << "values copied, not shared";

    System::Ref<ZorvoEngine::GUIStyle> copy = System::New<ZorvoEngine::GUIStyle>(style.Get());
    EXPECT_EQ(copy->get_padding()->get_left(), 9);
    EXPECT_FALSE(copy->get_isHeightDependentOnWidth());
    copy->set_wordWrap(true);
    EXPECT_TRUE(copy->get_isHeightDependentOnWidth());
    copy->set_fixedHeight(20.0f);
    EXPECT_FALSE(copy->get_isHeightDependentOnWidth());

    // Indices outside the record raise the index error.
    using StatePtr = void*(ZorvoEngine::GUIStyle*, int32_t);
    EXPECT_EQ(ScriptTestSupport::ExceptionText([&] {
                  System::ResolveTypedInternalCall<StatePtr>("ZorvoEngine.GUIStyle::GetStyleStatePtr")(copy.Get(), 8);
              }).rfind("IndexOutOfRangeException", 0),
              0u);
    EXPECT_EQ(ScriptTestSupport::ExceptionText([&] {
                  System::ResolveTypedInternalCall<StatePtr>("ZorvoEngine.GUIStyle::GetRectOffsetPtr")(copy.Get(), -1);
              }).rfind("IndexOutOfRangeException", 0),
              0u);

    // A state wrapper keeps its style's record alive after the style itself is dropped.
    System::Ref<ZorvoEngine::GUIStyleState> kept = copy->get_hover();
    copy = nullptr;
    kept->set_textColor({1, 1, 1, 1});
}

TEST_F(IMGUIDispatchTest, GUIExitEndsAPassQuietly)
{
    AddPanel(IMGUIDispatchScripts::ExitingPanel::StaticClass());
    LogCapture log;
    m_Queue.Add(kEventMouseDown, Vector2f(20, 15));
    GetGUIManagerPtr()->ProcessEvents();
    EXPECT_EQ(IMGUIDispatchScripts::Panel().calls, 2) << "layout and the press";
    EXPECT_EQ(log.Size(), 0u) << "nothing logged";
    EXPECT_EQ(GetGUIState().onGUIDepth, 0);
    EXPECT_EQ(GetGUIState().clip.GetCount(), 0u) << "the clip stack emptied";
    // Outside a pass the inside-GUI check refuses.
    EXPECT_EQ(ScriptTestSupport::ExceptionText([] { ZorvoEngine::GUIUtility::CheckInsideGUI(); }).rfind("ArgumentException", 0), 0u);
}

TEST(GUIUtilityScript, StateObjectsPerControlAndType)
{
    System::Ref<System::Object> a = ZorvoEngine::GUIUtility::FetchStateObject(ZorvoEngine::GUIContent::StaticClass(), 4242);
    EXPECT_EQ(ZorvoEngine::GUIUtility::FetchStateObject(ZorvoEngine::GUIContent::StaticClass(), 4242).Get(), a.Get());
    System::Ref<System::Object> b = ZorvoEngine::GUIUtility::FetchStateObject(ZorvoEngine::RectOffset::StaticClass(), 4242);
    EXPECT_NE(b.Get(), a.Get());
    EXPECT_NE(ZorvoEngine::GUIUtility::FetchStateObject(ZorvoEngine::GUIContent::StaticClass(), 4242).Get(), a.Get())
        << "another type replaced it";
}

namespace
{
// Makes an event of the type at the pointer the GUI state's (and script code's) current event.
void SliderTestEvent(int64_t type, float x)
{
    ZorvoEngine::Event::Internal_MakeMasterEventCurrent();
    InputEvent e;
    e.type = type;
    e.mousePosition = Vector2f(x, 10);
    GetGUIState().SetEvent(e);
    GetGUIState().clip.BeginPass(GetGUIState().GetEvent());
}
} // namespace

// A 110 x 20 horizontal slider over 0..100 with a 10-pixel thumb: one pixel per value.
TEST_F(IMGUIDispatchTest, SliderDragsAndPages)
{
    System::Ref<ZorvoEngine::GUIStyle> track = System::New<ZorvoEngine::GUIStyle>();
    System::Ref<ZorvoEngine::GUIStyle> thumb = System::New<ZorvoEngine::GUIStyle>();
    static_cast<::GUIStyle*>(thumb->m_Ptr)->m_FixedWidth = 10.0f;
    ZorvoEngine::SliderLogic slider{ZorvoEngine::Rect::Make(0, 0, 110, 20), 0.0f, 0.0f, 0.0f, 100.0f, track.Get(), thumb.Get(), true, 777};
    EXPECT_FLOAT_EQ(slider.PixelsPerValue(), 1.0f);

    // A press on the track of a plain slider jumps to the pointer and starts a drag.
    SliderTestEvent(kEventMouseDown, 60.5f);
    EXPECT_FLOAT_EQ(slider.HandleEvent(), 55.5f);
    EXPECT_EQ(GetGUIState().global->hotControl, 777);
    EXPECT_EQ(GetGUIState().GetEvent().type, kEventUsed);
    slider.currentValue = 55.5f;
    SliderTestEvent(kEventMouseDrag, 70.5f);
    EXPECT_FLOAT_EQ(slider.HandleEvent(), 65.5f);
    SliderTestEvent(kEventMouseUp, 70.5f);
    EXPECT_FLOAT_EQ(slider.HandleEvent(), 55.5f);
    EXPECT_EQ(GetGUIState().global->hotControl, 0);

    // With a thumb size, a track press pages 0.9 thumb sizes towards the pointer.
    slider.size = 10.0f;
    slider.currentValue = 0.0f;
    SliderTestEvent(kEventMouseDown, 80.0f);
    EXPECT_FLOAT_EQ(slider.HandleEvent(), 9.0f);
    GetGUIState().global->hotControl = 0;

    // An empty range ignores presses; null styles answer the value unchanged.
    slider.end = 0.0f;
    SliderTestEvent(kEventMouseDown, 80.0f);
    EXPECT_FLOAT_EQ(slider.HandleEvent(), 0.0f);
    EXPECT_EQ(GetGUIState().global->hotControl, 0);
    slider.end = 100.0f;
    slider.thumbStyle = nullptr;
    EXPECT_FLOAT_EQ(slider.HandleEvent(), 0.0f);

    // A thumb larger than the range: below the minimum clamps up, everything else to the maximum.
    slider.size = 200.0f;
    EXPECT_FLOAT_EQ(slider.ClampValue(-5.0f), 0.0f);
    EXPECT_FLOAT_EQ(slider.ClampValue(50.0f), -100.0f);
}

TEST(TrackedNativeObjectScript, IdentityByPointer)
{
    using ZorvoEngine::TrackedNativeObject;
    System::Ref<TrackedNativeObject> a = System::NewUninitialized<TrackedNativeObject>();
    System::Ref<TrackedNativeObject> b = System::NewUninitialized<TrackedNativeObject>();
    EXPECT_TRUE(TrackedNativeObject::Equal(a.Get(), nullptr)) << "detached equals null";
    EXPECT_TRUE(TrackedNativeObject::Equal(a.Get(), b.Get()));
    EXPECT_TRUE(a->Equals(System::String::New(u"unrelated").Get()));
    int target = 0, other = 0;
    a->m_Ptr = &target;
    b->m_Ptr = &target;
    EXPECT_TRUE(a->Equals(b.Get()));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    System::Object* base = a.Get();
    EXPECT_TRUE(base->Equals(System::Ref<System::Object>(b))) << "through System.Object's virtuals too";
    EXPECT_EQ(base->GetHashCode(), b->GetHashCode());
    b->m_Ptr = &other;
    EXPECT_FALSE(TrackedNativeObject::Equal(a.Get(), b.Get()));
    EXPECT_FALSE(a->Equals(nullptr));
}

TEST(EventScript, KeyboardEventDescriptions)
{
    struct Case
    {
        const char16_t* text;
        int32_t modifiers;
        int32_t keyCode;
        char16_t character;
    };
    const int32_t shift = 1, control = 2, alt = 4, function = 64;
    const Case cases[] = {
        {u"", 0, 0, 0},
        {u"^a", control, 97, 0},
        {u"a", 0, 97, u'a'},
        {u"A", 0, 97, u'a'},
        {u"&#up", alt | shift | function, 273, 0},
        {u"return", 0, 13, 10},
        {u"[5]", 0, 261, u'5'},
        {u"F3", function, 284, 0},
        {u"UpArrow", 0, 273, 0},
    };
    for (const Case& c : cases)
    {
        System::Ref<ZorvoEngine::Event> e = ZorvoEngine::Event::KeyboardEvent(System::String::New(c.text).Get());
        EXPECT_EQ(e->get_rawType(), kEventKeyDown);
        EXPECT_EQ(e->get_modifiers(), c.modifiers) << std::u16string(c.text).size();
        EXPECT_EQ(e->get_keyCode(), c.keyCode);
        EXPECT_EQ(e->get_character(), c.character);
    }
    LogCapture log;
    System::Ref<ZorvoEngine::Event> shiftOnly = ZorvoEngine::Event::KeyboardEvent(System::String::New(u"#").Get());
    EXPECT_EQ(shiftOnly->get_modifiers(), shift);
    EXPECT_EQ(log.Size(), 1u) << "an empty rest names no key";
    ZorvoEngine::Event::KeyboardEvent(System::String::New(u"$x").Get());
    EXPECT_EQ(log.Size(), 2u) << "a dollar sign is no prefix";
    EXPECT_EQ(ZorvoEngine::Event::KeyboardEvent(nullptr)->get_keyCode(), 0);

    EXPECT_EQ(ZorvoEngine::Event::KeyboardEvent(System::String::New(u"#a").Get())->ToString()->ToUtf8(),
              "Event:KeyDown   Modifiers:Shift   KeyCode:97");
    System::Ref<ZorvoEngine::Event> repaint = System::New<ZorvoEngine::Event>();
    repaint->set_type(kEventRepaint);
    EXPECT_EQ(repaint->ToString()->ToUtf8(), "Event:Repaint");
    repaint->set_mousePosition({40, 50});
    EXPECT_FLOAT_EQ(repaint->get_mouseRay().get_origin().y, 1.0f);
}

// Automatic layout driven by queued clicks: the second button sits after the first and the space.
TEST_F(IMGUIDispatchTest, LayoutButtonsInARow)
{
    AddPanel(IMGUIDispatchScripts::LayoutPanel::StaticClass());
    m_Queue.Add(kEventMouseDown, Vector2f(95, 10));
    m_Queue.Add(kEventMouseUp, Vector2f(95, 10));
    m_Queue.Add(kEventMouseDown, Vector2f(85, 10)); // in the space: nothing
    m_Queue.Add(kEventMouseUp, Vector2f(85, 10));
    m_Queue.Add(kEventMouseDown, Vector2f(5, 5));
    m_Queue.Add(kEventMouseUp, Vector2f(5, 5));
    GUIManager& manager = *GetGUIManagerPtr();
    manager.ProcessEvents();
    EXPECT_EQ(IMGUIDispatchScripts::Panel().ids, (std::vector<int>{2, 1}));
    manager.RepaintAll();
    ASSERT_FALSE(IMGUIDispatchScripts::Panel().types.empty());
    EXPECT_EQ(IMGUIDispatchScripts::Panel().types.back(), 0) << "the last rectangle is the row's, at x 0";
}

// A window takes the click before the behaviour's own control under it, is laid out from its
// contents, and goes away after a layout pass that did not register it.
TEST_F(IMGUIDispatchTest, WindowTakesClicksAndGoesWhenNotRegistered)
{
    IMGUIDispatchScripts::ShowWindow() = true;
    AddPanel(IMGUIDispatchScripts::WindowPanel::StaticClass());
    GUIManager& manager = *GetGUIManagerPtr();
    manager.RepaintAll(); // the first layout pass registers the window
    m_Queue.Add(kEventMouseDown, Vector2f(110, 100));
    m_Queue.Add(kEventMouseUp, Vector2f(110, 100));
    manager.ProcessEvents();
    EXPECT_EQ(IMGUIDispatchScripts::Panel().ids, (std::vector<int>{7})) << "the window's button, not the one under it";
    manager.RepaintAll();
    ASSERT_FALSE(IMGUIDispatchScripts::Panel().types.empty());
    EXPECT_EQ(IMGUIDispatchScripts::Panel().types.back(), 60) << "a window forces its rectangle on its layout";
    EXPECT_EQ(GUIGetWindowRect(7).width, 150.0f);

    IMGUIDispatchScripts::ShowWindow() = false;
    manager.RepaintAll();
    EXPECT_EQ(GUIGetWindowRect(7).width, 0.0f) << "gone after a layout pass without it";
    IMGUIDispatchScripts::Panel().ids.clear();
    m_Queue.Add(kEventMouseDown, Vector2f(110, 100));
    m_Queue.Add(kEventMouseUp, Vector2f(110, 100));
    manager.ProcessEvents();
    EXPECT_EQ(IMGUIDispatchScripts::Panel().ids, (std::vector<int>{100}));
    IMGUIDispatchScripts::ShowWindow() = true;
}

// A window laid out without a forced rectangle is held to its content's range and written back;
// the next registration keeps the moved rectangle.
TEST_F(IMGUIDispatchTest, WindowLayoutHeldToContentRange)
{
    using namespace ZorvoEngine;
    GUIDoWindow(3, Rectf(10, 10, 500, 5), nullptr, ::GUIContent(), nullptr, nullptr, nullptr, false, false);
    Ref<GUILayoutItemGroup> g = System::New<GUILayoutItemGroup>();
    g->isWindow = true;
    g->windowID = 3;
    Ref<GUILayoutItem> item = System::NewUninitialized<GUILayoutItem>();
    item->Ctor(100, 200, 10, 10, ZorvoEngine::GUIStyle::get_none().Get());
    g->Add(item);
    GUILayoutUtility::ArrangeTopGroup(g.Get());
    const Rectf placed = GUIGetWindowRect(3);
    EXPECT_EQ(placed.width, 200.0f) << "shrunk to the content's maximum";
    EXPECT_EQ(placed.height, 10.0f) << "grown to the content's minimum";
    const Rectf again = GUIDoWindow(3, Rectf(10, 10, 500, 5), nullptr, ::GUIContent(), nullptr, nullptr, nullptr, false, false);
    EXPECT_EQ(again.width, 200.0f);
    LogCapture log;
    EXPECT_EQ(GUIDoWindow(4, Rectf(1, 2, 3, 4), nullptr, ::GUIContent(), nullptr, nullptr, nullptr, true, true).width, 3.0f);
    EXPECT_EQ(GUIDoWindow(5, Rectf(5, 6, 7, 8), nullptr, ::GUIContent(), nullptr, nullptr, nullptr, true, true).width, 7.0f);
    EXPECT_TRUE(log.Contains("You cannot show two modal windows at once"));
    EXPECT_EQ(GUIGetWindowRect(5).width, 0.0f);
}

namespace
{
class IMGUIDispatchKeyboard : public OnScreenKeyboard
{
public:
    IMGUIDispatchKeyboard(const std::string& text, int& live) : m_Text(text), m_Live(live) { ++m_Live; }
    ~IMGUIDispatchKeyboard() override { --m_Live; }
    std::string GetText() const override { return m_Text; }
    void SetText(const std::string& text) override { m_Text = text; }
    bool IsActive() const override { return true; }
    void SetActive(bool) override {}
    bool IsDone() const override { return done; }
    bool WasCanceled() const override { return false; }
    bool done = false;

private:
    std::string m_Text;
    int& m_Live;
};
class IMGUIDispatchKeyboards : public KeyboardService
{
public:
    std::unique_ptr<OnScreenKeyboard> Open(const OnScreenKeyboardArguments& arguments) override
    {
        opened.push_back(arguments.text);
        auto keyboard = std::make_unique<IMGUIDispatchKeyboard>(arguments.text, live);
        last = keyboard.get();
        return keyboard;
    }
    void SetInputHidden(bool) override {}
    std::vector<std::string> opened;
    IMGUIDispatchKeyboard* last = nullptr;
    int live = 0;
};
} // namespace

// On this platform a press opens the on-screen keyboard; what is typed there reaches the field in
// every repaint until the keyboard reports done.
TEST_F(IMGUIDispatchTest, TypingIntoATextFieldThroughTheOnScreenKeyboard)
{
    IMGUIDispatchKeyboards keyboards;
    SetKeyboardService(&keyboards);
    IMGUIDispatchScripts::FieldText() = System::String::New(u"ab");
    AddPanel(IMGUIDispatchScripts::TouchFieldPanel::StaticClass());
    GUIManager& manager = *GetGUIManagerPtr();
    m_Queue.Add(kEventMouseDown, Vector2f(10, 10));
    manager.ProcessEvents();
    ASSERT_EQ(keyboards.opened, (std::vector<std::string>{"ab"}));
    EXPECT_NE(manager.GetKeyboardState().keyboardControl, 0) << "the field takes keyboard focus";
    ASSERT_NE(keyboards.last, nullptr);
    keyboards.last->SetText("hello");
    manager.RepaintAll();
    ASSERT_NE(IMGUIDispatchScripts::FieldText().Get(), nullptr);
    EXPECT_EQ(IMGUIDispatchScripts::FieldText()->ToUtf8(), "hello");
    keyboards.last->SetText("hello world");
    keyboards.last->done = true;
    manager.RepaintAll();
    EXPECT_EQ(IMGUIDispatchScripts::FieldText()->ToUtf8(), "hello world");
    EXPECT_EQ(keyboards.live, 0) << "a done keyboard is let go";
    manager.RepaintAll();
    EXPECT_EQ(IMGUIDispatchScripts::FieldText()->ToUtf8(), "hello world");
    SetKeyboardService(nullptr);
}

// Edited in place: a click focuses the field, typed characters go in at the caret, bound keys edit,
// the maximum length cuts, and Tab is left to focus cycling.
TEST_F(IMGUIDispatchTest, TypingIntoATextFieldInPlace)
{
    IMGUIDispatchScripts::FieldText() = System::String::New(u"ab");
    AddPanel(IMGUIDispatchScripts::DesktopFieldPanel::StaticClass());
    GUIManager& manager = *GetGUIManagerPtr();
    const int32_t fn = int32_t(ZorvoEngine::EventModifiers::FunctionKey);
    const int32_t control = int32_t(ZorvoEngine::EventModifiers::Control);
    m_Queue.Add(kEventMouseDown, Vector2f(20, 15));
    m_Queue.Add(kEventMouseUp, Vector2f(20, 15));
    m_Queue.Add(kEventKeyDown, Vector2f(0, 0), u'x', 0, u'x');
    m_Queue.Add(kEventKeyDown, Vector2f(0, 0), 0, control | fn, 275); // to the end of the word run
    for (char16_t c : {u'c', u'd', u'e'})
        m_Queue.Add(kEventKeyDown, Vector2f(0, 0), c, 0, c);
    manager.ProcessEvents();
    EXPECT_EQ(IMGUIDispatchScripts::FieldText()->ToUtf8(), "xabcd") << "cut to the maximum length of 5";
    EXPECT_TRUE(m_Queue.events.empty()) << "every event was used";

    m_Queue.Add(kEventKeyDown, Vector2f(0, 0), 0, fn, 8); // backspace
    m_Queue.Add(kEventKeyDown, Vector2f(0, 0), 9, 0, 9);  // tab
    manager.ProcessEvents();
    EXPECT_EQ(IMGUIDispatchScripts::FieldText()->ToUtf8(), "xabc");
    ASSERT_EQ(m_Queue.events.size(), 1u) << "the field leaves Tab alone";
    EXPECT_GT(IMGUIDispatchScripts::Panel().clicks, 0) << "edits set the changed flag";
}

// The scroll wheel over a scroll view moves its content; the next pass takes the new position, and
// a press lands on content in the scrolled coordinates.
TEST_F(IMGUIDispatchTest, ScrollWheelMovesAScrollView)
{
    IMGUIDispatchScripts::ScrollPosition() = ZorvoEngine::Vector2{0, 0};
    AddPanel(IMGUIDispatchScripts::ScrollPanel::StaticClass());
    GUIManager& manager = *GetGUIManagerPtr();
    InputEvent wheel;
    wheel.type = kEventScrollWheel;
    wheel.mousePosition = Vector2f(50, 50);
    wheel.delta = Vector2f(0, 5);
    m_Queue.events.push_back(wheel);
    manager.ProcessEvents();
    EXPECT_TRUE(m_Queue.events.empty()) << "the scroll view used the wheel";
    manager.RepaintAll();
    EXPECT_EQ(IMGUIDispatchScripts::ScrollPosition().y, 100.0f);
    // The button at 150 in the view now shows at 50 on screen.
    m_Queue.Add(kEventMouseDown, Vector2f(10, 55));
    m_Queue.Add(kEventMouseUp, Vector2f(10, 55));
    manager.ProcessEvents();
    EXPECT_EQ(IMGUIDispatchScripts::Panel().ids, (std::vector<int>{100}));
    EXPECT_EQ(ZorvoEngine::GUIContainers::OpenScrollViews(), 0);
}

// While a user-authorization request is pending, the dialog's behaviour is the only GUI target.
TEST_F(IMGUIDispatchTest, AuthorizationDialogTakesAllGUIInput)
{
    AddPanel(IMGUIDispatchScripts::ClickPanel::StaticClass());
    UserAuthorizationState& authorization = GetUserAuthorizationState();
    authorization.requestPending = true;
    UpdateUserAuthorizationDialog(authorization);
    Zorvo::GameObject* dialog = authorization.dialog;
    ASSERT_NE(dialog, nullptr);
    if (FindMonoScriptForClass(IMGUIDispatchScripts::EventPanel::StaticClass()) == nullptr)
        CreateMonoScriptForClass(IMGUIDispatchScripts::EventPanel::StaticClass());
    ASSERT_NE(AddComponent(*dialog, ClassID_MonoBehaviour, IMGUIDispatchScripts::EventPanel::StaticClass()), nullptr);
    GUIManager& manager = *GetGUIManagerPtr();
    m_Queue.Add(kEventMouseDown, Vector2f(20, 15));
    manager.ProcessEvents();
    EXPECT_EQ(IMGUIDispatchScripts::Panel().calls, 0) << "the other behaviour sees nothing";
    EXPECT_FALSE(IMGUIDispatchScripts::Panel().types.empty()) << "the dialog's behaviour runs";

    authorization.requestPending = false;
    m_Queue.events.clear();
    manager.RepaintAll();
    EXPECT_EQ(static_cast<Zorvo::GameObject*>(authorization.dialog), nullptr);
    EXPECT_GT(IMGUIDispatchScripts::Panel().calls, 0);
}

// A modal window takes every press: the control behind it never sees one, its own button does.
TEST_F(IMGUIDispatchTest, ModalWindowTakesAllPresses)
{
    AddPanel(IMGUIDispatchScripts::ModalPanel::StaticClass());
    GUIManager& manager = *GetGUIManagerPtr();
    manager.RepaintAll();
    ASSERT_TRUE(GUIHasModalWindow());
    m_Queue.Add(kEventMouseDown, Vector2f(10, 10));
    m_Queue.Add(kEventMouseUp, Vector2f(10, 10));
    manager.ProcessEvents();
    EXPECT_TRUE(IMGUIDispatchScripts::Panel().ids.empty()) << "nothing behind the modal window reacts";
    ASSERT_NE(GUIFindFocusedWindow(), nullptr);
    EXPECT_EQ(GUIFindFocusedWindow()->id, 9);
    m_Queue.events.clear();
    m_Queue.Add(kEventMouseDown, Vector2f(250, 250));
    m_Queue.Add(kEventMouseUp, Vector2f(250, 250));
    manager.ProcessEvents();
    EXPECT_EQ(IMGUIDispatchScripts::Panel().ids, (std::vector<int>{9}));
}

// A press on a window brings it to the front and focuses it; a press on no window clears the focus.
TEST_F(IMGUIDispatchTest, PressFocusesAndRaisesAWindow)
{
    GUIDoWindow(1, Rectf(0, 0, 100, 100), nullptr, ::GUIContent(), nullptr, nullptr, nullptr, false, false);
    GUIDoWindow(2, Rectf(50, 50, 100, 100), nullptr, ::GUIContent(), nullptr, nullptr, nullptr, false, false);
    GUIState& state = GetGUIState();
    InputEvent press;
    press.type = kEventMouseDown;
    press.mousePosition = Vector2f(120, 120); // only the second window
    state.SetEvent(press);
    GUIWindowPrePass(true);
    ASSERT_NE(GUIFindFocusedWindow(), nullptr);
    EXPECT_EQ(GUIFindFocusedWindow()->id, 2);
    EXPECT_EQ(state.windows->windows.front()->id, 2) << "brought to the front";
    press.mousePosition = Vector2f(75, 75); // both: the front one
    state.SetEvent(press);
    GUIWindowPrePass(true);
    EXPECT_EQ(GUIFindFocusedWindow()->id, 2);
    press.mousePosition = Vector2f(500, 500);
    state.SetEvent(press);
    GUIWindowPrePass(true);
    EXPECT_EQ(GUIFindFocusedWindow(), nullptr);
}
