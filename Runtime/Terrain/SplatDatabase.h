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

    dynamic_array<SplatPrototype> m_Splats;
    dynamic_array<PPtr<Texture2D>> m_AlphaTextures;
    int m_AlphamapResolution = 512;
    int m_BaseMapResolution = 512;
    int m_ColorSpace = -1;
    bool m_MaterialRequiresMetallic = true;
    bool m_MaterialRequiresSmoothness = true;

private:
    TerrainData* m_Owner;
};
