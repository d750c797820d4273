#include "Runtime/Audio/AudioManager.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilters.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/SoundManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Memory/MemoryManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/SettingsTransferFlags.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/Log.h"

namespace
{
const char* const kAudioManagerFile = "Runtime/Audio/AudioManager";
AudioHostState gHostState{};
AudioConfigurationChangedHook gConfigurationChangedHook = nullptr;
AudioSessionSettingsQuery gSessionSettings = nullptr;

template<class T>
T ClampValue(T v, T lo, T hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

uint64_t ClockOf(FMOD::System* system)
{
    unsigned hi = 0, lo = 0;
    if (system == nullptr || system->getDSPClock(&hi, &lo) != FMOD_OK)
        return 0;
    return uint64_t(hi) << 32 | lo;
}

// ---- Engine callbacks ----------------------------------------------------------------------------

void* F_CALLBACK FMODMemoryAlloc(unsigned int size, FMOD_MEMORY_TYPE type, const char*)
{
    int label = (type & 0xFFFF) == 1 || (type & 0xFFFF) == 2 ? kMemAudioData
                : (type & 0xFFFF) == 4                       ? kMemAudioData
                : (type & 0xFFFF) == 8                       ? kMemAudioProcessing
                                                             : kMemAudio;
    return ZORVO_MALLOC_ALIGNED(label, size, 16);
}

void* F_CALLBACK FMODMemoryRealloc(void* pointer, unsigned int size, FMOD_MEMORY_TYPE type, const char*)
{
    return ZORVO_REALLOC_ALIGNED(kMemAudio, pointer, size, 16);
}

void F_CALLBACK FMODMemoryFree(void* pointer, FMOD_MEMORY_TYPE, const char*) { ZORVO_FREE(kMemAudio, pointer); }

struct FMODFileHandle
{
    EngineFile file;
    uint64_t position = 0;
};

FMOD_RESULT F_CALLBACK FMODFileOpen(const char* name, int, unsigned int* filesize, void** handle, void** userdata)
{
    FMODFileHandle* accessor = new (std::nothrow) FMODFileHandle();
    if (accessor == nullptr)
        return FMOD_ERR_MEMORY;
    std::string path = PathToAbsolutePath(name != nullptr ? name : "");
    if (!accessor->file.OpenPath(path, 0, 0))
    {
        delete accessor;
        return FMOD_ERR_FILE_NOTFOUND;
    }
    uint64_t size = GetFileLength(path);
    if (filesize != nullptr)
        *filesize = unsigned(std::min<uint64_t>(size, 0xFFFFFFFFu));
    *handle = accessor;
    if (userdata != nullptr)
        *userdata = nullptr;
    return FMOD_OK;
}

FMOD_RESULT F_CALLBACK FMODFileClose(void* handle, void*)
{
    FMODFileHandle* accessor = static_cast<FMODFileHandle*>(handle);
    if (accessor == nullptr)
        return FMOD_ERR_FILE_BAD;
    bool ok = accessor->file.Close();
    delete accessor;
    return ok ? FMOD_OK : FMOD_ERR_FILE_BAD;
}

FMOD_RESULT F_CALLBACK FMODFileRead(void* handle, void* buffer, unsigned int bytes, unsigned int* bytesRead, void*)
{
    FMODFileHandle* accessor = static_cast<FMODFileHandle*>(handle);
    if (accessor == nullptr)
        return FMOD_ERR_INTERNAL;
    uint64_t got = accessor->file.ReadAt(accessor->position, buffer, bytes);
    accessor->position += got;
    if (bytesRead != nullptr)
        *bytesRead = unsigned(got);
    return got < bytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT F_CALLBACK FMODFileSeek(void* handle, unsigned int position, void*)
{
    FMODFileHandle* accessor = static_cast<FMODFileHandle*>(handle);
    if (accessor == nullptr)
        return FMOD_ERR_INTERNAL;
    accessor->position = position;
    return FMOD_OK;
}

FMOD_RESULT F_CALLBACK FMODSystemCallback(FMOD_SYSTEM* fmodSystem, FMOD_SYSTEM_CALLBACKTYPE type, void*, void*)
{
    if (type != FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        return FMOD_OK;
    FMOD::System* system = reinterpret_cast<FMOD::System*>(fmodSystem);
    int drivers = 0;
    FMOD_RESULT r = system->getNumDrivers(&drivers);
    if (r != FMOD_OK)
        return r;
    if (drivers == 0)
        return FMOD_OK;
    r = system->setDriver(0);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RequestConfigurationChanged(true);
    if (r == FMOD_OK)
        return FMOD_OK;
    WarningString(Format("Default audio device was changed, but the audio system failed to initialize it (%s). Attempting to reset "
                         "sound system.",
                         FMOD_ErrorString(r)));
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RequestReset();
    return r;
}

FMOD_RESULT F_CALLBACK MasterDSPProcess(FMOD_DSP_STATE*, float* in, float* out, unsigned int length, int inChannels, int)
{
    gHostState.dspClock += length;
    std::memcpy(out, in, sizeof(float) * length * unsigned(inChannels));
    return FMOD_OK;
}

std::string FMODDebugLevel()
{
    std::vector<std::string> values = GetArgumentValues("fmoddebuglevel");
    return values.empty() ? std::string() : values[0];
}
} // namespace

AudioHostState& GetAudioHostState() { return gHostState; }
void SetAudioConfigurationChangedHook(AudioConfigurationChangedHook hook) { gConfigurationChangedHook = hook; }
void SetAudioSessionSettingsQuery(AudioSessionSettingsQuery query) { gSessionSettings = query; }

IMPLEMENT_OBJECT_CLASS(AudioManager)

AudioManager::AudioManager(int memLabel)
    : GlobalGameManager(memLabel),
      m_Volume(1.0f),
      m_RolloffScale(1.0f),
      m_DopplerFactor(1.0f),
      m_DefaultSpeakerMode(2),
      m_SampleRate(0),
      m_DSPBufferSize(0),
      m_VirtualVoiceCount(512),
      m_RealVoiceCount(32),
      m_DisableAudio(false),
      m_FMODSystem(nullptr),
      m_ChannelGroup_FMODMaster(nullptr),
      m_ChannelGroup_FX_IgnoreVolume(nullptr),
      m_ChannelGroup_FX_UseVolume(nullptr),
      m_ChannelGroup_NoFX_IgnoreVolume(nullptr),
      m_ChannelGroup_NoFX_UseVolume(nullptr),
      m_MasterDSP(nullptr),
      m_ListenerVolume(1.0f),
      m_ListenerPaused(false),
      m_PlayerPaused(false),
      m_PausedDSPTicks(0),
      m_PauseStartDSPClock(0),
      m_DriverCaps(0),
      m_DriverSpeakerMode(2),
      m_ActiveSpeakerMode(2),
      m_ActiveSampleRate(0),
      m_ActiveDSPBufferSize(0),
      m_ActiveVirtualVoiceCount(512),
      m_ActiveRealVoiceCount(32),
      m_LastFMODErrorResult(0),
      m_ConfigurationChangedPending(false),
      m_DeviceWasChanged(false),
      m_ResetRequested(false),
      m_ConfigurationChangedDepth(0)
{
}

AudioManager::~AudioManager() {}

template<class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Volume, "m_Volume", kSimpleEditorMask);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.Transfer(m_DefaultSpeakerMode, "Default Speaker Mode");
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    transfer.Transfer(m_VirtualVoiceCount, "m_VirtualVoiceCount");
    transfer.Transfer(m_RealVoiceCount, "m_RealVoiceCount");
    transfer.Transfer(m_SpatializerPlugin, "m_SpatializerPlugin");
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");
    transfer.Align();
}
IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

void AudioManager::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Volume = 1.0f;
    m_RolloffScale = 1.0f;
    m_DopplerFactor = 1.0f;
    m_DefaultSpeakerMode = 2;
    m_SampleRate = 0;
    m_DSPBufferSize = 0;
    m_VirtualVoiceCount = 512;
    m_RealVoiceCount = 32;
    m_SpatializerPlugin.clear();
    m_DisableAudio = false;
}

