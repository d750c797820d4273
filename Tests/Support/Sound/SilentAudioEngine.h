#pragma once
// The engine started with the audio classes on the silent output that needs no real time: the tag
// and audio managers made from code, the audio manager at the sample rate and block size given.
// Call it once per process.

#include "Platform/Audio/fmod.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"

inline void StartSilentAudioEngine(int sampleRate, int blockSize)
{
    FMOD_StandIn_SetDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    EngineStartup startup;
    startup.registerClasses = {&RegisterPlayerClassImplementations, &RegisterTransformClass, &RegisterTagManagerClass,
                               &RegisterAudioClasses};
    startup.beforeInitHooks = {&AudioModuleStartup};
    static int rate;
    static int block;
    rate = sampleRate;
    block = blockSize;
    startup.started = {[] {
        SetManagerInSlot(kTagManager, CreateGameManagerFromCode(ClassID_TagManager));
        AudioManager* manager = static_cast<AudioManager*>(CreateGameManagerFromCode(ClassID_AudioManager));
        SetManagerInSlot(kAudioManager, manager);
        manager->SetSetting(5, rate);
        manager->SetSetting(6, block);
        manager->PostLoad(kPostLoadInactive);
    }};
    StartEngine(startup);
}
