// The notice window (window 5): tips, marquee, banner and slide panel on an injected frame time.
#include "Game/Behaviour/GameClock.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/UI/Framework/UIDrawOrder.h"
#include "Game/UI/Framework/UISpriteLoader.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Windows/DialogShortcuts.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/UI/Windows/SharedWindowFixtures.h"
#include "Tests/Game/UI/Windows/WindowTestSupport.h"

#include <cmath>

using namespace Game;
using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;

namespace
{
// A loading window that covers the screen while it shows.
class CoveringWindow final : public UIWindow
{
    ZORVO_CLASS(CoveringWindow, UIWindow)
public:
    System::Ref<System::String> GetWindowName() override { return System::String::New("Wn004"); }
    bool CoversLaterWindows() const override { return true; }
};
// An ordinary window with a button where the tips come up.
class ConfirmWindow final : public UIWindow
{
    ZORVO_CLASS(ConfirmWindow, UIWindow)
public:
    System::Ref<System::String> GetWindowName() override { return System::String::New("Wn034"); }
};
// The waiting window: it holds the taps while a reply is on its way, drawing nothing.
class WaitingWindow final : public UIWindow
{
    ZORVO_CLASS(WaitingWindow, UIWindow)
public:
    System::Ref<System::String> GetWindowName() override { return System::String::New("Wn003"); }
};
} // namespace
ZORVO_DEFINE_CLASS_IN(CoveringWindow, "Assembly-CSharp.dll", "", "NoticeTestCoveringWindow") {}
ZORVO_DEFINE_CLASS_IN(ConfirmWindow, "Assembly-CSharp.dll", "", "NoticeTestConfirmWindow") {}
ZORVO_DEFINE_CLASS_IN(WaitingWindow, "Assembly-CSharp.dll", "", "NoticeTestWaitingWindow") {}

namespace
{
struct FixedClock final : GameClock::Source
{
    float dt = 0.25f;
    float Time() override { return 0; }
    float RealTime() override { return 0; }
    float DeltaTime() override { return dt; }
};

class NoticeWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        previousClock = GameClock::CurrentSource();
        GameClock::SetSource(&clock);
        // Tables with one unrelated row each (a table never built cannot be read).
        EffectRow row{};
        row.id = 1;
        EffectDisplayRow display{};
        display.id = 1;
        ConfigTables::BuildEffectTable(System::Array<EffectRow>::From({row}));
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({display}));
        scene = WindowFixtures::MakeNoticeWindow(canvas);
        window = scene.window;
        manager->RegisterWindow(window);
        manager->Open(5, System::Array<int32_t>::New(0));
        Ui::InstallSharedWindows(); // ShowMessageWithId comes through the manager's game UI
    }
    void TearDown() override
    {
        Ui::UIManager::SetSharedWindows(nullptr);
        GameClock::SetSource(previousClock);
        Tweening::Tweens::Update(100.0f); // ends the rise tweens of this test
        WindowTest::TearDown();
    }
    // One frame: the window's notices, then the tween kit, both on the fixed frame time.
    void Frame()
    {
        window->UpdateNotices();
        Tweening::Tweens::Update(clock.dt);
    }
    Ref<NoticeWindow::TipSlot> Slot(int i) { return window->GetTipSlot(i); }
    std::string SlotText(int i) { return Slot(i)->text->get_text()->ToUtf8(); }
    float MarqueeX() { return window->marqueeText->get_transform()->get_localPosition().x; }
    // The tips hung in a holder of their own, as the layout has them.
    Ref<GameObject> HangTipsInHolder()
    {
        Ref<GameObject> holder = UITest::MakeUIObject("NoticeTips", scene.root, Rect::Make(-300, -200, 600, 400));
        for (int i = 0; i < 2; ++i)
            Slot(i)->root->SetParent(holder->get_transform(), false);
        return holder;
    }
    // A confirm window (34) registered in front, with a button of that name in its middle.
    Ref<GameObject> FrontWindowWithButton(const char* buttonName, Ref<GameObject>& button)
    {
        Ref<GameObject> object = UITest::MakeUIObject("Wn034", manager->GetLayerRoot(2), Rect::Make(-300, -200, 600, 400));
        Ref<ConfirmWindow> front = object->AddComponent<ConfirmWindow>();
        front->Setup();
        manager->RegisterWindow(front);
        button = UITest::MakeUIObject(buttonName, object, Rect::Make(-50, -10, 100, 30));
        button->AddComponent<Image>();
        button->AddComponent<Button>();
        return object;
    }
    // The holder and the window in front gone, the tips back where the notice scene had them.
    void DropHolderAndFront(const Ref<GameObject>& holder, const Ref<GameObject>& object)
    {
        for (int i = 0; i < 2; ++i)
            Slot(i)->root->SetParent(scene.root->get_transform(), false);
        UITest::DestroyNow(holder);
        UITest::DestroyNow(object);
    }

    FixedClock clock;
    GameClock::Source* previousClock = nullptr;
    WindowFixtures::NoticeScene scene;
    Ref<NoticeWindow> window;
};
} // namespace

