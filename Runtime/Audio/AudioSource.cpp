#include "Runtime/Audio/AudioSource.h"

#include <cmath>
#include <type_traits>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilters.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioPluginBridge.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/ObjectModel/Messages.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Physics/IPhysics.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

namespace
{
const char* const kAudioSourceFile = "Runtime/Audio/AudioSource";
const char* const kAudioListenerFile = "Runtime/Audio/AudioListener";

AudioManager* RunningAudioManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && !manager->IsAudioDisabled() ? manager : nullptr;
}

FMOD::System* EngineSystemOf()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetFMODSystem() : nullptr;
}

FMOD_VECTOR ToFMOD(const Vector3f& v) { return FMOD_VECTOR{v.x, v.y, v.z}; }

Vector3f PositionOf(const Zorvo::Component& component)
{
    Transform* t = component.GetGameObjectPtr() != nullptr ? static_cast<Transform*>(component.GetGameObject().GetTransform()) : nullptr;
    return t != nullptr ? t->GetPosition() : Vector3f(0, 0, 0);
}

float InverseDelta()
{
    TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return 1.0f;
    float delta = time->GetDeltaTime();
    return delta > 0.00001f ? 1.0f / delta : 1.0f;
}

void SetSingleKey(AnimationCurve& curve, float value)
{
    curve.GetKeys().clear();
    Keyframe key;
    key.time = 0.0f;
    key.value = value;
    key.inSlope = key.outSlope = 0.0f;
    curve.AddKey(key);
}

// An empty curve gets its default keys; a one-key curve is held to its range.
void CompleteCurve(AnimationCurve& curve, float defaultValue, float maxValue, bool twoKeyRolloff)
{
    if (curve.GetKeyCount() == 0)
    {
        if (twoKeyRolloff)
        {
            Keyframe a, b;
            a.time = 0; a.value = 1; a.inSlope = a.outSlope = 0;
            b.time = 1; b.value = 0; b.inSlope = b.outSlope = 0;
            curve.AddKey(a);
            curve.AddKey(b);
        }
        else
            SetSingleKey(curve, defaultValue);
    }
    else if (curve.GetKeyCount() == 1)
    {
        float& v = curve.GetKey(0).value;
        v = std::isnan(v) ? 0.0f : std::max(0.0f, std::min(maxValue, v));
        curve.InvalidateCache();
    }
}
} // namespace

// ---- AudioBehaviour ------------------------------------------------------------------------------

IMPLEMENT_ABSTRACT_OBJECT_CLASS(AudioBehaviour)

template<class TransferFunction>
void AudioBehaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(AudioBehaviour)

// ---- AudioSource ---------------------------------------------------------------------------------

IMPLEMENT_OBJECT_CLASS(AudioSource)

AudioSource::AudioSource(int memLabel) : AudioBehaviour(memLabel), m_PlayingNode(this), m_ScheduledNode(this)
{
    SetSingleKey(m_PanLevelCustomCurve, 1.0f);
    SetSingleKey(m_ReverbZoneMixCustomCurve, 1.0f);
    SetSingleKey(m_SpreadCustomCurve, 0.0f);
}

AudioSource::~AudioSource()
{
    m_ScheduledNode.Unlink();
    m_PlayingNode.Unlink();
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
        if (channel->m_AudioSource == this)
            channel->m_AudioSource = nullptr;
    m_Channel.Release();
}

template<class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        if (!transfer.IsCurrentVersion())
            m_UpgradedFromOldVersion = true;
        if (transfer.IsOldVersion(1))
        {
            transfer.Transfer(m_AudioClip, "m_audioClip");
            transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
            transfer.Transfer(m_Volume, "m_Volume");
            transfer.Transfer(m_Pitch, "m_Pitch");
            transfer.Transfer(m_LegacyMinVolume, "m_MinVolume");
            transfer.Transfer(m_LegacyMaxVolume, "m_MaxVolume");
            transfer.Transfer(m_LegacyRolloffFactor, "m_RolloffFactor");
            transfer.Transfer(m_Loop, "Loop");
            BuildLegacyRolloffCurve(m_LegacyRolloffFactor, m_LegacyMinVolume, m_LegacyMaxVolume);
            m_RolloffMode = 2;
            return;
        }
    }
    transfer.Transfer(m_OutputAudioMixerGroup, "OutputAudioMixerGroup");
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 0x800);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Transfer(m_Spatialize, "Spatialize");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
    transfer.Transfer(m_ReverbZoneMixCustomCurve, "reverbZoneMixCustomCurve");
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
    {
        if (transfer.IsVersion(2))
        {
            // Version 2 kept distances: they become fractions of the maximum distance. The maximum is
            // held to its own floor first so that a stored 0 cannot divide.
            float minDistance = std::isnan(m_MinDistance) ? 0.0f : std::max(0.0f, m_MinDistance);
            float maxDistance = std::isnan(m_MaxDistance) ? minDistance + 0.000001f : std::max(m_MaxDistance, minDistance + 0.000001f);
            float factor = 1.0f / maxDistance;
            for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
            {
                for (int i = 0; i < curve->GetKeyCount(); ++i)
                    curve->GetKey(i).time *= factor;
                curve->InvalidateCache();
            }
        }
    }
}
IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

