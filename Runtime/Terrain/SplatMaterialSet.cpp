#include "Runtime/Terrain/SplatMaterialSet.h"

#include <algorithm>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertyNames.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Image/TextureFormat.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
constexpr int kSplatMaterialHideFlags = 61;

struct SplatPropertyIDs
{
    int32_t control, specColor, shininess, smoothness, specularTex, metallicTex, mainTex;
    int32_t splat[4], normal[4], specular[4], metallic[4], smoothnessN[4];
};

const SplatPropertyIDs& Ids()
{
    static const SplatPropertyIDs ids = [] {
        SplatPropertyIDs p{};
        p.control = PropertyNameToIndex("_Control");
        p.specColor = PropertyNameToIndex("_SpecColor");
        p.shininess = PropertyNameToIndex("_Shininess");
        p.smoothness = PropertyNameToIndex("_Smoothness");
        p.specularTex = PropertyNameToIndex("_SpecularTex");
        p.metallicTex = PropertyNameToIndex("_MetallicTex");
        p.mainTex = PropertyNameToIndex("_MainTex");
        for (int j = 0; j < 4; ++j)
        {
            p.splat[j] = PropertyNameToIndex(FormatString("_Splat%d", j).c_str());
            p.normal[j] = PropertyNameToIndex(FormatString("_Normal%d", j).c_str());
            p.specular[j] = PropertyNameToIndex(FormatString("_Specular%d", j).c_str());
            p.metallic[j] = PropertyNameToIndex(FormatString("_Metallic%d", j).c_str());
            p.smoothnessN[j] = PropertyNameToIndex(FormatString("_Smoothness%d", j).c_str());
        }
        return p;
    }();
    return ids;
}

Shader* FindShaderByName(const std::string& name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr && !name.empty() ? mapper->FindShader(name) : nullptr;
}

void SetTextureIfPresent(Material& m, int32_t name, int instanceID)
{
    if (m.HasProperty(name))
        m.SetTexture(name, instanceID);
}

void SetLegacy(Material& m, const ColorRGBA32& specular, float shininess)
{
    const float colour[4] = {specular.r / 255.0f, specular.g / 255.0f, specular.b / 255.0f, specular.a / 255.0f};
    if (m.HasProperty(Ids().specColor))
        m.SetColor(Ids().specColor, colour);
    if (m.HasProperty(Ids().shininess))
        m.SetFloat(Ids().shininess, shininess);
}
} // namespace

TerrainShaderNames GetTerrainShaderNames(int materialType)
{
    const char* names[3] = {};
    Terrain::GetShaderNames(materialType, names);
    return {names[0], names[1], names[2]};
}

SplatMaterialSet::SplatMaterialSet(TerrainData* data, Material* materialTemplate, const TerrainShaderNames& shaders,
                                   const ColorRGBA32& legacySpecular, float legacyShininess)
    : m_TerrainData(data), m_MaterialTemplate(materialTemplate), m_ShaderNames(shaders), m_LegacySpecular(legacySpecular),
      m_LegacyShininess(legacyShininess)
{
    FindShaders();
    UpdateMaterials();
}

SplatMaterialSet::~SplatMaterialSet()
{
    DeleteMaterials();
}

void SplatMaterialSet::DeleteMaterials()
{
    for (Material*& m : m_PassMaterials)
    {
        if (m != nullptr)
            DestroyObjectChecked(m);
        m = nullptr;
    }
    if (m_BaseMaterial != nullptr)
        DestroyObjectChecked(m_BaseMaterial);
    m_BaseMaterial = nullptr;
}

void SplatMaterialSet::SetTerrainData(TerrainData* data)
{
    if (m_TerrainData.GetInstanceID() == (data != nullptr ? data->GetInstanceID() : 0))
        return;
    m_TerrainData = PPtr<TerrainData>(data);
    UpdateMaterials();
}

void SplatMaterialSet::SetTemplate(Material* materialTemplate, const TerrainShaderNames& shaders)
{
    const int id = materialTemplate != nullptr ? materialTemplate->GetInstanceID() : 0;
    if (m_MaterialTemplate.GetInstanceID() == id && m_ShaderNames == shaders)
        return;
    m_MaterialTemplate = PPtr<Material>(materialTemplate);
    m_ShaderNames = shaders;
    m_TemplateHash = -1;
    DeleteMaterials();
    FindShaders();
    UpdateMaterials();
}

