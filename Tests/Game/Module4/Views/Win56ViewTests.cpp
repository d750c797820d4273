// The guide overlay on a widget tree: the panels' places by the step's bubble placement, the arrow,
// hole and click area or the frame alone, the intro page's fixed layout, the skip counter, and a tap
// step that lends the click area another button's event and gives it back.

#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module4/Views/Win56View.h"
#include "Game/Module4/Win56Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/StoredForm.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using ZorvoEngine::Rect;

// The layout numbers in the step row's order: bubble x, y, width, height, arrow x, y, to x, to y,
// hole x, y, scale x, scale y, frame width, height.
GuideStepRow Step(uint16_t id, uint8_t kind, uint8_t placement, std::array<int32_t, 14> layout, int32_t tip = 0)
{
    GuideStepRow s = NewRecord<GuideStepRow>();
    s.id = id;
    s.value11 = kind;
    s.value3 = 1;
    s.value4 = placement;
    s.value5 = static_cast<uint32_t>(tip);
    for (int32_t i = 0; i < 14; ++i)
        (*s.values)[i] = layout[static_cast<size_t>(i)];
    return s;
}

class Win56ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        PlayerData::Release();
        Win56Ctrl::Release();
        canvas = UITest::MakeCanvas("GuideCanvas");
        root = UITest::MakeUIObject("Wn056Guide", canvas, Rect::Make(0, 0, 960, 540));
        view = root->AddComponent<Win56View>();
        view->blocker = Node("Blocker");
        view->blockerGraphic = view->blocker->AddComponent<ZorvoEngine::UI::Image>();
        view->introPanel = Node("Intro");
        view->introTitle = Node("IntroTitle")->AddComponent<ZorvoEngine::UI::Text>();
        view->stepPanel = Node("Step");
        view->stepPanelRect = UITest::RectOf(view->stepPanel);
        view->arrow = Node("Arrow", view->stepPanel)->AddComponent<ZorvoEngine::UI::Image>();
        view->frame = Node("Frame", view->stepPanel)->AddComponent<ZorvoEngine::UI::Image>();
        view->hole = Node("Hole", view->stepPanel)->AddComponent<ZorvoEngine::UI::RawImage>();
        view->clickArea = Node("ClickArea", view->stepPanel)->AddComponent<ZorvoEngine::UI::Button>();
        view->tapAnywhere = Node("TapAnywhere", view->stepPanel);
        view->tipPanel = Node("Tip");
        view->tipPanelRect = UITest::RectOf(view->tipPanel);
        view->tipText = Node("TipText", view->tipPanel)->AddComponent<ZorvoEngine::UI::Text>();
        view->bubble = Node("Bubble", view->tipPanel)->AddComponent<ZorvoEngine::UI::Image>();
        view->Setup();
        root->SetActive(true);
        ui.windows[Win56View::kWindowId] = Ref<System::Object>(view.Get());
    }
    void TearDown() override
    {
        ui.windows.clear();
        UITest::DestroyNow(target);
        UITest::DestroyNow(canvas);
        Win56Ctrl::Release();
        PlayerData::Release();
    }
    Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent = nullptr)
    {
        return UITest::MakeUIObject(name, parent ? parent : root, Rect::Make(0, 0, 100, 100));
    }
    // The guide runs the group and step; the window shows them.
    void Show(const GuideStepRow& step, int32_t number = 1, uint32_t intro = 0)
    {
        Win56Ctrl* guide = Win56Ctrl::Instance();
        guide->group = NewRecord<GuideGroupRow>();
        guide->group.id = 1;
        guide->group.value5 = intro;
        guide->group.messageTextId = 70001;
        guide->step = step;
        guide->stepNumber = number;
        guide->stepActive = true;
        view->Show(true);
    }
    // The step shown with its button where the step's hole lies, as the content lays them out.
    void ShowOverTheTarget(const GuideStepRow& step)
    {
        Show(step);
        target->get_transform()->set_position(HoleCorner());
        view->Update();
    }
    Vector3 HoleCorner() const
    {
        Ref<System::Array<Vector3>> corners = System::Array<Vector3>::New(4);
        UITest::RectOf(view->clickArea->get_gameObject())->GetWorldCornerPoints(corners.Get());
        return corners->Data()[0];
    }
    static bool Active(const Ref<GameObject>& go) { return go->get_activeSelf(); }
    static bool Active(const Ref<ZorvoEngine::UI::Graphic>& g) { return g->get_gameObject()->get_activeSelf(); }
    static Vector2 At(const Ref<ZorvoEngine::RectTransform>& r) { return r->get_anchoredPosition(); }
    static Vector2 Size(const Ref<ZorvoEngine::UI::Graphic>& g) { return g->get_rectTransform()->get_sizeDelta(); }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<GameObject> root;
    Ref<GameObject> target;
    Ref<Win56View> view;
};

