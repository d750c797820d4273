// Window 9 and its controller on the headless engine: a fixed frame time, the window's frame
// message and the tween kit stepped by hand, widgets read back.

#include "Game/Behaviour/GameClock.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Roles/FloatTextCtrl.h"
#include "Game/Roles/Windows/FloatTextWindow.h"
#include "Platform/Tween/Tween.h"
#include "Runtime/Memory/MemoryManager.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Game/UI/Framework/UIManager.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::Color;
using ZorvoEngine::GameObject;
using ZorvoEngine::Vector2;
using ZorvoEngine::Vector3;

struct FixedClock final : GameClock::Source
{
    float dt = 0.05f;
    float Time() override { return 0; }
    float RealTime() override { return 0; }
    float DeltaTime() override { return dt; }
};

Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent, float w = 100, float h = 30)
{
    return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, w, h));
}

class FloatTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        Ui::UIManager::ResetStaticsForTests();
        managerObject = System::New<GameObject>(String::New("UIManager"));
        manager = managerObject->AddComponent<Ui::UIManager>();
        manager->Setup();
        canvas = UITest::MakeCanvas("FloatTextCanvas");
        Tweening::Tweens::ResetForTests();
        ReplySink::ResetSeams();
        previousClock = GameClock::CurrentSource();
        GameClock::SetSource(&clock);
        root = Node("Wn009FloatText", canvas, 800, 600);
        window = root->AddComponent<FloatTextWindow>();
        Ref<GameObject> text = Node("TextSlot", root);
        Node("Label", text)->AddComponent<ZorvoEngine::UI::Text>();
        Ref<GameObject> change = Node("ChangeSlot", root);
        Node("Background", change);
        Node("Value", Node("Number", change))->AddComponent<ZorvoEngine::UI::Text>();
        Node("Arrow", change)->AddComponent<ZorvoEngine::UI::Image>();
        window->textTemplate = text;
        window->changeTemplate = change;
        window->Setup();
        manager->RegisterWindow(window);
        ctrl = FloatTextCtrl::Instance();
    }
    void TearDown() override
    {
        Tweening::Tweens::Update(100.0f);
        GameClock::SetSource(previousClock);
        ReplySink::ResetSeams();
        UITest::DestroyNow(canvas);
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(managerObject.Get()));
        Ui::UIManager::ResetStaticsForTests();
    }
    // One frame while the window is active, as the engine sends its frame message.
    void Frame()
    {
        if (root->get_activeInHierarchy())
            window->Update();
        Tweening::Tweens::Update(clock.dt);
        now += clock.dt;
    }
    void Run(float seconds)
    {
        for (float end = now + seconds - 1e-4f; now < end;)
            Frame();
    }
    bool Shown() { return manager->IsWindowShown(9); }
    Ref<FloatTextSlot> TextSlot(int i) { return window->GetTextSlot(i); }
    Ref<FloatTextSlot> ChangeSlot(int i) { return window->GetChangeSlot(i); }
    static std::string Label(const Ref<FloatTextSlot>& s) { return s->label->get_text()->ToUtf8(); }
    static Vector2 Anchored(const Ref<ZorvoEngine::Component>& c)
    {
        return System::As<ZorvoEngine::RectTransform>(c->get_transform())->get_anchoredPosition();
    }
    void Text(const char* s) { ctrl->Enqueue(String::New(s), Color{1, 1, 1, 1}, Vector3{0, 10, 0}); }

    Ref<GameObject> managerObject;
    Ref<Ui::UIManager> manager;
    Ref<GameObject> canvas;
    FixedClock clock;
    GameClock::Source* previousClock = nullptr;
    Ref<GameObject> root;
    Ref<FloatTextWindow> window;
    FloatTextCtrl* ctrl = nullptr;
    float now = 0;
};

