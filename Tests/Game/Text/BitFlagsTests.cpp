#include "Game/Records/BitFlags.h"

#include <gtest/gtest.h>

using namespace System;
using Game::BitFlags;

TEST(BitFlags, TestAndSet)
{
    EXPECT_FALSE(BitFlags::Test(nullptr, 1));
    auto bytes = Array<uint8_t>::New(2);
    (*bytes)[1] = 0x80;
    EXPECT_FALSE(BitFlags::Test(bytes, 0));
    EXPECT_TRUE(BitFlags::Test(bytes, 16));
    EXPECT_FALSE(BitFlags::Test(bytes, 17));
    EXPECT_FALSE(BitFlags::Test(bytes, -8));
    EXPECT_EQ(BitFlags::Set(bytes, 0, true).Get(), bytes.Get());
    BitFlags::Set(bytes, 17, true);
    BitFlags::Set(bytes, INT32_MAX, true);
    BitFlags::Set(bytes, INT32_MIN, true);
    EXPECT_EQ((*bytes)[0], 0);
    EXPECT_EQ((*bytes)[1], 0x80);
    BitFlags::Set(bytes, 3, true);
    BitFlags::Set(bytes, 3, true);
    EXPECT_EQ((*bytes)[0], 0x04);
    BitFlags::Set(bytes, 3, false);
    EXPECT_EQ((*bytes)[0], 0);
    EXPECT_EQ(BitFlags::SetByteBit(0x10, 1, true), 0x11);
    EXPECT_EQ(BitFlags::SetByteBit(0x11, 5, false), 0x01);
    EXPECT_EQ(BitFlags::SetByteBit(0x11, 9, true), 0x11);
}

TEST(BitFlags, WiderValues)
{
    EXPECT_TRUE(BitFlags::TestBit(0x0104, 3));
    EXPECT_FALSE(BitFlags::TestBit(0x0100, 9));
    EXPECT_FALSE(BitFlags::TestBit(0x0001, 0));
    EXPECT_TRUE(BitFlags::TestUInt16Bit(0x0100, 9));
    EXPECT_FALSE(BitFlags::TestUInt16Bit(0x00FF, 9));
    EXPECT_FALSE(BitFlags::TestUInt16Bit(0xFFFF, 0));
    EXPECT_FALSE(BitFlags::TestUInt16Bit(0xFFFF, 17));
    EXPECT_TRUE(BitFlags::TestUInt32Bit(0x80000000u, 32));
    EXPECT_FALSE(BitFlags::TestUInt32Bit(0xFFFFFFFFu, 33));
}
