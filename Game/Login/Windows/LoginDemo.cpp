#include "Game/Login/Windows/LoginDemo.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/GameGeneric.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Login/Windows/LoginWindow.h"
#include "Game/Login/Windows/RoleCreateWindow.h"
#include "Game/Login/Windows/ServerListWindow.h"
#include "Game/Assets/GameSettings.h"
#include "Game/Foundation/Notices.h"
#include "Game/MainScreen/Window/MainWindowView.h"
#include "Game/Behaviour/StartupState.h"
#include "Game/Bootstrap/GameEntry.h"
#include "Game/Scene/HomeSceneManager.h"
#include "ScriptingAPI/UI/InputField.h"
#include "Game/UI/Demo/DemoInput.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Enumerator.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Dropdown.h"
#include "ScriptingAPI/UI/EventReceivers.h"
#include "ScriptingAPI/UI/EventRecords.h"
#include "ScriptingAPI/UI/EventSystem.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/UIGenerics.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace Game
{
using System::Ref;
using System::String;

namespace
{
// The frames the demo waits for the login window before it gives up.
constexpr int32_t kWaitFrames = 600;
// The quick-start buttons of the entry and start pages.
constexpr const char* kQuickStartButtons[] = {"StartQuickStart", "EntryQuickStart"};

// The frames the demo waits for the main window after the login (the map entry comes first).
constexpr int32_t kMainWaitFrames = 3000;
// Every step of the map entry is done (a move within the same map takes none).
bool MapEntryEnded()
{
    const HomeSceneManager* home = HomeSceneManager::Instance();
    return home->switchStepsTotal > 0 && home->switchStepsDone >= home->switchStepsTotal && home->sceneReady;
}

// The role's name the demonstration types.
constexpr const char* kRoleName = "ZhaoYun";
// The account the server list's probe asks the servers about.
constexpr const char* kProbedAccount = "demo7#guest";
// The login window's button that opens the server list.
constexpr const char* kServerListButton = "StartServerList";
// The main window's button that opens its sub-panel.
constexpr const char* kSubPanelButton = "SubPanelButton";
// The role creation's choice the demonstration taps.
constexpr const char* kChoiceToggle = "ChoiceToggle0";

// A shown control of the window, by its object's name.
template<class T>
Ref<T> Shown(const Ref<ZorvoEngine::GameObject>& root, const char* name)
{
    Ref<T> control = GameGeneric::FindChildComponent<T>(root, name);
    if (IsDead(control.Get()) || !control->get_gameObject()->get_activeInHierarchy())
        return nullptr;
    return control;
}

// A left-button click on the control's object, dispatched as the event system dispatches a tap.
void Tap(const Ref<ZorvoEngine::Component>& control, const char* name)
{
    DemoTap(control->get_gameObject(), name);
}

// Role creation, when the account has none: the first choice, a name, and the create button once
// the intro's input lock has passed.
Ref<System::IEnumerator> CreateRoleRoutine()
{
    Ref<RoleCreateWindow> window;
    for (int32_t frame = 0; frame < kWaitFrames; ++frame)
    {
        window = UIManager::GetWindowAs<RoleCreateWindow>(kWindowCreateRole);
        if (!IsDead(window.Get()) && window->IsShown())
            break;
        if (UIManager::IsShown(kWindowMain))
            co_return; // the account had a role
        co_yield nullptr;
    }
    if (IsDead(window.Get()) || !window->IsShown())
        co_return;
    LogString("Demo: role creation shown");
    const Ref<ZorvoEngine::GameObject> root = window->CachedGameObject();
    // The window starts on the first choice; the demonstration taps it only when it is off.
    if (Ref<ZorvoEngine::UI::Toggle> choice = Shown<ZorvoEngine::UI::Toggle>(root, kChoiceToggle);
        !IsDead(choice.Get()) && !choice->get_checked())
        Tap(Ref<ZorvoEngine::Component>(choice.Get()), kChoiceToggle);
    if (!IsDead(window->nameInput.Get()))
        window->nameInput->set_text(String::New(kRoleName));
    LogString("Demo: role " + std::string(kRoleName) + ", choice " + std::to_string(window->GetChoice()) + ", gender " +
              std::to_string(window->GetGender()));
    Ref<ZorvoEngine::UI::Button> create = window->createButton;
    for (int32_t frame = 0; frame < kWaitFrames && !IsDead(create.Get()) && !create->get_enabled(); ++frame)
        co_yield nullptr;
    if (IsDead(create.Get()))
        co_return;
    Tap(Ref<ZorvoEngine::Component>(create.Get()), "CreateButton");
}

// The first active control of that name under the object (a list's hidden row template is passed over).
template<class T>
Ref<T> ActiveNamed(const Ref<ZorvoEngine::GameObject>& root, const char* name)
{
    Ref<System::Array<Ref<T>>> all = root->GetComponentsInSelfAndChildren<T>(false);
    for (int32_t i = 0; all.Get() != nullptr && i < all->GetLength(); ++i)
        if (Ref<T> c = all->Data()[i]; !IsDead(c.Get()) && c->get_gameObject()->get_name()->ToUtf8() == name)
            return c;
    return nullptr;
}

// The login window's account history: the list box's remembered accounts (its first item is the
// label that shows the chosen one).
std::string HistoryText(const Ref<LoginWindow>& login)
{
    if (IsDead(login.Get()) || IsDead(login->historyList.Get()))
        return "no list box";
    const Ref<ZorvoEngine::UI::DropdownOptions> choices = login->historyList->get_choices();
    std::string text = std::to_string(choices.Get() ? std::max(choices->get_Count() - 1, 0) : 0) + " accounts";
    for (int32_t i = 1; choices.Get() != nullptr && i < choices->get_Count(); ++i)
    {
        const Ref<String> label = (*choices)[i]->get_label();
        text += (i == 1 ? ": " : ", ") + (label.Get() ? label->ToUtf8() : std::string());
    }
    return text;
}

// A run after an earlier login opens the login window on the remembered account. The
// demonstration switches to the account form, taps its history list box open (saved as
// Screenshot-history.png), taps the remembered account in the list, which fills the form, and goes
// back to the start page, from where the run goes on as the first run does.
Ref<System::IEnumerator> HistoryRoutine(Ref<LoginWindow> login)
{
    const Ref<ZorvoEngine::GameObject> root = login->CachedGameObject();
    LogString("Demo: remembered account \"" + DemoTextOf(login->lastAccountText) + "\"");
    for (const char* name : {"AccountSwitch", "StartAccountLogin"})
    {
        Ref<ZorvoEngine::UI::Button> button = Shown<ZorvoEngine::UI::Button>(root, name);
        if (IsDead(button.Get()))
        {
            LogString(std::string("Demo: the login window shows no ") + name);
            co_return;
        }
        Tap(Ref<ZorvoEngine::Component>(button.Get()), name);
        co_yield nullptr;
    }
    // Switching the account forgot the form's inputs: the list box holds the remembered accounts.
    login->FillHistory();
    Ref<ZorvoEngine::UI::Dropdown> list = login->historyList;
    if (IsDead(list.Get()) || !list->get_gameObject()->get_activeInHierarchy())
    {
        LogString("Demo: the account form shows no history list");
        co_return;
    }
    Tap(Ref<ZorvoEngine::Component>(list.Get()), "HistoryList");
    // The list fades in.
    for (int32_t frame = 0; frame < 30; ++frame)
        co_yield nullptr;
    const int32_t rows = list->ListItems()->get_Count();
    std::string labels;
    for (int32_t i = 0; i < rows; ++i)
        if (Ref<ZorvoEngine::UI::DropdownListItem> item = (*list->ListItems())[i]; !IsDead(item.Get()))
            labels += (i == 0 ? "" : ", ") + DemoTextOf(item->m_Text);
    LogString("Demo: history list " + std::string(IsDead(list->ListInstance().Get()) ? "closed" : "open") + ", " +
              std::to_string(rows) + " rows: " + labels);
    ZorvoEngine::Application::CaptureScreenshot(String::New(DemoScreenshotName("Screenshot-history.png")), 0);
    co_yield nullptr;
    co_yield nullptr;
    // The list's first row repeats its label; the remembered accounts follow.
    if (rows > 1)
        if (Ref<ZorvoEngine::UI::DropdownListItem> item = (*list->ListItems())[1]; !IsDead(item.Get()) && !IsDead(item->m_Toggle.Get()))
            Tap(Ref<ZorvoEngine::Component>(item->m_Toggle.Get()), "HistoryItem1");
    for (int32_t frame = 0; frame < 30 && !IsDead(list->ListInstance().Get()); ++frame)
        co_yield nullptr;
    LogString("Demo: history picked \"" + DemoTextOf(list->get_captionLabel()) + "\", list " +
              (IsDead(list->ListInstance().Get()) ? "closed" : "open") + ", account input \"" +
              (IsDead(login->accountInput.Get()) ? std::string() : login->accountInput->get_text()->ToUtf8()) + "\"");
    if (Ref<ZorvoEngine::UI::Button> back = Shown<ZorvoEngine::UI::Button>(root, "FormBack"); !IsDead(back.Get()))
        Tap(Ref<ZorvoEngine::Component>(back.Get()), "FormBack");
    co_yield nullptr;
}

bool Active(const Ref<ZorvoEngine::GameObject>& root, const char* name)
{
    Ref<ZorvoEngine::Transform> t = ActiveNamed<ZorvoEngine::Transform>(root, name);
    return !IsDead(t.Get());
}

// The server list: the login window's server button probes the servers and opens window 116,
// whose first slot names the server and shows its probe mark; the list is saved as
// Screenshot-servers.png and the slot tapped, which picks the server and closes the list.
Ref<System::IEnumerator> ServerListRoutine(Ref<LoginWindow> login)
{
    Ref<ZorvoEngine::UI::Button> open = Shown<ZorvoEngine::UI::Button>(login->CachedGameObject(), kServerListButton);
    if (IsDead(open.Get()))
        co_return;
    // The servers are probed for an account: the demonstration types one the server knows.
    if (!IsDead(login->accountInput.Get()))
        login->accountInput->set_text(String::New(kProbedAccount));
    Tap(Ref<ZorvoEngine::Component>(open.Get()), kServerListButton);
    Ref<Win116View> list;
    for (int32_t frame = 0; frame < kWaitFrames; ++frame)
    {
        list = UIManager::GetWindowAs<Win116View>(Win116Ctrl::kWindowId);
        if (!IsDead(list.Get()) && list->IsShown())
            break;
        co_yield nullptr;
    }
    if (IsDead(list.Get()) || !list->IsShown())
    {
        LogString("Demo: the server list never showed");
        co_return;
    }
    co_yield nullptr;
    co_yield nullptr;
    const Ref<ZorvoEngine::GameObject> root = list->CachedGameObject();
    Ref<ZorvoEngine::UI::Text> name = ActiveNamed<ZorvoEngine::UI::Text>(root, "ServerName0");
    LogString("Demo: server list shown: \"" + DemoTextOf(name) + "\", state " + (Active(root, "ServerState0") ? "shown" : "hidden") +
              ", probe mark " + (Active(root, "ServerMark0") ? "shown" : "hidden") + ", second slot " +
              (Active(root, "ServerSlot1") ? "shown" : "hidden"));
    ZorvoEngine::Application::CaptureScreenshot(String::New(DemoScreenshotName("Screenshot-servers.png")), 0);
    co_yield nullptr;
    co_yield nullptr;
    if (Ref<ZorvoEngine::UI::Button> slot = ActiveNamed<ZorvoEngine::UI::Button>(root, "ServerSlot0"); !IsDead(slot.Get()))
        Tap(Ref<ZorvoEngine::Component>(slot.Get()), "ServerSlot0");
    for (int32_t frame = 0; frame < kWaitFrames && list->IsShown(); ++frame)
        co_yield nullptr;
    co_yield nullptr;
    LogString("Demo: server list closed, server \"" + DemoTextOf(login->serverNameB) + "\"");
    // The server page shows no panel once its list has closed: the demonstration goes back to the
    // start page through the window's start handler, as the new player it is (no account typed).
    if (!IsDead(login->accountInput.Get()))
        login->accountInput->set_text(String::New(u""));
    login->OnStart();
    co_yield nullptr;
}

// The main window after the map entry: its player panel is logged and the screen saved as
// Screenshot.png; a run that quits at the main window ends there.
Ref<System::IEnumerator> MainWindowRoutine()
{
    Ref<MainWindowView> main;
    bool loadingSaved = false;
    for (int32_t frame = 0; frame < kMainWaitFrames; ++frame)
    {
        // Half-way through the map entry the loading window's bar is saved as Screenshot-loading.png.
        if (!loadingSaved && UIManager::IsShown(kWindowLoading) && HomeSceneManager::Instance()->switchStepsDone >= 3)
        {
            loadingSaved = true;
            ZorvoEngine::Application::CaptureScreenshot(String::New(DemoScreenshotName("Screenshot-loading.png")), 0);
        }
        // The map entry shows the main window under the loading window; the demo waits for the map.
        main = UIManager::GetWindowAs<MainWindowView>(kWindowMain);
        if (!IsDead(main.Get()) && main->IsShown() && MapEntryEnded() && !UIManager::IsShown(kWindowLoading))
            break;
        co_yield nullptr;
    }
    if (IsDead(main.Get()) || !main->IsShown() || UIManager::IsShown(kWindowLoading))
    {
        LogString("Demo: the main window never showed (stage " + std::to_string(StartupState::loadStage) + ", loading window " +
                  (UIManager::IsShown(kWindowLoading) ? "up)" : "down)"));
        co_return;
    }
    // The side menu's slide ends before the screen is saved.
    for (int32_t frame = 0; frame < 30; ++frame)
        co_yield nullptr;
    // The login window's history list box now holds the account the role creation issued.
    if (Ref<LoginWindow> login = UIManager::GetWindowAs<LoginWindow>(kWindowLogin); !IsDead(login.Get()))
    {
        login->FillHistory();
        LogString("Demo: account history after the login: " + HistoryText(login));
        // Picking the listed account makes it the remembered one and shows it on the list's label.
        if (!IsDead(login->historyList.Get()) && login->historyList->get_choices()->get_Count() > 1)
        {
            login->historyList->set_selectedIndex(1);
            LogString("Demo: account history picked \"" + DemoTextOf(login->historyList->get_captionLabel()) + "\", item " +
                      std::to_string(login->historyList->get_selectedIndex()));
        }
    }
    LogString("Demo: main window shown: " + DemoTextOf(main->nameText) + ", level " + DemoTextOf(main->levelText) + ", power " +
              DemoTextOf(main->powerText) + ", map \"" + DemoTextOf(main->mapText) + "\"" +
              (UIManager::IsShown(kWindowWaiting) ? ", waiting window up" : ""));
    // The sub-panel's arrow button opens the panel with the further entries.
    if (Ref<ZorvoEngine::UI::Button> arrow = Shown<ZorvoEngine::UI::Button>(main->CachedGameObject(), kSubPanelButton);
        !IsDead(arrow.Get()))
    {
        Tap(Ref<ZorvoEngine::Component>(arrow.Get()), kSubPanelButton);
        co_yield nullptr;
        co_yield nullptr;
        LogString(std::string("Demo: sub-panel ") + (main->IsSubPanelOpen() ? "open" : "closed"));
    }
    if (UIManager::IsShown(kWindowWaiting))
        RequestWaitCtrl::Instance()->LogPending();
    // A run that goes on after the main window (the role windows' walk) saves it as Screenshot-main.png
    // and leaves Screenshot.png to the end of that walk.
    StartupUi::Routine after = std::exchange(StartupUi::DemoAfterMap, nullptr);
    ZorvoEngine::Application::CaptureScreenshot(String::New(DemoScreenshotName(after ? "Screenshot-main.png" : "Screenshot.png")), 0);
    co_yield nullptr;
    co_yield nullptr;
    if (after)
        co_yield CoroutineMgr::Start(after()).Coroutine();
    if (GameSettings::demoQuit == "main")
    {
        LogString(after ? "Demo: role windows walked, quitting" : "Demo: main window shown, quitting");
        BundleManager::Quit();
    }
}
} // namespace

Ref<System::IEnumerator> LoginDemoRoutine()
{
    Ref<LoginWindow> login;
    for (int32_t frame = 0; frame < kWaitFrames; ++frame)
    {
        login = UIManager::GetWindowAs<LoginWindow>(kWindowLogin);
        if (!IsDead(login.Get()) && login->IsShown())
            break;
        co_yield nullptr;
    }
    if (IsDead(login.Get()) || !login->IsShown())
    {
        LogString("Demo: the login window never showed");
        co_return;
    }
    // The backdrop pops the window in from nothing after a moment: the screen is saved once it is whole.
    for (int32_t frame = 0; frame < kWaitFrames && login->CachedTransform()->get_localScale().x < 1.0f; ++frame)
        co_yield nullptr;
    co_yield nullptr;
    LogString("Demo: login window shown on page " + std::to_string(login->GetPage()) + ", server \"" +
              DemoTextOf(login->serverNameB) + "\", account history " + HistoryText(login));
    ZorvoEngine::Application::CaptureScreenshot(String::New(DemoScreenshotName("Screenshot-login.png")), 0);
    co_yield nullptr;
    co_yield nullptr;
    // A remembered account shows its page.
    if (Active(login->CachedGameObject(), "AccountPagePanel"))
        co_yield CoroutineMgr::Start(HistoryRoutine(login)).Coroutine();
    co_yield CoroutineMgr::Start(ServerListRoutine(login)).Coroutine();
    const Ref<ZorvoEngine::GameObject> root = login->CachedGameObject();
    for (const char* name : kQuickStartButtons)
    {
        Ref<ZorvoEngine::UI::Button> button = Shown<ZorvoEngine::UI::Button>(root, name);
        if (IsDead(button.Get()))
            continue;
        Tap(Ref<ZorvoEngine::Component>(button.Get()), name);
        CoroutineMgr::Start(CreateRoleRoutine());
        CoroutineMgr::Start(MainWindowRoutine());
        co_return;
    }
    LogString("Demo: the login window shows no quick-start button");
}
} // namespace Game
