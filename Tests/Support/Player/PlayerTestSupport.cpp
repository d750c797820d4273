#include "Tests/Support/Player/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Startup/EngineStartup.h"

namespace
{
double gVirtualTime = 0;
double ReadVirtualTime() { return gVirtualTime; }

class PlayerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        SetPlatformTimeQuery(&ReadVirtualTime);
        EngineStartup startup;
        startup.registerClasses = {&RegisterPlayerClassImplementations};
        StartEngine(startup);
    }
};

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new PlayerEnvironment());
}

void SetVirtualTime(double seconds) { gVirtualTime = seconds; }
void AdvanceVirtualTime(double seconds) { gVirtualTime += seconds; }
double GetVirtualTime() { return gVirtualTime; }

void ClearManagerSlot(int slot)
{
    Object* old = GetManagerPtrFromSlot(slot);
    if (old != nullptr)
        DeleteObject(old);
    SetManagerInSlot(slot, nullptr);
}

Object* InstallManager(int slot, int classID)
{
    ClearManagerSlot(slot);
    Object* manager = CreateGameManagerFromCode(classID);
    SetManagerInSlot(slot, manager);
    return manager;
}
