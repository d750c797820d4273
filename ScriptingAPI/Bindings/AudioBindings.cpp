#include "ScriptingAPI/Bindings/AudioBindings.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Managed/Exception.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/StringFormat.h"
#include "ScriptingAPI/Core/InternalCall.h"

namespace ZorvoEngine
{
using namespace System;

Ref<AudioConfigurationChangedCallback> AudioSettings::s_OnAudioConfigurationChanged;

ZORVO_DEFINE_ENGINE_CLASS(AudioClip)
{
    ZORVO_FIELDS(ZORVO_AUDIO_CLIP_FIELDS)
    ZORVO_METHOD(get_samples)
    ZORVO_METHOD(get_channels)
    ZORVO_METHOD(get_frequency)
    ZORVO_METHOD(GetData)
    ZORVO_METHOD(SetData)
    ZORVO_METHOD(InvokePCMReaderCallback_Internal)
    ZORVO_METHOD(InvokePCMSetPositionCallback_Internal)
}

ZORVO_DEFINE_ENGINE_CLASS(AudioSource)
{
    ZORVO_METHOD(set_volume)
    ZORVO_METHOD(set_pitch)
    ZORVO_METHOD(get_clip)
    ZORVO_METHOD(set_clip)
    ZORVO_METHOD_SIG(Play, void())
    ZORVO_METHOD_SIG(Play, void(uint64_t))
    ZORVO_METHOD(Stop)
    ZORVO_METHOD(Pause)
    ZORVO_METHOD(UnPause)
    ZORVO_METHOD(get_isPlaying)
    ZORVO_METHOD(get_loop)
    ZORVO_METHOD(set_loop)
    ZORVO_METHOD(get_mute)
    ZORVO_METHOD(set_mute)
}

ZORVO_DEFINE_ENGINE_CLASS(Microphone)
{
    ZORVO_METHOD(Start)
    ZORVO_METHOD(End)
    ZORVO_METHOD(get_devices)
    ZORVO_METHOD(IsRecording)
}

ZORVO_DEFINE_ENGINE_CLASS(AudioSettings)
{
    ZORVO_STATIC_FIELD(s_OnAudioConfigurationChanged, Private)
    ZORVO_METHOD(InvokeOnAudioConfigurationChanged)
}

// ---- managed side: AudioClip ----

int32_t AudioClip::get_samples() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.AudioClip::get_samples()")(this); }
int32_t AudioClip::get_channels() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.AudioClip::get_channels()")(this); }
int32_t AudioClip::get_frequency() { return ZORVO_ICALL(int32_t(Object*), "ZorvoEngine.AudioClip::get_frequency()")(this); }

bool AudioClip::GetData(const Ref<Array<float>>& data, int32_t offsetSamples)
{
    return ZORVO_ICALL(bool(Object*, Array<float>*, int32_t), "ZorvoEngine.AudioClip::GetData(System.Single[],System.Int32)")(
        this, data.Get(), offsetSamples);
}

bool AudioClip::SetData(const Ref<Array<float>>& data, int32_t offsetSamples)
{
    return ZORVO_ICALL(bool(Object*, Array<float>*, int32_t), "ZorvoEngine.AudioClip::SetData(System.Single[],System.Int32)")(
        this, data.Get(), offsetSamples);
}

Ref<AudioClip> AudioClip::Create(const Ref<String>& name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream)
{
    return Create(name, lengthSamples, channels, frequency, stream, nullptr, nullptr);
}

Ref<AudioClip> AudioClip::Create(const Ref<String>& name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream,
                                 const Ref<PCMReaderCallback>& reader, const Ref<PCMSetPositionCallback>& setPosition)
{
    if (name == nullptr)
        ThrowArgumentNullException("name");
    if (lengthSamples <= 0)
        ThrowArgumentException("Length of created clip must be larger than 0", "lengthSamples");
    if (channels <= 0)
        ThrowArgumentException("Number of channels in created clip must be greater than 0", "channels");
    if (frequency <= 0)
        ThrowArgumentException("Frequency in created clip must be greater than 0", "frequency");
    Ref<AudioClip> clip = Construct_Internal();
    if (reader != nullptr)
        clip->m_PCMReaderCallback = Delegate::Combine(clip->m_PCMReaderCallback, reader);
    if (setPosition != nullptr)
        clip->m_PCMSetPositionCallback = Delegate::Combine(clip->m_PCMSetPositionCallback, setPosition);
    clip->Init_Internal(name, lengthSamples, channels, frequency, stream);
    return clip;
}

void AudioClip::InvokePCMReaderCallback_Internal(const Ref<Array<float>>& data)
{
    if (Ref<PCMReaderCallback> callback = m_PCMReaderCallback; callback != nullptr)
        callback->Invoke(data);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    if (Ref<PCMSetPositionCallback> callback = m_PCMSetPositionCallback; callback != nullptr)
        callback->Invoke(position);
}

Ref<AudioClip> AudioClip::Construct_Internal()
{
    return CheckedCast<AudioClip>(ZORVO_ICALL(Ref<Object>(), "ZorvoEngine.AudioClip::Construct_Internal()")());
}

void AudioClip::Init_Internal(const Ref<String>& name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream)
{
    ZORVO_ICALL(void(Object*, String*, int32_t, int32_t, int32_t, bool),
                "ZorvoEngine.AudioClip::Init_Internal(System.String,System.Int32,System.Int32,System.Int32,System.Boolean)")(
        this, name.Get(), lengthSamples, channels, frequency, stream);
}

// ---- managed side: AudioSource ----

void AudioSource::set_volume(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.AudioSource::set_volume(System.Single)")(this, value);
}
void AudioSource::set_pitch(float value)
{
    ZORVO_ICALL(void(Object*, float), "ZorvoEngine.AudioSource::set_pitch(System.Single)")(this, value);
}
Ref<AudioClip> AudioSource::get_clip()
{
    return CheckedCast<AudioClip>(ZORVO_ICALL(Ref<Object>(Object*), "ZorvoEngine.AudioSource::get_clip()")(this));
}
void AudioSource::set_clip(const Ref<AudioClip>& clip)
{
    ZORVO_ICALL(void(Object*, Object*), "ZorvoEngine.AudioSource::set_clip(ZorvoEngine.AudioClip)")(this, clip.Get());
}
void AudioSource::Play(uint64_t delay)
{
    ZORVO_ICALL(void(Object*, uint64_t), "ZorvoEngine.AudioSource::Play(System.UInt64)")(this, delay);
}
void AudioSource::Stop() { ZORVO_ICALL(void(Object*), "ZorvoEngine.AudioSource::Stop()")(this); }
void AudioSource::Pause() { INTERNAL_CALL_Pause(Ref<AudioSource>(this)); }
void AudioSource::UnPause() { INTERNAL_CALL_UnPause(Ref<AudioSource>(this)); }
void AudioSource::INTERNAL_CALL_Pause(const Ref<AudioSource>& self)
{
    ZORVO_ICALL(void(Object*), "ZorvoEngine.AudioSource::INTERNAL_CALL_Pause(ZorvoEngine.AudioSource)")(self.Get());
}
void AudioSource::INTERNAL_CALL_UnPause(const Ref<AudioSource>& self)
{
    ZORVO_ICALL(void(Object*), "ZorvoEngine.AudioSource::INTERNAL_CALL_UnPause(ZorvoEngine.AudioSource)")(self.Get());
}
bool AudioSource::get_isPlaying() { return ZORVO_ICALL(bool(Object*), "ZorvoEngine.AudioSource::get_isPlaying()")(this); }
bool AudioSource::get_loop() { return ZORVO_ICALL(bool(Object*), "ZorvoEngine.AudioSource::get_loop()")(this); }
void AudioSource::set_loop(bool value)
{
    ZORVO_ICALL(void(Object*, bool), "ZorvoEngine.AudioSource::set_loop(System.Boolean)")(this, value);
}
bool AudioSource::get_mute() { return ZORVO_ICALL(bool(Object*), "ZorvoEngine.AudioSource::get_mute()")(this); }
void AudioSource::set_mute(bool value)
{
    ZORVO_ICALL(void(Object*, bool), "ZorvoEngine.AudioSource::set_mute(System.Boolean)")(this, value);
}

// ---- managed side: Microphone and AudioSettings ----

Ref<AudioClip> Microphone::Start(const Ref<String>& deviceName, bool loop, int32_t lengthSec, int32_t frequency)
{
    return CheckedCast<AudioClip>(ZORVO_ICALL(Ref<ZorvoEngine::Object>(String*, bool, int32_t, int32_t),
                                              "ZorvoEngine.Microphone::Start(System.String,System.Boolean,System.Int32,System.Int32)")(
        deviceName.Get(), loop, lengthSec, frequency));
}
void Microphone::End(const Ref<String>& deviceName)
{
    ZORVO_ICALL(void(String*), "ZorvoEngine.Microphone::End(System.String)")(deviceName.Get());
}
Ref<Array<Ref<String>>> Microphone::get_devices()
{
    return ZORVO_ICALL(Ref<Array<Ref<String>>>(), "ZorvoEngine.Microphone::get_devices()")();
}
bool Microphone::IsRecording(const Ref<String>& deviceName)
{
    return ZORVO_ICALL(bool(String*), "ZorvoEngine.Microphone::IsRecording(System.String)")(deviceName.Get());
}

void AudioSettings::add_OnAudioConfigurationChanged(const Ref<AudioConfigurationChangedCallback>& handler)
{
    s_OnAudioConfigurationChanged = Delegate::Combine(s_OnAudioConfigurationChanged, handler);
}
void AudioSettings::remove_OnAudioConfigurationChanged(const Ref<AudioConfigurationChangedCallback>& handler)
{
    s_OnAudioConfigurationChanged = Delegate::Remove(s_OnAudioConfigurationChanged, handler);
}
void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    if (Ref<AudioConfigurationChangedCallback> handlers = s_OnAudioConfigurationChanged; handlers != nullptr)
        handlers->Invoke(deviceWasChanged);
}

