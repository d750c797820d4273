#include "Runtime/Audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "Runtime/Audio/AudioFilters.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/WebRequest/WWW.h"

namespace
{
const char* const kAudioClipFile = "Runtime/Audio/AudioClip";
AudioClipScriptCallbacks* gScriptCallbacks = nullptr;

std::mutex& PCMQueueMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool ClipAudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled();
}

// The clip behind a sound's user data (a sound instance of the sound manager), or null.
AudioClip* ClipOfSound(FMOD_SOUND* sound)
{
    SoundUserDataGeneric* data = nullptr;
    if (reinterpret_cast<FMOD::Sound*>(sound)->getUserData(reinterpret_cast<void**>(&data)) != FMOD_OK || data == nullptr)
        return nullptr;
    static const uint32_t kTag = SoundUserDataTag("SoundHandle::Instance");
    if (data->tag != kTag || data->object == nullptr)
        return nullptr;
    SoundHandle::Instance* instance = static_cast<SoundHandle::Instance*>(data->object);
    return dynamic_object_cast<AudioClip>(instance->m_SampleClipObject);
}

// The streamed script clips read off the main thread, and the lock of their handed-over samples.
std::mutex& ScriptStreamMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::vector<AudioClip*>& ScriptStreamClips()
{
    static std::vector<AudioClip*> clips;
    return clips;
}
// Under the script stream lock: the clip is still listed (a destroyed clip leaves the list first).
bool IsScriptStreamListed(const AudioClip* clip)
{
    const std::vector<AudioClip*>& clips = ScriptStreamClips();
    return std::find(clips.begin(), clips.end(), clip) != clips.end();
}
// Under the script stream lock: lists a clip read off the main thread.
AudioClipLegacyData& ListScriptStream(AudioClip& clip)
{
    AudioClipLegacyData& legacy = clip.LegacyData();
    if (!legacy.scriptStreamListed)
    {
        ScriptStreamClips().push_back(&clip);
        legacy.scriptStreamListed = true;
    }
    return legacy;
}
// The clip's script reader fills count floats; they stay as they were when it raises.
void ReadScriptSamples(AudioClip& clip, float* out, unsigned count)
{
    ScriptSampleBuffers& buffers = GetScriptSampleBuffers();
    std::lock_guard<std::mutex> lock(buffers.readerMutex);
    System::Ref<System::Object> array(buffers.GetReaderArray(count));
    if (array.Get() == nullptr)
        array = NewScriptFloatArray(count);
    std::memset(ScriptFloatArrayData(array.Get()), 0, sizeof(float) * count);
    if (gScriptCallbacks != nullptr && gScriptCallbacks->ReadPCM(clip, ScriptFloatArrayData(array.Get()), count))
        std::memcpy(out, ScriptFloatArrayData(array.Get()), sizeof(float) * count);
}
// Reads the main thread keeps ready for the mixing thread.
constexpr unsigned kScriptReadsAhead = 4;

struct WWWCursor
{
    WWW* request;
    uint32_t position;
    uint32_t size;
};
} // namespace

void SetAudioClipScriptCallbacks(AudioClipScriptCallbacks* callbacks) { gScriptCallbacks = callbacks; }
AudioClipScriptCallbacks* GetAudioClipScriptCallbacks() { return gScriptCallbacks; }

// ---- SampleClip ------------------------------------------------------------------------------------

IMPLEMENT_OBJECT_CLASS(SampleClip)

SampleClip::SampleClip(int memLabel) : NamedObject(memLabel), m_ModifiedNode(this) {}
SampleClip::~SampleClip() { m_Sound.Release(); }

template<class TransferFunction>
void SampleClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
IMPLEMENT_OBJECT_SERIALIZE(SampleClip)

void SampleClip::CleanupBeforeDestroy()
{
    m_ModifiedNode.Unlink();
    Super::CleanupBeforeDestroy();
}

int SampleClip::GetLoadState() const
{
    if (ClipAudioDisabled())
        return 0;
    SoundHandle::Instance* instance = m_Sound.GetInstance();
    return instance != nullptr ? instance->GetLoadState() : 0;
}