void AudioManager::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::isnan(m_Volume) ? 0.0f : ClampValue(m_Volume, 0.0f, 1.0f);
    m_RolloffScale = std::isnan(m_RolloffScale) ? 0.0f : ClampValue(m_RolloffScale, 0.0f, 10.0f);
    m_DopplerFactor = std::isnan(m_DopplerFactor) ? 0.0f : ClampValue(m_DopplerFactor, 0.0f, 10.0f);
    m_DefaultSpeakerMode = ClampValue(m_DefaultSpeakerMode, 1, 7);
    m_SampleRate = ClampValue(m_SampleRate, 0, 96000);
    m_DSPBufferSize = ClampValue(m_DSPBufferSize, 0, 8192);
    m_VirtualVoiceCount = ClampValue(m_VirtualVoiceCount, 1, 4095);
    m_RealVoiceCount = ClampValue(m_RealVoiceCount, 1, 255);
}

void AudioManager::SetVolume(float volume)
{
    m_Volume = std::isnan(volume) ? 0.0f : ClampValue(volume, 0.0f, 1.0f);
    m_ListenerVolume = m_Volume;
    if (m_ChannelGroup_FX_UseVolume != nullptr)
        m_ChannelGroup_FX_UseVolume->setVolume(m_ListenerVolume);
    if (m_ChannelGroup_NoFX_UseVolume != nullptr)
        m_ChannelGroup_NoFX_UseVolume->setVolume(m_ListenerVolume);
}