// ---- native side ----

namespace
{
Ref<Object> AudioWrapperOf(::Object* native)
{
    return native != nullptr ? Ref<Object>(static_cast<Object*>(GetScriptingObjectOf(native))) : Ref<Object>();
}

::AudioClip& ScriptClipOf(Object* self) { return *ScriptingNativeOrThrow<::AudioClip>(self); }
::AudioSource& ScriptSourceOf(Object* self) { return *ScriptingNativeOrThrow<::AudioSource>(self); }

int32_t AudioClip_get_samples(Object* self) { return int32_t(ScriptClipOf(self).GetSampleCount()); }
int32_t AudioClip_get_channels(Object* self) { return ScriptClipOf(self).GetChannelCount(); }
int32_t AudioClip_get_frequency(Object* self) { return ScriptClipOf(self).GetFrequency(); }

bool AudioClip_GetData(Object* self, Array<float>* data, int32_t offsetSamples)
{
    ::AudioClip& clip = ScriptClipOf(self);
    const int channels = clip.GetChannelCount();
    if (channels <= 0)
    {
        ErrorStringObject(Format("AudioClip.GetData failed; AudioClip %s contains no data", clip.GetName()), clip.GetInstanceID());
        return false;
    }
    const int32_t length = data != nullptr ? data->get_Length() : 0;
    return clip.GetData(data != nullptr ? data->Data() : nullptr, unsigned(length / channels), unsigned(offsetSamples));
}

bool AudioClip_SetData(Object* self, Array<float>* data, int32_t offsetSamples)
{
    ::AudioClip& clip = ScriptClipOf(self);
    const int channels = clip.GetChannelCount();
    if (channels <= 0)
    {
        ErrorStringObject(Format("AudioClip.SetData failed; AudioClip %s contains no data", clip.GetName()), clip.GetInstanceID());
        return false;
    }
    if (offsetSamples < 0 || unsigned(offsetSamples) >= clip.GetSampleCount())
        RaiseArgumentException("AudioClip.SetData failed; invalid offsetSamples");
    if (data == nullptr || data->get_Length() == 0)
        RaiseArgumentException("AudioClip.SetData failed; invalid data");
    return clip.SetData(data->Data(), unsigned(data->get_Length() / channels), unsigned(offsetSamples));
}

Ref<Object> AudioClip_Construct_Internal()
{
    ::AudioClip* clip = static_cast<::AudioClip*>(ProduceObject(ClassID_AudioClip, 0, kMemAudio, kCreateObjectDefault));
    if (clip == nullptr)
        return nullptr;
    clip->ResetToDefaults();
    clip->LegacyData();
    return AudioWrapperOf(clip);
}

void AudioClip_Init_Internal(Object* self, String* name, int32_t lengthSamples, int32_t channels, int32_t frequency, bool stream)
{
    ::AudioClip& clip = ScriptClipOf(self);
    // The channel count travels as a 16-bit value; non-positive values are refused by the clip.
    const int16_t channels16 = int16_t(channels);
    clip.InitUserSound(ScriptingStringToUtf8(name).c_str(), lengthSamples > 0 ? unsigned(lengthSamples) : 0u, channels16,
                       frequency, stream);
}

void AudioSource_set_volume(Object* self, float value) { ScriptSourceOf(self).SetVolume(value); }

void AudioSource_set_pitch(Object* self, float value)
{
    ::AudioSource& source = ScriptSourceOf(self);
    if (std::isnan(value))
    {
        WarningStringObject("Attempt to set pitch to NaN value from script ignored!", source.GetInstanceID());
        return;
    }
    if (std::isinf(value))
    {
        WarningStringObject("Attempt to set pitch to infinite value from script ignored!", source.GetInstanceID());
        return;
    }
    source.SetPitch(value);
}

Ref<Object> AudioSource_get_clip(Object* self) { return AudioWrapperOf(ScriptSourceOf(self).GetClip()); }

void AudioSource_set_clip(Object* self, Object* clip)
{
    ::AudioSource& source = ScriptSourceOf(self);
    ::Object* native = clip != nullptr ? GetCachedNativePointer(clip) : nullptr;
    source.SetClip(native != nullptr ? dynamic_cast<::AudioClip*>(native) : nullptr);
}

void AudioSource_Play(Object* self, uint64_t delay)
{
    ::AudioSource& source = ScriptSourceOf(self);
    if (delay != 0)
        WarningStringObject("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                            source.GetInstanceID());
    source.Play(-double(delay) / 44100.0);
}

void AudioSource_Stop(Object* self) { ScriptSourceOf(self).Stop(); }
void AudioSource_INTERNAL_CALL_Pause(Object* self) { ScriptSourceOf(self).Pause(); }
void AudioSource_INTERNAL_CALL_UnPause(Object* self) { ScriptSourceOf(self).UnPause(); }
bool AudioSource_get_isPlaying(Object* self) { return ScriptSourceOf(self).IsPlaying(); }
bool AudioSource_get_loop(Object* self) { return ScriptSourceOf(self).GetLoop(); }
void AudioSource_set_loop(Object* self, bool value) { ScriptSourceOf(self).SetLoop(value); }
bool AudioSource_get_mute(Object* self) { return ScriptSourceOf(self).GetMute(); }
void AudioSource_set_mute(Object* self, bool value) { ScriptSourceOf(self).SetMute(value); }

int MicrophoneIndexOf(AudioManager& manager, String* deviceName)
{
    return manager.GetMicrophoneDeviceIndex(ScriptingStringToUtf8(deviceName));
}

Ref<Object> Microphone_Start(String* deviceName, bool loop, int32_t lengthSec, int32_t frequency)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return nullptr;
    const int id = manager->StartRecording(MicrophoneIndexOf(*manager, deviceName), loop, lengthSec, frequency);
    return id != 0 ? AudioWrapperOf(FindObjectInRegistry(id)) : nullptr;
}

void Microphone_End(String* deviceName)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->StopRecording(MicrophoneIndexOf(*manager, deviceName));
}