bool SampleClip::LoadAudioData()
{
    if (ClipAudioDisabled())
        return true;
    if (m_PreloadAudioData || m_LoadedOnDemand)
        return false;
    m_LoadedOnDemand = true;
    if (AudioClip* clip = dynamic_object_cast<AudioClip>(this))
        clip->LoadSound();
    if (SoundManager* manager = GetSoundManager())
        manager->RegisterModifiedClip(this);
    return true;
}

void SampleClip::ReloadFromDisk()
{
    m_ModifiedNode.Unlink();
    if (IsPersistent())
        GetPersistentManager().ReloadFromDisk(this);
}

// ---- AudioClip -------------------------------------------------------------------------------------

IMPLEMENT_OBJECT_CLASS(AudioClip)

AudioClip::AudioClip(int memLabel) : SampleClip(memLabel) {}
AudioClip::~AudioClip() {}

template<class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    // The NamedObject part is SampleClip's whole transfer.
    Super::Transfer(transfer);
    transfer.Transfer(m_LoadType, "m_LoadType");
    transfer.Transfer(m_Channels, "m_Channels");
    transfer.Transfer(m_Frequency, "m_Frequency");
    transfer.Transfer(m_BitsPerSample, "m_BitsPerSample");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_IsTrackerFormat, "m_IsTrackerFormat");
    transfer.Align();
    transfer.Transfer(m_SubsoundIndex, "m_SubsoundIndex");
    transfer.Transfer(m_PreloadAudioData, "m_PreloadAudioData");
    transfer.Transfer(m_LoadInBackground, "m_LoadInBackground");
    transfer.Transfer(m_Legacy3D, "m_Legacy3D");
    transfer.Align();
    transfer.Transfer(m_Resource, "m_Resource");
    transfer.Transfer(m_CompressionFormat, "m_CompressionFormat");
    transfer.Align();
}
IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

void AudioClip::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Frequency = m_Channels = m_BitsPerSample = 0;
    m_IsTrackerFormat = false;
    m_Length = 0;
    m_LoadType = 0;
    m_SubsoundIndex = 0;
    m_PreloadAudioData = true;
    m_LoadInBackground = false;
    m_Legacy3D = false;
    m_Resource = StreamedResource();
    m_CompressionFormat = 0;
}

AudioClipLegacyData& AudioClip::LegacyData()
{
    if (m_Legacy == nullptr)
        m_Legacy.reset(new AudioClipLegacyData());
    return *m_Legacy;
}

