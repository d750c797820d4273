#include "Runtime/Audio/AudioFilters.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "Platform/Managed/Array.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/TolerantReadTransfer.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/Log.h"

namespace
{
const char* const kCustomFilterFile = "Runtime/Audio/AudioCustomFilter";

bool FiltersDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr;
}

float ClampField(float v, float lo, float hi) { return std::isnan(v) ? lo : (v < lo ? lo : (v > hi ? hi : v)); }

// Rows of the reverb preset table: Environment, EnvDiffusion, Room, RoomHF, DecayTime, DecayHFRatio,
// Reflections, ReflectionsDelay, Reverb, ReverbDelay, Diffusion, Density, Flags.
struct PresetRow
{
    int environment;
    float envDiffusion;
    int room, roomHF;
    float decayTime, decayHFRatio;
    int reflections;
    float reflectionsDelay;
    int reverb;
    float reverbDelay, diffusion, density;
    unsigned flags;
};
const PresetRow kPresetRows[27] = {
    {-1, 1, -10000, -10000, 1, 1, -2602, 0.007f, 200, 0.011f, 0, 0, 0x33f},
    {0, 1, -1000, -100, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 100, 100, 0x3f},
    {1, 1, -1000, -6000, 0.17f, 0.1f, -1204, 0.001f, 207, 0.002f, 100, 100, 0x3f},
    {2, 1, -1000, -454, 0.4f, 0.83f, -1646, 0.002f, 53, 0.003f, 100, 100, 0x3f},
    {3, 1, -1000, -1200, 1.49f, 0.54f, -370, 0.007f, 1030, 0.011f, 100, 60, 0x3f},
    {4, 1, -1000, -6000, 0.5f, 0.1f, -1376, 0.003f, -1104, 0.004f, 100, 100, 0x3f},
    {5, 1, -1000, -300, 2.31f, 0.64f, -711, 0.012f, 83, 0.017f, 100, 100, 0x3f},
    {6, 1, -1000, -476, 4.32f, 0.59f, -789, 0.02f, -289, 0.03f, 100, 100, 0x3f},
    {7, 1, -1000, -500, 3.92f, 0.7f, -1230, 0.02f, -2, 0.029f, 100, 100, 0x3f},
    {8, 1, -1000, 0, 2.91f, 1.3f, -602, 0.015f, -302, 0.022f, 100, 100, 0x1f},
    {9, 1, -1000, -698, 7.24f, 0.33f, -1166, 0.02f, 16, 0.03f, 100, 100, 0x3f},
    {10, 1, -1000, -1000, 10.05f, 0.23f, -602, 0.02f, 198, 0.03f, 100, 100, 0x3f},
    {11, 1, -1000, -4000, 0.3f, 0.1f, -1831, 0.002f, -1630, 0.03f, 100, 100, 0x3f},
    {12, 1, -1000, -300, 1.49f, 0.59f, -1219, 0.007f, 441, 0.011f, 100, 100, 0x3f},
    {13, 1, -1000, -237, 2.7f, 0.79f, -1214, 0.013f, 395, 0.02f, 100, 100, 0x3f},
    {14, 0.3f, -1000, -270, 1.49f, 0.86f, -1204, 0.007f, -4, 0.011f, 100, 100, 0x3f},
    {15, 0.3f, -1000, -3300, 1.49f, 0.54f, -2560, 0.162f, -229, 0.088f, 79, 100, 0x3f},
    {16, 0.5f, -1000, -800, 1.49f, 0.67f, -2273, 0.007f, -1691, 0.011f, 50, 100, 0x3f},
    {17, 0.27f, -1000, -2500, 1.49f, 0.21f, -2780, 0.3f, -1434, 0.1f, 27, 100, 0x1f},
    {18, 1, -1000, -1000, 1.49f, 0.83f, -10000, 0.061f, 500, 0.025f, 100, 100, 0x3f},
    {19, 0.21f, -1000, -2000, 1.49f, 0.5f, -2466, 0.179f, -1926, 0.1f, 21, 100, 0x3f},
    {20, 1, -1000, 0, 1.65f, 1.5f, -1363, 0.008f, -1153, 0.012f, 100, 100, 0x1f},
    {21, 0.8f, -1000, -1000, 2.81f, 0.14f, 429, 0.014f, 1023, 0.021f, 80, 60, 0x3f},
    {22, 1, -1000, -4000, 1.49f, 0.1f, -449, 0.007f, 1700, 0.011f, 100, 100, 0x3f},
    {23, 0.5f, -1000, 0, 8.39f, 1.39f, -115, 0.002f, 985, 0.03f, 100, 100, 0x1f},
    {24, 0.6f, -1000, -400, 17.23f, 0.56f, -1713, 0.02f, -613, 0.03f, 100, 100, 0x1f},
    {25, 0.5f, -1000, -151, 7.56f, 0.91f, -626, 0.02f, 774, 0.03f, 100, 100, 0x1f},
};

