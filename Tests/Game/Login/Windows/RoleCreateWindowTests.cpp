// The role creation window on its prefab's toggles and inputs: the choices, the name checks, the
// preview stage it drives and the credentials it shows; and the screenshot's file name.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Bootstrap/LoginStages/LoginStages.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameRandom.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Log/GameLog.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Login/ScreenshotUtil.h"
#include "Game/Login/Windows/LoginWindowScripts.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "Game/Login/Windows/RoleCreateWindow.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace Game
{
namespace
{
using ZorvoEngine::Rect;
using ZorvoEngine::UI::Toggle;

class RoleCreateWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        ReplySink::Clear();
        LoginCtrl::Release();
        ZorvoEngine::UI::InputField::SetOnScreenKeyboardEnabled(false);
        auto table = ConfigTables::TextTable::New();
        for (int32_t id : {20539, 20538, 20540, 20296, 20298, 21396, 28079, 28080, 28068})
            table->Add(id, String::New("T" + std::to_string(id)));
        ConfigTables::SetTextTable(table);
        canvas = UITest::MakeCanvas("RoleCreateCanvas");
        Ref<GameObject> root = UITest::MakeUIObject("Wn102RoleCreate", canvas, Rect::Make(0, 0, 960, 540));
        w = root->AddComponent<RoleCreateWindow>();
        const ZorvoEngine::UI::DefaultControlSprites sprites;
        Ref<GameObject> input = ZorvoEngine::UI::DefaultControlFactory::BuildInputField(sprites);
        ZorvoEngine::UI::DefaultControlFactory::AttachTo(input, root);
        w->nameInput = input->GetComponent<ZorvoEngine::UI::InputField>();
        auto toggle = [&](const char* name) {
            Ref<GameObject> go = ZorvoEngine::UI::DefaultControlFactory::BuildToggle(sprites);
            ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(go.Get()), String::New(name));
            ZorvoEngine::UI::DefaultControlFactory::AttachTo(go, root);
            Ref<Toggle> t = go->GetComponent<Toggle>();
            t->set_checked(false);
            return t;
        };
        w->genderToggle0 = toggle("Male");
        w->genderToggle1 = toggle("Female");
        w->choiceToggle0 = toggle("Choice0");
        w->choiceToggle2 = toggle("Choice2");
        w->choiceToggle1 = toggle("Choice1");
        w->choiceText = UITest::MakeUIObject("ChoiceText", root, Rect::Make(0, 0, 100, 30))->AddComponent<ZorvoEngine::UI::Text>();
        w->createButton = UITest::MakeUIObject("Create", root, Rect::Make(0, 0, 100, 30))->AddComponent<ZorvoEngine::UI::Button>();
        w->credentialsPanel = UITest::MakeUIObject("Credentials", root, Rect::Make(0, 0, 100, 30));
        w->credentialsText =
            UITest::MakeUIObject("CredentialsText", w->credentialsPanel, Rect::Make(0, 0, 100, 30))->AddComponent<ZorvoEngine::UI::Text>();
        w->Setup();
        stage = IntroStage::Instance();
        stage->Clear();
        stage->inputLocked = false;
        stage->queuedSide = IntroStage::kNoSide;
        ReplySink::Clear();
    }
    void TearDown() override
    {
        CoroutineMgr::StopAll();
        NetManager::SetAwaitingReply(false);
        UITest::DestroyNow(canvas);
        ZorvoEngine::UI::InputField::SetOnScreenKeyboardEnabled(true);
        ConfigTables::SetTextTable(nullptr);
        LoginCtrl::Release();
        ReplySink::Clear();
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const auto& m : ui.messages)
            out.push_back(m.text);
        return out;
    }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<RoleCreateWindow> w;
    Ref<IntroStage> stage;
};