void AudioClip::CleanupBeforeDestroy()
{
    {
        std::lock_guard<std::mutex> lock(ScriptStreamMutex());
        std::vector<AudioClip*>& clips = ScriptStreamClips();
        clips.erase(std::remove(clips.begin(), clips.end(), this), clips.end());
        if (m_Legacy != nullptr)
            m_Legacy->scriptStreamListed = false;
    }
    // The clip's sound goes at once, not at the handle's last release.
    if (SoundHandle::Instance* instance = m_Sound.GetInstance())
        if (SoundManager* manager = GetSoundManager())
            manager->DynamicUnload(instance);
    m_Sound.Release();
    if (m_Legacy != nullptr && m_Legacy->request != nullptr)
    {
        m_Legacy->request->SetAttachedObject(nullptr);
        m_Legacy->request->Release();
        m_Legacy->request = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

void AudioClip::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (mode & 0x20)
        return;
    Reload();
}

unsigned AudioClip::GetSampleCount() const
{
    if (m_Legacy != nullptr && !ClipAudioDisabled())
    {
        if (m_Legacy->pcmProvider != nullptr)
            return 0;
        return m_Sound.GetInstance() != nullptr ? m_Sound->GetLengthPCM() : 0;
    }
    double frames = double(m_Length) * double(m_Frequency);
    return frames > 0 ? unsigned(std::min(frames, 4294967295.0)) : 0;
}

int AudioClip::GetChannelCount() const
{
    if (m_Legacy != nullptr && !ClipAudioDisabled())
        return m_Sound.GetInstance() != nullptr ? m_Sound->GetNumChannels() : 0;
    return m_Channels;
}

int AudioClip::GetFrequency() const
{
    if (m_Legacy != nullptr && !ClipAudioDisabled())
        return m_Sound.GetInstance() != nullptr ? int(m_Sound->GetFrequency()) : 0;
    return m_Frequency;
}

bool AudioClip::GetData(float* buffer, unsigned count, unsigned offset) const
{
    if (ClipAudioDisabled() || m_Sound.GetInstance() == nullptr)
        return false;
    return m_Sound->GetData(buffer, count, offset);
}

bool AudioClip::SetData(const float* data, unsigned count, unsigned offset)
{
    if (ClipAudioDisabled() || m_Sound.GetInstance() == nullptr)
        return false;
    if (!m_Sound->SetData(data, count, offset))
        return false;
    if (SoundManager* manager = GetSoundManager())
        manager->RegisterModifiedClip(this);
    return true;
}

bool AudioClip::UnloadAudioData()
{
    if (ClipAudioDisabled())
        return true;
    if (m_PreloadAudioData)
    {
        ErrorStringObject("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().", GetInstanceID());
        return false;
    }
    if (!m_LoadedOnDemand)
        return false;
    if (SoundHandle::Instance* instance = m_Sound.GetInstance())
        if (instance->m_LoadState != SoundHandle::kLoaded && instance->m_LoadState != SoundHandle::kLoadFailed)
            WarningStringObject("Dynamically unloading a sound that hasn't finished loading yet. If you see this message a lot, some "
                                "scripts may be doing too many dynamic load/unload operations which will negatively affect "
                                "performance.",
                                GetInstanceID());
    m_LoadedOnDemand = false;
    if (SoundManager* manager = GetSoundManager())
        manager->UnloadDynamicClip(this);
    m_Sound.Release();
    return true;
}

bool AudioClip::Reload()
{
    if (ClipAudioDisabled())
        return false;
    m_Sound.Release();
    m_Sound = CreateSound();
    return !m_Sound.IsNull();
}

void AudioClip::LoadSound()
{
    if (ClipAudioDisabled() || GetSoundManager() == nullptr)
        return;
    if (!m_PreloadAudioData && !m_LoadedOnDemand)
        return;
    if (m_Resource.m_Source.empty())
        return;
    FMOD_MODE mode = (m_CompressionFormat == 4 || m_CompressionFormat == 5 || m_CompressionFormat == 8) ? 0x32u : 0x52u;
    uint32_t flags = 0;
    if (m_IsTrackerFormat)
    {
        mode |= FMOD_ACCURATETIME;
        flags = m_LoadType == 1 ? 2 : 0;
        if (m_LoadInBackground)
            ErrorStringObject("At present background loading of tracked music files is not supported and will therefore block the "
                              "system. Consider changing the load type of the AudioClip such that it is loaded when the scene is "
                              "initialized.",
                              GetInstanceID());
    }
    else if (m_LoadInBackground)
        mode |= FMOD_NONBLOCKING;
    int loadType = m_LoadType;
    if (m_Channels < 3 && loadType == 2 && m_Length < 0.5f)
        loadType = 1;
    else if (m_Channels >= 3 && loadType == 1 && m_CompressionFormat != 0)
        loadType = 2;
    switch (loadType)
    {
    case 2: mode |= FMOD_CREATESTREAM; flags = 2; break;
    case 1: mode |= FMOD_CREATECOMPRESSEDSAMPLE; break;
    case 0: mode |= FMOD_CREATESAMPLE; break;
    default: return;
    }
    m_Sound = GetSoundManager()->GetHandle(m_Resource, m_SubsoundIndex, mode, flags, PPtr<SampleClip>(GetInstanceID()), false);
}

SoundHandle AudioClip::CreateSound()
{
    if (ClipAudioDisabled())
        return SoundHandle();
    if (m_Legacy == nullptr)
    {
        LoadSound();
        return m_Sound;
    }
    AudioManager& manager = GetAudioManager();
    SoundManager* sounds = GetSoundManager();
    if (sounds == nullptr)
        return SoundHandle();
    if (m_Legacy->externalSource)
    {
        if (m_Legacy->request != nullptr)
        {
            if (!m_Legacy->webStream && m_Legacy->request->GetProgress() != 1.0f)
                return SoundHandle();
            FMOD::Sound* sound = manager.OpenSound(m_Legacy->request, m_Legacy->soundType, 0, m_Frequency, m_Channels,
                                                   m_Legacy->webStream, m_Legacy->webCompressed);
            return sounds->GetHandleFromFMODSound(sound, 0, PPtr<SampleClip>(GetInstanceID()));
        }
        if (m_Legacy->pcmProvider != nullptr)
        {
            FMOD_CREATESOUNDEXINFO info{};
            info.cbsize = 216;
            info.length = 0xFFFFFFFFu;
            info.numchannels = 1;
            info.defaultfrequency = 22050;
            info.format = FMOD_SOUND_FORMAT_PCM16;
            info.decodebuffersize = 4096;
            info.pcmreadcallback = &AudioClip::pcmread;
            FMOD::Sound* sound = nullptr;
            FMOD_MODE mode = FMOD_OPENUSER | FMOD_CREATESTREAM | FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_NORMAL;
            SoundHandle handle;
            if (sounds->createSound(nullptr, mode, &info, handle, 0, PPtr<SampleClip>(GetInstanceID())) == FMOD_OK)
                return handle;
            (void)sound;
            return SoundHandle();
        }
        return m_Sound;
    }
    if (m_Legacy->scriptClip)
    {
        // Clip lengths whose byte count does not fit the engine's 32-bit length are refused.
        uint64_t bytes = uint64_t(m_Channels) * uint64_t(m_Legacy->lengthSamples) * 4;
        if (bytes > 0xFFFFFFFFu)
        {
            ErrorStringObject("AudioClip.Create failed: the clip is too long.", GetInstanceID());
            return SoundHandle();
        }
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = 216;
        info.length = unsigned(bytes);
        info.numchannels = m_Channels;
        info.defaultfrequency = m_Frequency;
        info.format = m_Legacy->sampleFormat;
        info.pcmreadcallback = &AudioClip::ScriptPCMReadCallback;
        info.pcmsetposcallback = &AudioClip::ScriptPCMSetPositionCallback;
        info.suggestedsoundtype = m_Legacy->soundType;
        FMOD_MODE mode = m_Legacy->stream ? 0x4D2u : 0x552u;
        FMOD_RESULT r = sounds->createSound(GetName(), mode, &info, m_Sound, 0, PPtr<SampleClip>(GetInstanceID()));
        CheckFMODCall(r, kAudioClipFile, __LINE__, "GetSoundManager()->createSound(GetName(), mode, &exinfo, m_Sound, 0, this)");
        return m_Sound;
    }
    LoadSound();
    return m_Sound;
}

SoundChannel AudioClip::CreateChannel(bool paused, uint64_t startTime)
{
    if (ClipAudioDisabled())
        return SoundChannel();
    if (m_Sound.IsNull())
        LoadSound();
    SoundChannel channel = m_Sound.CreateChannel(paused);
    if (startTime != 0)
        if (SoundChannelInstance* instance = channel.GetInstance())
            CheckFMODCall(instance->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, unsigned(startTime >> 32), unsigned(startTime)),
                          kAudioClipFile, __LINE__,
                          "channel->setDelay (FMOD_DELAYTYPE_DSPCLOCK_START, Zorvo_HiWord(startTime), Zorvo_LoWord(startTime))");
    return channel;
}

