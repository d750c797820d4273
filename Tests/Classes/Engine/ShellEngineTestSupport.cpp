#include "Tests/Classes/Engine/ShellEngineTestSupport.h"

#include "Classes/Engine/EngineEntryPoints.h"
#include "Classes/Zorvo/EngineInterface.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameManager.h"
#include "Runtime/Player/PlatformClock.h"

namespace
{
// The graphics settings belong to the graphics layer; start-up only needs the manager to exist.
class StandInGraphicsSettings : public GlobalGameManager
{
public:
    explicit StandInGraphicsSettings(int label) : GlobalGameManager(label) {}
    int GetClassID() const override { return ClassID_GraphicsSettings; }
    static Object* ProduceInstance(int label, int) { return ConstructObject<StandInGraphicsSettings>(label); }
};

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
    const ClassInfo* graphicsSettings = FindClassInfo(ClassID_GraphicsSettings);
    if (graphicsSettings == nullptr || graphicsSettings->factory == nullptr)
        SetClassImplementation(ClassID_GraphicsSettings, &StandInGraphicsSettings::ProduceInstance,
                               int(sizeof(StandInGraphicsSettings)));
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
