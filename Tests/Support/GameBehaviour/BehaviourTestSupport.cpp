#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

#include "Platform/Managed/Runtime.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/DelayedCallManager.h"
#include "Runtime/ObjectModel/FrameTimeSource.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "ScriptingAPI/Bindings/InternalCallRegistry.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ObjectModel/BehaviourFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace BehaviourTest
{
namespace
{
class EngineClock : public FrameTimeSource
{
public:
    double GetFixedTime() override { return TheClock().frameTime; }
    double GetFrameTime() override { return TheClock().frameTime; }
    double GetActiveTime() override { return TheClock().frameTime; }
    int GetFrameCount() override { return TheClock().frame; }
    float GetDeltaTime() override { return TheClock().delta; }
};

class GameClockSource : public Game::GameClock::Source
{
public:
    float Time() override { return static_cast<float>(TheClock().frameTime); }
    float RealTime() override { return TheClock().realTime; }
    float DeltaTime() override { return TheClock().delta; }
};

class Environment : public ::testing::Environment
{
public:
    void SetUp() override { StartEngine(); }
};
::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new Environment());
} // namespace

std::vector<void (*)()>& ExtraRegistrations()
{
    static std::vector<void (*)()> registrations;
    return registrations;
}

bool AddClassRegistration(void (*registration)())
{
    ExtraRegistrations().push_back(registration);
    return true;
}

void StartEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    LogCapture capture;
    EngineStartup startup;
    startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterPlayerClassImplementations,
                               &RegisterMonoClasses};
    for (void (*registration)() : ExtraRegistrations())
        startup.registerClasses.push_back(registration);
    startup.managerContext = false;
    startup.started = {&ZorvoEngine::RegisterAllInternalCalls, [] { InitializeScriptingRuntime(); }};
    ::StartEngine(startup);
    ::Object* manager = ProduceObject(ClassID_DelayedCallManager, 0, kMemBaseObject, 0);
    SetManagerInSlot(kDelayedCallManager, manager);
    ::Object* tags = ProduceObject(ClassID_TagManager, 0, kMemBaseObject, 0);
    tags->ResetToDefaults();
    SetManagerInSlot(kTagManager, tags);
    static EngineClock engineClock;
    static GameClockSource gameClock;
    SetFrameTimeSource(&engineClock);
    Game::GameClock::SetSource(&gameClock);
}

Clock& TheClock()
{
    static Clock clock;
    return clock;
}

void AdvanceClock(double dt)
{
    Clock& clock = TheClock();
    clock.frame += 1;
    clock.frameTime += dt;
    clock.realTime += static_cast<float>(dt);
    clock.delta = static_cast<float>(dt);
}

void Frame(double dt)
{
    AdvanceClock(dt);
    BehaviourFrame::Run(1, [] {});
}

void Frames(int n)
{
    for (int i = 0; i < n; ++i)
        Frame();
}

void FramesFor(float seconds)
{
    TheClock().delta = 0.05f;
    for (float t = 0; t < seconds; t += 0.05f)
        Frame(0.05);
}
bool ReachedFromStatics(const System::Object* object)
{
    std::vector<System::Object*> live;
    auto collect = [](System::Object** objects, int32_t count, void* userData) {
        auto* out = static_cast<std::vector<System::Object*>*>(userData);
        out->insert(out->end(), objects, objects + count);
    };
    System::LivenessState* state = System::LivenessCalculationBegin(nullptr, 1 << 16, collect, &live);
    System::LivenessCalculationFromStatics(state);
    System::LivenessCalculationEnd(state);
    return std::find(live.begin(), live.end(), object) != live.end();
}
} // namespace BehaviourTest
