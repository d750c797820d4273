// Window 110 on a fixture tree found by its child names: its panels through the bout, the action
// button's cases, the countdown's colours, the auto toggle's flag; the actor's sequences on the
// virtual clock (the newest one ends the state), the tap hint's idle timer and the hopping letters.

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Module15/Views/Win110View.h"
#include "Game/Module3/Mod3Sub101Ctrl.h"
#include "Game/TappingBout/Win110Ctrl.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Module15/FeatureFixture.h"
#include "Tests/Support/GameUi/FeatureUiClasses.h"
#include "Tests/Support/UI/UITestSupport.h"

namespace Game
{
namespace
{
using namespace System;
using ZorvoEngine::UI::Text;
using ViewTree::Step;

class BoutWindowTest : public FeatureTest
{
protected:
    void SetUp() override
    {
        FeatureTest::SetUp();
        Win110Ctrl::Release();
        Mod3Sub101Ctrl::Release();
        UseTexts({220022, 220023, 110049, 110050, 110051, 110052, 110053, 110054, 110059, 110041, 110056, 110057, 110058});
        UseText(110048, "first {0}");
        UseText(110175, "second {0}");
        UseText(110047, "top {0}");
        UseText(110055, "left {0}");
        UseText(110045, "won {0}");
        UseText(110046, "nothing won");
        // Entry 19: stages (10, 1) and (20, 3); one daily window, 08:00-20:00.
        Ref<Array<TimeWindowRow>> windows = Array<TimeWindowRow>::New(1);
        (*windows)[0] = NewRecord<TimeWindowRow>();
        (*windows)[0].keyWord = 19u << 16;
        const uint8_t records[] = {8, 0, 20, 0};
        for (int32_t i = 0; i < 4; ++i)
            (*(*windows)[0].records)[i] = records[i];
        ConfigTables::BuildTimeWindowTable(windows);
        FeatureListOf(9, {{10, 0, 1, 0}, {20, 0, 3, 0}});
        FeatureRowOf(19, 19, 9, {4, 6, 0, 0, 0, 0});
        Win110Ctrl::Instance()->OnEntryLoaded(true, Entry(19));
        // The entry list holds entry 19, open while its daily window is.
        Win110Ctrl::InstallHooks();
        Deliver(15, 1, ByteWriter().U8(1).U8(19).U8(0).U16(19).F64(0).F64(0).F64(0).F64(0).U32(0).U16(0).U16(0).U8(0).U8(0).U8(0));
        canvas = UITest::MakeCanvas("BoutCanvas");
        BuildWindow();
    }
    void TearDown() override
    {
        Win110Ctrl::Instance()->GetBout()->running = false;
        for (int32_t f = 0; f < 40; ++f)
            Step(0.1);
        UITest::DestroyNow(canvas);
        Win110Ctrl::Release();
        Mod3Sub101Ctrl::Release();
        FeatureTest::TearDown();
    }
    void BuildWindow()
    {
        root = ViewTree::Node("Wn110TappingBout", canvas);
        Ref<GameObject> info = ViewTree::Node("InfoGroup", root);
        for (int32_t i = 0; i < Win110View::kLabelCount; ++i)
            ViewTree::Part<Text>(("Label" + std::to_string(i)).c_str(), info);
        ViewTree::Part<Text>("WindowText0", info);
        ViewTree::Node("OpenMarker", info);
        ViewTree::Node("IntroPanel", root);
        ViewTree::Node("StartPanel", root)->SetActive(false);
        Ref<GameObject> running = ViewTree::Node("RunningPanel", root);
        ViewTree::Part<ZorvoEngine::UI::Image>("ProgressFill", running);
        ViewTree::Node("TapHint", running)->AddComponent<SpriteFrameAnimation>();
        ViewTree::Part<Text>("AutoLabelText", ViewTree::Node("AutoLabel", running));
        for (const char* marker : {"DoubleMarker", "StallMarker", "PenaltyMarker"})
            ViewTree::Node(marker, running)->SetActive(false);
        running->SetActive(false);
        Ref<GameObject> result = ViewTree::Node("ResultPanel", root);
        ViewTree::Part<Text>("ResultText", result);
        result->SetActive(false);
        ViewTree::Node("AutoToggle", root)->AddComponent<ZorvoEngine::UI::Toggle>();
        ViewTree::Node("ActorAnchor", root);
        view = root->AddComponent<Win110View>();
        view->Setup();
        ui.shown.insert(110);
        ui.windows[110] = Ref<Object>(view.Get());
    }
    std::string Label(int32_t i) { return ViewTree::Utf8((*view->labels)[i]->get_text()); }
    Win110Bout& bout() { return *Win110Ctrl::Instance()->GetBout(); }