void SplatMaterialSet::SetLegacySpecular(const ColorRGBA32& specular, float shininess)
{
    m_LegacySpecular = specular;
    m_LegacyShininess = shininess;
}

void SplatMaterialSet::FindShaders()
{
    Material* materialTemplate = m_MaterialTemplate;
    m_FirstPassShader = materialTemplate != nullptr ? materialTemplate->GetShader() : nullptr;
    if (m_FirstPassShader == nullptr)
        m_FirstPassShader = FindShaderByName(m_ShaderNames.firstPass);
    m_AddPassShader = m_FirstPassShader != nullptr ? m_FirstPassShader->GetDependency("AddPassShader") : nullptr;
    m_BaseShader = m_FirstPassShader != nullptr ? m_FirstPassShader->GetDependency("BaseMapShader") : nullptr;
    if (m_AddPassShader == nullptr)
        m_AddPassShader = FindShaderByName(m_ShaderNames.addPass);
    if (m_BaseShader == nullptr)
        m_BaseShader = FindShaderByName(m_ShaderNames.base);
    if (m_FirstPassShader != nullptr && m_AddPassShader != nullptr && m_BaseShader != nullptr)
        return;
    Shader* diffuse = FindShaderByName("Diffuse");
    if (m_FirstPassShader == nullptr)
        m_FirstPassShader = diffuse;
    if (m_AddPassShader == nullptr)
        m_AddPassShader = diffuse;
    if (m_BaseShader == nullptr)
        m_BaseShader = diffuse;
    static bool reported = false;
    if (!reported)
    {
        reported = true;
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in "
                    "Graphics settings.");
    }
}