void AudioSource::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_OutputAudioMixerGroup = PPtr<AudioMixerGroup>();
    m_AudioClip = PPtr<AudioClip>();
    m_PlayOnAwake = true;
    m_Volume = 1.0f;
    m_Pitch = 1.0f;
    m_Loop = m_Mute = m_Spatialize = false;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan2D = 0.0f;
    m_RolloffMode = 0;
    m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    m_RolloffCustomCurve.GetKeys().clear();
    m_PanLevelCustomCurve.GetKeys().clear();
    m_SpreadCustomCurve.GetKeys().clear();
    m_ReverbZoneMixCustomCurve.GetKeys().clear();
    m_RolloffCustomCurve.InvalidateCache();
    m_PanLevelCustomCurve.InvalidateCache();
    m_SpreadCustomCurve.InvalidateCache();
    m_ReverbZoneMixCustomCurve.InvalidateCache();
    SetSingleKey(m_PanLevelCustomCurve, 0.0f);
    SetSingleKey(m_SpreadCustomCurve, 0.0f);
    SetSingleKey(m_ReverbZoneMixCustomCurve, 1.0f);
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    auto clampf = [](float v, float lo, float hi) { return std::isnan(v) ? lo : std::max(lo, std::min(hi, v)); };
    m_Volume = clampf(m_Volume, 0.0f, 1.0f);
    m_Priority = std::max(0, std::min(256, m_Priority));
    m_Pitch = clampf(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = clampf(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::isnan(m_MinDistance) ? 0.0f : std::max(0.0f, m_MinDistance);
    if (!(m_MaxDistance >= m_MinDistance + 0.000001f))
        m_MaxDistance = m_MinDistance + 0.000001f;
    CompleteCurve(m_RolloffCustomCurve, 0.0f, 1.0f, true);
    CompleteCurve(m_PanLevelCustomCurve, 0.0f, 1.0f, false);
    CompleteCurve(m_SpreadCustomCurve, 0.0f, 1.0f, false);
    CompleteCurve(m_ReverbZoneMixCustomCurve, 1.0f, 1.1f, false);
    if (m_UpgradedFromOldVersion && m_PanLevelCustomCurve.GetKeyCount() == 1)
    {
        AudioClip* clip = m_AudioClip;
        if (clip != nullptr && !clip->m_Legacy3D)
        {
            m_PanLevelCustomCurve.GetKey(0).value = 0.0f;
            m_PanLevelCustomCurve.InvalidateCache();
            if (m_ReverbZoneMixCustomCurve.GetKeyCount() > 0)
            {
                m_ReverbZoneMixCustomCurve.GetKey(0).value = 0.0f;
                m_ReverbZoneMixCustomCurve.InvalidateCache();
            }
        }
    }
}

AnimationCurve& AudioSource::GetCustomCurve(int which)
{
    switch (which)
    {
    case 1: return m_PanLevelCustomCurve;
    case 2: return m_SpreadCustomCurve;
    case 3: return m_ReverbZoneMixCustomCurve;
    default: return m_RolloffCustomCurve;
    }
}

void AudioSource::PostLoad(int mode)
{
    if (IsAddedToManager())
        ApplyAllProperties();
    if (mode & (0x1 | 0x4 | 0x8))
        m_LastPosition = PositionOf(*this);
    Super::PostLoad(mode);
}

void AudioSource::AddToManager()
{
    if (m_PlayOnAwake)
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    Stop();
    ReleaseGroups();
}

AudioClip* AudioSource::GetClip() const { return m_AudioClip; }

void AudioSource::SetClip(AudioClip* clip)
{
    int id = clip != nullptr ? clip->GetInstanceID() : 0;
    if (id == m_AudioClip.GetInstanceID())
        return;
    Stop();
    m_AudioClip = PPtr<AudioClip>(id);
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group)
{
    m_OutputAudioMixerGroup = PPtr<AudioMixerGroup>(group != nullptr ? group->GetInstanceID() : 0);
    AssignGroupParents();
}

void AudioSource::Play(double startTime)
{
    AudioManager* manager = RunningAudioManager();
    if (manager == nullptr)
        return;
    if (!IsAddedToManager())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    SetupGroups();
    if (AudioMixerGroup* group = m_OutputAudioMixerGroup)
        if (AudioMixer* mixer = group->GetAudioMixer())
            mixer->WakeUp();
    AudioClip* clip = m_AudioClip;
    if (clip != nullptr && clip->GetLoadState() == 0)
        clip->LoadAudioData();
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
    {
        channel->setChannelGroup(m_dryGroup);
        if (channel->m_Paused)
        {
            ApplyAllProperties();
            m_PausedByScript = false;
            UpdatePauseState();
            return;
        }
        Stop();
    }
    if (clip != nullptr)
    {
        m_Channel = clip->CreateChannel(true, 0);
        SoundChannelInstance* channel = m_Channel.GetInstance();
        if (channel == nullptr)
            return;
        channel->m_AudioSource = this;
    }
    else
    {
        std::vector<FMOD::DSP*> dsps = GetFilterDSPsOf(GetGameObject(), true);
        if (dsps.empty())
            return;
        FMOD::DSP* first = dsps.front();
        AudioCustomFilter* filter = CustomFilterOfDSP(first);
        if (filter == nullptr)
        {
            WarningString(Format("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).",
                                 GetGameObject().GetName()));
            return;
        }
        if (filter->audioListener != nullptr)
        {
            WarningStringObject("GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass "
                                "are instantiated separately, the custom script DSP filter components may only be used by either "
                                "the AudioSource or AudioListener at a time. In this case it was attached to the AudioListener "
                                "first, so it remains connected to this.",
                                GetInstanceID());
            return;
        }
        filter->audioSource = this;
        m_PlayingDSP = first;
        FMOD_CHECK_TEXT(kAudioSourceFile, m_PlayingDSP->remove(), "m_PlayingDSP->remove()");
        FMOD::Channel* fmodChannel = nullptr;
        FMOD_RESULT result = manager->GetFMODSystem()->playDSP(FMOD_CHANNEL_FREE, m_PlayingDSP, true, &fmodChannel);
        if (result != FMOD_OK)
        {
            if (result == FMOD_ERR_CHANNEL_ALLOC)
                WarningStringObject("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
            else
                ErrorStringObject(Format("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result)), GetInstanceID());
            return;
        }
        FMOD_CHECK_TEXT(kAudioSourceFile, fmodChannel->setMode(0x52), "fmodChannel->setMode (mode)");
        int rate = 0;
        FMOD_CHECK_TEXT(kAudioSourceFile, manager->GetFMODSystem()->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr),
                        "GetAudioManager().GetFMODSystem()->getSoftwareFormat(&samplerate, NULL, NULL, NULL, NULL, NULL)");
        FMOD_CHECK_TEXT(kAudioSourceFile, fmodChannel->setFrequency(float(rate)), "fmodChannel->setFrequency(samplerate)");
        m_Channel = SoundChannel::Create(SoundHandle(), true);
        m_Channel.GetInstance()->SetFMODChannel(fmodChannel);
        m_Channel.GetInstance()->m_AudioSource = this;
    }
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
    {
        channel->setChannelGroup(m_dryGroup);
        AttachFilterDSPs();
        ApplyAllProperties();
        m_PausedByScript = false;
        channel->SetPositionPCM(0);
        manager->ScheduleAudioSource(this, startTime);
    }
}

void AudioSource::Stop()
{
    m_StartScheduled = false;
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
    {
        channel->m_AudioSource = nullptr;
        channel->Stop();
    }
    m_Channel.Release();
    if (m_PlayingDSP != nullptr)
    {
        FMOD_CHECK_TEXT(kAudioSourceFile, m_PlayingDSP->remove(), "m_PlayingDSP->remove()");
        if (AudioCustomFilter* filter = CustomFilterOfDSP(m_PlayingDSP))
            filter->audioSource = nullptr;
        m_PlayingDSP = nullptr;
    }
    if (GetGameObjectPtr() != nullptr)
        for (FMOD::DSP* dsp : GetFilterDSPsOf(GetGameObject(), false))
            FMOD_CHECK_TEXT(kAudioSourceFile, dsp->remove(), "dsp->remove()");
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioSource(this);
}

void AudioSource::Pause()
{
    m_PausedByScript = true;
    UpdatePauseState();
}

void AudioSource::UnPause()
{
    m_PausedByScript = false;
    UpdatePauseState();
}

void AudioSource::UpdatePauseState()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    bool paused = manager->IsAudioPaused();
    uint64_t now = manager->GetDSPClock();
    if (paused && m_PauseStartDSPClock == 0)
        m_PauseStartDSPClock = now;
    else if (!paused && m_PauseStartDSPClock != 0)
    {
        if (m_StartScheduled)
            ShiftScheduledStart(now - m_PauseStartDSPClock);
        m_PauseStartDSPClock = 0;
    }
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
    {
        channel->m_Paused = paused || m_PausedByScript;
        channel->UpdatePauseState();
    }
}

void AudioSource::ShiftScheduledStart(uint64_t ticks)
{
    SoundChannelInstance* channel = m_Channel.GetInstance();
    if (channel == nullptr)
        return;
    unsigned hi = 0, lo = 0;
    channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    uint64_t start = (uint64_t(hi) << 32 | lo) + ticks;
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, unsigned(start >> 32), unsigned(start));
}

bool AudioSource::IsPlaying() const
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager != nullptr && manager->IsScheduled(this) && !m_PausedByScript)
        return true;
    SoundChannelInstance* channel = m_Channel.GetInstance();
    if (channel == nullptr)
        return false;
    bool playing = false;
    if (channel->isPlaying(&playing) != FMOD_OK)
        return false;
    if (!m_PausedByScript)
        return true;
    return playing && !channel->m_Paused;
}

