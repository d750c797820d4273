#pragma once
// Audio behaviours: the audio source, which plays its clip (or its game object's script filter) on a
// voice routed through its own dry and wet channel groups, with its 2D and 3D settings, distance
// curves and rolloff; and the audio listener, which places the ear and routes its game object's
// filters into the effect group.

#include <cstdint>

#include "Runtime/Audio/AudioUtility.h"
#include "Runtime/Audio/SoundManager.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/PPtr.h"

class AudioClip;
class AudioMixerGroup;
struct AudioPluginSpatializerData;

class AudioBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioBehaviour, Behaviour, ClassID_AudioBehaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit AudioBehaviour(int memLabel) : Behaviour(memLabel) {}
};

class AudioSource : public AudioBehaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(AudioSource, AudioBehaviour, ClassID_AudioSource)
    ~AudioSource() override;

    void CleanupBeforeDestroy() override {}
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void Play(double startTime = 0.0);
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    void SetClip(AudioClip* clip);
    AudioClip* GetClip() const;

    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetPriority(int priority);
    void SetDopplerLevel(float level);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetLoop(bool loop);
    bool GetLoop() const { return m_Loop; }
    void SetMute(bool mute);
    bool GetMute() const { return m_Mute; }
    void SetSpatialize(bool spatialize);
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    void SetPan2D(float pan) { m_Pan2D = pan; }
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetBypassEffects(bool bypass) { m_BypassEffects = bypass; }
    void SetBypassListenerEffects(bool bypass) { m_BypassListenerEffects = bypass; }
    void SetBypassReverbZones(bool bypass) { m_BypassReverbZones = bypass; }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);
    AnimationCurve& GetCustomCurve(int which); // 0 rolloff, 1 pan level, 2 spread, 3 reverb-zone mix

    void SetupGroups();
    void AssignGroupParents();
    void ReleaseGroups();
    void ApplyAllProperties();
    void AttachFilterDSPs();
    void UpdatePauseState();
    void ShiftScheduledStart(uint64_t ticks);
    void ChannelFinished(SoundChannelInstance* channel);

    // 3D and distance behaviour.
    void Update3DAttributes();
    void UpdateChannel3D(SoundChannelInstance& channel);
    void ApplySpatialBlend(SoundChannelInstance& channel, float distance);
    void ApplyReverbZoneMix(SoundChannelInstance& channel, float distance);
    void UpdateSpatializerMatrices();
    void ApplyDistanceLowPass(float distance);
    float GetRolloffAttenuation() const;
    float EvaluateRolloff(float distance) const;
    float CurveValueAtDistance(const AnimationCurve& curve, float distance) const;
    void BuildLegacyRolloffCurve(float rolloffFactor, float minVolume, float maxVolume);
    static float F_CALLBACK RolloffCallback(FMOD_CHANNEL* channel, float distance);

    FMOD::ChannelGroup* GetDryGroup() const { return m_dryGroup; }
    FMOD::ChannelGroup* GetWetGroup() const { return m_wetGroup; }

    // run-time state other audio objects read and write
    SoundChannel m_Channel;
    double m_StartTime = 0.0;
    bool m_StartScheduled = false;
    AudioListNode<AudioSource> m_PlayingNode;
    AudioListNode<AudioSource> m_ScheduledNode;

private:
    float DistanceToListener(const Vector3f& position) const;

    PPtr<AudioMixerGroup> m_OutputAudioMixerGroup;
    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake = true;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_Spatialize = false;
    int m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan2D = 0.0f;
    int m_RolloffMode = 0;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;

    FMOD::ChannelGroup* m_dryGroup = nullptr;
    FMOD::ChannelGroup* m_wetGroup = nullptr;
    FMOD::DSP* m_PlayingDSP = nullptr;
    FMOD::DSP* m_SpatializerDSP = nullptr;
    AudioPluginSpatializerData* m_SpatializerData = nullptr;
    bool m_PausedByScript = true;
    uint64_t m_PauseStartDSPClock = 0;
    unsigned m_VelocityUpdateMode = 0;
    Vector3f m_LastPosition = Vector3f(0, 0, 0);
    bool m_UpgradedFromOldVersion = false;
    // version-1 data
    float m_LegacyMinVolume = 0.0f, m_LegacyMaxVolume = 1.0f, m_LegacyRolloffFactor = 1.0f;
};

class AudioListener : public AudioBehaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(AudioListener, AudioBehaviour, ClassID_AudioListener)
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void Update3DAttributes();
    void ApplyFilters();
    const Vector3f& GetPreviousPosition() const { return m_PreviousPosition; }
    const Matrix4x4f& GetListenerMatrix() const { return m_ListenerMatrix; }

    AudioListNode<AudioListener> m_ListenerNode;

private:
    Vector3f m_PreviousPosition = Vector3f(0, 0, 0);
    unsigned m_UpdateMode = 0;
    Matrix4x4f m_ListenerMatrix;
};

void RegisterAudioBehaviourClasses();
