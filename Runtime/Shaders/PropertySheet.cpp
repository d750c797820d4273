#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Shaders/PropertySheet.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Utilities/InitAndCleanup.h"
#include "Runtime/Utilities/Log.h"

namespace Quillon
{
namespace
{
GlobalShaderProperties g_Globals;
void* g_GlobalsEntry = RegisterStaticInitEntry(nullptr, InitGlobalShaderProperties, CleanupGlobalShaderProperties, -1);

const float kZeroVector[4] = {0, 0, 0, 0};
const uint32_t kZeroBuffer = 0;
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

bool g_DefaultTexEnvsReady = false;
TexEnv* g_DefaultTexEnvs = nullptr;
int32_t g_DefaultTextureIDs[6] = {0, 0, 0, 0, 0, 0};
int g_GlobalMaximumLOD = 2147483647;

}

const char* TextureDimensionName(int dimension)
{
    static const char* const kNames[] = {"NONE", "1D", "2D", "3D", "cubemap", "any"};
    return dimension >= 0 && dimension <= 5 ? kNames[dimension] : "NONE";
}

void GetHDRDecodeValues(int usage, int colorSpace, float out[4])
{
    out[0] = 1;
    out[1] = 0.01f;
    out[2] = 0;
    out[3] = 0;
    if (usage == 2 || usage == 5)
    {
        if (colorSpace == 1)
        {
            out[0] = 34.493242f;
            out[1] = 2.2f;
        }
        else
        {
            out[0] = 5;
            out[1] = 1;
        }
    }
    else if (usage == 1 || usage == 7)
        out[0] = 2;
    else if (usage == 4)
    {
        out[0] = 2;
        out[2] = -1;
    }
}


// ---- TexEnv

void TexEnv::InitFromDefaultName(const char* name, int dim)
{
    textureID = 0;
    effectiveTextureID = 0;
    scaleOffsetSlot = -1;
    defaultName = -1;
    if (name != nullptr && name[0] != 0)
        defaultName = PropertyNameToIndex(name);
    offset[0] = offset[1] = 0;
    uvScale[0] = uvScale[1] = 1;
    scale[0] = scale[1] = 1;
    dimension = declaredDimension = dim;
}

void TexEnv::CopyUnbound(const TexEnv& source)
{
    *this = source;
    owner = nullptr;
    scaleOffsetSlot = -1;
}

void TexEnv::SetScale(float x, float y)
{
    const float epsilon = 0.000001f;
    if (std::fabs(x - 1.0f) <= epsilon && std::fabs(y - 1.0f) <= epsilon)
        x = y = 1.0f;
    scale[0] = x;
    scale[1] = y;
}

void TexEnv::SetOffset(float x, float y)
{
    const float epsilon = 0.000001f;
    if (std::fabs(x) <= epsilon && std::fabs(y) <= epsilon)
        x = y = 0.0f;
    offset[0] = x;
    offset[1] = y;
}

void TexEnv::SetScaleOffsetComponent(int index, float value)
{
    if (index < 2)
        scale[index] = value;
    else if (index < 4)
        offset[index - 2] = value;
}

void TexEnv::SetUVScale(float x, float y)
{
    uvScale[0] = x;
    uvScale[1] = y;
    if (owner != nullptr && scaleOffsetSlot >= 0)
    {
        float* st = owner->GetMutableVectorAt(scaleOffsetSlot);
        st[0] = scale[0] * x;
        st[1] = scale[1] * y;
        st[2] = offset[0];
        st[3] = offset[1];
    }
}

void TexEnv::SetTexture(int32_t id, int dim, const ShaderTextureInfo* texture, int slot)
{
    scaleOffsetSlot = slot;
    textureID = id;
    if (id != 0)
        effectiveTextureID = id;
    else if (defaultName == -1)
        effectiveTextureID = 0;
    else if (IsRegisteredPropertyName(defaultName))
    {
        const PropertySheet* globals = GetGlobalShaderProperties().sheet;
        int offsetInGlobals = globals != nullptr ? globals->FindTexture(defaultName) : -1;
        effectiveTextureID = offsetInGlobals >= 0 ? globals->GetTextureAt(offsetInGlobals)->texEnv->effectiveTextureID : 0;
    }
    else if ((uint32_t(defaultName) & kShaderPropBuiltinMask) == kShaderPropBuiltinTexture)
        effectiveTextureID = GetBuiltinParamValues().textures[defaultName & kShaderPropIndexMask].effectiveTextureID;
    else
        effectiveTextureID = 0;
    dimension = dim;
    uvScale[0] = uvScale[1] = 1;
    if (texture != nullptr && declaredDimension != 5 && declaredDimension != texture->dimension)
    {
        std::string message = FormatString("Error assigning %s texture to %s texture property: Dimensions must match",
                                           TextureDimensionName(texture->dimension), TextureDimensionName(declaredDimension));
        LogMessage(message.c_str(), 0, __FILE__, __LINE__, kModeError, 0);
    }
}

void TexEnv::SetTextureIDAndUVScale(int32_t id, float x, float y)
{
    effectiveTextureID = id;
    uvScale[0] = x;
    uvScale[1] = y;
    scaleOffsetSlot = -1;
}

void TexEnv::PrepareBinding(int unit, int sampler, int32_t out[3])
{
    if (effectiveTextureID == 0)
    {
        int d = declaredDimension >= 0 && declaredDimension <= 5 ? declaredDimension : 5;
        effectiveTextureID = g_DefaultTextureIDs[d];
        if (dimension == 0 || dimension == 5)
            dimension = 2;
    }
    out[0] = unit;
    out[1] = sampler;
    out[2] = effectiveTextureID;
}

// ---- PropertySheet

PropertySheet::PropertySheet(const PropertySheet& source, MemLabelIdentifier label) : m_Label(label)
{
    CopyContent(source);
    owner = nullptr;
}

PropertySheet::~PropertySheet()
{
    DeleteTexEnvs();
}

void PropertySheet::DeleteTexEnvs()
{
    for (int i = m_Bounds[kPropTexture]; i < m_Bounds[kPropTexture + 1]; ++i)
    {
        auto* value = reinterpret_cast<PropertyTextureValue*>(m_Values.data() + m_Offsets[i]);
        delete value->texEnv;
        value->texEnv = nullptr;
    }
}

void PropertySheet::CopyContent(const PropertySheet& source)
{
    std::memcpy(m_Bounds, source.m_Bounds, sizeof(m_Bounds));
    m_Names.assign(source.m_Names.begin(), source.m_Names.end());
    m_Offsets.assign(source.m_Offsets.begin(), source.m_Offsets.end());
    m_Values.assign(source.m_Values.begin(), source.m_Values.end());
    m_Flags.assign(source.m_Flags.begin(), source.m_Flags.end());
    for (int i = m_Bounds[kPropTexture]; i < m_Bounds[kPropTexture + 1]; ++i)
    {
        auto* value = reinterpret_cast<PropertyTextureValue*>(m_Values.data() + m_Offsets[i]);
        TexEnv* env = new TexEnv();
        env->CopyUnbound(*value->texEnv);
        env->owner = this;
        value->texEnv = env;
    }
}

void PropertySheet::CopyFrom(const PropertySheet& source)
{
    if (&source == this)
        return;
    DeleteTexEnvs();
    CopyContent(source);
    owner = source.owner;
}

int PropertySheet::Find(int kind, int32_t name) const
{
    for (int i = m_Bounds[kind]; i < m_Bounds[kind + 1]; ++i)
        if (m_Names[i] == name)
            return m_Offsets[i];
    return -1;
}

int PropertySheet::FindPropertyPosition(int32_t name) const
{
    for (int i = 0; i < m_Bounds[kPropKindCount]; ++i)
        if (m_Names[i] == name)
            return i;
    return -1;
}

uint8_t* PropertySheet::AddNewProperty(int32_t name, int kind, int size, int alignment)
{
    int position = m_Bounds[kind + 1];
    for (int k = kind + 1; k <= kPropKindCount; ++k)
        ++m_Bounds[k];
    m_Names.insert(m_Names.begin() + position, name);
    int offset = int((m_Values.size() + size_t(alignment) - 1) / size_t(alignment) * size_t(alignment));
    m_Offsets.insert(m_Offsets.begin() + position, offset);
    m_Flags.insert(m_Flags.begin() + position, 0);
    m_Values.resize(size_t(offset) + size_t(size));
    return m_Values.data() + offset;
}

void PropertySheet::SetFloat(int32_t name, float value)
{
    int offset = FindFloat(name);
    uint8_t* p = offset >= 0 ? m_Values.data() + offset : AddNewProperty(name, kPropFloat, 4, 4);
    std::memcpy(p, &value, 4);
}

void PropertySheet::SetVector(int32_t name, const float value[4])
{
    int offset = FindVectorOffset(name);
    uint8_t* p = offset >= 0 ? m_Values.data() + offset : AddNewProperty(name, kPropVector, 16, 4);
    std::memcpy(p, value, 16);
}

void PropertySheet::SetMatrix(int32_t name, const float value[16])
{
    int offset = FindMatrix(name);
    uint8_t* p = offset >= 0 ? m_Values.data() + offset : AddNewProperty(name, kPropMatrix, 64, 4);
    std::memcpy(p, value, 64);
}

void PropertySheet::SetBuffer(int32_t name, uint32_t value)
{
    int offset = FindBuffer(name);
    uint8_t* p = offset >= 0 ? m_Values.data() + offset : AddNewProperty(name, kPropBuffer, 4, 4);
    std::memcpy(p, &value, 4);
}

void PropertySheet::WriteVector(int offset, float x, float y, float z, float w)
{
    float v[4] = {x, y, z, w};
    std::memcpy(m_Values.data() + offset, v, 16);
}

int PropertySheet::AddTextureAuxVector(const char* name, const float value[4])
{
    int32_t handle = PropertyNameToIndex(name);
    SetVector(handle, value);
    for (int i = m_Bounds[kPropVector]; i < m_Bounds[kPropVector + 1]; ++i)
        if (m_Names[i] == handle)
        {
            m_Flags[i] |= 2;
            return m_Offsets[i];
        }
    return -1;
}

PropertyTextureValue* PropertySheet::AddTextureProperty(int32_t name, TexEnv* env)
{
    env->owner = this;
    PropertyTextureValue value{env, -1, -1, -1};
    std::string base = FastPropertyName::GetName(name);
    const float st[4] = {1, 1, 0, 0};
    const float texel[4] = {1, 1, 1, 1};
    float hdr[4];
    GetHDRDecodeValues(0, 0, hdr);
    value.stOffset = AddTextureAuxVector((base + "_ST").c_str(), st);
    value.texelSizeOffset = AddTextureAuxVector((base + "_TexelSize").c_str(), texel);
    value.hdrOffset = AddTextureAuxVector((base + "_HDR").c_str(), hdr);
    uint8_t* p = AddNewProperty(name, kPropTexture, sizeof(PropertyTextureValue), 8);
    std::memcpy(p, &value, sizeof(value));
    return reinterpret_cast<PropertyTextureValue*>(p);
}

PropertyTextureValue* PropertySheet::GetOrCreateTextureProperty(int32_t name)
{
    int offset = FindTexture(name);
    if (offset >= 0)
        return reinterpret_cast<PropertyTextureValue*>(m_Values.data() + offset);
    TexEnv* env = new TexEnv();
    env->InitFromDefaultName(nullptr, 5);
    return AddTextureProperty(name, env);
}

void PropertySheet::WriteScaleOffset(const PropertyTextureValue& value)
{
    const TexEnv& e = *value.texEnv;
    WriteVector(value.stOffset, e.scale[0] * e.uvScale[0], e.scale[1] * e.uvScale[1], e.offset[0], e.offset[1]);
}

void PropertySheet::WriteTexelAndDecode(const PropertyTextureValue& value, const ShaderTextureInfo* texture)
{
    float hdr[4];
    if (texture != nullptr)
    {
        WriteVector(value.texelSizeOffset, texture->texelWidth, texture->texelHeight, float(texture->width), float(texture->height));
        GetHDRDecodeValues(texture->usage, ::GetActiveColorSpace() == 1 ? texture->colorSpace : 0, hdr);
    }
    else
    {
        WriteVector(value.texelSizeOffset, 1, 1, 1, 1);
        GetHDRDecodeValues(0, 0, hdr);
    }
    WriteVector(value.hdrOffset, hdr[0], hdr[1], hdr[2], hdr[3]);
}

void PropertySheet::CheckDimension(const TexEnv& env, const ShaderTextureInfo* texture, int32_t name)
{
    if (texture == nullptr || env.declaredDimension == 5 || env.declaredDimension == texture->dimension)
        return;
    std::string message = FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                       TextureDimensionName(texture->dimension), TextureDimensionName(env.declaredDimension),
                                       FastPropertyName::GetName(name));
    LogMessage(message.c_str(), 0, __FILE__, __LINE__, kModeError, 0);
}

