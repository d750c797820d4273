#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Memory/StackAllocator.h"
#include "Runtime/Memory/TempString.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Tests/Support/LogCapture.h"

namespace
{
MemoryManager& Manager()
{
    return GetMemoryManager();
}

std::string OwnerName(const void* ptr)
{
    BaseAllocator* owner = Manager().FindOwner(ptr);
    return owner ? owner->GetName() : "none";
}

constexpr size_t kImpossibleSize = size_t(1) << 62;
}

TEST(MemoryManager, InServiceAfterMainThreadInitialize)
{
    EXPECT_TRUE(Manager().IsInService());
    EXPECT_TRUE(Manager().AllocatorsCreated());
}

TEST(MemoryManager, LabelsRouteToTheirAllocators)
{
    struct Case
    {
        MemLabelIdentifier label;
        const char* allocator;
    };
    const Case cases[] = {
        {kMemDefault, "ALLOC_DEFAULT"},        {kMemString, "ALLOC_DEFAULT"},      {kMemTempOverflow, "ALLOC_DEFAULT"},
        {kMemTexture, "ALLOC_GFX"},            {kMemVertexData, "ALLOC_GFX"},      {kMemDynamicGeometry, "ALLOC_GFX"},
        {kMemBatchedGeometry, "ALLOC_GFX"},    {kMemShader, "ALLOC_DEFAULT"},      {kMemBaseObject, "ALLOC_GAMEOBJECT"},
        {kMemProfiler, "ALLOC_PROFILER"},      {kMemMemoryProfilerString, "ALLOC_PROFILER"},
        {kMemNewDelete, "IOS new_delete"},     {kMemTempJobAlloc, "ALLOC_TEMP_JOB"}, {kMemTempAlloc, "ALLOC_TEMP_THREAD"},
    };
    for (const Case& c : cases)
    {
        void* ptr = AllocateWithLabel(64, 16, c.label, 0, __FILE__, __LINE__);
        ASSERT_NE(ptr, nullptr);
        EXPECT_EQ(OwnerName(ptr), c.allocator) << GetMemLabelName(c.label);
        EXPECT_EQ(Manager().GetAllocatorForLabel(c.label)->GetName(), std::string(c.allocator)) << GetMemLabelName(c.label);
        FreeWithLabel(ptr, c.label);
    }
}

TEST(MemoryManager, ZeroSizeAndAlignmentRounding)
{
    void* ptr = ZORVO_MALLOC(kMemUtility, 0);
    ASSERT_NE(ptr, nullptr);
    EXPECT_EQ(Manager().FindOwner(ptr)->GetPtrSize(ptr), 1u);
    ZORVO_FREE(kMemUtility, ptr);

    struct Case
    {
        int requested;
        uintptr_t served;
    };
    for (Case c : {Case{1, 16}, Case{4, 16}, Case{8, 16}, Case{16, 16}, Case{17, 32}, Case{64, 64}, Case{256, 256}})
    {
        for (int i = 0; i < 8; ++i)
        {
            void* block = ZORVO_MALLOC_ALIGNED(kMemDefault, 24 + i, c.requested);
            EXPECT_EQ((uintptr_t)block % c.served, 0u) << c.requested;
            // the aligned header records the gap the served alignment needed
            EXPECT_EQ(AlignedHeader::GetSize(block), (size_t)(24 + i));
            ZORVO_FREE(kMemDefault, block);
        }
    }
}

