#pragma once
// The project's audio settings and the owner of the audio engine for the whole run (global manager
// slot 3): starts, stops and restarts the engine, builds its channel-group tree, keeps the lists of
// live audio objects and drives them from the player loop, keeps the pause bookkeeping and the DSP
// clock arithmetic of scheduled starts, and serves the microphone.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioUtility.h"
#include "Runtime/ObjectModel/GameManager.h"

class AudioSource;
class AudioListener;
class AudioReverbZone;
class AudioMixer;
class SoundManager;
class WWW;
namespace Zorvo
{
class GameObject;
}

// The process-wide record shared with effect plug-ins.
struct AudioHostState
{
    uint64_t dspClock;
    uint32_t flags;
    int sampleRate;
    int dspBufferSize;
};
AudioHostState& GetAudioHostState();

class AudioManager : public GlobalGameManager
{
    DECLARE_SERIALIZED_OBJECT_CLASS(AudioManager, GlobalGameManager, ClassID_AudioManager)
    ~AudioManager() override;

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    // Engine control (start-up and shutdown).
    bool StartAudioEngine();
    bool ConfigureOutput();
    void StopAudioEngine();
    void RestartAudioEngine();
    void RerouteGlobalReverb();
    bool CheckFMODResult(FMOD_RESULT result, const char* message);

    void Update();
    void FixedUpdate();
    void ProcessScheduledSources();
    void UpdatePauseState();
    void DispatchConfigurationChanged();

    FMOD::System* GetFMODSystem() const { return m_FMODSystem; }
    FMOD::ChannelGroup* GetChannelGroup_FMODMaster() const { return m_ChannelGroup_FMODMaster; }
    FMOD::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }
    SoundManager* GetSoundManager() const { return m_SoundManager.get(); }
    uint64_t GetDSPClock() const;
    bool IsAudioDisabled() const { return m_DisableAudio; }

    void AddAudioListener(AudioListener* listener);
    void RemoveAudioListener(AudioListener* listener);
    AudioListener* GetActiveListener() const;
    void AddAudioReverbZone(AudioReverbZone* zone);
    void RemoveAudioReverbZone(AudioReverbZone* zone);
    void ScheduleAudioSource(AudioSource* source, double startTime);
    void UnscheduleAudioSource(AudioSource* source);
    void RemoveAudioSource(AudioSource* source);
    bool IsScheduled(const AudioSource* source) const;
    void UpdateAllRouting();

    bool IsAudioPaused() const { return m_PlayerPaused || m_ListenerPaused; }
    void SetPlayerPaused(bool paused);
    void SetListenerPaused(bool paused);
    void SetListenerAttributes(const FMOD_VECTOR& position, const FMOD_VECTOR& velocity, const FMOD_VECTOR& up,
                               const FMOD_VECTOR& forward);
    int GetVelocityUpdateMode(Zorvo::GameObject& gameObject) const;
    FMOD::Sound* OpenSound(WWW* download, int soundType, int sampleFormat, int frequency, int channels, bool stream, bool compressed);

    // Microphone.
    std::vector<std::string> GetRecordDevices();
    int GetMicrophoneDeviceIndex(const std::string& name);
    int StartRecording(int driver, bool loop, int seconds, int frequency);
    bool StopRecording(int driver);
    bool IsRecording(int driver);

    // Settings.
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    int GetSpeakerMode() const { return m_DefaultSpeakerMode; }
    int GetSampleRate() const { return m_SampleRate; }
    int GetDSPBufferSize() const { return m_DSPBufferSize; }
    int GetVirtualVoiceCount() const { return m_VirtualVoiceCount; }
    int GetRealVoiceCount() const { return m_RealVoiceCount; }
    bool GetDisableAudio() const { return m_DisableAudio; }
    const std::string& GetSpatializerPluginName() const { return m_SpatializerPlugin; }
    void SetSpatializerPluginName(const std::string& name) { m_SpatializerPlugin = name; }
    void SetDisableAudio(bool disable) { m_DisableAudio = disable; }
    void SetSetting(int index, int value); // tests and the script settings: 4..8 as the field numbers
    const std::string& GetLastErrorString() const { return m_LastErrorString; }
    int GetLastFMODErrorResult() const { return m_LastFMODErrorResult; }
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    uint64_t GetPausedDSPTicks() const { return m_PausedDSPTicks; }
    int GetConfigurationChangedDepth() const { return m_ConfigurationChangedDepth; }
    void RequestConfigurationChanged(bool deviceChanged)
    {
        m_ConfigurationChangedPending = true;
        m_DeviceWasChanged = m_DeviceWasChanged || deviceChanged;
    }
    void RequestReset() { m_ResetRequested = true; }

    AudioList<AudioSource> m_PlayingSources;
    AudioList<AudioSource> m_ScheduledSources;
    AudioList<AudioListener> m_Listeners;
    AudioList<AudioReverbZone> m_ReverbZones;
    AudioList<AudioMixer> m_Mixers;

private:
    // serialized
    float m_Volume;
    float m_RolloffScale;
    float m_DopplerFactor;
    int m_DefaultSpeakerMode;
    int m_SampleRate;
    int m_DSPBufferSize;
    int m_VirtualVoiceCount;
    int m_RealVoiceCount;
    std::string m_SpatializerPlugin;
    bool m_DisableAudio;

    // run-time
    FMOD::System* m_FMODSystem;
    FMOD::ChannelGroup* m_ChannelGroup_FMODMaster;
    FMOD::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume;
    FMOD::ChannelGroup* m_ChannelGroup_FX_UseVolume;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_UseVolume;
    FMOD::DSP* m_MasterDSP;
    float m_ListenerVolume;
    bool m_ListenerPaused;
    bool m_PlayerPaused;
    uint64_t m_PausedDSPTicks;
    uint64_t m_PauseStartDSPClock;
    std::map<std::string, int> m_MicrophoneDevices;
    FMOD_CAPS m_DriverCaps;
    int m_DriverSpeakerMode;
    int m_ActiveSpeakerMode, m_ActiveSampleRate, m_ActiveDSPBufferSize, m_ActiveVirtualVoiceCount, m_ActiveRealVoiceCount;
    std::string m_LastErrorString;
    int m_LastFMODErrorResult;
    std::unique_ptr<SoundManager> m_SoundManager;
    bool m_ConfigurationChangedPending;
    bool m_DeviceWasChanged;
    bool m_ResetRequested;
    int m_ConfigurationChangedDepth;
};

AudioManager* GetAudioManagerPtr();
AudioManager& GetAudioManager();
void RegisterAudioManagerClass();

// The script side of configuration changes: the static method AudioSettings.InvokeOnAudioConfigurationChanged
// (installed by the scripting layer; nothing is called while none is installed).
typedef void (*AudioConfigurationChangedHook)(bool deviceWasChanged);
void SetAudioConfigurationChangedHook(AudioConfigurationChangedHook hook);

// Player settings the start-up reads for the audio session (false while none are installed).
struct AudioSessionSettings
{
    bool prepareForRecording = false;
    bool overrideIPodMusic = false;
};
typedef AudioSessionSettings (*AudioSessionSettingsQuery)();
void SetAudioSessionSettingsQuery(AudioSessionSettingsQuery query);