// The account reply's refresh: window 102 is bound once, and only while it is active and enabled does
// its credentials panel follow the settings' account-bound flag.
TEST_F(RoleCreateWindowTest, TheAccountReplyRefreshesTheCredentialsPanelOfTheActiveWindow102)
{
    RegisterLoginWindowScripts();
    SettingsStore* settings = SettingsStore::Instance();
    stage->window102 = nullptr;
    // Another kind of window under id 102 is not bound.
    ui.windows[kWindowCreateRole] = canvas;
    IntroStage::RefreshWindow102();
    EXPECT_FALSE(stage->window102);

    ui.windows[kWindowCreateRole] = w;
    w->get_gameObject()->SetActive(true);
    w->credentialsPanel->SetActive(true);
    settings->showCredentials = false;
    IntroStage::RefreshWindow102();
    EXPECT_EQ(stage->window102.Get(), w.Get());
    EXPECT_FALSE(w->credentialsPanel->get_activeSelf());
    settings->showCredentials = true;
    IntroStage::RefreshWindow102();
    EXPECT_TRUE(w->credentialsPanel->get_activeSelf());
    EXPECT_EQ(w->credentialsText->get_text()->ToUtf8(), "T20296: \nT20298: \nT21396");

    // Bound once: the binding stays while the window lives, whatever GetWindow answers now.
    ui.windows.erase(kWindowCreateRole);
    w->get_gameObject()->SetActive(false);
    settings->showCredentials = false;
    IntroStage::RefreshWindow102();
    EXPECT_TRUE(w->credentialsPanel->get_activeSelf()) << "a hidden window is not refreshed";
    w->get_gameObject()->SetActive(true);
    ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(w.Get()), false);
    IntroStage::RefreshWindow102();
    EXPECT_TRUE(w->credentialsPanel->get_activeSelf()) << "a disabled window is not refreshed";
    ZorvoEngine::BehaviourAPI::set_enabled(Ref<ZorvoEngine::Behaviour>(w.Get()), true);
    IntroStage::RefreshWindow102();
    EXPECT_FALSE(w->credentialsPanel->get_activeSelf());
    w->get_gameObject()->SetActive(false);
    stage->window102 = nullptr;
}

TEST_F(RoleCreateWindowTest, ShowingResetsTheChoicesStartsThePreviewAndLocksCreationForFourAndAHalfSeconds)
{
    w->nameInput->set_text(String::New("old"));
    w->genderToggle1->set_checked(true);
    w->choiceToggle1->set_checked(true);
    LoginCtrl::Instance()->SetQuickStartAccount(true);
    ReplySink::Clear();
    w->Show(true);
    EXPECT_EQ(w->nameInput->get_text()->ToUtf8(), "");
    EXPECT_EQ(w->GetGender(), 0);
    EXPECT_EQ(w->GetChoice(), 0);
    EXPECT_EQ(w->choiceText->get_text()->ToUtf8(), "T20539");
    EXPECT_TRUE(w->credentialsPanel->get_activeSelf());
    EXPECT_EQ(w->credentialsText->get_text()->ToUtf8(), "T20296: \nT20298: \nT21396");
    EXPECT_TRUE(stage->loadStarted);
    EXPECT_FLOAT_EQ(stage->switchDuration, 0.5f);
    EXPECT_FLOAT_EQ(stage->callbackTime, 0.75f);
    EXPECT_EQ(stage->positionB, (ZorvoEngine::Vector3{-0.44f, -5, -0.25f}));
    const std::vector<std::string> kinds = ReplySink::LinesOf("IntroStage", "SetSelectedLayerKind");
    ASSERT_FALSE(kinds.empty());
    EXPECT_EQ(kinds.back(), "IntroStage.SetSelectedLayerKind(9)");

    // The locked button shows that it cannot be pressed (not interactable, greyed by its transition)
    // rather than taking a tap in silence.
    w->Update();
    EXPECT_TRUE(stage->inputLocked);
    EXPECT_FALSE(w->createButton->get_interactable());
    EXPECT_TRUE(w->createButton->get_enabled());
    stage->lockUntil = ConfigTables::GetServerTime().AddSeconds(-0.01); // the lock has run out
    w->Update();
    EXPECT_FALSE(stage->inputLocked);
    EXPECT_TRUE(w->createButton->get_interactable());
}