TexEnv* PropertySheet::SetTexture(int32_t name, const ShaderTextureInfo* texture)
{
    PropertyTextureValue value = *GetOrCreateTextureProperty(name);
    if (texture != nullptr)
        value.texEnv->SetTexture(texture->textureID, texture->dimension, texture, value.stOffset);
    else
        value.texEnv->SetTexture(0, 0, nullptr, value.stOffset);
    WriteTexelAndDecode(value, texture);
    CheckDimension(*value.texEnv, texture, name);
    WriteScaleOffset(value);
    return value.texEnv;
}

TexEnv* PropertySheet::SetTextureWithScaleAndOffset(int32_t name, const ShaderTextureInfo* texture, float sx, float sy, float ox, float oy)
{
    PropertyTextureValue value = *GetOrCreateTextureProperty(name);
    if (texture != nullptr)
        value.texEnv->SetTexture(texture->textureID, texture->dimension, texture, value.stOffset);
    else
        value.texEnv->SetTexture(0, 0, nullptr, value.stOffset);
    value.texEnv->SetOffset(ox, oy);
    value.texEnv->SetScale(sx, sy);
    WriteScaleOffset(value);
    WriteTexelAndDecode(value, texture);
    CheckDimension(*value.texEnv, texture, name);
    return value.texEnv;
}

