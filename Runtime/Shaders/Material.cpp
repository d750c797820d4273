#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"

#include <cmath>
#include <cstring>

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/StoredColorRGBA.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/Hash.h"

IMPLEMENT_OBJECT_CLASS(Material)

using namespace Quillon;

namespace
{
MaterialTextureQuery g_TextureQuery = nullptr;

bool QueryTexture(int instanceID, ShaderTextureInfo& info)
{
    return instanceID != 0 && g_TextureQuery != nullptr && g_TextureQuery(instanceID, info);
}

bool IsLinear()
{
    return ::GetActiveColorSpace() == 1;
}

// ---- stored forms

struct StoredName
{
    DECLARE_SERIALIZE(FastPropertyName)
    std::string name;
    template<class TF>
    void Transfer(TF& transfer) { transfer.Transfer(name, "name"); }
    bool operator<(const StoredName& o) const { return std::strcmp(name.c_str(), o.name.c_str()) < 0; }
};

struct StoredVector2
{
    DECLARE_SERIALIZE(Vector2f)
    float x = 0, y = 0;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        if constexpr (requires { transfer.AddMetaFlagsToCurrentNode(0u); })
            transfer.AddMetaFlagsToCurrentNode(kTransferAsArrayEntryNameFlag);
    }
};

struct StoredTexEnv
{
    DECLARE_SERIALIZE(ZorvoTexEnv)
    PPtr<MaterialTextureReference> m_Texture;
    StoredVector2 m_Scale{1, 1};
    StoredVector2 m_Offset;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(m_Scale, "m_Scale");
        transfer.Transfer(m_Offset, "m_Offset");
    }
};

struct StoredSheet
{
    DECLARE_SERIALIZE(ZorvoPropertySheet)
    std::map<StoredName, StoredTexEnv> m_TexEnvs;
    std::map<StoredName, float> m_Floats;
    std::map<StoredName, StoredColorRGBAf> m_Colors;
    template<class TF>
    void Transfer(TF& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_TexEnvs, "m_TexEnvs");
        transfer.Transfer(m_Floats, "m_Floats");
        transfer.Transfer(m_Colors, "m_Colors");
    }
};

StoredName NameOf(int32_t handle)
{
    StoredName n;
    n.name = FastPropertyName::GetName(handle);
    return n;
}

int32_t HandleOf(const StoredName& n)
{
    return PropertyNameToIndex(n.name.c_str());
}
}

void SetMaterialTextureQuery(MaterialTextureQuery query)
{
    g_TextureQuery = query;
}

// ---- saved properties

void ZorvoPropertySheet::ApplyToSheet(PropertySheet& sheet) const
{
    bool linear = IsLinear();
    for (const auto& [name, value] : m_Floats)
        for (int i = sheet.GetBegin(kPropFloat); i < sheet.GetEnd(kPropFloat); ++i)
            if (sheet.GetName(i) == name)
            {
                float v = (sheet.GetFlags(i) & 1) && linear ? GammaToLinearSpace(value) : value;
                std::memcpy(sheet.GetMutableVectorAt(sheet.GetOffset(i)), &v, 4);
                break;
            }
    for (const auto& [name, value] : m_Colors)
        for (int i = sheet.GetBegin(kPropVector); i < sheet.GetEnd(kPropVector); ++i)
            if (sheet.GetName(i) == name)
            {
                float* v = sheet.GetMutableVectorAt(sheet.GetOffset(i));
                bool convert = (sheet.GetFlags(i) & 1) && linear;
                for (int c = 0; c < 4; ++c)
                    v[c] = convert && c < 3 ? GammaToLinearSpace(value[size_t(c)]) : value[size_t(c)];
                break;
            }
    for (const auto& [name, env] : m_TexEnvs)
    {
        if (sheet.FindTexture(name) < 0)
            continue;
        ShaderTextureInfo info;
        bool hasTexture = QueryTexture(env.m_Texture, info);
        sheet.SetTextureWithScaleAndOffset(name, hasTexture ? &info : nullptr, env.m_Scale[0], env.m_Scale[1],
                                           env.m_Offset[0], env.m_Offset[1]);
    }
}

