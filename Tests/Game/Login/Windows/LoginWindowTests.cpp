// The waiting window's two modes and the login window's pages, form checks, history and social
// buttons, built as their prefabs have them.

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Bootstrap/LoginStages/LoginStages.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Loading/AssetSource.h"
#include "Platform/Tween/Tween.h"
#include "Game/Login/FacebookLoginCtrl.h"
#include "Platform/Social/SocialClient.h"
#include "ScriptingAPI/Plugins/SocialPlugin.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/SettingsStore.h"
#include "Game/Login/Windows/LoginWindow.h"
#include "Game/Login/Windows/LoginWindowScripts.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Login/Windows/WaitingWindow.h"
#include "Game/UI/Framework/UIManager.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "Game/Player/PlayerData.h"
#include "Platform/iOS/Folders.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/DefaultControls.h"
#include "ScriptingAPI/UI/Dropdown.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/RawImage.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tests/Support/MemorySettingsStore.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

namespace Game
{
// A window of any id, named by its object, with one full-screen button that counts its taps.
class TapCountWindow final : public UIWindow
{
    ZORVO_CLASS(TapCountWindow, UIWindow)
public:
    System::Ref<System::String> GetWindowName() override { return CachedGameObject()->get_name(); }
    void OnShow(bool show) override { shows += show ? 1 : 0; }
    int32_t taps = 0;
    int32_t shows = 0;
};
ZORVO_DEFINE_CLASS_IN(TapCountWindow, "Assembly-CSharp.dll", "", "LoginTestTapCountWindow") {}

// A download that never ends: the asset loads behind it wait as long as the test likes.
class NeverDoneDownload final : public WebDownload
{
    ZORVO_CLASS(NeverDoneDownload, WebDownload)
public:
    bool IsDone() override { return false; }
    System::Ref<System::String> Error() override { return nullptr; }
    System::Ref<System::Array<uint8_t>> Bytes() override { return nullptr; }
    System::Ref<ZorvoEngine::Object> AssetBundle() override { return nullptr; }
    void Dispose() override {}
};
ZORVO_DEFINE_CLASS_IN(NeverDoneDownload, "Assembly-CSharp.dll", "", "LoginTestNeverDoneDownload") {}

class NeverDoneSource final : public AssetSource
{
public:
    System::Ref<WebDownload> Download(const std::string&) override { return System::New<NeverDoneDownload>(); }
    bool UsesBundles() override { return false; }
    System::Ref<ZorvoEngine::Object> LoadResource(const std::string&, System::ClassInfo*) override { return nullptr; }
    System::Ref<AssetOperation> LoadBundleAsset(const System::Ref<ZorvoEngine::Object>&, const std::string&) override
    {
        return nullptr;
    }
    void UnloadBundle(const System::Ref<ZorvoEngine::Object>&, bool) override {}
    System::Ref<AssetOperation> UnloadUnusedAssets() override { return nullptr; }
};

namespace
{
using ZorvoEngine::UI::DefaultControlFactory;
using ZorvoEngine::UI::DefaultControlSprites;
using ZorvoEngine::UI::InputField;
using ZorvoEngine::UI::Text;
using Event = RecordingGameUi::WindowEvent;

Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent)
{
    return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(0, 0, 100, 30));
}

template<class T>
Ref<T> Add(const char* name, const Ref<GameObject>& parent)
{
    return Node(name, parent)->AddComponent<T>();
}

Ref<GameObject> Place(const Ref<GameObject>& built, const char* name, const Ref<GameObject>& parent)
{
    ZorvoEngine::ObjectAPI::set_name(Ref<ZorvoEngine::Object>(built.Get()), String::New(name));
    built->get_transform()->SetParent(parent->get_transform(), false);
    return built;
}

std::string Str(const Ref<String>& s) { return s.Get() ? s->ToUtf8() : std::string(); }

// ---- Window 3 ----

class WaitingWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        RequestWaitCtrl::Release();
        canvas = UITest::MakeCanvas("WaitingCanvas");
        Ref<GameObject> root = Node("Wn003Waiting", canvas);
        Add<ZorvoEngine::UI::Image>("Background", root);
        window = root->AddComponent<WaitingWindow>();
        window->indicator = Node("Indicator", root);
        window->Setup();
    }
    void TearDown() override
    {
        UITest::DestroyNow(canvas);
        RequestWaitCtrl::Release();
    }
    uint8_t Alpha() const
    {
        return static_cast<uint8_t>(std::lround(window->background->get_color().a * 255.0f));
    }
    void Open(const std::vector<int32_t>& params)
    {
        Ref<System::Array<int32_t>> args = System::Array<int32_t>::New(static_cast<int32_t>(params.size()));
        for (size_t i = 0; i < params.size(); ++i)
            (*args)[static_cast<int32_t>(i)] = params[i];
        window->ShowWithParams(args);
    }

    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<WaitingWindow> window;
};