std::vector<FMOD_REVERB_PROPERTIES> BuildPresets()
{
    std::vector<FMOD_REVERB_PROPERTIES> presets(27);
    for (int i = 0; i < 27; ++i)
    {
        const PresetRow& r = kPresetRows[i];
        FMOD_REVERB_PROPERTIES& p = presets[size_t(i)];
        p.Instance = 0;
        p.Environment = r.environment;
        p.EnvDiffusion = r.envDiffusion;
        p.Room = r.room;
        p.RoomHF = r.roomHF;
        p.RoomLF = 0;
        p.DecayTime = r.decayTime;
        p.DecayHFRatio = r.decayHFRatio;
        p.DecayLFRatio = 1.0f;
        p.Reflections = r.reflections;
        p.ReflectionsDelay = r.reflectionsDelay;
        p.Reverb = r.reverb;
        p.ReverbDelay = r.reverbDelay;
        p.ModulationTime = i == 23 ? 1.18f : 0.25f;
        p.ModulationDepth = i == 23 ? 0.348f : (i == 25 ? 0.31f : 0.0f);
        p.HFReference = 5000;
        p.LFReference = 250;
        p.Diffusion = r.diffusion;
        p.Density = r.density;
        p.Flags = r.flags;
    }
    return presets;
}
} // namespace

const FMOD_REVERB_PROPERTIES& GetReverbPreset(int index)
{
    static const std::vector<FMOD_REVERB_PROPERTIES> presets = BuildPresets();
    return presets[size_t(index < 0 || index > 26 ? 0 : index)];
}

// ---- AudioFilter ---------------------------------------------------------------------------------

IMPLEMENT_ABSTRACT_OBJECT_CLASS(AudioFilter)

template<class TransferFunction>
void AudioFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)

void AudioFilter::CleanupBeforeDestroy()
{
    ReleaseDSP();
    Super::CleanupBeforeDestroy();
}

void AudioFilter::PostLoad(int mode)
{
    Super::PostLoad(mode);
    Update();
}

void AudioFilter::AddToManager()
{
    if (FiltersDisabled())
        return;
    CreateDSP();
    Update();
    if (m_DSP != nullptr)
        m_DSP->setBypass(false);
}

void AudioFilter::RemoveFromManager()
{
    if (m_DSP != nullptr)
        m_DSP->setBypass(true);
}

FMOD::DSP* AudioFilter::GetOrCreateDSP()
{
    if (FiltersDisabled())
        return nullptr;
    CreateDSP();
    return m_DSP;
}

void AudioFilter::CreateDSP()
{
    if (FiltersDisabled() || m_DSP != nullptr)
        return;
    if (GetAudioManager().GetFMODSystem()->createDSPByType(m_Type, &m_DSP) != FMOD_OK)
        m_DSP = nullptr;
    else
        m_DSP->setBypass(!GetEnabled());
}

void AudioFilter::ReleaseDSP()
{
    if (m_DSP != nullptr)
        m_DSP->release();
    m_DSP = nullptr;
}

#define AUDIO_FILTER_COMMON(Class, Type)                                                                             \
    IMPLEMENT_OBJECT_CLASS(Class)                                                                                     \
    Class::Class(int memLabel) : AudioFilter(memLabel, Type) { ResetFields(*this); }