bool ZorvoPropertySheet::AddFromSheet(const PropertySheet& sheet)
{
    bool added = false;
    for (int i = sheet.GetBegin(kPropFloat); i < sheet.GetEnd(kPropFloat); ++i)
        added |= m_Floats.emplace(sheet.GetName(i), sheet.GetFloatAt(sheet.GetOffset(i))).second;
    for (int i = sheet.GetBegin(kPropVector); i < sheet.GetEnd(kPropVector); ++i)
    {
        if (sheet.GetFlags(i) & 2)
            continue;
        const float* v = sheet.GetVectorAt(sheet.GetOffset(i));
        added |= m_Colors.emplace(sheet.GetName(i), std::array<float, 4>{v[0], v[1], v[2], v[3]}).second;
    }
    for (int i = sheet.GetBegin(kPropTexture); i < sheet.GetEnd(kPropTexture); ++i)
    {
        if (m_TexEnvs.count(sheet.GetName(i)) != 0)
            continue;
        const TexEnv& e = *sheet.GetTextureAt(sheet.GetOffset(i))->texEnv;
        ZorvoTexEnv saved;
        saved.m_Scale[0] = e.scale[0];
        saved.m_Scale[1] = e.scale[1];
        saved.m_Offset[0] = e.offset[0];
        saved.m_Offset[1] = e.offset[1];
        m_TexEnvs.emplace(sheet.GetName(i), saved);
        added = true;
    }
    return added;
}

void ZorvoPropertySheet::AddMissingFrom(const ZorvoPropertySheet& other)
{
    for (const auto& e : other.m_Floats)
        m_Floats.insert(e);
    for (const auto& e : other.m_Colors)
        m_Colors.insert(e);
    for (const auto& e : other.m_TexEnvs)
        m_TexEnvs.insert(e);
}

// ---- material

Material::Material(int memLabel)
    : NamedObject(memLabel), m_Properties(nullptr), m_CustomRenderQueue(-1), m_InstancedForRenderer(0),
      m_ShadowCasterHash(0), m_StateKeyHash(0), m_LightmapFlags(5), m_HashesDirty(false), m_LastPassSkipped(false)
{
}

Material::~Material()
{
    ReleasePropertySheet();
}

template<class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(6);
    if (transfer.IsWriting())
        AddMissingShaderProperties();
    Super::Transfer(transfer);
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");

    std::map<std::string, std::string> tags;
    if (transfer.IsWriting())
        for (const auto& [name, value] : m_TagMap)
            tags[GetShaderTagName(name)] = GetShaderTagName(value);
    transfer.Transfer(tags, "stringTagMap");
    if (transfer.IsReading())
    {
        m_TagMap.clear();
        for (const auto& [name, value] : tags)
            m_TagMap[GetShaderTagID(name.c_str())] = GetShaderTagID(value.c_str());
    }
    TransferSaved(transfer);
}