Ref<Array<Ref<String>>> Microphone_get_devices()
{
    std::vector<std::string> names;
    if (AudioManager* manager = GetAudioManagerPtr())
        names = manager->GetRecordDevices();
    Ref<Array<Ref<String>>> out = Array<Ref<String>>::New(int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        out->Data()[i] = ScriptingStringNew(names[i].c_str());
    return out;
}

bool Microphone_IsRecording(String* deviceName)
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->IsRecording(MicrophoneIndexOf(*manager, deviceName));
}

// What clips made from script call while they play: the reader fills a script array that is copied
// back; an exception is logged and leaves the engine's buffer as it was.
class ScriptClipCallbacks final : public AudioClipScriptCallbacks
{
public:
    bool ReadPCM(::AudioClip& clip, float* samples, unsigned count) override
    {
        Ref<AudioClip> wrapper = As<AudioClip>(AudioWrapperOf(&clip));
        if (wrapper == nullptr)
            return false;
        Ref<Array<float>> data = Array<float>::New(int32_t(count));
        std::memcpy(data->Data(), samples, sizeof(float) * count);
        try
        {
            wrapper->InvokePCMReaderCallback_Internal(data);
        }
        catch (const ManagedException& e)
        {
            LogScriptingException(e.Get().Get(), clip.GetInstanceID(), "");
            return false;
        }
        std::memcpy(samples, data->Data(), sizeof(float) * count);
        return true;
    }
    void SetPosition(::AudioClip& clip, int position) override
    {
        Ref<AudioClip> wrapper = As<AudioClip>(AudioWrapperOf(&clip));
        if (wrapper == nullptr)
            return;
        try
        {
            wrapper->InvokePCMSetPositionCallback_Internal(position);
        }
        catch (const ManagedException& e)
        {
            LogScriptingException(e.Get().Get(), clip.GetInstanceID(), "");
        }
    }
};

