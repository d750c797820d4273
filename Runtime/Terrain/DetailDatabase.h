#pragma once
// The detail half of a terrain asset: grass and small-mesh layers, the patches that say how many
// objects of each layer stand in each sample, and the waving-grass settings. Its stored node also
// carries the tree database's two lists.

#include <cstdint>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Serialization/StoredColorRGBA.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Terrain/TreeDatabase.h"

class TerrainData;
class Texture2D;
class TolerantReadTransfer;
namespace Zorvo
{
class GameObject;
}

struct DetailPatch
{
    AABB bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    bool dirty = false; // not stored: the patch's mesh must be built again
    dynamic_array<uint8_t> layerIndices{kMemTerrain};
    dynamic_array<uint8_t> numberOfObjects{kMemTerrain}; // per layer, one count per sample

    DECLARE_SERIALIZE(DetailPatch)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bounds, "bounds");
        transfer.Transfer(layerIndices, "layerIndices");
        transfer.Align();
        transfer.Transfer(numberOfObjects, "numberOfObjects");
        transfer.Align();
    }
};

struct DetailPrototype
{
    PPtr<Zorvo::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0f;
    float maxWidth = 2.0f;
    float minHeight = 1.0f;
    float maxHeight = 2.0f;
    float noiseSpread = 10.0f;
    float bendFactor = 1.0f;
    ColorRGBAf healthyColor{67 / 255.0f, 249 / 255.0f, 42 / 255.0f, 1.0f};
    ColorRGBAf dryColor{205 / 255.0f, 188 / 255.0f, 26 / 255.0f, 1.0f};
    float lightmapFactor = 1.0f;
    int renderMode = 2;
    int usePrototypeMesh = 0;

    DECLARE_SERIALIZE(DetailPrototype)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(prototype, "prototype");
        transfer.Transfer(prototypeTexture, "prototypeTexture");
        transfer.Transfer(minWidth, "minWidth");
        transfer.Transfer(maxWidth, "maxWidth");
        transfer.Transfer(minHeight, "minHeight");
        transfer.Transfer(maxHeight, "maxHeight");
        transfer.Transfer(noiseSpread, "noiseSpread");
        transfer.Transfer(bendFactor, "bendFactor");
        TransferColorRGBAf(transfer, healthyColor, "healthyColor");
        TransferColorRGBAf(transfer, dryColor, "dryColor");
        transfer.Transfer(lightmapFactor, "lightmapFactor");
        transfer.Transfer(renderMode, "renderMode");
        transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
        if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
        {
            // The first layout had no mesh switch: a layer with a prototype object drew its mesh.
            if (transfer.IsVersion(1))
                usePrototypeMesh = PPtr<Object>(prototype.GetInstanceID()).IsNull() ? 0 : 1;
        }
    }
};

class DetailDatabase
{
public:
    DetailDatabase(TerrainData* owner, TreeDatabase* trees);
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    DECLARE_SERIALIZE(DetailDatabase)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Patches, "m_Patches");
        transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
        transfer.Transfer(m_PatchCount, "m_PatchCount");
        transfer.Transfer(m_PatchSamples, "m_PatchSamples");
        transfer.Transfer(m_RandomRotations, "m_RandomRotations");
        TransferColorRGBAf(transfer, m_WavingGrassTint, "WavingGrassTint");
        transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
        transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
        transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
        transfer.Transfer(m_Trees->GetInstances(), "m_TreeInstances");
        transfer.Transfer(m_Trees->GetTreePrototypes(), "m_TreePrototypes");
        if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
        {
            // Trees of the first layouts were placed without the prefab's own scale.
            if (transfer.IsOldVersion(1))
                m_Trees->SetIgnorePrefabScale(true);
        }
        transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
    }

    TerrainData* GetOwner() const { return m_Owner; }

    // Drops layer entries whose prototype index is out of range (each index reported once) and
    // empties patches whose byte lists do not match their layers and samples.
    void RemoveInvalidLayers();

    dynamic_array<DetailPatch> m_Patches{kMemTerrain};
    dynamic_array<DetailPrototype> m_DetailPrototypes{kMemTerrain};
    int m_PatchCount = 0;
    int m_PatchSamples = 8;
    dynamic_array<Vector3f> m_RandomRotations{kMemTerrain};
    ColorRGBAf m_WavingGrassTint{0.7f, 0.6f, 0.5f, 0.0f};
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    dynamic_array<PPtr<Texture2D>> m_PreloadTextureAtlasData{kMemTerrain};

private:
    TerrainData* m_Owner;
    TreeDatabase* m_Trees;
};
