#include "Game/Login/Windows/LoginWindowScripts.h"

#include "Game/Battle/BattleScene.h"
#include "Game/Behaviour/StartupState.h"
#include "Game/Bootstrap/GameEntry.h"
#include "Game/Bootstrap/LoginStages/LoginStages.h"
#include "Game/Bootstrap/MapSwitch.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/Login/IntroFlow.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Login/Windows/HeadDisplayLayer.h"
#include "Game/Login/Windows/StartNoticeWindow.h"
#include "Game/UI/GameUi.h"
#include "Game/Login/Windows/HelpWindow.h"
#include "Game/Login/Windows/LoadingWindow.h"
#include "Game/Login/Windows/LoginWindow.h"
#include "Game/Login/Windows/RoleCreateWindow.h"
#include "Game/Login/Windows/ServerListWindow.h"
#include "Game/Login/Windows/SettingsWindow.h"
#include "Game/Login/Windows/TimedNoticeWindow.h"
#include "Game/Login/Windows/WaitingWindow.h"
#include "Game/MainScreen/Window/MainWindowView.h"

namespace Game
{
void RegisterLoginWindowScripts()
{
    WaitingWindow::StaticClass();
    Win4View::StaticClass();
    HeadDisplayItem::StaticClass();
    HeadDisplayLayerView::StaticClass();
    Win53View::StaticClass();
    Win54View::StaticClass();
    Win57Cell::StaticClass();
    Win57View::StaticClass();
    // The help topics are built from the help table as it loads.
    Win57Ctrl::InstallHooks();
    Win58View::StaticClass();
    Win58Cell::StaticClass();
    LoginWindow::StaticClass();
    RoleCreateWindow::StaticClass();
    Win116Slot::StaticClass();
    Win116Cell::StaticClass();
    Win116View::StaticClass();
    MainWindowView::StaticClass();
    MapSwitch::resetLoginStages = [] {
        if (IntroStage::HasInstance())
            IntroStage::Instance()->Clear();
        if (LoginBackdrop::HasInstance())
            LoginBackdrop::Instance()->Stop();
    };
    // The stages' view of windows 101 and 102.
    LoginStageWindows& stageWindows = GetLoginStageWindows();
    stageWindows.isLoginWindow = [](UIWindow& window) { return System::As<LoginWindow>(Ref<System::Object>(&window)).Get() != nullptr; };
    stageWindows.hideLoginPanel = [](UIWindow& window) {
        if (Ref<LoginWindow> login = System::As<LoginWindow>(Ref<System::Object>(&window)))
            login->HideContent();
    };
    Win58View::ShowLoginPanel() = [] {
        if (Ref<LoginWindow> login = UIManager::GetWindowAs<LoginWindow>(kWindowLogin); !IsDead(login.Get()))
            login->ShowContent();
    };
    stageWindows.isWindow102 = [](UIWindow& window) { return System::As<RoleCreateWindow>(Ref<System::Object>(&window)).Get() != nullptr; };
    stageWindows.refreshWindow102 = [](UIWindow& window, uint8_t option) {
        if (Ref<RoleCreateWindow> roles = System::As<RoleCreateWindow>(Ref<System::Object>(&window)))
            roles->ShowCredentials(option != 0);
    };
    IntroFlow::playIntro = &IntroStage::PlayStoryAndOpenWindow102;
    IntroFlow::refreshAccountWindow = &IntroStage::RefreshWindow102;
    // The loading window's bar reads the start-up stage, the downloads and the map entry's steps.
    if (!LoadingSources::Stage.Installed())
        LoadingSources::Stage = [] { return int32_t(int8_t(StartupState::loadStage)); };
    if (!LoadingSources::Fill.Installed())
        LoadingSources::Fill = [](LoadingInputs& in) {
            in.downloadA = in.downloadB = AssetMgr::DownloadProgress();
            in.homeScene = HomeSceneManager::Instance()->GetSwitchProgress();
            in.battleScene = BattleScene::HasInstance() ? BattleScene::Instance()->loadProgress : 0.0f;
        };
}
} // namespace Game
