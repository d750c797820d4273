// The memory manager's life in one process: bootstrap before set-up, set-up by the main thread,
// owner search across the phases, and shutdown back to the bootstrap allocator.
#include <gtest/gtest.h>

#include "Tests/Support/FreshProcess.h"

#include <cstring>
#include <string>

#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Taken during static initialisation, before anyone set the manager up.
void* g_StaticBlock = ZORVO_MALLOC(kMemString, 48);

std::string OwnerName(const void* ptr)
{
    BaseAllocator* owner = GetMemoryManager().FindOwner(ptr);
    return owner ? owner->GetName() : "none";
}
}

TEST(MemoryBootstrap, FromBootstrapThroughServiceToShutdown)
{
    ZORVO_RUN_IN_FRESH_PROCESS();
    MemoryManager& manager = GetMemoryManager();
    ASSERT_FALSE(manager.IsInService());
    ASSERT_NE(g_StaticBlock, nullptr);
    EXPECT_EQ(OwnerName(g_StaticBlock), "ALLOC_FALLBACK");
    EXPECT_EQ(std::string(manager.GetAllocatorForLabel(kMemTexture)->GetName()), "ALLOC_FALLBACK");
    void* early = ZORVO_MALLOC(kMemTempAlloc, 64);
    EXPECT_EQ(OwnerName(early), "ALLOC_FALLBACK");
    memcpy(early, "early", 6);

    manager.ThreadInitialize(0);
    ASSERT_TRUE(manager.IsInService());
    EXPECT_EQ(manager.GetThreadTempAllocator()->GetReservedBytes(), 1024u * 1024); // the main thread's stack

    // blocks from before set-up are found by the owner search (bootstrap after the listed ones)
    BaseAllocator* bootstrap = manager.GetBootstrapAllocator();
    int bootstrapCount = bootstrap->GetAllocationCount();
    ZORVO_FREE(kMemString, g_StaticBlock);
    EXPECT_EQ(bootstrap->GetAllocationCount(), bootstrapCount - 1);
    void* moved = ZORVO_REALLOC(kMemTempAlloc, early, 128);
    EXPECT_STREQ((char*)moved, "early");
    EXPECT_EQ(OwnerName(moved), "ALLOC_DEFAULT"); // the thread stack does not hold it: moved under label 0
    ZORVO_FREE(kMemTempAlloc, moved);

    void* survivor = ZORVO_MALLOC(kMemTexture, 32);
    EXPECT_EQ(OwnerName(survivor), "ALLOC_GFX");

    // shutdown: the main thread's cleanup takes the manager out of service
    manager.ThreadCleanup();
    EXPECT_FALSE(manager.IsInService());
    EXPECT_EQ(manager.GetAllocatorCount(), 0);
    EXPECT_EQ(manager.GetThreadTempAllocator(), nullptr);
    void* late = ZORVO_MALLOC(kMemTexture, 32);
    EXPECT_EQ(OwnerName(late), "ALLOC_FALLBACK");
    ZORVO_FREE(kMemTexture, late);

    // a block of an allocator that is gone is claimed by nobody and ignored without a message
    LogCapture capture;
    EXPECT_EQ(OwnerName(survivor), "none");
    ZORVO_FREE(kMemTexture, survivor);
    EXPECT_EQ(capture.Size(), 0u);

    // and a second ThreadInitialize does not set the allocators up again
    manager.ThreadInitialize(0);
    EXPECT_FALSE(manager.IsInService());
}

// The block left over from the shut-down allocators is leaked on purpose.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