void InvokeAudioConfigurationChanged(bool deviceWasChanged)
{
    try
    {
        AudioSettings::InvokeOnAudioConfigurationChanged(deviceWasChanged);
    }
    catch (const ManagedException& e)
    {
        LogScriptingException(e.Get().Get(), 0, "");
    }
}
} // namespace

void RegisterAudioInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.AudioClip::get_samples", &AudioClip_get_samples);
    RegisterTypedInternalCall("ZorvoEngine.AudioClip::get_channels", &AudioClip_get_channels);
    RegisterTypedInternalCall("ZorvoEngine.AudioClip::get_frequency", &AudioClip_get_frequency);
    RegisterTypedInternalCall("ZorvoEngine.AudioClip::GetData", &AudioClip_GetData);
    RegisterTypedInternalCall("ZorvoEngine.AudioClip::SetData", &AudioClip_SetData);
    RegisterTypedInternalCall("ZorvoEngine.AudioClip::Construct_Internal", &AudioClip_Construct_Internal);
    RegisterTypedInternalCall("ZorvoEngine.AudioClip::Init_Internal", &AudioClip_Init_Internal);
    RegisterTypedInternalCall("ZorvoEngine.AudioSource::set_volume", &AudioSource_set_volume);
    RegisterTypedInternalCall("ZorvoEngine.AudioSource::set_pitch", &AudioSource_set_pitch);
    RegisterTypedInternalCall("ZorvoEngine.AudioSource::get_clip", &AudioSource_get_clip);
    RegisterTypedInternalCall("ZorvoEngine.AudioSource::set_clip", &AudioSource_set_clip);
    RegisterTypedInternalCall("ZorvoEngine.AudioSource::Play", &AudioSource_Play);
    RegisterTypedInternalCall("ZorvoEngine.AudioSource::Stop", &AudioSource_Stop);
    RegisterTypedInternalCall("ZorvoEngine.AudioSource::INTERNAL_CALL_Pause", &AudioSource_INTERNAL_CALL_Pause);
    RegisterTypedInternalCall("ZorvoEngine.AudioSource::INTERNAL_CALL_UnPause", &AudioSource_INTERNAL_CALL_UnPause);
    RegisterTypedInternalCall("ZorvoEngine.AudioSource::get_isPlaying", &AudioSource_get_isPlaying);
    RegisterTypedInternalCall("ZorvoEngine.AudioSource::get_loop", &AudioSource_get_loop);
    RegisterTypedInternalCall("ZorvoEngine.AudioSource::set_loop", &AudioSource_set_loop);
    RegisterTypedInternalCall("ZorvoEngine.AudioSource::get_mute", &AudioSource_get_mute);
    RegisterTypedInternalCall("ZorvoEngine.AudioSource::set_mute", &AudioSource_set_mute);
    RegisterTypedInternalCall("ZorvoEngine.Microphone::Start", &Microphone_Start);
    RegisterTypedInternalCall("ZorvoEngine.Microphone::End", &Microphone_End);
    RegisterTypedInternalCall("ZorvoEngine.Microphone::get_devices", &Microphone_get_devices);
    RegisterTypedInternalCall("ZorvoEngine.Microphone::IsRecording", &Microphone_IsRecording);
    static ScriptClipCallbacks callbacks;
    SetAudioClipScriptCallbacks(&callbacks);
    SetAudioConfigurationChangedHook(&InvokeAudioConfigurationChanged);
}
} // namespace ZorvoEngine
