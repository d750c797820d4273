#pragma once
// The renderers a terrain's tree renderer makes for its trees, culled and drawn by the cameras like
// any other renderer: a mesh tree drawn whole, one mesh renderer of one level of a level-of-detail
// tree, and the billboard of such a tree's last level. They live in the tree renderer's block
// storage: destroying one only runs its destructor.

#include <cstdint>
#include <vector>

#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Renderers/IntermediateRenderer.h"

class MeshRenderer;
class Renderer;
class TerrainTreeRenderer;

enum TreeInstanceRendererKind : int32_t
{
    kTreeInstanceLegacy = 0,
    kTreeInstanceLOD = 1,
    kTreeInstanceBillboard = 2,
};

class TreeIntermediateRenderer : public IntermediateRenderer
{
public:
    TreeIntermediateRenderer(int kind, TerrainTreeRenderer& owner, int instanceIndex);
    ~TreeIntermediateRenderer() override = default;

    int GetKind() const { return m_Kind; }
    TerrainTreeRenderer& GetTreeRenderer() const { return *m_Owner; }
    int GetInstanceIndex() const { return m_InstanceIndex; }

    // The layer of the tree renderer's last pass.
    int GetLayer() const override;
    uint32_t GetLayerMask() const { return 1u << (uint32_t(GetLayer()) & 31u); }
    // Casting and receiving shadows together.
    void SetShadowFlags(bool on);

    // Meshes and materials belong to the prototypes: nothing to let go of.
    void OnResourceDeleted() override {}
    // The storage stays with the tree renderer's block allocator.
    void DestroyIntermediate() override { this->~TreeIntermediateRenderer(); }

private:
    int32_t m_Kind;
    TerrainTreeRenderer* m_Owner;
    int32_t m_InstanceIndex;
};

// A mesh tree drawn whole with its prototype's material copies.
class LegacyTreeInstanceRenderer final : public TreeIntermediateRenderer, public MeshIntermediateUser
{
public:
    LegacyTreeInstanceRenderer(TerrainTreeRenderer& owner, int instanceIndex, Mesh* mesh,
                               const std::vector<Material*>* materials, const Matrix4x4f& matrix, const AABB& localBounds);
    ~LegacyTreeInstanceRenderer() override;

    void SetMesh(Mesh* mesh);
    Mesh* GetMesh() const override { return m_Mesh; }
    int GetMaterialCount() const override { return m_Materials != nullptr ? int(m_Materials->size()) : 0; }
    Material* GetMaterial(int index) const override;
    int GetSubsetIndex(int index) const override { return index; }
    bool CanBatch() const override { return m_Mesh != nullptr; }
    void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) override;
    void RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels,
                        bool allowDynamicBatching) override;

    // A mesh that goes away leaves the renderer drawing nothing until the pass hands it another.
    void OnMeshDeleted() override { Mesh::RemoveIntermediateUser(*this), m_Mesh = nullptr; }
    void OnMeshBoundsChanged() override {}

private:
    Mesh* m_Mesh = nullptr;
    const std::vector<Material*>* m_Materials;
};

// One mesh renderer of a level-of-detail tree prefab, drawn at a tree's place.
class LODTreeInstanceRenderer final : public TreeIntermediateRenderer, public MeshIntermediateUser
{
public:
    LODTreeInstanceRenderer(TerrainTreeRenderer& owner, int instanceIndex, MeshRenderer& source, const Matrix4x4f& matrix,
                            int windIndex);
    ~LODTreeInstanceRenderer() override;

    Mesh* GetMesh() const override { return m_Mesh; }
    int GetMaterialCount() const override;
    Material* GetMaterial(int index) const override;
    int GetSubsetIndex(int index) const override { return index; }
    bool CanBatch() const override { return m_Mesh != nullptr && !m_WindActive; }
    void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) override;
    void RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels,
                        bool allowDynamicBatching) override;

    // Takes this frame's wind block of the tree (none without wind).
    void RefreshWind();
    bool IsWindActive() const { return m_WindActive; }
    bool HasNoWind() const { return m_NoWind; }
    int GetWindIndex() const { return m_WindIndex; }

    void OnMeshDeleted() override { Mesh::RemoveIntermediateUser(*this), m_Mesh = nullptr; }
    void OnMeshBoundsChanged() override {}

private:
    Mesh* m_Mesh = nullptr;
    // The source renderer is looked up by instance ID: the prefab may go away while trees still show it.
    PPtr<Renderer> m_Source;
    int32_t m_WindIndex;
    bool m_WindActive = false;
    bool m_NoWind = true;
};

// The billboard of a level-of-detail tree, drawn through the billboard batch manager.
class BillboardTreeInstanceRenderer final : public TreeIntermediateRenderer
{
public:
    BillboardTreeInstanceRenderer(TerrainTreeRenderer& owner, int instanceIndex, int windIndex, int billboardIndex,
                                  bool useLightProbes);

    bool CanBatch() const override { return true; }
    void Render(int subsetIndex, const Quillon::ChannelAssigns& channels) override;
    void RenderMultiple(const BatchItem* items, int count, const Quillon::ChannelAssigns& channels,
                        bool allowDynamicBatching) override;

    void SetBillboardMaterial(Material* material);
    void RefreshWind();

    int GetBillboardIndex() const { return m_BillboardIndex; }
    int GetWindIndex() const { return m_WindIndex; }
    float GetWidth() const { return m_Width; }
    float GetHeight() const { return m_Height; }
    float GetRotation() const { return m_Rotation; }
    float GetWindPhase() const { return m_WindPhase; }
    bool HasNoWind() const { return m_NoWind; }

private:
    int32_t m_BillboardIndex;
    int32_t m_WindIndex;
    float m_Width;
    float m_Height;
    float m_Rotation;
    float m_WindPhase = 0.0f;
    bool m_NoWind = true;
};

// Cuts billboard nodes (vertex and index counts per node) into runs drawn with one batch each: a run
// closes before the node that would take its sums past 65,535 vertices or 32,000 indices (so a batch's
// 16-bit indices always reach its vertices), and after every node when combining is not allowed.
// Appends the end of each run.
void SplitBillboardRuns(const uint32_t* vertexCounts, const uint32_t* indexCounts, int count, bool allowCombining,
                        std::vector<int>& runEnds);