TexEnv* PropertySheet::SetTextureFromID(int32_t name, int32_t id, int width, int height, float texelWidth, float texelHeight, float uvx, float uvy)
{
    PropertyTextureValue value = *GetOrCreateTextureProperty(name);
    if (id != 0)
    {
        value.texEnv->SetTexture(id, 2, nullptr, value.stOffset);
        value.texEnv->SetUVScale(uvx, uvy);
        WriteVector(value.texelSizeOffset, texelWidth, texelHeight, float(width), float(height));
    }
    else
    {
        value.texEnv->SetTexture(0, 0, nullptr, value.stOffset);
        WriteVector(value.texelSizeOffset, 1, 1, 1, 1);
    }
    WriteScaleOffset(value);
    float hdr[4];
    GetHDRDecodeValues(0, 0, hdr);
    WriteVector(value.hdrOffset, hdr[0], hdr[1], hdr[2], hdr[3]);
    return value.texEnv;
}

void PropertySheet::SetTextureScale(int32_t name, float x, float y)
{
    PropertyTextureValue value = *GetOrCreateTextureProperty(name);
    value.texEnv->SetScale(x, y);
    float* st = GetMutableVectorAt(value.stOffset);
    st[0] = value.texEnv->uvScale[0] * x;
    st[1] = value.texEnv->uvScale[1] * y;
}

