#pragma once
// The materials one terrain draws its patches with: one splat pass material per control texture
// (four layers each, the first pass from the first-pass shader, the others from the add-pass
// shader) for near patches, and one base-map material for far patches. Made from the shaders of
// the terrain's material type, or from a template material.

#include <cstdint>
#include <string>

#include "Runtime/Math/Color.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/PPtr.h"

class Material;
class Shader;
class TerrainData;

struct TerrainShaderNames
{
    std::string firstPass;
    std::string addPass;
    std::string base;
    bool operator==(const TerrainShaderNames& o) const { return firstPass == o.firstPass && addPass == o.addPass && base == o.base; }
};

// The shader names of a material type (0 standard, 1 diffuse, 2 specular; any other the diffuse set).
TerrainShaderNames GetTerrainShaderNames(int materialType);

class SplatMaterialSet
{
public:
    static constexpr int kMaxPasses = 8;

    SplatMaterialSet(TerrainData* data, Material* materialTemplate, const TerrainShaderNames& shaders,
                     const ColorRGBA32& legacySpecular, float legacyShininess);
    ~SplatMaterialSet();
    SplatMaterialSet(const SplatMaterialSet&) = delete;
    SplatMaterialSet& operator=(const SplatMaterialSet&) = delete;

    void SetTerrainData(TerrainData* data);
    void SetTemplate(Material* materialTemplate, const TerrainShaderNames& shaders);
    void SetLegacySpecular(const ColorRGBA32& specular, float shininess);
    void UpdateMaterials();
    // Appends the pass materials in order, up to the first empty slot.
    void GetPassMaterials(dynamic_array<Material*>& out) const;
    Material* GetBaseMaterial() const { return m_BaseMaterial; }
    Shader* GetFirstPassShader() const { return m_FirstPassShader; }
    Shader* GetAddPassShader() const { return m_AddPassShader; }
    Shader* GetBaseShader() const { return m_BaseShader; }

private:
    void FindShaders();
    void DeleteMaterials();

    PPtr<TerrainData> m_TerrainData;
    PPtr<Material> m_MaterialTemplate;
    int64_t m_TemplateHash = -1;
    TerrainShaderNames m_ShaderNames;
    ColorRGBA32 m_LegacySpecular{128, 128, 128, 255};
    float m_LegacyShininess = 0.078125f;
    Shader* m_BaseShader = nullptr;
    Shader* m_FirstPassShader = nullptr;
    Shader* m_AddPassShader = nullptr;
    Material* m_PassMaterials[kMaxPasses] = {};
    Material* m_BaseMaterial = nullptr;
};
