#include "Runtime/Graphics/GpuProgram.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Utilities/Log.h"

namespace Quillon
{
ChannelAssigns::ChannelAssigns() : m_TargetMap(0), m_SourceMap(0)
{
    std::memset(m_Channels, -1, sizeof(m_Channels));
}

void ChannelAssigns::Bind(int source, int target)
{
    if (source < 0 || source >= 32)
        return;
    if (target >= 0 && target < kTargetSlotCount)
    {
        m_Channels[target] = int8_t(source);
        m_TargetMap |= 1u << target;
    }
    m_SourceMap |= 1u << source;
}

void ChannelAssigns::Unbind(int target)
{
    if (target < 0 || target >= kTargetSlotCount)
        return;
    m_Channels[target] = -1;
    m_TargetMap &= ~(1u << target);
}

bool ChannelAssigns::operator==(const ChannelAssigns& o) const
{
    return m_TargetMap == o.m_TargetMap && m_SourceMap == o.m_SourceMap &&
           std::memcmp(m_Channels, o.m_Channels, sizeof(m_Channels)) == 0;
}
}

const char* const kBuiltinInstanceMatrixNames[kInstanceMatrixBindingCount] = {
    "glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World", "_World2Object",
    "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0"};

namespace
{
PropertyNameToIDFunc gPropertyNameToID = nullptr;
std::mutex gInternLock;
std::vector<std::string> gInternedNames;

int DefaultBuiltinInstanceMatrixOfName(int name)
{
    for (int i = 0; i < kInstanceMatrixBindingCount; ++i)
        if (GetGpuPropertyID(kBuiltinInstanceMatrixNames[i]) == name)
            return i;
    return -1;
}
}

void SetPropertyNameToIDFunc(PropertyNameToIDFunc func) { gPropertyNameToID = func; }

int GetGpuPropertyID(const char* name)
{
    if (gPropertyNameToID != nullptr)
        return gPropertyNameToID(name);
    std::lock_guard<std::mutex> lock(gInternLock);
    for (size_t i = 0; i < gInternedNames.size(); ++i)
        if (gInternedNames[i] == name)
            return int(i);
    gInternedNames.emplace_back(name);
    return int(gInternedNames.size()) - 1;
}

int (*GpuProgramParameters::s_BuiltinInstanceMatrixOfName)(int name) = DefaultBuiltinInstanceMatrixOfName;

void GpuProgramParameters::PropertyUsage::Add(int name, int size)
{
    if (name == -1 || name >= 0x40000000)
        return;
    auto it = std::lower_bound(names.begin(), names.end(), name);
    if (it != names.end() && *it == name)
        return;
    names.insert(it, name);
    bytes += size;
}

// A value goes in its constant buffer, or with the loose values when it names none; bytes is what it
// adds to the values' size.
void GpuProgramParameters::AddValueParam(const ValueParameter& p, int constantBuffer, int bytes, PropertyUsage* usage)
{
    if (constantBuffer >= 0 && constantBuffer < int(m_ConstantBuffers.size()))
        m_ConstantBuffers[size_t(constantBuffer)].values.push_back(p);
    else
        m_ValueParams.push_back(p);
    m_ValuesSize += bytes;
    m_State = kStateChanged;
    if (usage != nullptr)
        usage->Add(p.name, bytes);
}

void GpuProgramParameters::AddVectorParam(int name, int index, int type, int columns, int constantBuffer,
                                          PropertyUsage* usage)
{
    ValueParameter p;
    p.name = name;
    p.index = index;
    p.type = type;
    p.rows = 1;
    p.columns = uint8_t(columns);
    AddValueParam(p, constantBuffer, 16, usage);
}

void GpuProgramParameters::AddMatrixParam(int name, int index, int type, int rows, int columns, int constantBuffer,
                                          PropertyUsage* usage)
{
    const int builtin = s_BuiltinInstanceMatrixOfName != nullptr ? s_BuiltinInstanceMatrixOfName(name) : -1;
    if (builtin >= 0 && builtin < kInstanceMatrixBindingCount)
    {
        BuiltinInstanceMatrixBinding& b = m_BuiltinMatrices[builtin];
        b.index = index;
        b.rows = int16_t(rows);
        b.columns = int16_t(columns);
        b.constantBufferKey = 0;
        if (constantBuffer >= 0 && constantBuffer < int(m_ConstantBuffers.size()))
        {
            const ConstantBuffer& cb = m_ConstantBuffers[size_t(constantBuffer)];
            b.constantBufferKey = cb.name | (cb.size << 16);
        }
        return;
    }
    ValueParameter p;
    p.name = name;
    p.index = index;
    p.type = type;
    p.rows = uint8_t(rows);
    p.columns = uint8_t(columns);
    p.isMatrix = 1;
    AddValueParam(p, constantBuffer, 68, usage);
}

