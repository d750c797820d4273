// Window 999's effect step panel on its widgets: start-up wiring and preview camera, composing steps
// from the inputs, adding while the sequence plays, loading and exporting sequences, the sequence's
// controls and reset, the panel's slide; the step rows' captions and the touch camera's follow.

#include "Game/Behaviour/GameClock.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Login/DevWindow/EffectStepItem.h"
#include "Game/Login/DevWindow/Win999View.h"
#include "Game/Login/Widgets/RuntimeListPanel.h"
#include "Game/Login/Widgets/SimpleDropdown.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/TouchCameraCtrl.h"
#include "Game/UI/Effects/TweenFx.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/UI/Effects/RecordingTweenFxServices.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Game
{
namespace
{
using ZorvoEngine::UI::InputField;
using ZorvoEngine::UI::Text;

// A step that waits `ms` on the target of kind 1 (motion 3 appends its duration as an interval).
BattleAction Wait(int32_t ms)
{
    BattleAction a{};
    a.InitDefaults();
    a.Byte1 = 1;
    a.Byte3 = 3;
    a.Value1 = ms;
    return a;
}

void ExpectAt(const Ref<ZorvoEngine::Transform>& t, Vector3 p)
{
    const Vector3 at = t->get_position();
    EXPECT_NEAR(at.x, p.x, 1e-4);
    EXPECT_NEAR(at.y, p.y, 1e-4);
    EXPECT_NEAR(at.z, p.z, 1e-4);
}

class EffectStepPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        // The tweens step with the engine's frame time.
        previousClock = GameClock::CurrentSource();
        GameClock::SetSource(GameClock::EngineClock());
        Tweening::Tweens::KillAll(false);
        SetTweenFxServices(&fx);
        canvas = UITest::MakeCanvas("PanelCanvas");
        actorObject = Node("Actor");
        fx.targets[{1, 0}] = actorObject->get_transform();
        rig = System::New<GameObject>(String::New("HomeRig"));
        rig->get_transform()->set_position(Vector3{3, 4, 5});
        HomeSceneManager::Instance()->GetCameraController()->transform = rig->get_transform();
        HomeSceneManager::Instance()->GetCameraController()->followEnabled = false;

        root = Node("Wn999DevCommands");
        Node("OtherControl", root);
        view = root->AddComponent<Win999View>();
        view->panel = Node("Panel", root);
        view->panel->SetActive(false);
        view->panelToggleButton = MakeButton("Toggle", root);
        view->previewImage = Node("Preview", root)->AddComponent<ZorvoEngine::UI::RawImage>();
        view->stepInputs = Win999InputArray::New(Win999View::kStepInputCount);
        for (int32_t i = 0; i < Win999View::kStepInputCount; ++i)
            (*view->stepInputs)[i] = Input(("Step" + std::to_string(i + 1)).c_str());
        view->sequenceIdInput = Input("SequenceId");
        view->panelButtons = Win999ButtonArray::New(Win999View::kPanelButtonCount);
        for (int32_t i = 0; i < Win999View::kPanelButtonCount; ++i)
            (*view->panelButtons)[i] = MakeButton(("PanelButton" + std::to_string(i)).c_str(), view->panel);
        view->stepDropdowns = Win999DropdownArray::New(Win999View::kStepDropdownCount);
        for (int32_t i = 0; i < Win999View::kStepDropdownCount; ++i)
            (*view->stepDropdowns)[i] = Node(("Option" + std::to_string(i + 1)).c_str())->AddComponent<SimpleDropdown>();
        view->listParent = Node("StepList", view->panel);
        view->stepItemTemplate = Node("StepRow", canvas);
        view->stepItemTemplate->AddComponent<ZorvoEngine::UI::Image>();
        view->stepItemTemplate->AddComponent<Button>();
        Ref<EffectStepItem> item = view->stepItemTemplate->AddComponent<EffectStepItem>();
        item->caption = Node("Caption", view->stepItemTemplate)->AddComponent<Text>();
        view->stepItemTemplate->SetActive(false);
        view->Setup();
    }
    void TearDown() override
    {
        Tweening::Tweens::KillAll(false);
        GameClock::SetSource(previousClock);
        SetTweenFxServices(nullptr);
        ConfigTables::BuildTweenTable(System::Array<BattleActionTableRow>::New(0));
        HomeSceneManager::Instance()->GetCameraController()->transform = nullptr;
        HomeSceneManager::Instance()->GetCameraController()->followEnabled = false;
        if (view.Get() && !IsDead(view->previewCamera.Get()))
            UITest::DestroyNow(view->previewCamera->get_gameObject());
        if (!IsDead(rig.Get()))
            UITest::DestroyNow(rig);
        UITest::DestroyNow(canvas);
    }
    Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent = nullptr)
    {
        return UITest::MakeUIObject(name, parent.Get() ? parent : canvas, ZorvoEngine::Rect::Make(0, 0, 200, 40));
    }
    Ref<Button> MakeButton(const char* name, const Ref<GameObject>& parent)
    {
        Ref<GameObject> go = Node(name, parent);
        go->AddComponent<ZorvoEngine::UI::Image>();
        return go->AddComponent<Button>();
    }
    Ref<InputField> Input(const char* name)
    {
        Ref<GameObject> go = Node(name);
        go->AddComponent<ZorvoEngine::UI::Image>();
        Ref<Text> label = Node("Text", go)->AddComponent<Text>();
        Ref<InputField> field = go->AddComponent<InputField>();
        field->set_textComponent(label);
        return field;
    }
    void Press(int32_t button) { (*view->panelButtons)[button]->get_clickEvent()->Invoke(); }
    void SetInput(int32_t input, const char16_t* text) { (*view->stepInputs)[input - 1]->set_text(String::New(text)); }
    void Choose(int32_t dropdown, int32_t value)
    {
        Ref<SimpleDropdownOption> option = Node("Choice")->AddComponent<SimpleDropdownOption>();
        option->optionValue = value;
        (*view->stepDropdowns)[dropdown - 1]->OnOptionClicked(option);
    }
    int32_t Rows() const { return view->GetStepList()->GetRowCount(); }
    Ref<EffectStepItem> Row(int32_t i) const { return view->GetStepList()->GetRowAt(i)->GetComponent<EffectStepItem>(); }
    static std::vector<int32_t> Params(const BattleAction& a) { return std::vector<int32_t>(a.Params->begin(), a.Params->end()); }

    GameClock::Source* previousClock = nullptr;
    RecordingTweenFxServices fx;
    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<GameObject> actorObject;
    Ref<GameObject> rig;
    Ref<GameObject> root;
    Ref<Win999View> view;
};