template<class TransferFunction>
void Material::TransferSaved(TransferFunction& transfer)
{
    StoredSheet stored;
    if (!transfer.IsReading())
    {
        for (const auto& [name, env] : m_SavedProperties.m_TexEnvs)
        {
            StoredTexEnv s;
            s.m_Texture.SetInstanceID(env.m_Texture);
            s.m_Scale = {env.m_Scale[0], env.m_Scale[1]};
            s.m_Offset = {env.m_Offset[0], env.m_Offset[1]};
            stored.m_TexEnvs.emplace(NameOf(name), s);
        }
        for (const auto& [name, value] : m_SavedProperties.m_Floats)
            stored.m_Floats.emplace(NameOf(name), value);
        for (const auto& [name, c] : m_SavedProperties.m_Colors)
            stored.m_Colors.emplace(NameOf(name), StoredColorRGBAf{{c[0], c[1], c[2], c[3]}});
    }
    transfer.Transfer(stored, "m_SavedProperties");
    if (transfer.IsReading() || TransferFunction::IsRemapPPtrTransfer())
    {
        if (TransferFunction::IsRemapPPtrTransfer())
        {
            // Remapping rewrites the texture references in place.
            for (const auto& [name, s] : stored.m_TexEnvs)
            {
                auto it = m_SavedProperties.m_TexEnvs.find(HandleOf(name));
                if (it != m_SavedProperties.m_TexEnvs.end())
                    it->second.m_Texture = s.m_Texture.GetInstanceID();
            }
            return;
        }
        m_SavedProperties = ZorvoPropertySheet();
        for (const auto& [name, s] : stored.m_TexEnvs)
        {
            ZorvoTexEnv env;
            env.m_Texture = s.m_Texture.GetInstanceID();
            env.m_Scale[0] = s.m_Scale.x;
            env.m_Scale[1] = s.m_Scale.y;
            env.m_Offset[0] = s.m_Offset.x;
            env.m_Offset[1] = s.m_Offset.y;
            m_SavedProperties.m_TexEnvs.emplace(HandleOf(name), env);
        }
        for (const auto& [name, value] : stored.m_Floats)
            m_SavedProperties.m_Floats.emplace(HandleOf(name), value);
        for (const auto& [name, c] : stored.m_Colors)
            m_SavedProperties.m_Colors.emplace(HandleOf(name), std::array<float, 4>{c.r, c.g, c.b, c.a});
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Material)

Material* Material::CreateMaterialObject(int postLoadMode, int memLabel)
{
    Material* m = static_cast<Material*>(ProduceObject(ClassID_Material, 0, memLabel, kCreateObjectDefault));
    if (m == nullptr)
        return nullptr;
    m->ResetToDefaults();
    m->PostLoad(postLoadMode);
    return m;
}

Material* Material::CreateFromShader(Shader* shader, int hideFlags)
{
    Material* m = CreateMaterialObject(4, kMemBaseObject);
    if (m == nullptr)
        return nullptr;
    m->SetHideFlags(hideFlags);
    if (shader != nullptr)
        m->SetName(shader->GetName());
    m->m_Shader = PPtr<Shader>(shader);
    m->RebuildProperties();
    return m;
}

Material* Material::CreateFromMaterial(Material* source, int hideFlags)
{
    Material* m = CreateMaterialObject(4, kMemBaseObject);
    if (m == nullptr || source == nullptr)
        return m;
    m->SetHideFlags(hideFlags);
    m->SetName(source->GetName());
    m->m_Shader = source->m_Shader;
    m->m_SavedProperties.AddMissingFrom(source->m_SavedProperties);
    m->RebuildProperties();
    m->CopyStateFrom(*source);
    return m;
}

void Material::CopyStateFrom(const Material& source)
{
    m_ShaderKeywords = source.m_ShaderKeywords;
    m_ShaderKeywordSet = source.m_ShaderKeywordSet;
    m_CustomRenderQueue = source.m_CustomRenderQueue;
    if (&source != this)
        m_TagMap = source.m_TagMap;
    m_LightmapFlags = source.m_LightmapFlags;
}

void Material::ResetToDefaults()
{
    m_CustomRenderQueue = -1;
    ReleasePropertySheet();
    m_SavedProperties = ZorvoPropertySheet();
    if (static_cast<Shader*>(m_Shader) == nullptr)
    {
        m_Shader = PPtr<Shader>();
        if (Shader::GetErrorShader() == nullptr)
            return;
    }
    ParseShaderKeywords(m_ShaderKeywords.c_str(), m_ShaderKeywordSet);
    RebuildProperties();
}

void Material::PostLoad(int mode)
{
    NamedObject::PostLoad(mode);
    ParseShaderKeywords(m_ShaderKeywords.c_str(), m_ShaderKeywordSet);
    ReleasePropertySheet();
    RebuildProperties();
}

void Material::AddMissingShaderProperties()
{
    if (m_Properties != nullptr)
        return;
    Shader* shader = m_Shader;
    if (shader == nullptr || shader->GetParsedForm() == nullptr || shader->GetParsedForm()->defaults == nullptr)
        return;
    m_SavedProperties.AddFromSheet(*shader->GetParsedForm()->defaults);
}

Shader* Material::GetShader() const
{
    Shader* shader = m_Shader;
    return shader != nullptr ? shader : Shader::GetErrorShader();
}

void Material::SetShader(Shader* shader)
{
    if (shader == nullptr)
    {
        m_Shader = PPtr<Shader>();
        return;
    }
    m_Shader = PPtr<Shader>(shader);
    RebuildProperties();
    m_CustomRenderQueue = shader->GetParsedForm() != nullptr ? shader->GetParsedForm()->queue : -1;
}

int Material::GetRenderQueue() const
{
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    Shader* shader = GetShader();
    return shader != nullptr && shader->GetParsedForm() != nullptr ? shader->GetParsedForm()->queue : 2000;
}

int Material::GetPassCount() const
{
    Shader* shader = GetShader();
    if (shader == nullptr || shader->GetParsedForm() == nullptr || shader->GetParsedForm()->subShaders.empty())
        return 0;
    return shader->GetParsedForm()->GetActiveSubShader().GetPassCount();
}

void Material::ReleasePropertySheet()
{
    if (m_Properties != nullptr)
        m_Properties->Release(m_Properties->GetLabel());
    m_Properties = nullptr;
}

void Material::RebuildProperties()
{
    ReleasePropertySheet();
    Shader* shader = GetShader();
    if (shader == nullptr || shader->GetParsedForm() == nullptr)
        return;
    m_Properties = shader->CreatePropertySheet(kMemShader);
    if (m_Properties == nullptr)
        return;
    m_Properties->owner = this;
    if (shader->GetParsedForm()->defaults != nullptr)
        m_SavedProperties.AddFromSheet(*shader->GetParsedForm()->defaults);
    m_SavedProperties.ApplyToSheet(*m_Properties);
    UpdateHashes();
}

void Material::EnsureProperties()
{
    if (m_Properties == nullptr)
        RebuildProperties();
}

void Material::UpdateHashes()
{
    m_ShadowCasterHash = 0;
    m_StateKeyHash = 0;
    m_HashesDirty = false;
    Shader* shader = m_Shader;
    if (shader == nullptr || m_Properties == nullptr || shader->GetParsedForm() == nullptr)
        return;
    RuntimeShader& form = *shader->GetParsedForm();
    GlobalShaderProperties& globals = GetGlobalShaderProperties();
    if (Pass* caster = shader->GetShadowCasterPass())
        m_ShadowCasterHash = ComputeProgramParamsHash(caster, m_ShaderKeywordSet, m_Properties, globals);
    m_StateKeyHash = uint32_t(ComputeStatePropertiesHash(form.stateProperties, m_Properties, globals));
    form.PrepareDeviceStates(int(m_StateKeyHash), m_Properties, globals);
}

void Material::MarkStatePropertyChanged(int32_t name)
{
    Shader* shader = m_Shader;
    if (shader == nullptr || m_Properties == nullptr || shader->GetParsedForm() == nullptr)
        return;
    if (Pass* caster = shader->GetShadowCasterPass())
        if (std::binary_search(caster->parameters.names.begin(), caster->parameters.names.end(), name))
        {
            m_HashesDirty = true;
            return;
        }
    const auto& state = shader->GetParsedForm()->stateProperties;
    if (std::find(state.begin(), state.end(), name) != state.end())
        m_HashesDirty = true;
}

const ParserChannelAssigns* Material::SetPass(int passIndex, GlobalShaderProperties& state, int subShaderIndex)
{
    Shader* shader = GetShader();
    m_LastPassSkipped = false;
    if (shader == nullptr || shader->GetParsedForm() == nullptr)
    {
        // No shader and no error shader: nothing sound to draw with.
        m_LastPassSkipped = true;
        return nullptr;
    }
    RuntimeShader& form = *shader->GetParsedForm();
    if (subShaderIndex < 0 || subShaderIndex >= int(form.subShaders.size()))
    {
        m_LastPassSkipped = true;
        return nullptr;
    }
    SubShader& sub = *form.subShaders[size_t(subShaderIndex)];
    if (passIndex < 0 || passIndex >= int(sub.passes.size()))
    {
        m_LastPassSkipped = true;
        return nullptr;
    }
    return ApplyPass(sub.passes[size_t(passIndex)], state, shader);
}

const ParserChannelAssigns* Material::ApplyPass(Pass* pass, GlobalShaderProperties& state, Shader* shader)
{
    struct KeywordRestore
    {
        GlobalShaderProperties& state;
        ShaderKeywordSet saved;
        ~KeywordRestore() { state.keywords = saved; }
    } restore{state, state.keywords};
    state.keywords |= m_ShaderKeywordSet;
    if (m_Properties == nullptr)
        RebuildProperties();
    if (m_HashesDirty)
        UpdateHashes();
    const ParserChannelAssigns* result =
        pass->ApplyPass(int(m_StateKeyHash), m_Properties, state, shader != nullptr ? shader->GetParsedForm() : nullptr);
    m_LastPassSkipped = pass->type == kPassNormal && pass->state.skipped;
    return result;
}

// ---- properties

namespace
{
// The sheet's position of a property of one type, or -1.
int PositionOf(const PropertySheet& sheet, int type, int32_t name)
{
    for (int i = sheet.GetBegin(type); i < sheet.GetEnd(type); ++i)
        if (sheet.GetName(i) == name)
            return i;
    return -1;
}

// A property marked as a colour is stored linear when the project renders in linear space.
bool StoredLinear(const PropertySheet& sheet, int position)
{
    return (sheet.GetFlags(position) & 1) && IsLinear();
}

// The saved value of a property the material already holds, or null.
template<class Map>
typename Map::mapped_type* SavedValue(Map& map, int32_t name)
{
    auto saved = map.find(name);
    return saved != map.end() ? &saved->second : nullptr;
}
} // namespace

template<class Change>
void Material::ChangeProperties(int32_t name, Change change)
{
    EnsureProperties();
    if (m_Properties == nullptr)
        return;
    change(*m_Properties);
    MarkStatePropertyChanged(name);
}

void Material::SetFloat(int32_t name, float value)
{
    if (float* saved = SavedValue(m_SavedProperties.m_Floats, name))
        *saved = value;
    ChangeProperties(name, [&](PropertySheet& sheet) {
        const int position = PositionOf(sheet, kPropFloat, name);
        if (position < 0)
            sheet.SetFloat(name, value);
        else
        {
            float v = StoredLinear(sheet, position) ? GammaToLinearSpace(value) : value;
            std::memcpy(sheet.GetMutableVectorAt(sheet.GetOffset(position)), &v, 4);
        }
    });
}

void Material::SetColor(int32_t name, const float rgba[4])
{
    if (std::array<float, 4>* saved = SavedValue(m_SavedProperties.m_Colors, name))
        *saved = {rgba[0], rgba[1], rgba[2], rgba[3]};
    ChangeProperties(name, [&](PropertySheet& sheet) {
        const int position = PositionOf(sheet, kPropVector, name);
        if (position < 0)
            sheet.SetVector(name, rgba);
        else
        {
            float* v = sheet.GetMutableVectorAt(sheet.GetOffset(position));
            bool convert = StoredLinear(sheet, position);
            for (int c = 0; c < 4; ++c)
                v[c] = convert && c < 3 ? GammaToLinearSpace(rgba[c]) : rgba[c];
        }
    });
}

void Material::SetColorIndexed(int32_t name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    if (std::array<float, 4>* saved = SavedValue(m_SavedProperties.m_Colors, name))
        (*saved)[size_t(index)] = value;
    ChangeProperties(name, [&](PropertySheet& sheet) {
        const int position = PositionOf(sheet, kPropVector, name);
        if (position < 0)
        {
            float v[4] = {0, 0, 0, 0};
            v[index] = value;
            sheet.SetVector(name, v);
        }
        else
            sheet.GetMutableVectorAt(sheet.GetOffset(position))[index] = StoredLinear(sheet, position) ? GammaToLinearSpace(value) : value;
    });
}

void Material::SetMatrix(int32_t name, const float m[16])
{
    ChangeProperties(name, [&](PropertySheet& sheet) { sheet.SetMatrix(name, m); });
}

void Material::MarkReferencedObjects(MarkFunc mark, void* userData) const
{
    if (mark == nullptr)
        return;
    mark(m_Shader.GetInstanceID(), userData);
    for (const auto& entry : m_SavedProperties.m_TexEnvs)
        mark(entry.second.m_Texture, userData);
}

void Material::SetTexture(int32_t name, int textureInstanceID)
{
    if (ZorvoTexEnv* saved = SavedValue(m_SavedProperties.m_TexEnvs, name))
        saved->m_Texture = textureInstanceID;
    Shader* shader = GetShader();
    if (shader == nullptr || shader->GetParsedForm() == nullptr)
        return;
    ChangeProperties(name, [&](PropertySheet& sheet) {
        ShaderTextureInfo info;
        sheet.SetTexture(name, QueryTexture(textureInstanceID, info) ? &info : nullptr);
    });
}

void Material::SetTextureOffset(int32_t name, float x, float y)
{
    if (ZorvoTexEnv* saved = SavedValue(m_SavedProperties.m_TexEnvs, name))
    {
        saved->m_Offset[0] = x;
        saved->m_Offset[1] = y;
    }
    ChangeProperties(name, [&](PropertySheet& sheet) { sheet.SetTextureOffset(name, x, y); });
}

void Material::SetTextureScale(int32_t name, float x, float y)
{
    if (ZorvoTexEnv* saved = SavedValue(m_SavedProperties.m_TexEnvs, name))
    {
        saved->m_Scale[0] = x;
        saved->m_Scale[1] = y;
    }
    ChangeProperties(name, [&](PropertySheet& sheet) { sheet.SetTextureScale(name, x, y); });
}

void Material::SetTextureScaleOffsetComponent(int32_t name, int index, float value)
{
    if (index < 0 || index > 3)
        return;
    if (ZorvoTexEnv* saved = SavedValue(m_SavedProperties.m_TexEnvs, name))
        (index < 2 ? saved->m_Scale[index] : saved->m_Offset[index - 2]) = value;
    ChangeProperties(name, [&](PropertySheet& sheet) { sheet.SetTextureScaleOffsetComponent(name, index, value); });
}

float Material::GetFloat(int32_t name)
{
    EnsureProperties();
    if (m_Properties == nullptr)
        return 0;
    const int position = PositionOf(*m_Properties, kPropFloat, name);
    if (position < 0)
        return 0;
    float v = m_Properties->GetFloatAt(m_Properties->GetOffset(position));
    return StoredLinear(*m_Properties, position) ? LinearToGammaSpace(v) : v;
}

void Material::GetColor(int32_t name, float out[4])
{
    out[0] = out[1] = out[2] = out[3] = 0;
    EnsureProperties();
    if (m_Properties == nullptr)
        return;
    const int position = PositionOf(*m_Properties, kPropVector, name);
    if (position < 0)
        return;
    const float* v = m_Properties->GetVectorAt(m_Properties->GetOffset(position));
    bool convert = StoredLinear(*m_Properties, position);
    for (int c = 0; c < 4; ++c)
        out[c] = convert && c < 3 ? LinearToGammaSpace(v[c]) : v[c];
}

int Material::GetTexture(int32_t name) const
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Texture : 0;
}