TEST_F(FloatTextTest, TheInitHookBuildsFivePooledSlotsOfEachKindHiddenUnderTheWindow)
{
    ASSERT_EQ(window->TextSlotCount(), 5);
    ASSERT_EQ(window->ChangeSlotCount(), 5);
    for (int i = 0; i < 5; ++i)
    {
        for (const Ref<FloatTextSlot>& s : {TextSlot(i), ChangeSlot(i)})
        {
            EXPECT_FALSE(s->busy);
            EXPECT_TRUE(s->rollingStopped);
            EXPECT_FALSE(s->root->get_activeSelf());
            EXPECT_EQ(s->root->get_transform()->get_parent().Get(), root->get_transform().Get());
            ASSERT_NE(s->label.Get(), nullptr);
        }
        EXPECT_NE(ChangeSlot(i)->arrow.Get(), nullptr);
        EXPECT_NE(ChangeSlot(i)->background.Get(), nullptr);
        EXPECT_NE(ChangeSlot(i)->numberRect.Get(), nullptr);
    }
    EXPECT_EQ(TextSlot(0)->root.Get(), window->textTemplate.Get()); // the template is the first slot
    EXPECT_NE(TextSlot(1)->root.Get(), TextSlot(0)->root.Get());
    EXPECT_EQ(window->GetWindowId(), 9);
}

TEST_F(FloatTextTest, ValueChangesTakeTheGainOrLossColourArrowAndLayoutByDigitCount)
{
    struct Case
    {
        uint32_t from, to;
        bool queued;
        bool increase;
        int digits;
    };
    for (Case c : {Case{5, 5, false, false, 0}, Case{5, 7, true, true, 1}, Case{7, 5, true, false, 1},
                   Case{0, 4294967295u, true, true, 10}, Case{99, 100, true, true, 3}, Case{100, 99, true, false, 3}})
    {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        ctrl->ShowValueChange(c.from, c.to);
        ASSERT_EQ(ctrl->PendingChangeCount(), c.queued ? 1 : 0);
        if (!c.queued)
            continue;
        ctrl->OpenWindow();
        Frame();
        Ref<FloatTextSlot> s = ChangeSlot(0);
        ASSERT_TRUE(s->busy);
        const Color want = c.increase ? FloatTextCtrl::IncreaseColour() : FloatTextCtrl::DecreaseColour();
        EXPECT_EQ(s->label->get_color(), want);
        EXPECT_EQ(s->arrow->get_color(), want);
        EXPECT_NEAR(s->arrow->get_transform()->get_localEulerAngles().z, c.increase ? 0.0f : 180.0f, 1e-3f);
        EXPECT_EQ(Label(s), std::to_string(c.from));
        EXPECT_EQ(s->digits, c.digits);
        EXPECT_EQ(Anchored(s->arrow), (Vector2{40.0f * c.digits + 94, -6}));
        EXPECT_EQ(s->background->get_sizeDelta(), (Vector2{30.0f * c.digits + 240, 56}));
        EXPECT_EQ(s->numberRect->get_anchoredPosition(), (Vector2{-18.0f * c.digits, 6}));
        EXPECT_FALSE(s->arrow->get_gameObject()->get_activeSelf()); // shown once rolling starts
        EXPECT_EQ(s->root->get_transform()->get_localPosition().x, 0.0f);
        ctrl->ClearChanges();
        EXPECT_FALSE(Shown());
    }
    EXPECT_EQ(FloatTextCtrl::IncreaseColour(), (Color{146 / 255.0f, 231 / 255.0f, 63 / 255.0f, 1}));
    EXPECT_EQ(FloatTextCtrl::DecreaseColour(), (Color{1, 89 / 255.0f, 67 / 255.0f, 1}));
}

