#include "Game/Bootstrap/GameEntry.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/GameClock.h"
#include "Game/Config/RegionSettings.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/Notices.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Login/LoginCtrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Platform/Managed/ClassInfo.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"

namespace Game
{
using namespace System;

void GameEntry::Awake()
{
    BuildConfig::Init();
    // Routine deadlines and the step budget run on the engine's time from here on.
    GameClock::InstallEngineClock();
    if (!AssetSource::IsInstalled() && s_DefaultSource != nullptr)
        AssetSource::Install(s_DefaultSource);
    BundleManager::Hooks& hooks = BundleManager::GetHooks();
    hooks.restartStartup = [] { GameEntry::RestartStartup(); };
    if (!hooks.quit)
        hooks.quit = [] { ZorvoEngine::Application::Quit(); };
    if (!hooks.openUrl)
        hooks.openUrl = [](const Ref<String>& url) { ZorvoEngine::Application::OpenURL(url); };
}

void GameEntry::Start()
{
    NetManager::RegisterHandlers();
    RestartStartup();
}

void GameEntry::Update()
{
    NetManager::PumpReceive();
    if (NetMessageQueue* queue = NetManager::Queue())
        PacketIO::DispatchQueued(*queue);
    ConfigTables::RefreshServerTime();
}

void GameEntry::OnApplicationQuit()
{
    if (NetManager::IsConnected())
        LoginCtrl::SendLogout();
    NetManager::Shutdown();
}

void GameEntry::RestartStartup()
{
    if (!s_Startup)
        return;
    Ref<IEnumerator> routine = s_Startup();
    if (routine.Get() == nullptr)
        return;
    ++s_StartupRuns;
    CoroutineMgr::Start(routine);
}

void GameEntry::SetStartupRoutine(StartupFactory factory) { s_Startup = std::move(factory); }
void GameEntry::SetDefaultAssetSource(AssetSource* source) { s_DefaultSource = source; }

ZORVO_DEFINE_CLASS_IN(GameEntry, "Assembly-CSharp.dll", "", "GameEntry")
{
    ZORVO_METHOD(Awake);
    ZORVO_METHOD_SIG(Start, void());
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnApplicationQuit);
}
} // namespace Game