TEST_F(NoticeWindowTest, TipsAreQueuedOnceInARowAndOnlyTypesSevenToTwelveBringTheWindowUp)
{
    GameUtil::ShowMessage(7, S("ABA"));
    GameUtil::ShowMessage(7, S("ABA"));
    EXPECT_EQ(window->QueuedTips(), 1);
    GameUtil::ShowMessage(7, S("B"));
    GameUtil::ShowMessage(7, S("ABA"));
    EXPECT_EQ(window->QueuedTips(), 3);
    GameUtil::ShowMessage(7, String::Empty());
    EXPECT_EQ(window->QueuedTips(), 3);

    struct Case
    {
        int32_t type;
        bool opens;
    };
    for (Case c : {Case{6, false}, Case{13, false}, Case{10, true}, Case{11, true}, Case{7, true}})
    {
        manager->Close(5, false);
        GameUtil::ShowMessage(c.type, String::Empty());
        EXPECT_EQ(manager->IsWindowShown(5), c.opens) << c.type;
    }
    EXPECT_FALSE(window->MarqueeRunning());
    EXPECT_FALSE(window->BannerRunning());
    EXPECT_FALSE(window->PanelRunning());
}

TEST_F(NoticeWindowTest, ATipComesUpRisesAndGoesAfterThreeSecondsTheNextWaitsForTwoAndAQuarter)
{
    window->QueueTip(S("AB"));
    window->QueueTip(S("BA"));
    EXPECT_FALSE(Slot(0)->IsVisible()); // bound hidden
    Frame();
    ASSERT_TRUE(Slot(0)->IsVisible());
    EXPECT_EQ(SlotText(0), "AB");
    EXPECT_FALSE(Slot(1)->IsVisible()); // slot 0 has just come up
    const float backWidth = (*Slot(0)->graphics)[0]->get_rectTransform()->get_sizeDelta().x;
    EXPECT_EQ(backWidth, Slot(0)->text->get_preferredWidth() + 20.0f);
    EXPECT_EQ(Slot(0)->graphics->GetLength(), 2); // the background and the image under it

    // Frames of 0.25 s: slot 0's elapsed time after frame n is 0.25 (n - 1).
    std::vector<float> heights;
    int secondShownAt = 0;
    for (int n = 2; n <= 14; ++n)
    {
        Frame();
        heights.push_back(Slot(0)->root->get_localPosition().y);
        if (!secondShownAt && Slot(1)->IsVisible())
            secondShownAt = n;
    }
    // Rising starts once more than 0.5 s have passed (frame 5) and takes 0.5 s.
    EXPECT_EQ(heights[0], 0.0f);
    EXPECT_EQ(heights[2], 0.0f);
    EXPECT_NEAR(heights[3], 16.0f, 1e-3f);
    EXPECT_NEAR(heights[4], 32.0f, 1e-3f);
    // The second tip comes up when the first has been shown 2.25 s.
    EXPECT_EQ(secondShownAt, 10);
    EXPECT_EQ(SlotText(1), "BA");
    // The first goes at 3 s and is back at the origin with an empty text.
    EXPECT_FALSE(Slot(0)->IsVisible());
    EXPECT_EQ(Slot(0)->root->get_localPosition().y, 0.0f);
    EXPECT_EQ(SlotText(0), "");
    for (int n = 0; n < 20; ++n)
        Frame();
    EXPECT_FALSE(window->TipsRunning());
}

