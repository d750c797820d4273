#pragma once
// Turns the mesh of the skinned mesh renderer beside it into a kit cloth. Every rendered frame the
// renderer skins the mesh on the CPU and hands the skinned vertices over; they become the cloth's
// target pose and per-particle constraints, the physics manager steps the cloth scene, and the
// simulated positions and normals are written back into the renderer's vertices before upload.
//
// Particles are the mesh's vertices welded by position; a particle whose maximum distance is 0 or
// less stays on its skinned position. The buffers handed over belong to the renderer: they are used
// only until the write-back that follows them (the next hand-over brings new ones).

#include <cstdint>
#include <utility>
#include <vector>

#include "Platform/PhysX/PxCloth.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Serialization/DeclareSerialize.h"

class Mesh;
class SphereCollider;
class CapsuleCollider;
class Transform;

struct ClothConstrainCoefficients
{
    float maxDistance = 3.4028235e+38f;
    float collisionSphereDistance = 3.4028235e+38f;
    DECLARE_SERIALIZE_OPTIMIZE_TRANSFER(ClothConstrainCoefficients)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxDistance, "maxDistance");
        transfer.Transfer(collisionSphereDistance, "collisionSphereDistance");
    }
    bool operator==(const ClothConstrainCoefficients&) const = default;
};

class Cloth : public Behaviour, public ISkinnedCloth
{
    DECLARE_SERIALIZED_OBJECT_CLASS(Cloth, Behaviour, ClassID_Cloth)

    typedef std::pair<PPtr<SphereCollider>, PPtr<SphereCollider>> SpherePair;

    ~Cloth() override;

    void PostLoad(int mode) override;
    void ResetToDefaults() override;
    void Deactivate(int mode) override;
    // The renderer may outlive the cloth (its link is cleared, also for a cloth never activated).
    void WillDestroy() override;
    void LateUpdate() override;
    void SetEnabled(bool enabled) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // (Re)builds the kit cloth from the renderer's mesh; DestroyCloth releases it.
    void InitializeCloth();
    void DestroyCloth();
    void ApplyParameters();

    // The renderer's hand-over: the skinned vertices of this frame (positions and normals at a byte
    // stride, one per mesh vertex, in the cloth frame with world scale), and the write-back of the
    // simulated ones into the same buffers.
    void SetSkinnedVertices(const void* positions, const void* normals, int stride);
    void WriteBackVertices();
    void SetSuspended(bool suspended);

    // ISkinnedCloth: flag 1 (a new mesh) writes back at once.
    void UpdateCloth(const void* positions, const void* normals, const void* tangents, int stride, int flag) override;
    AABB GetWorldBounds() const override { return m_Bounds; }