TEST_F(FloatTextTest, AValueChangeShowsTheOldNumberCountsToTheNewThenSettlesAndEndsAfterOnePointFour)
{
    ctrl->ShowValueChange(10, 20);
    ctrl->ShowValueChange(99, 100); // replaces the change that has not started
    EXPECT_EQ(ctrl->PendingChangeCount(), 1);
    ctrl->OpenWindow();
    Frame();
    Ref<FloatTextSlot> s = ChangeSlot(0);
    ASSERT_TRUE(s->busy);
    EXPECT_FALSE(ChangeSlot(1)->busy);
    std::vector<std::string> rolled;
    while (now < 0.45f)
    {
        Frame();
        EXPECT_EQ(Label(s), "99");
    }
    Run(0.1f); // rolling has started at 0.5 s
    EXPECT_TRUE(s->arrow->get_gameObject()->get_activeSelf());
    while (now < 0.95f)
    {
        Frame();
        rolled.push_back(Label(s));
    }
    // It counts from the old number to the new, never through others.
    ASSERT_GE(rolled.size(), 5u);
    int before = 99;
    for (const std::string& r : rolled)
    {
        const int v = std::stoi(r);
        EXPECT_TRUE(v >= before && v <= 100) << r;
        before = v;
    }
    Run(0.1f);
    EXPECT_EQ(Label(s), "100");
    EXPECT_TRUE(s->rollingStopped);
    EXPECT_TRUE(s->busy);
    Run(0.3f); // 1.35 s
    EXPECT_TRUE(s->busy);
    Run(0.1f);
    EXPECT_FALSE(s->busy);
    EXPECT_FALSE(s->root->get_activeSelf());
    EXPECT_EQ(ctrl->ShowingCount(), 0);
    EXPECT_FALSE(Shown());
}

TEST_F(FloatTextTest, ADecreaseSettlesOnTheNewValuePaddedToTheRolledLength)
{
    ctrl->ShowValueChange(100, 99);
    ctrl->OpenWindow();
    Run(1.1f);
    EXPECT_EQ(Label(ChangeSlot(0)), "099");
}

// The label's numbers are written into strings the slot keeps: a number someone else took from the
// label stays as it was, and the label's text moves with every new number.
TEST_F(FloatTextTest, ANumberTakenFromTheLabelKeepsItsDigitsWhileTheLabelRollsOn)
{
    ctrl->ShowValueChange(1000, 2000);
    ctrl->OpenWindow();
    Ref<FloatTextSlot> s = ChangeSlot(0);
    std::vector<std::pair<Ref<String>, std::string>> taken;
    std::string last;
    int changes = 0;
    while (now < 1.3f)
    {
        Frame();
        Ref<String> text = s->label->get_text();
        if (text->ToUtf8() != last)
            ++changes, last = text->ToUtf8();
        // Every other frame's number is kept a while, the others let go at once.
        if (taken.size() < 20 && static_cast<int>(now / clock.dt + 0.5f) % 2 == 0)
            taken.emplace_back(text, text->ToUtf8());
    }
    EXPECT_GE(changes, 8);
    EXPECT_EQ(last, "2000");
    ASSERT_GE(taken.size(), 10u);
    for (const auto& [text, digits] : taken)
        EXPECT_EQ(text->ToUtf8(), digits);
}

// The window stops looking at its change slots while none is busy: a change started later, after
// a spell with texts only, counts its number as the first did.
TEST_F(FloatTextTest, AValueChangeAfterAQuietSpellStillRollsItsDigits)
{
    for (int i = 0; i < 8; ++i)
        Text("T"); // keeps the window open for several seconds
    ctrl->ShowValueChange(1000, 2000);
    ctrl->OpenWindow();
    Run(2.0f); // the first change has ended at 1.4 s
    ASSERT_TRUE(Shown());
    ASSERT_FALSE(ChangeSlot(0)->busy);
    ASSERT_EQ(Label(ChangeSlot(0)), "2000");
    ctrl->ShowValueChange(3000, 4000);
    Ref<FloatTextSlot> s = ChangeSlot(0);
    for (const float end = now + 1.3f; now < end && !s->busy;)
        Frame(); // a change waits out the change interval
    ASSERT_TRUE(s->busy);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Label(s), "3000");
    int rolled = 0;
    std::string last = Label(s);
    for (const float end = now + 1.2f; now < end;)
    {
        Frame();
        const std::string shown = Label(s);
        if (shown != last && shown != "4000")
        {
            ++rolled;
            const int v = std::stoi(shown);
            EXPECT_TRUE(v > std::stoi(last) && v <= 4000) << shown;
        }
        last = shown;
    }
    EXPECT_GE(rolled, 8);
    EXPECT_EQ(last, "4000");
}