void AudioSource::ChannelFinished(SoundChannelInstance* channel)
{
    if (m_Channel.GetInstance() != channel)
        return;
    m_Channel.Release();
    m_StartScheduled = false;
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->UnscheduleAudioSource(this);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::isnan(volume) ? 0.0f : std::max(0.0f, std::min(1.0f, volume));
    SoundChannelInstance* channel = m_Channel.GetInstance();
    if (channel == nullptr)
        return;
    float v = m_Volume;
    if (m_SpatializerData != nullptr)
        v *= (GetRolloffAttenuation() - 1.0f) * m_SpatializerData->spatialBlend + 1.0f;
    channel->m_Volume = v;
    channel->UpdateVolume();
}

void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", GetInstanceID());
        return;
    }
    AudioClip* clip = m_AudioClip;
    if (pitch < 0 && clip != nullptr && clip->m_CompressionFormat != 0 && clip->m_LoadType != 0)
    {
        WarningStringObject("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored! This is only supported for "
                            "AudioClips which are stored in an uncompressed format or will be decompressed at load time.",
                            GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
    {
        channel->m_Pitch = m_Pitch;
        channel->UpdatePitch();
    }
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::max(0, std::min(256, priority));
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
        channel->setPriority(m_Priority);
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::isnan(level) ? 0.0f : std::max(0.0f, std::min(5.0f, level));
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
        channel->set3DDopplerLevel(m_DopplerLevel);
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::isnan(distance) ? 0.0f : std::max(0.0f, distance);
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
        channel->set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
}

void AudioSource::SetMaxDistance(float distance)
{
    m_MaxDistance = std::isnan(distance) ? m_MinDistance : std::max(m_MinDistance, distance);
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
        channel->set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
        channel->SetLoop(loop);
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
        channel->setMute(mute);
}

void AudioSource::SetSpatialize(bool spatialize)
{
    m_Spatialize = spatialize;
    if (spatialize != (m_SpatializerDSP != nullptr) && m_Channel.GetInstance() != nullptr)
        SetupGroups();
}

void AudioSource::SetupGroups()
{
    FMOD::System* system = EngineSystemOf();
    if (system == nullptr)
        return;
    if (m_dryGroup == nullptr)
        FMOD_CHECK_TEXT(kAudioSourceFile, system->createChannelGroup("ASrcDryGroup", &m_dryGroup),
                        "GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcDryGroup\", &m_dryGroup)");
    if (m_wetGroup == nullptr)
        FMOD_CHECK_TEXT(kAudioSourceFile, system->createChannelGroup("ASrcWetGroup", &m_wetGroup),
                        "GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcWetGroup\", &m_wetGroup)");
    if (!m_Spatialize)
    {
        m_SpatializerData = nullptr;
        if (m_SpatializerDSP != nullptr)
            m_SpatializerDSP->release();
        m_SpatializerDSP = nullptr;
    }
    else if (m_SpatializerDSP == nullptr)
    {
        AudioEffectPluginWrapper* plugin = GetSpatializerPlugin();
        if (plugin != nullptr)
        {
            m_SpatializerDSP = AudioEffectPluginWrapper::CreateDSP(plugin, system, nullptr, nullptr, &m_SpatializerData);
            if (m_SpatializerDSP != nullptr && m_dryGroup != nullptr)
                m_dryGroup->addDSP(m_SpatializerDSP, nullptr);
        }
        else
            WarningString("Failed to initialize spatializer. No plugin has been selected. Please check that the project audio settings "
                          "and the plugin importer settings have been set up correctly.");
    }
    AssignGroupParents();
    Update3DAttributes();
}

void AudioSource::AssignGroupParents()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || m_dryGroup == nullptr || m_wetGroup == nullptr)
        return;
    FMOD::ChannelGroup* output = nullptr;
    if (AudioMixerGroup* group = m_OutputAudioMixerGroup)
        if (AudioMixer* mixer = group->GetAudioMixer())
            output = mixer->GetGroupChannelGroup(group->m_GroupID);
    if (output == nullptr)
        output = m_BypassListenerEffects ? manager->GetChannelGroup_NoFX_UseVolume() : manager->GetChannelGroup_FX_UseVolume();
    if (output == nullptr)
        return;
    FMOD::ChannelGroup* parent = nullptr;
    if (m_BypassEffects)
    {
        FMOD_CHECK_TEXT(kAudioSourceFile, m_dryGroup->getParentGroup(&parent), "m_dryGroup->getParentGroup(&parentGroup)");
        if (parent != output)
            FMOD_CHECK_TEXT(kAudioSourceFile, output->addGroup(m_dryGroup), "newParentGroup->addGroup(m_dryGroup)");
    }
    else
    {
        FMOD_CHECK_TEXT(kAudioSourceFile, m_dryGroup->getParentGroup(&parent), "m_dryGroup->getParentGroup(&parentGroup)");
        if (parent != m_wetGroup)
            FMOD_CHECK_TEXT(kAudioSourceFile, m_wetGroup->addGroup(m_dryGroup), "m_wetGroup->addGroup(m_dryGroup)");
        FMOD_CHECK_TEXT(kAudioSourceFile, m_wetGroup->getParentGroup(&parent), "m_wetGroup->getParentGroup(&parentGroup)");
        if (parent != output)
            FMOD_CHECK_TEXT(kAudioSourceFile, output->addGroup(m_wetGroup), "newParentGroup->addGroup(m_wetGroup)");
    }
    if (GetGameObjectPtr() != nullptr)
        SetBuiltinFiltersActive(GetGameObject(), !m_BypassEffects);
}