    Ref<GameObject> canvas, root;
    Ref<Win110View> view;
};
} // namespace

TEST_F(BoutWindowTest, PanelsFollowTheBoutFromTheIntroToTheResult)
{
    EXPECT_EQ(Win110Calls::Find(), static_cast<Win110Calls*>(view.Get()));
    EXPECT_EQ(Label(0), "T220022");
    EXPECT_EQ(Label(16), "T110058");
    view->Show(true);
    EXPECT_EQ(SoundMgr::Instance()->CurrentMusicId(), Win110View::kMusic);
    // The loaded entry refreshes the formatted labels, the daily window and its open mark.
    EXPECT_EQ(Label(4), "top 3");
    EXPECT_EQ(Label(2), "first 4");
    EXPECT_EQ(Label(3), "second 6");
    EXPECT_EQ(ViewTree::Utf8(view->windowTexts->GetLength() ? (*view->windowTexts)[0]->get_text() : nullptr), "08:00-20:00");
    EXPECT_TRUE(ViewTree::Shown(view->openMarker));
    EXPECT_TRUE(ViewTree::Shown(view->introPanel));
    EXPECT_TRUE(ViewTree::Shown(view->infoGroup));
    // Entering asks (15,3) for entry 19; its answer shows the start panel without the information.
    // The flags query (4,106) of the auto toggle is answered first.
    Deliver(4, 106, ByteWriter().U8(1).U8(116).U8(0).U8(0));
    TakeSentPairs();
    view->OnEnter();
    EXPECT_EQ(Sent(15, 3), (Bytes{19, 0}));
    view->OnEntered();
    EXPECT_FALSE(ViewTree::Shown(view->introPanel));
    EXPECT_TRUE(ViewTree::Shown(view->startPanel));
    EXPECT_FALSE(ViewTree::Shown(view->infoGroup));
    // The action button starts the bout on the running panel with the tap hint (manual mode).
    view->OnMainButton();
    EXPECT_FALSE(ViewTree::Shown(view->startPanel));
    EXPECT_TRUE(ViewTree::Shown(view->runningPanel));
    EXPECT_TRUE(ViewTree::Shown(view->tapHint));
    EXPECT_FALSE(ViewTree::Shown(view->autoLabel));
    EXPECT_TRUE(bout().running);
    // Each press taps: the progress is the score's share of the last stage's target.
    for (int32_t i = 0; i < 5; ++i)
        view->OnMainButton();
    EXPECT_EQ(bout().GetScore(), 5);
    EXPECT_NEAR(view->progress->get_fillAmount(), 0.25f, 1e-5f);
    // The result: its text and the result panel with the information again.
    struct Row
    {
        uint8_t value;
        const char* text;
    };
    for (const Row& r : {Row{0, "nothing won"}, Row{7, "won 7"}})
    {
        view->ShowResult(r.value);
        EXPECT_EQ(ViewTree::Utf8(view->resultText->get_text()), r.text);
        EXPECT_FALSE(ViewTree::Shown(view->runningPanel));
        EXPECT_TRUE(ViewTree::Shown(view->resultPanel));
        EXPECT_TRUE(ViewTree::Shown(view->infoGroup));
    }
    // Hiding goes back to the intro panel.
    view->Show(false);
    EXPECT_TRUE(ViewTree::Shown(view->introPanel));
    EXPECT_FALSE(ViewTree::Shown(view->resultPanel));
}

TEST_F(BoutWindowTest, TheActionButtonDoesNothingOnTheRunningPanelInAutoMode)
{
    view->Show(true);
    view->OnEntered();
    bout().autoMode = true;
    view->OnMainButton();
    EXPECT_TRUE(ViewTree::Shown(view->autoLabel));
    EXPECT_FALSE(ViewTree::Shown(view->tapHint));
    // The first auto tap came with the start; a press adds none.
    const uint8_t score = bout().GetScore();
    view->OnMainButton();
    view->OnMainButton();
    EXPECT_EQ(bout().GetScore(), score);
}

TEST_F(BoutWindowTest, TheCountdownTurnsRedFromTenAndTheAutoToggleNeedsFlag12)
{
    struct Row
    {
        int32_t seconds;
        const char* text;
    };
    for (const Row& r : {Row{11, "left <color=#F7F253FF>11</color>"}, Row{10, "left <color=#FF0000FF>10</color>"}})
    {
        view->SetCountdown(r.seconds);
        EXPECT_EQ(Label(11), r.text);
    }
    // Flag 12 clear: the toggle is not shown; set: shown.
    Deliver(4, 131, ByteWriter().U16(0));
    view->OnFlagsReady(true);
    EXPECT_FALSE(ViewTree::Shown(view->autoToggle->get_gameObject()));
    Deliver(4, 131, ByteWriter().U16(1u << 11));
    view->OnFlagsReady(true);
    EXPECT_TRUE(ViewTree::Shown(view->autoToggle->get_gameObject()));
    // The markers by outcome; 0 hides them all.
    view->ShowOutcomeMarker(Win110Bout::kPenalty);
    EXPECT_TRUE(ViewTree::Shown(view->penaltyMarker));
    view->ShowOutcomeMarker(0);
    EXPECT_FALSE(ViewTree::Shown(view->penaltyMarker));
}

TEST_F(BoutWindowTest, OnlyTheNewestActorSequenceEndsItsState)
{
    Ref<Win110Actor> actor = New<Win110Actor>();
    // A second tap within the tap sequence only sounds.
    actor->PlayTap();
    EXPECT_EQ(actor->GetState(), Win110Actor::kTap);
    Step(0.2);
    actor->PlayTap();
    EXPECT_EQ(actor->GetState(), Win110Actor::kTap);
    for (int32_t f = 0; f < 10; ++f)
        Step(0.1);
    EXPECT_EQ(actor->GetState(), Win110Actor::kIdle);
    // A penalty during a tap: the tap's end leaves the penalty's state; the penalty lasts 3 s.
    actor->PlayTap();
    Step(0.2);
    actor->PlayPenalty();
    for (int32_t f = 0; f < 10; ++f)
        Step(0.1);
    EXPECT_EQ(actor->GetState(), Win110Actor::kPenalty);
    for (int32_t f = 0; f < 25; ++f)
        Step(0.1);
    EXPECT_EQ(actor->GetState(), Win110Actor::kIdle);
    // A double interrupts a tap; a second double does not restart it.
    actor->PlayTap();
    actor->PlayDouble();
    EXPECT_EQ(actor->GetState(), Win110Actor::kDouble);
    for (int32_t f = 0; f < 10; ++f)
        Step(0.1);
    EXPECT_EQ(actor->GetState(), Win110Actor::kIdle);
}

TEST_F(BoutWindowTest, TheTapHintComesBackAfterFiveSecondsWithoutTapsInManualModeOnly)
{
    view->Show(true);
    view->runningPanel->SetActive(true);
    Ref<Win110IdleHint> hint = view->GetIdleHint();
    ASSERT_TRUE(hint);

    Ref<ZorvoEngine::Behaviour> target = hint->target;
    ASSERT_TRUE(target);
    hint->Reset();
    EXPECT_FALSE(ZorvoEngine::BehaviourAPI::get_enabled(target));
    bout().autoMode = true;
    for (int32_t f = 0; f < 30; ++f)
        Step(0.2);
    EXPECT_FLOAT_EQ(hint->timer, 0.0f);
    bout().autoMode = false;
    for (int32_t f = 0; f < 20; ++f)
        Step(0.2);
    EXPECT_FALSE(ZorvoEngine::BehaviourAPI::get_enabled(target));
    for (int32_t f = 0; f < 6; ++f)
        Step(0.2);
    EXPECT_TRUE(ZorvoEngine::BehaviourAPI::get_enabled(target));
}

TEST_F(BoutWindowTest, WaveTextLaysOutOneLetterPerCharacterAndHidesItsTemplate)
{
    Ref<GameObject> label = ViewTree::Node("Wave", canvas);
    Ref<Text> text = ViewTree::Part<Text>("Template", label);
    text->set_font(UITest::MakeStaticFont());
    text->set_text(String::New("ABBAB"));
    Ref<WaveText> wave = label->AddComponent<WaveText>();
    Step(0.02);
    ASSERT_EQ(wave->GetLetters()->get_Count(), 5);
    float x = -1.0f;
    for (int32_t i = 0; i < 5; ++i)
    {
        Ref<GameObject> letter = wave->GetLetters()->get_Item(i);
        EXPECT_EQ(ViewTree::Utf8(letter->get_name()), std::to_string(i));
        EXPECT_EQ(ViewTree::Utf8(letter->GetComponent<Text>()->get_text()), std::string(1, "ABBAB"[i]));
        EXPECT_GT(letter->get_transform()->get_localPosition().x, x);
        x = letter->get_transform()->get_localPosition().x;
    }
    EXPECT_FALSE(ViewTree::Shown(text->get_gameObject()));
    // An empty template makes no letters.
    Ref<GameObject> empty = ViewTree::Node("Empty", canvas);
    ViewTree::Part<Text>("Template", empty);
    Ref<WaveText> none = empty->AddComponent<WaveText>();
    Step(0.02);
    EXPECT_EQ(none->GetLetters()->get_Count(), 0);
}
} // namespace Game
