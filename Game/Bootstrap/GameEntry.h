#pragma once
// The game's entry behaviour: on wake it sets up the edition and points the game's clocks and
// loaders at the engine; on start it registers the network handlers and runs the start-up routine;
// every frame it pumps the connection and dispatches what arrived; on quit it logs out.

#include "Game/Behaviour/GameBehaviour.h"
#include "Platform/Managed/Enumerator.h"

#include <functional>

namespace Game
{
class AssetSource;

class GameEntry : public MonoSingleton<GameEntry>
{
    ZORVO_CLASS(GameEntry, MonoSingleton<GameEntry>)

    using StartupFactory = std::function<System::Ref<System::IEnumerator>()>;

    // Engine messages.
    void Awake();
    void Start();
    void Update();
    void OnApplicationQuit();

    // Starts the start-up routine (again) through the routine runner.
    static void RestartStartup();
    // The start-up routine of the game (the login flow installs it); none by default.
    static void SetStartupRoutine(StartupFactory factory);
    // The engine's asset source the bootstrap installs when none is installed yet (the player
    // sets it before the first scene loads).
    static void SetDefaultAssetSource(AssetSource* source);
    static int32_t StartupRuns() { return s_StartupRuns; }

private:
    static inline StartupFactory s_Startup;
    static inline AssetSource* s_DefaultSource = nullptr;
    static inline int32_t s_StartupRuns = 0;
};
} // namespace Game
