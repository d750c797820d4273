#pragma once
// A collider whose shape is an engine mesh made a physics mesh: its convex hull, or the triangle
// mesh itself. It uses the mesh's shared physics mesh under a plain per-axis scale and cooks its own
// scaled copy otherwise; triangle meshes are refused as triggers and on moving bodies, with errors
// logged at the next fixed step.

#include "Runtime/Math/Vector3.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"

class MeshCollider : public Collider
{
    DECLARE_SERIALIZED_OBJECT_CLASS(MeshCollider, Collider, ClassID_MeshCollider)

    static const char* const kBodyError;
    static const char* const kTriggerError;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void ResetToDefaults() override;
    void SetIsTrigger(bool trigger) override;
    void Create(const Rigidbody* ignore) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(uint32_t mask) override;

    bool GetConvex() const { return m_Convex; }
    void SetConvex(bool convex);
    int GetSharedMeshInstanceID() const { return m_Mesh.GetInstanceID(); }
    Mesh* GetSharedMesh() const { return PPtr<Mesh>::Deref(m_Mesh.GetInstanceID()); }
    void SetSharedMesh(PPtr<Mesh> mesh);
    // The physics mesh for the current scale (shared or cooked for this collider); null when the mesh
    // cannot make one.
    void* GetPhysicsMesh(Vector3f& scale);
    bool NeedsBakedScale() const;
    bool UsesSharedMesh() const { return m_SharedPhysicsMesh; }
    bool HasPendingError() const { return m_PendingError.node.IsLinked(); }

    static void InitializeClass();

private:
    void FinishCreate(void* physicsMesh, const Rigidbody* ignore, const Vector3f& scale);
    void QueueError(const char* message);
    void ReleaseOwnMesh(void* physicsMesh, bool convex);

    bool m_Convex = false;
    bool m_SharedPhysicsMesh = false;
    PPtr<Mesh> m_Mesh;
    int m_ShapeMeshID = 0;
    MeshUserNode m_MeshUser;
    PendingColliderError m_PendingError;
};

void RegisterMeshColliderClass();