TEST_F(EffectStepPanelTest, StartUpMakesAPausedKeptSequenceThePreviewCameraTheListAndDrawsThePanelOnTop)
{
    const Ref<Tweening::Sequence>& sequence = view->GetSequence();
    ASSERT_TRUE(sequence.Get());
    EXPECT_FALSE(sequence->IsPlaying());
    EXPECT_FALSE(sequence->AutoKill());
    EXPECT_TRUE(sequence->Recyclable());

    ASSERT_FALSE(IsDead(view->previewCamera.Get()));
    Ref<GameObject> camera = view->previewCamera->get_gameObject();
    EXPECT_EQ(camera->get_name()->ToUtf8(), "EffectPreviewCamera");
    EXPECT_EQ(camera->get_layer(), 5);
    ASSERT_FALSE(IsDead(view->previewCameraCtrl.Get()));
    EXPECT_EQ(view->previewCameraCtrl->get_gameObject().Get(), camera.Get());
    EXPECT_EQ(view->previewCameraCtrl->GetFollowSpeed(), 5.0f);
    EXPECT_EQ(view->previewCameraCtrl->GetOffsetZ(), -10.0f);
    EXPECT_EQ(view->previewCameraCtrl->GetOffsetY(), 10.0f);
    // The home scene's rig replaces the player's model as the target.
    EXPECT_EQ(view->previewCameraCtrl->GetFollowTarget().Get(), rig->get_transform().Get());
    const Vector3 euler = camera->get_transform()->get_eulerAngles();
    EXPECT_NEAR(euler.x, 40, 1e-3);
    EXPECT_NEAR(euler.y, 0, 1e-3);
    ASSERT_TRUE(view->previewTexture.Get());
    EXPECT_EQ(view->previewTexture->get_width(), 1024);
    EXPECT_EQ(view->previewTexture->get_height(), 1024);
    EXPECT_EQ(view->previewImage->get_texture().Get(), view->previewTexture.Get());
    // It renders only while the window is shown.
    Ref<ZorvoEngine::Behaviour> cameraBehaviour(view->previewCamera.Get());
    EXPECT_FALSE(ZorvoEngine::BehaviourAPI::get_enabled(cameraBehaviour));
    view->OnShow(true);
    EXPECT_TRUE(ZorvoEngine::BehaviourAPI::get_enabled(cameraBehaviour));
    view->OnShow(false);
    EXPECT_FALSE(ZorvoEngine::BehaviourAPI::get_enabled(cameraBehaviour));

    ASSERT_TRUE(view->GetStepList().Get());
    EXPECT_EQ(view->GetStepList()->GetRoot().Get(), view->listParent.Get());
    EXPECT_EQ(view->GetStepList()->rowWidth, 190.0f);
    EXPECT_EQ(view->GetStepList()->rowHeight, 50.0f);

    // The toggle is the window's last child, the panel the one before it.
    Ref<ZorvoEngine::Transform> window = root->get_transform();
    const int32_t count = window->get_childCount();
    EXPECT_EQ(window->GetChild(count - 1).Get(), view->panelToggleButton->get_transform().Get());
    EXPECT_EQ(window->GetChild(count - 2).Get(), view->panel->get_transform().Get());

    // The last button opens window 87, then window 113 with [1].
    Press(9);
    std::vector<std::pair<int32_t, std::vector<int32_t>>> navigations;
    for (const RecordingGameUi::WindowEvent& e : ui.events)
        if (e.kind == RecordingGameUi::WindowEvent::kNavigate)
            navigations.emplace_back(e.id, e.params);
    EXPECT_EQ(navigations, (std::vector<std::pair<int32_t, std::vector<int32_t>>>{{87, {}}, {113, {1}}}));
}