void PropertySheet::SetTextureOffset(int32_t name, float x, float y)
{
    PropertyTextureValue value = *GetOrCreateTextureProperty(name);
    value.texEnv->SetOffset(x, y);
    float* st = GetMutableVectorAt(value.stOffset);
    st[2] = x;
    st[3] = y;
}

void PropertySheet::SetTextureScaleOffsetComponent(int32_t name, int component, float v)
{
    if (component < 0 || component > 3)
        return;
    PropertyTextureValue value = *GetOrCreateTextureProperty(name);
    value.texEnv->SetScaleOffsetComponent(component, v);
    float* st = GetMutableVectorAt(value.stOffset);
    st[component] = component == 0 ? v * value.texEnv->uvScale[0] : component == 1 ? v * value.texEnv->uvScale[1] : v;
}

// ---- globals, built-ins and lookups

GlobalShaderProperties& GetGlobalShaderProperties()
{
    if (g_Globals.sheet == nullptr)
        InitGlobalShaderProperties();
    return g_Globals;
}

void InitGlobalShaderProperties(void*)
{
    (void)g_GlobalsEntry;
    if (g_Globals.sheet == nullptr)
        g_Globals.sheet = ZORVO_NEW(PropertySheet, kMemShader)(kMemShader);
}

void CleanupGlobalShaderProperties(void*)
{
    if (g_Globals.sheet != nullptr)
        g_Globals.sheet->Release(kMemShader);
    g_Globals.sheet = nullptr;
    g_Globals.keywords.Reset();
}