// A notice that comes while the loading window covers the screen waits until it has gone: the map's
// notices are seen over the map, not lost under the loading window.
TEST_F(NoticeWindowTest, ATipWaitsWhileTheLoadingWindowCoversTheScreen)
{
    Ref<GameObject> object = UITest::MakeUIObject("Wn004", canvas, Rect::Make(0, 0, 10, 10));
    Ref<CoveringWindow> loading = object->AddComponent<CoveringWindow>();
    loading->Setup();
    manager->RegisterWindow(loading);
    manager->Open(4, System::Array<int32_t>::New(0));
    // The game's manager, as the notices find it.
    ASSERT_EQ(Ui::UIManager::Instance().Get(), manager.Get());
    ASSERT_TRUE(manager->LoadingCovers());
    window->QueueTip(S("AB"));
    for (int n = 0; n < 20; ++n)
        Frame();
    EXPECT_FALSE(Slot(0)->IsVisible());
    EXPECT_EQ(window->QueuedTips(), 1);
    manager->Close(4, true);
    Frame();
    EXPECT_TRUE(Slot(0)->IsVisible());
    EXPECT_EQ(SlotText(0), "AB");
    UITest::DestroyNow(object);
}

TEST_F(NoticeWindowTest, MarqueeTextsRunPriorityFirstAcrossTheStrip)
{
    window->entryDistance = 1.0f;
    GameUtil::ShowMessage(8, S("AAAA"));
    Frame();
    ASSERT_TRUE(window->IsMarqueeVisible());
    const float start = 400 * 0.5f + window->marqueeText->get_preferredWidth() * 0.5f + 18.0f;
    EXPECT_FLOAT_EQ(window->StartX(), start);
    EXPECT_FLOAT_EQ(MarqueeX(), start);
    GameUtil::ShowMessage(8, S("BBBB"));
    GameUtil::ShowMessageWithPriority(8, S("AB"), true);
    Frame();
    EXPECT_FLOAT_EQ(MarqueeX(), start - 1.0f); // the fast speed until the slow-down point, one unit in
    Frame();
    EXPECT_FLOAT_EQ(MarqueeX(), start - 1.5f);
    std::vector<std::string> order;
    for (int n = 0; n < 5000 && window->MarqueeRunning(); ++n)
    {
        const bool before = window->IsMarqueeVisible();
        Frame();
        if (!before && window->IsMarqueeVisible())
            order.push_back(window->marqueeText->get_text()->ToUtf8());
        if (before && !window->IsMarqueeVisible())
        {
            EXPECT_LT(MarqueeX(), -window->StartX());
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"AB", "BBBB"}));
    EXPECT_FALSE(window->MarqueeRunning());
}

TEST_F(NoticeWindowTest, TheSlidePanelSlidesInHoldsAndSlidesOut)
{
    GameUtil::ShowMessageWithId(12, S("AB"), 0);
    EXPECT_TRUE(window->IsPanelActive());
    EXPECT_FALSE(window->panelIconFrame->get_activeSelf()); // id 0: no icon
    EXPECT_EQ(window->panelText->get_text()->ToUtf8(), "AB");
    const float w = window->panelRoot->get_sizeDelta().x;
    std::vector<float> xs;
    for (int n = 0; n < 18; ++n)
    {
        Frame();
        xs.push_back(window->panelRoot->get_localPosition().x);
    }
    const std::vector<float> expected = {-w, -0.75f * w, -0.5f * w, -0.25f * w, 0, // in over 1 s
                                         0, 0, 0, 0, 0, 0, 0, 0,                   // held 2 s
                                         0, 0.25f * w, 0.5f * w, 0.75f * w, w};    // out over 1 s
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_FLOAT_EQ(xs[i], expected[i]) << i;
    EXPECT_FALSE(window->IsPanelActive());
    Frame();
    EXPECT_FALSE(window->PanelRunning());
    EXPECT_EQ(window->panelText->get_text()->ToUtf8(), "");
}

