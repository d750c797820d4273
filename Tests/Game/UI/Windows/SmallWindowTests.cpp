// Window 52's curtain and window 65's fade on the event hub, and the panel with an extra object.
#include "Game/UI/Windows/SmallWindows.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/UI/Windows/WindowTestSupport.h"

using namespace Game;
using namespace ZorvoEngine;
using System::Ref;

// A plain window 8.
class HudWindow final : public UIWindow
{
    ZORVO_CLASS(HudWindow, UIWindow)
public:
    Ref<System::String> GetWindowName() override { return System::String::New("Wn008Hud"); }
};
ZORVO_DEFINE_CLASS_IN(HudWindow, "Assembly-CSharp.dll", "", "HudWindow") {}

namespace
{
struct WindowEvents final : IEventListener<WindowEvent>
{
    std::vector<std::string> seen;
    void OnEvent(const WindowEvent& e) override
    {
        seen.push_back((e.action == WindowAction::Opened ? "opened" : "closed") + std::to_string(e.windowId));
    }
};

struct Codes final : IEventListener<StateCode>
{
    std::vector<int32_t> seen;
    void OnEvent(const StateCode& c) override { seen.push_back(static_cast<int32_t>(c)); }
};

class SmallWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        EventHub::Instance()->AddStateCodeListener(&codes);
        EventHub::Instance()->AddWindowEventListener(&events);
        // Window 8, which window 52 closes when it goes.
        hud = UITest::MakeUIObject("Wn008Hud", canvas, Rect::Make(0, 0, 10, 10))->AddComponent<HudWindow>();
        hud->Setup();
        manager->RegisterWindow(hud);
    }
    void TearDown() override
    {
        EventHub::Instance()->RemoveStateCodeListener(&codes);
        EventHub::Instance()->RemoveWindowEventListener(&events);
        Tweening::Tweens::Update(100.0f);
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(hud->CachedGameObject().Get()));
        WindowTest::TearDown();
    }
    Ref<Win52View> MakeCurtain()
    {
        Ref<GameObject> root = UITest::MakeUIObject("Wn052Curtain", canvas, Rect::Make(0, 0, 400, 400));
        Ref<Win52View> w = root->AddComponent<Win52View>();
        w->panelA = UITest::MakeUIObject("A", root, Rect::Make(0, 100, 200, 100))->AddComponent<UI::Image>();
        w->panelB = UITest::MakeUIObject("B", root, Rect::Make(200, 50, 200, 100))->AddComponent<UI::Image>();
        w->caption = UITest::MakeUIObject("Caption", root, Rect::Make(0, 0, 100, 30))->AddComponent<UI::Text>();
        w->optionObject = UITest::MakeUIObject("Option", root, Rect::Make(0, 0, 10, 10))->AddComponent<UI::Image>();
        w->Setup();
        manager->RegisterWindow(w);
        return w;
    }
    static Vector2 Anchored(const Ref<UI::Graphic>& g) { return g->get_rectTransform()->get_anchoredPosition(); }
    void Code(int32_t c) { EventHub::Instance()->DispatchStateCode(c); }

    Codes codes;
    WindowEvents events;
    Ref<HudWindow> hud;
};
} // namespace