TEST_F(RoleCreateWindowTest, EachChoiceGivesThePreviewItsKindAndText)
{
    struct Case
    {
        Ref<Toggle> RoleCreateWindow::*toggle;
        uint8_t choice;
        const char* kind;
        const char* text;
    };
    const Case cases[] = {{&RoleCreateWindow::choiceToggle1, 1, "IntroStage.SetSelectedLayerKind(10)", "T20538"},
                          {&RoleCreateWindow::choiceToggle2, 2, "IntroStage.SetSelectedLayerKind(11)", "T20540"}};
    for (const Case& c : cases)
    {
        w->choiceToggle0->set_checked(false);
        w->choiceToggle1->set_checked(false);
        w->choiceToggle2->set_checked(false);
        ReplySink::Clear();
        ((*w).*c.toggle)->set_checked(true);
        EXPECT_EQ(w->GetChoice(), c.choice);
        EXPECT_EQ(ReplySink::Lines(), std::vector<std::string>{c.kind});
        EXPECT_EQ(w->choiceText->get_text()->ToUtf8(), c.text);
    }
}

TEST_F(RoleCreateWindowTest, AGenderChosenWhileTheStageSwitchesWaitsAsItsQueuedSide)
{
    stage->busy = true;
    w->genderToggle0->set_checked(false);
    w->genderToggle1->set_checked(true);
    EXPECT_EQ(stage->queuedSide, 1);
    // The reset forgets it; the first gender turned back on then waits in its place.
    w->ResetToggles();
    EXPECT_EQ(stage->queuedSide, 0);
    EXPECT_EQ(w->GetGender(), 0);
    stage->busy = false;
    w->ResetToggles();
    EXPECT_EQ(stage->queuedSide, IntroStage::kNoSide);
}