void GpuProgramParameters::AddTextureParam(int name, int unit, int sampler, int dimension, PropertyUsage* usage)
{
    TextureParameter p;
    p.name = name;
    p.unit = unit;
    p.sampler = sampler;
    p.dimension = dimension;
    m_TextureParams.push_back(p);
    m_ValuesSize += 12;
    m_State = kStateChanged;
    if (usage != nullptr)
        usage->Add(name, 12);
}

void GpuProgramParameters::AddBufferParam(int bindIndex, int name, PropertyUsage* usage, int a, int b)
{
    BufferParameter p;
    p.name = name;
    p.index = bindIndex;
    p.a = a;
    p.b = b;
    GfxDevice* device = GetGfxDevicePtr();
    if (device != nullptr && IsOpenGLRenderer(GetRealGfxDevice().GetRenderer()) && bindIndex >= 0 && bindIndex < 4096)
    {
        while (int(m_BufferParams.size()) <= bindIndex)
        {
            m_BufferParams.push_back(BufferParameter());
            m_ValuesSize += 4;
        }
        m_BufferParams[size_t(bindIndex)] = p;
    }
    else
    {
        m_BufferParams.push_back(p);
        m_ValuesSize += 4;
    }
    m_State = kStateChanged;
    if (usage != nullptr)
        usage->Add(name, 4);
}

int GpuProgramParameters::AddConstantBuffer(int name, int size)
{
    ConstantBuffer cb;
    cb.name = name;
    cb.size = size;
    m_ConstantBuffers.push_back(std::move(cb));
    m_State = kStateChanged;
    return int(m_ConstantBuffers.size()) - 1;
}

void GpuProgramParameters::MakeReady()
{
    if (m_State != kStateChanged && m_State != 0)
        return;
    m_NameIndex.clear();
    auto byName = [](const ValueParameter& a, const ValueParameter& b) { return a.name < b.name; };
    std::sort(m_ValueParams.begin(), m_ValueParams.end(), byName);
    for (size_t i = 0; i < m_ValueParams.size(); ++i)
        m_NameIndex.push_back(uint64_t(uint32_t(m_ValueParams[i].name)) | (uint64_t(kLooseBuffer) << 32) | (uint64_t(i) << 48));
    for (size_t c = 0; c < m_ConstantBuffers.size(); ++c)
    {
        std::vector<ValueParameter>& values = m_ConstantBuffers[c].values;
        std::sort(values.begin(), values.end(), byName);
        for (size_t i = 0; i < values.size(); ++i)
            m_NameIndex.push_back(uint64_t(uint32_t(values[i].name)) | (uint64_t(c) << 32) | (uint64_t(i) << 48));
    }
    std::sort(m_NameIndex.begin(), m_NameIndex.end());
    m_State = kStateReady;
}

const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindValueParam(int name, int* constantBuffer) const
{
    for (uint64_t key : m_NameIndex)
    {
        if (int32_t(uint32_t(key)) != name)
            continue;
        const uint32_t cb = uint32_t(key >> 32) & 0xFFFFu;
        const size_t index = size_t(key >> 48);
        if (constantBuffer != nullptr)
            *constantBuffer = cb == kLooseBuffer ? -1 : int(cb);
        if (cb == kLooseBuffer)
            return index < m_ValueParams.size() ? &m_ValueParams[index] : nullptr;
        if (cb < m_ConstantBuffers.size() && index < m_ConstantBuffers[cb].values.size())
            return &m_ConstantBuffers[cb].values[index];
        return nullptr;
    }
    return nullptr;
}

const GpuProgramParameters::TextureParameter* GpuProgramParameters::FindTextureParam(int name, int dimension) const
{
    for (const TextureParameter& t : m_TextureParams)
        if (t.name == name && t.dimension == dimension)
            return &t;
    return nullptr;
}