TEST_F(WaitingWindowTest, ThePlainOpeningDimsAndABlockerRequestTurnsTransparentUnlessALocalWaitIsPending)
{
    ASSERT_TRUE(window->background.Get()) << "bound by its child's name";
    EXPECT_EQ(window->GetWindowId(), 3);
    window->Show(true);
    EXPECT_EQ(Alpha(), 42);
    EXPECT_TRUE(window->indicator->get_activeSelf());

    Open({1});
    EXPECT_EQ(Alpha(), 1);
    EXPECT_FALSE(window->indicator->get_activeSelf());

    // A local wait keeps the visible display against a blocker request.
    Open({0});
    RequestWaitCtrl::Instance()->Begin(RequestWaitKind::Local, 4, 0, true, nullptr);
    Open({1});
    EXPECT_EQ(Alpha(), 42);
    EXPECT_TRUE(window->indicator->get_activeSelf());
    // Ending a local wait clears the flag even with another one pending.
    RequestWaitCtrl::Instance()->Begin(RequestWaitKind::Local, 2, 0, true, nullptr);
    RequestWaitCtrl::Instance()->End(RequestWaitKind::Local, 4, 0);
    Open({1});
    EXPECT_EQ(Alpha(), 1);

    Open({7}); // an unknown mode changes nothing
    EXPECT_EQ(Alpha(), 1);
    EXPECT_EQ(window->GetMode(), 1);
}

TEST_F(WaitingWindowTest, AParameterListOfOtherThanOneElementClosesTheWindow)
{
    for (const std::vector<int32_t>& params : {std::vector<int32_t>{1, 0}, std::vector<int32_t>{}})
    {
        ui.Clear();
        Open(params);
        EXPECT_EQ(ui.CountEvents(Event::kClose, 3), 1);
    }
}

// ---- Window 3 over the windows of every layer ----

class WaitingWindowOverLayersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        RequestWaitCtrl::Release();
        EventHub::Release();
        Ui::UIManager::ResetStaticsForTests();
        managerObject = System::New<GameObject>(String::New("UIManager"));
        manager = managerObject->AddComponent<Ui::UIManager>();
        manager->Setup();
        // The waiting window is loaded first of all, on the layer the preload gives it.
        Ref<GameObject> root = FullScreen("Wn003Waiting", manager->GetLayerRoot(2));
        UITest::MakeUIObject("Background", root, ZorvoEngine::Rect::Make(0, 0, 4000, 4000))->AddComponent<ZorvoEngine::UI::Image>();
        waiting = root->AddComponent<WaitingWindow>();
        Register(waiting, 2);
    }
    void TearDown() override
    {
        RequestWaitCtrl::Release();
        ZorvoEngine::ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(managerObject.Get()));
        Ui::UIManager::ResetStaticsForTests();
        EventHub::Release();
    }
    static Ref<GameObject> FullScreen(const char* name, const Ref<GameObject>& parent)
    {
        return UITest::MakeUIObject(name, parent, ZorvoEngine::Rect::Make(-2000, -2000, 4000, 4000));
    }
    void Register(const Ref<UIWindow>& window, int32_t layer)
    {
        window->Setup();
        window->SetLayerIndex(layer);
        manager->RegisterWindow(window);
    }
    Ref<TapCountWindow> MakeWindow(const char* name, int32_t layer)
    {
        Ref<GameObject> root = FullScreen(name, manager->GetLayerRoot(layer));
        root->AddComponent<ZorvoEngine::UI::Image>();
        Ref<TapCountWindow> window = root->AddComponent<TapCountWindow>();
        TapCountWindow* counted = window.Get();
        root->AddComponent<ZorvoEngine::UI::Button>()->get_clickEvent()->AddListener(
            ZorvoEngine::ZorvoAction::New([counted] { ++counted->taps; }));
        Register(window, layer);
        return window;
    }
    // A tap of its own, half a second after whatever came before (not the rest of a burst).
    static void TapMiddle()
    {
        UITest::Frame({}, 0.5);
        TapMiddleAtOnce();
    }
    static void TapMiddleAtOnce()
    {
        UITest::Tap(ZorvoEngine::Screen::get_width() / 2.0f, ZorvoEngine::Screen::get_height() / 2.0f);
        UITest::Frame();
    }
    static WindowArgs None() { return System::Array<int32_t>::New(0); }

    Ref<GameObject> managerObject;
    Ref<Ui::UIManager> manager;
    Ref<WaitingWindow> waiting;
};

TEST_F(WaitingWindowOverLayersTest, ARequestThatWaitsCatchesTheTapsOnTheWindowsOfEveryLayer)
{
    // A stage window loaded after the waiting window on its layer, and a popup of a higher layer.
    Ref<TapCountWindow> stage = MakeWindow("Wn045", 2);
    Ref<TapCountWindow> popup = MakeWindow("Wn071", 4);
    manager->Open(45, None());
    TapMiddle();
    ASSERT_EQ(stage->taps, 1);

    RequestWaitCtrl::Instance()->Begin(RequestWaitKind::Network, 5, 1, true, nullptr);
    ASSERT_TRUE(waiting->IsShown());
    EXPECT_EQ(waiting->GetLayerIndex(), WaitingWindow::kBlockerLayer);
    TapMiddle();
    EXPECT_EQ(stage->taps, 1) << "the second tap on the stage's button went through";
    manager->Open(71, None());
    TapMiddle();
    EXPECT_EQ(popup->taps, 0) << "a popup above the waiting window's own layer took the tap";

    // The reply ends the wait: the popup in front takes the taps again.
    RequestWaitCtrl::Instance()->End(RequestWaitKind::Network, 5, 1);
    EXPECT_FALSE(waiting->IsShown());
    TapMiddle();
    EXPECT_EQ(popup->taps, 1);
    EXPECT_EQ(stage->taps, 1);
}