namespace
{
void ResetFields(AudioChorusFilter& f)
{
    f.m_DryMix = 0.5f; f.m_WetMix1 = 0.5f; f.m_WetMix2 = 0.5f; f.m_WetMix3 = 0.5f; f.m_Delay = 40; f.m_Rate = 0.8f; f.m_Depth = 0.03f;
}
void ResetFields(AudioDistortionFilter& f) { f.m_DistortionLevel = 0.5f; }
void ResetFields(AudioEchoFilter& f)
{
    f.m_Delay = 500; f.m_DecayRatio = 0.5f; f.m_WetMix = 1.0f; f.m_DryMix = 1.0f;
}
void ResetFields(AudioHighPassFilter& f)
{
    f.m_CutoffFrequency = 5000; f.m_HighpassResonanceQ = 1.0f;
}
void ResetFields(AudioLowPassFilter& f) { f.m_LowpassResonanceQ = 1.0f; }
void ResetFields(AudioReverbFilter& f)
{
    f.m_DryLevel = 0; f.m_Room = 0; f.m_RoomHF = 0; f.m_RoomRolloff = 10; f.m_DecayTime = 1.0f; f.m_DecayHFRatio = 0.5f;
    f.m_ReflectionsLevel = -10000; f.m_ReverbLevel = 0; f.m_ReverbDelay = 0.04f; f.m_Diffusion = 100; f.m_Density = 100;
    f.m_HFReference = 5000; f.m_RoomLF = 0; f.m_LFReference = 250; f.m_ReflectionsDelay = 0; f.m_ReverbPreset = 27;
}

void Push(FMOD::DSP* dsp, std::initializer_list<std::pair<int, float>> parameters)
{
    if (dsp == nullptr)
        return;
    for (const auto& p : parameters)
        dsp->setParameter(p.first, p.second);
}
} // namespace

AUDIO_FILTER_COMMON(AudioChorusFilter, FMOD_DSP_TYPE_CHORUS)
template<class TransferFunction>
void AudioChorusFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryMix, "m_DryMix");
    transfer.Transfer(m_WetMix1, "m_WetMix1");
    transfer.Transfer(m_WetMix2, "m_WetMix2");
    transfer.Transfer(m_WetMix3, "m_WetMix3");
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_Rate, "m_Rate");
    transfer.Transfer(m_Depth, "m_Depth");
}
IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)
void AudioChorusFilter::ResetToDefaults()
{
    Super::ResetToDefaults();
    ResetFields(*this);
}
void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryMix = ClampField(m_DryMix, 0, 1);
    m_WetMix1 = ClampField(m_WetMix1, 0, 1);
    m_WetMix2 = ClampField(m_WetMix2, 0, 1);
    m_WetMix3 = ClampField(m_WetMix3, 0, 1);
    m_Delay = ClampField(m_Delay, 0.1f, 100);
    m_Rate = ClampField(m_Rate, 0, 20);
    m_Depth = ClampField(m_Depth, 0, 1);
}
void AudioChorusFilter::Update()
{
    Push(m_DSP, {{0, m_DryMix}, {1, m_WetMix1}, {2, m_WetMix2}, {3, m_WetMix3}, {4, m_Delay}, {5, m_Rate}, {6, m_Depth}});
}

AUDIO_FILTER_COMMON(AudioDistortionFilter, FMOD_DSP_TYPE_DISTORTION)
template<class TransferFunction>
void AudioDistortionFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
}
IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)
void AudioDistortionFilter::ResetToDefaults()
{
    Super::ResetToDefaults();
    ResetFields(*this);
}
void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DistortionLevel = ClampField(m_DistortionLevel, 0, 1);
}
void AudioDistortionFilter::Update() { Push(m_DSP, {{0, m_DistortionLevel}}); }

AUDIO_FILTER_COMMON(AudioEchoFilter, FMOD_DSP_TYPE_ECHO)
template<class TransferFunction>
void AudioEchoFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Delay, "m_Delay");
    transfer.Transfer(m_DecayRatio, "m_DecayRatio");
    transfer.Transfer(m_WetMix, "m_WetMix");
    transfer.Transfer(m_DryMix, "m_DryMix");
}
IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)
void AudioEchoFilter::ResetToDefaults()
{
    Super::ResetToDefaults();
    ResetFields(*this);
}
void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    int32_t delay = int32_t(m_Delay); // compared as signed
    m_Delay = uint32_t(delay < 10 ? 10 : (delay > 5000 ? 5000 : delay));
    m_DecayRatio = ClampField(m_DecayRatio, 0, 1);
    m_WetMix = ClampField(m_WetMix, 0, 1);
    m_DryMix = ClampField(m_DryMix, 0, 1);
}
void AudioEchoFilter::Update() { Push(m_DSP, {{0, float(m_Delay)}, {1, m_DecayRatio}, {3, m_DryMix}, {4, m_WetMix}}); }

AUDIO_FILTER_COMMON(AudioHighPassFilter, FMOD_DSP_TYPE_HIGHPASS)
template<class TransferFunction>
void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}
IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)
void AudioHighPassFilter::ResetToDefaults()
{
    Super::ResetToDefaults();
    ResetFields(*this);
}
void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_CutoffFrequency = ClampField(m_CutoffFrequency, 10, 22000);
    m_HighpassResonanceQ = ClampField(m_HighpassResonanceQ, 1, 10);
}
void AudioHighPassFilter::Update() { Push(m_DSP, {{0, m_CutoffFrequency}, {1, m_HighpassResonanceQ}}); }

