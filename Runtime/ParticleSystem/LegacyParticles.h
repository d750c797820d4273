#pragma once
// The older particle components that cooperate on one game object: an emitter that owns the particle
// array (ellipsoid or mesh shaped), an animator that ages, colours and moves the particles, and a
// collider that bounces them off the 3D physics world. The emitter's frame update drives the others.

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/ObjectModel/Component.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"

class Mesh;

// One live particle.
struct LegacyParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    ColorRGBA32 color;
};

typedef dynamic_array<LegacyParticle> LegacyParticleArray;

// An emitter never holds more particles than this.
constexpr int kMaxLegacyParticles = 16250;

// What the emitter shares with the animator, the collider and the renderer each frame.
struct PrivateParticleInfo
{
    Vector3f aabbMin{0, 0, 0};
    Vector3f aabbMax{0, 0, 0};
    float maxEmitterParticleSize = 0.0f;
    float maxParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = false;
    bool hadEverEmitted = false;
    bool isEmitting = false;

    void Encapsulate(const Vector3f& p);
};

// The four module-level generators of the legacy particles.
Xorshift128& LegacyEmitterRandom();
Xorshift128& LegacyEllipsoidRandom();
Xorshift128& LegacyMeshRandom();
Xorshift128& LegacyAnimatorRandom();
// Sets all four to their seeds (start-up and after a single-mode scene load).
void ReseedLegacyParticleRandoms();

class ParticleEmitter : public Zorvo::Component
{
    DECLARE_SERIALIZED_OBJECT_CLASS(ParticleEmitter, Zorvo::Component, ClassID_ParticleEmitter)
    ~ParticleEmitter() override;

    void PostLoad(int mode) override;
    void Deactivate(int mode) override;
    void CleanupBeforeDestroy() override;

    // The per-frame pass over every active emitter.
    static void UpdateAllEmitters();
    void UpdateEmitter(float dt);
    void EmitParticles(float dt);
    void ClearParticles();

    // Initialises particles [firstIndex, end) of the array.
    virtual void SetupParticles(LegacyParticleArray& particles, const Vector3f& baseVelocity,
                                const Matrix3x3f& emitMatrix, int firstIndex) = 0;

    LegacyParticleArray& GetParticles() { return m_Particles; }
    PrivateParticleInfo& GetInfo() { return m_Info; }
    float GetEmissionRemainder() const { return m_EmissionRemainder; }
    bool IsInActiveList() const { return m_InList; }
    static int GetActiveEmitterCount();

    bool m_Enabled = true;
    bool m_Emit = true;
    float minSize = 0.1f;
    float maxSize = 0.1f;
    float minEnergy = 3.0f;
    float maxEnergy = 3.0f;
    float minEmission = 50.0f;
    float maxEmission = 50.0f;
    Vector3f worldVelocity{0, 0, 0};
    Vector3f localVelocity{0, 0, 0};
    Vector3f rndVelocity{0, 0, 0};
    float emitterVelocityScale = 0.05f;
    Vector3f tangentVelocity{0, 0, 0};
    float angularVelocity = 0.0f;
    float rndAngularVelocity = 0.0f;
    bool rndRotation = false;
    bool m_UseWorldSpace = true;
    bool m_OneShot = false;

protected:
    // Steps shared by both shapes; each takes its draws from the shape's generator in the documented order.
    void InitParticleEnergy(Xorshift128& r, LegacyParticle& p, float dt) const;
    void FinishParticle(Xorshift128& r, LegacyParticle& p, const Vector3f& base, const Matrix3x3f& m, float dt);
    Vector3f StartPosition(Xorshift128& r, const Vector3f& base, float dt) const;
    float CurrentDeltaTime() const { return m_FrameDeltaTime; }

private:
    void AddParticles(int count, float invDt, float dt);
    void ResetPositionHistory();
    void UpdateListMembership(bool active);

    LegacyParticleArray m_Particles;
    Vector3f m_EmitterPosition{0, 0, 0};
    Vector3f m_PreviousEmitterPosition{0, 0, 0};
    PrivateParticleInfo m_Info;
    float m_EmissionRemainder = 0.0f;
    float m_FrameDeltaTime = 0.0f;
    bool m_FirstFrame = true;
    bool m_InList = false;
    ParticleEmitter* m_Prev = nullptr;
    ParticleEmitter* m_Next = nullptr;
};

class EllipsoidParticleEmitter : public ParticleEmitter
{
    DECLARE_SERIALIZED_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter, ClassID_EllipsoidParticleEmitter)
    void SetupParticles(LegacyParticleArray& particles, const Vector3f& baseVelocity, const Matrix3x3f& emitMatrix,
                        int firstIndex) override;

    Vector3f m_Ellipsoid{1, 1, 1};
    float m_MinEmitterRange = 0.0f;
};

class MeshParticleEmitter : public ParticleEmitter
{
    DECLARE_SERIALIZED_OBJECT_CLASS(MeshParticleEmitter, ParticleEmitter, ClassID_MeshParticleEmitter)
    void ResetToDefaults() override;
    void SetupParticles(LegacyParticleArray& particles, const Vector3f& baseVelocity, const Matrix3x3f& emitMatrix,
                        int firstIndex) override;

    bool m_InterpolateTriangles = false;
    bool m_Systematic = false;
    float m_MinNormalVelocity = 0.0f;
    float m_MaxNormalVelocity = 0.0f;
    PPtr<Mesh> m_Mesh;
    int m_VertexCursor = 0;
};

class ParticleAnimator : public Zorvo::Component
{
    DECLARE_SERIALIZED_OBJECT_CLASS(ParticleAnimator, Zorvo::Component, ClassID_ParticleAnimator)

    void UpdateAnimator(LegacyParticleArray& particles, PrivateParticleInfo& info, float dt);
    bool ShouldAutodestruct(const PrivateParticleInfo& info) const;
    int GetAutodestructState() const { return m_AutodestructState; }
    void SetAutodestruct(bool on);

    bool m_DoesAnimateColor = true;
    ColorRGBA32 colorAnimation[5];
    Vector3f worldRotationAxis{0, 0, 0};
    Vector3f localRotationAxis{0, 0, 0};
    float sizeGrow = 0.0f;
    Vector3f rndForce{0, 0, 0};
    Vector3f force{0, 0, 0};
    float damping = 1.0f;
    bool stopSimulation = false;

private:
    void UpdateParticles(LegacyParticleArray& particles, PrivateParticleInfo& info, float dt);
    int m_AutodestructState = 0;
};

class WorldParticleCollider : public Zorvo::Component
{
    DECLARE_SERIALIZED_OBJECT_CLASS(WorldParticleCollider, Zorvo::Component, ClassID_WorldParticleCollider)
    void ResetToDefaults() override;

    // False when a collision message's handler destroyed this collider or the owner of the particles
    // (the object whose instance ID is given): the caller must then leave both alone.
    bool UpdateParticleCollisions(LegacyParticleArray& particles, PrivateParticleInfo& info, float dt, int ownerInstanceID = 0);

    float m_BounceFactor = 0.5f;
    float m_CollisionEnergyLoss = 0.0f;
    uint32_t m_CollidesWith = 0xFFFFFFFFu;
    bool m_SendCollisionMessage = false;
    float m_MinKillVelocity = 0.0f;
};

// Registers the legacy particle classes (animator, ellipsoid emitter, collider, mesh emitter, base emitter).
void RegisterLegacyParticleClasses();
// Installs the per-frame emitter pass as the player loop's hook and after every scene load; the reverse.
void LegacyParticlesModuleStartup();
void LegacyParticlesModuleShutdown();
