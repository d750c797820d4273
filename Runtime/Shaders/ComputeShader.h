#pragma once
// The compute shader asset: precompiled kernels per target renderer and level; loading creates the
// device programs and constant buffers of the variant that fits the device.
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/Serialization/SerializeTraits.h"

// A property name stored as its text ("FastPropertyName" with one child "name").
struct StoredPropertyName
{
    DECLARE_SERIALIZE(FastPropertyName)
    int32_t index = -1;
    template<class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ComputeBufferCounter
{
    DECLARE_SERIALIZE(ComputeBufferCounter)
    int32_t bindpoint = 0;
    int32_t offset = 0;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(bindpoint, "bindpoint");
        t.Transfer(offset, "offset");
    }
};

struct ComputeShaderResource
{
    DECLARE_SERIALIZE(ComputeShaderResource)
    StoredPropertyName name;
    StoredPropertyName generatedName;
    int32_t bindPoint = 0;
    ComputeBufferCounter counter;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(name, "name");
        t.Transfer(generatedName, "generatedName");
        t.Transfer(bindPoint, "bindPoint");
        t.Transfer(counter, "counter");
    }
};

struct ComputeShaderBuiltinSampler
{
    DECLARE_SERIALIZE(ComputeShaderBuiltinSampler)
    int32_t sampler = 0;
    int32_t bindPoint = 0;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(sampler, "sampler");
        t.Transfer(bindPoint, "bindPoint");
    }
};

struct ComputeShaderParam
{
    DECLARE_SERIALIZE(ComputeShaderParam)
    StoredPropertyName name;
    int32_t type = 0, offset = 0, arraySize = 0, rowCount = 0, colCount = 0;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(name, "name");
        t.Transfer(type, "type");
        t.Transfer(offset, "offset");
        t.Transfer(arraySize, "arraySize");
        t.Transfer(rowCount, "rowCount");
        t.Transfer(colCount, "colCount");
    }
};

struct ComputeShaderCB
{
    DECLARE_SERIALIZE(ComputeShaderCB)
    StoredPropertyName name;
    int32_t byteSize = 0;
    std::vector<ComputeShaderParam> params;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(name, "name");
        t.Transfer(byteSize, "byteSize");
        t.Transfer(params, "params");
    }
};

struct ComputeShaderKernel
{
    DECLARE_SERIALIZE(ComputeShaderKernel)
    StoredPropertyName name;
    std::vector<ComputeShaderResource> cbs, textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers, outBuffers;
    std::vector<uint8_t> code;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(name, "name");
        t.Transfer(cbs, "cbs");
        t.Transfer(textures, "textures");
        t.Transfer(builtinSamplers, "builtinSamplers");
        t.Transfer(inBuffers, "inBuffers");
        t.Transfer(outBuffers, "outBuffers");
        t.Transfer(code, "code");
        t.Align();
    }
};

struct ComputeShaderVariant
{
    DECLARE_SERIALIZE(ComputeShaderVariant)
    int32_t targetRenderer = 0;
    int32_t targetLevel = 0;
    std::vector<ComputeShaderKernel> kernels;
    std::vector<ComputeShaderCB> constantBuffers;
    bool resourcesResolved = false;
    template<class TF>
    void Transfer(TF& t)
    {
        t.Transfer(targetRenderer, "targetRenderer");
        t.Transfer(targetLevel, "targetLevel");
        t.Transfer(kernels, "kernels");
        t.Transfer(constantBuffers, "constantBuffers");
        t.Transfer(resourcesResolved, "resourcesResolved");
        t.Align();
    }
};

constexpr int kMaxComputeTable = 16;

struct ComputeKernelBindings
{
    void* program = nullptr;
    int32_t cbBindPoints[kMaxComputeTable];
    int32_t textureBindPoints[kMaxComputeTable];
    int32_t textureIDs[kMaxComputeTable];
    int32_t textureKinds[kMaxComputeTable];
    uint32_t builtinSamplers[kMaxComputeTable];
    int32_t inBindPoints[kMaxComputeTable];
    ComputeBufferCounter inCounters[kMaxComputeTable];
    int32_t inIDs[kMaxComputeTable];
    int32_t outBindPoints[kMaxComputeTable];
    ComputeBufferCounter outCounters[kMaxComputeTable];
    int32_t outIDs[kMaxComputeTable];
    int32_t outIDs2[kMaxComputeTable];
    int32_t outKinds[kMaxComputeTable];
    std::vector<ComputeShaderParam> looseParams;
    ComputeKernelBindings();
};

class ComputeShader : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(ComputeShader, NamedObject, ClassID_ComputeShader)
    ~ComputeShader() override;
    void PostLoad(int mode) override;
    void CleanupBeforeDestroy() override;

    ComputeShaderVariant& GetCompatibleVariant();
    std::vector<ComputeShaderVariant>& GetVariants() { return m_Variants; }
    int GetKernelCount() const { return m_KernelCount; }
    const ComputeKernelBindings& GetKernel(int i) const { return m_Kernels[i]; }
    int GetConstantBufferTotalSize() const { return m_CBTotalSize; }
    const int32_t* GetConstantBufferOffsets() const { return m_CBOffsets; }
    const int32_t* GetConstantBufferSizes() const { return m_CBSizes; }
    const uint8_t* GetConstantBufferData() const { return m_CBData.data(); }

    void CreateKernels();
    void ReleaseKernels();
    void FreeKernelData();

private:
    std::vector<ComputeShaderVariant> m_Variants;
    std::vector<ComputeKernelBindings> m_Kernels;
    int m_KernelCount;
    std::vector<uint8_t> m_CBData;
    int m_CBTotalSize;
    int32_t m_CBOffsets[kMaxComputeTable];
    int32_t m_CBSizes[kMaxComputeTable];
    void* m_CBHandles[kMaxComputeTable];
    int m_CBCount;
};

void RegisterComputeShaderClass();
