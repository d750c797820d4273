#pragma once
// The serialized main settings of a particle system and its run-time playback record, handed to
// every module call beside the particle buffer.
#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Memory/DynamicArray.h"

class ParticleSystem;
class EmissionModule;

struct ParticleSystemSettings
{
    float lengthInSec = 5.0f;
    float startDelay = 0.0f;
    float speed = 1.0f;
    uint32_t randomSeed = 0;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool moveWithTransform = true;

    void CheckConsistency();
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
        CheckConsistency();
    }
};

struct ParticleBounds
{
    Vector3f min = Vector3f(0, 0, 0);
    Vector3f max = Vector3f(0, 0, 0);
    void Encapsulate(const Vector3f& p)
    {
        min = Vector3f(p.x < min.x ? p.x : min.x, p.y < min.y ? p.y : min.y, p.z < min.z ? p.z : min.z);
        max = Vector3f(p.x > max.x ? p.x : max.x, p.y > max.y ? p.y : max.y, p.z > max.z ? p.z : max.z);
    }
};

// A snapshot of one sub-emitter taken before its parent's update.
struct SubEmitterRecord
{
    const EmissionModule* emission = nullptr; // a copy owned by the record list
    float startLifetime = 0.0f;
    float startDelay = 0.0f;
    float duration = 0.0f;
    ParticleSystem* system = nullptr;
};

struct SubEmissionRequest
{
    float emissionState[2];
    Vector3f position;
    Vector3f velocity;
    int32_t kind;
    int32_t index;
    int32_t count;
    int32_t continuous;
    float dt;
    float time;
    float delay;
};

struct EmissionReplayEntry
{
    float time;
    float age;
    float interpolationStart;
    float interpolationStep;
    int32_t count;
    int32_t continuous;
    int32_t reserved;
};

struct WindZoneRecord
{
    Vector3f position;
    Vector3f direction;
    int32_t mode;
    float radius;
    float strength;
};

struct CollisionPlane
{
    Vector3f normal;
    float d;
};

struct PlaybackState
{
    PlaybackState();

    float stepAccumulator = 0.0f;
    float delayRemaining = 0.0f;
    bool playing = false;
    bool needRestart = true;
    bool stopEmitting = false;
    int64_t collisionBudget = 0;
    int64_t collisionCursor = 0;
    bool isSubEmitter = false;
    bool deferSubEmission = false;
    bool supportsProcedural = true;
    bool proceduralInvalid = false;
    bool culled = false;
    bool firstUpdate = true;
    double cullTime = 0.0;
    int32_t loopCount = 0;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    Vector3f emitterVelocity = Vector3f(0, 0, 0);
    Vector3f emitterScale = Vector3f(1, 1, 1);
    ParticleBounds bounds;
    float maxSize = 0.0f;
    float time = 0.0f;
    // World gravity times the gravity modifier, sampled on the main thread before each update.
    Vector3f gravity = Vector3f(0, 0, 0);

    dynamic_array<SubEmitterRecord> birthSubEmitters;
    dynamic_array<SubEmitterRecord> collisionSubEmitters;
    dynamic_array<SubEmitterRecord> deathSubEmitters;
    dynamic_array<EmissionModule*> subEmitterEmissionCopies;
    dynamic_array<WindZoneRecord> forceFieldList;
    dynamic_array<CollisionPlane> collisionPlaneList;
    dynamic_array<SubEmissionRequest> subEmissionQueue;
    size_t subEmissionCapacity = 0;
    dynamic_array<EmissionReplayEntry> emissionReplay;
    float emissionState[2] = {0.0f, 0.0f};
};