std::string AudioClip::ExtensionOfURL(const std::string& url)
{
    size_t slash = url.find_last_of('/');
    size_t dot = url.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = url.substr(dot + 1);
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

int AudioClip::GetTypeFromExtension(const std::string& extension)
{
    if (extension == "ogg")
        return FMOD_SOUND_TYPE_OGGVORBIS;
    if (extension == "mp2" || extension == "mp3")
        return FMOD_SOUND_TYPE_MPEG;
    if (extension == "wav")
        return FMOD_SOUND_TYPE_WAV;
    if (extension == "it")
        return FMOD_SOUND_TYPE_IT;
    if (extension == "xm")
        return FMOD_SOUND_TYPE_XM;
    if (extension == "s3m")
        return FMOD_SOUND_TYPE_S3M;
    if (extension == "mod")
        return FMOD_SOUND_TYPE_MOD;
    return 0;
}

bool AudioClip::IsSupportedURL(const std::string& url)
{
    int type = GetTypeFromExtension(ExtensionOfURL(url));
    return type != 0 && type != FMOD_SOUND_TYPE_OGGVORBIS;
}

bool AudioClip::InitStream(WWW* request, void* pcmProvider, bool stream, bool compressed, int audioType)
{
    AudioClipLegacyData& legacy = LegacyData();
    std::string url = request != nullptr && request->GetUrl() != nullptr ? request->GetUrl() : "";
    std::string extension = ExtensionOfURL(url);
    int type = audioType != 0 ? audioType : GetTypeFromExtension(extension);
    if (request != nullptr || pcmProvider == nullptr)
    {
        if (type == 0)
        {
            ErrorString(Format("Unable to determine the audio type from the URL (%s) . Please specify the type.", url.c_str()));
            return false;
        }
        if (stream && (type == FMOD_SOUND_TYPE_IT || type == FMOD_SOUND_TYPE_MOD || type == FMOD_SOUND_TYPE_S3M || type == FMOD_SOUND_TYPE_XM))
        {
            ErrorString("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play.");
            return false;
        }
        if (type == FMOD_SOUND_TYPE_OGGVORBIS)
        {
            ErrorString(Format("Streaming of '%s' on this platform is not supported", extension.c_str()));
            return false;
        }
    }
    legacy.soundType = type;
    if (request != nullptr)
    {
        legacy.request = request;
        request->SetAttachedObject(this);
        request->Retain();
        legacy.externalSource = true;
    }
    legacy.webStream = stream;
    legacy.webCompressed = compressed;
    {
        std::lock_guard<std::mutex> lock(PCMQueueMutex());
        legacy.pcmQueue.reserve(65536);
    }
    Reload();
    legacy.pcmProvider = pcmProvider;
    if (pcmProvider != nullptr)
    {
        legacy.externalSource = true;
        Reload();
    }
    return true;
}

bool AudioClip::InitUserSound(const char* name, unsigned lengthSamples, int channels, int frequency, bool stream)
{
    if (ClipAudioDisabled())
        return false;
    // A clip needs a length, channels and a rate; anything else is refused here as well as in script.
    if (lengthSamples == 0 || lengthSamples > 0x7FFFFFFFu || channels <= 0 || frequency <= 0)
    {
        ErrorStringObject("AudioClip.Create failed: the length, the channel count and the frequency must be greater than zero.",
                          GetInstanceID());
        return false;
    }
    AudioClipLegacyData& legacy = LegacyData();
    m_Sound.Release();
    m_Frequency = frequency;
    m_Channels = channels;
    m_BitsPerSample = 32;
    legacy.scriptClip = true;
    legacy.lengthSamples = lengthSamples;
    legacy.stream = stream;
    legacy.sampleFormat = FMOD_SOUND_FORMAT_PCMFLOAT;
    SetName(name != nullptr ? name : "");
    BindScriptCallbacks();
    m_Sound = CreateSound();
    return true;
}

bool AudioClip::SetSoundFromFMOD(FMOD::Sound* sound)
{
    if (ClipAudioDisabled() || GetSoundManager() == nullptr)
        return false;
    LegacyData();
    m_Sound.Release();
    BindScriptCallbacks();
    m_Sound = GetSoundManager()->GetHandleFromFMODSound(sound, 0, PPtr<SampleClip>(GetInstanceID()));
    return true;
}

void AudioClip::BindScriptCallbacks()
{
    if (ClipAudioDisabled())
        return;
    LegacyData().haveScriptCallbacks = GetCachedScriptingObject() != nullptr || gScriptCallbacks != nullptr;
}

bool AudioClip::GetQueuedAudioData(void* buffer, unsigned bytes)
{
    std::lock_guard<std::mutex> lock(PCMQueueMutex());
    if (bytes == 0)
        return true;
    AudioClipLegacyData* legacy = m_Legacy.get();
    if (legacy == nullptr || legacy->pcmQueue.size() < bytes)
        return false;
    std::memcpy(buffer, legacy->pcmQueue.data(), bytes);
    legacy->pcmQueue.erase(legacy->pcmQueue.begin(), legacy->pcmQueue.begin() + long(bytes));
    return true;
}

FMOD_RESULT F_CALLBACK AudioClip::ScriptPCMReadCallback(FMOD_SOUND* sound, void* data, unsigned int bytes)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr)
    {
        std::memset(data, 0, bytes);
        return FMOD_ERR_FILE_EOF;
    }
    if (!clip->CheckLegacy("static FMOD_RESULT AudioClip::ScriptPCMReadCallback(FMOD_SOUND *, void *, unsigned int)"))
        return FMOD_ERR_FILE_EOF;
    // Only whole floats are handed to the script; a trailing partial float stays zero.
    unsigned count = bytes / 4;
    std::memset(data, 0, bytes);
    if (!CurrentThreadIsMainThread())
    {
        // The mixing thread takes what the main thread read ahead; what is missing stays silent.
        std::lock_guard<std::mutex> lock(ScriptStreamMutex());
        AudioClipLegacyData& legacy = ListScriptStream(*clip);
        legacy.scriptReadSize = count;
        const size_t n = std::min<size_t>(count, legacy.scriptSamples.size());
        // An empty read-ahead has no buffer at all: nothing to copy.
        if (n > 0)
            std::memcpy(data, legacy.scriptSamples.data(), n * sizeof(float));
        legacy.scriptSamples.erase(legacy.scriptSamples.begin(), legacy.scriptSamples.begin() + long(n));
        return FMOD_OK;
    }
    ReadScriptSamples(*clip, static_cast<float*>(data), count);
    return FMOD_OK;
}

