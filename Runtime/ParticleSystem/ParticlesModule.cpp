#include "Runtime/ParticleSystem/ParticlesModule.h"

#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/IParticleSystem.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/ParticleSystem/LegacyParticles.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Player/ModuleRegistration.h"
#include "Runtime/Player/PlayerLoop.h"

namespace
{
class ParticlesModule final : public IParticleSystem
{
public:
    void SyncJobs() override { ParticleSystem::SyncJobs(); }
};

ParticlesModule gModule;

void SceneLoadedUpdate()
{
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
}

void ModuleIdentity() {}

void RegisterParticlesCallbacks()
{
    RegisterModuleLifetime(&ModuleIdentity, &ParticlesModuleStartup, &ParticlesModuleShutdown);
}
} // namespace

void ParticlesModuleStartup()
{
    SetIParticleSystem(&gModule);
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    hooks.particlesUpdate = &ParticleSystem::BeginUpdateAll;
    hooks.particlesEndUpdate = &ParticleSystem::EndUpdateAll;
    GetGlobalCallbacks()[kCallbackSceneLoaded].Register(&SceneLoadedUpdate);
    LegacyParticlesModuleStartup();
}

void ParticlesModuleShutdown()
{
    ParticleSystem::SyncJobs();
    if (GetIParticleSystem() == &gModule)
        SetIParticleSystem(nullptr);
    PlayerLoopCallbacks& hooks = GetPlayerLoopCallbacks();
    if (hooks.particlesUpdate == &ParticleSystem::BeginUpdateAll)
        hooks.particlesUpdate = nullptr;
    if (hooks.particlesEndUpdate == &ParticleSystem::EndUpdateAll)
        hooks.particlesEndUpdate = nullptr;
    GetGlobalCallbacks()[kCallbackSceneLoaded].Unregister(&SceneLoadedUpdate);
    LegacyParticlesModuleShutdown();
}

void RegisterParticlesModule()
{
    static bool registered = false;
    AddModuleStepsOnce(registered, &RegisterParticleSystemClasses, &RegisterParticlesCallbacks);
}
