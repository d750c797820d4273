#pragma once
// The particles of one system as a structure of arrays: every module runs tight loops over one or
// two attributes on index ranges. Optional attributes (rotation axis, rotation speed, the
// birth-emission accumulators) cost nothing until switched on. Also the per-particle random value
// every module derives from a particle's seed, and the collision events kept with the particles.
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"

// The random value in [0, 1) of one property of one particle: its seed plus the property's constant.
inline float SeededRandom01(uint32_t seed)
{
    Xorshift128 r(seed);
    return Xorshift128::ToFloat(r.Next());
}

struct CollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID;
    int32_t targetInstanceID;
};

class ParticleSystem;

// Events of the current and the previous step; the previous ones are delivered as messages.
class CollisionEventBuffers
{
public:
    void Add(const CollisionEvent& event) { m_Lists[m_Current].push_back(event); }
    void Flip();
    void SortCurrent();
    // Sends "OnParticleCollision" once per hit object of the list that is not current. The receiver
    // is looked up again by instance ID for every event, so a handler may destroy anything.
    void SendMessages(int systemInstanceID);
    void Clear();
    const dynamic_array<CollisionEvent>& GetCurrent() const { return m_Lists[m_Current]; }
    const dynamic_array<CollisionEvent>& GetPrevious() const { return m_Lists[1 - m_Current]; }
    int GetCurrentIndex() const { return m_Current; }

private:
    dynamic_array<CollisionEvent> m_Lists[2];
    int m_Current = 0;
};

class ParticleBuffer
{
public:
    ParticleBuffer();
    ParticleBuffer(const ParticleBuffer&) = delete;
    ParticleBuffer& operator=(const ParticleBuffer&) = delete;

    size_t GetCount() const { return position.size(); }
    void Resize(size_t n);
    void Reserve(size_t n);
    // Grows by up to n within limit; answers the first new index (see the callers' notes).
    size_t AddParticles(size_t n, size_t limit);
    // Moves the particle at count - 1 into i; the caller shrinks with Resize afterwards.
    void KillParticle(size_t i, size_t count);
    void CopyParticle(size_t dst, size_t src);
    void Swap(size_t a, size_t b);
    void CopyFrom(const ParticleBuffer& other, size_t at, bool withRotationAxis, bool withAccumulators);
    // Every maintained array becomes a view of capacity entries in the block (MaxBytesPerParticle
    // bytes per particle at most); the block stays the caller's.
    void AliasExternal(void* block, size_t capacity);
    static constexpr size_t MaxBytesPerParticle() { return 84; }

    void EnableRotationAxis();
    void EnableRotationSpeed();
    void SetEmitAccumulatorCount(int n);
    void SetUsesCollisionEvents(bool on);
    bool GetUsesCollisionEvents() const { return usesCollisionEvents; }

    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> moduleVelocity;
    dynamic_array<Vector3f> rotationAxis;
    dynamic_array<float> rotation;
    dynamic_array<float> rotationSpeed;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<uint32_t> randomSeed;
    dynamic_array<float> agePercent;
    dynamic_array<float> inverseLifetime;
    dynamic_array<float> emitAccumulator[2];
    CollisionEventBuffers collisionEvents;
    bool usesRotationAxis = false;
    bool usesRotationSpeed = false;
    bool usesCollisionEvents = false;
    int32_t numEmitAccumulators = 0;

private:
    template<class F>
    void ForEachArray(F&& f);
};
