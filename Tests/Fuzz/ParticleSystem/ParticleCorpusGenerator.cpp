// Writes seeds for ParticleSystemFuzzer into a folder: particle systems with their renderers (the
// defaults, a burst with colour and size over lifetime and a death sub-emitter slot, a stretched
// renderer with world collisions) and legacy emitters with their animator, renderer and collider,
// in the harness's input form (ParticleFuzzShared.h), in the machine's byte order.
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ParticleSystem/LegacyParticleRenderer.h"
#include "Runtime/ParticleSystem/LegacyParticles.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Serialization/StreamedBinaryTransfer.h"
#include "Tests/Fuzz/ParticleSystem/ParticleFuzzShared.h"
#include "Tests/Fuzz/SeedFiles.h"
#include "Tests/Support/Serialization/TransferTestSupport.h"

namespace
{
void AppendComponent(std::vector<uint8_t>& out, Zorvo::Component& component)
{
    const dynamic_array<uint8_t> bytes = WriteObjectFields(component);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

bool WriteSeed(const std::string& folder, const char* name, uint8_t selector, Zorvo::GameObject& go)
{
    const int order[] = {ClassID_ParticleSystem, ClassID_ParticleSystemRenderer, ClassID_MeshParticleEmitter,
                         ClassID_EllipsoidParticleEmitter, ClassID_ParticleAnimator, ClassID_ParticleRenderer,
                         ClassID_WorldParticleCollider};
    const uint8_t bits[] = {ParticleFuzz::kHasSystem, ParticleFuzz::kHasRenderer, ParticleFuzz::kHasMeshEmitter,
                            ParticleFuzz::kHasEllipsoidEmitter, ParticleFuzz::kHasAnimator,
                            ParticleFuzz::kHasLegacyRenderer, ParticleFuzz::kHasWorldCollider};
    {
        std::vector<uint8_t> out{selector};
        for (size_t k = 0; k < sizeof(order) / sizeof(order[0]); ++k)
        {
            if ((selector & bits[k]) == 0)
                continue;
            if (bits[k] == ParticleFuzz::kHasEllipsoidEmitter && (selector & ParticleFuzz::kHasMeshEmitter))
                continue;
            Zorvo::Component* c = go.GetComponentExactClassID(order[k]);
            if (c != nullptr)
                AppendComponent(out, *c);
        }
        const std::string path = folder + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr)
            return false;
        std::fwrite(out.data(), 1, out.size(), f);
        std::fclose(f);
    }
    return true;
}

bool WriteSeeds(const std::string& folder)
{
    ParticleFuzz::StartParticleEngine();
    bool ok = true;

    Zorvo::GameObject* plain = CreateGameObjectWithComponents("Plain", "Transform", "ParticleSystem", nullptr);
    ok = ok && WriteSeed(folder, "system-defaults", ParticleFuzz::kHasSystem | ParticleFuzz::kHasRenderer, *plain);

    Zorvo::GameObject* burst = CreateGameObjectWithComponents("Burst", "Transform", "ParticleSystem", nullptr);
    ParticleSystem& s = *static_cast<ParticleSystem*>(burst->GetComponentExactClassID(ClassID_ParticleSystem));
    s.GetSettings().randomSeed = 5;
    EmissionModule& e = s.GetEmissionModule();
    e.m_BurstCount = 2;
    e.burstTimes[0] = 0.0f;
    e.burstCounts[0] = 30;
    e.burstTimes[1] = 0.5f;
    e.burstCounts[1] = 10;
    s.GetColorModule().enabled = true;
    s.GetSizeModule().enabled = true;
    s.GetRotationModule().enabled = true;
    s.GetVelocityModule().enabled = true;
    s.GetUVModule().enabled = true;
    ok = ok && WriteSeed(folder, "system-burst", ParticleFuzz::kHasSystem | ParticleFuzz::kHasRenderer, *burst);

    Zorvo::GameObject* collide = CreateGameObjectWithComponents("Collide", "Transform", "ParticleSystem", nullptr);
    ParticleSystem& c = *static_cast<ParticleSystem*>(collide->GetComponentExactClassID(ClassID_ParticleSystem));
    c.GetCollisionModule().enabled = true;
    c.GetSubModule().enabled = true;
    static_cast<ParticleSystemRenderer*>(collide->GetComponentExactClassID(ClassID_ParticleSystemRenderer))
        ->SetRenderMode(kParticleRenderStretched);
    ok = ok && WriteSeed(folder, "system-collisions", ParticleFuzz::kHasSystem | ParticleFuzz::kHasRenderer, *collide);

    Zorvo::GameObject* legacy = CreateGameObjectWithComponents(
        "Legacy", "Transform", "EllipsoidParticleEmitter", "ParticleAnimator", "ParticleRenderer", "WorldParticleCollider",
        nullptr);
    ok = ok && WriteSeed(folder, "legacy-ellipsoid",
                         ParticleFuzz::kHasEllipsoidEmitter | ParticleFuzz::kHasAnimator | ParticleFuzz::kHasLegacyRenderer |
                             ParticleFuzz::kHasWorldCollider,
                         *legacy);
    Zorvo::GameObject* mesh =
        CreateGameObjectWithComponents("LegacyMesh", "Transform", "MeshParticleEmitter", "ParticleAnimator", nullptr);
    ok = ok && WriteSeed(folder, "legacy-mesh", ParticleFuzz::kHasMeshEmitter | ParticleFuzz::kHasAnimator, *mesh);
    Zorvo::GameObject* both = CreateGameObjectWithComponents("Both", "Transform", "ParticleSystem",
                                                             "EllipsoidParticleEmitter", "ParticleAnimator", nullptr);
    ok = ok && WriteSeed(folder, "system-and-legacy",
                         ParticleFuzz::kHasSystem | ParticleFuzz::kHasRenderer | ParticleFuzz::kHasEllipsoidEmitter |
                             ParticleFuzz::kHasAnimator,
                         *both);
    for (Zorvo::GameObject* go : {plain, burst, collide, legacy, mesh, both})
        DestroyGameObjectHierarchy(*go);
    if (!ok)
    {
        std::fprintf(stderr, "could not write into %s\n", folder.c_str());
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    return SeedFiles::Main(argc, argv, &WriteSeeds);
}