// Fast taps outrun a reply that comes within a frame: the waiting window closes with the reply, and
// the rest of the burst is dropped by the pointer path (the first tap sent a request), whatever the
// reply put under the finger; a tap elsewhere, or one of its own later, goes through.
TEST_F(WaitingWindowOverLayersTest, TheRestOfABurstOfTapsIsDroppedAfterTheReply)
{
    Ref<TapCountWindow> stage = MakeWindow("Wn045", 2);
    manager->Open(45, None());
    TapCountWindow* counted = stage.Get();
    stage->CachedGameObject()->GetComponent<ZorvoEngine::UI::Button>()->get_clickEvent()->AddListener(
        ZorvoEngine::ZorvoAction::New([counted] {
            if (counted->taps == 1)
                RequestWaitCtrl::Instance()->Begin(RequestWaitKind::Network, 9, 3, true, nullptr);
        }));
    TapMiddle();
    ASSERT_EQ(stage->taps, 1);
    ASSERT_TRUE(waiting->IsShown());
    TapMiddleAtOnce();
    EXPECT_EQ(stage->taps, 1) << "a tap went through while the reply was awaited";
    RequestWaitCtrl::Instance()->End(RequestWaitKind::Network, 9, 3);
    EXPECT_FALSE(waiting->IsShown()) << "the waiting window outlived the wait";
    TapMiddleAtOnce();
    EXPECT_EQ(stage->taps, 1) << "a tap of the burst went through right after the reply";

    const float side = static_cast<float>(std::min(ZorvoEngine::Screen::get_width(), ZorvoEngine::Screen::get_height()));
    UITest::Tap(ZorvoEngine::Screen::get_width() / 2.0f + 0.2f * side, ZorvoEngine::Screen::get_height() / 2.0f);
    UITest::Frame();
    EXPECT_EQ(stage->taps, 2) << "a tap elsewhere was dropped";
    TapMiddle();
    EXPECT_EQ(stage->taps, 3);
}

TEST_F(WaitingWindowOverLayersTest, AWindowShownAgainCoversTheLaterWindowsOfItsLayer)
{
    // The loading window, loaded long before the stage window, shows again as a battle is entered.
    Ref<TapCountWindow> loading = MakeWindow("Wn004", 2);
    Ref<TapCountWindow> stage = MakeWindow("Wn045", 2);
    manager->Open(45, None());
    manager->Open(4, None());
    TapMiddle();
    EXPECT_EQ(stage->taps, 0) << "the stage's button under the loading window took the tap";
    EXPECT_EQ(loading->taps, 1);
}

TEST_F(WaitingWindowOverLayersTest, AnOpenMessageBoxStaysInFrontOfTheWaitingWindowAndCanBeAnswered)
{
    // The message box shares the waiting window's layer; a request that begins while it is open
    // (sent from behind it, or by its own button) must leave its buttons answerable.
    Ref<TapCountWindow> stage = MakeWindow("Wn045", 2);
    Ref<TapCountWindow> box = MakeWindow("Wn001", WaitingWindow::kBlockerLayer);
    manager->Open(45, None());
    manager->Open(1, None());
    RequestWaitCtrl::Instance()->Begin(RequestWaitKind::Network, 5, 1, true, nullptr);
    ASSERT_TRUE(waiting->IsShown());
    TapMiddle();
    EXPECT_EQ(box->taps, 1) << "the waiting window covered the open message box";
    EXPECT_EQ(stage->taps, 0);

    // The box closed, the wait goes on: nothing behind the waiting window takes a tap.
    manager->Close(1, true);
    TapMiddle();
    EXPECT_EQ(stage->taps, 0);
    EXPECT_EQ(box->taps, 1);

    // A box that opens while the request waits comes in front as well.
    manager->Open(1, None());
    TapMiddle();
    EXPECT_EQ(box->taps, 2);
    RequestWaitCtrl::Instance()->End(RequestWaitKind::Network, 5, 1);
}

// The login again (the disconnection notice's button) closes every window, which opens the login
// window: it shows once. A second showing would start its pop-in and start notices anew and undo
// the page the player has tapped to since.
TEST_F(WaitingWindowOverLayersTest, TheLoginAgainShowsTheLoginWindowOnce)
{
    Ref<TapCountWindow> main = MakeWindow("Wn002", 1);
    Ref<TapCountWindow> login = MakeWindow("Wn101", 1);
    manager->Open(2, None());
    LoginCtrl::SetLoginSceneChange(nullptr);
    CoroutineMgr::Start(LoginCtrl::Instance()->BackToLoginRoutine());
    for (int frame = 0; frame < 5; ++frame)
        UITest::Frame();
    EXPECT_TRUE(login->IsShown());
    EXPECT_FALSE(main->IsShown());
    EXPECT_EQ(login->shows, 1);
    LoginCtrl::Release();
}

