// The loading window: the bar's stage math as a function first, then the window's picture, tip,
// transition mode and fade on its prefab's children.

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/Windows/LoadingWindow.h"
#include "Game/Records/Record.h"
#include "Game/Scene/EffectManager.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Slider.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "Tests/Support/GameEffects/EffectSpawns.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
using ZorvoEngine::Rect;
using Event = RecordingGameUi::WindowEvent;

// ---- The bar ----

// Frames of one stage with a constant source; the bar after them.
float RunFrames(LoadingBar& bar, int32_t stage, LoadingInputs in, int frames)
{
    for (int i = 0; i < frames; ++i)
        bar.Step(stage, in, 1.0f / 30.0f);
    return bar.bar;
}

TEST(LoadingBar, EachStageScalesAndCapsItsSourceAndTheBarRisesAtMostOneHundredthPerFrame)
{
    struct Case
    {
        int32_t stage;
        float LoadingInputs::*source;
        float value;
        float target;
        const char* label;
    };
    const Case cases[] = {
        {5, &LoadingInputs::tables, 2.0f, 0.25f, "Loading data"},        // capped at a quarter
        {6, &LoadingInputs::atlases, 0.5f, 0.5f, "Loading interface"},
        {7, &LoadingInputs::windows, 1.0f, 1.0f, "Loading interface"},
        {9, &LoadingInputs::homeScene, 1.0f, 1.0f, "Entering the world"},
        {10, &LoadingInputs::battleScene, 0.2f, 0.4f, "Entering the battle"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stage);
        LoadingBar bar;
        bar.Reset();
        LoadingInputs in;
        in.*c.source = c.value;
        bar.Step(c.stage, in, 1.0f / 30.0f);
        EXPECT_FLOAT_EQ(bar.target, c.target);
        EXPECT_EQ(bar.stageLabel->ToUtf8(), c.label);
        EXPECT_FLOAT_EQ(bar.bar, 0.01f);
        RunFrames(bar, c.stage, in, 200);
        EXPECT_NEAR(bar.bar, c.target, 0.0101f);
        EXPECT_LE(bar.bar, c.target + 0.0101f);
    }
    // At 30 frames a second the whole bar takes a hundred frames.
    LoadingBar bar;
    bar.Reset();
    LoadingInputs in;
    in.homeScene = 1;
    EXPECT_LT(RunFrames(bar, 9, in, 99), 0.995f);
    EXPECT_GE(RunFrames(bar, 9, in, 1), 0.995f);
}

TEST(LoadingBar, TheBarNeverGoesBackWithinAStageButARestartedDownloadBeginsAgain)
{
    LoadingBar bar;
    bar.Reset();
    LoadingInputs in;
    in.atlases = 1.0f;
    RunFrames(bar, 6, in, 60);
    const float reached = bar.bar;
    in.atlases = 0.0f; // the source drops: the target falls, the bar stays
    RunFrames(bar, 6, in, 10);
    EXPECT_FLOAT_EQ(bar.target, 0.25f);
    EXPECT_FLOAT_EQ(bar.bar, reached);

    LoadingBar download;
    download.Reset();
    in.downloadA = 0.8f;
    RunFrames(download, 3, in, 50);
    EXPECT_NEAR(download.bar, 0.5f, 0.001f);
    in.downloadA = 0.1f; // a new file began
    download.Step(3, in, 1.0f / 30.0f);
    EXPECT_NEAR(download.bar, 0.01f, 0.001f);
    EXPECT_FLOAT_EQ(download.target, 0.1f);
    // Stages without a source leave the target.
    download.Step(8, in, 1.0f / 30.0f);
    download.Step(42, in, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(download.target, 0.1f);
}

TEST(LoadingBar, TheFirstDownloadLabelRefreshesEveryHalfSecondOfChanges)
{
    LoadingBar bar;
    bar.Reset();
    LoadingInputs in;
    in.downloadLabelA = String::New("file 1");
    in.downloadLabelB = String::New("pack");
    in.downloadA = 0.1f;
    bar.Step(3, in, 0.2f);
    EXPECT_EQ(bar.stageLabel->ToUtf8(), "file 1");
    in.downloadLabelA = String::New("file 2");
    for (float v : {0.2f, 0.3f})
    {
        in.downloadA = v;
        bar.Step(3, in, 0.2f);
        EXPECT_EQ(bar.stageLabel->ToUtf8(), "file 1") << "within half a second";
    }
    in.downloadA = 0.35f;
    bar.Step(3, in, 0.2f);
    in.downloadA = 0.4f;
    bar.Step(3, in, 0.2f);
    EXPECT_EQ(bar.stageLabel->ToUtf8(), "file 2");
    // An unchanged source is no change (above 0) and keeps the timer.
    in.downloadLabelA = String::New("file 3");
    for (int i = 0; i < 10; ++i)
        bar.Step(3, in, 0.2f);
    EXPECT_EQ(bar.stageLabel->ToUtf8(), "file 2");
    in.downloadB = 0.5f;
    bar.Step(4, in, 0.2f);
    EXPECT_EQ(bar.stageLabel->ToUtf8(), "pack");
}

// ---- The window ----

class LoadingWindowTest : public ::testing::Test
{
protected:
    EffectTest::EffectSpawns spawns;
    void SetUp() override
    {
        UITest::StartEngine();
        ReplySink::Clear();
        EffectManager::ResetForTests();
        ConfigTables::ResetForTests();
        auto table = ConfigTables::TextTable::New();
        for (int32_t id = 20011; id < 20040; ++id)
            table->Add(id, String::New("tip " + std::to_string(id)));
        table->Add(7001, String::New("Guan Yu"));
        table->Add(7002, String::New("God of War"));
        ConfigTables::SetTextTable(table);
        canvas = UITest::MakeCanvas("LoadingCanvas");
        Ref<GameObject> root = UITest::MakeUIObject("Wn004Loading", canvas, Rect::Make(0, 0, 960, 540));
        auto node = [&](const char* name) { return UITest::MakeUIObject(name, root, Rect::Make(0, 0, 100, 30)); };
        node("PanelA");
        node("PanelB");
        node("Picture")->AddComponent<ZorvoEngine::UI::RawImage>();
        node("RoleText")->AddComponent<ZorvoEngine::UI::Text>();
        node("TipText")->AddComponent<ZorvoEngine::UI::Text>();
        node("PercentText")->AddComponent<ZorvoEngine::UI::Text>();
        Ref<GameObject> slider = ZorvoEngine::UI::DefaultControlFactory::BuildSlider(ZorvoEngine::UI::DefaultControlSprites{});
        ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(slider.Get()), String::New("ProgressBar"));
        ZorvoEngine::UI::DefaultControlFactory::AttachTo(slider, root);
        window = root->AddComponent<Win4View>();
        window->fadeCover = node("Cover")->AddComponent<ZorvoEngine::UI::Image>();
        window->Setup();
        ui.windows[kWindowLoading] = window;
    }
    void TearDown() override
    {
        Tweening::Tweens::Update(100.0f);
        UITest::DestroyNow(canvas);
        RequestWaitCtrl::SetLoadingFadeHook(nullptr);
        ConfigTables::ResetForTests();
        ConfigTables::SetTextTable(nullptr);
        EffectManager::ResetForTests();
        ReplySink::Clear();
    }
    std::vector<std::string> Pictures() { return ReplySink::LinesOf("TextureLoader"); }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<Win4View> window;
};