FMOD_RESULT F_CALLBACK AudioClip::ScriptPCMSetPositionCallback(FMOD_SOUND* sound, int, unsigned int position, FMOD_TIMEUNIT)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr)
        return FMOD_ERR_FILE_COULDNOTSEEK;
    if (!clip->CheckLegacy("static FMOD_RESULT AudioClip::ScriptPCMSetPositionCallback(FMOD_SOUND *, int, unsigned int, FMOD_TIMEUNIT)"))
        return FMOD_ERR_FILE_COULDNOTSEEK;
    if (!CurrentThreadIsMainThread())
    {
        // Told to the script on the main thread; what was read ahead belongs to the old position.
        std::lock_guard<std::mutex> lock(ScriptStreamMutex());
        AudioClipLegacyData& legacy = ListScriptStream(*clip);
        legacy.scriptSeek = int(position);
        legacy.scriptSamples.clear();
        return FMOD_OK;
    }
    if (gScriptCallbacks != nullptr)
        gScriptCallbacks->SetPosition(*clip, int(position));
    return FMOD_OK;
}

void AudioClip::PumpScriptStreams()
{
    std::vector<AudioClip*> clips;
    {
        std::lock_guard<std::mutex> lock(ScriptStreamMutex());
        clips = ScriptStreamClips();
    }
    for (AudioClip* clip : clips)
    {
        int seek = -1;
        unsigned readSize = 0;
        size_t held = 0;
        {
            std::lock_guard<std::mutex> lock(ScriptStreamMutex());
            if (!IsScriptStreamListed(clip))
                continue; // destroyed by an earlier clip's callback
            AudioClipLegacyData& legacy = *clip->m_Legacy;
            seek = legacy.scriptSeek;
            legacy.scriptSeek = -1;
            readSize = legacy.scriptReadSize;
            held = legacy.scriptSamples.size();
        }
        if (seek >= 0 && gScriptCallbacks != nullptr)
            gScriptCallbacks->SetPosition(*clip, seek);
        if (readSize == 0)
            continue;
        std::vector<float> samples(readSize);
        for (; held < size_t(readSize) * kScriptReadsAhead; held += readSize)
        {
            std::fill(samples.begin(), samples.end(), 0.0f);
            ReadScriptSamples(*clip, samples.data(), readSize);
            std::lock_guard<std::mutex> lock(ScriptStreamMutex());
            if (!IsScriptStreamListed(clip))
                break; // the reader destroyed its clip
            clip->m_Legacy->scriptSamples.insert(clip->m_Legacy->scriptSamples.end(), samples.begin(), samples.end());
        }
    }
}

