#pragma once
// The start of the harnesses over stored textures and materials: the engine's classes of `classes`
// registered (no more of the engine started) and the null graphics device in service.
#include <initializer_list>

#include "Runtime/Graphics/NullGfxDevice.h"
#include "Runtime/Startup/EngineStartup.h"

inline void StartClassesOnNullDevice(std::initializer_list<EngineStartStep> classes)
{
    EngineStartup startup;
    startup.registerClasses = classes;
    startup.lastStage = kEngineStartClasses;
    StartEngine(startup);
    SetGfxDevice(new NullGfxDevice());
}