BuiltinParamValues::BuiltinParamValues() : vectors(m_OwnVectors), matrices(m_OwnMatrices)
{
    for (int i = 0; i < 17; ++i)
        std::memcpy(m_OwnMatrices[i], kIdentity, sizeof(kIdentity));
    for (int i = 0; i < 24; ++i)
        textures[i].InitFromDefaultName(nullptr, i == 8 ? 4 : 2);
}

void BuiltinParamValues::UseStorage(float (*vectorStorage)[4], float (*matrixStorage)[16])
{
    vectors = vectorStorage != nullptr ? vectorStorage : m_OwnVectors;
    matrices = matrixStorage != nullptr ? matrixStorage : m_OwnMatrices;
}

namespace
{
BuiltinValueStorageFunc g_BuiltinValueStorage = nullptr;
}

void SetBuiltinValueStorageFunc(BuiltinValueStorageFunc func) { g_BuiltinValueStorage = func; }

BuiltinParamValues& GetBuiltinParamValues()
{
    static BuiltinParamValues values;
    if (g_BuiltinValueStorage != nullptr)
    {
        float(*vectors)[4] = nullptr;
        float(*matrices)[16] = nullptr;
        g_BuiltinValueStorage(vectors, matrices);
        values.UseStorage(vectors, matrices);
    }
    return values;
}

void SetGlobalVectorValue(int32_t name, const float value[4])
{
    GlobalShaderProperties& globals = GetGlobalShaderProperties();
    if (globals.sheet == nullptr)
        return;
    if (name != -1 && (uint32_t(name) & kShaderPropBuiltinMask) == kShaderPropBuiltinVector)
        std::memcpy(GetBuiltinParamValues().vectors[uint32_t(name) & kShaderPropIndexMask], value, 4 * sizeof(float));
    globals.sheet->SetVector(name, value);
}

namespace
{
bool IsBuiltin(int32_t name)
{
    return name != -1 && (uint32_t(name) & kShaderPropBuiltinMask) != 0;
}
void SetSource(ValueSource* source, uint32_t kind, uint32_t low)
{
    if (source != nullptr)
        *source = MakeValueSource(kind, low);
}
}

float GetFloatProperty(const PropertySheet* material, const GlobalShaderProperties& globals, int32_t name, ValueSource* source)
{
    if (name == -1)
    {
        SetSource(source, 3, 0xFFFFFFFFu);
        return 0;
    }
    if (IsBuiltin(name))
    {
        uint32_t index = uint32_t(name) & kShaderPropIndexMask;
        SetSource(source, 2, index);
        return index < 116 ? GetBuiltinParamValues().vectors[index][0] : 0.0f;
    }
    int offset = material != nullptr ? material->FindFloat(name) : -1;
    if (offset >= 0)
    {
        SetSource(source, 0, uint32_t(offset));
        return material->GetFloatAt(offset);
    }
    offset = globals.sheet != nullptr ? globals.sheet->FindFloat(name) : -1;
    if (offset >= 0)
    {
        SetSource(source, 1, uint32_t(offset));
        return globals.sheet->GetFloatAt(offset);
    }
    SetSource(source, 4, 0xFFFFFFFFu);
    return 0;
}

