#pragma once
// Blend and stencil descriptions turned into OpenGL ES enumerations once, when the OpenGL ES device
// creates a state; the device keeps the converted record for every later use.

#include <cstdint>

struct BlendStateDesc
{
    uint32_t renderTargetWriteMask; // bit 3 red, 2 green, 1 blue, 0 alpha
    uint8_t srcBlend;
    uint8_t dstBlend;
    uint8_t srcBlendAlpha;
    uint8_t dstBlendAlpha;
    uint8_t blendOp;
    uint8_t blendOpAlpha;
    uint8_t reserved[2]; // not interpreted here; copied with the rest
};
static_assert(sizeof(BlendStateDesc) == 12);

struct StencilStateDesc
{
    uint8_t stencilEnable;
    uint8_t readMask;
    uint8_t writeMask;
    uint8_t reserved;
    uint8_t stencilFuncFront;
    uint8_t stencilPassOpFront;
    uint8_t stencilFailOpFront;
    uint8_t stencilZFailOpFront;
    uint8_t stencilFuncBack;
    uint8_t stencilPassOpBack;
    uint8_t stencilFailOpBack;
    uint8_t stencilZFailOpBack;
};
static_assert(sizeof(StencilStateDesc) == 12);

enum BlendEquationFeature : uint16_t
{
    kBlendEquationMinMax = 1,
    kBlendEquationAdvanced = 2,
};

struct BlendStateGLES
{
    BlendStateDesc sourceState;
    uint16_t srcBlend;
    uint16_t dstBlend;
    uint16_t srcBlendAlpha;
    uint16_t dstBlendAlpha;
    uint16_t blendOp;
    uint16_t blendOpAlpha;
    int16_t blendEquationFeatures;
};

struct StencilStateGLES
{
    StencilStateDesc sourceState;
    uint16_t stencilFuncFront;
    uint16_t stencilPassOpFront;
    uint16_t stencilFailOpFront;
    uint16_t stencilZFailOpFront;
    uint16_t stencilFuncBack;
    uint16_t stencilPassOpBack;
    uint16_t stencilFailOpBack;
    uint16_t stencilZFailOpBack;
};

// An engine blend operation with no OpenGL ES equation.
constexpr uint32_t kGLBlendEquationNone = 0xBEEFBEEF;

// Engine value -> GL value. Callers pass values in range (compare 0-8, stencil op 0-7, blend
// factor 0-10, blend operation 0-35).
uint32_t LookupGLCompareFunction(uint32_t engineValue);
uint32_t LookupGLStencilOp(uint32_t engineValue);
uint32_t LookupGLBlendFactor(uint32_t engineValue);
uint32_t LookupGLBlendEquation(uint32_t engineValue);

BlendStateGLES& ConvertBlendStateGLES(BlendStateGLES& state, const BlendStateDesc& desc);
StencilStateGLES& ConvertStencilStateGLES(StencilStateGLES& state, const StencilStateDesc& desc);
// The entry points the device calls; they only forward.
BlendStateGLES& ConvertBlendStateGLESEntry(BlendStateGLES& state, const BlendStateDesc& desc);
StencilStateGLES& ConvertStencilStateGLESEntry(StencilStateGLES& state, const StencilStateDesc& desc);
