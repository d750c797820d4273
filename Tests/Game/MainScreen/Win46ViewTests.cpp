// Window 46 headless: a script played step by step with its speakers' models loading first, names
// on the speaking side and the previous speaker greyed on the other, a choice step's buttons and
// the answer handed to the event script, automatic mode, the alternative script, skipping and the
// scripts that end at once; the dialogue-script table behind it.

#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Characters/GameObjectPool.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/DialogueRows.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RowTables.h"
#include "Game/EventScripts/EventContext.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/MainScreen/Dialogue/TypewriterText.h"
#include "Game/MainScreen/Dialogue/Win46View.h"
#include "Game/Player/PlayerData.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/GameUi/Win46ViewScene.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The speakers' models are made of renderers.
const bool gDialogueClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterShaderClasses) &&
                                        BehaviourTest::AddClassRegistration(&RegisterRendererClasses);

namespace Game
{
namespace
{
using ZorvoEngine::UI::Text;

constexpr int32_t kUnset = Win46View::kUnset;

DialogueStep Step(uint8_t kind, uint8_t style, std::vector<int32_t> texts)
{
    DialogueStep step = NewRecord<DialogueStep>();
    step.kind = kind;
    step.style = style;
    step.textIds = System::Array<int32_t>::New(static_cast<int32_t>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        (*step.textIds)[static_cast<int32_t>(i)] = texts[i];
    return step;
}

DialogueScriptRow Script(int32_t id, std::vector<DialogueStep> steps)
{
    DialogueScriptRow row = NewRecord<DialogueScriptRow>();
    row.id = id;
    row.steps = System::Array<DialogueStep>::New(static_cast<int32_t>(steps.size()));
    for (size_t i = 0; i < steps.size(); ++i)
        (*row.steps)[static_cast<int32_t>(i)] = steps[i];
    return row;
}

class Win46ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BehaviourTest::StartEngine();
        // An empty catalogue: the speakers' models find nothing and their loads end.
        root = LoadingTest::NewGameFolders("dialogue-window");
        LoadingTest::InstallWithoutBundles(source);
        CharacterModelManager::ClearCaches();
        LoadingTest::ServePackagedAssets(source, {});
        ReplySink::ResetSeams();
        PlayerData::Release();
        EventScriptSystem::Release();
        auto texts = ConfigTables::TextTable::New();
        for (int32_t id : {101, 102, 103, 110, 111, 113, 300, 301, Win46View::kSkipText, Win46View::kSkipTextWithJump})
            texts->Add(id, String::New("T" + std::to_string(id)));
        ConfigTables::SetTextTable(texts);
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({EffectDisplayRow{}}));
        EffectRow speaker = NewRecord<EffectRow>();
        speaker.id = 1;
        speaker.value12 = -2000; // x and y in thousandths
        speaker.value13 = 500;
        ConfigTables::BuildEffectTable(System::Array<EffectRow>::From({speaker}));
        ConfigTables::BuildDialogueScriptTable(System::Array<DialogueScriptRow>::From({
            // A speaker on the left, the player on the right, then a choice with labels 1 and 3.
            Script(5, {Step(3, 0, {101}), Step(1, 1, {102, 0, 103}), Step(2, 3, {110, 111, 0, 113, 0})}),
            Script(6, {Step(3, 3, {300})}),
            Script(7, {Step(0, 0, {101}), Step(3, 0, {102})}),
            Script(8, {Step(3, 0, {300}), Step(4, 0, {301}), Step(4, 0, {300})}),
        }));
        Build();
    }
    void TearDown() override
    {
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(windowObject.Get()));
        CoroutineMgr::StopAll();
        GameObjectPool::ResetEntries();
        BehaviourTest::Frames(1);
        EventScriptSystem::Release();
        PlayerData::Release();
        ConfigTables::ResetTablesForTests();
        ConfigTables::SetTextTable(nullptr);
        CharacterModelManager::ClearCaches();
        AssetSource::Install(nullptr);
        AssetMgr::ResetForTests();
        ReplySink::ResetSeams();
        std::filesystem::remove_all(root);
    }
    void Build()
    {
        w = Win46Test::BuildWindow();
        windowObject = w->get_gameObject();
        line = w->typewriter->textWidget;
    }
    WindowArgs Args(std::initializer_list<std::pair<int32_t, int32_t>> entries)
    {
        WindowArgs args = System::Array<int32_t>::New(Win46View::kArgCount);
        for (int32_t i = 0; i < Win46View::kArgCount; ++i)
            (*args)[i] = kUnset;
        (*args)[0] = 0;
        for (const auto& [index, value] : entries)
            (*args)[index] = value;
        return args;
    }
    // Frames until the models have loaded and the step shows (at most 30 s of frames).
    void UntilReady()
    {
        for (int i = 0; i < 1500 && w->IsBusy(); ++i)
            BehaviourTest::Frames(1);
        ASSERT_FALSE(w->IsBusy());
    }
    std::u16string Line()
    {
        w->typewriter->Finish();
        return std::u16string(line->get_text()->View());
    }
    static ZorvoEngine::Color BoxColour(const Ref<GameObject>& box) { return box->GetComponent<ZorvoEngine::UI::Image>()->get_color(); }
    static std::u16string TextOf(const Ref<Text>& text) { return std::u16string(text->get_text()->View()); }
    bool ButtonShown(int32_t i) const { return (*w->choiceButtons)[i]->get_gameObject()->get_activeSelf(); }

    Ref<GameObject> windowObject;
    Ref<Win46View> w;
    Ref<Text> line;
    LoadingTest::Source source;
    std::filesystem::path root;
};

