#pragma once
// The engine's one start-up sequence. The player's start-up, the player programs, every test
// environment and every benchmark start the engine here; each hands in its own registration steps.
//
//   1. registerClasses   class implementations handed to the registry    (once per process)
//      RegisterAllClasses, InitializeAllClasses
//   2. classesReady      what needs the class table: internal calls,     (once per process)
//                        converters, extra class data
//      -- lastStage kEngineStartClasses stops here --
//      CreateMessageHandlerTables
//   3. messageTables     extra message handlers, services the init hooks use
//      InitializeManagerContext (unless managerContext is false)
//   4. beforeInitHooks   modules, screen manager, ...
//      CallClassInitHooks
//      -- lastStage kEngineStartInitHooks stops here; CompleteEngineStart() runs the rest later --
//      CallClassPostInitHooks, CompleteMessageHandlerTables
//   5. started           scripting runtime, the managers a test needs
//
// Stages 1 and 2 run in the first StartEngine of a process only: classes register once. The later
// stages run on every call (the player restarts the engine after a shutdown).

#include <vector>

using EngineStartStep = void (*)();

enum EngineStartStage
{
    kEngineStartClasses,   // classes registered and initialised, nothing else
    kEngineStartInitHooks, // message tables created and class init hooks run (graphics not yet up)
    kEngineStartComplete,  // post-init hooks run and message tables complete
};

struct EngineStartup
{
    std::vector<EngineStartStep> registerClasses;
    std::vector<EngineStartStep> classesReady;
    std::vector<EngineStartStep> messageTables;
    std::vector<EngineStartStep> beforeInitHooks;
    std::vector<EngineStartStep> started;
    EngineStartStage lastStage = kEngineStartComplete;
    bool managerContext = true;
};

void StartEngine(const EngineStartup& startup);
// The part a start-up that stopped at kEngineStartInitHooks runs once graphics are up.
void CompleteEngineStart();
// True once the classes of this process are registered and initialised.
bool AreEngineClassesStarted();