bool Material::HasProperty(int32_t name)
{
    EnsureProperties();
    return m_Properties != nullptr && m_Properties->FindPropertyPosition(name) >= 0;
}

// ---- keywords and tags

void Material::KeywordsChanged()
{
    m_ShaderKeywordSet.ToString(m_ShaderKeywords);
    m_HashesDirty = true;
}

void Material::EnableKeyword(const char* name)
{
    int index = ShaderKeywordMap::Create(name);
    if (index < 0 || m_ShaderKeywordSet.IsEnabled(index))
        return;
    m_ShaderKeywordSet.Enable(index);
    KeywordsChanged();
}

void Material::DisableKeyword(const char* name)
{
    int index = ShaderKeywordMap::Create(name);
    if (index < 0 || !m_ShaderKeywordSet.IsEnabled(index))
        return;
    m_ShaderKeywordSet.Disable(index);
    KeywordsChanged();
}

void Material::SetShaderKeywordSet(const ShaderKeywordSet& set)
{
    if (set == m_ShaderKeywordSet)
        return;
    m_ShaderKeywordSet = set;
    KeywordsChanged();
}

void Material::SetShaderKeywordsFromString(const char* text)
{
    ShaderKeywordSet set;
    ParseShaderKeywords(text, set);
    SetShaderKeywordSet(set);
}