void AudioSource::AttachFilterDSPs()
{
    if (m_wetGroup == nullptr || GetGameObjectPtr() == nullptr)
        return;
    for (FMOD::DSP* dsp : GetFilterDSPsOf(GetGameObject(), true))
    {
        if (dsp == m_PlayingDSP)
            continue;
        FMOD_CHECK_TEXT(kAudioSourceFile, dsp->remove(), "dsp->remove()");
        FMOD_CHECK_TEXT(kAudioSourceFile, m_wetGroup->addDSP(dsp, nullptr), "m_wetGroup->addDSP(dsp, 0)");
    }
}

void AudioSource::ReleaseGroups()
{
    Stop();
    if (GetGameObjectPtr() != nullptr)
        ReleaseAllFilterDSPs(GetGameObject());
    m_SpatializerData = nullptr;
    if (m_SpatializerDSP != nullptr)
        m_SpatializerDSP->release();
    m_SpatializerDSP = nullptr;
    if (m_dryGroup != nullptr)
        FMOD_CHECK_TEXT(kAudioSourceFile, m_dryGroup->release(), "m_dryGroup->release()");
    if (m_wetGroup != nullptr)
        FMOD_CHECK_TEXT(kAudioSourceFile, m_wetGroup->release(), "m_wetGroup->release()");
    m_dryGroup = m_wetGroup = nullptr;
}