TEST_F(Win56ViewTest, TheBubblePlacementPutsTheStepPanelAtTheTopTheCentreOrTheBottom)
{
    struct Case
    {
        uint8_t placement;
        Vector2 position;
        Vector2 anchor;
    };
    for (const Case& c : {Case{1, {0, -270}, {0.5f, 1}}, Case{2, {0, 0}, {0.5f, 0.5f}}, Case{3, {0, 270}, {0.5f, 0}}})
    {
        SCOPED_TRACE(c.placement);
        Show(Step(5, 1, c.placement, {}));
        EXPECT_TRUE(Active(view->stepPanel));
        EXPECT_EQ(At(view->stepPanelRect), c.position);
        EXPECT_EQ(view->stepPanelRect->get_anchorMin(), c.anchor);
        EXPECT_EQ(At(view->tipPanelRect), c.position);
    }
}

TEST_F(Win56ViewTest, AStepWithArrowNumbersShowsArrowAndClickAreaAndOneWithoutShowsTheFrameAloneWhenBothSizesAreSet)
{
    Show(Step(5, 1, 2, {0, 0, 0, 0, 30, 40, 30, 60, 100, 120, 8, 4, 9, 5}));
    EXPECT_TRUE(Active(view->arrow));
    EXPECT_TRUE(Active(view->frame));
    EXPECT_TRUE(Active(view->clickArea->get_gameObject()));
    EXPECT_TRUE(Active(view->tapAnywhere)); // kind 1
    EXPECT_EQ(view->arrow->get_transform()->get_localPosition(), (ZorvoEngine::Vector3{30, 40, 0}));
    EXPECT_EQ(At(UITest::RectOf(view->clickArea->get_gameObject())), (Vector2{100, 120}));
    EXPECT_EQ(UITest::RectOf(view->clickArea->get_gameObject())->get_sizeDelta(), (Vector2{80, 40}));
    EXPECT_EQ(Size(view->frame), (Vector2{90, 50}));

    for (const auto& [frame, shown] : {std::pair{std::pair{9, 5}, true}, std::pair{std::pair{9, 0}, false}})
    {
        Show(Step(6, 3, 2, {0, 0, 0, 0, 0, 0, 0, 0, 100, 120, 8, 4, frame.first, frame.second}));
        EXPECT_FALSE(Active(view->arrow));
        EXPECT_FALSE(Active(view->hole));
        EXPECT_FALSE(Active(view->clickArea->get_gameObject()));
        EXPECT_FALSE(Active(view->tapAnywhere)); // kind 3
        EXPECT_EQ(Active(view->frame), shown);
    }
}

TEST_F(Win56ViewTest, TheIntroPageDimsTheScreenAndUsesTheFixedBubbleLayoutWhateverTheStepSays)
{
    Show(Step(5, 1, 1, {10, 20, 300, 200, 30, 40, 30, 60, 100, 120, 8, 4, 9, 5}, 71000), 0, 71001);
    EXPECT_TRUE(Active(view->blocker));
    EXPECT_NEAR(view->blockerGraphic->get_color().a, 90 / 255.0f, 1e-6);
    EXPECT_TRUE(Active(view->introPanel));
    EXPECT_FALSE(Active(view->stepPanel));
    EXPECT_TRUE(Active(view->tipPanel));
    EXPECT_EQ(At(view->bubble->get_rectTransform()), (Vector2{-212, 45}));
    EXPECT_EQ(Size(view->bubble), (Vector2{280, 178}));
    EXPECT_EQ(At(view->tipText->get_rectTransform()), (Vector2{-212, 50}));

    // A real step sizes the bubble from its row; a whole-screen hole catches taps undimmed.
    Show(Step(6, 1, 2, {10, 20, 300, 200, 30, 0, 0, 0, 0, 0, 1024, 1024, 0, 0}, 71000));
    EXPECT_EQ(At(view->bubble->get_rectTransform()), (Vector2{10, 20}));
    EXPECT_EQ(Size(view->bubble), (Vector2{300, 200}));
    EXPECT_EQ(At(view->tipText->get_rectTransform()), (Vector2{10, 26}));
    EXPECT_EQ(view->tipText->get_rectTransform()->get_sizeDelta(), (Vector2{260, 160}));
    EXPECT_TRUE(Active(view->blocker));
    EXPECT_NEAR(view->blockerGraphic->get_color().a, 1 / 255.0f, 1e-6);
}

