#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/CallbackArray.h"
#include "Tests/Support/LogCapture.h"

namespace
{
std::vector<int> gCalls;

template<int N>
void Record()
{
    gCalls.push_back(N);
}

template<int... N>
void RegisterAll(CallbackArray& array, std::integer_sequence<int, N...>)
{
    (array.Register(&Record<N>), ...);
}

int gSum = 0;
void AddHandle(int handle)
{
    gSum += handle;
}
}

TEST(CallbackArray, RefusesThe33rdRegistration)
{
    CallbackArray array{};
    gCalls.clear();
    RegisterAll(array, std::make_integer_sequence<int, 32>());
    LogCapture capture;
    array.Register(&Record<32>);
    EXPECT_EQ(array.GetCount(), 32u);
    ASSERT_EQ(capture.Size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "Callback registration failed. Increase kMaxCallback.");
    EXPECT_EQ(capture.Entries()[0].mode, 17);

    array.Invoke();
    ASSERT_EQ(gCalls.size(), 32u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(gCalls[i], i);
}

TEST(CallbackArray, UnregisterKeepsTheOrder)
{
    CallbackArray array{};
    array.Register(&Record<1>);
    array.Register(&Record<2>);
    array.Register(&Record<3>);
    array.Unregister(&Record<2>);
    array.Unregister(&Record<7>); // not registered: nothing happens
    EXPECT_EQ(array.GetCount(), 2u);
    gCalls.clear();
    array.Invoke();
    EXPECT_EQ(gCalls, (std::vector<int>{1, 3}));
}

TEST(CallbackArray, InvokePassesArguments)
{
    CallbackArray& array = GetGlobalCallbacks()[kCallbackSceneHandle];
    array.Register(&AddHandle);
    gSum = 0;
    array.Invoke(5);
    EXPECT_EQ(gSum, 5);
    array.Unregister(&AddHandle);
    EXPECT_EQ(array.GetCount(), 0u);
}

TEST(CallbackArray, ModuleCallbacksAreOneRecord)
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    EXPECT_EQ(&callbacks, &GetModuleCallbacks());
    EXPECT_FALSE(callbacks.done);
}
