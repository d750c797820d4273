#include "Tools/HeadlessSim/HeadlessSim.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/FrameTimeSource.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"

namespace
{
HeadlessSimClock gClock;

class SimFrameTime : public FrameTimeSource
{
public:
    double GetFixedTime() override { return gClock.time; }
    double GetFrameTime() override { return gClock.time; }
    double GetActiveTime() override { return gClock.time; }
    int GetFrameCount() override { return gClock.frame; }
    float GetDeltaTime() override { return gClock.delta; }
};

class SimGameClock : public Game::GameClock::Source
{
public:
    float Time() override { return static_cast<float>(gClock.time); }
    float RealTime() override { return static_cast<float>(gClock.time); }
    float DeltaTime() override { return gClock.delta; }
};
} // namespace

void StartHeadlessSim(const HeadlessSimOptions& options)
{
    gClock.delta = options.frameSeconds;
    EngineStartup startup;
    // The home scene's camera rig and sun are made whatever the simulation: their classes are there.
    startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterPlayerClassImplementations,
                               &RegisterMonoClasses,     &RegisterCameraClass,     &RegisterLightClass,
                               &RegisterGUIClasses};
    startup.registerClasses.insert(startup.registerClasses.end(), options.extraClasses.begin(),
                                   options.extraClasses.end());
    startup.managerContext = false;
    startup.started = {&ZorvoEngine::RegisterAllInternalCalls, [] { InitializeScriptingRuntime(); }};
    ::StartEngine(startup);
    SetManagerInSlot(kDelayedCallManager, ProduceObject(ClassID_DelayedCallManager, 0, kMemBaseObject, 0));
    ::Object* tags = ProduceObject(ClassID_TagManager, 0, kMemBaseObject, 0);
    tags->ResetToDefaults();
    SetManagerInSlot(kTagManager, tags);
    static SimFrameTime frameTime;
    static SimGameClock gameClock;
    SetFrameTimeSource(&frameTime);
    Game::GameClock::SetSource(&gameClock);
}

HeadlessSimClock& GetHeadlessSimClock()
{
    return gClock;
}

void HeadlessSimFrame()
{
    gClock.frame += 1;
    gClock.time += gClock.delta;
    DelayedCallManager* calls = GetDelayedCallManager();
    calls->Update(4);
    GetFixedBehaviourManager().Update();
    calls->Update(1);
    GetBehaviourManager().Update();
    calls->Update(2);
    GetLateBehaviourManager().Update();
    calls->Update(2);
    calls->Update(32);
}

void HeadlessSimPumpNetwork()
{
    Game::NetManager::PumpReceive();
    if (Game::NetManager::Queue())
        Game::PacketIO::DispatchQueued(*Game::NetManager::Queue());
}
