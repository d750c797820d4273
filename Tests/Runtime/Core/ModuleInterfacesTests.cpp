#include <gtest/gtest.h>

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Memory/MemoryManager.h"

// A module as the engine's modules are written: its interface class, an implementation and the
// three hooks registered in the module callbacks.
class IPhysics
{
public:
    virtual ~IPhysics() = default;
    virtual int Simulate() = 0;
    virtual void Release() = 0;
};

namespace
{
int gReleased = 0;

class PhysicsModule : public IPhysics
{
public:
    int Simulate() override { return 42; }
    void Release() override { ++gReleased; }
};

void InitializePhysicsModule()
{
    SetIPhysics(ZORVO_NEW(PhysicsModule, kMemPhysics)());
}

void CleanupPhysicsModule()
{
    IPhysics* physics = GetIPhysics();
    physics->Release();
    ZORVO_DELETE(physics, kMemPhysics);
    SetIPhysics(nullptr);
}

void* PassThrough(void* argument)
{
    return argument;
}

int gProjectColorSpace = -1;
bool gLinearSupported = false;
int ProjectColorSpace() { return gProjectColorSpace; }
bool LinearSupported() { return gLinearSupported; }
}

TEST(ModuleInterfaces, SlotsAreEmptyUntilTheModuleInitialisesAndAfterShutdown)
{
    EXPECT_EQ(GetIAnimation(), nullptr);
    EXPECT_EQ(GetIAudio(), nullptr);
    EXPECT_EQ(GetIVRDevice(), nullptr);
    EXPECT_EQ(GetIPhysics(), nullptr);

    ModuleCallbacks callbacks{};
    callbacks.arrays[kModuleCallbackInitialize].Register(&InitializePhysicsModule);
    callbacks.arrays[kModuleCallbackIdentity].Register(&PassThrough);
    callbacks.arrays[kModuleCallbackShutdown].Register(&CleanupPhysicsModule);

    callbacks.arrays[kModuleCallbackInitialize].Invoke();
    IPhysics* first = GetIPhysics();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Simulate(), 42);

    gReleased = 0;
    callbacks.arrays[kModuleCallbackShutdown].Invoke();
    EXPECT_EQ(GetIPhysics(), nullptr);
    EXPECT_EQ(gReleased, 1);

    // Initialising again makes a fresh implementation.
    callbacks.arrays[kModuleCallbackInitialize].Invoke();
    EXPECT_NE(GetIPhysics(), nullptr);
    callbacks.arrays[kModuleCallbackShutdown].Invoke();
    EXPECT_EQ(GetIPhysics(), nullptr);
}

TEST(ModuleInterfaces, ActiveColorSpace)
{
    EXPECT_EQ(GetActiveColorSpace(), -1) << "no player settings yet";
    SetProjectColorSpaceQuery(ProjectColorSpace);
    SetLinearRenderingCapabilityQuery(LinearSupported);

    gProjectColorSpace = -1;
    EXPECT_EQ(GetActiveColorSpace(), -1);
    gProjectColorSpace = 1;
    gLinearSupported = false;
    EXPECT_EQ(GetActiveColorSpace(), 0) << "linear project without the linear capability";
    gLinearSupported = true;
    EXPECT_EQ(GetActiveColorSpace(), 1);
    gProjectColorSpace = 0;
    EXPECT_EQ(GetActiveColorSpace(), 0);

    SetProjectColorSpaceQuery(nullptr);
    SetLinearRenderingCapabilityQuery(nullptr);
}