TEST_F(LoadingWindowTest, BeforeTheTablesTheWindowShowsItsFixedPictureAndTexts)
{
    ASSERT_TRUE(window->progressBar.Get()) << "the seven children are bound by name";
    ASSERT_TRUE(window->panelB.Get());
    window->Show(true);
    EXPECT_EQ(window->tipText->get_text()->ToUtf8(), "Loading...");
    EXPECT_EQ(Pictures(), std::vector<std::string>{"TextureLoader.LoadToImage(\"Loading/pic_000\", true)"});
    EXPECT_FALSE(window->IsPictureShown());
    EXPECT_EQ(window->progressBar->get_value(), 0.0f);
}

TEST_F(LoadingWindowTest, LoadedTablesPickAGeneralWithItsPictureAndATipFromTheRange)
{
    ConfigTables::SetLoaded(true);
    // An empty picture table replaces nothing and falls back to general 105.
    window->Show(true);
    EXPECT_EQ(window->GetRoleId(), 105);
    EXPECT_TRUE(Pictures().empty());
    EXPECT_FALSE(window->IsPictureShown());
    const std::string tip = window->tipText->get_text()->ToUtf8();
    ASSERT_EQ(tip.rfind("tip ", 0), 0u);
    EXPECT_GE(std::stoi(tip.substr(4)), 20011);
    EXPECT_LT(std::stoi(tip.substr(4)), 20040);

    Ref<System::Array<RoleRow>> roles = System::Array<RoleRow>::New(1);
    (*roles)[0] = NewRecord<RoleRow>();
    (*roles)[0].id = 31;
    (*roles)[0].nameTextId = 7001;
    (*roles)[0].titleTextId = 7002;
    ConfigTables::FillRoleRows(roles);
    ConfigTables::SetLoadingPictures({{4, {1, 7, 31}}});
    window->Show(false);
    window->RefreshIfNeeded();
    EXPECT_EQ(window->GetRoleId(), 31);
    EXPECT_TRUE(window->IsPictureShown());
    EXPECT_EQ(Pictures(), std::vector<std::string>{"TextureLoader.LoadToImage(\"Loading/pic_007\", true)"});
    EXPECT_EQ(window->roleText->get_text()->ToUtf8(), "Guan Yu - God of War");
    window->RefreshIfNeeded(); // once shown it stays
    EXPECT_EQ(Pictures().size(), 1u);

    // An invalid row keeps the picture and takes the fallback general.
    ConfigTables::SetLoadingPictures({{4, {0, 9, 31}}});
    window->RefreshPicture();
    EXPECT_EQ(window->GetRoleId(), 105);
    EXPECT_EQ(Pictures().size(), 1u);
}

