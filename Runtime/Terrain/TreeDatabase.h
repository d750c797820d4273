#pragma once
// The tree half of a terrain asset: the placed trees and the tree kinds they index. It has no
// stored node of its own: the detail database's field list carries its two lists.

#include <cstdint>
#include <type_traits>
#include <vector>

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/PPtrTransfer.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"

class Material;
class Matrix4x4f;
class TerrainData;
class SwappedReadTransfer;
namespace Zorvo
{
class GameObject;
}

// A packed colour inside a tree instance: its four bytes keep their stored order in either byte
// order of the file (the swapped reader undoes its swap of the word).
template<class TransferFunction>
void TransferPackedTreeColor(TransferFunction& transfer, ColorRGBA32& color, const char* name)
{
    transfer.Transfer(color, name);
    if constexpr (std::is_same_v<TransferFunction, SwappedReadTransfer>)
        color = ColorRGBA32(color.a, color.b, color.g, color.r);
}

struct TreeInstance
{
    Vector3f position{0, 0, 0}; // 0..1 across the terrain's size per axis
    float widthScale = 0.0f;
    float heightScale = 0.0f;
    float rotation = 0.0f; // about the vertical axis, radians
    ColorRGBA32 color;
    ColorRGBA32 lightmapColor;
    int32_t index = 0; // into the prototypes
    float temporaryDistance = 0.0f; // not stored: the tree renderer's per-frame scratch

    DECLARE_SERIALIZE(TreeInstance)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position", kTransferAsArrayEntryNameFlag);
        transfer.Transfer(widthScale, "widthScale");
        transfer.Transfer(heightScale, "heightScale");
        transfer.Transfer(rotation, "rotation");
        TransferPackedTreeColor(transfer, color, "color");
        TransferPackedTreeColor(transfer, lightmapColor, "lightmapColor");
        transfer.Transfer(index, "index");
    }
};

struct TreePrototype
{
    PPtr<Zorvo::GameObject> prefab;
    float bendFactor = 1.0f;

    DECLARE_SERIALIZE(TreePrototype)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(prefab, "prefab");
        transfer.Transfer(bendFactor, "bendFactor");
    }
};

enum TreePrototypeKind : int32_t
{
    kTreePrototypeInvalid = 0, // unusable: its trees draw nothing
    kTreePrototypeMesh = 1, // a mesh filter and renderer, billboarded far away by the terrain itself
    kTreePrototypeLOD = 2, // a level-of-detail group
};

class TreeDatabase
{
public:
    // What the renderers draw for the trees of one prototype, built from its prefab.
    struct Prototype
    {
        int prefab = 0;
        TreePrototypeKind kind = kTreePrototypeInvalid;
        int lodGroup = 0;
        int billboardRenderer = 0;
        int mesh = 0;
        AABB bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)}; // prefab local space, prefab scale applied
        Vector3f prefabScale{1, 1, 1};
        std::vector<float> halfOverCutoff;
        std::vector<Material*> treeMaterials; // hidden copies, owned
        std::vector<ColorRGBAf> baseColors;
        std::vector<Material*> billboardMaterials; // hidden copies, owned
        // Billboard sizing of mesh trees, in the mesh's own units.
        float treeHeight = 1.0f;
        float treeVisibleHeight = 1.0f;
        float treeWidth = 1.0f;
        float treeAspectRatio = 1.0f;
        float bendFactor = 0.0f;

        void Build(Zorvo::GameObject& prefab, bool ignorePrefabScale, float bendFactor);
        // Copies material i into the record; false when its shader has no "BillboardShader".
        bool SetupMaterial(size_t i, Material& material);
        void ReleaseMaterials();
        // translation(worldPosition) * rotation (LOD trees only) * scale.
        void GetInstanceMatrix(Matrix4x4f& out, const Vector3f& worldPosition, const TreeInstance& instance) const;
    };

    explicit TreeDatabase(TerrainData* owner) : m_Owner(owner), m_TreePrototypes(kMemTerrain), m_TreeInstances(kMemTerrain) {}
    ~TreeDatabase();
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    TerrainData* GetOwner() const { return m_Owner; }
    dynamic_array<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    dynamic_array<TreeInstance>& GetInstances() { return m_TreeInstances; }
    const dynamic_array<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    const dynamic_array<TreeInstance>& GetInstances() const { return m_TreeInstances; }
    bool GetIgnorePrefabScale() const { return m_IgnorePrefabScale; }
    void SetIgnorePrefabScale(bool ignore) { m_IgnorePrefabScale = ignore; }

    // Clamps every position into the terrain and removes trees whose prototype index is out of
    // range, reporting each removed index once.
    void ValidateTrees();
    // Builds one record per prototype from its prefab (the old records' material copies are
    // deleted), then tells the asset's terrains to discard their tree renderers.
    void RefreshPrototypes();
    void ReleasePrototypeMaterials();
    const std::vector<Prototype>& GetPrototypes() const { return m_Prototypes; }

private:
    TerrainData* m_Owner;
    dynamic_array<TreePrototype> m_TreePrototypes;
    dynamic_array<TreeInstance> m_TreeInstances;
    bool m_IgnorePrefabScale = false;
    std::vector<Prototype> m_Prototypes;
};