TEST_F(NoticeWindowTest, ABannerTakesItsNameAndIconFromTheEffectRowAndStaysThreeSeconds)
{
    EffectRow row{};
    row.id = 40;
    row.nameTextId = 700;
    row.displayId = 41;
    EffectDisplayRow display{};
    display.id = 41;
    display.iconNumber = 12;
    ConfigTables::BuildEffectTable(System::Array<EffectRow>::From({row}));
    ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({display}));
    Ref<Sprite> icon = UITest::MakeSprite(4, 4, Rect::Make(0, 0, 4, 4));
    ObjectAPI::set_name(Ref<ZorvoEngine::Object>(icon.Get()), S("effect_0012"));
    UISpriteLoader::AddSprite(icon);

    GameUtil::ShowMessageWithId(9, S("Well done"), 40);
    EXPECT_EQ(window->bannerIcon->get_sprite().Get(), icon.Get());
    EXPECT_EQ(window->bannerName->get_text()->ToUtf8(), "Banner name");
    EXPECT_EQ(window->bannerMessage->get_text()->ToUtf8(), "Well done");
    // A row that is not there leaves name and icon; the text is still shown.
    GameUtil::ShowMessageWithId(9, S("Again"), 999);
    EXPECT_EQ(window->bannerName->get_text()->ToUtf8(), "Banner name");
    EXPECT_EQ(window->bannerMessage->get_text()->ToUtf8(), "Again");
    int frames = 0;
    while (window->IsBannerActive() && frames < 100)
    {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 13); // 12 frames of 0.25 s, then hidden
    Frame();
    EXPECT_FALSE(window->BannerRunning());
    EXPECT_EQ(window->bannerMessage->get_text()->ToUtf8(), "");
}

// Windows of layers 7-9 can stand over the notices' own layer: a passing notice comes in front of
// them (and of a window that opens over it while it passes) and takes none of their taps; once
// every notice has passed, the window is back on its table layer.
TEST_F(NoticeWindowTest, APassingNoticeStandsInFrontOfTheWindowsOverItAndLetsTheirTapsThrough)
{
    manager->SetWindowLayer(5, 6);
    ASSERT_EQ(window->GetLayerIndex(), 6);
    // The tips come up over the middle of the screen, where the tap goes.
    Ref<RectTransform> place = UITest::RectOf(scene.root);
    place->set_anchorMin(Vector2{0.5f, 0.5f});
    place->set_anchorMax(Vector2{0.5f, 0.5f});
    place->set_anchoredPosition(Vector2{-100, -20});
    int coverTaps = 0;
    Ref<GameObject> cover = UITest::MakeUIObject("Cover", manager->GetLayerRoot(8), Rect::Make(-2000, -2000, 4000, 4000));
    cover->AddComponent<Image>();
    cover->AddComponent<Button>()->get_clickEvent()->AddListener(ZorvoAction::New([&coverTaps] { ++coverTaps; }));
    Ref<Transform> front = manager->GetLayerRoot(9)->get_transform();
    auto inFront = [&] {
        Ref<Transform> t = window->CachedTransform();
        return t->get_parent() == front && t->GetSiblingIndex() == front->get_childCount() - 1;
    };

    GameUtil::ShowMessage(7, S("Saved"));
    Frame();
    ASSERT_TRUE(Slot(0)->IsVisible());
    EXPECT_EQ(window->GetLayerIndex(), NoticeWindow::kPassingLayer);
    EXPECT_TRUE(inFront());
    // A window opening over it while it passes: the notice comes in front again.
    Ref<GameObject> box = UITest::MakeUIObject("Box", manager->GetLayerRoot(9), Rect::Make(-100, -100, 200, 200));
    EXPECT_FALSE(inFront());
    Frame();
    EXPECT_TRUE(inFront());
    UITest::Frame();
    UITest::Tap(Screen::get_width() / 2.0f, Screen::get_height() / 2.0f);
    UITest::Frame();
    EXPECT_EQ(coverTaps, 1) << "the notice took the tap meant for the window under it";

    for (int n = 0; n < 20 && window->IsPassing(); ++n)
        Frame();
    ASSERT_FALSE(window->IsPassing());
    EXPECT_EQ(window->GetLayerIndex(), 6);
    UITest::DestroyNow(box);
    UITest::DestroyNow(cover);
}