TEST_F(EffectStepPanelTest, TheDraftTakesEachInputIntoItsFieldAndTheDropdownsIntoTheBytes)
{
    // Empty inputs: every number 0, ten zero parameters, the dropdown bytes.
    for (int32_t d = 1; d <= 5; ++d)
        Choose(d, d == 4 ? 0 : d);
    Press(0);
    ASSERT_EQ(Rows(), 1);
    BattleAction plain = Row(0)->GetStep();
    EXPECT_EQ(std::vector<int>({plain.Kind, plain.Sub, plain.Value1, plain.Value2, plain.Value7}), std::vector<int>(5, 0));
    EXPECT_EQ(std::vector<int>({plain.Byte1, plain.Byte2, plain.Byte3, plain.Byte4, plain.Byte5}),
              (std::vector<int>{1, 2, 3, 0, 5}));
    EXPECT_EQ(Params(plain), std::vector<int32_t>(10, 0));
    EXPECT_EQ(Row(0)->caption->get_text()->ToUtf8(), "Player > Unit: Wait, -, 0 ms");

    const char16_t* texts[] = {u"65535", u"1500", u"7", u"1", u"-2", u"3", u"4", u"5", u"6", u"10", u"11", u"12", u"13", u"-2147483648"};
    for (int32_t i = 0; i < 14; ++i)
        SetInput(i + 1, texts[i]);
    Press(0);
    ASSERT_EQ(Rows(), 2);
    BattleAction full = Row(1)->GetStep();
    EXPECT_EQ(std::vector<int>({full.Kind, full.Value1, full.Sub, full.Value2, full.Value3, full.Value4, full.Value5, full.Value6,
                                full.Value7}),
              (std::vector<int>{65535, 1500, 7, 1, -2, 3, 4, 5, 6}));
    EXPECT_EQ(Params(full), (std::vector<int32_t>{10, 11, 12, 13, -2147483647 - 1, 0, 0, 0, 0, 0}));

    // Bad text ends the step at its input: no row, the fields before it kept in the draft.
    struct Case
    {
        int32_t input;
        const char16_t* text;
    };
    for (const Case& c : {Case{3, u"65536"}, Case{4, u"x"}, Case{14, u"2147483648"}})
    {
        for (int32_t i = 0; i < 14; ++i)
            SetInput(i + 1, u"");
        SetInput(1, u"9");
        SetInput(c.input, c.text);
        LogCapture log;
        Press(0);
        EXPECT_EQ(Rows(), 2) << c.input;
        EXPECT_EQ(view->GetStepDraft().Kind, 9) << c.input;
        EXPECT_TRUE(log.ContainsSubstring("Effect step panel AddDraftStep: ")) << c.input;
    }
}