TEST_F(FloatTextTest, ThreeTextsStartAnIntervalApartAndTheWindowClosesWhenTheLastEnds)
{
    Text("A");
    Text("B");
    Text("C");
    EXPECT_FALSE(Shown()); // queueing does not open the window
    ctrl->OpenWindow();
    ASSERT_TRUE(Shown());
    std::vector<float> starts;
    float closedAt = -1;
    int busySeen = 0;
    while (now < 4.0f && closedAt < 0)
    {
        const float t = now;
        const int before = ctrl->PendingTextCount();
        Frame();
        if (ctrl->PendingTextCount() < before)
            starts.push_back(t);
        int busy = 0;
        for (int i = 0; i < 5; ++i)
            busy += TextSlot(i)->busy ? 1 : 0;
        busySeen = std::max(busySeen, busy);
        if (!Shown())
            closedAt = now;
    }
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0], 0.0f);
    EXPECT_NEAR(starts[1], 0.6f, clock.dt + 1e-4f);
    EXPECT_NEAR(starts[2], 1.2f, 2 * clock.dt + 1e-4f);
    EXPECT_NEAR(closedAt, starts[2] + 1.5f, clock.dt + 1e-4f);
    EXPECT_EQ(busySeen, 3);
    EXPECT_EQ(Label(TextSlot(2)), "C");
}

