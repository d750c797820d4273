#include "Tests/Classes/Engine/ShellEngineTestSupport.h"

#include "Classes/Engine/EngineEntryPoints.h"
#include "Classes/Zorvo/EngineInterface.h"
#include "Runtime/Player/PlatformClock.h"

namespace
{
double ReadClock()
{
    return ShellTestClock();
}
}

double& ShellTestClock()
{
    static double clock = 0;
    return clock;
}

void StartShellEngineForTests(const std::string& dataFolder, void (*beforeStart)())
{
    SetPlatformTimeQuery(&ReadClock);
    if (beforeStart != nullptr)
        beforeStart();
    static const char* argv[] = {"player", "-batchmode"};
    EngineInitRuntime(2, argv);
    InstallEngineShellEngine();
    EngineUpdateSurfaceSize(1024, 768, 3);
    EngineStartNoGraphicsWithDataFolder(dataFolder, dataFolder + "/..");
    EngineStartGraphics();
    EngineLoadFirstScene();
}

void RunShellFrameForTests()
{
    ShellTestClock() += 1.0 / 60.0;
    GetShellEngine().RunFrame();
}
