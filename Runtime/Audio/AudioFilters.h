#pragma once
// Audio filters: the built-in filter components (chorus, distortion, echo, high-pass, low-pass,
// reverb), each mapping its settings onto one built-in DSP; script filters (a behaviour's
// OnAudioFilterRead behind a user DSP); the reusable script float arrays; and the reverb zone with
// the reverb preset table it shares with the reverb filter.

#include <cstdint>
#include <mutex>
#include <vector>

#include "Platform/Managed/Object.h"
#include "Runtime/Audio/AudioUtility.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/ObjectModel/Behaviour.h"

class MonoBehaviour;
class AudioSource;
class AudioListener;
namespace Zorvo
{
class GameObject;
class Component;
}

class AudioFilter : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioFilter, Behaviour, ClassID_AudioFilter)
    DECLARE_OBJECT_SERIALIZE()
public:
    AudioFilter(int memLabel, FMOD_DSP_TYPE type) : Behaviour(memLabel), m_Type(type) {}
    explicit AudioFilter(int memLabel) : Behaviour(memLabel) {}

    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    FMOD::DSP* GetOrCreateDSP();
    FMOD::DSP* GetDSP() const { return m_DSP; }
    void CreateDSP();
    void ReleaseDSP();
    FMOD_DSP_TYPE GetDSPType() const { return m_Type; }

protected:
    FMOD_DSP_TYPE m_Type = 0;
    FMOD::DSP* m_DSP = nullptr;
};

#define ZORVO_DECLARE_AUDIO_FILTER(Class, Type)                                                                      \
    DECLARE_OBJECT_CLASS(Class, AudioFilter, ClassID_##Class)                                                         \
    DECLARE_OBJECT_SERIALIZE()                                                                                        \
public:                                                                                                               \
    explicit Class(int memLabel);                                                                                     \
    void CheckConsistency() override;                                                                                 \
    void ResetToDefaults() override;                                                                                  \
    void Update() override;

class AudioChorusFilter : public AudioFilter
{
    ZORVO_DECLARE_AUDIO_FILTER(AudioChorusFilter, FMOD_DSP_TYPE_CHORUS)
    float m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth;
};

class AudioDistortionFilter : public AudioFilter
{
    ZORVO_DECLARE_AUDIO_FILTER(AudioDistortionFilter, FMOD_DSP_TYPE_DISTORTION)
    float m_DistortionLevel;
};

class AudioEchoFilter : public AudioFilter
{
    ZORVO_DECLARE_AUDIO_FILTER(AudioEchoFilter, FMOD_DSP_TYPE_ECHO)
    uint32_t m_Delay;
    float m_DecayRatio, m_WetMix, m_DryMix;
};

class AudioHighPassFilter : public AudioFilter
{
    ZORVO_DECLARE_AUDIO_FILTER(AudioHighPassFilter, FMOD_DSP_TYPE_HIGHPASS)
    float m_CutoffFrequency, m_HighpassResonanceQ;
};

class AudioLowPassFilter : public AudioFilter
{
    ZORVO_DECLARE_AUDIO_FILTER(AudioLowPassFilter, FMOD_DSP_TYPE_LOWPASS)
    void PostLoad(int mode) override;
    AnimationCurve& GetCustomCurve() { return m_LowpassLevelCustomCurve; }
    void SetCutoffFrequency(float hz);
    float m_LowpassResonanceQ;
    AnimationCurve m_LowpassLevelCustomCurve;
    bool m_NeedsConversion = false;
};

class AudioReverbFilter : public AudioFilter
{
    ZORVO_DECLARE_AUDIO_FILTER(AudioReverbFilter, FMOD_DSP_TYPE_SFXREVERB)
    void ApplyPreset();
    float m_DryLevel, m_Room, m_RoomHF, m_RoomRolloff, m_DecayTime, m_DecayHFRatio, m_ReflectionsLevel, m_ReverbLevel, m_ReverbDelay,
        m_Diffusion, m_Density, m_HFReference, m_RoomLF, m_LFReference, m_ReflectionsDelay;
    int m_ReverbPreset;
};

// A behaviour's script filter: an engine user DSP whose read callback runs OnAudioFilterRead.
class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(MonoBehaviour* behaviour);
    virtual ~AudioCustomFilter();
    void Init();
    void Cleanup();
    FMOD::DSP* GetOrCreateDSP();
    static FMOD_RESULT F_CALLBACK ReadCallback(FMOD_DSP_STATE* state, float* in, float* out, unsigned length, int inChannels,
                                                int outChannels);

    FMOD::DSP* m_DSP = nullptr;
    MonoBehaviour* behaviour = nullptr;
    uint8_t inCallback = 0;
    bool m_SavedBypassState = false;
    AudioSource* audioSource = nullptr;
    AudioListener* audioListener = nullptr;
};