void AudioManager::SetSetting(int index, int value)
{
    switch (index)
    {
    case 4: m_DefaultSpeakerMode = value; break;
    case 5: m_SampleRate = value; break;
    case 6: m_DSPBufferSize = value; break;
    case 7: m_VirtualVoiceCount = value; break;
    case 8: m_RealVoiceCount = value; break;
    default: break;
    }
}

void AudioManager::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (m_DisableAudio)
        return;
    if (m_FMODSystem == nullptr)
    {
        StartAudioEngine();
        m_ListenerPaused = false;
        if (m_FMODSystem == nullptr)
            return;
    }
    if (m_DefaultSpeakerMode != m_ActiveSpeakerMode || m_SampleRate != m_ActiveSampleRate || m_DSPBufferSize != m_ActiveDSPBufferSize ||
        m_VirtualVoiceCount != m_ActiveVirtualVoiceCount || m_RealVoiceCount != m_ActiveRealVoiceCount)
    {
        RestartAudioEngine();
        if (m_FMODSystem == nullptr)
            return;
    }
    SetVolume(m_Volume);
    m_FMODSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

bool AudioManager::CheckFMODResult(FMOD_RESULT result, const char* message)
{
    if (result == FMOD_OK)
        return true;
    m_LastErrorString = FMOD_ErrorString(result);
    m_LastFMODErrorResult = result;
    LogMessage((std::string(message) + m_LastErrorString).c_str(), 0, kAudioManagerFile, 0, kModeError, 0);
    return false;
}

bool AudioManager::StartAudioEngine()
{
    if (m_DisableAudio)
        return false;
    std::string level = FMODDebugLevel();
    FMOD::Debug_SetLevel(unsigned(std::atoi(level.c_str())));
    if (m_FMODSystem == nullptr)
    {
        FMOD::Memory_Initialize(nullptr, 0, &FMODMemoryAlloc, &FMODMemoryRealloc, &FMODMemoryFree, -1);
        if (!CheckFMODResult(FMOD::System_Create(&m_FMODSystem), "FMOD failed to initialize ... "))
        {
            m_FMODSystem = nullptr;
            return false;
        }
        m_FMODSystem->setFileSystem(&FMODFileOpen, &FMODFileClose, &FMODFileRead, &FMODFileSeek, nullptr, nullptr, -1);
    }
    if (!ConfigureOutput())
        return false;
    if (!CheckFMODResult(m_FMODSystem->setStreamBufferSize(64000, FMOD_TIMEUNIT_RAWBYTES), "FMOD failed to initialize ... "))
        return false;
    if (!CheckFMODResult(m_FMODSystem->setCallback(&FMODSystemCallback), "FMOD failed to setup system callbacks ... "))
        return false;
    if (!CheckFMODResult(m_FMODSystem->set3DRolloffCallback(&AudioSource::RolloffCallback), "FMOD failed to setup channel callbacks ... "))
        return false;
    if (!CheckFMODResult(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster), "FMOD failed to setup channel groups ... "))
        return false;
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    gHostState.sampleRate = rate;
    gHostState.dspBufferSize = m_DSPBufferSize;
    gHostState.dspClock = ClockOf(m_FMODSystem);
    // The master clock unit counts the frames the engine mixes.
    FMOD_DSP_DESCRIPTION master{};
    std::strncpy(master.name, "MasterDSP", sizeof(master.name) - 1);
    master.read = &MasterDSPProcess;
    master.userdata = &gHostState;
    if (m_FMODSystem->createDSP(&master, &m_MasterDSP) == FMOD_OK)
        FMOD_CHECK_TEXT(kAudioManagerFile, m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, nullptr),
                        "m_ChannelGroup_FMODMaster->addDSP(m_MasterDSP, NULL)");
    const char* message = "FMOD failed to setup channel groups ... ";
    if (!CheckFMODResult(m_FMODSystem->createChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVolume), message) ||
        !CheckFMODResult(m_FMODSystem->createChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVolume), message) ||
        !CheckFMODResult(m_FMODSystem->createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVolume), message) ||
        !CheckFMODResult(m_FMODSystem->createChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVolume), message) ||
        !CheckFMODResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume), message) ||
        !CheckFMODResult(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume), message) ||
        !CheckFMODResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume), message) ||
        !CheckFMODResult(m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume), message))
        return false;
    RerouteGlobalReverb();
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    m_ActiveSampleRate = m_SampleRate;
    m_ActiveDSPBufferSize = m_DSPBufferSize;
    m_ActiveVirtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveRealVoiceCount = m_RealVoiceCount;
    m_SoundManager.reset(new SoundManager());
    return true;
}

