#pragma once
// What the shader runtime needs of the graphics device: state objects made once per descriptor,
// their application, GPU program creation and the capability bits that decide pass support. The
// engine installs the current device's implementation at start-up; until one is installed, a
// built-in implementation that records nothing is used (every program and state is accepted).
#include <cstdint>
#include <string>
#include <vector>

struct ComputeShaderKernel;
struct ComputeShaderCB;
struct ComputeShaderParam;

namespace Quillon
{
class PropertySheet;
struct GlobalShaderProperties;

struct ShaderBlendDesc
{
    uint32_t writeMask = 15;
    uint8_t srcBlend = 1, dstBlend = 0, srcBlendAlpha = 1, dstBlendAlpha = 0;
    uint8_t blendOp = 0, blendOpAlpha = 0, alphaToMask = 0;
};

struct ShaderDepthDesc
{
    uint8_t depthWrite = 1;
    uint8_t depthFunc = 2;
};

struct ShaderStencilDesc
{
    uint8_t enable = 0, readMask = 255, writeMask = 255;
    uint8_t funcFront = 8, passFront = 0, failFront = 0, zFailFront = 0;
    uint8_t funcBack = 8, passBack = 0, failBack = 0, zFailBack = 0;
};

struct ShaderRasterDesc
{
    int32_t cullMode = 2;
    int32_t depthBias = 0;
    float slopeScaledDepthBias = 0.0f;
};

class SubProgram;

// A compiled GPU program as the shader runtime sees it.
class ShaderGpuProgram
{
public:
    virtual ~ShaderGpuProgram() {}
    virtual bool IsSupported() const { return true; }
    virtual int GetProgramType() const { return 0; }
    // Bytes of the parameter values PrepareValues writes.
    virtual int GetValueBufferSize() const { return 0; }
    // Writes the values of the program's parameters, looked up in the material's sheet, the global
    // properties and the built-ins, into out (GetValueBufferSize bytes).
    virtual void PrepareValues(const PropertySheet* /*material*/, const GlobalShaderProperties& /*globals*/,
                               uint8_t* /*out*/) const {}
    // Replaces the sub-program's parameter lists and channel bindings with those the device found
    // when it created the program; false when the device reported none.
    virtual bool CopyParametersTo(SubProgram& /*target*/) const { return false; }
    // For programs the device cannot reflect (compiled ahead, as Metal's are): the parameter set is
    // made from the bindings the sub-program's text declared.
    virtual void TakeDeclaredParameters(const SubProgram& /*source*/) {}
    // The program needs more texture units than the device has: it reports itself unsupported.
    virtual void MarkUnsupported() {}
};

struct ShaderDeviceCaps
{
    bool hasFullBlendFactorSet = true;
    bool hasSeparateAlphaBlend = true;
    bool hasBlendSub = true;
    bool hasBlendMinMax = true;
    bool hasBlendLogicOps = false;
    bool hasBlendAdvanced = false;
    bool hasDeferredShadingPath = false;
    bool hasShadowMapTextureFormat = true;
    int maxTexUnits = 16;
    // Render textures enabled, non-power-of-two render textures and screen grabs all available.
    bool supportsGrabPass = true;
    // The GL level (1 ES 2.0, 2 ES 3.0, 3 ES 3.1, 4 ES 3.1 with the extension pack, 6-13 desktop).
    int glLevel = 0;
};

enum ProgramTextClass
{
    kProgramUsable = 0,
    kProgramForOtherRenderer = 1,
    kProgramUnknownFormat = 2,
};

class ShaderDevice
{
public:
    virtual ~ShaderDevice() {}
    virtual int GetRenderer() const = 0;
    virtual const ShaderDeviceCaps& GetCaps() const = 0;
    virtual const void* CreateBlendState(const ShaderBlendDesc& desc) = 0;
    virtual const void* CreateDepthState(const ShaderDepthDesc& desc) = 0;
    virtual const void* CreateStencilState(const ShaderStencilDesc& desc) = 0;
    virtual const void* CreateRasterState(const ShaderRasterDesc& desc) = 0;
    virtual void SetBlendState(const void* state) = 0;
    virtual void SetDepthState(const void* state) = 0;
    virtual void SetRasterState(const void* state) = 0;
    virtual void SetStencilState(const void* state, int stencilRef) = 0;
    virtual void SetStencilRefBits(int bits) = 0;
    // Whether a sub-program text is of a kind this device runs (told by its prefix).
    virtual int ClassifyProgram(const std::string& /*text*/) const { return kProgramUsable; }
    // Null when the text names no program kind the device knows.
    virtual ShaderGpuProgram* CreateGpuProgram(const std::string& text, const std::string& name) = 0;
    virtual void DestroyGpuProgram(ShaderGpuProgram* program) = 0;
    // Reserves device storage for a constant buffer (name id, byte size) the first time it is seen.
    virtual void RegisterConstantBuffer(int /*nameID*/, int /*size*/) {}
    // The chosen GPU programs of stages 0-5 (null where none) for the next draws, with the values
    // their parameters take from the material's sheet, the global properties and the built-ins.
    virtual void SetShaders(ShaderGpuProgram* const programs[6], const PropertySheet* material,
                            const GlobalShaderProperties& globals) = 0;

    // Frames and the degenerate warm-up draw of shader variant collections.
    virtual bool IsInsideFrame() const { return false; }
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    virtual bool IsValidState() { return true; }
    // Reserves the three zeroed 60-byte vertices of the warm-up triangle; false when the device has none.
    virtual bool PrepareWarmUpTriangle() { return false; }
    // Draws the prepared triangle with the channels the applied pass needs.
    virtual void DrawWarmUpTriangle(const struct ParserChannelAssigns* /*channels*/) {}
    // Saves and restores the view, projection and world matrices around the warm-up, loading the
    // full-screen orthographic projection (near -1, far 100) in between.
    virtual void PushWarmUpMatrices() {}
    virtual void PopWarmUpMatrices() {}

    // Compute programs; a device without compute answers with null handles.
    virtual void* CreateComputeProgram(const uint8_t* /*code*/, size_t /*size*/) { return nullptr; }
    // May rewrite the kernel's resource lists and append constant buffers to the variant's list.
    virtual void ResolveComputeProgramResources(void* /*program*/, ComputeShaderKernel& /*kernel*/,
                                                std::vector<ComputeShaderCB>& /*constantBuffers*/,
                                                std::vector<ComputeShaderParam>& /*looseParams*/, bool /*resolved*/) {}
    virtual void CreateComputeConstantBuffers(int count, const int32_t* /*sizes*/, void** handles)
    {
        for (int i = 0; i < count; ++i)
            handles[i] = nullptr;
    }
    virtual void DestroyComputeProgram(void*& program) { program = nullptr; }
    virtual void DestroyComputeConstantBuffers(int count, void** handles)
    {
        for (int i = 0; i < count; ++i)
            handles[i] = nullptr;
    }
};

ShaderDevice& GetShaderDevice();
// Installs the device the shader runtime talks to; null restores the built-in one.
void SetShaderDevice(ShaderDevice* device);
}