TEST_F(RoleCreateWindowTest, CreatingChecksTheChoiceAndTheNameBeforeAnythingIsSent)
{
    struct Case
    {
        const char* name;
        bool choice;
        std::vector<std::string> messages;
        bool sent;
    };
    const Case cases[] = {
        {"Liubei", false, {"Choose one of the three paths first."}, false},
        {"Zhugelg", true, {}, true},         // seven characters pass
        {"Zhugeliang", true, {"T28079"}, false}, // eight or more do not
        // A space is not for names: the refusal says what a name cannot hold.
        {"bad name", true, {"A name cannot hold spaces or any of these: < > [ ] % @ # & \\ / ' \""}, false},
        // A name not typed at all, or of blanks only, is asked for.
        {"", true, {"Enter a name for your role."}, false},
        {"  \u3000 ", true, {"Enter a name for your role."}, false},
        // Eight characters, nine UTF-16 units with the emoji: too long.
        {"Zhao\U0001F600Yun", true, {"T28079"}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        ui.dialogs.clear();
        w->choiceToggle0->set_checked(c.choice);
        w->choiceToggle1->set_checked(false);
        w->choiceToggle2->set_checked(false);
        w->nameInput->set_text(String::New(c.name));
        w->OnCreate();
        EXPECT_EQ(Messages(), c.messages);
        // Refused or sent, the field keeps what was typed, to be mended rather than typed again.
        EXPECT_EQ(w->nameInput->get_text()->ToUtf8(), c.name);
        // Without a connection a sent request ends in the disconnection notice.
        EXPECT_EQ(!ui.dialogs.empty(), c.sent);
    }
}

TEST(ScreenshotFileName, TheAccountLosesEverythingAPathCouldUse)
{
    struct Case
    {
        const char16_t* account;
        const char* part;
    };
    const Case cases[] = {
        {u"liubei01", "liubei01"},
        {u"../../etc/passwd", "etcpasswd"},
        {u"a\\b:c*d?e\"f<g>h|i", "abcdefghi"},
        {u"tab\tnew\nnul\u0001", "tabnewnul"},
        {u".../x", ".x"},
        {u"/..//", ""},
        {u"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenshotUtil::FileNamePart(String::New(c.account))->ToUtf8(), c.part);
}

// The credentials panel keeps an account the server issued; an account the player typed (and its
// password) is neither shown nor put in the album.
TEST_F(RoleCreateWindowTest, OnlyAnIssuedAccountsCredentialsAreShown)
{
    LoginCtrl* login = LoginCtrl::Instance();
    login->SetQuickStartCredentials("zhao_yun1", "secret12");
    login->SetQuickStartAccount(false);
    w->credentialsText->set_text(String::New(""));
    w->Show(true);
    EXPECT_FALSE(w->credentialsPanel->get_activeSelf()) << "a typed account";
    EXPECT_EQ(w->credentialsText->get_text()->ToUtf8(), "");
    w->Show(false);
    login->SetQuickStartAccount(true);
    w->Show(true);
    EXPECT_TRUE(w->credentialsPanel->get_activeSelf()) << "an issued account";
    EXPECT_EQ(w->credentialsText->get_text()->ToUtf8(), "T20296: zhao_yun1\nT20298: secret12\nT21396");
}

TEST_F(RoleCreateWindowTest, WithoutAnAccountNoScreenshotIsTakenAndNoFileNamed)
{
    EXPECT_EQ(ScreenshotUtil::GetFileName()->ToUtf8(), "");
    LogCapture log;
    w->ShowCredentials(true);
    UITest::Frames(10);
    EXPECT_EQ(log.Size(), 0u) << (log.Size() ? log.Messages()[0] : std::string());
    LoginCtrl::Instance()->SetQuickStartCredentials("../guest7", "pw");
    EXPECT_EQ(ScreenshotUtil::GetFileName()->ToUtf8(), "Account_guest7.png");
}
} // namespace
} // namespace Game

namespace Game
{
namespace
{
// The intro voice is one of the first five of the stage's current list: the second list while the
// selector is set, else the first; switched off, nothing plays.
TEST_F(RoleCreateWindowTest, TheIntroVoiceComesFromTheFirstFiveOfTheStagesCurrentList)
{
    const bool effectsWere = SettingsStore::Instance()->IsOption4Set();
    SettingsStore::Instance()->SetOption4(true);
    struct Case
    {
        const char* name;
        bool selector;
        bool enabled;
        IntroStage::VoiceList list;
    };
    const Case cases[] = {
        {"selector set: second list", true, true, IntroStage::kVoicesB},
        {"selector clear: first list", false, true, IntroStage::kVoicesA},
        {"switched off", true, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        stage->voiceSelector = c.selector;
        // A clip that is missing is logged with its path: the path names the voice played.
        static std::set<std::string>* s_Played = nullptr;
        std::set<std::string> played;
        s_Played = &played;
        GameLog::SetObserverForTests([](int, const Ref<String>&, const GameLog::ArgArray& args) {
            if (args.Get() == nullptr || args->GetLength() == 0)
                return;
            const std::string path = System::As<String>((*args)[0])->ToUtf8();
            if (const size_t at = path.find("Sounds/sound_"); at != std::string::npos)
                s_Played->insert(path.substr(at + 13));
        });
        // The game's generator on a fixed seed: its sixty picks cover all five voices, every run alike.
        SeedGameRandom(20261230u);
        for (int i = 0; i < 60; ++i)
            SoundMgr::Instance()->PlayIntroVoice(c.enabled);
        GameLog::SetObserverForTests(nullptr);
        std::set<std::string> allowed;
        if (c.enabled)
            for (size_t i = 0; i < 5; ++i)
                allowed.insert(std::to_string(c.list[i]));
        EXPECT_EQ(played, allowed);
    }
    stage->voiceSelector = true;
    SettingsStore::Instance()->SetOption4(effectsWere);
}
} // namespace
} // namespace Game