AUDIO_FILTER_COMMON(AudioLowPassFilter, FMOD_DSP_TYPE_LOWPASS)
template<class TransferFunction>
void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    if constexpr (std::is_same_v<TransferFunction, TolerantReadTransfer>)
        if (transfer.IsOldVersion(2) || transfer.IsOldVersion(1))
            m_NeedsConversion = true;
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}
IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)
void AudioLowPassFilter::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_LowpassResonanceQ = 1.0f;
    m_NeedsConversion = false;
    m_LowpassLevelCustomCurve.GetKeys().clear();
    CheckConsistency();
}
void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_LowpassResonanceQ = ClampField(m_LowpassResonanceQ, 1, 10);
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
    {
        Keyframe key;
        key.time = 0;
        key.value = 0.77272725f;
        key.inSlope = key.outSlope = 0;
        m_LowpassLevelCustomCurve.AddKey(key);
    }
    m_LowpassLevelCustomCurve.InvalidateCache();
}
void AudioLowPassFilter::Update() { Push(m_DSP, {{1, m_LowpassResonanceQ}}); }
void AudioLowPassFilter::SetCutoffFrequency(float hz)
{
    if (m_DSP != nullptr)
        m_DSP->setParameter(0, hz);
}
void AudioLowPassFilter::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (!m_NeedsConversion || GetGameObjectPtr() == nullptr)
        return;
    Zorvo::GameObject& go = GetGameObject();
    for (int i = 0; i < go.GetComponentCount(); ++i)
        if (AudioSource* source = dynamic_object_cast<AudioSource>(&go.GetComponentAtIndex(i)))
        {
            float maxDistance = source->GetMaxDistance();
            if (maxDistance > 0)
            {
                float f = 1.0f / maxDistance;
                for (int k = 0; k < m_LowpassLevelCustomCurve.GetKeyCount(); ++k)
                {
                    Keyframe& key = m_LowpassLevelCustomCurve.GetKey(k);
                    key.time *= f;
                    key.inSlope /= f;
                    key.outSlope /= f;
                }
                m_LowpassLevelCustomCurve.InvalidateCache();
            }
            break;
        }
    m_NeedsConversion = false;
}

AUDIO_FILTER_COMMON(AudioReverbFilter, FMOD_DSP_TYPE_SFXREVERB)
template<class TransferFunction>
void AudioReverbFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DryLevel, "m_DryLevel");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
    transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
}
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)
void AudioReverbFilter::ResetToDefaults()
{
    Super::ResetToDefaults();
    ResetFields(*this);
}
void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    m_DryLevel = ClampField(m_DryLevel, -10000, 0);
    m_Room = ClampField(m_Room, -10000, 0);
    m_RoomHF = ClampField(m_RoomHF, -10000, 0);
    m_RoomRolloff = ClampField(m_RoomRolloff, 0, 10);
    m_DecayTime = ClampField(m_DecayTime, 0.1f, 20);
    m_DecayHFRatio = ClampField(m_DecayHFRatio, 0.1f, 2);
    m_ReflectionsLevel = ClampField(m_ReflectionsLevel, -10000, 1000);
    m_ReverbLevel = ClampField(m_ReverbLevel, -10000, 2000);
    m_ReverbDelay = ClampField(m_ReverbDelay, 0, 0.1f);
    m_Diffusion = ClampField(m_Diffusion, 0, 100);
    m_Density = ClampField(m_Density, 0, 100);
    m_HFReference = ClampField(m_HFReference, 20, 20000);
    m_RoomLF = ClampField(m_RoomLF, -10000, 0);
    m_LFReference = ClampField(m_LFReference, 20, 10000);
}
void AudioReverbFilter::ApplyPreset()
{
    if (m_ReverbPreset < 0 || m_ReverbPreset > 26)
        return;
    const FMOD_REVERB_PROPERTIES& p = GetReverbPreset(m_ReverbPreset);
    m_Room = float(p.Room);
    m_RoomHF = float(p.RoomHF);
    m_RoomLF = float(p.RoomLF);
    m_DecayTime = p.DecayTime;
    m_DecayHFRatio = p.DecayHFRatio;
    m_ReflectionsLevel = float(p.Reflections);
    m_ReverbLevel = float(p.Reverb);
    m_ReverbDelay = p.ReverbDelay;
    m_HFReference = p.HFReference;
    m_LFReference = p.LFReference;
    m_Diffusion = p.Diffusion;
    m_Density = p.Density;
}
void AudioReverbFilter::Update()
{
    ApplyPreset();
    Push(m_DSP, {{0, m_DryLevel}, {1, m_Room}, {2, m_RoomHF}, {3, m_DecayTime}, {4, m_DecayHFRatio}, {5, m_ReflectionsLevel},
                 {6, m_ReflectionsDelay}, {7, m_ReverbLevel}, {8, m_ReverbDelay}, {9, m_Diffusion}, {10, m_Density},
                 {11, m_HFReference}, {12, m_RoomLF}, {13, m_LFReference}});
}