const float* GetVectorProperty(const PropertySheet* material, const GlobalShaderProperties& globals, int32_t name, ValueSource* source)
{
    if (name == -1)
    {
        SetSource(source, 3, 0xFFFFFFFFu);
        return kZeroVector;
    }
    if (IsBuiltin(name))
    {
        uint32_t index = uint32_t(name) & kShaderPropIndexMask;
        SetSource(source, 2, index);
        return index < 116 ? GetBuiltinParamValues().vectors[index] : kZeroVector;
    }
    int offset = material != nullptr ? material->FindVectorOffset(name) : -1;
    if (offset >= 0)
    {
        SetSource(source, 0, uint32_t(offset));
        return material->GetVectorAt(offset);
    }
    offset = globals.sheet != nullptr ? globals.sheet->FindVectorOffset(name) : -1;
    if (offset >= 0)
    {
        SetSource(source, 1, uint32_t(offset));
        return globals.sheet->GetVectorAt(offset);
    }
    SetSource(source, 4, 0xFFFFFFFFu);
    return kZeroVector;
}

const float* GetMatrixProperty(const PropertySheet* material, const GlobalShaderProperties& globals, int32_t name, ValueSource* source)
{
    if (name == -1)
    {
        SetSource(source, 3, 0xFFFFFFFFu);
        return kIdentity;
    }
    if (IsBuiltin(name))
    {
        uint32_t index = uint32_t(name) & kShaderPropIndexMask;
        SetSource(source, 2, index);
        return index < 17 ? GetBuiltinParamValues().matrices[index] : kIdentity;
    }
    int offset = material != nullptr ? material->FindMatrix(name) : -1;
    if (offset >= 0)
    {
        SetSource(source, 0, uint32_t(offset));
        return material->GetVectorAt(offset);
    }
    offset = globals.sheet != nullptr ? globals.sheet->FindMatrix(name) : -1;
    if (offset >= 0)
    {
        SetSource(source, 1, uint32_t(offset));
        return globals.sheet->GetVectorAt(offset);
    }
    SetSource(source, 4, 0xFFFFFFFFu);
    return kIdentity;
}

const uint32_t* GetBufferProperty(const PropertySheet* material, const GlobalShaderProperties& globals, int32_t name, ValueSource* source)
{
    if (name == -1)
    {
        SetSource(source, 3, 0xFFFFFFFFu);
        return &kZeroBuffer;
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        const PropertySheet* sheet = pass == 0 ? material : globals.sheet;
        int offset = sheet != nullptr ? sheet->FindBuffer(name) : -1;
        if (offset >= 0 && sheet->GetBufferAt(offset) != 0)
        {
            SetSource(source, uint32_t(pass), uint32_t(offset));
            return reinterpret_cast<const uint32_t*>(sheet->GetVectorAt(offset));
        }
    }
    SetSource(source, 4, 0xFFFFFFFFu);
    return &kZeroBuffer;
}

const TexEnv* GetTextureProperty(const PropertySheet* material, const GlobalShaderProperties& globals, int32_t name, int wanted, ValueSource* source)
{
    auto fits = [wanted](const TexEnv& e) { return e.effectiveTextureID != 0 && (wanted == 5 || wanted == e.dimension); };
    auto builtin = [](int32_t n) -> const TexEnv* {
        uint32_t index = uint32_t(n) & kShaderPropIndexMask;
        if ((uint32_t(n) & kShaderPropBuiltinMask) != kShaderPropBuiltinTexture || index >= 24)
            return nullptr;
        return &GetBuiltinParamValues().textures[index];
    };
    if (IsBuiltin(name))
    {
        const TexEnv* env = builtin(name);
        if (env != nullptr && fits(*env))
        {
            SetSource(source, 2, uint32_t(name) & kShaderPropIndexMask);
            return env;
        }
    }
    else if (name != -1)
    {
        int offset = material != nullptr ? material->FindTexture(name) : -1;
        if (offset >= 0)
        {
            const TexEnv* env = material->GetTextureAt(offset)->texEnv;
            if (fits(*env))
            {
                SetSource(source, 0, uint32_t(offset));
                return env;
            }
            const TexEnv* fallback = env->defaultName != -1 ? builtin(env->defaultName) : nullptr;
            if (fallback != nullptr && fits(*fallback))
            {
                SetSource(source, 2, uint32_t(env->defaultName) & kShaderPropIndexMask);
                return fallback;
            }
        }
        offset = globals.sheet != nullptr ? globals.sheet->FindTexture(name) : -1;
        if (offset >= 0 && fits(*globals.sheet->GetTextureAt(offset)->texEnv))
        {
            SetSource(source, 1, uint32_t(offset));
            return globals.sheet->GetTextureAt(offset)->texEnv;
        }
    }
    SetSource(source, name == -1 ? 3 : 4, 0xFFFFFFFFu);
    return &GetDefaultTexEnv(wanted);
}