bool AudioClip::CheckLegacy(const char* callback) const
{
    if (m_Legacy != nullptr)
        return true;
    ErrorStringObject(Format("Trying to call %s on non-legacy AudioClip!", callback), GetInstanceID());
    return false;
}

FMOD_RESULT F_CALLBACK AudioClip::pcmread(FMOD_SOUND* sound, void* data, unsigned int bytes)
{
    AudioClip* clip = ClipOfSound(sound);
    if (clip == nullptr)
        return FMOD_ERR_FILE_NOTFOUND;
    if (!clip->CheckLegacy("static FMOD_RESULT AudioClip::pcmread(FMOD_SOUND *, void *, unsigned int)"))
        return FMOD_ERR_FILE_NOTFOUND;
    return clip->GetQueuedAudioData(data, bytes) ? FMOD_OK : FMOD_ERR_NOTREADY;
}

// ---- Reading downloads ---------------------------------------------------------------------------

FMOD_RESULT F_CALLBACK WWWFileOpen(const char* name, int, unsigned int* filesize, void** handle, void** userdata)
{
    WWW* request = reinterpret_cast<WWW*>(const_cast<char*>(name));
    if (request == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    request->LockReceivedData();
    uint32_t received = request->GetReceivedSizeSoFar();
    if (received == 0)
    {
        request->UnlockReceivedData();
        return FMOD_ERR_NOTREADY;
    }
    double progress = request->GetProgress();
    double estimate = double(received) * (1.0 / progress);
    uint32_t size = estimate >= 0 && estimate < 4294967295.0 ? uint32_t(estimate) : 0xFFFFFFFFu;
    request->UnlockReceivedData();
    // The cursor keeps its own reference on the request.
    request->Retain();
    WWWCursor* cursor = new WWWCursor{request, 0, size};
    if (filesize != nullptr)
        *filesize = size;
    *handle = cursor;
    if (userdata != nullptr)
        *userdata = request;
    return FMOD_OK;
}

FMOD_RESULT F_CALLBACK WWWFileClose(void* handle, void*)
{
    WWWCursor* cursor = static_cast<WWWCursor*>(handle);
    if (cursor == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    cursor->request->Release();
    delete cursor;
    return FMOD_OK;
}

FMOD_RESULT F_CALLBACK WWWFileRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void*)
{
    WWWCursor* cursor = static_cast<WWWCursor*>(handle);
    if (cursor == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    WWW* request = cursor->request;
    request->LockReceivedData();
    uint32_t received = request->GetReceivedSizeSoFar();
    if (received < cursor->position)
    {
        request->UnlockReceivedData();
        return FMOD_ERR_NOTREADY;
    }
    uint32_t n = std::min(received - cursor->position, sizebytes);
    if (n > 0)
        std::memcpy(buffer, request->GetReceivedDataSoFar() + cursor->position, n);
    request->UnlockReceivedData();
    cursor->position += n;
    if (bytesread != nullptr)
        *bytesread = n;
    return n < sizebytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

namespace
{
// How much of the download has arrived.
uint32_t ReceivedSizeOf(WWW& request)
{
    request.LockReceivedData();
    const uint32_t received = request.GetReceivedSizeSoFar();
    request.UnlockReceivedData();
    return received;
}
} // namespace

FMOD_RESULT F_CALLBACK WWWFileSeek(void* handle, unsigned int pos, void*)
{
    WWWCursor* cursor = static_cast<WWWCursor*>(handle);
    if (cursor == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (pos > ReceivedSizeOf(*cursor->request) || pos > cursor->size)
        return FMOD_ERR_FILE_COULDNOTSEEK;
    cursor->position = pos;
    return FMOD_OK;
}

void RegisterAudioClipClasses()
{
    SetClassImplementation(ClassID_AudioClip, &AudioClip::ProduceInstance, int(sizeof(AudioClip)));
    SetClassImplementation(ClassID_SampleClip, &SampleClip::ProduceInstance, int(sizeof(SampleClip)));
}