void AudioSource::ApplyAllProperties()
{
    AssignGroupParents();
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    m_Pan2D = std::isnan(m_Pan2D) ? 0.0f : std::max(-1.0f, std::min(1.0f, m_Pan2D));
    Update3DAttributes();
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    SetSpatialize(m_Spatialize);
}

void AudioSource::Update()
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        if (AudioManager* manager = GetAudioManagerPtr())
            m_VelocityUpdateMode = unsigned(manager->GetVelocityUpdateMode(GetGameObject()));
    if (IsAddedToManager() && m_VelocityUpdateMode == 2)
        Update3DAttributes();
}

void AudioSource::FixedUpdate()
{
    if (m_VelocityUpdateMode == 0 && GetGameObjectPtr() != nullptr)
        if (AudioManager* manager = GetAudioManagerPtr())
            m_VelocityUpdateMode = unsigned(manager->GetVelocityUpdateMode(GetGameObject()));
    if (IsAddedToManager() && m_VelocityUpdateMode == 1)
        Update3DAttributes();
}

// ---- 3D and distance -------------------------------------------------------------------------------

float AudioSource::DistanceToListener(const Vector3f& position) const
{
    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = manager != nullptr ? manager->GetActiveListener() : nullptr;
    return listener != nullptr ? Magnitude(position - listener->GetPreviousPosition()) : 0.0f;
}

