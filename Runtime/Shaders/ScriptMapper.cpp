#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"

#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Shaders/Shader.h"

IMPLEMENT_OBJECT_CLASS(ScriptMapper)

namespace
{
const char* const kLegacyPrefixed[] = {
    "Diffuse", "Bumped Specular", "Bumped Diffuse", "VertexLit", "Parallax Specular", "Parallax Diffuse", "Specular",
    "Diffuse Detail", "Decal", "Reflective/Bumped Diffuse", "Reflective/VertexLit", "Reflective/Parallax Specular",
    "Reflective/Parallax Diffuse", "Reflective/Specular", "Reflective/Diffuse", "Reflective/Bumped VertexLit",
    "Reflective/Bumped Specular", "Reflective/Bumped Unlit", "Self-Illumin/Bumped Diffuse",
    "Self-Illumin/Parallax Specular", "Self-Illumin/Parallax Diffuse", "Self-Illumin/Specular", "Self-Illumin/Diffuse",
    "Self-Illumin/Bumped Specular", "Self-Illumin/VertexLit", "Transparent/Bumped Diffuse", "Transparent/VertexLit",
    "Transparent/Parallax Specular", "Transparent/Parallax Diffuse", "Transparent/Specular", "Transparent/Diffuse",
    "Transparent/Bumped Specular", "Transparent/Cutout/VertexLit", "Transparent/Cutout/Soft Edge Unlit",
    "Transparent/Cutout/Specular", "Transparent/Cutout/Diffuse", "Transparent/Cutout/Bumped Specular",
    "Transparent/Cutout/Bumped Diffuse"};

const char* const kLegacyRenamed[][2] = {
    {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
    {"RenderFX/Skybox", "Skybox/6 Sided"},
    {" VertexLit", "Legacy Shaders/VertexLit"},
    {" Diffuse", "Legacy Shaders/Diffuse"},
    {" Glossy", "Legacy Shaders/Specular"},
    {" Bumped", "Legacy Shaders/Bumped Diffuse"},
    {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
    {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
    {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
    {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Legacy Shaders/Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
};
}

const char* FindLegacyShaderAlias(const std::string& name)
{
    static const std::vector<std::string> prefixed = [] {
        std::vector<std::string> v;
        for (const char* n : kLegacyPrefixed)
            v.push_back(std::string("Legacy Shaders/") + n);
        return v;
    }();
    for (size_t i = 0; i < sizeof(kLegacyPrefixed) / sizeof(kLegacyPrefixed[0]); ++i)
        if (name == kLegacyPrefixed[i])
            return prefixed[i].c_str();
    for (const auto& row : kLegacyRenamed)
        if (name == row[0])
            return row[1];
    return nullptr;
}

void NameToObjectMap::RebuildIndex()
{
    m_NameToObject.clear();
    for (const auto& [object, name] : m_ObjectToName)
        m_NameToObject.emplace(name, object);
}

void NameToObjectMap::Add(Shader* shader, const std::string& name)
{
    m_ObjectToName.emplace(PPtr<Shader>(shader), name);
    RebuildIndex();
}

Shader* NameToObjectMap::Find(const std::string& name) const
{
    Shader* result = nullptr;
    auto range = m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* s = it->second;
        if (s == nullptr)
            continue;
        if (result == nullptr || (s->GetHideFlags() & 61) != 61)
            result = s;
    }
    return result;
}

ScriptMapper::ScriptMapper(int memLabel) : GlobalGameManager(memLabel), m_PreloadShaders(false) {}

template<class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Object::Transfer(transfer);
    if ((transfer.GetFlags() & 0x2000000) == 0 || m_PreloadShaders)
    {
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            // Keys change under remapping: rebuild the map from the remapped entries.
            std::vector<std::pair<PPtr<Shader>, std::string>> entries(m_Shaders.m_ObjectToName.begin(), m_Shaders.m_ObjectToName.end());
            for (auto& e : entries)
                transfer.Transfer(e.first, "first");
            m_Shaders.m_ObjectToName.clear();
            for (auto& e : entries)
                m_Shaders.m_ObjectToName.emplace(e.first, e.second);
            m_Shaders.RebuildIndex();
        }
        else
            transfer.Transfer(m_Shaders, "m_Shaders");
    }
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
}

IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

Shader* ScriptMapper::FindShader(const std::string& name) const
{
    if (Shader* s = m_Shaders.Find(name))
        return s;
    if (const char* alias = FindLegacyShaderAlias(name))
        return m_Shaders.Find(alias);
    return nullptr;
}

ScriptMapper* GetScriptMapperPtr()
{
    return static_cast<ScriptMapper*>(GetManagerPtrFromSlot(kScriptMapper));
}

void RegisterScriptMapperClass()
{
    SetClassImplementation(ClassID_ScriptMapper, &ScriptMapper::ProduceInstance, int(sizeof(ScriptMapper)));
}