TEST_F(EffectStepPanelTest, AStepAddedWhileTheSequencePlaysGoesWithEveryRowIntoANewPausedSequence)
{
    SetInput(1, u"0");
    Choose(1, 1);
    Choose(3, 3); // wait
    SetInput(2, u"500");
    Press(0);
    SetInput(2, u"250");
    Press(0);
    Ref<Tweening::Sequence> first = view->GetSequence();
    EXPECT_FLOAT_EQ(first->Duration(), 0.75f);
    EXPECT_TRUE(Row(0)->stepTween.Get() == nullptr) << "an interval makes no tween of its own";

    Press(1); // resume
    EXPECT_TRUE(first->IsPlaying());
    SetInput(2, u"1000");
    Press(0);
    Ref<Tweening::Sequence> second = view->GetSequence();
    ASSERT_NE(second.Get(), first.Get());
    EXPECT_TRUE(first->IsPlaying()) << "the old sequence plays on by itself";
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_FLOAT_EQ(second->Duration(), 1.75f);
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(Row(2)->GetStep().Value1, 1000);

    // The controls: pause, complete, rewind; reset stops it and starts afresh.
    Press(1);
    EXPECT_TRUE(second->IsPlaying());
    Press(2);
    EXPECT_FALSE(second->IsPlaying());
    Press(3);
    EXPECT_TRUE(second->IsComplete());
    Press(4);
    EXPECT_FALSE(second->IsComplete());
    EXPECT_EQ(second->Position(), 0.0f);

    fx.calls.clear();
    Press(5);
    EXPECT_FALSE(second->IsActive());
    EXPECT_NE(view->GetSequence().Get(), second.Get());
    EXPECT_FALSE(view->GetSequence()->IsPlaying());
    EXPECT_EQ(Rows(), 0);
    EXPECT_TRUE(HomeSceneManager::Instance()->GetCameraController()->followEnabled);
    EXPECT_EQ(fx.calls, (std::vector<std::string>{"follow player"}));
}

TEST_F(EffectStepPanelTest, LoadingAddsEveryStepOfAPreparedSequenceAndExportCopiesTheRowsSteps)
{
    auto rows = System::Array<BattleActionTableRow>::New(1);
    BattleActionTableRow& row = (*rows)[0];
    row.Id = 40;
    row.Group = 3;
    row.Count = 3;
    row.Actions = System::Array<BattleAction>::New(BattleActionTableRow::kActionCount);
    for (int32_t i = 0; i < BattleActionTableRow::kActionCount; ++i)
        (*row.Actions)[i] = Wait(100 * (i + 1));
    ConfigTables::BuildTweenTable(rows);

    struct Case
    {
        const char16_t* id;
        int32_t rows;
        bool logged;
    };
    for (const Case& c : {Case{u"41", 0, false}, Case{u"-1", 0, true}, Case{u"40", 3, false}, Case{u"40", 6, false}})
    {
        LogCapture log;
        view->sequenceIdInput->set_text(String::New(c.id));
        Press(8);
        EXPECT_EQ(Rows(), c.rows) << String::New(c.id)->ToUtf8();
        EXPECT_EQ(log.ContainsSubstring("Effect step panel LoadSequenceById: "), c.logged);
    }
    EXPECT_FLOAT_EQ(view->GetSequence()->Duration(), 1.2f);
    EXPECT_EQ(Row(2)->caption->get_text()->ToUtf8(), "Player > -: Wait, -, 300 ms");

    // Export: the rows' steps as sequence 77 of the current scene, each with its own parameters.
    view->sequenceIdInput->set_text(String::New(u"77"));
    LogCapture log;
    Press(6);
    ASSERT_TRUE(view->GetExportedItems().Get());
    EXPECT_EQ(view->GetExportedItems()->get_Count(), 6);
    const BattleActionList& exported = view->GetLastExport();
    EXPECT_EQ(exported.Id, 77);
    EXPECT_EQ(exported.Group, HomeSceneManager::Instance()->GetSceneId());
    ASSERT_EQ(exported.Actions->GetLength(), 6);
    EXPECT_EQ((*exported.Actions)[5].Value1, 300);
    EXPECT_NE((*exported.Actions)[0].Params.Get(), Row(0)->GetStep().Params.Get());
    EXPECT_TRUE(log.Contains("Effect steps exported: sequence 77 of scene " +
                             std::to_string(HomeSceneManager::Instance()->GetSceneId()) + ", 6 steps"));

    // Without rows nothing is exported.
    Press(5);
    Press(6);
    EXPECT_FALSE(view->GetExportedItems().Get());
}

