#include "Tests/Runtime/Animation/AnimationTestClock.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"

namespace
{
double gVirtualTime = 0;
double ReadVirtualTime() { return gVirtualTime; }
} // namespace

void StartAnimationTestEngine(std::initializer_list<EngineStartStep> moreClasses)
{
    LogCapture capture;
    SetPlatformTimeQuery(&ReadVirtualTime);
    EngineStartup startup;
    startup.registerClasses = {&RegisterTransformClass, &RegisterTagManagerClass, &RegisterPlayerClassImplementations,
                               &RegisterAnimationClasses};
    startup.registerClasses.insert(startup.registerClasses.end(), moreClasses);
    startup.managerContext = false;
    StartEngine(startup);
    ::Object* tags = ProduceObject(ClassID_TagManager, 0, kMemBaseObject, 0);
    tags->ResetToDefaults();
    SetManagerInSlot(kTagManager, tags);
    SetManagerInSlot(kTimeManager, CreateGameManagerFromCode(ClassID_TimeManager));
    GetTimeManager().Update(); // the first frame keeps time 0
    gVirtualTime += 0.02;
    GetTimeManager().Update(); // and the next one takes the default step
}

void AnimationTestRun(double seconds)
{
    while (seconds > 1e-9)
    {
        const double step = seconds < 0.05 ? seconds : 0.05;
        gVirtualTime += step;
        seconds -= step;
        GetTimeManager().Update();
        if (PlayerLoopHook hook = GetPlayerLoopCallbacks().animationUpdate)
            hook();
    }
}

void AnimationTestPlayerFrame(double seconds, int fixedSteps)
{
    gVirtualTime += seconds;
    GetTimeManager().Update();
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    auto run = [](PlayerLoopHook hook) {
        if (hook != nullptr)
            hook();
    };
    run(hooks.directorBeginFrame);
    for (int i = 0; i < fixedSteps; ++i)
    {
        run(hooks.directorFixedBegin);
        run(hooks.directorStage0);
        run(hooks.directorStage1);
    }
    run(hooks.directorStage3);
    run(hooks.animationUpdate);
    run(hooks.directorStage4);
}

double AnimationTestNow() { return GetTimeManager().GetCurTime(); }
