#pragma once
// Audio as script code reaches it: clips (sample counts, sample data, clips made from script with
// their PCM reader and position callbacks), sources (play, stop, pause, volume, pitch, clip, loop,
// mute), the microphone and the audio configuration-change event.

#include "Platform/Managed/Array.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/String.h"
#include "ScriptingAPI/Core/EngineObject.h"

#include <cstdint>

namespace ZorvoEngine
{
class AudioClip;

using PCMReaderCallback = System::Action<System::Ref<System::Array<float>>>;
using PCMSetPositionCallback = System::Action<int32_t>;
using AudioConfigurationChangedCallback = System::Action<bool>;

#define ZORVO_AUDIO_CLIP_FIELDS(F)                                                               \
    F(System::Ref<PCMReaderCallback>, m_PCMReaderCallback, Private)                              \
    F(System::Ref<PCMSetPositionCallback>, m_PCMSetPositionCallback, Private)

class AudioClip : public Object
{
    ZORVO_CLASS(AudioClip, Object)
    ZORVO_DECLARE_FIELDS(ZORVO_AUDIO_CLIP_FIELDS)

    int32_t get_samples();
    int32_t get_channels();
    int32_t get_frequency();
    bool GetData(const Ref<System::Array<float>>& data, int32_t offsetSamples);
    bool SetData(const Ref<System::Array<float>>& data, int32_t offsetSamples);

    static Ref<AudioClip> Create(const Ref<System::String>& name, int32_t lengthSamples, int32_t channels, int32_t frequency,
                                 bool stream);
    static Ref<AudioClip> Create(const Ref<System::String>& name, int32_t lengthSamples, int32_t channels, int32_t frequency,
                                 bool stream, const Ref<PCMReaderCallback>& reader,
                                 const Ref<PCMSetPositionCallback>& setPosition = nullptr);

    // Called by the engine while a clip made from script plays.
    void InvokePCMReaderCallback_Internal(const Ref<System::Array<float>>& data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);

    static Ref<AudioClip> Construct_Internal();
    void Init_Internal(const Ref<System::String>& name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream);
};

class AudioSource : public Behaviour
{
    ZORVO_CLASS(AudioSource, Behaviour)

    void set_volume(float value);
    void set_pitch(float value);
    Ref<AudioClip> get_clip();
    void set_clip(const Ref<AudioClip>& clip);
    // delay: samples at 44100 Hz (deprecated form); Play() has none.
    void Play(uint64_t delay);
    void Play() { Play(0); }
    void Stop();
    void Pause();
    void UnPause();
    bool get_isPlaying();
    bool get_loop();
    void set_loop(bool value);
    bool get_mute();
    void set_mute(bool value);

    static void INTERNAL_CALL_Pause(const Ref<AudioSource>& self);
    static void INTERNAL_CALL_UnPause(const Ref<AudioSource>& self);
};

class Microphone : public System::Object
{
    ZORVO_CLASS(Microphone, System::Object)

    static Ref<AudioClip> Start(const Ref<System::String>& deviceName, bool loop, int32_t lengthSec, int32_t frequency);
    static void End(const Ref<System::String>& deviceName);
    static Ref<System::Array<Ref<System::String>>> get_devices();
    static bool IsRecording(const Ref<System::String>& deviceName);
};

class AudioSettings : public System::Object
{
    ZORVO_CLASS(AudioSettings, System::Object)

    static Ref<AudioConfigurationChangedCallback> s_OnAudioConfigurationChanged;
    static void add_OnAudioConfigurationChanged(const Ref<AudioConfigurationChangedCallback>& handler);
    static void remove_OnAudioConfigurationChanged(const Ref<AudioConfigurationChangedCallback>& handler);
    // Called by the engine when the audio configuration changed.
    static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged);
};

void RegisterAudioInternalCalls();
} // namespace ZorvoEngine