TEST_F(LoadingWindowTest, TheTransitionModeHidesThePanelsAndPlaysItsEffectUnderTheWindow)
{
    window->Show(true);
    Ref<System::Array<int32_t>> args = System::Array<int32_t>::From({1});
    window->ShowWithParams(args);
    EXPECT_FALSE(window->panelA->get_activeSelf());
    EXPECT_FALSE(window->panelB->get_activeSelf());
    EXPECT_FALSE(window->IsTransitionDone());
    // Effect 3 of kind 0 on layer 5 under the window, not looping, with a finish callback.
    ASSERT_EQ(spawns.keys, (std::vector<EffectTest::EffectSpawns::Key>{{0, 3}}));
    const Ref<Game::EffectData> effect = spawns.records[0];
    EXPECT_EQ(effect->layer, 5);
    EXPECT_FALSE(effect->HasFlag(Game::EffectData::kLoop));
    EXPECT_EQ(effect->parent.Get(), window->get_transform().Get());
    ASSERT_TRUE(effect->onFinished);
    effect->InvokeFinished();
    EXPECT_TRUE(window->IsTransitionDone()) << "the effect's end ends the transition";
    window->Show(false); // hiding stops the effect
    EXPECT_TRUE(effect->IsFinished());
}

TEST_F(LoadingWindowTest, AFadingHideGoesThroughBlackAndClosesTheWindowAtItsEnd)
{
    window->Show(true);
    RequestWaitCtrl::HideLoading(true);
    EXPECT_TRUE(window->IsFading());
    // The load is done: the bar stands full as the window fades, not where its climb had reached.
    EXPECT_FLOAT_EQ(window->Bar().bar, 1.0f);
    EXPECT_FLOAT_EQ(window->progressBar->get_value(), 1.0f);
    EXPECT_NE(window->percentText->get_text()->ToUtf8().find("100"), std::string::npos) << window->percentText->get_text()->ToUtf8();
    EXPECT_EQ(ui.CountEvents(Event::kClose, kWindowLoading), 0);
    Tweening::Tweens::Update(0.95f);
    EXPECT_GT(window->fadeCover->get_color().a, 0.8f);
    EXPECT_TRUE(window->panelA->get_activeSelf());
    Tweening::Tweens::Update(0.1f);
    EXPECT_FALSE(window->panelA->get_activeSelf()) << "the panels go at the midpoint";
    EXPECT_EQ(ui.CountEvents(Event::kClose, kWindowLoading), 0);
    Tweening::Tweens::Update(1.0f);
    EXPECT_EQ(ui.CountEvents(Event::kClose, kWindowLoading), 1);
    EXPECT_FALSE(window->IsFading());
    EXPECT_NEAR(window->fadeCover->get_color().a, 0.0f, 0.001f);

    // Without the fade, or without the window, the close is at once.
    ui.Clear();
    RequestWaitCtrl::HideLoading(false);
    EXPECT_EQ(ui.CountEvents(Event::kClose, kWindowLoading), 1);
    ui.Clear();
    RequestWaitCtrl::HideLoading(true);
    EXPECT_EQ(ui.CountEvents(Event::kClose, kWindowLoading), 1);
}

// The window closed while it fades (every window closed on the way back to the login) and shown again
// at once (the login's cover over its panel's wait): the old fade ends with the showing it began in,
// and never closes the new one.
TEST_F(LoadingWindowTest, AFadeCutShortByACloseDoesNotCloseTheNextShowing)
{
    window->Show(true);
    RequestWaitCtrl::HideLoading(true);
    Tweening::Tweens::Update(0.5f);
    ASSERT_TRUE(window->IsFading());
    window->Show(false);
    EXPECT_FALSE(window->IsFading());
    ui.Clear();
    window->Show(true);
    Tweening::Tweens::Update(3.0f);
    EXPECT_EQ(ui.CountEvents(Event::kClose, kWindowLoading), 0);
    EXPECT_TRUE(window->IsShown());
}

// A map change brings the main window and its bars back while the loading window shows: the
// loading window stays in front of the windows of its layer opened after it.
TEST_F(LoadingWindowTest, WhileItShowsItCoversTheWindowsOpenedBehindIt)
{
    window->Show(true);
    Ref<GameObject> main = UITest::MakeUIObject("Wn002", canvas, Rect::Make(0, 0, 960, 540));
    Ref<ZorvoEngine::Transform> t = window->CachedTransform();
    ASSERT_NE(t->GetSiblingIndex(), canvas->get_transform()->get_childCount() - 1);
    window->Update();
    EXPECT_EQ(t->GetSiblingIndex(), canvas->get_transform()->get_childCount() - 1);

    // The transition mode plays its effect under the window that opens next.
    window->ShowWithParams(System::Array<int32_t>::From({1}));
    t->SetAsFirstSibling();
    window->Update();
    EXPECT_EQ(t->GetSiblingIndex(), 0);
}

} // namespace
} // namespace Game