// ---- Window 101 ----

using MapSettings = MemorySettingsStore;

class LoginWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UITest::StartEngine();
        RegisterLoginWindowScripts();
        home = NewTestFolder("zorvo-loginwin");
        ASSERT_FALSE(home.empty());
        previousHome = ios::ApplicationHome();
        ios::SetApplicationHome(home);
        SetPlatformSettingsStore(&settings);
        ReleaseAll();
        InputField::SetOnScreenKeyboardEnabled(false);
        auto table = ConfigTables::TextTable::New();
        for (int32_t id : {28072, 28073, 21305, 21306, 20297, 20299, 20301, 20302, 20309, 20304, 21396})
            table->Add(id, String::New("T" + std::to_string(id)));
        ConfigTables::SetTextTable(table);
        ConfigTables::SetServerList({{7, "Red Cliff", "127.0.0.1"}, {3, "Hulao", "127.0.0.1"}});

        canvas = UITest::MakeCanvas("LoginCanvas");
        Ref<GameObject> root = Node("Wn101Login", canvas);
        w = root->AddComponent<LoginWindow>();
        const DefaultControlSprites sprites;
        w->contentRoot = Node("Content", root)->get_transform();
        Ref<GameObject> content = w->contentRoot->get_gameObject();
        w->background = Add<ZorvoEngine::UI::RawImage>("Background", content);
        w->entryPanel = Node("Entry", content);
        w->accountPanel = Node("Account", content);
        w->accountPagePanel = Node("AccountPage", content);
        w->startPanel = Node("Start", content);
        w->formPanel = Node("Form", content);
        w->form = UITest::RectOf(w->formPanel);
        w->labelRectA = UITest::RectOf(Node("LabelsA", w->formPanel));
        w->labelRectB = UITest::RectOf(Node("LabelsB", w->formPanel));
        auto input = [&](const char* name) {
            return Place(DefaultControlFactory::BuildInputField(sprites), name, w->formPanel)->GetComponent<InputField>();
        };
        w->accountInput = input("AccountInput");
        w->passwordInput = input("PasswordInput");
        w->confirmInput = input("ConfirmInput");
        w->mismatchHint = Node("Mismatch", w->formPanel);
        w->infoText = Add<Text>("Info", w->formPanel);
        for (auto [field, name] : std::initializer_list<std::pair<Ref<Text>*, const char*>>{
                 {&w->serverNameA, "ServerA"}, {&w->serverNameB, "ServerB"}, {&w->lastServerText, "LastServer"},
                 {&w->accountLabel, "AccountLabel"}, {&w->passwordLabel, "PasswordLabel"},
                 {&w->confirmLabel, "ConfirmLabel"}, {&w->titleText, "Title"}, {&w->lastAccountText, "LastAccount"},
                 {&w->versionText, "Version"}})
            *field = Add<Text>(name, content);
        w->historyList =
            Place(DefaultControlFactory::BuildDropdown(sprites), "History", w->accountPanel)->GetComponent<ZorvoEngine::UI::Dropdown>();
        w->historyList->get_choices()->Clear();
        w->socialLoginButton = UITest::RectOf(Node("SocialLogin", content));
        w->socialLogoutButton = UITest::RectOf(Node("SocialLogout", content));
        w->extraLoginButton = Node("ExtraLogin", content)->get_transform();
        w->Setup();
        ui.windows[101] = w;
    }
    void TearDown() override
    {
        // The logins the tests started never connect.
        CoroutineMgr::StopAll();
        NetManager::SetAwaitingReply(false);
        if (LoginBackdrop::HasInstance())
            LoginBackdrop::Instance()->Stop();
        UITest::DestroyNow(canvas);
        InputField::SetOnScreenKeyboardEnabled(true);
        ConfigTables::SetTextTable(nullptr);
        ConfigTables::SetServerList({});
        ReleaseAll();
        // A client the window started answers on a later frame: not in the next test.
        ZorvoEngine::SocialPlugin::Reset();
        social::Reset();
        SetPlatformSettingsStore(nullptr);
        ios::SetApplicationHome(previousHome);
        std::filesystem::remove_all(home);
    }
    static void ReleaseAll()
    {
        for (void (*release)() : {&LoginCtrl::Release, &SettingsStore::Release, &PlayerData::Release,
                                  &RequestWaitCtrl::Release, &FacebookLoginCtrl::Release})
            release();
        PlayerData::Hooks() = PlayerHooks{};
    }
    static bool Active(const Ref<GameObject>& go) { return go->get_activeSelf(); }
    template<class C>
    static bool Active(const Ref<C>& c)
    {
        return c->get_gameObject()->get_activeSelf();
    }
    std::vector<int32_t> MessageIds() const
    {
        std::vector<int32_t> ids;
        for (const RecordingGameUi::Message& m : ui.messages)
            ids.push_back(std::stoi(m.text.substr(1)));
        return ids;
    }
    void Type(const Ref<InputField>& field, const std::string& text) { field->set_text(String::New(text)); }

    MapSettings settings;
    std::string home;
    std::string previousHome;
    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<LoginWindow> w;
};