const uint8_t* GpuProgramParameters::ApplyTextureParams(const uint8_t* bindings, GfxDevice& device, int stage) const
{
    if (m_TextureParams.empty())
        return bindings;
    device.SetTextures(stage, int(m_TextureParams.size()), reinterpret_cast<const GfxTextureParam*>(bindings));
    return bindings + m_TextureParams.size() * sizeof(GfxTextureParam);
}

bool IsArrayParameterName(const char* name, int length, int arraySize, bool* endsInIndex)
{
    const bool ends = length >= 4 && std::strncmp(name + length - 3, "[0]", 3) == 0;
    if (endsInIndex != nullptr)
        *endsInIndex = ends;
    return ends || arraySize > 1;
}

CreateGpuProgramOutput::~CreateGpuProgramOutput()
{
    if (m_Params != nullptr)
        ZORVO_DELETE(m_Params, kMemShader);
    if (m_ChannelAssigns != nullptr)
        ZORVO_DELETE(m_ChannelAssigns, kMemShader);
}

GpuProgramParameters& CreateGpuProgramOutput::CreateParams()
{
    if (m_Params == nullptr)
        m_Params = ZORVO_NEW(GpuProgramParameters, kMemShader)();
    return *m_Params;
}

Quillon::ChannelAssigns& CreateGpuProgramOutput::CreateChannelAssigns()
{
    if (m_ChannelAssigns == nullptr)
        m_ChannelAssigns = ZORVO_NEW(Quillon::ChannelAssigns, kMemShader)();
    return *m_ChannelAssigns;
}

namespace
{
CreateGLESGpuProgramFunc gCreateGLES = nullptr;
CreateMetalGpuProgramFunc gCreateMetal = nullptr;

enum ProgramKind
{
    kKindUnknown,
    kKindNever,
    kKindGLES31AEP,
    kKindGLES31,
    kKindGLES3,
    kKindGLES,
    kKindGL3x,
    kKindGL4x,
    kKindMetal,
    kKindError,
    kKindGLSL,
};

struct Prefix
{
    const char* text;
    ProgramKind kind;
};

const Prefix kPrefixes[] = {
    {"!!GLSL", kKindGLSL},
    {"!!GLES31AEP", kKindGLES31AEP},
    {"!!GLES31", kKindGLES31},
    {"!!GLES3", kKindGLES3},
    {"!!GLES", kKindGLES},
    {"!!GL3x", kKindGL3x},
    {"!!GL4x", kKindGL4x},
    {"vs_2_0", kKindNever}, {"vs_3_0", kKindNever}, {"ps_2_0", kKindNever}, {"ps_3_0", kKindNever},
    {"vs_4_0_level_9", kKindNever}, {"ps_4_0_level_9", kKindNever}, {"vs_dx11", kKindNever}, {"vs_4_0", kKindNever},
    {"vs_5_0", kKindNever}, {"ps_dx11", kKindNever}, {"ps_4_0", kKindNever}, {"ps_5_0", kKindNever},
    {"gs_4_0", kKindNever}, {"gs_5_0", kKindNever}, {"hs_5_0", kKindNever}, {"ds_5_0", kKindNever},
    {"agal_vs", kKindNever}, {"agal_ps", kKindNever},
    {"metal_vs", kKindMetal}, {"metal_fs", kKindMetal},
    {"!!ARBvp1.0", kKindNever}, {"3.0-!!ARBvp1.0", kKindNever}, {"!!ARBfp1.0", kKindNever}, {"3.0-!!ARBfp1.0", kKindNever},
    {"!!error", kKindError},
};

ProgramKind KindOf(const char* text, size_t* prefixLength)
{
    for (const Prefix& p : kPrefixes)
    {
        const size_t n = std::strlen(p.text);
        if (std::strncmp(text, p.text, n) == 0)
        {
            *prefixLength = n;
            return p.kind;
        }
    }
    *prefixLength = 0;
    return kKindUnknown;
}

// The device level and the compatibility flags come from the capability record of the OpenGL ES
// module; without one the device's own level answers.
bool IsKindUsable(ProgramKind kind, int renderer, int level)
{
    const bool gl = IsOpenGLRenderer(renderer);
    switch (kind)
    {
    case kKindGLES31AEP: return gl && level == 4;
    case kKindGLES31: return gl && (level == 3 || level == 4);
    case kKindGLES3: return gl && level >= 2 && level <= 4;
    case kKindGLES: return gl && level >= 1 && level <= 4;
    case kKindGL3x: return gl && level >= 6 && level <= 13;
    case kKindGL4x: return gl && level >= 11 && level <= 13;
    case kKindMetal: return renderer == RendererMetal;
    case kKindUnknown: return true;
    default: return false;
    }
}
}

