#pragma once
// The particle module as the rest of the engine reaches it (the particle-module slot,
// Runtime/Core/ModuleInterfaces.h): renderer refreshes complete the frame's particle jobs first.

class IParticleSystem
{
public:
    virtual ~IParticleSystem() = default;
    // Completes the particle update jobs of the frame and finishes every playing system.
    virtual void SyncJobs() = 0;
};
