#pragma once
// Shared by the particle harness and its seed writer: the engine they start and the way an input
// names the components it holds.
//
// Input: one selector byte, then the stored components one after another in this order, each
// present when its bit is set: 0x01 a particle system, 0x02 its renderer, 0x04 an ellipsoid
// emitter, 0x08 a mesh emitter (instead of the ellipsoid one), 0x10 a particle animator, 0x20 a
// legacy particle renderer, 0x40 a world particle collider. 0x80: the bytes are byte-swapped.
#include <cstdint>

#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ParticleSystem/ParticlesModule.h"
#include "Runtime/Player/PlatformClock.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Textures/TextureClasses.h"
#include "Runtime/Transform/Transform.h"

namespace ParticleFuzz
{
enum : uint8_t
{
    kHasSystem = 0x01,
    kHasRenderer = 0x02,
    kHasEllipsoidEmitter = 0x04,
    kHasMeshEmitter = 0x08,
    kHasAnimator = 0x10,
    kHasLegacyRenderer = 0x20,
    kHasWorldCollider = 0x40,
    kSwapped = 0x80,
};

inline double& Clock()
{
    static double clock = 10.0;
    return clock;
}

inline double ReadClock() { return Clock(); }

inline void StartParticleEngine()
{
    static bool started = [] {
        SetPlatformTimeQuery(&ReadClock);
        EngineStartup startup;
        startup.registerClasses = {&RegisterPlayerClassImplementations, &RegisterTransformClass, &RegisterTagManagerClass,
                                   &RegisterMeshClass, &RegisterShaderClasses, &RegisterTextureClasses,
                                   &RegisterRendererClasses, &RegisterParticleSystemClasses};
        startup.started = {[] {
            SetManagerInSlot(kTagManager, CreateGameManagerFromCode(ClassID_TagManager));
            TimeManager* time = static_cast<TimeManager*>(CreateGameManagerFromCode(ClassID_TimeManager));
            SetManagerInSlot(kTimeManager, time);
            time->ResetTime(true);
            time->SetCaptureFramerate(50);
            ParticlesModuleStartup();
        }};
        StartEngine(startup);
        return true;
    }();
    (void)started;
}
} // namespace ParticleFuzz