TEST_F(SmallWindowTest, TheCurtainSlidesOutAndBackThenClosesAndReportsThirteen)
{
    Ref<Win52View> w = MakeCurtain();
    const Vector2 homeA = Anchored(w->panelA), homeB = Anchored(w->panelB);
    manager->Open(8, System::Array<int32_t>::New(0));
    manager->Open(52, System::Array<int32_t>::From({1, 0}));
    EXPECT_TRUE(w->optionObject->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(w->panelA->get_gameObject()->get_activeSelf());
    Code(10);
    EXPECT_TRUE(w->panelA->get_gameObject()->get_activeSelf());
    Tweening::Tweens::Update(0.5f);
    Tweening::Tweens::Update(0.5f);
    EXPECT_NEAR(Anchored(w->panelA).y, -homeA.y, 1e-3f);
    EXPECT_NEAR(Anchored(w->panelB).y, -homeB.y, 1e-3f);
    EXPECT_EQ(Anchored(w->panelB).x, homeB.x);
    Code(12);
    Tweening::Tweens::Update(0.25f);
    EXPECT_TRUE(manager->IsWindowShown(52));
    Tweening::Tweens::Update(0.25f);
    EXPECT_NEAR(Anchored(w->panelA).y, homeA.y, 1e-3f);
    EXPECT_FALSE(w->panelA->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(w->panelB->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(manager->IsWindowShown(52));
    EXPECT_FALSE(manager->IsWindowShown(8)); // hiding 52 closes 8
    EXPECT_EQ(codes.seen, (std::vector<int32_t>{10, 12, 13}));
    // No longer listening once hidden.
    Code(10);
    EXPECT_FALSE(w->panelA->get_gameObject()->get_activeSelf());
}

TEST_F(SmallWindowTest, WithoutAnimationTheCurtainClosesAtOnce)
{
    Ref<Win52View> w = MakeCurtain();
    manager->Open(52, System::Array<int32_t>::From({0, 2}));
    EXPECT_FALSE(w->optionObject->get_gameObject()->get_activeSelf());
    Code(10);
    EXPECT_FALSE(w->panelA->get_gameObject()->get_activeSelf());
    Code(12);
    EXPECT_FALSE(manager->IsWindowShown(52));
    EXPECT_EQ(codes.seen, (std::vector<int32_t>{10, 12, 13}));
    EXPECT_TRUE(w->IsAnimated());
    // Window 8 goes while 52 hides, before 52's own close is reported.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"opened52", "closed8", "closed52"}));
}

TEST_F(SmallWindowTest, TheFadeWindowPlaysRequestsAndClosesWhenAsked)
{
    Ref<GameObject> root = UITest::MakeUIObject("Wn065Fade", canvas, Rect::Make(0, 0, 400, 400));
    Ref<Win65View> w = root->AddComponent<Win65View>();
    w->image = UITest::MakeUIObject("Cover", root, Rect::Make(0, 0, 400, 400))->AddComponent<UI::Image>();
    w->Setup();
    manager->RegisterWindow(w);
    manager->Open(65, System::Array<int32_t>::New(0));
    EXPECT_FALSE(BehaviourAPI::get_enabled(w->image));

    const Color32 black = Color32::Make(0, 0, 0, 255), clear = Color32::Make(0, 0, 0, 0);
    EventHub::Instance()->DispatchWindow65Record(Win65View::MakeFadeRequest(clear, black, false, 1.0f));
    EXPECT_TRUE(BehaviourAPI::get_enabled(w->image));
    EXPECT_EQ(w->image->get_color().a, 0.0f);
    Tweening::Tweens::Update(1.0f);
    EXPECT_EQ(w->image->get_color().a, 1.0f);
    EXPECT_TRUE(manager->IsWindowShown(65)); // stays at the end colour
    Code(5);
    EXPECT_FALSE(manager->IsWindowShown(65));

    manager->Open(65, System::Array<int32_t>::New(0));
    EventHub::Instance()->DispatchWindow65Record(Win65View::MakeFadeRequest(black, clear, true, 0.5f));
    Tweening::Tweens::Update(0.5f);
    EXPECT_FALSE(manager->IsWindowShown(65));
    // Hidden, it hears no more requests.
    EventHub::Instance()->DispatchWindow65Record(Win65View::MakeFadeRequest(clear, black, false, 1.0f));
    EXPECT_EQ(w->image->get_color().a, 0.0f);
}

TEST_F(SmallWindowTest, ThePanelShowsItsExtraObjectWhileShown)
{
    Ref<GameObject> root = UITest::MakeUIObject("Wn020TogglePanel", canvas, Rect::Make(0, 0, 400, 400));
    Ref<TogglePanelView> w = root->AddComponent<TogglePanelView>();
    w->extraObject = UITest::MakeUIObject("Extra", canvas, Rect::Make(0, 0, 10, 10));
    w->Setup();
    manager->RegisterWindow(w);
    manager->Open(20, System::Array<int32_t>::New(0));
    EXPECT_TRUE(w->extraObject->get_activeSelf());
    manager->Close(20, true);
    EXPECT_FALSE(w->extraObject->get_activeSelf());
}