bool AudioManager::ConfigureOutput()
{
    int drivers = 0;
    if (!CheckFMODResult(m_FMODSystem->getNumDrivers(&drivers), "FMOD failed to get number of drivers ... "))
        return false;
    if (drivers == 0 && !CheckFMODResult(m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND), "FMOD failed to initialize nosound device ... "))
        return false;
    int driver = 0;
    m_FMODSystem->getDriver(&driver);
    FMOD_SPEAKERMODE driverMode = 2;
    if (!CheckFMODResult(m_FMODSystem->getDriverCaps(driver, &m_DriverCaps, nullptr, &driverMode), "FMOD failed to get driver capabilities ... "))
        return false;
    m_DriverSpeakerMode = driverMode;
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    m_ActiveSampleRate = m_SampleRate;
    m_ActiveDSPBufferSize = m_DSPBufferSize;
    m_ActiveVirtualVoiceCount = m_VirtualVoiceCount;
    m_ActiveRealVoiceCount = m_RealVoiceCount;
    if (m_DriverSpeakerMode < m_DefaultSpeakerMode && m_DefaultSpeakerMode != 7)
        m_ActiveSpeakerMode = m_DriverSpeakerMode;
    // The audio session of this platform is the output device itself: the two player settings only
    // decide whether recording is prepared, which the capture devices need nothing for here.
    AudioSessionSettings session = gSessionSettings != nullptr ? gSessionSettings() : AudioSessionSettings();
    (void)session;
    FMOD_RESULT r = m_FMODSystem->setSpeakerMode(m_ActiveSpeakerMode);
    if (r != FMOD_OK)
    {
        WarningString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to stereo.");
        r = m_FMODSystem->setSpeakerMode(2);
    }
    if (!CheckFMODResult(r, "FMOD failed to set speaker mode ... "))
        return false;
    if (m_DSPBufferSize != 0)
    {
        unsigned length = 0;
        int count = 0;
        if (!CheckFMODResult(m_FMODSystem->getDSPBufferSize(&length, &count), "FMOD failed to get DSP Buffer size ... "))
            return false;
        if (!CheckFMODResult(m_FMODSystem->setDSPBufferSize(unsigned(m_DSPBufferSize), count), "FMOD failed to set DSP Buffer size ... "))
            return false;
    }
    int rate = 0;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCM16;
    FMOD_DSP_RESAMPLER resampler = 1;
    if (!CheckFMODResult(m_FMODSystem->getSoftwareFormat(&rate, &format, nullptr, nullptr, &resampler, nullptr),
                         "FMOD failed to get driver capabilities ... "))
        return false;
    r = m_FMODSystem->setSoftwareFormat(m_ActiveSampleRate != 0 ? m_ActiveSampleRate : rate, format, 0, 8, resampler);
    if (r == FMOD_ERR_INVALID_PARAM)
        r = m_FMODSystem->setSoftwareFormat(rate, format, 0, 8, resampler);
    if (!CheckFMODResult(r, "FMOD failed to get driver capabilities ... "))
        return false;
    if (!CheckFMODResult(m_FMODSystem->setSoftwareChannels(m_RealVoiceCount), "FMOD failed to set software channel count ... "))
        return false;
    r = m_FMODSystem->init(m_VirtualVoiceCount, 0, nullptr);
    if (r != FMOD_OK)
    {
        ErrorString("FMOD failed to initialize the output device, attempting to initialize the null output.");
        m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND);
        r = m_FMODSystem->init(m_VirtualVoiceCount, 0, nullptr);
    }
    return CheckFMODResult(r, "FMOD failed to initialize ... ");
}