TEST_F(Win56ViewTest, FifteenCountedBackgroundTapsThenTheNextOpensTheSkipDialogAndTapsBeforeTheMainGameCountNothing)
{
    Show(Step(5, 1, 2, {}));
    for (int32_t i = 0; i < 20; ++i)
        view->OnBackgroundTap();
    EXPECT_EQ(Win56Ctrl::Instance()->skipTaps, 0);
    PlayerData::Instance()->SetFlag(Win56Ctrl::kMainGameFlag);
    for (int32_t i = 0; i < 15; ++i)
        view->OnBackgroundTap();
    EXPECT_EQ(Win56Ctrl::Instance()->skipTaps, 15);
    EXPECT_TRUE(ui.dialogs.empty());
    view->OnBackgroundTap();
    EXPECT_EQ(Win56Ctrl::Instance()->skipTaps, 0);
    ASSERT_EQ(ui.dialogs.size(), 1u);
}

TEST_F(Win56ViewTest, ATapStepLendsTheClickAreaTheButtonsEventAndTheAdvanceLeavesTheButtonItsOwnListener)
{
    PlayerData::Instance()->SetFlag(Win56Ctrl::kMainGameFlag);
    target = UITest::MakeUIObject("GuideTarget", canvas, Rect::Make(0, 0, 50, 50));
    Ref<ZorvoEngine::UI::Button> button = target->AddComponent<ZorvoEngine::UI::Button>();
    int32_t ownClicks = 0;
    button->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([&ownClicks] { ++ownClicks; }));
    const Ref<ZorvoEngine::UI::ClickEvent> own = view->clickArea->get_clickEvent();
    GuideStepRow step = Step(5, 2, 2, {0, 0, 0, 0, 30, 40, 30, 60, 100, 120, 8, 4, 9, 5});
    step.text1 = System::String::New(u"GuideTarget");
    ShowOverTheTarget(step);
    ASSERT_EQ(view->clickArea->get_clickEvent().Get(), button->get_clickEvent().Get());

    view->clickArea->get_clickEvent()->Invoke();
    EXPECT_EQ(ownClicks, 1);
    EXPECT_FALSE(Win56Ctrl::Instance()->stepActive); // the one step of the group is done
    EXPECT_EQ(view->clickArea->get_clickEvent().Get(), own.Get());

    // The button's later taps are its own again and advance no guide.
    Win56Ctrl::Instance()->stepActive = true;
    button->get_clickEvent()->Invoke();
    EXPECT_EQ(ownClicks, 2);
    EXPECT_TRUE(Win56Ctrl::Instance()->stepActive);
}
TEST_F(Win56ViewTest, ATapStepWhoseButtonIsNotOnTheScreenShowsNothingUntilAWindowThatHoldsItOpens)
{
    PlayerData::Instance()->SetFlag(Win56Ctrl::kMainGameFlag);
    // The main window's formation entry, hidden while a battle or another window is in front.
    target = UITest::MakeUIObject("GuideTarget", canvas, Rect::Make(0, 0, 50, 50));
    Ref<ZorvoEngine::UI::Button> button = target->AddComponent<ZorvoEngine::UI::Button>();
    target->SetActive(false);
    ui.onOpen = [this](int32_t id, const std::vector<int32_t>&) {
        if (id == Win56View::kWindowId)
            view->Show(true);
    };
    GuideStepRow step = Step(5, 2, 2, {0, 0, 200, 80, 30, 40, 30, 60, 100, 120, 8, 4, 9, 5}, 230301);
    step.text1 = System::String::New(u"GuideTarget");
    ShowOverTheTarget(step);
    Win56Ctrl* guide = Win56Ctrl::Instance();
    EXPECT_TRUE(guide->IsWaitingForTarget());
    EXPECT_FALSE(Active(view->stepPanel)) << "the highlight points at nothing";
    EXPECT_FALSE(Active(view->tipPanel)) << "the tip stands over a screen where it cannot be followed";
    EXPECT_FALSE(guide->IsStepActive()) << "a hidden step holds the other features' input";
    // Another window opening without the button changes nothing.
    guide->OnWindowEvent(11, static_cast<int32_t>(WindowAction::Opened));
    EXPECT_FALSE(Active(view->tipPanel));

    // The window that holds the button opens: the step is set up anew and can be followed.
    target->SetActive(true);
    guide->OnWindowEvent(2, static_cast<int32_t>(WindowAction::Opened));
    EXPECT_FALSE(guide->IsWaitingForTarget());
    EXPECT_TRUE(Active(view->stepPanel));
    EXPECT_TRUE(Active(view->tipPanel));
    EXPECT_TRUE(guide->IsStepActive());
    ASSERT_EQ(view->clickArea->get_clickEvent().Get(), button->get_clickEvent().Get());

    // Its window closes (a campaign window in front, a battle): the tip goes with the button and
    // comes back with it.
    target->SetActive(false);
    view->Update();
    EXPECT_FALSE(Active(view->stepPanel));
    EXPECT_FALSE(Active(view->tipPanel));
    EXPECT_FALSE(guide->IsStepActive());
    target->SetActive(true);
    view->Update();
    EXPECT_TRUE(Active(view->tipPanel));
    ASSERT_EQ(view->clickArea->get_clickEvent().Get(), button->get_clickEvent().Get());
    view->clickArea->get_clickEvent()->Invoke();
    EXPECT_FALSE(guide->stepActive) << "the tap moves the guide on";
}