TEST_F(LoginWindowTest, WithoutARememberedAccountTheFirstShowingIsTheStartPageWithTheFirstServer)
{
    PlayerData::Instance()->SetServerId(1);
    LoginCtrl::SetClientVersion("1042");
    w->Show(true);
    EXPECT_TRUE(Active(w->startPanel));
    for (const Ref<GameObject>& hidden : {w->entryPanel, w->accountPanel, w->accountPagePanel, w->formPanel})
        EXPECT_FALSE(Active(hidden));
    // The start page shows the server a login would use: the first listed one for an unlisted id.
    EXPECT_EQ(PlayerData::Instance()->GetServerId(), 7);
    EXPECT_EQ(Str(w->serverNameB->get_text()), "Red Cliff");
    EXPECT_EQ(Str(w->versionText->get_text()), "1042");
    EXPECT_EQ(w->GetPage(), LoginWindow::kPageChoose);
    EXPECT_FALSE(Active(w->historyList)) << "no remembered account to pick";
    // The backdrop pops the panel in after three seconds.
    EXPECT_EQ(w->get_transform()->get_localScale().x, 0.0f);
    Tweening::Tweens::Update(2.9f);
    EXPECT_EQ(w->get_transform()->get_localScale().x, 0.0f);
    Tweening::Tweens::Update(0.4f);
    EXPECT_FLOAT_EQ(w->get_transform()->get_localScale().x, 1.0f);

    w->Show(false);
    EXPECT_EQ(w->GetPage(), 0);
    EXPECT_EQ(w->GetPreviousPage(), 0);
}

// The window shows (and starts the backdrop) before the backdrop behaviour's own start. While the
// backdrop is still loading, that second start must not pop the panel in on its own: the load pops
// it in when it ends, and two pop-ins bring the start notices up twice, the second time over what
// the player has tapped to since. A load stopped half-way leaves the next start to load again.
TEST_F(LoginWindowTest, AStartWhileTheBackdropLoadsLeavesThePopInToTheLoad)
{
    NeverDoneSource source;
    AssetSource::Install(&source);
    AssetMgr::ResetForTests();
    w->Show(true);
    LoginBackdrop::Instance()->Start();
    for (int frame = 0; frame < 5; ++frame)
        UITest::Frame();
    ASSERT_TRUE(LoginBackdrop::Instance()->loaded);
    Tweening::Tweens::Update(2.9f);
    Tweening::Tweens::Update(0.4f);
    EXPECT_EQ(w->get_transform()->get_localScale().x, 0.0f) << "a pop-in ran beside the load";

    CoroutineMgr::StopAll();
    UITest::Frame();
    AssetSource::Install(nullptr);
    AssetMgr::ResetForTests();
    EXPECT_FALSE(LoginBackdrop::Instance()->loaded);
    LoginBackdrop::Instance()->Start();
    Tweening::Tweens::Update(2.9f);
    Tweening::Tweens::Update(0.4f);
    EXPECT_FLOAT_EQ(w->get_transform()->get_localScale().x, 1.0f);
}

// With start pop-up data (a text list with a row) window 58 comes up when the pop-in would begin, the
// login window's content hidden behind it at its full size, so that the panel takes no tap before the
// notices come; without it the panel pops in and the flow stays on the login window.
TEST_F(LoginWindowTest, StartPopupDataHidesTheContentAfterThePopInAndLeadsOnToWindow58)
{
    using Event = RecordingGameUi::WindowEvent;
    for (const bool withData : {false, true})
    {
        ConfigTables::ResetLoadingForTests();
        if (withData)
        {
            auto rows = System::Array<TextListRow>::New(2);
            rows->Data()[0].text = String::New("");
            rows->Data()[1].text = String::New("Notice");
            ConfigTables::FillTextListRows(rows);
        }
        ASSERT_EQ(ConfigTables::GetStartPopupData() != nullptr, withData);
        const int navigated = ui.CountEvents(Event::kNavigate, LoginBackdrop::kStartPopupWindow);
        w->Show(true);
        Tweening::Tweens::Update(2.9f);
        EXPECT_EQ(ui.CountEvents(Event::kNavigate, LoginBackdrop::kStartPopupWindow) - navigated, 0);
        Tweening::Tweens::Update(0.4f);
        EXPECT_FLOAT_EQ(w->get_transform()->get_localScale().x, 1.0f);
        EXPECT_EQ(Active(w->contentRoot), !withData) << withData;
        EXPECT_EQ(ui.CountEvents(Event::kNavigate, LoginBackdrop::kStartPopupWindow) - navigated, withData ? 1 : 0);
        Tweening::Tweens::Update(0.9f);
        EXPECT_EQ(Active(w->contentRoot), !withData) << withData;
        // Once, whatever the rest of the pop-in does.
        EXPECT_EQ(ui.CountEvents(Event::kNavigate, LoginBackdrop::kStartPopupWindow) - navigated, withData ? 1 : 0);
        w->Show(false);
        LoginBackdrop::Instance()->Stop();
    }
    ConfigTables::ResetLoadingForTests();
}