TEST_F(Win46ViewTest, AScriptPlaysItsStepsWithNamesOnTheSpeakingSideAndEndsOnAChoice)
{
    windowObject->SetActive(true);
    w->ShowWithParams(Args({{1, 5}, {11, 300}, {16, 1}, {2, 40}, {3, 41}, {4, 42}, {5, 43}, {22, 1}}));
    EXPECT_TRUE(w->IsBusy()) << "the first step waits for the models";
    // Kinds 3 and 1 use slots 1 and 0.
    EXPECT_EQ(w->PendingSlots(), (std::map<int32_t, int32_t>{{0, 1}, {1, 3}}));
    // Advancing while the models load is ignored, and the box and Skip take no tap meanwhile.
    w->OnAdvanceClick();
    EXPECT_FALSE(w->advanceButton->get_interactable());
    EXPECT_FALSE(w->skipButton->get_interactable());
    UntilReady();
    EXPECT_TRUE(w->advanceButton->get_interactable());
    EXPECT_TRUE(w->skipButton->get_interactable());
    EXPECT_EQ(w->StepIndex(), 1);
    EXPECT_EQ(Line(), u"T101");
    // Left speaker: its name on the left, active; no earlier speaker on the right.
    EXPECT_TRUE(w->leftNameBox->get_activeSelf());
    EXPECT_EQ(TextOf(w->leftName), u"T300");
    EXPECT_FALSE(w->rightNameBox->get_activeSelf());
    EXPECT_EQ(BoxColour(w->leftNameBox), Win46View::kActiveName);
    EXPECT_EQ(w->textPanel->GetSiblingIndex(), 4);
    EXPECT_FLOAT_EQ(w->leftAnchor->get_localPosition().z, DialogueStyle::kNear);
    EXPECT_FLOAT_EQ(w->rightAnchor->get_localPosition().z, DialogueStyle::kFar);
    // The speaker's effect row places the left anchor; its model's slot stands on it.
    EXPECT_FLOAT_EQ(w->leftAnchor->get_localPosition().x, -2.0f);
    EXPECT_FLOAT_EQ(w->leftAnchor->get_localPosition().y, 0.5f);
    EXPECT_EQ(w->SlotObject(1)->get_transform()->get_parent().Get(), w->leftAnchor.Get());

    // Right step after the left one: the left box stays, greyed, with the earlier name.
    w->OnAdvanceClick();
    EXPECT_EQ(Line(), u"T102T103");
    EXPECT_TRUE(w->rightNameBox->get_activeSelf());
    EXPECT_TRUE(w->leftNameBox->get_activeSelf());
    EXPECT_EQ(w->leftName->get_color(), Win46View::kInactiveName);
    EXPECT_EQ(w->rightName->get_color(), Win46View::kActiveName);
    // The boxes dim and light with their names.
    EXPECT_EQ(BoxColour(w->leftNameBox), Win46View::kInactiveName);
    EXPECT_EQ(BoxColour(w->rightNameBox), Win46View::kActiveName);
    EXPECT_FLOAT_EQ(w->rightAnchor->get_localPosition().z, DialogueStyle::kNear);

    // The choice: labels only in entries 1 and 3, so buttons 1 and 3 show; narration names nobody.
    w->OnAdvanceClick();
    EXPECT_EQ(Line(), u"T110");
    EXPECT_TRUE(ButtonShown(0));
    EXPECT_FALSE(ButtonShown(1));
    EXPECT_TRUE(ButtonShown(2));
    EXPECT_FALSE(ButtonShown(3));
    EXPECT_EQ(TextOf((*w->choiceLabels)[2]), u"T113");
    EXPECT_FALSE(w->continueMarker->get_activeSelf());
    EXPECT_FALSE(w->leftNameBox->get_activeSelf());
    // Choice 3 goes to the script that runs the dialogue with its jump target (entry 4), and the
    // window closes.
    EventScriptSystem::Instance()->SetCode(kScriptRunning);
    w->Choose(3);
    EXPECT_EQ(EventScriptSystem::Instance()->GetCode(), kScriptWaiting);
    EXPECT_EQ(EventScriptSystem::Instance()->Context().choice, 3);
    EXPECT_EQ(w->StepIndex(), 0);
    EXPECT_EQ(w->Script().id, 0);
}

