#pragma once
// Particle systems as script code plays, stops and clears them (with or without their child systems)
// and reads their start delay and lifetime.

#include "ScriptingAPI/Core/EngineObject.h"

namespace ZorvoEngine
{
class ParticleSystem : public Component
{
    ZORVO_CLASS(ParticleSystem, Component)

    float get_startDelay();
    float get_startLifetime();
    void set_loop(bool value);
    void set_playbackSpeed(float value);
    void Play(bool withChildren);
    void Stop(bool withChildren);
    void Clear(bool withChildren);
    void Play() { Play(true); }
    void Stop() { Stop(true); }
    void Clear() { Clear(true); }

    static void Internal_Play(const Ref<ParticleSystem>& system);
    static void Internal_Stop(const Ref<ParticleSystem>& system);
    static void Internal_Clear(const Ref<ParticleSystem>& system);
};

void RegisterParticleSystemInternalCalls();
} // namespace ZorvoEngine
