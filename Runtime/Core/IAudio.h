#pragma once
// The audio module's face: the engine core, the player loop and script behaviours reach the audio
// layer and the video textures only through the object installed in the GetIAudio slot
// (Runtime/Core/ModuleInterfaces.h). While the slot is empty every caller skips its audio step.

namespace FMOD
{
class DSP;
}
class AudioCustomFilter;
class MonoBehaviour;
class WWW;
class AudioClip;

class IAudio
{
public:
    virtual ~IAudio() = default;
    virtual void SetPause(bool pause) = 0;         // the listener pause
    virtual void SetPlayerPause(bool pause) = 0;   // the player's pause
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual void StopAllVideoTextures() = 0;
    virtual void UpdateAllVideoTextures() = 0;
    virtual void PauseAllVideoTextures() = 0;
    virtual void SuspendAllVideoTextures() = 0;
    virtual void ResumeAllVideoTextures() = 0;
    virtual AudioClip* CreateStreamingClip(WWW& request, bool stream, bool compressed, int audioType) = 0;
    virtual bool IsSupportedURL(const char* url) = 0;
    virtual FMOD::DSP* GetOrCreateFilterDSP(AudioCustomFilter* filter) = 0;
    virtual AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour* behaviour) = 0;
    virtual void DestroyAudioCustomFilter(AudioCustomFilter* filter) = 0;
    virtual FMOD::DSP* GetFilterDSP(AudioCustomFilter* filter) = 0;
    virtual int SetDSPBypass(FMOD::DSP* dsp, bool bypass) = 0;
    virtual void PostLoadAudioManager(int mode) = 0;

    // Other names of the same operations.
    AudioCustomFilter* CreateCustomFilter(MonoBehaviour* behaviour) { return CreateAudioCustomFilter(behaviour); }
    FMOD::DSP* GetCustomFilterDSP(AudioCustomFilter* filter) { return GetOrCreateFilterDSP(filter); }
    void DestroyCustomFilter(AudioCustomFilter* filter) { DestroyAudioCustomFilter(filter); }
    FMOD::DSP* GetExistingFilterDSP(AudioCustomFilter* filter) { return GetFilterDSP(filter); }
};