void InitDefaultTexEnvs()
{
    if (g_DefaultTexEnvsReady)
        return;
    g_DefaultTexEnvsReady = true;
    g_GlobalMaximumLOD = 2147483647;
    g_DefaultTexEnvs = new TexEnv[6];
    for (int d = 0; d < 6; ++d)
        g_DefaultTexEnvs[d].InitFromDefaultName(nullptr, d);
}

void CleanupQuillonDefaults()
{
    g_DefaultTexEnvsReady = false;
    delete[] g_DefaultTexEnvs;
    g_DefaultTexEnvs = nullptr;
}

const TexEnv& GetDefaultTexEnv(int dimension)
{
    InitDefaultTexEnvs();
    return g_DefaultTexEnvs[dimension >= 0 && dimension <= 5 ? dimension : 5];
}

int GetGlobalMaximumLOD() { return g_GlobalMaximumLOD; }
void SetGlobalMaximumLOD(int lod) { g_GlobalMaximumLOD = lod; }

void SetDefaultTextureID(int dimension, int32_t id)
{
    if (dimension >= 0 && dimension <= 5)
        g_DefaultTextureIDs[dimension] = id;
}

void SetBuiltinTimeAndColorSpaceValues(float t, float dt, float sdt)
{
    auto clamp = [](float v) { return v < 0.005f ? 0.005f : v > 0.2f ? 0.2f : v; };
    dt = clamp(dt);
    sdt = clamp(sdt);
    auto set = [](const char* name, float x, float y, float z, float w) {
        int32_t h = PropertyNameToIndex(name);
        float* v = GetBuiltinParamValues().vectors[h & kShaderPropIndexMask];
        v[0] = x;
        v[1] = y;
        v[2] = z;
        v[3] = w;
    };
    const float pi = 3.1415927f;
    set("_Time", t / 20, t, 2 * t, 3 * t);
    set("_SinTime", std::sin(t / 8), std::sin(t / 4), std::sin(t / 2), std::sin(t));
    set("_CosTime", std::cos(t / 8), std::cos(t / 4), std::cos(t / 2), std::cos(t));
    set("_PiTime", std::fmod(t, pi), std::fmod(2 * t, pi), std::fmod(3 * t, pi), std::fmod(4 * t, pi));
    set("zorvo_DeltaTime", dt, 1 / dt, sdt, 1 / sdt);
    bool linear = ::GetActiveColorSpace() == 1;
    if (linear)
    {
        set("zorvo_ColorSpaceGrey", 0.21404114f, 0.21404114f, 0.21404114f, 0.5f);
        set("zorvo_ColorSpaceDouble", 4.5947938f, 4.5947938f, 4.5947938f, 2);
        set("zorvo_ColorSpaceLuminance", 0.039681915f, 0.45802179f, 0.0060965396f, 1);
    }
    else
    {
        set("zorvo_ColorSpaceGrey", 0.5f, 0.5f, 0.5f, 0.5f);
        set("zorvo_ColorSpaceDouble", 2, 2, 2, 2);
        set("zorvo_ColorSpaceLuminance", 0.22f, 0.707f, 0.071f, 0);
    }
    float b = linear ? 0.040002052f : 0.22092226f;
    set("zorvo_ColorSpaceDielectricSpec", b, b, b, 1 - b);
    if (!linear)
        set("zorvo_LightGammaCorrectionConsts", 0.57937318f, 0.021774162f, 97.005867f, 0.60024792f);
    else
        set("zorvo_LightGammaCorrectionConsts", 0.78539819f, 0.15915494f, 8, 0.79788452f);
}
}