TEST_F(FloatTextTest, ATextGrowsRisesFiftyAndShrinksAwayOverItsDuration)
{
    ctrl->EnqueueTimed(String::New("Gain"), Color{0, 1, 0, 1}, Vector3{5, 10, 0}, 1.5f);
    ctrl->OpenWindow();
    Frame();
    Ref<FloatTextSlot> s = TextSlot(0);
    Ref<ZorvoEngine::Transform> t = s->root->get_transform();
    EXPECT_TRUE(s->root->get_activeSelf());
    EXPECT_EQ(t->GetSiblingIndex(), t->get_parent()->get_childCount() - 1) << "drawn over the other slots";
    EXPECT_EQ(Label(s), "Gain");
    EXPECT_EQ(s->label->get_color(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(t->get_localPosition().x, 5.0f);
    Run(0.25f); // grown
    EXPECT_NEAR(t->get_localScale().x, 1.0f, 1e-4f);
    Run(0.5f); // 0.8 s: shrinking
    EXPECT_LT(t->get_localScale().x, 1.0f);
    Run(0.25f); // 1.05 s: gone
    EXPECT_NEAR(t->get_localScale().x, 0.0f, 1e-4f);
    EXPECT_GT(t->get_localPosition().y, 10.0f);
    Run(0.5f);
    EXPECT_FALSE(s->busy);
    EXPECT_FALSE(Shown());
}

// A slot destroyed while it shows: its tweens leave the gone transform alone (no tween fails) and
// the pop-up still ends, so the window closes.
TEST_F(FloatTextTest, ASlotDestroyedWhileItShowsStillEndsAndTheWindowCloses)
{
    Text("A");
    ctrl->OpenWindow();
    Run(0.5f);
    Ref<FloatTextSlot> s = TextSlot(0);
    ASSERT_TRUE(s->busy);
    Ref<ZorvoEngine::Transform> t = s->root->get_transform();
    UITest::DestroyNow(s->root);
    ASSERT_TRUE(IsDead(t.Get()));
    LogCapture log;
    Run(1.2f);
    EXPECT_EQ(log.Messages(), std::vector<std::string>{}) << "no tween failed";
    EXPECT_FALSE(s->busy);
    EXPECT_EQ(ctrl->ShowingCount(), 0);
    EXPECT_FALSE(Shown());
}

// A pop-up's root goes on top of the window's other slots, whether it is there already (the slot
// placed before, shown again) or another slot was placed after it.
TEST_F(FloatTextTest, ASlotShownAgainEndsOnTopOfItsSiblings)
{
    for (const bool changeBetween : {false, true})
    {
        SCOPED_TRACE(changeBetween ? "a change placed in between" : "the same slot again");
        Text("A");
        ctrl->OpenWindow();
        Run(1.6f);
        ASSERT_FALSE(Shown());
        if (changeBetween)
        {
            ctrl->ShowValueChange(1, 2);
            ctrl->OpenWindow();
            Run(1.5f);
            ASSERT_FALSE(Shown());
        }
        Ref<ZorvoEngine::Transform> t = TextSlot(0)->root->get_transform();
        const int32_t last = t->get_parent()->get_childCount() - 1;
        EXPECT_EQ(t->GetSiblingIndex() == last, !changeBetween);
        Text("B");
        ctrl->OpenWindow();
        Frame();
        ASSERT_TRUE(TextSlot(0)->busy);
        EXPECT_EQ(t->GetSiblingIndex(), last);
        EXPECT_EQ(t->get_parent()->get_childCount() - 1, last);
        EXPECT_EQ(Label(TextSlot(0)), "B");
        Run(1.6f);
        ASSERT_FALSE(Shown());
    }
}

// A slot keeps its root's transform and its arrow's object between pop-ups: a slot given another
// root or arrow plays on the new one and leaves the old one alone.
TEST_F(FloatTextTest, ASlotGivenAnotherRootOrArrowPlaysOnTheNewOne)
{
    for (const bool change : {false, true})
    {
        SCOPED_TRACE(change ? "change slot" : "text slot");
        Ref<FloatTextSlot> s = change ? ChangeSlot(0) : TextSlot(0);
        if (change)
            ctrl->ShowValueChange(1, 2);
        else
            Text("A");
        ctrl->OpenWindow();
        Run(1.6f); // the first pop-up has taken the slot's transform (and arrow object)
        ASSERT_FALSE(Shown());
        const Ref<GameObject> oldRoot = s->root;
        const Ref<GameObject> oldArrow = change ? s->arrow->get_gameObject() : nullptr;
        const bool oldArrowShown = change && oldArrow->get_activeSelf();
        const Vector3 oldPosition = oldRoot->get_transform()->get_localPosition();
        Ref<GameObject> newRoot = Node("OtherRoot", root);
        newRoot->SetActive(false);
        s->root = newRoot;
        Ref<GameObject> newArrow;
        if (change)
        {
            newArrow = Node("OtherArrow", newRoot);
            s->arrow = newArrow->AddComponent<ZorvoEngine::UI::Image>();
            ctrl->ShowValueChange(3, 4);
        }
        else
            ctrl->EnqueueTimed(String::New("B"), Color{1, 1, 1, 1}, Vector3{7, 20, 0}, 1.5f);
        ctrl->OpenWindow();
        Frame();
        ASSERT_TRUE(s->busy);
        EXPECT_TRUE(newRoot->get_activeSelf());
        EXPECT_FALSE(oldRoot->get_activeSelf());
        Ref<ZorvoEngine::Transform> t = newRoot->get_transform();
        EXPECT_EQ(t->GetSiblingIndex(), t->get_parent()->get_childCount() - 1);
        EXPECT_EQ(t->get_localPosition().x, change ? 0.0f : 7.0f);
        EXPECT_NEAR(t->get_localScale().x, change ? 1.0f : 0.0f, 0.01f);
        if (change)
        {
            EXPECT_FALSE(newArrow->get_activeSelf());
        }
        Run(0.6f);
        EXPECT_GT(t->get_localPosition().y, change ? -170.0f : 20.0f) << "the new root rises";
        EXPECT_EQ(oldRoot->get_transform()->get_localPosition(), oldPosition) << "the old root stays";
        if (change)
        {
            EXPECT_TRUE(newArrow->get_activeSelf()) << "rolling shows the new arrow";
            EXPECT_EQ(oldArrow->get_activeSelf(), oldArrowShown) << "the old arrow stays";
        }
        Run(1.0f);
        EXPECT_FALSE(s->busy);
        EXPECT_FALSE(newRoot->get_activeSelf());
        EXPECT_FALSE(Shown());
        s->root = oldRoot;
        if (change)
            s->arrow = oldArrow->GetComponent<ZorvoEngine::UI::Image>();
        UITest::DestroyNow(newRoot);
    }
}

TEST_F(FloatTextTest, TextsAndAValueChangeRunSideBySide)
{
    Text("A");
    ctrl->ShowValueChange(1, 2);
    ctrl->OpenWindow();
    Frame();
    EXPECT_TRUE(TextSlot(0)->busy);
    EXPECT_TRUE(ChangeSlot(0)->busy);
    EXPECT_EQ(ctrl->ShowingCount(), 2);
    Run(1.6f);
    EXPECT_EQ(ctrl->ShowingCount(), 0);
    EXPECT_FALSE(Shown());
}

TEST_F(FloatTextTest, ClearingTextsDropsTheWaitingEndsTheShowingAndClosesOnlyWhenNoChangeRemains)
{
    for (bool withChange : {false, true})
    {
        SCOPED_TRACE(withChange);
        Text("A");
        Text("B");
        Text("C");
        if (withChange)
            ctrl->ShowValueChange(3, 4);
        ctrl->OpenWindow();
        Run(0.7f);
        ASSERT_TRUE(TextSlot(0)->busy);
        ASSERT_TRUE(TextSlot(1)->busy);
        ctrl->ClearTexts();
        EXPECT_EQ(ctrl->PendingTextCount(), 0);
        for (int i = 0; i < 5; ++i)
            EXPECT_FALSE(TextSlot(i)->busy) << i;
        EXPECT_EQ(ctrl->ShowingCount(), withChange ? 1 : 0);
        EXPECT_EQ(Shown(), withChange);
        Run(1.5f);
        EXPECT_FALSE(Shown());
    }
}

TEST_F(FloatTextTest, ATextQueuedWithoutOpeningWaitsForTheNextOpen)
{
    Text("A");
    Run(1.0f);
    EXPECT_EQ(ctrl->PendingTextCount(), 1);
    EXPECT_FALSE(TextSlot(0)->busy);
    ctrl->OpenWindow();
    Frame();
    EXPECT_TRUE(TextSlot(0)->busy);
}

TEST_F(FloatTextTest, AnItemWithNoFreeSlotIsRetriedAndTheWindowStillCloses)
{
    window->textInterval = 0.1f; // faster than a text lasts: the pool runs full
    for (const char* s : {"1", "2", "3", "4", "5", "6", "7"})
        Text(s);
    ctrl->OpenWindow();
    Run(0.6f);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(TextSlot(i)->busy) << i;
    EXPECT_EQ(ctrl->PendingTextCount(), 2);
    EXPECT_EQ(ctrl->ShowingCount(), 5);
    Run(4.0f);
    EXPECT_EQ(ctrl->PendingTextCount(), 0);
    EXPECT_EQ(ctrl->ShowingCount(), 0);
    EXPECT_FALSE(Shown());
}

// A long queue keeps its order while its head is taken, an item handed back goes first again, and
// the waiting count follows.
TEST_F(FloatTextTest, ALongQueueIsTakenInOrderWithAReturnedItemFirst)
{
    for (int i = 0; i < 150; ++i)
        Text(std::to_string(i).c_str());
    FloatTextItemRef last;
    for (int i = 0; i < 100; ++i)
    {
        last = ctrl->TakeNextText();
        ASSERT_TRUE(last);
        EXPECT_EQ(last->text->ToUtf8(), std::to_string(i));
    }
    EXPECT_EQ(ctrl->PendingTextCount(), 50);
    ctrl->ReturnText(last);
    EXPECT_EQ(ctrl->PendingTextCount(), 51);
    EXPECT_EQ(ctrl->ShowingCount(), 99);
    std::vector<std::string> rest;
    while (FloatTextItemRef item = ctrl->TakeNextText())
        rest.push_back(item->text->ToUtf8());
    ASSERT_EQ(rest.size(), 51u);
    EXPECT_EQ(rest.front(), "99");
    EXPECT_EQ(rest[1], "100");
    EXPECT_EQ(rest.back(), "149");
    EXPECT_EQ(ctrl->PendingTextCount(), 0);
    Text("again");
    EXPECT_EQ(ctrl->TakeNextText()->text->ToUtf8(), "again");
}

TEST_F(FloatTextTest, ClosingResetsTimersAndSlotsAndAReopenStartsAtOnce)
{
    Text("A");
    Text("B");
    ctrl->OpenWindow();
    Frame();
    EXPECT_GT(window->TextTimer(), 0.0f);
    manager->Close(9, true);
    EXPECT_EQ(window->TextTimer(), 0.0f);
    EXPECT_FALSE(TextSlot(0)->busy);
    EXPECT_EQ(ctrl->ShowingCount(), 0);
    EXPECT_EQ(ctrl->PendingTextCount(), 1); // the waiting text survives the close
    ctrl->OpenWindow();
    Frame();
    EXPECT_TRUE(TextSlot(0)->busy);
    EXPECT_EQ(Label(TextSlot(0)), "B");
}
TEST_F(FloatTextTest, OnceWarmTextsValueChangesAndOpeningTheShownWindowAllocateNothing)
{
    const Ref<String> gain = String::New("Gain");
    const Color white{1, 1, 1, 1};
    // Warm: the pools, the kit's free lists, the controller's, the engine's and the canvas's lists
    // (grown to their steady size) and the window's first open.
    for (int round = 0; round < 4; ++round)
    {
        for (int i = 0; i < 24; ++i)
            ctrl->Enqueue(gain, white, Vector3{0, 10, 0});
        ctrl->ShowValueChange(10000, 20000);
        ctrl->OpenWindow();
        Run(17.0f);
        ASSERT_FALSE(Shown());
    }

    // Texts queued and played while the window shows, each opening it again: nothing at all.
    for (int i = 0; i < 3; ++i)
        ctrl->Enqueue(gain, white, Vector3{0, 10, 0});
    ctrl->OpenWindow();
    Frame();
    uint64_t before = GetThreadAllocationRequests();
    for (int frame = 0; frame < 120; ++frame)
    {
        if (frame % 12 == 0)
        {
            ctrl->Enqueue(gain, white, Vector3{0, 10, 0});
            ctrl->OpenWindow();
        }
        Frame();
    }
    EXPECT_EQ(GetThreadAllocationRequests() - before, 0u);
    EXPECT_TRUE(Shown());

    // A value change: nothing either, though its label shows a new number almost every frame (the
    // old one, each rolled one, the new), and every one of them reaches the label as a new text.
    Ref<FloatTextSlot> slot = ChangeSlot(0);
    before = GetThreadAllocationRequests();
    ctrl->ShowValueChange(10000, 20000);
    int numbers = 0;
    std::string shown = Label(slot);
    auto note = [&] {
        const std::string label = Label(slot);
        if (label != shown)
            ++numbers, shown = label;
    };
    // It waits for the change interval (1.2 s), then plays for 1.4 s; texts keep the window open.
    // The label is read after the window's frame and after the kit's (each may set it).
    for (int frame = 0; frame < 60; ++frame)
    {
        if (frame % 12 == 0)
            ctrl->Enqueue(gain, white, Vector3{0, 10, 0});
        window->Update();
        note();
        Tweening::Tweens::Update(clock.dt);
        note();
        now += clock.dt;
    }
    EXPECT_EQ(GetThreadAllocationRequests() - before, 0u);
    EXPECT_GE(numbers, 7);
    EXPECT_FALSE(slot->busy);
    EXPECT_EQ(Label(slot), "20000");
    Run(10.0f);
    EXPECT_FALSE(Shown());
}
} // namespace
