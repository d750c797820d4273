#include <gtest/gtest.h>

#include "Tests/Support/ColorSpaceForTests.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Support/LogCapture.h"

namespace
{
TEST(MaterialPropertyBlock, AddSetAndFind)
{
    MaterialPropertyBlock block;
    int32_t a = PropertyNameToIndex("_BlockA");
    int32_t v = PropertyNameToIndex("_BlockV");
    block.AddFloat(a, 1);
    block.AddFloat(a, 2);
    EXPECT_EQ(block.GetPropertyCount(), 2u);
    EXPECT_EQ(*block.GetFloat(a), 1.0f);

    const float vec[4] = {1, 2, 3, 4};
    block.AddVector(v, vec);
    {
        LogCapture log;
        block.SetFloat(v, 9);
        EXPECT_EQ(log.Messages(), std::vector<std::string>{"The material property is different from already stored property."});
        EXPECT_EQ(log.Entries()[0].mode, 1);
    }
    EXPECT_EQ(block.GetVector(v)[0], 1.0f);

    MaterialPropertyBlock fresh;
    int32_t c = PropertyNameToIndex("_BlockC");
    fresh.SetComponent(c, 4, 2, 5);
    ASSERT_EQ(fresh.GetPropertyCount(), 1u);
    const float* words = fresh.GetVector(c);
    EXPECT_EQ((std::vector<float>{words[0], words[1], words[2], words[3]}), (std::vector<float>{0, 0, 5, 0}));
    fresh.SetTextureID(PropertyNameToIndex("_BlockTex"), 4, 77);
    EXPECT_EQ(fresh.GetProperty(1).texDim, 4);
}

TEST(MaterialPropertyBlock, HashesValuesOnly)
{
    const float vec[4] = {1, 2, 3, 4};
    MaterialPropertyBlock a, b, empty;
    a.AddVector(PropertyNameToIndex("_HashA"), vec);
    b.AddVector(PropertyNameToIndex("_HashB"), vec);
    a.ComputeHash();
    b.ComputeHash();
    EXPECT_EQ(a.GetHash(), b.GetHash());
    empty.ComputeHash();
    a.ResetHash();
    EXPECT_EQ(a.GetHash(), empty.GetHash());
}

TEST(MaterialPropertyBlock, ColoursConvertInLinearSpace)
{
    SetColorSpaceForTests(1);
    MaterialPropertyBlock block;
    int32_t c = PropertyNameToIndex("_BlockColor");
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    block.AddColor(c, half);
    EXPECT_NEAR(block.GetVector(c)[0], 0.214f, 0.001f);
    EXPECT_EQ(block.GetVector(c)[3], 0.5f);
    float out[4];
    ASSERT_TRUE(block.GetColor(c, out));
    EXPECT_NEAR(out[0], 0.5f, 0.001f);
    SetColorSpaceForTests(0);
}

TEST(MaterialPropertyBlock, BorrowedArraysAreCheckedAndNeverGrown)
{
    MaterialPropertyBlock::Property props[1] = {{PropertyNameToIndex("_Borrowed"), 1, 4, 0, 1, 2}};
    uint32_t values[4] = {};
    MaterialPropertyBlock borrowed(props, 1, values, 4);
    EXPECT_EQ(borrowed.GetVector(PropertyNameToIndex("_Borrowed")), nullptr); // offset 2 + 4 words is past the end
    borrowed.AddFloat(PropertyNameToIndex("_More"), 1);
    EXPECT_EQ(borrowed.GetPropertyCount(), 1u);
}
}
