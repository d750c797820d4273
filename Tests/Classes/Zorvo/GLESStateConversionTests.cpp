#include <gtest/gtest.h>

#include <cstring>

#include "Classes/Zorvo/GLESStateConversion.h"

namespace
{
BlendStateDesc Blend(uint32_t mask, uint8_t s, uint8_t d, uint8_t sa, uint8_t da, uint8_t op, uint8_t opa)
{
    BlendStateDesc desc{};
    desc.renderTargetWriteMask = mask;
    desc.srcBlend = s;
    desc.dstBlend = d;
    desc.srcBlendAlpha = sa;
    desc.dstBlendAlpha = da;
    desc.blendOp = op;
    desc.blendOpAlpha = opa;
    desc.reserved[0] = 0xAB;
    desc.reserved[1] = 0xCD;
    return desc;
}
}

TEST(BlendStateConversion, FactorsEquationsAndFeatureBits)
{
    struct Case
    {
        BlendStateDesc desc;
        uint16_t factors[4];
        uint16_t colorEq, alphaEq;
        int16_t features;
    } cases[] = {
        {Blend(15, 1, 0, 1, 0, 0, 0), {1, 0, 1, 0}, 0x8006, 0x8006, 0},
        {Blend(15, 5, 10, 1, 10, 1, 2), {0x302, 0x303, 1, 0x303}, 0x800A, 0x800B, 0},
        {Blend(15, 2, 3, 4, 6, 4, 0), {0x306, 0x300, 0x307, 0x301}, 0x8008, 0x8006, 1},
        {Blend(15, 7, 8, 9, 0, 0, 21), {0x304, 0x305, 0x308, 0}, 0x8006, 0x9294, 2},
        {Blend(15, 1, 1, 1, 1, 3, 35), {1, 1, 1, 1}, 0x8007, 0x92B0, 3},
        {Blend(15, 1, 1, 1, 1, 30, 31), {1, 1, 1, 1}, 0x929E, 0x92A0, 2},
        {Blend(0, 1, 0, 1, 0, 7, 20), {1, 0, 1, 0}, 0xBEEF, 0xBEEF, 0},
    };
    for (const Case& c : cases)
    {
        BlendStateGLES state;
        std::memset(&state, 0x55, sizeof(state));
        BlendStateGLES& result = ConvertBlendStateGLESEntry(state, c.desc);
        EXPECT_EQ(&result, &state);
        EXPECT_EQ(std::memcmp(&state.sourceState, &c.desc, sizeof(c.desc)), 0);
        EXPECT_EQ(state.srcBlend, c.factors[0]);
        EXPECT_EQ(state.dstBlend, c.factors[1]);
        EXPECT_EQ(state.srcBlendAlpha, c.factors[2]);
        EXPECT_EQ(state.dstBlendAlpha, c.factors[3]);
        EXPECT_EQ(state.blendOp, c.colorEq);
        EXPECT_EQ(state.blendOpAlpha, c.alphaEq);
        EXPECT_EQ(state.blendEquationFeatures, c.features) << int(c.desc.blendOp) << "/" << int(c.desc.blendOpAlpha);
    }
}

TEST(BlendStateConversion, LookupTablesAtTheirEnds)
{
    EXPECT_EQ(LookupGLCompareFunction(0), 0x207u);
    EXPECT_EQ(LookupGLCompareFunction(8), 0x207u);
    EXPECT_EQ(LookupGLCompareFunction(1), 0x200u);
    EXPECT_EQ(LookupGLStencilOp(1), 0u);
    EXPECT_EQ(LookupGLStencilOp(7), 0x8508u);
    EXPECT_EQ(LookupGLBlendFactor(10), 0x303u);
    EXPECT_EQ(LookupGLBlendEquation(5), kGLBlendEquationNone);
    EXPECT_EQ(LookupGLBlendEquation(29), 0x929Cu);
    EXPECT_EQ(LookupGLBlendEquation(32), 0x92ADu);
}

TEST(StencilStateConversion, FrontAndBackConvertIndependently)
{
    StencilStateDesc desc{1, 0xFF, 0x0F, 0x77, 3, 2, 0, 0, 8, 6, 5, 7};
    StencilStateGLES state{};
    ConvertStencilStateGLESEntry(state, desc);
    EXPECT_EQ(std::memcmp(&state.sourceState, &desc, sizeof(desc)), 0);
    EXPECT_EQ(state.stencilFuncFront, 0x202);
    EXPECT_EQ(state.stencilPassOpFront, 0x1E01);
    EXPECT_EQ(state.stencilFailOpFront, 0x1E00);
    EXPECT_EQ(state.stencilZFailOpFront, 0x1E00);
    EXPECT_EQ(state.stencilFuncBack, 0x207);
    EXPECT_EQ(state.stencilPassOpBack, 0x8507);
    EXPECT_EQ(state.stencilFailOpBack, 0x150A);
    EXPECT_EQ(state.stencilZFailOpBack, 0x8508);
}