// A tip comes up clear of the buttons of the window in front (a battle's Confirm under "The battle
// ends here."), its rise included, and takes its own place again once nothing stands there.
TEST_F(NoticeWindowTest, ATipComesUpClearOfTheButtonsOfTheWindowInFront)
{
    Ref<GameObject> holder = HangTipsInHolder();
    const float home = holder->get_transform()->get_localPosition().y;
    Ref<GameObject> confirm;
    Ref<GameObject> object = FrontWindowWithButton("Confirm", confirm);
    manager->Open(34, System::Array<int32_t>::New(0));
    manager->Open(5, System::Array<int32_t>::New(0));
    // The game's manager, as the notices find it.
    ASSERT_EQ(Ui::UIManager::Instance().Get(), manager.Get());
    UITest::Frame();
    Ui::DrawOrder::ScreenBox button, tip;
    ASSERT_TRUE(Ui::DrawOrder::RectOnScreen(confirm, button));
    ASSERT_TRUE(Ui::DrawOrder::RectOnScreen(Slot(0)->root->get_gameObject(), tip));
    ASSERT_TRUE(Ui::DrawOrder::Overlap(tip, button)) << "the tip's own place is over the button";

    window->QueueTip(S("The battle ends here."));
    Frame();
    ASSERT_TRUE(Slot(0)->IsVisible());
    for (int n = 0; n < 4; ++n)
    {
        ASSERT_TRUE(Ui::DrawOrder::RectOnScreen(Slot(0)->root->get_gameObject(), tip));
        EXPECT_FALSE(Ui::DrawOrder::Overlap(tip, button)) << "frame " << n << ": the tip over Confirm";
        Frame();
    }
    EXPECT_GT(holder->get_transform()->get_localPosition().y, home);

    // With the window gone the next tip comes up at its own place.
    for (int n = 0; n < 20 && window->TipsRunning(); ++n)
        Frame();
    manager->Close(34, true);
    window->QueueTip(S("Saved"));
    Frame();
    ASSERT_TRUE(Slot(0)->IsVisible() || Slot(1)->IsVisible());
    EXPECT_EQ(holder->get_transform()->get_localPosition().y, home);
    DropHolderAndFront(holder, object);
}