void AudioManager::RerouteGlobalReverb()
{
    if (m_FMODSystem == nullptr || m_ChannelGroup_FMODMaster == nullptr)
        return;
    m_FMODSystem->update();
    FMOD::DSP* head = nullptr;
    if (!FMOD_CHECK_TEXT(kAudioManagerFile, m_ChannelGroup_FMODMaster->getDSPHead(&head), "m_ChannelGroup_FMODMaster->getDSPHead(&dspMaster)") ||
        head == nullptr)
        return;
    FMOD::DSP* parent = nullptr;
    FMOD::DSP* target = nullptr;
    if (!FMOD_CHECK_TEXT(kAudioManagerFile, head->getOutput(0, &parent, nullptr), "dspMaster->getOutput(0, &dspMasterParent, NULL)") ||
        !FMOD_CHECK_TEXT(kAudioManagerFile, head->getInput(0, &target, nullptr), "dspMaster->getInput(0, &dspTarget, NULL)") ||
        !FMOD_CHECK_TEXT(kAudioManagerFile, target->getInput(0, &target, nullptr), "dspTarget->getInput(0, &dspTarget, NULL)"))
        return;
    int inputs = 0;
    if (!FMOD_CHECK_TEXT(kAudioManagerFile, parent->getNumInputs(&inputs), "dspMasterParent->getNumInputs(&numInputs)"))
        return;
    for (int n = 0; n < inputs; ++n)
    {
        FMOD::DSP* unit = nullptr;
        if (!FMOD_CHECK_TEXT(kAudioManagerFile, parent->getInput(n, &unit, nullptr), "dspMasterParent->getInput(n, &dspToBeRerouted, NULL)"))
            continue;
        char name[32] = {};
        FMOD_CHECK_TEXT(kAudioManagerFile, unit->getInfo(name, nullptr, nullptr, nullptr, nullptr),
                        "dspToBeRerouted->getInfo(namebuf, NULL, NULL, NULL, NULL)");
        if (std::strcmp(name, "SFX Reverb") == 0)
        {
            FMOD_CHECK_TEXT(kAudioManagerFile, unit->disconnectAll(false, true), "dspToBeRerouted->disconnectAll(false, true)");
            FMOD_CHECK_TEXT(kAudioManagerFile, target->addInput(unit, nullptr), "dspTarget->addInput(dspToBeRerouted, NULL)");
            break;
        }
    }
}

void AudioManager::StopAudioEngine()
{
    if (m_FMODSystem == nullptr)
        return;
    std::vector<Object*> objects;
    FindObjectsOfType(ClassID_MonoBehaviour, objects, false);
    for (Object* o : objects)
        SaveCustomFilterBypassState(*static_cast<MonoBehaviour*>(o));
    objects.clear();
    FindObjectsOfType(ClassID_AudioSource, objects, false);
    for (Object* o : objects)
        static_cast<AudioSource*>(o)->ReleaseGroups();
    objects.clear();
    FindObjectsOfType(ClassID_AudioListener, objects, false);
    for (Object* o : objects)
        if (static_cast<AudioListener*>(o)->GetGameObjectPtr() != nullptr)
            ReleaseFilterDSPs(static_cast<AudioListener*>(o)->GetGameObject());
    objects.clear();
    FindObjectsOfType(ClassID_AudioReverbZone, objects, false);
    for (Object* o : objects)
        static_cast<AudioReverbZone*>(o)->ReleaseReverb();
    objects.clear();
    FindObjectsOfType(ClassID_AudioMixer, objects, false);
    for (Object* o : objects)
        static_cast<AudioMixer*>(o)->DestroyRuntime();
    for (FMOD::ChannelGroup** group : {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume, &m_ChannelGroup_FX_UseVolume,
                                       &m_ChannelGroup_NoFX_UseVolume})
    {
        if (*group != nullptr)
            (*group)->release();
        *group = nullptr;
    }
    if (m_MasterDSP != nullptr)
        m_MasterDSP->release();
    m_MasterDSP = nullptr;
    m_ChannelGroup_FMODMaster = nullptr;
    objects.clear();
    FindObjectsOfType(ClassID_AudioClip, objects, false);
    for (Object* o : objects)
        static_cast<AudioClip*>(o)->m_Sound.Release();
    m_SoundManager.reset();
    m_FMODSystem->close();
}

void AudioManager::RestartAudioEngine()
{
    if (m_FMODSystem == nullptr)
        return;
    StopAudioEngine();
    StartAudioEngine();
    std::vector<Object*> objects;
    FindObjectsOfType(ClassID_AudioClip, objects, false);
    for (Object* o : objects)
        static_cast<AudioClip*>(o)->ReloadFromDisk();
    objects.clear();
    FindObjectsOfType(ClassID_AudioSource, objects, false);
    for (Object* o : objects)
        static_cast<AudioSource*>(o)->PostLoad(0);
    m_Listeners.ForEachOldestFirst([](AudioListener* listener) { listener->ApplyFilters(); });
    objects.clear();
    FindObjectsOfType(ClassID_MonoBehaviour, objects, false);
    for (Object* o : objects)
        RestoreCustomFilterBypassState(*static_cast<MonoBehaviour*>(o));
    m_ReverbZones.ForEachOldestFirst([](AudioReverbZone* zone) { zone->Init(); });
    m_ConfigurationChangedPending = true;
    DispatchConfigurationChanged();
}