// ---- Script sample buffers -------------------------------------------------------------------------

System::Ref<System::Object> NewScriptFloatArray(unsigned length)
{
    return System::Ref<System::Object>(System::Array<float>::New(int32_t(length)).Get());
}

unsigned ScriptFloatArrayLength(System::Object* array)
{
    return array != nullptr ? unsigned(static_cast<System::Array<float>*>(array)->GetLength()) : 0;
}

float* ScriptFloatArrayData(System::Object* array)
{
    return array != nullptr ? static_cast<System::Array<float>*>(array)->Data() : nullptr;
}

ScriptSampleBuffers& GetScriptSampleBuffers()
{
    static ScriptSampleBuffers buffers;
    return buffers;
}

void ScriptSampleBuffers::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || manager->IsAudioDisabled() || manager->GetFMODSystem() == nullptr)
        return;
    std::lock_guard<std::mutex> filterLock(filterMutex);
    std::lock_guard<std::mutex> readerLock(readerMutex);
    unsigned length = 0;
    int buffers = 0, outputs = 0, inputs = 0;
    manager->GetFMODSystem()->getDSPBufferSize(&length, &buffers);
    manager->GetFMODSystem()->getSoftwareFormat(nullptr, nullptr, &outputs, &inputs, nullptr, nullptr);
    reader = NewScriptFloatArray(4096);
    filter = NewScriptFloatArray(length * unsigned(std::max(outputs, inputs)));
}

System::Object* ScriptSampleBuffers::GetReaderArray(unsigned length)
{
    if (reader.Get() != nullptr && ScriptFloatArrayLength(reader.Get()) == length)
        return reader.Get();
    return nullptr;
}

System::Object* ScriptSampleBuffers::GetFilterArray(unsigned length)
{
    if (filter.Get() != nullptr && ScriptFloatArrayLength(filter.Get()) == length)
        return filter.Get();
    return nullptr;
}

// ---- Script filters --------------------------------------------------------------------------------

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* owner) : behaviour(owner) { Init(); }

AudioCustomFilter::~AudioCustomFilter() { Cleanup(); }

void AudioCustomFilter::Init()
{
    if (FiltersDisabled() || m_DSP != nullptr)
        return;
    FMOD_DSP_DESCRIPTION description{};
    description.read = &AudioCustomFilter::ReadCallback;
    description.userdata = this;
    FMOD_CHECK_TEXT(kCustomFilterFile, GetAudioManager().GetFMODSystem()->createDSP(&description, &m_DSP),
                    "GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP)");
    if (m_DSP != nullptr)
        m_DSP->setBypass(true);
}

void AudioCustomFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
    if (audioSource != nullptr)
        audioSource->Stop();
    FMOD_CHECK_TEXT(kCustomFilterFile, m_DSP->release(), "m_DSP->release()");
    m_DSP = nullptr;
    audioSource = nullptr;
    audioListener = nullptr;
}

FMOD::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

