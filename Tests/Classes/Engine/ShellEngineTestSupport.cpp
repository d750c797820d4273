#include "Tests/Classes/Engine/ShellEngineTestSupport.h"

#include <gtest/gtest.h>

#include "Classes/Engine/EngineEntryPoints.h"
#include "Classes/Zorvo/EngineInterface.h"
#include "Runtime/Player/PlatformClock.h"

namespace
{
double ReadClock()
{
    return ShellTestClock();
}

// The cases that start the engine do so in a death-test child. A forked child inherits the GL
// display an earlier case opened (it stays open for the process) but none of the driver's threads,
// and the driver's exit handler then waits for one of them forever. The child starts the program
// afresh instead, however the program is run.
class FreshDeathTestChildren : public ::testing::Environment
{
public:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};
::testing::Environment* const gFreshDeathTestChildren = ::testing::AddGlobalTestEnvironment(new FreshDeathTestChildren());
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