std::vector<std::string> Material::GetShaderKeywordNames() const
{
    std::vector<std::string> names;
    m_ShaderKeywordSet.GetNames(names);
    return names;
}

int Material::GetOwnTagValueID(int tagID) const
{
    auto it = m_TagMap.find(tagID);
    return it == m_TagMap.end() ? -1 : it->second;
}

int Material::GetTagValueID(int tagID, bool activeSubShaderOnly) const
{
    int own = GetOwnTagValueID(tagID);
    if (own >= 0)
        return own;
    Shader* shader = GetShader();
    if (shader == nullptr || shader->GetParsedForm() == nullptr)
        return -1;
    return shader->GetParsedForm()->GetTagValue(tagID, activeSubShaderOnly);
}

std::string Material::GetTag(const char* tagName, bool activeSubShaderOnly, const std::string& defaultValue) const
{
    int value = GetTagValueID(GetShaderTagID(tagName), activeSubShaderOnly);
    return value < 0 ? defaultValue : std::string(GetShaderTagName(value));
}

void Material::SetTag(const char* name, const char* value)
{
    m_TagMap[GetShaderTagID(name)] = GetShaderTagID(value);
}

// ---- copies and hashes

void Material::CopyPropertiesFromMaterial(Material& source)
{
    if (&source == this)
        return;
    m_SavedProperties = source.m_SavedProperties;
    if (source.m_Properties == nullptr)
        source.RebuildProperties();
    ReleasePropertySheet();
    if (source.m_Properties != nullptr)
    {
        m_Properties = ZORVO_NEW(PropertySheet, kMemShader)(*source.m_Properties, kMemShader);
        m_Properties->owner = this;
    }
    CopyStateFrom(source);
    if (static_cast<Shader*>(m_Shader) == nullptr)
        Shader::GetErrorShader();
    m_HashesDirty = true;
}