// The login window making way for the role creation (or the game) takes what was opened over it
// along: a quick start that answers after the start notices came, or while the help was open, leaves
// neither under the window that follows.
TEST_F(LoginWindowTest, ClosingItClosesWhatWasOpenedOverIt)
{
    w->Show(true);
    UIManager::Navigate(LoginBackdrop::kStartPopupWindow);
    UIManager::Open(53, {1});
    UIManager::Open(57, {});
    UIManager::Open(116, {0});
    UIManager::Open(2, {});
    w->Show(false);
    for (int32_t id : {57, 58, 53, 116})
        EXPECT_FALSE(ui.IsShown(id)) << id;
    EXPECT_TRUE(ui.IsShown(2)) << "a window not of the login stays";
    EXPECT_TRUE(ui.history.empty());
    LoginBackdrop::Instance()->Stop();
}

TEST_F(LoginWindowTest, ARememberedAccountFillsTheAccountPageAndTheHistoryListsEveryAccount)
{
    SettingsStore* store = SettingsStore::Instance();
    PlayerData::Instance()->SetServerId(3);
    store->RememberAccount(std::string("liubei01"), std::string("secret1"));
    store->RememberAccount(std::string("caocao02"), std::string("secret2"));
    w->Show(true);
    EXPECT_TRUE(Active(w->accountPanel));
    EXPECT_TRUE(Active(w->accountPagePanel));
    EXPECT_FALSE(Active(w->startPanel));
    EXPECT_EQ(Str(w->lastAccountText->get_text()), "caocao02");
    EXPECT_EQ(Str(w->accountInput->get_text()), "caocao02");
    EXPECT_EQ(Str(w->passwordInput->get_text()), "secret2");
    EXPECT_EQ(Str(w->lastServerText->get_text()), "Hulao");
    EXPECT_EQ(PlayerData::Instance()->GetServerId(), 3) << "page 4 keeps the account's server";
    // The label shows the remembered account; the other accounts follow, none of them twice.
    auto choices = w->historyList->get_choices();
    auto labels = [&choices] {
        std::vector<std::string> out;
        for (int32_t i = 0; i < choices->get_Count(); ++i)
            out.push_back(Str((*choices)[i]->get_label()));
        return out;
    };
    EXPECT_EQ(labels(), (std::vector<std::string>{"caocao02", "liubei01"}));

    // Picking the older account makes it the newest and fills the page from it (a list without a
    // stored listener is wired by the window's binding).
    ASSERT_EQ(w->historyList->get_valueChanged()->GetPersistentCount(), 0);
    w->historyList->set_selectedIndex(1);
    EXPECT_EQ(Str(store->GetAccounts()->get_Item(1)->AccountName), "liubei01");
    EXPECT_EQ(Str(w->accountInput->get_text()), "liubei01");
    EXPECT_EQ(Str(w->passwordInput->get_text()), "secret1");
    EXPECT_EQ(w->historyList->get_selectedIndex(), 0);
    EXPECT_EQ(Str(w->historyList->get_captionLabel()->get_text()), "liubei01");
    EXPECT_EQ(labels(), (std::vector<std::string>{"liubei01", "caocao02"}));
    EXPECT_TRUE(Active(w->historyList));

    // The page's Start logs in with the account and password it shows, unchecked.
    w->Submit();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(LoginCtrl::Instance()->Account(), "liubei01");
    EXPECT_EQ(LoginCtrl::Instance()->Password(), "secret1");

    // With its password gone (the form refused and emptied it), Start says so and opens the form.
    LoginCtrl::Release();
    ui.messages.clear();
    Type(w->passwordInput, "");
    w->Submit();
    EXPECT_EQ(MessageIds(), std::vector<int32_t>{28073});
    EXPECT_EQ(w->GetPage(), LoginWindow::kPageAccount);
    EXPECT_EQ(LoginCtrl::Instance()->Account(), "");
}