// A tip stands clear of the buttons of the window the person is at, though they take no tap for the
// moment: a claim's button switched off while its answer is awaited ("That is not available on this
// server." over "Claim the stage"), or every button under the waiting window while a reply is on
// its way ("No friends yet" over the letter's Cancel).
class NoticeClearTest : public NoticeWindowTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(NoticeClearTest, ATipStandsClearOfButtonsThatTakeNoTapForTheMoment)
{
    {
        const bool waiting = GetParam();
        Ref<GameObject> holder = HangTipsInHolder();
        const float home = holder->get_transform()->get_localPosition().y;
        Ref<GameObject> cancel;
        Ref<GameObject> object = FrontWindowWithButton("Cancel", cancel);
        Ref<GameObject> blocker;
        if (waiting && !manager->GetWindow(3).Get())
        {
            blocker = UITest::MakeUIObject("Wn003", manager->GetLayerRoot(2), Rect::Make(-640, -400, 1280, 800));
            Ref<WaitingWindow> wait = blocker->AddComponent<WaitingWindow>();
            wait->Setup();
            manager->RegisterWindow(wait);
        }
        else
            cancel->GetComponent<Button>()->set_interactable(false);
        manager->Open(34, System::Array<int32_t>::New(0));
        if (waiting)
            manager->Open(3, System::Array<int32_t>::New(0));
        manager->Open(5, System::Array<int32_t>::New(0));
        ASSERT_EQ(Ui::UIManager::Instance().Get(), manager.Get());
        UITest::Frame();
        window->QueueTip(S("No friends yet"));
        Frame();
        ASSERT_TRUE(Slot(0)->IsVisible());
        Ui::DrawOrder::ScreenBox button, tip;
        ASSERT_TRUE(Ui::DrawOrder::RectOnScreen(cancel, button));
        for (int n = 0; n < 4; ++n)
        {
            ASSERT_TRUE(Ui::DrawOrder::RectOnScreen(Slot(0)->root->get_gameObject(), tip));
            EXPECT_FALSE(Ui::DrawOrder::Overlap(tip, button)) << (waiting ? "under the waiting window" : "switched off") << ", frame " << n;
            Frame();
        }
        EXPECT_GT(holder->get_transform()->get_localPosition().y, home);
        for (int n = 0; n < 20 && window->TipsRunning(); ++n)
            Frame();
        if (waiting)
        {
            manager->Close(3, true);
            if (blocker)
                UITest::DestroyNow(blocker);
        }
        manager->Close(34, true);
        DropHolderAndFront(holder, object);
    }
}
INSTANTIATE_TEST_SUITE_P(SwitchedOffOrUnderTheWaitingWindow, NoticeClearTest, ::testing::Bool());

// The window in front changes while a tip shows: a result's buttons come up after its tip came in
// ("The battle ends here." over OtherButton), and the tip moves clear of them before the next tap.
TEST_F(NoticeWindowTest, ATipShowingMovesClearOfButtonsThatComeUpUnderIt)
{
    Ref<GameObject> holder = HangTipsInHolder();
    const float home = holder->get_transform()->get_localPosition().y;
    Ref<GameObject> other;
    Ref<GameObject> object = FrontWindowWithButton("OtherButton", other);
    other->SetActive(false);
    manager->Open(34, System::Array<int32_t>::New(0));
    manager->Open(5, System::Array<int32_t>::New(0));
    ASSERT_EQ(Ui::UIManager::Instance().Get(), manager.Get());
    UITest::Frame();

    // Two tips: the second keeps the place the first came in at, until a button comes under them.
    window->QueueTip(S("The battle ends here."));
    window->QueueTip(S("Victory"));
    Frame();
    ASSERT_TRUE(Slot(0)->IsVisible());
    EXPECT_EQ(holder->get_transform()->get_localPosition().y, home) << "nothing under the tip yet";
    other->SetActive(true);
    Ui::DrawOrder::ScreenBox button, tip;
    ASSERT_TRUE(Ui::DrawOrder::RectOnScreen(other, button));
    ASSERT_TRUE(Ui::DrawOrder::RectOnScreen(Slot(0)->root->get_gameObject(), tip));
    ASSERT_TRUE(Ui::DrawOrder::Overlap(tip, button)) << "the button comes up under the tip";
    Frame();
    for (int n = 0; n < 6 && (Slot(0)->IsVisible() || Slot(1)->IsVisible()); ++n)
    {
        for (int i = 0; i < 2; ++i)
            if (Slot(i)->IsVisible())
            {
                ASSERT_TRUE(Ui::DrawOrder::RectOnScreen(Slot(i)->root->get_gameObject(), tip));
                EXPECT_FALSE(Ui::DrawOrder::Overlap(tip, button)) << "frame " << n << ": tip " << i << " over OtherButton";
            }
        Frame();
    }
    EXPECT_NE(holder->get_transform()->get_localPosition().y, home);
    DropHolderAndFront(holder, object);
}
