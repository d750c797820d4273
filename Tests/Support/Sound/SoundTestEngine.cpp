#include "Tests/Support/Sound/SoundTestEngine.h"

#include "Platform/Audio/fmod.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/SceneLoading/ResourceManager.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"

namespace
{
const bool kRegistered = BehaviourTest::AddClassRegistration(&RegisterAudioClasses) &&
                         BehaviourTest::AddClassRegistration(&RegisterResourceManagerClass);
} // namespace

void StartSoundEngine()
{
    static bool started = false;
    BehaviourTest::StartEngine();
    if (started)
        return;
    started = true;
    FMOD_StandIn_SetDefaultOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    AudioModuleStartup();
    ::Object* audio = ProduceObject(ClassID_AudioManager, 0, kMemBaseObject, 0);
    audio->ResetToDefaults();
    SetManagerInSlot(kAudioManager, audio);
    audio->PostLoad(kPostLoadInactive);
    ::Object* resources = ProduceObject(ClassID_ResourceManager, 0, kMemBaseObject, 0);
    resources->ResetToDefaults();
    SetManagerInSlot(kResourceManager, resources);
}

