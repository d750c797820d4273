#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include <cstring>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/ShaderDevice.h"
#include "Runtime/Utilities/Log.h"

IMPLEMENT_OBJECT_CLASS(ComputeShader)

template<class TransferFunction>
void StoredPropertyName::Transfer(TransferFunction& transfer)
{
    std::string name;
    if (!transfer.IsReading() && index != -1)
        name = FastPropertyName::GetName(index);
    transfer.Transfer(name, "name");
    if (transfer.IsReading())
        index = PropertyNameToIndex(name.c_str());
}

namespace
{
bool IsGLFamily(int renderer)
{
    return renderer == 8 || renderer == 11 || renderer == 17;
}

// Places beyond the 16 of a table are dropped; the asset is reported once.
int Clamped(size_t count, const char* what, const ComputeShader& shader)
{
    if (count <= size_t(kMaxComputeTable))
        return int(count);
    std::string message = FormatString("Compute shader '%s': more than %d %s; the rest are ignored", shader.GetName(),
                                       kMaxComputeTable, what);
    LogMessageOnce(message.c_str(), kModeError, shader.GetInstanceID());
    return kMaxComputeTable;
}
}

ComputeKernelBindings::ComputeKernelBindings()
{
    for (int i = 0; i < kMaxComputeTable; ++i)
    {
        cbBindPoints[i] = -1;
        textureBindPoints[i] = -1;
        textureIDs[i] = 0;
        textureKinds[i] = 2;
        builtinSamplers[i] = 0;
        inBindPoints[i] = -1;
        inCounters[i] = ComputeBufferCounter();
        inIDs[i] = 0;
        outBindPoints[i] = -1;
        outCounters[i] = ComputeBufferCounter();
        outIDs[i] = 0;
        outIDs2[i] = 0;
        outKinds[i] = 2;
    }
}

ComputeShader::ComputeShader(int memLabel) : NamedObject(memLabel), m_KernelCount(0), m_CBTotalSize(0), m_CBCount(0)
{
    std::memset(m_CBOffsets, 0, sizeof(m_CBOffsets));
    std::memset(m_CBSizes, 0, sizeof(m_CBSizes));
    for (void*& h : m_CBHandles)
        h = nullptr;
}

ComputeShader::~ComputeShader()
{
    FreeKernelData();
}

template<class TransferFunction>
void ComputeShader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Variants, "variants");
}

IMPLEMENT_OBJECT_SERIALIZE(ComputeShader)

void ComputeShader::PostLoad(int mode)
{
    NamedObject::PostLoad(mode);
    ReleaseKernels();
    FreeKernelData();
    CreateKernels();
}

void ComputeShader::CleanupBeforeDestroy()
{
    ReleaseKernels();
    NamedObject::CleanupBeforeDestroy();
}

ComputeShaderVariant& ComputeShader::GetCompatibleVariant()
{
    Quillon::ShaderDevice& device = Quillon::GetShaderDevice();
    int renderer = device.GetRenderer();
    int level = 0;
    if (IsGLFamily(renderer))
    {
        level = device.GetCaps().glLevel;
        bool es = level >= 1 && level <= 4;
        int lo = es ? 1 : 6, hi = es ? 4 : 13;
        ComputeShaderVariant* candidate = nullptr;
        for (ComputeShaderVariant& v : m_Variants)
        {
            if (v.targetRenderer != renderer)
                continue;
            if (v.targetLevel == level)
                return v;
            if (v.targetLevel >= lo && v.targetLevel <= hi && v.targetLevel < level &&
                (candidate == nullptr || v.targetLevel > candidate->targetLevel))
                candidate = &v;
        }
        if (candidate != nullptr)
            return *candidate;
    }
    else
        for (ComputeShaderVariant& v : m_Variants)
            if (v.targetRenderer == renderer)
                return v;
    ComputeShaderVariant empty;
    empty.targetRenderer = renderer;
    empty.targetLevel = level;
    m_Variants.push_back(empty);
    return m_Variants.back();
}