void SplatMaterialSet::UpdateMaterials()
{
    const SplatPropertyIDs& ids = Ids();
    TerrainData* data = m_TerrainData;
    Material* materialTemplate = m_MaterialTemplate;
    const int64_t hash = materialTemplate != nullptr ? int64_t(materialTemplate->ComputeContentHash()) : -1;
    const bool copyTemplate = materialTemplate != nullptr && hash != m_TemplateHash;
    SplatDatabase* splat = data != nullptr ? &data->GetSplatDatabase() : nullptr;
    const int passes = std::min(kMaxPasses, std::max(1, splat != nullptr ? int(splat->m_AlphaTextures.size()) : 0));
    const Vector3f size = data != nullptr ? data->GetHeightmap().GetSize() : Vector3f(1, 1, 1);

    for (int i = 0; i < passes; ++i)
    {
        Material*& m = m_PassMaterials[i];
        if (m == nullptr)
        {
            Shader* shader = i == 0 ? m_FirstPassShader : m_AddPassShader;
            if (shader == nullptr)
                break;
            m = Material::CreateFromShader(shader, kSplatMaterialHideFlags);
            if (m == nullptr)
                break;
            m->SetCustomRenderQueue(m->GetRenderQueue() + i);
        }
        if (copyTemplate)
        {
            const int queue = m->GetCustomRenderQueue();
            m->CopyPropertiesFromMaterial(*materialTemplate);
            m->SetCustomRenderQueue(queue);
        }
        if (splat != nullptr)
        {
            Texture2D* basemap = splat->GetBasemap();
            SetTextureIfPresent(*m, ids.mainTex, basemap != nullptr ? basemap->GetInstanceID() : 0);
            if (m->GetTag("SplatCount", false, "") == "4")
            {
                Texture2D* control = splat->GetAlphaTexture(i);
                SetTextureIfPresent(*m, ids.control, control != nullptr ? control->GetInstanceID() : 0);
                m->DisableKeyword("_TERRAIN_NORMAL_MAP");
                for (int j = 0; j < 4; ++j)
                {
                    const size_t layer = size_t(i) * 4 + size_t(j);
                    if (layer < splat->m_Splats.size())
                    {
                        const SplatPrototype& p = splat->m_Splats[layer];
                        Texture2D* texture = p.texture;
                        if (m->HasProperty(ids.splat[j]))
                        {
                            const float sx = p.tileSize.x != 0.0f ? size.x / p.tileSize.x : 0.0f;
                            const float sz = p.tileSize.y != 0.0f ? size.z / p.tileSize.y : 0.0f;
                            m->SetTexture(ids.splat[j], p.texture.GetInstanceID());
                            m->SetTextureScale(ids.splat[j], sx, sz);
                            m->SetTextureOffset(ids.splat[j], size.x != 0.0f ? sx * p.tileOffset.x / size.x : 0.0f,
                                                size.z != 0.0f ? sz * p.tileOffset.y / size.z : 0.0f);
                        }
                        SetTextureIfPresent(*m, ids.normal[j], p.normalMap.GetInstanceID());
                        if (p.normalMap.GetInstanceID() != 0 && static_cast<Texture2D*>(p.normalMap) != nullptr)
                            m->EnableKeyword("_TERRAIN_NORMAL_MAP");
                        const float specularValue[4] = {p.specularMetallic.x, p.specularMetallic.y, p.specularMetallic.z, 0.0f};
                        if (m->HasProperty(ids.specular[j]))
                            m->SetColor(ids.specular[j], specularValue);
                        if (m->HasProperty(ids.metallic[j]))
                            m->SetFloat(ids.metallic[j], p.specularMetallic.w);
                        if (m->HasProperty(ids.smoothnessN[j]))
                            m->SetFloat(ids.smoothnessN[j],
                                        texture != nullptr && HasAlphaTextureFormat(TextureFormat(texture->GetTextureFormat()))
                                            ? 1.0f
                                            : p.smoothness);
                    }
                    else
                    {
                        SetTextureIfPresent(*m, ids.splat[j], 0);
                        SetTextureIfPresent(*m, ids.normal[j], 0);
                        const float zero[4] = {0, 0, 0, 0};
                        if (m->HasProperty(ids.specular[j]))
                            m->SetColor(ids.specular[j], zero);
                        if (m->HasProperty(ids.metallic[j]))
                            m->SetFloat(ids.metallic[j], 0.0f);
                    }
                }
            }
        }
        else
        {
            SetTextureIfPresent(*m, ids.mainTex, 0);
            SetTextureIfPresent(*m, ids.control, 0);
            for (int j = 0; j < 4; ++j)
            {
                SetTextureIfPresent(*m, ids.splat[j], 0);
                SetTextureIfPresent(*m, ids.normal[j], 0);
            }
        }
        if (materialTemplate == nullptr)
            SetLegacy(*m, m_LegacySpecular, m_LegacyShininess);
    }
    for (int i = passes; i < kMaxPasses; ++i)
        if (m_PassMaterials[i] != nullptr)
        {
            DestroyObjectChecked(m_PassMaterials[i]);
            m_PassMaterials[i] = nullptr;
        }

    bool anyMetallic = false, anySmoothness = false;
    for (Material* m : m_PassMaterials)
        if (m != nullptr)
        {
            anyMetallic |= m->HasProperty(ids.metallic[0]);
            anySmoothness |= m->HasProperty(ids.smoothnessN[0]);
        }
    if (splat != nullptr && m_BaseShader != nullptr)
    {
        if (m_BaseMaterial == nullptr)
            m_BaseMaterial = Material::CreateFromShader(m_BaseShader, kSplatMaterialHideFlags);
        if (m_BaseMaterial != nullptr)
        {
            const int32_t mapProperty = anyMetallic ? ids.metallicTex : ids.specularTex;
            // The template's own base and metallic maps are replaced by the terrain's.
            if (copyTemplate)
                m_BaseMaterial->CopyPropertiesFromMaterial(*materialTemplate);
            Texture2D* basemap = splat->GetBasemap();
            Texture2D* metallic = splat->GetMetallicMap();
            SetTextureIfPresent(*m_BaseMaterial, ids.mainTex, basemap != nullptr ? basemap->GetInstanceID() : 0);
            SetTextureIfPresent(*m_BaseMaterial, mapProperty, metallic != nullptr ? metallic->GetInstanceID() : 0);
            if (materialTemplate == nullptr)
                SetLegacy(*m_BaseMaterial, m_LegacySpecular, m_LegacyShininess);
        }
    }
    else if (m_BaseMaterial != nullptr)
    {
        DestroyObjectChecked(m_BaseMaterial);
        m_BaseMaterial = nullptr;
    }
    if (splat != nullptr)
    {
        splat->SetMaterialRequiresSmoothness(anySmoothness);
        splat->SetMaterialRequiresMetallic(anyMetallic);
    }
    m_TemplateHash = hash;
}

void SplatMaterialSet::GetPassMaterials(dynamic_array<Material*>& out) const
{
    for (Material* m : m_PassMaterials)
    {
        if (m == nullptr)
            break;
        out.push_back(m);
    }
}
