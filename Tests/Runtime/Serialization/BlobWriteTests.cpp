#include <gtest/gtest.h>

#include "Runtime/Serialization/BlobWrite.h"

TEST(BlobWrite, OffsetWidthAndByteOrderFollowThePlatform)
{
    struct Case
    {
        int platform;
        uint32_t flags;
        bool wide;
        bool swap;
    };
    for (Case c : {Case{19, 0, true, false}, Case{9, 0x200, false, true}, Case{-2, 0, true, false}, Case{24, 0, true, false}, Case{9, 0, false, false}})
    {
        dynamic_array<uint8_t> out(kMemTempAlloc);
        BlobWrite blob(out, c.flags, c.platform);
        EXPECT_EQ(blob.Uses64BitOffsets(), c.wide) << c.platform;
        EXPECT_EQ(blob.IsSwapping(), c.swap) << c.platform;
        EXPECT_TRUE(blob.IsPointerPending());
        blob.ReserveData(16, nullptr, 8);
        EXPECT_FALSE(blob.IsPointerPending());
        BlobWrite::ReservationRecord record;
        blob.WriteOffsetPointer(true, &record, 16);
        EXPECT_EQ(record.pointerPosition, 0u);
        EXPECT_EQ(record.targetPosition, 16u);
        EXPECT_EQ(record.outputLength, 16u);
        if (c.wide)
            EXPECT_EQ(out[0], 16);
        else if (c.swap)
        {
            EXPECT_EQ(out[0], 0);
            EXPECT_EQ(out[3], 16);
        }
        else
            EXPECT_EQ(out[0], 16);
        EXPECT_EQ(blob.Top().cursor, uint64_t(c.wide ? 8 : 4) + (c.platform == -2 ? 8 : 0));
    }
}

TEST(BlobWrite, NullPointerAndReservation)
{
    dynamic_array<uint8_t> out(kMemTempAlloc);
    out.resize(20, 0xCC);
    BlobWrite blob(out, 0, 9);
    blob.ReserveData(10, nullptr, 16);
    EXPECT_EQ(blob.Top().position, 32u);
    ASSERT_EQ(out.size(), 42u);
    for (size_t i = 20; i < 42; ++i)
        EXPECT_EQ(out[i], 0) << i;
    BlobWrite::ReservationRecord record;
    blob.WriteOffsetPointer(false, &record, 4);
    EXPECT_EQ(record.pointerPosition, 0xfffffu);
    EXPECT_EQ(out[32] | out[33] | out[34] | out[35], 0);
    EXPECT_EQ(blob.Top().cursor, 4u);
    EXPECT_FALSE(blob.IsPointerPending());
}
