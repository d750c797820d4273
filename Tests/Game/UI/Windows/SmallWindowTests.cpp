// Window 52's curtain and window 65's fade on the event hub, and the panel with an extra object.
#include "Game/Foundation/ReplySink.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/UI/Windows/SmallWindows.h"
#include "Tests/Game/UI/Windows/SharedWindowFixtures.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Raycasters.h"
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
GAME_DEFINE_CLASS(HudWindow) {}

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

TEST_F(SmallWindowTest, TheLeaveQuestionLeavesOnlyByItsLeaveButtonAndOnlyFromHome)
{
    WindowFixtures::MessageBoxScene box = WindowFixtures::MakeMessageBox(canvas);
    manager->RegisterWindow(box.box);
    auto table = ConfigTables::TextTable::New();
    for (auto [id, text] : std::initializer_list<std::pair<int32_t, const char16_t*>>{
             {160107, u"Leave"}, {160119, u"Leave this place?"}, {21521, u"Stay"}, {21520, u"Go"}})
        table->Add(id, System::String::New(text));
    ConfigTables::SetTextTable(table);
    ReplySink::ResetSeams();
    Ref<HomeTipView> tip = UITest::MakeUIObject("Wn062HomeTip", canvas, Rect::Make(0, 0, 10, 10))->AddComponent<HomeTipView>();
    tip->Setup();
    manager->RegisterWindow(tip);
    EXPECT_EQ(tip->GetWindowId(), HomeTipView::kWindowId);

    for (bool home : {false, true})
    {
        if (home)
            HomeSceneManager::Instance();
        for (int button : {1, 2})
        {
            tip->AskLeave();
            ASSERT_TRUE(manager->IsWindowShown(1));
            EXPECT_EQ(box.box->plainTitle->get_text()->ToUtf8(), "Leave");
            EXPECT_EQ(box.box->plainButton1Label->get_text()->ToUtf8(), "Stay");
            EXPECT_EQ(box.box->plainButton2Label->get_text()->ToUtf8(), "Go");
            EXPECT_FALSE(box.box->plainClose->get_gameObject()->get_activeSelf());
            box.buttons[1][button]->Press();
            box.box->Update();
        }
    }
    // Only "Go" with a home scene leaves.
    EXPECT_EQ(ReplySink::LinesOf("SceneFlow"), std::vector<std::string>{"SceneFlow.LeaveCurrentScene()"});
    ReplySink::ResetSeams();
    ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(tip->CachedGameObject().Get()));
    UITest::DestroyNow(box.root);
}

TEST_F(SmallWindowTest, DragPanelSlotsTakeTheirPlacesAndChangeThemWhenDroppedOnAFilledSlot)
{
    ReplySink::ResetSeams();
    canvas->AddComponent<UI::GraphicRaycaster>();
    Ref<GameObject> root = UITest::MakeUIObject("Wn111DragPanel", canvas, Rect::Make(0, 0, 600, 100));
    Ref<DragPanelView> panel = root->AddComponent<DragPanelView>();
    panel->slots = DragPanelSlotArray::New(6);
    for (int32_t i = 0; i < 6; ++i)
    {
        Ref<GameObject> slotObject = UITest::MakeUIObject(std::to_string(i).c_str(), root, Rect::Make(100.0f * i, 0, 80, 80));
        Ref<DragPanelSlot> slot = slotObject->AddComponent<DragPanelSlot>();
        slot->picture = UITest::MakeUIObject("Picture", slotObject, Rect::Make(0, 0, 80, 80))->AddComponent<UI::RawImage>();
        (*panel->slots)[i] = slot;
    }
    panel->pictureSource = UITest::MakeUIObject("Source", root, Rect::Make(0, 0, 1, 1))->AddComponent<UI::RawImage>();
    panel->Setup();
    manager->RegisterWindow(panel);
    auto x = [&](int32_t i) { return (*panel->slots)[i]->get_transform()->get_localPosition().x; };
    const float x0 = x(0), x1 = x(1);

    manager->Open(DragPanelView::kWindowId, nullptr);
    EXPECT_EQ(ReplySink::LinesOf("TextureLoader"),
              std::vector<std::string>{"TextureLoader.LoadToImage(\"DragPanelSlots\", false)"});
    EXPECT_TRUE((*panel->slots)[3]->IsFilled());
    EXPECT_TRUE((*panel->slots)[3]->dragEnabled);
    EXPECT_EQ(x(0), x0); // the default order keeps every slot where it stands

    auto order = [](std::initializer_list<uint8_t> v) { return System::Array<uint8_t>::From(v); };
    panel->Arrange(order({1, 0, 2, 3, 4, 5}));
    EXPECT_EQ(x(0), x1);
    EXPECT_EQ(x(1), x0);
    panel->Arrange(order({0, 1, 2, 3, 4, 6})); // not a list of slot indexes: nothing moves
    panel->Arrange(order({0, 1}));
    EXPECT_EQ(x(0), x1);
    panel->Arrange(order({0, 1, 2, 3, 4, 5})); // every slot keeps the place it has now
    EXPECT_EQ(x(0), x1);
    panel->Arrange(order({1, 0, 2, 3, 4, 5}));
    EXPECT_EQ(x(0), x0);

    // Drops: slot 0 dragged away and released over slot 2 (filled), over nothing, over an empty slot.
    UITest::Frame();
    Ref<DragPanelSlot> dragged = (*panel->slots)[0];
    auto drop = [&](float screenX) {
        dragged->get_transform()->set_localPosition(Vector3{screenX, 500, 0});
        Ref<UI::PointerEventRecord> e = System::New<UI::PointerEventRecord>(UI::EventSystem::get_current());
        e->dragTarget = dragged->get_gameObject();
        UITest::SetMousePosition(screenX, 40);
        dragged->onDragEnded->Invoke(e);
        EXPECT_TRUE(dragged->get_gameObject()->get_activeSelf());
    };
    const float x2 = x(2);
    drop(240);
    EXPECT_EQ(x(0), x2);
    EXPECT_EQ(x(2), x0);
    drop(2000); // nothing there: back to its place
    EXPECT_EQ(x(0), x2);
    (*panel->slots)[4]->SetFilled(false);
    EXPECT_FALSE((*panel->slots)[4]->picture->get_enabled());
    drop(440); // slot 4 is empty now
    EXPECT_EQ(x(0), x2);
    ReplySink::ResetSeams();
}