void ComputeShader::CreateKernels()
{
    Quillon::ShaderDevice& device = Quillon::GetShaderDevice();
    ComputeShaderVariant& v = GetCompatibleVariant();
    bool gl = IsGLFamily(device.GetRenderer());
    if (gl)
        v.constantBuffers.clear();
    // Compute programs need OpenGL ES 3.1: lower GL levels make none.
    bool canCompute = !gl || device.GetCaps().glLevel == 3 || device.GetCaps().glLevel == 4;
    m_KernelCount = int(v.kernels.size());
    m_Kernels.assign(v.kernels.size(), ComputeKernelBindings());
    for (size_t i = 0; i < v.kernels.size(); ++i)
    {
        ComputeShaderKernel& kernel = v.kernels[i];
        ComputeKernelBindings& b = m_Kernels[i];
        b.program = canCompute ? device.CreateComputeProgram(kernel.code.data(), kernel.code.size()) : nullptr;
        device.ResolveComputeProgramResources(b.program, kernel, v.constantBuffers, b.looseParams, v.resourcesResolved);
        for (int32_t& bp : b.cbBindPoints)
            bp = -1;
        int cbCount = Clamped(v.constantBuffers.size(), "constant buffers", *this);
        for (const ComputeShaderResource& r : kernel.cbs)
            for (int k = 0; k < cbCount; ++k)
                if (v.constantBuffers[size_t(k)].name.index == r.name.index)
                {
                    b.cbBindPoints[k] = r.bindPoint;
                    break;
                }
        int n = Clamped(kernel.textures.size(), "textures in a kernel", *this);
        for (int j = 0; j < n; ++j)
        {
            b.textureBindPoints[j] = kernel.textures[size_t(j)].bindPoint;
            b.textureIDs[j] = 0;
            b.textureKinds[j] = 2;
        }
        n = Clamped(kernel.builtinSamplers.size(), "samplers in a kernel", *this);
        for (int j = 0; j < n; ++j)
            b.builtinSamplers[j] = uint32_t(kernel.builtinSamplers[size_t(j)].bindPoint) |
                                   (uint32_t(kernel.builtinSamplers[size_t(j)].sampler) << 16);
        n = Clamped(kernel.inBuffers.size(), "input buffers in a kernel", *this);
        for (int j = 0; j < n; ++j)
        {
            b.inBindPoints[j] = kernel.inBuffers[size_t(j)].bindPoint;
            b.inCounters[j] = kernel.inBuffers[size_t(j)].counter;
            b.inIDs[j] = 0;
        }
        n = Clamped(kernel.outBuffers.size(), "outputs in a kernel", *this);
        for (int j = 0; j < n; ++j)
        {
            b.outBindPoints[j] = kernel.outBuffers[size_t(j)].bindPoint;
            b.outCounters[j] = kernel.outBuffers[size_t(j)].counter;
            b.outIDs[j] = b.outIDs2[j] = 0;
            b.outKinds[j] = 2;
        }
    }
    m_CBCount = Clamped(v.constantBuffers.size(), "constant buffers", *this);
    int64_t total = 0;
    for (int k = 0; k < m_CBCount; ++k)
    {
        int32_t size = v.constantBuffers[size_t(k)].byteSize;
        if (size < 0)
            size = 0; // a damaged size counts as empty
        m_CBOffsets[k] = int32_t(total);
        m_CBSizes[k] = size;
        total += size;
        if (total > (int64_t(1) << 30))
            total = int64_t(1) << 30;
    }
    m_CBTotalSize = int(total);
    m_CBData.assign(size_t(total), 0);
    device.CreateComputeConstantBuffers(m_CBCount, m_CBSizes, m_CBHandles);
}

void ComputeShader::ReleaseKernels()
{
    Quillon::ShaderDevice& device = Quillon::GetShaderDevice();
    for (ComputeKernelBindings& b : m_Kernels)
    {
        device.DestroyComputeProgram(b.program);
        b.looseParams.clear();
    }
    device.DestroyComputeConstantBuffers(m_CBCount, m_CBHandles);
}

void ComputeShader::FreeKernelData()
{
    m_Kernels.clear();
    m_KernelCount = 0;
    m_CBData.clear();
    m_CBTotalSize = 0;
}

void RegisterComputeShaderClass()
{
    SetClassImplementation(ClassID_ComputeShader, &ComputeShader::ProduceInstance, int(sizeof(ComputeShader)));
}