TEST(MemoryManager, FreeWithWrongLabelStillFreesThroughTheOwner)
{
    BaseAllocator* gfx = Manager().GetAllocatorForLabel(kMemTexture);
    int before = gfx->GetAllocationCount();
    void* ptr = ZORVO_MALLOC(kMemTexture, 100);
    EXPECT_EQ(gfx->GetAllocationCount(), before + 1);
    ZORVO_FREE(kMemSerialization, ptr); // ALLOC_DEFAULT does not claim it; the owner search does
    EXPECT_EQ(gfx->GetAllocationCount(), before);

    // a block of the job allocator freed with the thread-temporary label
    void* job = ZORVO_MALLOC(kMemTempJobAlloc, 100);
    ZORVO_FREE(kMemTempAlloc, job);
    EXPECT_EQ(Manager().GetAllocatorForLabel(kMemTempJobAlloc)->GetUsedBytes(), 0u);

    // and the reverse: an ALLOC_DEFAULT block freed with the job label goes to the owner search
    BaseAllocator* defaults = Manager().GetAllocatorForLabel(kMemDefault);
    int defaultsBefore = defaults->GetAllocationCount();
    void* plain = ZORVO_MALLOC(kMemDefault, 40);
    ZORVO_FREE(kMemTempJobAlloc, plain);
    EXPECT_EQ(defaults->GetAllocationCount(), defaultsBefore);
}

TEST(MemoryManager, UnclaimedPointerIsLoggedAndLeftAlone)
{
    LogCapture capture;
    alignas(16) char local[64] = {1, 2, 3};
    FreeWithLabel(local, kMemString);
    FreeWithLabel(local + 16, kMemTempJobAlloc);
    FreeWithLabel(local, kMemTempAlloc);
    ASSERT_EQ(capture.Size(), 3u);
    EXPECT_TRUE(capture.ContainsSubstring("Freeing memory that no allocator owns"));
    EXPECT_EQ(capture.Entries()[0].mode, 1);
    EXPECT_EQ(local[1], 2);
    EXPECT_EQ(ZORVO_REALLOC(kMemDefault, local, 200), nullptr);
}

TEST(MemoryManager, FailedAllocationWithNullOptionIsSilent)
{
    LogCapture capture;
    EXPECT_EQ(ZORVO_MALLOC_NULL(kMemTexture, kImpossibleSize), nullptr);
    EXPECT_EQ(AllocateWithLabel(kImpossibleSize, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory, "", 0), nullptr);
    EXPECT_EQ(capture.Size(), 0u);
    EXPECT_EQ(capture.ConsoleText(), "");
}

TEST(MemoryManager, OutOfMemoryReportNamesLabelSiteAndAllocators)
{
    struct Case
    {
        MemLabelIdentifier label;
        const char* name;
    };
    for (Case c : {Case{kMemTexture, "Texture"}, Case{kMemTempAlloc, "TempAlloc"}, Case{kMemSerialization, "Serialization"}})
    {
        LogCapture capture;
        EXPECT_EQ(AllocateWithLabel(kImpossibleSize, 8, c.label, 0, "Runtime/Graphics/Texture.cpp", 77), nullptr);
        ASSERT_EQ(capture.Size(), 1u);
        CapturedLogEntry entry = capture.Entries()[0];
        EXPECT_EQ(entry.mode, 0x8011);
        std::string expectedStart = std::string("Could not allocate memory: System out of memory!\n"
                                                "Trying to allocate: 4611686018427387904B with 16 alignment. MemoryLabel: ") +
                                    c.name + "\nAllocation happend at: Line:77 in Runtime/Graphics/Texture.cpp\nMemory overview\n\n[ ALLOC_DEFAULT ] used: ";
        EXPECT_EQ(entry.message.substr(0, expectedStart.size()), expectedStart);
        EXPECT_EQ(capture.ConsoleText().substr(0, entry.message.size()), entry.message); // printed as well
        // allocators in list order
        size_t at = 0;
        for (const char* name : {"[ ALLOC_DEFAULT ]", "[ ALLOC_TEMP_JOB ]", "[ IOS new_delete ]", "[ ALLOC_GAMEOBJECT ]", "[ ALLOC_GFX ]", "[ ALLOC_PROFILER ]"})
        {
            size_t found = entry.message.find(name, at);
            ASSERT_NE(found, std::string::npos) << name;
            at = found;
        }
        EXPECT_EQ(entry.message.find("ALLOC_FALLBACK"), std::string::npos);
        EXPECT_EQ(entry.message.back(), '\n');
    }
}