uint32_t Material::ComputeContentHash() const
{
    uint32_t crc = Crc32Begin();
    int shader = m_Shader.GetInstanceID();
    crc = Crc32Update(crc, &shader, 4);
    crc = Crc32Update(crc, m_ShaderKeywordSet.bits, 16);
    for (const auto& [name, env] : m_SavedProperties.m_TexEnvs)
    {
        crc = Crc32Update(crc, &name, 4);
        crc = Crc32Update(crc, env.m_Scale, 8);
        crc = Crc32Update(crc, env.m_Offset, 8);
        crc = Crc32Update(crc, &env.m_Texture, 4);
    }
    for (const auto& [name, value] : m_SavedProperties.m_Floats)
    {
        crc = Crc32Update(crc, &name, 4);
        crc = Crc32Update(crc, &value, 4);
    }
    for (const auto& [name, c] : m_SavedProperties.m_Colors)
    {
        crc = Crc32Update(crc, &name, 4);
        crc = Crc32Update(crc, c.data(), 16);
    }
    return Crc32Finish(crc);
}

namespace
{
Material::InstanceCloneHook gMaterialInstanceCloneHook = nullptr;
}

void Material::SetInstanceCloneHook(InstanceCloneHook hook) { gMaterialInstanceCloneHook = hook; }

