#include "Tools/Content/PlayerEngine.h"

#include "Classes/Engine/EngineEntryPoints.h"
#include "Classes/Engine/ShellServicesInstall.h"
#include "Classes/Services/ServicesClasses.h"
#include "Game/Bootstrap/GameEntry.h"
#include "Game/Chat/Windows/ChatWindowScripts.h"
#include "Game/Formation/Views/FormationWindowScripts.h"
#include "Game/Login/Windows/LoginWindowScripts.h"
#include "Game/BagWindows/BagWindowScripts.h"
#include "Game/MainScreen/Scripts/MainScreenScripts.h"
#include "Game/Module15/Views/Module15WindowScripts.h"
#include "Game/Module4/Views/GuideWindowScripts.h"
#include "Game/PlayerGroup/Views/PlayerGroupWindowScripts.h"
#include "Game/Module3/Views/BoardWindow.h"
#include "Game/Module3/Views/CollectionWindow.h"
#include "Game/Module3/Views/FlyingIconWindow.h"
#include "Game/Module3/Views/HandInWindow.h"
#include "Game/Module3/Views/RoleSlotWindow.h"
#include "Game/Module3/Views/TierPanelWindow.h"
#include "Game/Module3/Views/Win133Window.h"
#include "Game/Module3/Views/Win91Window.h"
#include "Game/Module3/Views/DrawWindow.h"
#include "Game/Module3Panels/Views/EnhanceMenuWindow.h"
#include "Game/Module3Panels/Views/EnhanceWindow.h"
#include "Game/Module3Panels/Views/GiveUpWindow.h"
#include "Game/Module3Panels/Views/ShopWindow.h"
#include "Game/Roles/Scripts/RoleWindowScripts.h"
#include "Game/SignIn/Views/SignInWindowScripts.h"
#include "Game/UI/Windows/UiScripts.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "Tools/SampleData/SampleScripts.h"

void RegisterPlayerScriptClasses()
{
    RegisterSampleScripts();
    Game::RegisterGameScripts();
    Game::Ui::RegisterUiScripts();
    Game::RegisterLoginWindowScripts();
    Game::RegisterRoleWindowScripts();
    Game::RegisterBagWindowScripts();
    Game::RegisterFormationWindowScripts();
    Game::RegisterChatWindowScripts();
    Game::RegisterGuideWindowScripts();
    Game::RegisterMainScreenScripts();
    Game::RegisterSignInWindowScripts();
    Game::RegisterModule15WindowScripts();
    Game::RegisterPlayerGroupWindowScripts();
    Game::RegisterShopWindowScripts();
    Game::RegisterModule3WindowScripts();
    Game::RegisterCollectionWindowScripts();
    Game::RegisterFlyingIconWindowScripts();
    Game::RegisterTierPanelWindowScripts();
    Game::RegisterCraftWindowScripts();
    Game::RegisterEvolveWindowScripts();
    Game::RegisterHandInWindowScripts();
    Game::RegisterRoleSlotWindowScripts();
    Game::RegisterBoardWindowScripts();
    Game::RegisterGiveUpWindowScripts();
    Game::RegisterEnhanceMenuWindowScripts();
    Game::RegisterEnhanceWindowScripts();
}

void StartContentPlayerEngine(int argc, const char** argv)
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // The script classes the player program registers, then the player's engine start.
    RegisterPlayerScriptClasses();
    RegisterServicesClassImplementations();
    EngineInitRuntime(argc, argv);
    ZorvoEngine::RegisterAllInternalCalls();
    InstallShellServices();
    InitializeScriptingRuntime();
    CreatePersistentManager();
    InitializeEngine();
    // The script manager the player loads from its data, with the assemblies the content names; its
    // load looks the engine's script classes up again, now that every native class is registered.
    MonoManager* mono = static_cast<MonoManager*>(ProduceObject(ClassID_MonoManager, 0, kMemBaseObject, kCreateObjectDefault));
    mono->ResetToDefaults();
    mono->m_AssemblyNames = {"ZorvoEngine.dll", "ZorvoEngine.UI.dll", "Assembly-CSharp.dll", "Assembly-CSharp-firstpass.dll"};
    SetManagerInSlot(kMonoManager, mono);
    mono->PostLoad(kPostLoadLoadedFromFile);
}
