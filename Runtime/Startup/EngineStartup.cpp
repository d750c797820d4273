#include "Runtime/Startup/EngineStartup.h"

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/MessageHandler.h"

namespace
{
bool gClassesStarted = false;

void RunSteps(const std::vector<EngineStartStep>& steps)
{
    for (EngineStartStep step : steps)
        step();
}
}

bool AreEngineClassesStarted() { return gClassesStarted; }

void StartEngine(const EngineStartup& startup)
{
    if (!gClassesStarted)
    {
        gClassesStarted = true;
        RunSteps(startup.registerClasses);
        RegisterAllClasses();
        InitializeAllClasses();
        RunSteps(startup.classesReady);
    }
    if (startup.lastStage == kEngineStartClasses)
        return;

    CreateMessageHandlerTables();
    RunSteps(startup.messageTables);
    if (startup.managerContext)
        InitializeManagerContext();
    RunSteps(startup.beforeInitHooks);
    CallClassInitHooks();
    if (startup.lastStage == kEngineStartInitHooks)
        return;

    CompleteEngineStart();
    RunSteps(startup.started);
}

void CompleteEngineStart()
{
    CallClassPostInitHooks();
    CompleteMessageHandlerTables();
}