FMOD_RESULT F_CALLBACK AudioCustomFilter::ReadCallback(FMOD_DSP_STATE* state, float* in, float* out, unsigned length, int inChannels, int)
{
    void* data = nullptr;
    reinterpret_cast<FMOD::DSP*>(state->instance)->getUserData(&data);
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(data);
    unsigned n = length * unsigned(inChannels);
    // A filter whose behaviour is disabled (or gone) passes its input on.
    if (filter == nullptr || filter->behaviour == nullptr || !filter->behaviour->GetEnabled())
    {
        std::memcpy(out, in, sizeof(float) * n);
        return FMOD_OK;
    }
    filter->inCallback = 1;
    ScriptSampleBuffers& buffers = GetScriptSampleBuffers();
    std::lock_guard<std::mutex> lock(buffers.filterMutex);
    System::Ref<System::Object> array(buffers.GetFilterArray(n));
    if (array.Get() == nullptr)
        array = NewScriptFloatArray(n);
    std::memcpy(ScriptFloatArrayData(array.Get()), in, sizeof(float) * n);
    bool passed = false;
    MonoBehaviour* behaviour = filter->behaviour;
    ScriptingMethod method = behaviour->GetScriptCache() != nullptr ? behaviour->GetScriptCache()->methods[kSlotOnAudioFilterRead] : nullptr;
    if (method != nullptr && behaviour->GetInstance() != nullptr)
    {
        ScriptingInvocation invocation(method, behaviour->GetInstance());
        invocation.logContextInstanceID = behaviour->GetInstanceID();
        invocation.AddArray(array.Get());
        invocation.AddInt(inChannels);
        System::Ref<System::Exception> exception;
        invocation.Invoke(&exception);
        if (exception.Get() == nullptr)
        {
            std::memcpy(out, ScriptFloatArrayData(array.Get()), sizeof(float) * n);
            passed = true;
        }
    }
    // A script that raised, or nothing to run: the block passes through unchanged.
    if (!passed)
        std::memcpy(out, in, sizeof(float) * n);
    filter->inCallback = 0;
    return FMOD_OK;
}

AudioCustomFilter* CustomFilterOfDSP(FMOD::DSP* dsp)
{
    if (dsp == nullptr)
        return nullptr;
    void* data = nullptr;
    if (dsp->getUserData(&data) != FMOD_OK || data == nullptr)
        return nullptr;
    FMOD_DSP_TYPE type = 0;
    dsp->getType(&type);
    if (type != 0)
        return nullptr;
    char name[32] = {};
    dsp->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    // Script filter units are the nameless user units whose data is their filter.
    if (name[0] != 0)
        return nullptr;
    return static_cast<AudioCustomFilter*>(data);
}

FMOD::DSP* FilterDSPOfComponent(Zorvo::Component& component, bool createScriptDSP)
{
    if (AudioFilter* filter = dynamic_object_cast<AudioFilter>(&component))
        return filter->GetOrCreateDSP();
    if (MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(&component))
        return createScriptDSP ? behaviour->GetOrCreateDSP() : behaviour->GetDSP();
    return nullptr;
}

std::vector<FMOD::DSP*> GetFilterDSPsOf(Zorvo::GameObject& gameObject, bool createScriptDSPs)
{
    std::vector<FMOD::DSP*> dsps;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (FMOD::DSP* dsp = FilterDSPOfComponent(gameObject.GetComponentAtIndex(i), createScriptDSPs))
            dsps.push_back(dsp);
    return dsps;
}

void SetBuiltinFiltersActive(Zorvo::GameObject& gameObject, bool active)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (AudioFilter* filter = dynamic_object_cast<AudioFilter>(&gameObject.GetComponentAtIndex(i)))
            if (FMOD::DSP* dsp = filter->GetOrCreateDSP())
                dsp->setActive(active);
}

void ReleaseFilterDSPs(Zorvo::GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (AudioFilter* filter = dynamic_object_cast<AudioFilter>(&gameObject.GetComponentAtIndex(i)))
            filter->ReleaseDSP();
}

void ReleaseAllFilterDSPs(Zorvo::GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Zorvo::Component& component = gameObject.GetComponentAtIndex(i);
        if (AudioFilter* filter = dynamic_object_cast<AudioFilter>(&component))
            filter->ReleaseDSP();
        else if (MonoBehaviour* behaviour = dynamic_object_cast<MonoBehaviour>(&component))
            if (AudioCustomFilter* custom = behaviour->GetAudioCustomFilter())
                custom->Cleanup();
    }
}

AudioLowPassFilter* FindLowPassFilter(Zorvo::GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (AudioLowPassFilter* filter = dynamic_object_cast<AudioLowPassFilter>(&gameObject.GetComponentAtIndex(i)))
            return filter;
    return nullptr;
}

void SaveCustomFilterBypassState(MonoBehaviour& behaviour)
{
    FMOD::DSP* dsp = behaviour.GetDSP();
    if (dsp == nullptr)
        return;
    AudioCustomFilter* filter = nullptr;
    if (FMOD_CHECK_TEXT("Runtime/Audio/AudioManager", dsp->getUserData(reinterpret_cast<void**>(&filter)),
                        "result = dsp->getUserData((void**)&customFilter)") &&
        filter != nullptr)
        FMOD_CHECK_TEXT("Runtime/Audio/AudioManager", dsp->getBypass(&filter->m_SavedBypassState),
                        "result = dsp->getBypass(&customFilter->m_SavedBypassState)");
}