Material* Material::GetInstantiatedMaterial(Material* material, int rendererInstanceID)
{
    if (material == nullptr)
        material = GetDefault();
    if (material == nullptr)
        return nullptr;
    if (material->m_InstancedForRenderer == rendererInstanceID)
        return material;
    if (material->m_Properties == nullptr)
        material->RebuildProperties();
    // A class with its own copy (procedural materials) makes the instance; it takes the shader and
    // properties below like any other copy.
    Material* instance = gMaterialInstanceCloneHook != nullptr ? gMaterialInstanceCloneHook(*material) : nullptr;
    if (instance == nullptr)
        instance = CreateMaterialObject(4, material->GetMemoryLabel());
    if (instance == nullptr)
        return material;
    instance->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    instance->m_Shader = material->m_Shader;
    instance->m_InstancedForRenderer = rendererInstanceID;
    instance->ReleasePropertySheet();
    if (material->m_Properties != nullptr)
    {
        instance->m_Properties = ZORVO_NEW(PropertySheet, kMemShader)(*material->m_Properties, kMemShader);
        instance->m_Properties->owner = instance;
    }
    instance->CopyStateFrom(*material);
    instance->m_SavedProperties = material->m_SavedProperties;
    instance->m_ShadowCasterHash = material->m_ShadowCasterHash;
    instance->m_StateKeyHash = material->m_StateKeyHash;
    instance->m_HashesDirty = material->m_HashesDirty;
    return instance;
}