// After Switch account, the account login's form shows the account its history list's label
// shows, with each remembered account once in the list: a tap on the label's own row (which the
// list does not report, its choice unchanged) leaves a form already filled with that account.
TEST_F(LoginWindowTest, TheAccountLoginAfterSwitchAccountShowsTheLabelsAccountOnce)
{
    SettingsStore* store = SettingsStore::Instance();
    store->RememberAccount(std::string("demo00007#guest"), std::string("secret7"));
    w->Show(true);
    w->OnSwitchAccount();
    EXPECT_TRUE(Active(w->startPanel));
    w->OnAccountLogin();
    EXPECT_EQ(w->GetPage(), LoginWindow::kPageAccount);
    EXPECT_EQ(Str(w->historyList->get_captionLabel()->get_text()), "demo00007#guest");
    EXPECT_EQ(Str(w->accountInput->get_text()), "demo00007#guest");
    EXPECT_EQ(Str(w->passwordInput->get_text()), "secret7");
    auto choices = w->historyList->get_choices();
    ASSERT_EQ(choices->get_Count(), 1) << "the one account is the label's, not listed again";
    EXPECT_EQ(Str((*choices)[0]->get_label()), "demo00007#guest");
    w->historyList->set_selectedIndex(0);
    EXPECT_EQ(Str(w->accountInput->get_text()), "demo00007#guest");
    // Registering opens on empty fields.
    w->OnBack();
    w->OnRegister();
    EXPECT_EQ(Str(w->accountInput->get_text()), "");
    EXPECT_EQ(Str(w->passwordInput->get_text()), "");
}

TEST_F(LoginWindowTest, TheAccountFormChecksEachInputBeforeAnyLoginStarts)
{
    struct Case
    {
        const char* account;
        const char* password;
        int32_t message; // 0: the login starts
        bool accountEmptied;
        bool passwordEmptied;
    };
    const std::string quickStart = std::string("abc123xyz") + "#guest"; // the marker at character 9
    const Case cases[] = {
        {"", "secret1", 28072, false, false},
        {"abcde", "secret1", 28072, true, false},
        {"abcdefghijklmnopqrstu", "secret1", 28072, true, false},
        {"good\xe3\x85\xa4name", "secret1", 28072, false, false}, // filler character
        {" spaced ", "secret1", 28072, false, false},
        {"zhaoyun7", "", 28073, false, false},
        {"zhaoyun7", "short", 21305, false, true},
        {"zhaoyun7", "abcdefghijklmnopqrstu", 21305, false, true},
        {quickStart.c_str(), "secret1", 0, false, false},
        {"ab#qs", "secret1", 0, false, false}, // the suffix skips the account checks too
        {"zhaoyun7", "secret1", 0, false, false},
    };
    w->Show(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.account);
        LoginCtrl::Release();
        ui.messages.clear();
        w->OnAccountLogin();
        ASSERT_EQ(w->GetPage(), LoginWindow::kPageAccount);
        Type(w->accountInput, c.account);
        Type(w->passwordInput, c.password);
        w->Submit();
        if (c.message == 0)
        {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(LoginCtrl::Instance()->Account(), c.account) << "the login started";
        }
        else
        {
            EXPECT_EQ(MessageIds(), std::vector<int32_t>{c.message});
            EXPECT_EQ(LoginCtrl::Instance()->Account(), "");
        }
        EXPECT_EQ(Str(w->accountInput->get_text()).empty(), c.accountEmptied || !*c.account);
        EXPECT_EQ(Str(w->passwordInput->get_text()).empty(), c.passwordEmptied || !*c.password);
        EXPECT_EQ(LoginCtrl::Instance()->IsQuickStartAccount(), c.message == 0 && std::string(c.account) != "zhaoyun7");
    }
}

TEST_F(LoginWindowTest, RegisteringLaysOutThreeInputsAndNeedsAMatchingConfirmation)
{
    w->Show(true);
    w->OnRegister();
    EXPECT_TRUE(w->IsRegisterMode());
    EXPECT_TRUE(Active(w->formPanel));
    EXPECT_TRUE(Active(w->confirmInput));
    EXPECT_EQ(w->form->get_sizeDelta(), (Vector2{840, 420}));
    EXPECT_EQ(w->labelRectB->get_anchoredPosition(), (Vector2{-144, -160}));
    EXPECT_EQ(w->labelRectA->get_sizeDelta(), (Vector2{260, 60}));
    EXPECT_EQ(Str(w->titleText->get_text()), "T20302");
    EXPECT_EQ(Str(w->infoText->get_text()), "T20304");
    // Both password fields show marks.
    EXPECT_EQ(w->passwordInput->get_contentType(), ZorvoEngine::UI::InputContentKind::Masked);
    EXPECT_EQ(w->confirmInput->get_contentType(), ZorvoEngine::UI::InputContentKind::Masked);

    Type(w->accountInput, "a");
    Type(w->passwordInput, "pw");
    Type(w->confirmInput, "pX");
    w->Update();
    EXPECT_TRUE(Active(w->mismatchHint));
    w->Submit();
    EXPECT_EQ(MessageIds(), std::vector<int32_t>{21306});
    EXPECT_EQ(LoginCtrl::Instance()->Account(), "");
    Type(w->confirmInput, "pw");
    w->Update();
    EXPECT_FALSE(Active(w->mismatchHint));
    w->Submit(); // no length limits when registering
    EXPECT_EQ(LoginCtrl::Instance()->Account(), "a");

    // The account form is the smaller layout without the confirmation.
    LoginCtrl::Release();
    w->OnAccountLogin();
    EXPECT_FALSE(w->IsRegisterMode());
    EXPECT_FALSE(Active(w->confirmInput));
    EXPECT_EQ(w->form->get_sizeDelta(), (Vector2{840, 320}));
    EXPECT_EQ(w->labelRectA->get_anchoredPosition(), (Vector2{144, -106}));
    EXPECT_EQ(Str(w->titleText->get_text()), "T20309");
    EXPECT_EQ(Str(w->accountInput->get_text()), "");

    // The read-only layout of an issued account shows it to be kept; the form laid out again masks
    // the password once more.
    w->ShowIssuedCredentials(System::String::New("guest_7"), System::String::New("k3y9"));
    EXPECT_EQ(Str(w->passwordLabel->get_text()), "k3y9");
    EXPECT_EQ(Str(w->accountLabel->get_text()), "guest_7");
    w->LayoutForm(false);
    EXPECT_EQ(w->passwordInput->get_contentType(), ZorvoEngine::UI::InputContentKind::Masked);
}