TEST_F(Win46ViewTest, ScriptsThatEndAtOnceAndArgumentsBeyondTheArray)
{
    struct Case
    {
        const char* name;
        int32_t script;
    };
    for (const Case c : {Case{"missing script", 99}, Case{"first step of kind 0", 7}})
    {
        SCOPED_TRACE(c.name);
        w->ShowWithParams(Args({{1, c.script}}));
        EXPECT_FALSE(w->IsBusy());
        EXPECT_EQ(w->StepIndex(), 0);
        EXPECT_EQ(w->Script().id, 0) << "closed and reset";
    }
    // A longer array: the entries beyond 31 are ignored; a shorter one leaves the rest unset.
    WindowArgs longer = System::Array<int32_t>::New(40);
    (*longer)[1] = 6;
    (*longer)[35] = 9;
    w->ShowWithParams(longer);
    EXPECT_EQ(w->Args()[1], 6);
    WindowArgs shorter = System::Array<int32_t>::New(2);
    (*shorter)[1] = 6;
    w->ShowWithParams(shorter);
    EXPECT_EQ(w->Args()[22], kUnset);
    // Entry 9 unset: no skip control; entry 2 unset: the plain skip label.
    EXPECT_FALSE(w->skipButton->get_gameObject()->get_activeSelf());
    EXPECT_EQ(TextOf(w->skipLabel), u"T160728");
}

TEST_F(Win46ViewTest, AutomaticModeStepsEveryFiveSecondsAndStopsBeforeTheLastStep)
{
    w->ShowWithParams(Args({{1, 8}, {6, 2}, {9, 1}, {2, 40}}));
    EXPECT_TRUE(w->skipButton->get_gameObject()->get_activeSelf());
    EXPECT_EQ(TextOf(w->skipLabel), u"T160727");
    UntilReady();
    EXPECT_EQ(w->StepIndex(), 1) << "the first step shows once its models are there";
    EXPECT_TRUE(w->IsAutomatic());
    // The next steps come 5 s apart (250 frames of 0.02 s); the last one turns the mode off.
    const auto framesUntilStep = [this](int32_t index) {
        int frames = 0;
        while (w->StepIndex() < index && frames < 400)
        {
            BehaviourTest::Frames(1);
            ++frames;
        }
        return frames;
    };
    framesUntilStep(2);
    EXPECT_TRUE(w->IsAutomatic());
    const int between = framesUntilStep(3);
    EXPECT_GE(between, 249);
    EXPECT_LE(between, 252);
    EXPECT_FALSE(w->IsAutomatic()) << "the last step started: the dialogue waits for the advance button";
    BehaviourTest::Frames(300);
    EXPECT_EQ(w->StepIndex(), 3);
    // Two consecutive left steps of the same speaker (slot 2) keep its model shown.
    EXPECT_TRUE(w->SlotObject(2)->get_activeSelf());
    // A skip sets the event state 2 (entry 2 is set) and closes the window.
    w->Skip();
    EXPECT_EQ(EventScriptSystem::Instance()->GetState(), 2);
    EXPECT_EQ(w->Script().id, 0);
}

TEST_F(Win46ViewTest, TheAlternativeScriptPlaysForPlayerGenderOne)
{
    PlayerProfile profile = PlayerData::Instance()->GetProfile();
    profile.Gender = 1;
    PlayerData::Instance()->SetProfile(profile);
    w->ShowWithParams(Args({{1, 5}, {7, 6}}));
    EXPECT_EQ(w->Script().id, 6);
    profile.Gender = 0;
    PlayerData::Instance()->SetProfile(profile);
    w->ShowWithParams(Args({{1, 5}, {7, 6}}));
    EXPECT_EQ(w->Script().id, 5);
}

TEST(DialogueScriptTableTest, RowsReadFromJsonAndAMissingIdGivesNoSteps)
{
    const RowTableFormat* format = FindRowTableFormat("DialogueScriptRow");
    ASSERT_NE(format, nullptr);
    const std::string json = R"([{"id": 3, "steps": [{"kind": 3, "unitType": 1, "style": 2, "textIds": [7, 0, 9]}, {"kind": 0}]}])";
    const Ref<System::Array<uint8_t>> block = format->writeJsonRows(reinterpret_cast<const uint8_t*>(json.data()), json.size());
    const Ref<System::Array<DialogueScriptRow>> rows = System::As<System::Array<DialogueScriptRow>>(format->readRows(block));
    ASSERT_TRUE(rows);
    ConfigTables::BuildDialogueScriptTable(rows);
    const DialogueScriptRow script = ConfigTables::GetDialogueScript(3);
    // The file keeps 30 steps; those the script does not use are of kind 0, which ends it.
    ASSERT_EQ(script.steps->GetLength(), 30);
    EXPECT_EQ((*script.steps)[0].style, 2);
    EXPECT_EQ((*script.steps)[1].kind, 0);
    EXPECT_EQ((*(*script.steps)[0].textIds)[2], 9);
    const DialogueScriptRow missing = ConfigTables::GetDialogueScript(4);
    EXPECT_EQ(missing.id, 0);
    EXPECT_EQ(missing.steps->GetLength(), 0);
    ConfigTables::ResetTablesForTests();
}
} // namespace
} // namespace Game