void RestoreCustomFilterBypassState(MonoBehaviour& behaviour)
{
    FMOD::DSP* dsp = behaviour.GetOrCreateDSP();
    if (dsp == nullptr)
        return;
    AudioCustomFilter* filter = behaviour.GetAudioCustomFilter();
    if (filter != nullptr)
        FMOD_CHECK_TEXT("Runtime/Audio/AudioManager", dsp->setBypass(filter->m_SavedBypassState),
                        "dsp->setBypass(customFilter->m_SavedBypassState)");
    else
        FMOD_CHECK_TEXT("Runtime/Audio/AudioManager", dsp->setBypass(!behaviour.GetEnabled()), "dsp->setBypass(!behaviour->GetEnabled())");
}

// ---- Reverb zone -----------------------------------------------------------------------------------

IMPLEMENT_OBJECT_CLASS(AudioReverbZone)

AudioReverbZone::AudioReverbZone(int memLabel) : Behaviour(memLabel), m_ZoneNode(this) { LoadPresetProperties(); }

template<class TransferFunction>
void AudioReverbZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_MinDistance, "m_MinDistance");
    transfer.Transfer(m_MaxDistance, "m_MaxDistance");
    transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    transfer.Transfer(m_Room, "m_Room");
    transfer.Transfer(m_RoomHF, "m_RoomHF");
    transfer.Transfer(m_DecayTime, "m_DecayTime");
    transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
    transfer.Transfer(m_Reflections, "m_Reflections");
    transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
    transfer.Transfer(m_Reverb, "m_Reverb");
    transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
    transfer.Transfer(m_HFReference, "m_HFReference");
    transfer.Transfer(m_RoomRolloffFactor, "m_RoomRolloffFactor");
    transfer.Transfer(m_Diffusion, "m_Diffusion");
    transfer.Transfer(m_Density, "m_Density");
    transfer.Transfer(m_LFReference, "m_LFReference");
    transfer.Transfer(m_RoomLF, "m_RoomLF");
}
IMPLEMENT_OBJECT_SERIALIZE(AudioReverbZone)

FMOD_REVERB_PROPERTIES AudioReverbZone::GetReverbProperties(int preset) const
{
    if (preset >= 0 && preset <= 26)
        return GetReverbPreset(preset);
    FMOD_REVERB_PROPERTIES p = GetReverbPreset(0);
    p.Room = m_Room;
    p.RoomHF = m_RoomHF;
    p.RoomLF = m_RoomLF;
    p.DecayTime = m_DecayTime;
    p.DecayHFRatio = m_DecayHFRatio;
    p.Reflections = m_Reflections;
    p.ReflectionsDelay = m_ReflectionsDelay;
    p.Reverb = m_Reverb;
    p.ReverbDelay = m_ReverbDelay;
    p.HFReference = m_HFReference;
    p.LFReference = m_LFReference;
    p.Diffusion = m_Diffusion;
    p.Density = m_Density;
    return p;
}

void AudioReverbZone::LoadPresetProperties()
{
    FMOD_REVERB_PROPERTIES p = GetReverbProperties(m_ReverbPreset);
    m_Room = p.Room;
    m_RoomHF = p.RoomHF;
    m_RoomLF = p.RoomLF;
    m_DecayTime = p.DecayTime;
    m_DecayHFRatio = p.DecayHFRatio;
    m_Reflections = p.Reflections;
    m_ReflectionsDelay = p.ReflectionsDelay;
    m_Reverb = p.Reverb;
    m_ReverbDelay = p.ReverbDelay;
    m_HFReference = p.HFReference;
    m_LFReference = p.LFReference;
    m_Diffusion = p.Diffusion;
    m_Density = p.Density;
    m_RoomRolloffFactor = 0;
}

void AudioReverbZone::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_MinDistance = 10;
    m_MaxDistance = 15;
    m_ReverbPreset = 1;
    LoadPresetProperties();
}

