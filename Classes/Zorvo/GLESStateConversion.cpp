#include "Classes/Zorvo/GLESStateConversion.h"

#include <cstring>

namespace
{
const uint32_t kCompareFunctions[9] = {
    0x207, // off: always passes
    0x200, 0x201, 0x202, 0x203, 0x204, 0x205, 0x206, 0x207,
};

const uint32_t kStencilOps[8] = {0x1E00, 0, 0x1E01, 0x1E02, 0x1E03, 0x150A, 0x8507, 0x8508};

const uint32_t kBlendFactors[11] = {0, 1, 0x306, 0x300, 0x307, 0x302, 0x301, 0x304, 0x305, 0x308, 0x303};

const uint32_t kBlendEquations[36] = {
    0x8006, 0x800A, 0x800B, 0x8007, 0x8008,
    // logical operations: nothing in OpenGL ES
    kGLBlendEquationNone, kGLBlendEquationNone, kGLBlendEquationNone, kGLBlendEquationNone,
    kGLBlendEquationNone, kGLBlendEquationNone, kGLBlendEquationNone, kGLBlendEquationNone,
    kGLBlendEquationNone, kGLBlendEquationNone, kGLBlendEquationNone, kGLBlendEquationNone,
    kGLBlendEquationNone, kGLBlendEquationNone, kGLBlendEquationNone, kGLBlendEquationNone,
    // advanced equations
    0x9294, 0x9295, 0x9296, 0x9297, 0x9298, 0x9299, 0x929A, 0x929B, 0x929C, 0x929E, 0x92A0,
    0x92AD, 0x92AE, 0x92AF, 0x92B0,
};

bool IsMinMax(uint8_t op) { return op == 3 || op == 4; }
bool IsAdvanced(uint8_t op) { return op >= 21 && op <= 35; }
}

uint32_t LookupGLCompareFunction(uint32_t engineValue) { return kCompareFunctions[engineValue]; }
uint32_t LookupGLStencilOp(uint32_t engineValue) { return kStencilOps[engineValue]; }
uint32_t LookupGLBlendFactor(uint32_t engineValue) { return kBlendFactors[engineValue]; }
uint32_t LookupGLBlendEquation(uint32_t engineValue) { return kBlendEquations[engineValue]; }

BlendStateGLES& ConvertBlendStateGLES(BlendStateGLES& state, const BlendStateDesc& desc)
{
    std::memcpy(&state.sourceState, &desc, sizeof(desc));
    state.srcBlend = static_cast<uint16_t>(LookupGLBlendFactor(desc.srcBlend));
    state.dstBlend = static_cast<uint16_t>(LookupGLBlendFactor(desc.dstBlend));
    state.srcBlendAlpha = static_cast<uint16_t>(LookupGLBlendFactor(desc.srcBlendAlpha));
    state.dstBlendAlpha = static_cast<uint16_t>(LookupGLBlendFactor(desc.dstBlendAlpha));
    state.blendOp = static_cast<uint16_t>(LookupGLBlendEquation(desc.blendOp));
    state.blendOpAlpha = static_cast<uint16_t>(LookupGLBlendEquation(desc.blendOpAlpha));
    int16_t features = 0;
    if (IsMinMax(desc.blendOp) || IsMinMax(desc.blendOpAlpha))
        features = kBlendEquationMinMax;
    if (IsAdvanced(desc.blendOp) || IsAdvanced(desc.blendOpAlpha))
        features = (features & kBlendEquationMinMax) ? (kBlendEquationMinMax | kBlendEquationAdvanced)
                                                     : kBlendEquationAdvanced;
    state.blendEquationFeatures = features;
    return state;
}

StencilStateGLES& ConvertStencilStateGLES(StencilStateGLES& state, const StencilStateDesc& desc)
{
    std::memcpy(&state.sourceState, &desc, sizeof(desc));
    state.stencilFuncFront = static_cast<uint16_t>(LookupGLCompareFunction(desc.stencilFuncFront));
    state.stencilPassOpFront = static_cast<uint16_t>(LookupGLStencilOp(desc.stencilPassOpFront));
    state.stencilFailOpFront = static_cast<uint16_t>(LookupGLStencilOp(desc.stencilFailOpFront));
    state.stencilZFailOpFront = static_cast<uint16_t>(LookupGLStencilOp(desc.stencilZFailOpFront));
    state.stencilFuncBack = static_cast<uint16_t>(LookupGLCompareFunction(desc.stencilFuncBack));
    state.stencilPassOpBack = static_cast<uint16_t>(LookupGLStencilOp(desc.stencilPassOpBack));
    state.stencilFailOpBack = static_cast<uint16_t>(LookupGLStencilOp(desc.stencilFailOpBack));
    state.stencilZFailOpBack = static_cast<uint16_t>(LookupGLStencilOp(desc.stencilZFailOpBack));
    return state;
}

BlendStateGLES& ConvertBlendStateGLESEntry(BlendStateGLES& state, const BlendStateDesc& desc)
{
    return ConvertBlendStateGLES(state, desc);
}

StencilStateGLES& ConvertStencilStateGLESEntry(StencilStateGLES& state, const StencilStateDesc& desc)
{
    return ConvertStencilStateGLES(state, desc);
}
