// Reads any bytes as the stored particle components of one game object (a particle system with its
// renderer, and the legacy emitter, animator, renderer and world collider; see ParticleFuzzShared.h),
// checks and post-loads them as loading does, plays them and steps two seconds of frames. Every
// frame's bounds must stay finite and every frame must end (no endless stepping).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ParticleSystem/LegacyParticleRenderer.h"
#include "Runtime/ParticleSystem/LegacyParticles.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Utilities/Log.h"
#include "Tests/Fuzz/FuzzedComponents.h"
#include "Tests/Fuzz/QuietConsole.h"
#include "Tests/Fuzz/StoredObjectRead.h"
#include "Tests/Fuzz/ParticleSystem/ParticleFuzzShared.h"

namespace
{
// Adds the component (or takes the one the object already has, as a particle system's reset adds
// its renderer), reads it from the bytes and loads it.
size_t ParticleFuzzComponent(Zorvo::GameObject& go, int classID, bool swapped, const uint8_t* data, size_t size)
{
    Zorvo::Component* component = go.GetComponentExactClassID(classID);
    if (component == nullptr)
        component = AddComponent(go, classID);
    return ReadStoredComponent(go, component, swapped, data, size);
}

bool FiniteBox(const AABB& box)
{
    const Vector3f c = box.m_Center;
    const Vector3f e = box.m_Extent;
    return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.z) && std::isfinite(e.x) && std::isfinite(e.y) &&
           std::isfinite(e.z);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietly([] {
        ParticleFuzz::StartParticleEngine();
    });
    if (size < 2)
        return 0;
    const uint8_t selector = data[0];
    const bool swapped = (selector & ParticleFuzz::kSwapped) != 0;
    data += 1;
    size -= 1;
    Zorvo::GameObject* go = CreateGameObjectWithComponents("Fuzzed", "Transform", nullptr);
    auto read = [&](int classID) {
        const size_t used = ParticleFuzzComponent(*go, classID, swapped, data, size);
        data += used;
        size -= used;
    };
    if (selector & ParticleFuzz::kHasSystem)
        read(ClassID_ParticleSystem);
    if (selector & ParticleFuzz::kHasRenderer)
        read(ClassID_ParticleSystemRenderer);
    if (selector & ParticleFuzz::kHasMeshEmitter)
        read(ClassID_MeshParticleEmitter);
    else if (selector & ParticleFuzz::kHasEllipsoidEmitter)
        read(ClassID_EllipsoidParticleEmitter);
    if (selector & ParticleFuzz::kHasAnimator)
        read(ClassID_ParticleAnimator);
    if (selector & ParticleFuzz::kHasLegacyRenderer)
        read(ClassID_ParticleRenderer);
    if (selector & ParticleFuzz::kHasWorldCollider)
        read(ClassID_WorldParticleCollider);

    ParticleSystem* system = static_cast<ParticleSystem*>(go->GetComponentExactClassID(ClassID_ParticleSystem));
    if (system != nullptr)
        system->Play();
    TimeManager* time = static_cast<TimeManager*>(GetManagerPtrFromSlot(kTimeManager));
    const int instanceID = go->GetInstanceID();
    for (int frame = 0; frame < 100; ++frame)
    {
        ParticleFuzz::Clock() += 0.02;
        time->Update();
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
        ParticleEmitter::UpdateAllEmitters();
        // A collision message may have destroyed the object (its stored flags can ask for messages).
        if (FindObjectInRegistry(instanceID) == nullptr)
            return 0;
        ParticleSystemRenderer* renderer =
            static_cast<ParticleSystemRenderer*>(go->GetComponentExactClassID(ClassID_ParticleSystemRenderer));
        if (system != nullptr && renderer != nullptr && !FiniteBox(renderer->GetLocalBounds()))
        {
            std::fprintf(stderr, "the particle bounds became non-finite at frame %d\n", frame);
            std::abort();
        }
    }
    DestroyGameObjectHierarchy(*go);
    return 0;
}
