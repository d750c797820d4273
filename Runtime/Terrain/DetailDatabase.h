#pragma once
// The detail half of a terrain asset: grass and small-mesh layers, the patches that say how many
// objects of each layer stand in each sample, and the waving-grass settings. Its stored node also
// carries the tree database's two lists.

#include <cstdint>
#include <vector>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Serialization/StoredColorRGBA.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Terrain/TreeDatabase.h"

class Mesh;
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

    // Not stored: the prototype's geometry, filled by DetailDatabase::SetupPrototypes (empty for a
    // prototype that cannot be drawn).
    dynamic_array<Vector3f> vertices{kMemTerrain};
    dynamic_array<Vector3f> normals{kMemTerrain};
    dynamic_array<Vector2f> uvs{kMemTerrain};
    dynamic_array<ColorRGBA32> colors{kMemTerrain};
    dynamic_array<uint16_t> triangles{kMemTerrain};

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

enum DetailRenderMode
{
    kDetailBillboard = 0, // grass billboard
    kDetailMeshLit = 1, // vertex-lit mesh
    kDetailMeshGrass = 2, // grass mesh
    kDetailRenderModeCount = 3,
};

// The xorshift-128 generator of detail placement (reseeded per sample, so a patch always comes out
// the same).
struct DetailRandom : Xorshift128
{
    // 0..1 inclusive.
    float Value() { return float(Next() & 0x7FFFFFu) / 8388607.0f; }
};

// Vertices one detail patch mesh may hold.
constexpr int kDetailPatchVertexBudget = 65000;

class DetailDatabase
{
public:
    DetailDatabase(TerrainData* owner, TreeDatabase* trees);
    ~DetailDatabase();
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

    bool IsPatchEmpty(int px, int py) const;
    bool IsPatchDirty(int px, int py) const;
    void SetPatchDirty(int px, int py, bool dirty);

    // Checks every prototype and fills its geometry; textures[i] becomes the image prototype i
    // draws with (null when none).
    void SetupPrototypes(dynamic_array<Texture2D*>& textures);
    // Builds (or refills) the atlas of the prototypes' images and maps their uvs into it.
    void GenerateTextures();
    void RefreshPrototypesIfDirty();
    // Loading-thread step: only marks the prototypes for the main thread's atlas build (objects get
    // their instance IDs when made, so the atlas is made there).
    void PreloadTextureAtlas();
    void SetPrototypesDirty() { m_PrototypesDirty = true; }
    bool ArePrototypesDirty() const { return m_PrototypesDirty; }
    // Deletes the atlas.
    void Cleanup();
    Texture2D* GetAtlas() const { return m_Atlas; }

    struct PatchCounts
    {
        int vertices = 0;
        int indices = 0;
    };
    // Vertices and indices of one patch's mesh for one render mode at a density, within the budget
    // (warns when a layer is cut).
    PatchCounts ComputePatchCounts(const DetailPatch& patch, int mode, float density) const;
    // The mesh of patch (px, py) for a render mode in terrain space, or null when it holds nothing.
    // The caller owns the mesh. density is 0..1.
    Mesh* BuildPatchMesh(int px, int py, int mode, const Vector3f& terrainSize, float density);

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
    Texture2D* m_Atlas = nullptr;
    bool m_PrototypesDirty = true;
};