    // ---- Settings (each validated; the kit cloth follows when it exists) ----
    float GetBendingStiffness() const { return m_BendingStiffness; }
    void SetBendingStiffness(float value);
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    void SetStretchingStiffness(float value);
    bool GetUseTethers() const { return m_UseTethers; }
    void SetUseTethers(bool value);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool value);
    float GetDamping() const { return m_Damping; }
    void SetDamping(float value);
    float GetFriction() const { return m_Friction; }
    void SetFriction(float value);
    float GetCollisionMassScale() const { return m_CollisionMassScale; }
    void SetCollisionMassScale(float value);
    bool GetUseVirtualParticles() const { return m_UseVirtualParticles; }
    void SetUseVirtualParticles(bool value);
    uint32_t GetSolverFrequency() const { return m_SolverFrequency; }
    void SetSolverFrequency(uint32_t value);
    float GetSleepThreshold() const { return m_SleepThreshold; }
    void SetSleepThreshold(float value);
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void SetExternalAcceleration(const Vector3f& value) { m_ExternalAcceleration = value; }
    const Vector3f& GetRandomAcceleration() const { return m_RandomAcceleration; }
    void SetRandomAcceleration(const Vector3f& value) { m_RandomAcceleration = value; }
    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    void SetWorldVelocityScale(float value) { m_WorldVelocityScale = value; }
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }
    void SetWorldAccelerationScale(float value);
    bool GetUseContinuousCollision() const { return m_UseContinuousCollision; }
    void SetUseContinuousCollision(bool value);

    // Per particle, in particle order.
    std::vector<ClothConstrainCoefficients>& GetCoefficients() { return m_Coefficients; }
    std::vector<PPtr<CapsuleCollider>>& GetCapsuleColliders() { return m_CapsuleColliders; }
    std::vector<SpherePair>& GetSphereColliders() { return m_SphereColliders; }

    // ---- State ----
    physx::PxCloth* GetPxCloth() const { return m_PxCloth; }
    uint32_t GetNumParticles() const { return m_NumParticles; }
    uint32_t GetNumMeshVertices() const { return m_NumMeshVertices; }
    const std::vector<uint16_t>& GetVertexToParticle() const { return m_VertexToParticle; }
    const std::vector<uint16_t>& GetIndices() const { return m_Indices; }
    const std::vector<Vector3f>& GetParticlePositions() const { return m_ParticlePositions; }
    const std::vector<Vector3f>& GetParticleNormals() const { return m_ParticleNormals; }
    const std::vector<physx::PxClothCollisionSphere>& GetCollisionSpheres() const { return m_CollisionSpheres; }
    float GetBlendWeight() const { return m_BlendWeight; }
    bool HasFixedParticles() const { return m_HasFixedParticles; }
    int GetSuspendCount() const { return m_SuspendCount; }

    // The generator of the random acceleration, shared by every cloth (restarted for tests).
    static uint32_t NextRandom();
    static void ResetRandom();

private:
    void SetDefaultSettings();
    void ReleaseKitCloth();
    void UpdateBoundsFromKitCloth();
    SkinnedMeshRenderer* GetRenderer() const;
    Transform* GetRootTransform() const;
    void SetRendererLink(bool on);
    void SetupCollisionShapes();
    // False when a collider listed at the build no longer resolves.
    bool ComputeCollisionSpheres();
    void ComputeNormals();
    void UpdateStretch(physx::PxClothFabricPhaseType::Enum type, float stiffness);

    // Serialized.
    float m_StretchingStiffness;
    float m_BendingStiffness;
    bool m_UseTethers;
    bool m_UseGravity;
    float m_Damping;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;
    float m_WorldVelocityScale;
    float m_WorldAccelerationScale;
    float m_Friction;
    float m_CollisionMassScale;
    bool m_UseContinuousCollision;
    bool m_UseVirtualParticles;
    uint32_t m_SolverFrequency;
    float m_SleepThreshold;
    std::vector<ClothConstrainCoefficients> m_Coefficients;
    std::vector<PPtr<CapsuleCollider>> m_CapsuleColliders;
    std::vector<SpherePair> m_SphereColliders;

    // Runtime.
    physx::PxCloth* m_PxCloth = nullptr;
    physx::PxScene* m_ClothScene = nullptr;
    PPtr<Mesh> m_Mesh;
    uint32_t m_NumParticles = 0;
    uint32_t m_NumMeshVertices = 0;
    std::vector<uint16_t> m_VertexToParticle;
    std::vector<uint16_t> m_Indices;
    std::vector<Vector3f> m_ParticlePositions;
    std::vector<Vector3f> m_ParticleNormals;
    std::vector<int> m_SphereColliderIDs;
    std::vector<physx::PxClothCollisionSphere> m_CollisionSpheres;
    uint32_t m_ExpectedSphereCount = 0;
    uint8_t* m_SkinnedPositions = nullptr;
    uint8_t* m_SkinnedNormals = nullptr;
    int m_SkinnedStride = 0;
    float m_BlendWeight = 0.0f;
    float m_BlendTarget = 1.0f;
    float m_BlendFadeTime = 0.1f;
    int m_SuspendCount = 0;
    bool m_PutToSleep = false;
    bool m_WakePending = false;
    bool m_ResetPending = true;
    bool m_HasFixedParticles = false;
    Vector3f m_LastRootPosition = Vector3f(0, 0, 0);
    AABB m_Bounds{Vector3f(0, 0, 0), Vector3f(0, 0, 0)};
    BehaviourListNode m_LateUpdateNode;
};

void RegisterClothClass();