void AudioSource::Update3DAttributes()
{
    if (SoundChannelInstance* channel = m_Channel.GetInstance())
        UpdateChannel3D(*channel);
}

void AudioSource::UpdateChannel3D(SoundChannelInstance& channel)
{
    bool playing = false;
    if (channel.isPlaying(&playing) == FMOD_ERR_INVALID_HANDLE)
        return;
    Vector3f position = PositionOf(*this);
    Vector3f velocity = (position - m_LastPosition) * InverseDelta();
    if (GetGameObjectPtr() != nullptr)
        if (Rigidbody* body = static_cast<Rigidbody*>(GetGameObject().GetComponentExactClassID(ClassID_Rigidbody)))
            velocity = GetIPhysics() != nullptr ? GetIPhysics()->GetRigidbodyVelocity(*body) : Vector3f(0, 0, 0);
    FMOD_VECTOR pos = ToFMOD(position), vel = ToFMOD(velocity);
    channel.set3DAttributes(&pos, &vel);
    float distance = DistanceToListener(position);
    ApplyDistanceLowPass(distance);
    ApplySpatialBlend(channel, distance);
    ApplyReverbZoneMix(channel, distance);
    UpdateSpatializerMatrices();
    m_LastPosition = position;
    SetVolume(m_Volume);
}

float AudioSource::CurveValueAtDistance(const AnimationCurve& curve, float distance) const
{
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    if (curve.GetKeyCount() == 1 || m_MaxDistance <= 0)
        return curve.GetKey(0).value;
    return curve.Evaluate(distance / m_MaxDistance);
}

void AudioSource::ApplySpatialBlend(SoundChannelInstance& channel, float distance)
{
    float blend = std::max(0.0f, std::min(1.0f, CurveValueAtDistance(m_PanLevelCustomCurve, distance)));
    float spread = std::max(0.0f, std::min(1.0f, CurveValueAtDistance(m_SpreadCustomCurve, distance))) * 360.0f;
    float pan = std::max(-1.0f, std::min(1.0f, m_Pan2D));
    if (m_SpatializerDSP != nullptr)
    {
        FMOD_CHECK_TEXT(kAudioSourceFile, channel.set3DPanLevel(0.0f), "channel->set3DPanLevel (0.0f)");
        FMOD_CHECK_TEXT(kAudioSourceFile, channel.set3DSpread(180.0f), "channel->set3DSpread (180.0f)");
        FMOD_CHECK_TEXT(kAudioSourceFile, channel.setPan(0.0f), "channel->setPan (0.0f)");
    }
    else
    {
        FMOD_CHECK_TEXT(kAudioSourceFile, channel.set3DPanLevel(blend), "channel->set3DPanLevel (spatialBlendLevel)");
        FMOD_CHECK_TEXT(kAudioSourceFile, channel.set3DSpread(spread), "channel->set3DSpread (spread * 360.0f)");
        FMOD_CHECK_TEXT(kAudioSourceFile, channel.setPan(pan), "channel->setPan (stereoPan)");
    }
    if (m_SpatializerData != nullptr)
    {
        m_SpatializerData->spatialBlend = blend;
        m_SpatializerData->spread = spread;
        m_SpatializerData->stereoPan = pan;
    }
}

void AudioSource::ApplyReverbZoneMix(SoundChannelInstance& channel, float distance)
{
    float mix = 0.0f;
    if (!m_BypassReverbZones)
    {
        mix = CurveValueAtDistance(m_ReverbZoneMixCustomCurve, distance);
        // A NaN mix is no mix.
        mix = std::isnan(mix) ? 0.0f : std::max(0.0f, std::min(1.1f, mix));
    }
    FMOD_REVERB_CHANNELPROPERTIES props{};
    FMOD_CHECK_TEXT(kAudioSourceFile, channel.getReverbProperties(&props), "channel->getReverbProperties (&props)");
    if (mix > 1.0f)
        props.Room = int((mix - 1.0f) * 10000.0f);
    else if (mix > 0.0f)
        props.Room = int(2000.0f * std::log10(mix));
    else
        props.Room = -10000;
    FMOD_CHECK_TEXT(kAudioSourceFile, channel.setReverbProperties(&props), "channel->setReverbProperties(&props)");
    if (m_SpatializerData != nullptr)
        m_SpatializerData->reverbZoneMix = mix;
}