TEST(MemoryManager, OverviewLineFormat)
{
    TempString text;
    Manager().AppendMemoryOverview(text);
    BaseAllocator* first = Manager().GetAllocator(0);
    std::string expected = FormatString("Memory overview\n\n[ ALLOC_DEFAULT ] used: %zuB | peak: %zuB | reserved: %zuB \n", first->GetUsedBytes(),
                                        first->GetPeakUsedBytes(), first->GetReservedBytes());
    EXPECT_EQ(text.str().substr(0, expected.size()), expected);
    EXPECT_EQ(Manager().GetAllocatorCount(), 6);
}

TEST(MemoryManager, ReallocateRules)
{
    // null allocates, size 0 frees
    void* ptr = ZORVO_REALLOC(kMemUtility, nullptr, 32);
    ASSERT_NE(ptr, nullptr);
    EXPECT_EQ(OwnerName(ptr), "ALLOC_DEFAULT");
    memset(ptr, 0x5A, 32);
    ptr = ZORVO_REALLOC(kMemUtility, ptr, 4000);
    ASSERT_NE(ptr, nullptr);
    EXPECT_EQ(((unsigned char*)ptr)[31], 0x5A);
    EXPECT_EQ(ZORVO_REALLOC(kMemUtility, ptr, 0), nullptr);
    EXPECT_EQ(Manager().FindOwner(ptr), nullptr);

    // a block that belongs to another allocator moves over with its contents
    void* texture = ZORVO_MALLOC(kMemTexture, 48);
    memcpy(texture, "texture bytes", 14);
    void* moved = ZORVO_REALLOC(kMemBaseObject, texture, 96);
    EXPECT_EQ(OwnerName(moved), "ALLOC_GAMEOBJECT");
    EXPECT_STREQ((const char*)moved, "texture bytes");
    EXPECT_EQ(Manager().FindOwner(texture) == nullptr || texture == moved, true);
    ZORVO_FREE(kMemBaseObject, moved);
}

TEST(MemoryManager, TemporaryBlockGrownPastTheStackMovesWithItsContents)
{
    void* temp = ZORVO_MALLOC(kMemTempAlloc, 64);
    EXPECT_EQ(OwnerName(temp), "ALLOC_TEMP_THREAD");
    memcpy(temp, "on the stack", 13);
    void* grown = ZORVO_REALLOC(kMemTempAlloc, temp, 4 * 1024 * 1024);
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ((const char*)grown, "on the stack");
    EXPECT_NE(OwnerName(grown), "none");
    ZORVO_FREE(kMemTempAlloc, grown);
    EXPECT_EQ(Manager().GetThreadTempAllocator()->GetUsedBytes(), 0u);
}

TEST(MemoryManager, TempAllocFromAThreadWithoutStackUsesDefault)
{
    BaseAllocator* defaults = Manager().GetAllocatorForLabel(kMemDefault);
    std::string owner;
    bool available = true;
    int countDuring = 0, countAfter = 0, before = 0;
    std::thread worker([&] {
        before = defaults->GetAllocationCount();
        available = Manager().GetThreadTempAllocator()->IsAvailable();
        void* ptr = ZORVO_MALLOC(kMemTempAlloc, 128);
        owner = OwnerName(ptr);
        countDuring = defaults->GetAllocationCount();
        ZORVO_FREE(kMemTempAlloc, ptr);
        countAfter = defaults->GetAllocationCount();
    });
    worker.join();
    EXPECT_FALSE(available);
    EXPECT_EQ(owner, "ALLOC_DEFAULT");
    EXPECT_EQ(countDuring, before + 1);
    EXPECT_EQ(countAfter, before);
}

TEST(MemoryManager, ThreadStackLifecycle)
{
    size_t reservedBefore = Manager().GetThreadTempAllocator()->GetReservedBytes();
    size_t during = 0;
    std::string owner;
    std::thread worker([&] {
        Manager().ThreadInitialize(0);
        during = Manager().GetThreadTempAllocator()->GetReservedBytes();
        void* ptr = ZORVO_MALLOC(kMemTempAlloc, 128);
        owner = OwnerName(ptr);
        ZORVO_FREE(kMemTempAlloc, ptr);
        Manager().ThreadCleanup();
    });
    worker.join();
    EXPECT_EQ(owner, "ALLOC_TEMP_THREAD");
    EXPECT_EQ(during, reservedBefore + 65536);
    EXPECT_EQ(Manager().GetThreadTempAllocator()->GetReservedBytes(), reservedBefore);
    EXPECT_TRUE(Manager().IsInService()); // only the main thread's cleanup shuts down
}