namespace
{
PPtr<Material> g_DefaultMaterial;
PPtr<Material> g_ShaderlessDefault;
}

Material* Material::GetDefault()
{
    if (Material* m = g_DefaultMaterial)
        return m;
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapperPtr())
        shader = mapper->FindShader("Standard");
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    Material* m = CreateFromShader(shader, 61);
    g_DefaultMaterial = PPtr<Material>(m);
    return m;
}

Material* Material::GetShaderlessDefault()
{
    if (Material* m = g_ShaderlessDefault)
        return m;
    Material* m = CreateMaterialObject(4, kMemBaseObject);
    if (m != nullptr)
        m->SetHideFlags(61);
    g_ShaderlessDefault = PPtr<Material>(m);
    return m;
}

void Material::ForgetDefaults()
{
    g_DefaultMaterial = PPtr<Material>();
    g_ShaderlessDefault = PPtr<Material>();
}

void RegisterMaterialClass()
{
    SetClassImplementation(ClassID_Material, &Material::ProduceInstance, int(sizeof(Material)), nullptr, nullptr,
                           &Material::ForgetDefaults);
}

#include "Runtime/Shaders/ShaderClasses.h"

#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/ComputeShader.h"

void RegisterShaderClasses()
{
    RegisterShaderClass();
    RegisterMaterialClass();
    RegisterScriptMapperClass();
    RegisterShaderVariantCollectionClass();
    RegisterCGProgramClass();
    RegisterComputeShaderClass();
}
