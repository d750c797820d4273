#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/Hash.h"
#include "Runtime/Utilities/Log.h"

namespace Quillon
{
bool g_ApplyPassStencil = true;

namespace
{
FloatVal Convert(const FloatVal& v)
{
    return v.property == -1 ? v : FloatVal{0.0f, v.property};
}

float Resolve(const FloatVal& v, const PropertySheet* material, const GlobalShaderProperties& globals)
{
    return v.property == -1 ? v.val : GetFloatProperty(material, globals, v.property);
}

int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

bool IsDefaultBlock(const FloatVal block[4])
{
    return block[0] == FloatVal::Const(8) && block[1] == FloatVal::Const(0) && block[2] == FloatVal::Const(0) &&
           block[3] == FloatVal::Const(0);
}
}

ShaderState::~ShaderState()
{
    for (Program*& p : programs)
        if (p != nullptr)
        {
            p->Release(kMemShader);
            p = nullptr;
        }
}

FloatVal* ShaderState::StateValues(int index)
{
    // The 27 state values in visiting order: blend (8), depth (2), raster (3), stencil masks (2),
    // stencil blocks (12).
    if (index < 8)
        return &blend[index];
    switch (index)
    {
    case 8: return &depthWrite;
    case 9: return &depthTest;
    case 10: return &cull;
    case 11: return &offsetUnits;
    case 12: return &offsetFactor;
    case 13: return &stencilReadMask;
    case 14: return &stencilWriteMask;
    default: return &stencil[(index - 15) / 4][(index - 15) % 4];
    }
}

void ShaderState::Build(const ParserPass& parsed, PassParameterList& parameters)
{
    const ParserRenderState& s = parsed.state;
    blend[0] = Convert(s.srcBlend);
    blend[1] = Convert(s.destBlend);
    blend[2] = Convert(s.srcBlendAlpha);
    blend[3] = Convert(s.destBlendAlpha);
    blend[4] = Convert(s.blendOp);
    blend[5] = Convert(s.blendOpAlpha);
    blend[6] = Convert(s.colorMask);
    blend[7] = Convert(s.alphaToMask);
    depthWrite = Convert(s.zWrite);
    depthTest = Convert(s.zTest);
    cull = Convert(s.cull);
    offsetUnits = Convert(s.offsetUnits);
    offsetFactor = Convert(s.offsetFactor);
    if (offsetFactor == FloatVal::Const(1) && offsetUnits == FloatVal::Const(1) && !parsed.tags.empty())
    {
        auto it = parsed.tags.find(kTagLightMode);
        if (it != parsed.tags.end() && it->second == kTagShadowCaster)
            offsetFactor = offsetUnits = FloatVal::Const(0);
    }
    stencilReadMask = Convert(s.stencilReadMask);
    stencilWriteMask = Convert(s.stencilWriteMask);
    const FloatVal* blocks[3] = {s.stencil, s.stencilFront, s.stencilBack};
    for (int b = 0; b < 3; ++b)
    {
        stencil[b][0] = Convert(blocks[b][3]);
        stencil[b][1] = Convert(blocks[b][0]);
        stencil[b][2] = Convert(blocks[b][1]);
        stencil[b][3] = Convert(blocks[b][2]);
    }
    stencilRef = s.stencilRef;
    if (IsRegisteredPropertyName(stencilRef.property))
    {
        stencilRef.val = 0;
        parameters.Add(stencilRef.property, 4);
    }
    gpuProgramID = s.gpuProgramID;
    GetOrCreateDeviceStates(0, GetGlobalShaderProperties().sheet, GetGlobalShaderProperties());
}

const DeviceStateSet& ShaderState::GetOrCreateDeviceStates(int key, const PropertySheet* material,
                                                           const GlobalShaderProperties& globals)
{
    for (const DeviceStateSet& set : deviceStates)
        if (set.key == key)
            return set;
    DeviceStateSet set;
    set.key = key;
    auto value = [&](const FloatVal& v) { return Resolve(v, material, globals); };

    ShaderBlendDesc& b = set.blendDesc;
    b.srcBlend = uint8_t(Clamp(TruncToInt(value(blend[0])), 0, 10));
    b.dstBlend = uint8_t(Clamp(TruncToInt(value(blend[1])), 0, 10));
    b.srcBlendAlpha = uint8_t(Clamp(TruncToInt(value(blend[2])), 0, 10));
    b.dstBlendAlpha = uint8_t(Clamp(TruncToInt(value(blend[3])), 0, 10));
    b.blendOp = uint8_t(Clamp(TruncToInt(value(blend[4])), 0, 35));
    b.blendOpAlpha = uint8_t(Clamp(TruncToInt(value(blend[5])), 0, 35));
    b.writeMask = uint32_t(Clamp(TruncToInt(value(blend[6])), 0, 15));
    b.alphaToMask = value(blend[7]) != 0.0f ? 1 : 0;

    set.depthDesc.depthWrite = value(depthWrite) != 0.0f ? 1 : 0;
    set.depthDesc.depthFunc = uint8_t(Clamp(TruncToInt(value(depthTest)), 0, 8));

    int cullMode = Clamp(TruncToInt(value(cull)), 0, 2);
    set.rasterDesc.cullMode = cullMode;
    set.rasterDesc.depthBias = TruncToInt(value(offsetUnits));
    set.rasterDesc.slopeScaledDepthBias = value(offsetFactor);

    ShaderStencilDesc& st = set.stencilDesc;
    st.readMask = uint8_t(TruncToInt(value(stencilReadMask)));
    st.writeMask = uint8_t(TruncToInt(value(stencilWriteMask)));
    const FloatVal* front;
    const FloatVal* back;
    if (IsDefaultBlock(stencil[0]))
    {
        front = stencil[1];
        back = stencil[2];
    }
    else if (cullMode == 0)
        front = back = stencil[0];
    else if (cullMode == 1)
    {
        front = stencil[1];
        back = stencil[0];
    }
    else
    {
        front = stencil[0];
        back = stencil[2];
    }
    if (!IsDefaultBlock(front))
    {
        st.funcFront = uint8_t(Clamp(TruncToInt(value(front[0])), 0, 8));
        st.passFront = uint8_t(Clamp(TruncToInt(value(front[1])), 0, 7));
        st.failFront = uint8_t(Clamp(TruncToInt(value(front[2])), 0, 7));
        st.zFailFront = uint8_t(Clamp(TruncToInt(value(front[3])), 0, 7));
        st.enable = 1;
    }
    if (!IsDefaultBlock(back))
    {
        st.funcBack = uint8_t(Clamp(TruncToInt(value(back[0])), 0, 8));
        st.passBack = uint8_t(Clamp(TruncToInt(value(back[1])), 0, 7));
        st.failBack = uint8_t(Clamp(TruncToInt(value(back[2])), 0, 7));
        st.zFailBack = uint8_t(Clamp(TruncToInt(value(back[3])), 0, 7));
        st.enable = 1;
    }

    ShaderDevice& device = GetShaderDevice();
    set.blend = device.CreateBlendState(set.blendDesc);
    set.depth = device.CreateDepthState(set.depthDesc);
    set.raster = device.CreateRasterState(set.rasterDesc);
    set.stencil = device.CreateStencilState(set.stencilDesc);
    deviceStates.push_back(set);
    return deviceStates.back();
}

void ShaderState::CollectStateProperties(const PropertySheet* shaderDefaults, std::vector<int32_t>& shaderList)
{
    stateProperties.clear();
    dependsOnUndeclared = false;
    for (int i = 0; i < 27; ++i)
    {
        int32_t p = StateValues(i)->property;
        if (!IsRegisteredPropertyName(p))
            continue;
        if (std::find(stateProperties.begin(), stateProperties.end(), p) == stateProperties.end())
            stateProperties.push_back(p);
        if (shaderDefaults == nullptr || shaderDefaults->FindFloat(p) < 0)
            dependsOnUndeclared = true;
    }
    for (int32_t p : stateProperties)
        if (std::find(shaderList.begin(), shaderList.end(), p) == shaderList.end())
            shaderList.push_back(p);
}

void ShaderState::SetProgram(int stage, Program* program)
{
    if (program == nullptr || stage < 0 || stage >= kProgramStageCount)
        return;
    if (program->HasSubPrograms() || program->gpuProgramID != -1)
    {
        keywordSets.insert(keywordSets.end(), program->GetKeywordSets().begin(), program->GetKeywordSets().end());
        if (programs[stage] != nullptr)
            programs[stage]->Release(kMemShader);
        programs[stage] = program;
        program->Retain();
        program->UpdateShadowVariantFlag();
    }
    else
        unsupported = true;
}

void ShaderState::ShareKeywordSets()
{
    if (keywordSets.empty())
        return;
    for (Program* p : programs)
    {
        if (p == nullptr)
            continue;
        std::vector<ShaderKeywordSet> unsupportedSets = p->GetUnsupportedSets();
        for (Program* other : programs)
            if (other != nullptr)
                for (const ShaderKeywordSet& set : other->GetUnsupportedSets())
                    if (std::find(unsupportedSets.begin(), unsupportedSets.end(), set) == unsupportedSets.end())
                        unsupportedSets.push_back(set);
        if (!unsupportedSets.empty())
            p->RemoveSubProgramsWithKeywordSets(unsupportedSets);
        if (!p->HasSubPrograms() && p->gpuProgramID == -1)
            unsupported = true;
    }
}

bool ShaderState::HasShadowVariants() const
{
    for (Program* p : programs)
        if (p != nullptr && p->HasShadowVariants())
            return true;
    return false;
}

const ParserChannelAssigns* ShaderState::ApplyPass(int key, const PropertySheet* material, const GlobalShaderProperties& globals,
                                                   const RuntimeShader*)
{
    const ShaderKeywordSet& active = globals.keywords;
    skipped = false;
    for (SubProgram*& c : chosen)
        c = nullptr;
    int restarts = 0;
    bool failed = false;
    for (int stage = 0; stage < kProgramStageCount; ++stage)
    {
        Program* p = programs[stage];
        if (p == nullptr)
            continue;
        ShaderKeywordSet used;
        int status = 0;
        SubProgram* sp = p->GetMatchingSubProgram(active, used, status);
        if (status == 2)
        {
            for (Program* other : programs)
                if (other != nullptr)
                {
                    other->AddUnsupportedKeywordSet(active);
                    other->AddUnsupportedKeywordSet(used);
                }
            if (restarts < 9)
            {
                ++restarts;
                for (SubProgram*& c : chosen)
                    c = nullptr;
                stage = -1;
                continue;
            }
            failed = true;
            sp = nullptr;
        }
        chosen[stage] = sp;
    }
    if (restarts > 0)
    {
        for (Program* p : programs)
            if (p != nullptr)
                keywordSets.insert(keywordSets.end(), p->GetKeywordSets().begin(), p->GetKeywordSets().end());
        ShareKeywordSets();
    }
    bool fallBack = failed || (restarts > 0 && unsupported);
    if (!fallBack && chosen[1] == nullptr && chosen[2] != nullptr && chosen[2]->GetGpuProgram() != nullptr &&
        chosen[2]->GetGpuProgram()->GetProgramType() == 6)
        fallBack = true;
    if (fallBack)
    {
        for (SubProgram*& c : chosen)
            c = nullptr;
        RuntimeShader* error = GetErrorShader();
        if (error != nullptr && !error->subShaders.empty() && !error->GetActiveSubShader().passes.empty())
        {
            Pass* errorPass = error->GetActiveSubShader().passes[0];
            for (int stage = 0; stage < kProgramStageCount; ++stage)
            {
                Program* p = errorPass->state.programs[stage];
                if (p != nullptr && !p->GetSubPrograms().empty())
                {
                    chosen[stage] = p->GetSubPrograms()[0];
                    chosen[stage]->CreateGpuProgram();
                }
            }
        }
        else
        {
            // Without an error shader there is nothing sound to draw with: skip the draw.
            LogMessageOnce("Error shader not found: draws whose shader variant failed are skipped", kModeError, 0);
            skipped = true;
            return nullptr;
        }
    }

    ShaderDevice& device = GetShaderDevice();
    ShaderGpuProgram* gpu[kProgramStageCount] = {};
    for (int stage = 0; stage < kProgramStageCount; ++stage)
        gpu[stage] = chosen[stage] != nullptr ? chosen[stage]->GetGpuProgram() : nullptr;
    device.SetShaders(gpu, material, globals);

    if (dependsOnUndeclared)
    {
        key = ComputeStatePropertiesHash(stateProperties, material, globals);
        GetOrCreateDeviceStates(key, material, globals);
    }
    const DeviceStateSet* set = nullptr;
    for (const DeviceStateSet& s : deviceStates)
        if (s.key == key)
        {
            set = &s;
            break;
        }
    if (set == nullptr)
        set = &deviceStates.front();
    device.SetBlendState(set->blend);
    device.SetDepthState(set->depth);
    device.SetRasterState(set->raster);
    int ref = TruncToInt(Resolve(stencilRef, material, globals));
    if (g_ApplyPassStencil)
        device.SetStencilState(set->stencil, ref);
    else
        device.SetStencilRefBits(ref);
    return chosen[1] != nullptr ? &chosen[1]->channels : nullptr;
}

bool ShaderState::IsBlendStateSupported() const
{
    if (unsupported)
        return false;
    if (deviceStates.empty())
        return true;
    const ShaderBlendDesc& b = deviceStates.front().blendDesc;
    const ShaderDeviceCaps& caps = GetShaderDevice().GetCaps();
    if ((b.dstBlend == 2 || b.dstBlend == 4 || b.srcBlend == 3 || b.srcBlend == 6) && !caps.hasFullBlendFactorSet)
        return false;
    if (!caps.hasSeparateAlphaBlend &&
        (b.srcBlendAlpha != b.srcBlend || b.dstBlendAlpha != b.dstBlend || b.blendOpAlpha != b.blendOp))
        return false;
    auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    if ((in(b.blendOp, 1, 2) || in(b.blendOpAlpha, 1, 2)) && !caps.hasBlendSub)
        return false;
    if ((in(b.blendOp, 3, 4) || in(b.blendOpAlpha, 3, 4)) && !caps.hasBlendMinMax)
        return false;
    if (in(b.blendOp, 5, 20) && !caps.hasBlendLogicOps)
        return false;
    if (in(b.blendOp, 21, 35) && !caps.hasBlendAdvanced)
        return false;
    if ((in(b.blendOp, 21, 35) || in(b.blendOpAlpha, 21, 35)) && b.blendOp != b.blendOpAlpha)
        return false;
    return true;
}

int ComputeStatePropertiesHash(const std::vector<int32_t>& properties, const PropertySheet* material,
                               const GlobalShaderProperties& globals)
{
    if (properties.empty())
        return 0;
    constexpr size_t kStackFloats = 1984 / sizeof(float);
    float stackValues[kStackFloats];
    std::vector<float> heapValues;
    float* values = stackValues;
    if (properties.size() > kStackFloats)
    {
        heapValues.resize(properties.size());
        values = heapValues.data();
    }
    for (size_t i = 0; i < properties.size(); ++i)
        values[i] = GetFloatProperty(material, globals, properties[i]);
    return int(MurmurHash2A(values, uint32_t(properties.size() * sizeof(float)), 0x9747b28c));
}

uint32_t ComputeProgramParamsHash(Pass* pass, const ShaderKeywordSet& keywords, const PropertySheet* material,
                                  const GlobalShaderProperties& globals)
{
    // The chosen variant of each stage, and the bytes of its parameter values.
    ShaderGpuProgram* programs[kProgramStageCount] = {};
    size_t size = 24;
    for (int stage = 0; stage < kProgramStageCount && pass != nullptr; ++stage)
    {
        Program* program = pass->state.programs[stage];
        if (program == nullptr)
            continue;
        ShaderKeywordSet used;
        int status = 0;
        SubProgram* sub = program->GetMatchingSubProgram(keywords, used, status);
        if (sub == nullptr || sub->GetGpuProgram() == nullptr)
            continue;
        programs[stage] = sub->GetGpuProgram();
        size += size_t(std::max(programs[stage]->GetValueBufferSize(), 0));
    }
    alignas(16) uint8_t stackBuffer[1984];
    std::vector<uint8_t> heapBuffer;
    uint8_t* buffer = stackBuffer;
    if (size > sizeof(stackBuffer))
    {
        heapBuffer.resize(size);
        buffer = heapBuffer.data();
    }
    std::memset(buffer, 0, size);
    std::memcpy(buffer, &pass, sizeof(pass));
    std::memcpy(buffer + 8, keywords.bits, 16);
    size_t offset = 24;
    for (ShaderGpuProgram* program : programs)
    {
        if (program == nullptr)
            continue;
        program->PrepareValues(material, globals, buffer + offset);
        offset += size_t(std::max(program->GetValueBufferSize(), 0));
    }
    return MurmurHash2A(buffer, uint32_t(size), 0x9747b28c);
}
}