uint64_t AudioManager::GetDSPClock() const { return ClockOf(m_FMODSystem); }

void AudioManager::AddAudioListener(AudioListener* listener) { m_Listeners.PushFront(listener->m_ListenerNode); }
void AudioManager::RemoveAudioListener(AudioListener* listener) { listener->m_ListenerNode.Unlink(); }
AudioListener* AudioManager::GetActiveListener() const { return m_Listeners.Front(); }
void AudioManager::AddAudioReverbZone(AudioReverbZone* zone) { m_ReverbZones.PushFront(zone->m_ZoneNode); }
void AudioManager::RemoveAudioReverbZone(AudioReverbZone* zone) { zone->m_ZoneNode.Unlink(); }

void AudioManager::ScheduleAudioSource(AudioSource* source, double startTime)
{
    source->m_ScheduledNode.Unlink();
    source->m_StartTime = startTime;
    m_ScheduledSources.PushFront(source->m_ScheduledNode);
}

void AudioManager::UnscheduleAudioSource(AudioSource* source) { source->m_ScheduledNode.Unlink(); }

void AudioManager::RemoveAudioSource(AudioSource* source)
{
    source->m_ScheduledNode.Unlink();
    source->m_PlayingNode.Unlink();
}

bool AudioManager::IsScheduled(const AudioSource* source) const { return source->m_ScheduledNode.list == &m_ScheduledSources; }

void AudioManager::UpdateAllRouting()
{
    m_PlayingSources.ForEachOldestFirst([](AudioSource* source) { source->AssignGroupParents(); });
    m_Mixers.ForEachOldestFirst([](AudioMixer* mixer) { mixer->UpdateOutputRouting(); });
}

void AudioManager::SetPlayerPaused(bool paused)
{
    if (paused == m_PlayerPaused)
        return;
    m_PlayerPaused = paused;
    UpdatePauseState();
}

void AudioManager::SetListenerPaused(bool paused)
{
    if (paused == m_ListenerPaused)
        return;
    m_ListenerPaused = paused;
    UpdatePauseState();
}

void AudioManager::UpdatePauseState()
{
    if (m_FMODSystem == nullptr)
        return;
    uint64_t now = GetDSPClock();
    if (m_ListenerPaused || m_PlayerPaused)
    {
        if (m_PauseStartDSPClock == 0)
            m_PauseStartDSPClock = now;
    }
    else if (m_PauseStartDSPClock != 0)
    {
        m_PausedDSPTicks += now - m_PauseStartDSPClock;
        m_PauseStartDSPClock = 0;
    }
    m_PlayingSources.ForEachOldestFirst([](AudioSource* source) { source->UpdatePauseState(); });
}

void AudioManager::SetListenerAttributes(const FMOD_VECTOR& position, const FMOD_VECTOR& velocity, const FMOD_VECTOR& up,
                                         const FMOD_VECTOR& forward)
{
    if (m_FMODSystem != nullptr)
        m_FMODSystem->set3DListenerAttributes(0, &position, &velocity, &forward, &up);
}

int AudioManager::GetVelocityUpdateMode(Zorvo::GameObject& gameObject) const
{
    if (gameObject.GetComponentExactClassID(ClassID_Rigidbody) != nullptr)
        return 1;
    Transform* transform = static_cast<Transform*>(gameObject.GetTransform());
    for (Transform* t = transform != nullptr ? transform->GetParent() : nullptr; t != nullptr; t = t->GetParent())
        if (t->GetGameObjectPtr() != nullptr && t->GetGameObject().GetComponentExactClassID(ClassID_Rigidbody) != nullptr)
            return 1;
    return 2;
}

void AudioManager::Update()
{
    if (m_FMODSystem == nullptr)
        return;
    TimeManager* time = GetTimeManagerPtr();
    float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    m_Mixers.ForEachOldestFirst([delta](AudioMixer* mixer) { mixer->Update(delta); });
    ProcessScheduledSources();
    m_Listeners.ForEachOldestFirst([](AudioListener* listener) { listener->Update(); });
    m_PlayingSources.ForEachOldestFirst([](AudioSource* source) { source->Update(); });
    m_ReverbZones.ForEachOldestFirst([](AudioReverbZone* zone) { zone->Update(); });
    AudioClip::PumpScriptStreams();
    int rate = 0;
    m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    gHostState.sampleRate = rate;
    gHostState.flags = (gHostState.flags & ~3u) | 1u | (GetPlayerPause() != 0 ? 2u : 0u);
    m_FMODSystem->update();
    if (m_ResetRequested)
    {
        m_ResetRequested = false;
        RestartAudioEngine();
    }
    DispatchConfigurationChanged();
}