TEST_F(LoginWindowTest, TheStartButtonKeepsTheStartPageOnlyForTheNextEntry)
{
    w->Show(true);
    Type(w->accountInput, "");
    w->OnStart();
    EXPECT_EQ(w->GetPreviousPage(), LoginWindow::kPageStart);
    EXPECT_EQ(w->GetPage(), LoginWindow::kPageRemembered);
    EXPECT_TRUE(w->KeepsStartPage());
    w->OnBack(); // previous page 3: back to the start page
    EXPECT_EQ(w->GetPage(), LoginWindow::kPageStart);
    EXPECT_FALSE(w->KeepsStartPage());
    EXPECT_EQ(w->GetPreviousPage(), 0);
    w->OnBack(); // previous page 0: the entry page
    EXPECT_EQ(w->GetPage(), LoginWindow::kPageRemembered);
}

TEST_F(LoginWindowTest, TheServerButtonProbesUnderALocalWaitThenOpensTheServerList)
{
    w->Show(true);
    Type(w->accountInput, "");
    ui.Clear();
    w->OnServerList();
    EXPECT_EQ(w->GetPreviousPage(), LoginWindow::kPageChoose);
    // Nothing to probe for an empty account: the wait ends at once and the list opens.
    ASSERT_GE(ui.events.size(), 3u);
    EXPECT_EQ(ui.events[0].kind, Event::kOpen);
    EXPECT_EQ(ui.events[0].id, 3);
    EXPECT_EQ(ui.events.back().kind, Event::kOpen);
    EXPECT_EQ(ui.events.back().id, 116);
    EXPECT_EQ(ui.events.back().params, std::vector<int32_t>{0});
    EXPECT_EQ(RequestWaitCtrl::Instance()->Count(), 0);
    EXPECT_FALSE(RequestWaitCtrl::Instance()->IsLocalWaitActive());
}

TEST_F(LoginWindowTest, TheSocialButtonsShareOneRectangleSizedByTheLayoutFlag)
{
    struct Case
    {
        bool compact;
        bool loggedIn;
    };
    for (const Case c : {Case{true, false}, Case{false, true}})
    {
        SettingsStore::Instance()->loginLayoutFlag = c.compact;
        social::Reset();
        if (c.loggedIn)
        {
            social::Initialize("test");
            social::SetNextLogin({social::Outcome::kSuccess, "fb1", "tok", ""});
            social::LogInWithReadPermissions({});
            social::TakeMessages();
        }
        w->RefreshSocialButtons(true);
        for (const Ref<ZorvoEngine::RectTransform>& r : {w->socialLoginButton, w->socialLogoutButton})
        {
            EXPECT_EQ(r->get_anchoredPosition(), (c.compact ? Vector2{-100, -87} : Vector2{0, -87}));
            EXPECT_EQ(r->get_sizeDelta(), (c.compact ? Vector2{180, 60} : Vector2{380, 60}));
        }
        EXPECT_EQ(Active(w->extraLoginButton), c.compact);
        EXPECT_EQ(Active(w->socialLoginButton), !c.loggedIn);
        EXPECT_EQ(Active(w->socialLogoutButton), c.loggedIn);
        w->RefreshSocialButtons(false);
        EXPECT_FALSE(Active(w->socialLoginButton));
        EXPECT_FALSE(Active(w->socialLogoutButton));
    }
    // Signing out (as every closed connection does) shows the login button again on the shown window.
    social::Reset();
    social::Initialize("test");
    social::SetNextLogin({social::Outcome::kSuccess, "fb1", "tok", ""});
    social::LogInWithReadPermissions({});
    social::TakeMessages();
    LoginWindow::InitSocialClient();
    ui.windows[101] = w;
    w->RefreshSocialButtons(true);
    ASSERT_TRUE(Active(w->socialLogoutButton));
    FacebookLoginCtrl::Instance()->SocialLogOut();
    EXPECT_TRUE(Active(w->socialLoginButton));
    EXPECT_FALSE(Active(w->socialLogoutButton));
    ui.windows.erase(101);
    ZorvoEngine::SocialPlugin::Reset();
    social::Reset();
}
} // namespace
} // namespace Game
