#include <gtest/gtest.h>

#include "Runtime/Core/HandleAllocator.h"

TEST(HandleAllocator, GenerationsInvalidateFreedHandles)
{
    HandleAllocator handles(kMemUtility);
    uint32_t first = handles.Allocate();
    EXPECT_EQ(first, 0x01000001u);
    EXPECT_TRUE(handles.IsValid(first));
    handles.Free(first);
    uint32_t second = handles.Allocate();
    EXPECT_EQ(second, 0x02000001u);
    EXPECT_FALSE(handles.IsValid(first));
    EXPECT_TRUE(handles.IsValid(second));
    EXPECT_FALSE(handles.IsValid(0));
    EXPECT_FALSE(handles.IsValid(0x01000040u)) << "an index beyond the slots";
}

TEST(HandleAllocator, FreedIndexesAreReusedLastFirst)
{
    HandleAllocator handles(kMemUtility);
    uint32_t a = handles.AllocateIndex();
    uint32_t b = handles.AllocateIndex();
    uint32_t c = handles.AllocateIndex();
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_EQ(c, 3u);
    handles.Free(a);
    handles.Free(c);
    EXPECT_EQ(handles.AllocateIndex(), 3u);
    EXPECT_EQ(handles.AllocateIndex(), 1u);
    EXPECT_EQ(handles.AllocateIndex(), 4u);
}

TEST(HandleAllocator, FreeingTwiceDoesNotBreakTheFreeList)
{
    HandleAllocator handles(kMemUtility);
    uint32_t a = handles.Allocate();
    handles.Free(a);
    handles.Free(a);
    handles.Free(0);
    uint32_t b = handles.Allocate();
    uint32_t c = handles.Allocate();
    EXPECT_NE(b & 0xFFFFFF, c & 0xFFFFFF);
}

TEST(HandleAllocator, FreeAllAndDestroy)
{
    HandleAllocator handles(kMemUtility);
    uint32_t h[4];
    for (uint32_t& handle : h)
        handle = handles.Allocate();
    handles.Free(h[1]);
    handles.FreeAll();
    for (uint32_t handle : h)
        EXPECT_FALSE(handles.IsValid(handle));
    // In index order: slot 4 was freed last, so it is handed out first.
    EXPECT_EQ(handles.AllocateIndex(), 4u);

    handles.Destroy();
    EXPECT_EQ(handles.Allocate(), 0x01000001u);
}
