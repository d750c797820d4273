#pragma once
// The splat half of a terrain asset: the layers that paint its surface, the alpha (control) textures
// that weight them and the resolutions of those textures and of the generated base map.

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Serialization/TypeTree.h"


class TerrainData;
class Texture2D;

struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize{15, 15};
    Vector2f tileOffset{0, 0};
    Vector4f specularMetallic{0, 0, 0, 0};
    float smoothness = 0.0f;

    DECLARE_SERIALIZE(SplatPrototype)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(normalMap, "normalMap");
        transfer.Transfer(tileSize, "tileSize", kTransferAsArrayEntryNameFlag);
        transfer.Transfer(tileOffset, "tileOffset", kTransferAsArrayEntryNameFlag);
        transfer.Transfer(specularMetallic, "specularMetallic", kTransferAsArrayEntryNameFlag);
        transfer.Transfer(smoothness, "smoothness");
    }
};

class SplatDatabase
{
public:
    explicit SplatDatabase(TerrainData* owner);
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    DECLARE_SERIALIZE(SplatDatabase)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Splats, "m_Splats");
        transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
        transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
        transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        transfer.Transfer(m_MaterialRequiresMetallic, "m_MaterialRequiresMetallic");
        transfer.Transfer(m_MaterialRequiresSmoothness, "m_MaterialRequiresSmoothness");
        transfer.Align();
    }

    TerrainData* GetOwner() const { return m_Owner; }

    // Adds a control texture for every started group of four layers that has none (the first one
    // fully weighted to layer 0, the others empty).
    void CreateMissingAlphaTextures();
    // The weights of every layer per texel, interleaved: weight of layer L at texel t is byte
    // t * layers + L. Returns the resolution used.
    int GetAlphamaps(dynamic_array<uint8_t>& weights) const;
    // Rebuilds the base map (the weighted mix of all layers) and the metallic/specular map. From
    // the loading thread nothing is done: the main thread's post-load builds them.
    void RecalculateBasemap(bool fromLoadingThread);
    void UpdateBasemapIfDirty();
    // The base map, rebuilt first when the active colour space changed since it was made, and
    // built when it was never made and is dirty.
    Texture2D* GetBasemap();
    Texture2D* GetMetallicMap() const;
    Texture2D* GetAlphaTexture(int index) const;
    void SetMaterialRequiresMetallic(bool required);
    void SetMaterialRequiresSmoothness(bool required);
    bool IsBasemapDirty() const { return m_BasemapDirty; }
    bool GetMaterialRequiresMetallic() const { return m_MaterialRequiresMetallic; }
    bool GetMaterialRequiresSmoothness() const { return m_MaterialRequiresSmoothness; }

    // Load and clean-up hooks of the owning asset.
    void PostLoad();
    void Cleanup();

    dynamic_array<SplatPrototype> m_Splats;
    dynamic_array<PPtr<Texture2D>> m_AlphaTextures;
    int m_AlphamapResolution = 512;
    int m_BaseMapResolution = 512;
    int m_ColorSpace = -1;
    bool m_MaterialRequiresMetallic = true;
    bool m_MaterialRequiresSmoothness = true;

private:
    TerrainData* m_Owner;
    Texture2D* m_BaseMap = nullptr;
    Texture2D* m_MetallicMap = nullptr;
    bool m_BasemapDirty = true;
};