// The audio manager's reusable script float arrays.
class ScriptSampleBuffers
{
public:
    void Init();
    System::Object* GetReaderArray(unsigned length);
    System::Object* GetFilterArray(unsigned length);
    std::mutex readerMutex;
    std::mutex filterMutex;
    System::Ref<System::Object> reader;
    System::Ref<System::Object> filter;
};
ScriptSampleBuffers& GetScriptSampleBuffers();
// Float array helpers over the managed runtime (the array object, its length and data).
System::Ref<System::Object> NewScriptFloatArray(unsigned length);
unsigned ScriptFloatArrayLength(System::Object* array);
float* ScriptFloatArrayData(System::Object* array);

// The DSPs the filters of a game object give, in component order: built-in filters (created when
// missing) and script filters (created only when asked).
std::vector<FMOD::DSP*> GetFilterDSPsOf(Zorvo::GameObject& gameObject, bool createScriptDSPs);
FMOD::DSP* FilterDSPOfComponent(Zorvo::Component& component, bool createScriptDSP);
AudioCustomFilter* CustomFilterOfDSP(FMOD::DSP* dsp);
AudioCustomFilter* GetCustomFilter(MonoBehaviour& behaviour, bool create);
void SetBuiltinFiltersActive(Zorvo::GameObject& gameObject, bool active);
void ReleaseFilterDSPs(Zorvo::GameObject& gameObject);
void ReleaseAllFilterDSPs(Zorvo::GameObject& gameObject); // built-in filters and script filters
AudioLowPassFilter* FindLowPassFilter(Zorvo::GameObject& gameObject);
void SaveCustomFilterBypassState(MonoBehaviour& behaviour);
void RestoreCustomFilterBypassState(MonoBehaviour& behaviour);
void DestroyCustomFilterOf(MonoBehaviour& behaviour);

// The reverb preset table (27 rows).
const FMOD_REVERB_PROPERTIES& GetReverbPreset(int index);

class AudioReverbZone : public Behaviour
{
    DECLARE_SERIALIZED_OBJECT_CLASS(AudioReverbZone, Behaviour, ClassID_AudioReverbZone)
    void CleanupBeforeDestroy() override;
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Update() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void Init();
    void Apply();
    void ReleaseReverb();
    void LoadPresetProperties();
    FMOD_REVERB_PROPERTIES GetReverbProperties(int preset) const;
    FMOD::Reverb* GetReverb() const { return m_FMODReverb; }

    AudioListNode<AudioReverbZone> m_ZoneNode;
    float m_MinDistance = 10, m_MaxDistance = 15;
    int m_ReverbPreset = 1;
    int m_Room = 0, m_RoomHF = 0, m_RoomLF = 0;
    float m_DecayTime = 0, m_DecayHFRatio = 0;
    int m_Reflections = 0;
    float m_ReflectionsDelay = 0;
    int m_Reverb = 0;
    float m_ReverbDelay = 0, m_HFReference = 0, m_LFReference = 0, m_RoomRolloffFactor = 0, m_Diffusion = 0, m_Density = 0;

private:
    FMOD::Reverb* m_FMODReverb = nullptr;
};

void RegisterAudioFilterClasses();