// The button moves away from the hole with its panel (the main window's side menu folding away as
// the lord walks): the highlight, the arrow and the tip go with it, the button's taps its own, and
// come back when it is back under the hole.
TEST_F(Win56ViewTest, ATapStepsHighlightGoesWhenItsButtonMovesAwayAndComesBackWithIt)
{
    PlayerData::Instance()->SetFlag(Win56Ctrl::kMainGameFlag);
    target = UITest::MakeUIObject("GuideTarget", canvas, Rect::Make(0, 0, 50, 50));
    Ref<ZorvoEngine::UI::Button> button = target->AddComponent<ZorvoEngine::UI::Button>();
    GuideStepRow step = Step(5, 2, 2, {0, 0, 200, 80, 30, 40, 30, 60, 100, 120, 8, 4, 9, 5}, 230301);
    step.text1 = System::String::New(u"GuideTarget");
    ShowOverTheTarget(step);
    ASSERT_TRUE(Active(view->stepPanel));
    ASSERT_TRUE(Active(view->tipPanel));
    ASSERT_EQ(view->clickArea->get_clickEvent().Get(), button->get_clickEvent().Get());
    const Vector3 home = target->get_transform()->get_position();

    struct Case
    {
        const char* what;
        Vector3 by;
        bool shown;
    };
    const Case cases[] = {
        {"a few pixels aside, still at the hole", {6, -4, 0}, true},
        {"slid off to the right as the menu folds", {400, 0, 0}, false},
        {"half way there, clear of the hole", {0, 150, 0}, false},
        {"back home", {0, 0, 0}, true},
    };
    for (const Case& c : cases)
    {
        target->get_transform()->set_position(Vector3{home.x + c.by.x, home.y + c.by.y, home.z});
        view->Update();
        EXPECT_EQ(Active(view->stepPanel), c.shown) << c.what;
        EXPECT_EQ(Active(view->tipPanel), c.shown) << c.what;
        EXPECT_EQ(view->clickArea->get_clickEvent().Get() == button->get_clickEvent().Get(), c.shown) << c.what;
    }
    view->clickArea->get_clickEvent()->Invoke();
    EXPECT_FALSE(Win56Ctrl::Instance()->stepActive) << "the tap moves the guide on";
}

TEST(GuideStoredForm, TheGuideWindowWritesItsVersionAndFields)
{
    UITest::StartEngine();
    EXPECT_EQ(UITest::StoredForm<Win56View>(),
              "MonoBehaviour:1 blocker:PPtr<$GameObject> introPanel:PPtr<$GameObject> stepPanel:PPtr<$GameObject> "
              "tipPanel:PPtr<$GameObject> blockerGraphic:PPtr<$Graphic> introTitle:PPtr<$Text> "
              "introImage:PPtr<$RawImage> stepPanelRect:PPtr<$RectTransform> arrow:PPtr<$Graphic> "
              "frame:PPtr<$Graphic> hole:PPtr<$RawImage> clickArea:PPtr<$Button> tapAnywhere:PPtr<$GameObject> "
              "tipPanelRect:PPtr<$RectTransform> tipText:PPtr<$Text> bubble:PPtr<$Graphic> "
              "figureAnchor:PPtr<$Transform> stepNumber:int |");
}
} // namespace
} // namespace Game