TEST_F(EffectStepPanelTest, ThePanelSlidesInAndOutOnceAtATime)
{
    Ref<ZorvoEngine::Transform> toggle = view->panelToggleButton->get_transform();
    view->panelToggleButton->get_clickEvent()->Invoke();
    view->panelToggleButton->get_clickEvent()->Invoke(); // ignored: the first still runs
    EXPECT_TRUE(view->IsPanelBusy());
    UITest::Frame();
    EXPECT_TRUE(view->panel->get_activeSelf());
    EXPECT_GT(view->panel->get_transform()->get_position().y, 100.0f);
    for (int i = 0; i < 160; ++i)
        UITest::Frame();
    EXPECT_FALSE(view->IsPanelBusy());
    EXPECT_NEAR(view->panel->get_transform()->get_position().y, 0.0f, 1e-3);
    EXPECT_NEAR(std::fabs(toggle->get_eulerAngles().z), 180.0f, 1e-2);

    view->panelToggleButton->get_clickEvent()->Invoke();
    for (int i = 0; i < 130; ++i)
        UITest::Frame();
    EXPECT_TRUE(view->IsPanelBusy()) << "the panel has arrived, the toggle still turns";
    EXPECT_NEAR(view->panel->get_transform()->get_position().y, 125.0f, 1e-3);
    EXPECT_TRUE(view->panel->get_activeSelf());
    for (int i = 0; i < 30; ++i)
        UITest::Frame();
    EXPECT_FALSE(view->IsPanelBusy());
    EXPECT_FALSE(view->panel->get_activeSelf());
    EXPECT_NEAR(toggle->get_eulerAngles().z, 0.0f, 1e-2);
}

TEST_F(EffectStepPanelTest, CaptionsNameKindsOptionsAndTypesAndShowNumbersPastTheirLabels)
{
    struct Case
    {
        uint8_t first, second, option, type;
        int32_t ms;
        const char* caption;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, "- > -: -, -, 0 ms"},
        {3, 4, 5, 8, 1250, "Camera > Object: Shake, Speed, 1250 ms"},
        {5, 9, 6, 19, -40, "5 > 9: 6, 19, -40 ms"},
    };
    Ref<EffectStepItem> item = view->stepItemTemplate->GetComponent<EffectStepItem>();
    for (const Case& c : cases)
    {
        BattleAction a = Wait(c.ms);
        a.Byte1 = c.first;
        a.Byte2 = c.second;
        a.Byte3 = c.option;
        a.Byte4 = c.type;
        item->SetStep(a);
        item->RefreshCaption();
        EXPECT_EQ(item->caption->get_text()->ToUtf8(), c.caption);
    }
}

TEST_F(EffectStepPanelTest, TheTouchCameraMovesTowardsItsTargetWhileFollowingIsOn)
{
    Ref<TouchCameraCtrl> ctrl = view->previewCameraCtrl;
    Ref<ZorvoEngine::Transform> camera = ctrl->get_transform();
    camera->set_position(Vector3{0, 0, 0});
    ctrl->SetFollowEnabled(false);
    ctrl->Follow(0.1f);
    ExpectAt(camera, Vector3{0, 0, 0});
    ctrl->SetEnabled(true);
    ctrl->Follow(0.1f); // half way: 0.1 s at speed 5
    EXPECT_NEAR(camera->get_position().x, 1.5f, 1e-4);
    EXPECT_NEAR(camera->get_position().y, 7.0f, 1e-4);
    EXPECT_NEAR(camera->get_position().z, -2.5f, 1e-4);
    EXPECT_NEAR(ctrl->GetDesiredPosition().y, 14.0f, 1e-4);
    ctrl->Follow(1.0f);
    ExpectAt(camera, Vector3{3, 14, -5});

    UITest::DestroyNow(rig);
    ctrl->Follow(1.0f); // a destroyed target stops the follow without an error
    ExpectAt(camera, Vector3{3, 14, -5});
}
} // namespace
} // namespace Game