void AudioManager::FixedUpdate()
{
    if (m_FMODSystem == nullptr)
        return;
    m_Listeners.ForEachOldestFirst([](AudioListener* listener) { listener->FixedUpdate(); });
    m_PlayingSources.ForEachOldestFirst([](AudioSource* source) { source->FixedUpdate(); });
}

void AudioManager::ProcessScheduledSources()
{
    uint64_t now = GetDSPClock();
    m_ScheduledSources.ForEachOldestFirst([&](AudioSource* source) {
        double t = source->m_StartTime;
        if (t != 0.0)
        {
            int rate = 0;
            m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
            uint64_t start = t > 0 ? uint64_t(t * rate) + m_PausedDSPTicks : now + uint64_t(-t * rate);
            if (SoundChannelInstance* channel = source->m_Channel.GetInstance())
                channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, unsigned(start >> 32), unsigned(start));
            source->m_StartScheduled = true;
        }
        m_PlayingSources.PushFront(source->m_PlayingNode);
        source->Update3DAttributes();
        source->UpdatePauseState();
    });
    m_ScheduledSources.Clear();
}

void AudioManager::DispatchConfigurationChanged()
{
    if (!m_ConfigurationChangedPending)
        return;
    m_ConfigurationChangedPending = false;
    bool deviceChanged = m_DeviceWasChanged;
    m_DeviceWasChanged = false;
    int depth = m_ConfigurationChangedDepth++;
    if (depth < 2)
    {
        if (gConfigurationChangedHook != nullptr)
            gConfigurationChangedHook(deviceChanged);
    }
    else
        ErrorString("It appears that OnAudioConfigurationChanged is being called recursively and therefore the calls have been "
                    "aborted after two recursions. Use the deviceWasChanged argument to only call AudioSettings.SetConfiguration "
                    "in response to device changes.");
    --m_ConfigurationChangedDepth;
}

FMOD::Sound* AudioManager::OpenSound(WWW* download, int soundType, int sampleFormat, int frequency, int channels, bool stream,
                                     bool compressed)
{
    if (m_FMODSystem == nullptr)
        return nullptr;
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = 216;
    info.decodebuffersize = 16384;
    info.suggestedsoundtype = soundType;
    info.defaultfrequency = frequency;
    info.format = sampleFormat;
    info.numchannels = channels;
    info.useropen = &WWWFileOpen;
    info.userclose = &WWWFileClose;
    info.userread = &WWWFileRead;
    info.userseek = &WWWFileSeek;
    info.userdata = download;
    FMOD_MODE mode = stream ? 0x020000D2u : (compressed ? 0x02000252u : 0x02000152u);
    if (soundType == FMOD_SOUND_TYPE_MPEG)
        mode = (mode & ~FMOD_IGNORETAGS) | FMOD_MPEGSEARCH;
    if (soundType == FMOD_SOUND_TYPE_RAW)
        mode |= FMOD_OPENRAW;
    FMOD::Sound* sound = nullptr;
    FMOD_RESULT r = m_FMODSystem->createSound(reinterpret_cast<const char*>(download), mode, &info, &sound);
    if (r != FMOD_OK)
    {
        m_LastErrorString = FMOD_ErrorString(r);
        m_LastFMODErrorResult = r;
        return nullptr;
    }
    sound->setMode(FMOD_LOOP_OFF);
    return sound;
}

// ---- Microphone ------------------------------------------------------------------------------------

namespace
{
void LogFMODResultError(const char* message, FMOD_RESULT result)
{
    ErrorString(Format("%s. result=%d (%s)", message, int(result), FMOD_ErrorString(result)));
}
} // namespace

std::vector<std::string> AudioManager::GetRecordDevices()
{
    m_MicrophoneDevices.clear();
    std::vector<std::string> names;
    if (m_FMODSystem == nullptr)
        return names;
    int drivers = 0;
    if (m_FMODSystem->getRecordNumDrivers(&drivers) != FMOD_OK || drivers <= 0)
        return names;
    for (int i = 0; i < drivers; ++i)
    {
        char buffer[256] = {};
        m_FMODSystem->getRecordDriverInfo(i, buffer, 255, nullptr);
        std::string name = buffer;
        if (m_MicrophoneDevices.count(name) != 0)
        {
            for (int k = 1;; ++k)
            {
                std::string candidate = Format("%s %i", buffer, k);
                if (m_MicrophoneDevices.count(candidate) == 0)
                {
                    name = candidate;
                    break;
                }
            }
        }
        names.push_back(name);
        m_MicrophoneDevices[name] = i;
    }
    return names;
}