void SetCreateGLESGpuProgramFunc(CreateGLESGpuProgramFunc func) { gCreateGLES = func; }
void SetCreateMetalGpuProgramFunc(CreateMetalGpuProgramFunc func) { gCreateMetal = func; }

bool IsGpuProgramUnsupported(const char* text)
{
    GfxDevice* device = GetRealGfxDevicePtr();
    if (device == nullptr || device->GetRenderer() == RendererNull || text == nullptr)
        return false;
    size_t n;
    const ProgramKind kind = KindOf(text, &n);
    return !IsKindUsable(kind, device->GetRenderer(), device->GetDeviceLevel());
}

GpuProgram* GfxDevice::CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    GfxDevice& real = GetRealGfxDevice();
    size_t n;
    const ProgramKind kind = KindOf(source.c_str(), &n);
    switch (kind)
    {
    case kKindGLSL:
    case kKindNever:
        return nullptr;
    case kKindGLES31AEP:
    case kKindGLES31:
    case kKindGLES3:
    case kKindGLES:
    case kKindGL3x:
    case kKindGL4x:
        if (!IsKindUsable(kind, real.GetRenderer(), real.GetDeviceLevel()) || gCreateGLES == nullptr)
            return nullptr;
        return gCreateGLES(source.substr(n), output);
    case kKindMetal:
        if (!IsKindUsable(kind, real.GetRenderer(), real.GetDeviceLevel()) || gCreateMetal == nullptr)
            return nullptr;
        return gCreateMetal(source, output);
    case kKindError:
        LogMessage("Shader had programs with errors, disabling subshader\n", 0, __FILE__, __LINE__, kModeLog, 0);
        return nullptr;
    case kKindUnknown:
        break;
    }
    if (source.empty())
        LogMessage("GpuProgram creation error: empty shader string", 0, __FILE__, __LINE__, kModeWarning, 0);
    else
    {
        const std::string start = source.substr(0, 10);
        const std::string message = "Failed to create a shader variant (starts with '" + start +
                                    "'). You probably have precompiled shader asset from an old Zorvo version.";
        LogMessage(message.c_str(), 0, __FILE__, __LINE__, kModeWarning, 0);
    }
    return nullptr;
}

std::string ExtractIfdefBlock(const std::string& name, const std::string& text, std::string* rest)
{
    std::string result;
    const std::string directive = "#ifdef " + name;
    size_t pos = 0;
    size_t restStart = 0;
    bool found = false;
    while (true)
    {
        const size_t at = text.find(directive, pos);
        if (at == std::string::npos)
            break;
        const size_t afterDirective = at + directive.size();
        if (afterDirective >= text.size() || std::strchr(" \t\n\v\f\r", text[afterDirective]) == nullptr ||
            text[afterDirective] == '\0')
        {
            pos = afterDirective;
            continue;
        }
        int depth = 1;
        size_t search = afterDirective;
        size_t endif = std::string::npos;
        while (depth > 0)
        {
            const size_t nextEndif = text.find("#endif", search);
            if (nextEndif == std::string::npos)
            {
                endif = std::string::npos;
                break;
            }
            const size_t nextIf = text.find("#if", search);
            if (nextIf != std::string::npos && nextIf < nextEndif)
            {
                ++depth;
                search = nextIf + 3;
            }
            else
            {
                --depth;
                endif = nextEndif;
                search = nextEndif + 6;
            }
        }
        if (depth > 0)
            break;
        result += text.substr(afterDirective, endif - afterDirective);
        if (rest != nullptr)
            *rest += text.substr(restStart, at - restStart);
        found = true;
        restStart = std::min(text.size(), endif + 7);
        pos = endif + 6;
    }
    if (rest != nullptr)
    {
        if (!found)
            *rest = text;
        else
            *rest += text.substr(restStart);
    }
    return result;
}