void AudioSource::UpdateSpatializerMatrices()
{
    if (m_SpatializerDSP == nullptr || m_SpatializerData == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Transform* t = static_cast<Transform*>(GetGameObject().GetTransform());
    Matrix4x4f source;
    source.SetIdentity();
    if (t != nullptr)
        source = t->GetLocalToWorldMatrix();
    std::memcpy(m_SpatializerData->sourceMatrix, source.GetPtr(), sizeof(float) * 16);
    AudioManager* manager = GetAudioManagerPtr();
    AudioListener* listener = manager != nullptr ? manager->GetActiveListener() : nullptr;
    const Matrix4x4f& listenerMatrix = listener != nullptr ? listener->GetListenerMatrix() : source;
    std::memcpy(m_SpatializerData->listenerMatrix, listenerMatrix.GetPtr(), sizeof(float) * 16);
}

void AudioSource::ApplyDistanceLowPass(float distance)
{
    if (GetGameObjectPtr() == nullptr)
        return;
    AudioLowPassFilter* filter = FindLowPassFilter(GetGameObject());
    if (filter == nullptr)
        return;
    float v = CurveValueAtDistance(filter->GetCustomCurve(), distance);
    v = std::isnan(v) ? 0.0f : std::max(0.0f, std::min(1.0f, v));
    filter->SetCutoffFrequency(22000.0f - 21990.0f * v);
}

float AudioSource::EvaluateRolloff(float distance) const
{
    float minD = m_MinDistance, maxD = m_MaxDistance;
    AudioManager* manager = GetAudioManagerPtr();
    float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
    float result = 1.0f;
    switch (m_RolloffMode)
    {
    case 0:
    {
        float d = distance;
        if (scale != 1.0f && d > minD)
            d = minD + scale * (d - minD);
        result = minD / std::max(d, 0.000001f);
        break;
    }
    case 1: result = maxD - minD <= 0 ? 1.0f : (maxD - distance) / (maxD - minD); break;
    case 2: result = maxD > 0 ? m_RolloffCustomCurve.Evaluate(distance / maxD) : 1.0f; break;
    default: result = 1.0f; break;
    }
    if (std::isnan(result))
        return 0.0f;
    return std::max(0.0f, std::min(1.0f, result));
}

float AudioSource::GetRolloffAttenuation() const
{
    float distance = DistanceToListener(PositionOf(*this));
    float a = EvaluateRolloff(distance);
    if (m_SpatializerDSP != nullptr && m_SpatializerData != nullptr && m_SpatializerData->distanceAttenuationCallback != nullptr)
    {
        void* state = nullptr;
        if (m_SpatializerDSP->getUserData(&state) == FMOD_OK && state != nullptr)
        {
            float out = a;
            if (m_SpatializerData->distanceAttenuationCallback(state, distance, a, &out) == 0)
                return out;
        }
    }
    return a;
}

float F_CALLBACK AudioSource::RolloffCallback(FMOD_CHANNEL* channel, float)
{
    SoundUserDataGeneric* data = nullptr;
    if (reinterpret_cast<FMOD::Channel*>(channel)->getUserData(reinterpret_cast<void**>(&data)) != FMOD_OK || data == nullptr)
        return 1.0f;
    static const uint32_t kTag = SoundUserDataTag("SoundChannelInstance");
    if (data->tag != kTag || data->object == nullptr)
        return 1.0f;
    SoundChannelInstance* instance = static_cast<SoundChannelInstance*>(data->object);
    if (instance->m_AudioSource == nullptr)
        return 1.0f;
    return instance->m_AudioSource->GetRolloffAttenuation();
}

void AudioSource::BuildLegacyRolloffCurve(float r, float lo, float hi)
{
    m_RolloffCustomCurve.GetKeys().clear();
    auto h = [&](float e) {
        float denominator = (e - 1.0f) * r + 1.0f;
        float g = denominator > 0 ? 1.0f / denominator : 1.0f;
        float v = m_Volume * g;
        v = std::min(v, hi);
        v = std::max(v, lo);
        return v;
    };
    Keyframe first;
    first.time = 0;
    first.value = h(0);
    first.inSlope = first.outSlope = 0;
    m_RolloffCustomCurve.AddKey(first);
    for (float e = 0.1f; e < m_MaxDistance; e *= 2.0f)
    {
        Keyframe k;
        k.time = e;
        k.value = h(e);
        k.inSlope = (h(e) - h(e - e / 10.0f)) / (e / 10.0f);
        k.outSlope = (h(e + e / 10.0f) - h(e)) / (e / 10.0f);
        m_RolloffCustomCurve.AddKey(k);
    }
    Keyframe last;
    last.time = m_MaxDistance;
    last.value = h(m_MaxDistance);
    last.inSlope = last.outSlope = 0;
    m_RolloffCustomCurve.AddKey(last);
    m_RolloffCustomCurve.InvalidateCache();
}

// ---- AudioListener -------------------------------------------------------------------------------

IMPLEMENT_OBJECT_CLASS(AudioListener)

AudioListener::AudioListener(int memLabel) : AudioBehaviour(memLabel), m_ListenerNode(this) { m_ListenerMatrix.SetIdentity(); }

template<class TransferFunction>
void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(AudioListener)

void AudioListener::AddToManager()
{
    m_PreviousPosition = PositionOf(*this);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioListener(this);
    ApplyFilters();
    Update3DAttributes();
}

void AudioListener::RemoveFromManager()
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioListener(this);
}

