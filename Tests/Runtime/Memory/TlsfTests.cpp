#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "Platform/TLSF/tlsf.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Tests/Support/LogCapture.h"

namespace
{
struct TlsfFixture : testing::Test
{
    static constexpr size_t kBytes = 256 * 1024;
    void SetUp() override
    {
        memory = aligned_alloc(16, kBytes);
        tlsf = tlsf_create(memory, kBytes);
        ASSERT_NE(tlsf, nullptr);
    }
    void TearDown() override
    {
        TlsfDestroy(tlsf);
        free(memory);
    }
    size_t FreeBytes()
    {
        size_t total = 0;
        TlsfWalkPool(TlsfGetPool(tlsf), [](void*, size_t size, int used, void* user) {
            if (!used)
                *(size_t*)user += size;
        }, &total);
        return total;
    }
    void* memory = nullptr;
    tlsf_t tlsf = nullptr;
};
}

TEST(Tlsf, TooSmallBlockIsRefused)
{
    LogCapture capture;
    alignas(16) static char small[512];
    EXPECT_EQ(tlsf_create(small, sizeof(small)), nullptr);
    EXPECT_EQ(capture.ConsoleText(), FormatString("tlsf_create: Pool size must be at least %d bytes.\n", (int)TlsfMinimumCreateSize()));
}

TEST_F(TlsfFixture, AlignedAllocationsAndBlockSizes)
{
    size_t initial = FreeBytes();
    std::vector<void*> blocks;
    for (size_t align : {8u, 16u, 32u, 64u, 256u, 4096u})
    {
        for (size_t size : {1u, 24u, 100u, 1000u, 5000u})
        {
            void* ptr = TlsfMemalign(tlsf, align, size);
            ASSERT_NE(ptr, nullptr);
            EXPECT_EQ((uintptr_t)ptr % align, 0u);
            EXPECT_GE(TlsfBlockSize(ptr), size);
            memset(ptr, 0xEE, size);
            blocks.push_back(ptr);
        }
    }
    EXPECT_EQ(TlsfCheck(tlsf), 0);
    EXPECT_EQ(TlsfCheckPool(TlsfGetPool(tlsf)), 0);
    for (void* ptr : blocks)
        TlsfFree(tlsf, ptr);
    EXPECT_EQ(TlsfCheck(tlsf), 0);
    // everything merged back into one free block
    EXPECT_EQ(FreeBytes(), initial);
}

TEST_F(TlsfFixture, ExhaustionAnswersNull)
{
    EXPECT_EQ(TlsfMemalign(tlsf, 16, kBytes), nullptr);
    std::vector<void*> blocks;
    while (void* ptr = TlsfMemalign(tlsf, 16, 4096))
        blocks.push_back(ptr);
    EXPECT_GT(blocks.size(), 50u);
    EXPECT_EQ(TlsfCheck(tlsf), 0);
    for (void* ptr : blocks)
        TlsfFree(tlsf, ptr);
}

TEST_F(TlsfFixture, RandomWorkloadKeepsContentsAndConsistency)
{
    std::mt19937 random(1234);
    struct Live
    {
        unsigned char* ptr;
        size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    for (int step = 0; step < 4000; ++step)
    {
        int action = (int)(random() % 3);
        if (action == 0 || live.empty())
        {
            size_t size = 1 + random() % 2000;
            size_t align = size_t(8) << (random() % 4);
            auto* ptr = (unsigned char*)TlsfMemalign(tlsf, align, size);
            if (ptr == nullptr)
                continue;
            ASSERT_EQ((uintptr_t)ptr % align, 0u);
            unsigned char fill = (unsigned char)random();
            memset(ptr, fill, size);
            live.push_back({ptr, size, fill});
        }
        else
        {
            size_t index = random() % live.size();
            Live& block = live[index];
            for (size_t i = 0; i < block.size; ++i)
                ASSERT_EQ(block.ptr[i], block.fill);
            if (action == 1)
            {
                TlsfFree(tlsf, block.ptr);
                live.erase(live.begin() + (ptrdiff_t)index);
            }
            else
            {
                size_t size = 1 + random() % 3000;
                auto* ptr = (unsigned char*)TlsfRealloc(tlsf, block.ptr, 16, size);
                if (ptr == nullptr)
                    continue; // the old block stays
                ASSERT_EQ((uintptr_t)ptr % 16, 0u);
                for (size_t i = 0; i < std::min(size, block.size); ++i)
                    ASSERT_EQ(ptr[i], block.fill);
                memset(ptr, block.fill, size);
                block.ptr = ptr;
                block.size = size;
            }
        }
        if (step % 500 == 0)
        {
            ASSERT_EQ(TlsfCheck(tlsf), 0);
            ASSERT_EQ(TlsfCheckPool(TlsfGetPool(tlsf)), 0);
        }
    }
    for (Live& block : live)
        TlsfFree(tlsf, block.ptr);
    EXPECT_EQ(TlsfCheck(tlsf), 0);
}

TEST_F(TlsfFixture, WalkPrintsEveryBlock)
{
    void* ptr = TlsfMemalign(tlsf, 16, 64);
    LogCapture capture;
    TlsfWalkPool(TlsfGetPool(tlsf), nullptr, nullptr);
    std::string text = capture.ConsoleText();
    EXPECT_NE(text.find(FormatString("\t%p used size: %x", ptr, (unsigned)TlsfBlockSize(ptr))), std::string::npos);
    EXPECT_NE(text.find(" free size: "), std::string::npos);
    TlsfFree(tlsf, ptr);
}
