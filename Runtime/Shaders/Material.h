#pragma once
// A material: a shader, saved property values, enabled keywords, a queue override and tags. It
// builds the property sheet a draw applies and keeps the hashes that key prepared pass state.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Math/Color.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Shaders/ShaderKeywords.h"

class Shader;
namespace Quillon
{
class PropertySheet;
class Pass;
struct GlobalShaderProperties;
struct ParserChannelAssigns;
struct ShaderTextureInfo;
}

// Texture objects belong to the texture system; materials keep references stored with its class.
struct MaterialTextureReference
{
    static constexpr int kClassID = ClassID_Texture;
};

// What the texture system answers for a texture instance ID (false when there is no such texture).
typedef bool (*MaterialTextureQuery)(int instanceID, Quillon::ShaderTextureInfo& info);
void SetMaterialTextureQuery(MaterialTextureQuery query);

struct ZorvoTexEnv
{
    float m_Scale[2] = {1, 1};
    float m_Offset[2] = {0, 0};
    int m_Texture = 0; // instance ID
};

// The saved values, keyed by property handle.
struct ZorvoPropertySheet
{
    std::map<int32_t, ZorvoTexEnv> m_TexEnvs;
    std::map<int32_t, float> m_Floats;
    std::map<int32_t, std::array<float, 4>> m_Colors;

    void ApplyToSheet(Quillon::PropertySheet& sheet) const;
    bool AddFromSheet(const Quillon::PropertySheet& sheet);
    void AddMissingFrom(const ZorvoPropertySheet& other);
};

class Material : public NamedObject
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Material, NamedObject, ClassID_Material)
    ~Material() override;

    static Material* CreateMaterialObject(int postLoadMode, int memLabel);
    static Material* CreateFromShader(Shader* shader, int hideFlags);
    static Material* CreateFromMaterial(Material* source, int hideFlags);
    void CopyStateFrom(const Material& source);
    void ResetToDefaults() override;
    void PostLoad(int mode) override;
    void AddMissingShaderProperties();

    Shader* GetShader() const;
    void SetShader(Shader* shader);
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    int GetRenderQueue() const;
    int GetPassCount() const;
    const Quillon::ParserChannelAssigns* SetPass(int passIndex, Quillon::GlobalShaderProperties& state, int subShaderIndex);
    const Quillon::ParserChannelAssigns* ApplyPass(Quillon::Pass* pass, Quillon::GlobalShaderProperties& state, Shader* shader);
    bool LastPassSkipped() const { return m_LastPassSkipped; }

    void SetFloat(int32_t name, float value);
    void SetColor(int32_t name, const float rgba[4]);
    void SetColorIndexed(int32_t name, int index, float value);
    void SetMatrix(int32_t name, const float m[16]);
    void SetTexture(int32_t name, int textureInstanceID);
    // Hands the unused-asset collector's marking function the shader and every saved texture.
    typedef void (*MarkFunc)(int instanceID, void* userData);
    void MarkReferencedObjects(MarkFunc mark, void* userData) const;
    void SetTextureOffset(int32_t name, float x, float y);
    void SetTextureScale(int32_t name, float x, float y);
    void SetTextureScaleOffsetComponent(int32_t name, int index, float value);
    float GetFloat(int32_t name);
    void GetColor(int32_t name, float out[4]);
    int GetTexture(int32_t name) const;
    bool HasProperty(int32_t name);

    void EnableKeyword(const char* name);
    void DisableKeyword(const char* name);
    void SetShaderKeywordSet(const ShaderKeywordSet& set);
    void SetShaderKeywordsFromString(const char* text);
    std::vector<std::string> GetShaderKeywordNames() const;
    const std::string& GetShaderKeywords() const { return m_ShaderKeywords; }
    const ShaderKeywordSet& GetShaderKeywordSet() const { return m_ShaderKeywordSet; }

    int GetOwnTagValueID(int tagID) const;
    int GetTagValueID(int tagID, bool activeSubShaderOnly) const;
    std::string GetTag(const char* tagName, bool activeSubShaderOnly, const std::string& defaultValue) const;
    void SetTag(const char* name, const char* value);

    void CopyPropertiesFromMaterial(Material& source);
    uint32_t ComputeContentHash() const;
    void ReleasePropertySheet();
    void RebuildProperties();
    void UpdateHashes();
    void MarkStatePropertyChanged(int32_t name);
    static Material* GetInstantiatedMaterial(Material* material, int rendererInstanceID);
    // Material classes that make their own instance copies (procedural materials) register one
    // hook at start-up: it answers the new material for a source of its class, or null.
    typedef Material* (*InstanceCloneHook)(Material& source);
    static void SetInstanceCloneHook(InstanceCloneHook hook);
    // The material on the "Standard" shader (or the error shader), and one without a shader; each
    // made once, hidden and not saved.
    static Material* GetDefault();
    static Material* GetShaderlessDefault();
    // Forgets both (material module shutdown).
    static void ForgetDefaults();

    Quillon::PropertySheet* GetProperties() { return m_Properties; }
    ZorvoPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    PPtr<Shader>& GetShaderPPtr() { return m_Shader; }
    bool HashesDirty() const { return m_HashesDirty; }
    void SetHashesDirty() { m_HashesDirty = true; }
    uint32_t GetStateKeyHash() const { return m_StateKeyHash; }
    uint32_t GetShadowCasterHash() const { return m_ShadowCasterHash; }
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    void SetLightmapFlags(uint32_t flags) { m_LightmapFlags = flags; }
    int GetInstancedForRenderer() const { return m_InstancedForRenderer; }

private:
    void EnsureProperties();
    // Brings the property sheet up and, when there is one, changes it and marks the property changed.
    template<class Change> void ChangeProperties(int32_t name, Change change);
    void KeywordsChanged();
    template<class TransferFunction> void TransferSaved(TransferFunction& transfer);

    PPtr<Shader> m_Shader;
    Quillon::PropertySheet* m_Properties;
    int m_CustomRenderQueue;
    int m_InstancedForRenderer;
    ZorvoPropertySheet m_SavedProperties;
    std::string m_ShaderKeywords;
    ShaderKeywordSet m_ShaderKeywordSet;
    uint32_t m_ShadowCasterHash;
    uint32_t m_StateKeyHash;
    uint32_t m_LightmapFlags;
    bool m_HashesDirty;
    bool m_LastPassSkipped;
    std::map<int, int> m_TagMap;
};

void RegisterMaterialClass();