void AudioReverbZone::CheckConsistency()
{
    Super::CheckConsistency();
    if (!(m_MinDistance >= 0))
        m_MinDistance = 0;
    if (!(m_MaxDistance >= m_MinDistance))
        m_MaxDistance = m_MinDistance;
    auto clampi = [](int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
    m_Room = clampi(m_Room, -10000, 0);
    m_RoomHF = clampi(m_RoomHF, -10000, 0);
    m_RoomLF = clampi(m_RoomLF, -10000, 0);
    m_DecayTime = ClampField(m_DecayTime, 0.1f, 20);
    m_DecayHFRatio = ClampField(m_DecayHFRatio, 0.1f, 2);
    m_Reflections = clampi(m_Reflections, -10000, 1000);
    m_ReflectionsDelay = ClampField(m_ReflectionsDelay, 0, 0.3f);
    m_Reverb = clampi(m_Reverb, -10000, 2000);
    m_ReverbDelay = ClampField(m_ReverbDelay, 0, 0.1f);
    m_HFReference = ClampField(m_HFReference, 1000, 20000);
    m_LFReference = ClampField(m_LFReference, 20, 1000);
    m_RoomRolloffFactor = ClampField(m_RoomRolloffFactor, 0, 10);
    m_Diffusion = ClampField(m_Diffusion, 0, 100);
    m_Density = ClampField(m_Density, 0, 100);
}

void AudioReverbZone::PostLoad(int mode)
{
    Super::PostLoad(mode);
    LoadPresetProperties();
    Apply();
}

void AudioReverbZone::AddToManager()
{
    Init();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddAudioReverbZone(this);
}

void AudioReverbZone::RemoveFromManager()
{
    if (m_FMODReverb != nullptr)
        m_FMODReverb->setActive(false);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioReverbZone(this);
}

void AudioReverbZone::Init()
{
    if (FiltersDisabled())
        return;
    FMOD::System* system = GetAudioManager().GetFMODSystem();
    if (m_FMODReverb == nullptr)
    {
        FMOD_RESULT r = system->createReverb(&m_FMODReverb);
        if (r != FMOD_OK)
        {
            ErrorString(FMOD_ErrorString(r));
            m_FMODReverb = nullptr;
        }
    }
    if (m_FMODReverb != nullptr)
        m_FMODReverb->setActive(true);
    GetAudioManager().RerouteGlobalReverb();
    Apply();
    system->update();
}

namespace
{
FMOD_VECTOR ZonePosition(const Zorvo::Component& zone)
{
    Transform* t = zone.GetGameObjectPtr() != nullptr ? static_cast<Transform*>(zone.GetGameObject().GetTransform()) : nullptr;
    Vector3f p = t != nullptr ? t->GetPosition() : Vector3f(0, 0, 0);
    return FMOD_VECTOR{p.x, p.y, p.z};
}
} // namespace

void AudioReverbZone::Apply()
{
    if (m_FMODReverb == nullptr)
        return;
    FMOD_VECTOR position = ZonePosition(*this);
    m_FMODReverb->set3DAttributes(&position, m_MinDistance, m_MaxDistance);
    FMOD_REVERB_PROPERTIES properties = GetReverbProperties(m_ReverbPreset);
    m_FMODReverb->setProperties(&properties);
}

void AudioReverbZone::Update()
{
    if (FiltersDisabled() || m_FMODReverb == nullptr)
        return;
    FMOD_VECTOR position = ZonePosition(*this);
    m_FMODReverb->set3DAttributes(&position, m_MinDistance, m_MaxDistance);
}

void AudioReverbZone::ReleaseReverb()
{
    if (m_FMODReverb != nullptr)
        m_FMODReverb->release();
    m_FMODReverb = nullptr;
}

void AudioReverbZone::CleanupBeforeDestroy()
{
    ReleaseReverb();
    if (m_ZoneNode.IsLinked())
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RemoveAudioReverbZone(this);
    Super::CleanupBeforeDestroy();
}

void RegisterAudioFilterClasses()
{
    SetClassImplementation(ClassID_AudioReverbFilter, &AudioReverbFilter::ProduceInstance, int(sizeof(AudioReverbFilter)));
    SetClassImplementation(ClassID_AudioHighPassFilter, &AudioHighPassFilter::ProduceInstance, int(sizeof(AudioHighPassFilter)));
    SetClassImplementation(ClassID_AudioChorusFilter, &AudioChorusFilter::ProduceInstance, int(sizeof(AudioChorusFilter)));
    SetClassImplementation(ClassID_AudioReverbZone, &AudioReverbZone::ProduceInstance, int(sizeof(AudioReverbZone)));
    SetClassImplementation(ClassID_AudioEchoFilter, &AudioEchoFilter::ProduceInstance, int(sizeof(AudioEchoFilter)));
    SetClassImplementation(ClassID_AudioLowPassFilter, &AudioLowPassFilter::ProduceInstance, int(sizeof(AudioLowPassFilter)));
    SetClassImplementation(ClassID_AudioDistortionFilter, &AudioDistortionFilter::ProduceInstance, int(sizeof(AudioDistortionFilter)));
    SetClassImplementation(ClassID_AudioFilter, &AudioFilter::ProduceInstance, int(sizeof(AudioFilter)));
}
