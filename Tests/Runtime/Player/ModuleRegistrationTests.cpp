#include <gtest/gtest.h>

#include "Tests/Support/FreshProcess.h"

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Player/ModuleRegistration.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::vector<std::string> gEvents;

void ModuleARegistration() {}
void ModuleAInitialize() { gEvents.push_back("A init"); }
void ModuleACleanup() { gEvents.push_back("A cleanup"); }
void ModuleBRegistration() {}
void ModuleBInitialize() { gEvents.push_back("B init"); }
void ModuleBCleanup() { gEvents.push_back("B cleanup"); }
void AfterRegistration(ModuleCallbacks* callbacks)
{
    gEvents.push_back(callbacks == &GetModuleCallbacks() ? "after (record)" : "after (other)");
}

void RegisterModuleA()
{
    gEvents.push_back("A registers");
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.arrays[kModuleCallbackIdentity].Register(&ModuleARegistration);
    callbacks.arrays[kModuleCallbackInitialize].Register(&ModuleAInitialize);
    callbacks.arrays[kModuleCallbackShutdown].Register(&ModuleACleanup);
    callbacks.arrays[kModuleCallbackFirstWalk].Register(&AfterRegistration);
}
void RegisterModuleB()
{
    gEvents.push_back("B registers");
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    callbacks.arrays[kModuleCallbackIdentity].Register(&ModuleBRegistration);
    callbacks.arrays[kModuleCallbackInitialize].Register(&ModuleBInitialize);
    callbacks.arrays[kModuleCallbackShutdown].Register(&ModuleBCleanup);
}
void RegisterClassesA() { gEvents.push_back("A classes"); }

class ModuleRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModuleRegistrationForTests();
        GetModuleCallbacks() = ModuleCallbacks{};
        gEvents.clear();
    }
    void TearDown() override
    {
        ResetModuleRegistrationForTests();
        GetModuleCallbacks() = ModuleCallbacks{};
    }
};

struct Counted
{
    Counted() { ++constructed; }
    ~Counted() { ++destroyed; }
    static inline int constructed = 0;
    static inline int destroyed = 0;
    int value = 7;
};
}

TEST_F(ModuleRegistrationTest, RegistrationRunsOnceAndInitialiseCallbacksEveryTime)
{
    AddModuleCallbackRegistration(&RegisterModuleA);
    AddModuleCallbackRegistration(&RegisterModuleB);
    InitializeModules(GetModuleCallbacks());
    InitializeModules(GetModuleCallbacks());
    CleanupModules(GetModuleCallbacks());
    std::vector<std::string> expected = {"A registers", "B registers", "after (record)", "A init", "B init",
                                         "A init", "B init", "A cleanup", "B cleanup"};
    EXPECT_EQ(gEvents, expected);
    EXPECT_TRUE(GetModuleCallbacks().done);
    EXPECT_EQ(GetModuleCallbacks().arrays[kModuleCallbackIdentity].GetCount(), 2u);
}

TEST_F(ModuleRegistrationTest, ClassRegistrationListRunsOnDemand)
{
    AddModuleClassRegistration(&RegisterClassesA);
    RegisterModuleClasses();
    EXPECT_EQ(gEvents, std::vector<std::string>{"A classes"});
}

TEST_F(ModuleRegistrationTest, RecordIsZeroBeforeAnyRegistration)
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    EXPECT_FALSE(callbacks.done);
    for (const CallbackArray& array : callbacks.arrays)
        EXPECT_EQ(array.GetCount(), 0u);
}

TEST_F(ModuleRegistrationTest, ThirtyThirdStepIsRefused)
{
    LogCapture capture;
    for (int i = 0; i < 33; ++i)
        AddModuleClassRegistration(&RegisterClassesA);
    EXPECT_EQ(capture.Count("Callback registration failed. Increase kMaxCallback."), 1);
    RegisterModuleClasses();
    EXPECT_EQ(gEvents.size(), 32u);
}

TEST(RuntimeStatic, ModesDecideWhenTheObjectIsCreated)
{
    // The objects are statics of this function: made once per process.
    ZORVO_RUN_IN_FRESH_PROCESS();
    Counted::constructed = 0;
    static RuntimeStatic<Counted> now("Player", "now", kRuntimeStaticCreateNow);
    EXPECT_EQ(Counted::constructed, 1);
    EXPECT_NE(now.GetIfCreated(), nullptr);

    static RuntimeStatic<Counted> onInit("Player", "onInit", kRuntimeStaticCreateOnInit);
    static RuntimeStatic<Counted> onFirstUse("Player", "an object name longer than thirty-one characters",
                                             kRuntimeStaticCreateOnFirstUse);
    EXPECT_EQ(onInit.GetIfCreated(), nullptr);
    RunInitializers();
    EXPECT_NE(onInit.GetIfCreated(), nullptr);
    EXPECT_EQ(onFirstUse.GetIfCreated(), nullptr);
    EXPECT_EQ(onFirstUse.Get().value, 7);
    EXPECT_EQ(&onFirstUse.Get(), onFirstUse.GetIfCreated());
    EXPECT_EQ(Counted::constructed, 3);
    EXPECT_EQ(std::strlen(onFirstUse.GetEntry().objectName), 31u);
    EXPECT_STREQ(onFirstUse.GetEntry().areaName, "Player");
}