int AudioManager::GetMicrophoneDeviceIndex(const std::string& name)
{
    if (m_MicrophoneDevices.empty())
        GetRecordDevices();
    auto it = m_MicrophoneDevices.find(name);
    return it != m_MicrophoneDevices.end() ? it->second : 0;
}

int AudioManager::StartRecording(int driver, bool loop, int seconds, int frequency)
{
    if (m_FMODSystem == nullptr)
        return 0;
    if (seconds < 1)
    {
        ErrorString("Length of the recording must be greater than zero (0)");
        return 0;
    }
    if (frequency <= 0)
    {
        ErrorString("Frequency must be greater than zero (0)");
        return 0;
    }
    AudioClip* clip = static_cast<AudioClip*>(ProduceObject(ClassID_AudioClip, 0, kMemAudio, kCreateObjectDefault));
    if (clip == nullptr)
        return 0;
    FMOD_CAPS caps = 0;
    FMOD_RESULT r = m_FMODSystem->getRecordDriverCaps(driver, &caps, nullptr, nullptr);
    if (r != FMOD_OK)
    {
        LogFMODResultError("Failed to get record driver caps", r);
        DeleteObject(clip);
        return 0;
    }
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCM16;
    int bytes = 2;
    if (caps & FMOD_CAPS_OUTPUT_FORMAT_PCM16)
        format = FMOD_SOUND_FORMAT_PCM16, bytes = 2;
    else if (caps & FMOD_CAPS_OUTPUT_FORMAT_PCM8)
        format = FMOD_SOUND_FORMAT_PCM8, bytes = 1;
    else if (caps & FMOD_CAPS_OUTPUT_FORMAT_PCM24)
        format = FMOD_SOUND_FORMAT_PCM24, bytes = 3;
    else if (caps & FMOD_CAPS_OUTPUT_FORMAT_PCM32)
        format = FMOD_SOUND_FORMAT_PCM32, bytes = 4;
    else if (caps & FMOD_CAPS_OUTPUT_FORMAT_PCMFLOAT)
        format = FMOD_SOUND_FORMAT_PCMFLOAT, bytes = 4;
    // Lengths that do not fit the engine's 32-bit byte count are refused, not wrapped.
    uint64_t length = uint64_t(seconds) * uint64_t(frequency) * uint64_t(bytes);
    FMOD::Sound* sound = nullptr;
    if (length > 0x7FFFFFFFu)
        r = FMOD_ERR_INVALID_PARAM;
    else
    {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = 216;
        info.numchannels = 1;
        info.defaultfrequency = frequency;
        info.format = format;
        info.length = unsigned(length);
        r = m_FMODSystem->createSound(nullptr, 0x450, &info, &sound);
    }
    if (r != FMOD_OK)
    {
        LogFMODResultError("Failed to create sound clip for recording", r);
        DeleteObject(clip);
        return 0;
    }
    r = m_FMODSystem->recordStart(driver, sound, loop);
    if (r != FMOD_OK)
    {
        DeleteObject(clip);
        sound->release();
        LogFMODResultError("Starting Microphone failed", r);
        return 0;
    }
    clip->ResetToDefaults();
    clip->SetSoundFromFMOD(sound);
    clip->SetName("Microphone");
    return clip->GetInstanceID();
}

bool AudioManager::StopRecording(int driver)
{
    if (m_FMODSystem == nullptr)
        return false;
    m_FMODSystem->recordStop(driver);
    return true;
}

bool AudioManager::IsRecording(int driver)
{
    bool recording = false;
    if (m_FMODSystem != nullptr)
        m_FMODSystem->isRecording(driver, &recording);
    return recording;
}

void AudioManager::CleanupBeforeDestroy()
{
    m_ReverbZones.Clear();
    m_PlayingSources.Clear();
    m_Listeners.Clear();
    m_ScheduledSources.Clear();
    m_Mixers.Clear();
    if (m_FMODSystem != nullptr)
    {
        StopAudioEngine();
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

AudioManager* GetAudioManagerPtr() { return static_cast<AudioManager*>(GetManagerPtrFromSlot(kAudioManager)); }
AudioManager& GetAudioManager() { return *GetAudioManagerPtr(); }

void RegisterAudioManagerClass()
{
    SetClassImplementation(ClassID_AudioManager, &AudioManager::ProduceInstance, int(sizeof(AudioManager)));
}
