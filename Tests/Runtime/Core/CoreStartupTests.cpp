// Start-up and shutdown of the registered core services, in their own process.
#include <gtest/gtest.h>

#include "Tests/Support/FreshProcess.h"

#include "Runtime/Core/BlockPool.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/PluginInterfaceRegistry.h"
#include "Runtime/Utilities/InitAndCleanup.h"

namespace
{
int gDeviceEvents = 0;
void OnDeviceEvent(int eventType)
{
    gDeviceEvents += eventType;
}
}

TEST(CoreStartup, PluginInterfacesAndGlobalPoolsFollowTheRegistry)
{
    ZORVO_RUN_IN_FRESH_PROCESS();
    const ZorvoInterfaceGUID other = {1, 2};
    EXPECT_EQ(GetPluginInterface(kZorvoGraphicsGUID), nullptr);

    RunInitializers();
    IZorvoInterfaces& interfaces = GetZorvoInterfaces();
    ASSERT_NE(interfaces.GetInterface, nullptr);
    auto* graphics = static_cast<IZorvoGraphics*>(interfaces.GetInterface(kZorvoGraphicsGUID));
    ASSERT_NE(graphics, nullptr);
    EXPECT_EQ(graphics->GetRenderer(), 4);
    EXPECT_EQ(interfaces.GetInterface(other), nullptr);

    // The first registration of an identifier stays.
    int replacement = 0;
    interfaces.RegisterInterface(kZorvoGraphicsGUID, &replacement);
    EXPECT_EQ(interfaces.GetInterface(kZorvoGraphicsGUID), graphics);
    interfaces.RegisterInterface(other, &replacement);
    EXPECT_EQ(interfaces.GetInterface(other), &replacement);
    // Identifiers differing only in the low half are different.
    EXPECT_EQ(interfaces.GetInterface(ZorvoInterfaceGUID{kZorvoGraphicsGUID.high, 0}), nullptr);

    graphics->RegisterDeviceEventCallback(OnDeviceEvent);
    EXPECT_EQ(GetGlobalCallbacks()[kCallbackPluginDeviceEvent].GetCount(), 1u);
    GetGlobalCallbacks()[kCallbackPluginDeviceEvent].Invoke(3);
    EXPECT_EQ(gDeviceEvents, 3);
    graphics->UnregisterDeviceEventCallback(OnDeviceEvent);
    EXPECT_EQ(GetGlobalCallbacks()[kCallbackPluginDeviceEvent].GetCount(), 0u);

    BlockPool* pool = ZORVO_NEW(BlockPool, kMemPoolAlloc)(true, "mempoolalloc", 32, 0x8000, kMemPoolAlloc, 16);
    ASSERT_NE(pool->AllocateBlock(), nullptr);
    BlockPool::RegisterGlobal(pool);

    RunCleanups(); // destroys and frees the registered pool, frees the interface map
    EXPECT_EQ(GetPluginInterface(kZorvoGraphicsGUID), nullptr);
}