void AudioListener::Update()
{
    if (m_UpdateMode == 0 && GetGameObjectPtr() != nullptr)
        if (AudioManager* manager = GetAudioManagerPtr())
            m_UpdateMode = unsigned(manager->GetVelocityUpdateMode(GetGameObject()));
    if (m_UpdateMode == 2)
        Update3DAttributes();
}

void AudioListener::FixedUpdate()
{
    if (m_UpdateMode == 0 && GetGameObjectPtr() != nullptr)
        if (AudioManager* manager = GetAudioManagerPtr())
            m_UpdateMode = unsigned(manager->GetVelocityUpdateMode(GetGameObject()));
    if (m_UpdateMode == 1)
        Update3DAttributes();
}

void AudioListener::Update3DAttributes()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Transform* t = static_cast<Transform*>(GetGameObject().GetTransform());
    Vector3f p = t != nullptr ? t->GetPosition() : Vector3f(0, 0, 0);
    if (t != nullptr)
        m_ListenerMatrix = t->GetWorldToLocalMatrix();
    Vector3f velocity = (p - m_PreviousPosition) * InverseDelta();
    auto direction = [&](const Vector3f& local) {
        Vector3f d = t != nullptr ? t->TransformDirection(local) : local;
        float length = Magnitude(d);
        return length > 0.00001f ? d / length : Vector3f(0, 0, 0);
    };
    Vector3f up = direction(Vector3f(0, 1, 0));
    Vector3f forward = direction(Vector3f(0, 0, 1));
    manager->SetListenerAttributes(ToFMOD(p), ToFMOD(velocity), ToFMOD(up), ToFMOD(forward));
    m_PreviousPosition = p;
}

void AudioListener::ApplyFilters()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->GetChannelGroup_FX_IgnoreVolume() == nullptr || GetGameObjectPtr() == nullptr)
        return;
    Zorvo::GameObject& go = GetGameObject();
    for (int i = 0; i < go.GetComponentCount(); ++i)
    {
        Zorvo::Component& component = go.GetComponentAtIndex(i);
        FMOD::DSP* dsp = FilterDSPOfComponent(component, true);
        if (dsp == nullptr)
            continue;
        if (AudioCustomFilter* filter = CustomFilterOfDSP(dsp))
        {
            if (filter->audioSource != nullptr)
            {
                WarningStringObject("GameObject has both an AudioSource and an AudioListener attached. While built-in filters like "
                                    "lowpass are instantiated separately, the custom script DSP filter components may only be used "
                                    "by either the AudioSource or AudioListener at a time. In this case it was attached to the "
                                    "AudioListener first, so it remains connected to this.",
                                    GetInstanceID());
                continue;
            }
            filter->audioListener = this;
        }
        FMOD_CHECK_TEXT(kAudioListenerFile, dsp->remove(), "dsp->remove()");
        FMOD_CHECK_TEXT(kAudioListenerFile, manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr),
                        "GetAudioManager().GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, 0)");
    }
}

namespace
{
void AudioSourceDidAddComponent(Zorvo::Component& receiver, int, MessageData&) { static_cast<AudioSource&>(receiver).AttachFilterDSPs(); }
void AudioListenerDidAddComponent(Zorvo::Component& receiver, int, MessageData&) { static_cast<AudioListener&>(receiver).ApplyFilters(); }

void AudioSourceClassInit()
{
    RegisterMessageHandler(ClassID_AudioSource, kOnDidAddComponent, &AudioSourceDidAddComponent, 2);
}
void AudioListenerClassInit()
{
    RegisterMessageHandler(ClassID_AudioListener, kOnDidAddComponent, &AudioListenerDidAddComponent, 2);
}
} // namespace

void RegisterAudioBehaviourClasses()
{
    SetClassImplementation(ClassID_AudioListener, &AudioListener::ProduceInstance, int(sizeof(AudioListener)), &AudioListenerClassInit);
    SetClassImplementation(ClassID_AudioSource, &AudioSource::ProduceInstance, int(sizeof(AudioSource)), &AudioSourceClassInit);
    SetClassImplementation(ClassID_AudioBehaviour, &AudioBehaviour::ProduceInstance, int(sizeof(AudioBehaviour)));
}