namespace
{
struct Tracked
{
    static int live;
    int value;
    explicit Tracked(int v) : value(v) { ++live; }
    virtual ~Tracked() { --live; }
};
int Tracked::live = 0;

struct Second
{
    virtual ~Second() {}
    int other = 5;
};
struct Derived : Tracked, Second
{
    Derived() : Tracked(3) {}
};
}

TEST(MemoryManager, NewAndDeleteWithLabel)
{
    BaseAllocator* gameObjects = Manager().GetAllocatorForLabel(kMemBaseObject);
    int before = gameObjects->GetAllocationCount();
    Tracked* object = ZORVO_NEW(Tracked, kMemBaseObject)(42);
    EXPECT_EQ(object->value, 42);
    EXPECT_EQ(Tracked::live, 1);
    EXPECT_EQ(gameObjects->GetAllocationCount(), before + 1);
    ZORVO_DELETE(object, kMemBaseObject);
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(gameObjects->GetAllocationCount(), before);

    // deleting through a second base frees the block the object started at
    Second* second = ZORVO_NEW(Derived, kMemBaseObject)();
    ZORVO_DELETE(second, kMemBaseObject);
    EXPECT_EQ(Tracked::live, 0);
    EXPECT_EQ(gameObjects->GetAllocationCount(), before);
    ZORVO_DELETE((Tracked*)nullptr, kMemBaseObject);
}

TEST(MemoryManager, CustomAllocatorSlots)
{
    StackAllocator custom(4096, "ALLOC_CUSTOM");
    MemLabelIdentifier label = Manager().AddCustomAllocator(&custom);
    EXPECT_EQ(label, 115);
    void* ptr = AllocateWithLabel(100, 16, label, 0, "", 0);
    EXPECT_EQ(Manager().GetAllocatorForLabel(label), &custom);
    EXPECT_EQ(custom.GetAllocationCount(), 1);
    EXPECT_GE(Manager().GetTotalReservedMemory(), custom.GetReservedBytes() + Manager().GetAllocatorForLabel(0)->GetReservedBytes());
    FreeWithLabel(ptr, label);
    EXPECT_EQ(custom.GetAllocationCount(), 0);

    {
        LogCapture capture;
        EXPECT_EQ(AllocateWithLabel(kImpossibleSize, 16, label, 0, "", 3), nullptr);
        EXPECT_TRUE(capture.ContainsSubstring("MemoryLabel: Custom\n"));
    }
    Manager().RemoveCustomAllocator(label);
    EXPECT_EQ(Manager().GetAllocatorForLabel(label), nullptr);

    // an empty custom slot is a caller error: logged, served by label Default
    LogCapture capture;
    void* fallback = AllocateWithLabel(10, 16, 200, 0, "", 0);
    EXPECT_EQ(OwnerName(fallback), "ALLOC_DEFAULT");
    EXPECT_TRUE(capture.Contains("Memory label 200 has no allocator; MemoryLabel Default used instead"));
    FreeWithLabel(fallback, 200);
}

TEST(MemoryManager, GlobalOperatorNewUsesNewDeleteLabel)
{
#if ZORVO_REPLACE_GLOBAL_NEW
    int* value = new int(7);
    EXPECT_EQ(OwnerName(value), "IOS new_delete");
    delete value;
    EXPECT_EQ(Manager().FindOwner(value) == nullptr || OwnerName(value) != "IOS new_delete", true);
    std::string text(200, 'x');
    EXPECT_EQ(OwnerName(text.data()), "IOS new_delete");
    struct alignas(64) Wide
    {
        char bytes[64];
    };
    Wide* wide = new Wide();
    EXPECT_EQ((uintptr_t)wide % 64, 0u);
    delete wide;
#else
    GTEST_SKIP() << "global operator new is the C library's in this build";
#endif
}
