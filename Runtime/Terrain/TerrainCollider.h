#pragma once
// A terrain's collision surface: a height field shape made from its asset's heightmap and, when
// asked, the colliders of the tree prefabs copied onto the placed trees, grouped in static actors of
// about 64 trees each. It follows the heightmap (rebuilt with it) and only the position of its
// Transform.

#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ObjectModel/TransferFunctionsFwd.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Terrain/Heightmap.h"

class TerrainData;
namespace physx
{
class PxRigidStatic;
}

class TerrainCollider : public Collider
{
    DECLARE_SERIALIZED_OBJECT_CLASS(TerrainCollider, Collider, ClassID_TerrainCollider)
    ~TerrainCollider() override;

    void CleanupBeforeDestroy() override;
    bool HasTriggerSupport() const override { return false; }
    void SetIsTrigger(bool trigger) override;
    bool GetIsTrigger() const override { return false; }
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override {}
    void Cleanup() override;
    void UpdateStaticActorPose() override;

    void SetTerrainData(int instanceID);
    TerrainData* GetTerrainData() const;
    bool GetEnableTreeColliders() const { return m_EnableTreeColliders; }
    void SetEnableTreeColliders(bool enable) { m_EnableTreeColliders = enable; }
    void OnTerrainChanged(int flags);
    const dynamic_array<physx::PxRigidStatic*>& GetTreeActors() const { return m_TreeActors; }
    bool IsListedInHeightmap() const { return m_HeightmapLink.IsLinked(); }

    // Grid cell of a tree at normalised (x, z) in an n x n grid.
    static int TreeCell(float x, float z, int n);
    static int TreeGridSide(size_t treeCount);

    static void InitializeClass();

private:
    class HeightmapLink : public HeightmapColliderLink
    {
    public:
        explicit HeightmapLink(TerrainCollider& owner) : m_Collider(owner) {}
        void RebuildShape() override { m_Collider.Create(nullptr); }

    private:
        TerrainCollider& m_Collider;
    };

    void CreateTreeColliders();
    void ReleaseTreeActors();

    PPtr<TerrainData> m_TerrainData;
    bool m_EnableTreeColliders = true;
    HeightmapLink m_HeightmapLink{*this};
    dynamic_array<physx::PxRigidStatic*> m_TreeActors;
};

// The terrain physics module: the collider class and the published ITerrainPhysics.
void RegisterTerrainPhysicsModule();
void RegisterTerrainColliderClass();
void TerrainPhysicsModuleStartup();
void TerrainPhysicsModuleShutdown();
