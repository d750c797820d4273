#include "Runtime/Audio/AudioModule.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilters.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioPluginBridge.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/SoundManager.h"
#include "Runtime/Core/CallbackArray.h"
#include "Runtime/Core/IAudio.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Player/ModuleRegistration.h"
#include "Runtime/Video/VideoTextureList.h"
#include "Runtime/WebRequest/WWW.h"

namespace
{
class AudioModule final : public IAudio
{
public:
    void SetPause(bool pause) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetListenerPaused(pause);
    }
    void SetPlayerPause(bool pause) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetPlayerPaused(pause);
    }
    void FixedUpdate() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->FixedUpdate();
    }
    void Update() override
    {
        AudioManager* manager = GetAudioManagerPtr();
        if (manager == nullptr)
            return;
        manager->Update();
        if (SoundManager* sounds = manager->GetSoundManager())
            sounds->Update();
    }
    void StopAllVideoTextures() override { ::StopAllVideoTextures(); }
    void UpdateAllVideoTextures() override { ::UpdateAllVideoTextures(); }
    void PauseAllVideoTextures() override { ::PauseAllVideoTextures(); }
    void SuspendAllVideoTextures() override { ::SuspendAllVideoTextures(); }
    void ResumeAllVideoTextures() override { ::ResumeAllVideoTextures(); }
    AudioClip* CreateStreamingClip(WWW& request, bool stream, bool compressed, int audioType) override
    {
        AudioClip* clip = static_cast<AudioClip*>(ProduceObject(ClassID_AudioClip, 0, kMemAudio, kCreateObjectDefault));
        if (clip == nullptr)
            return nullptr;
        clip->LegacyData();
        clip->ResetToDefaults();
        if (!clip->InitStream(&request, nullptr, stream, compressed, audioType))
        {
            DeleteObject(clip);
            return nullptr;
        }
        return clip;
    }
    bool IsSupportedURL(const char* url) override { return AudioClip::IsSupportedURL(url != nullptr ? url : ""); }
    FMOD::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) override { return filter != nullptr ? filter->GetOrCreateDSP() : nullptr; }
    AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour* behaviour) override { return new AudioCustomFilter(behaviour); }
    void DestroyAudioCustomFilter(AudioCustomFilter* filter) override { delete filter; }
    FMOD::DSP* GetFilterDSP(AudioCustomFilter* filter) override { return filter != nullptr ? filter->m_DSP : nullptr; }
    int SetDSPBypass(FMOD::DSP* dsp, bool bypass) override { return dsp != nullptr ? dsp->setBypass(bypass) : FMOD_ERR_INVALID_PARAM; }
    void PostLoadAudioManager(int mode) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->PostLoad(mode);
    }
};

AudioModule* gModule = nullptr;

void AudioModuleIdentity() {}

// A scene load stops every video texture of the old scene.
void StopVideoTexturesAtSceneLoad()
{
    if (IAudio* audio = GetIAudio())
        audio->StopAllVideoTextures();
}

void RegisterAudioCallbacks()
{
    RegisterModuleLifetime(&AudioModuleIdentity, &AudioModuleStartup, &AudioModuleShutdown);
}
} // namespace

void RegisterAudioClasses()
{
    RegisterAudioManagerClass();
    RegisterAudioBehaviourClasses();
    RegisterAudioClipClasses();
    RegisterAudioFilterClasses();
    RegisterAudioMixerClasses();
    RegisterVideoTextureClasses();
}

void RegisterAudioModule()
{
    static bool registered = false;
    AddModuleStepsOnce(registered, &RegisterAudioClasses, &RegisterAudioCallbacks);
}

void AudioModuleStartup()
{
    if (gModule != nullptr)
        return;
    gModule = new AudioModule();
    SetIAudio(gModule);
    GetGlobalCallbacks()[kCallbackSceneLoadStart].Register(&StopVideoTexturesAtSceneLoad);
}

void AudioModuleShutdown()
{
    if (gModule == nullptr)
        return;
    GetGlobalCallbacks()[kCallbackSceneLoadStart].Unregister(&StopVideoTexturesAtSceneLoad);
    if (GetIAudio() == gModule)
        SetIAudio(nullptr);
    delete gModule;
    gModule = nullptr;
}
