#include "Runtime/Audio/SoundManager.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/Log.h"

namespace
{
const char* const kSoundManagerFile = "Runtime/Audio/sound/SoundManager";
const char* const kSoundChannelFile = "Runtime/Audio/sound/SoundChannel";
const char* const kInstanceTypeName = "SoundHandle::Instance";
const char* const kChannelTypeName = "SoundChannelInstance";

FMOD::System* EngineSystem()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetFMODSystem() : nullptr;
}

void LogPlayFailure(FMOD_RESULT result, int clipID)
{
    if (result == FMOD_ERR_CHANNEL_ALLOC)
        WarningStringObject("Ran out of virtual channels. Sound will not be played.", clipID);
    else if (result == FMOD_ERR_NOTREADY)
        WarningStringObject(Format("Streaming system overload -- deferring playback. FMOD Error: %s", FMOD_ErrorString(result)), clipID);
    else
        ErrorStringObject(Format("Sound could not be played. FMOD Error: %s", FMOD_ErrorString(result)), clipID);
}
} // namespace

bool CheckFMODCall(FMOD_RESULT result, const char* file, int line, const char* callText)
{
    if (result == FMOD_OK)
        return true;
    LogMessage(Format("%s(%d) : Error executing %s (%s)", file, line, callText, FMOD_ErrorString(result)).c_str(), 0, file,
               line, kModeError, 0);
    return false;
}

void CheckAudioMainThread(const char* signature)
{
    if (CurrentThreadIsMainThread())
        return;
    LogMessage(Format("Function %s may only be called from main thread!", signature).c_str(), 0, "", 0, kModeError, 0);
    std::abort();
}

uint32_t SoundUserDataTag(const char* typeName)
{
    return Crc32Finish(Crc32Update(Crc32Begin(), typeName, std::strlen(typeName)));
}

template<class T>
bool WeakShared<T>::Release()
{
    if (refs.fetch_sub(1) == 1)
    {
        delete this;
        return true;
    }
    return false;
}

// ---- SoundHandle ---------------------------------------------------------------------------------

SoundHandle::SoundHandle(Instance* instance)
    : m_Shared(instance != nullptr ? WeakShared<Instance>::Retained(instance->m_Shared) : nullptr)
{
}

SoundHandle::SoundHandle(const SoundHandle& other) : m_Shared(WeakShared<Instance>::Retained(other.m_Shared)) {}

SoundHandle& SoundHandle::operator=(const SoundHandle& other)
{
    WeakShared<Instance>* kept = WeakShared<Instance>::Retained(other.m_Shared);
    Release();
    m_Shared = kept;
    return *this;
}

SoundHandle::~SoundHandle() { Release(); }

void SoundHandle::Release()
{
    WeakShared<Instance>* shared = m_Shared;
    m_Shared = nullptr;
    if (shared == nullptr)
        return;
    Instance* instance = shared->object;
    if (!shared->Release() && instance != nullptr)
        instance->ReleaseIfNotReferenced();
}

SoundHandleAPI* SoundHandle::operator->() const { return GetInstance(); }
SoundHandle::Instance* SoundHandle::GetInstance() const { return m_Shared != nullptr ? m_Shared->object : nullptr; }

SoundChannel SoundHandle::CreateChannel(bool paused)
{
    Instance* instance = GetInstance();
    if (instance == nullptr || instance->m_LoadState == kLoadFailed)
        return SoundChannel();
    return instance->CreateChannel(*this, paused);
}

// ---- SoundHandle::Instance -----------------------------------------------------------------------

SoundHandle::Instance::Instance() : m_ManagerNode(this)
{
    m_UserData.tag = SoundUserDataTag(kInstanceTypeName);
    m_UserData.object = this;
    m_UserData.typeName = kInstanceTypeName;
    m_Shared = new WeakShared<Instance>();
    m_Shared->object = this;
}

SoundHandle::Instance::~Instance()
{
    while (!m_PlayingChannels.Empty())
    {
        SoundChannelInstance* channel = m_PlayingChannels.Front();
        if (channel->m_Stopped || channel->m_FMODChannel == nullptr)
            delete channel;
        else
        {
            channel->Stop();
            // A channel whose engine voice is already gone ends here.
            if (m_PlayingChannels.Front() == channel)
                delete channel;
        }
    }
    m_PendingChannels.Clear();
    if (m_Shared != nullptr)
    {
        m_Shared->object = nullptr;
        m_Shared->Release();
        m_Shared = nullptr;
    }
    LeaveRing();
    m_ManagerNode.Unlink();
    if (m_FSB != nullptr)
        FMOD_CHECK_TEXT(kSoundManagerFile, m_FSB->release(), "m_FSB->release()");
    else if (m_Sound != nullptr)
        FMOD_CHECK_TEXT(kSoundManagerFile, m_Sound->release(), "m_Sound->release()");
}

void SoundHandle::Instance::LeaveRing()
{
    m_RingPrev->m_RingNext = m_RingNext;
    m_RingNext->m_RingPrev = m_RingPrev;
    m_RingPrev = m_RingNext = this;
}

void SoundHandle::Instance::JoinRingAfter(Instance* other)
{
    LeaveRing();
    m_RingPrev = other;
    m_RingNext = other->m_RingNext;
    other->m_RingNext->m_RingPrev = this;
    other->m_RingNext = this;
}

void SoundHandle::Instance::UpdateLoadState()
{
    if (m_LoadState == kLoadingFSB)
    {
        FMOD_OPENSTATE state;
        if (m_FSB == nullptr || m_FSB->getOpenState(&state, nullptr, nullptr) != FMOD_OK)
            return;
        if (state == FMOD_OPENSTATE_READY)
        {
            FMOD_CHECK_TEXT(kSoundManagerFile, m_FSB->setUserData(&m_UserData), "m_FSB->setUserData(&m_UserData)");
            int subSounds = 0;
            FMOD_CHECK_TEXT(kSoundManagerFile, m_FSB->getNumSubSounds(&subSounds), "m_FSB->getNumSubSounds(&numSubSounds)");
            if (subSounds < 1)
            {
                m_Sound = m_FSB;
                m_FSB = nullptr;
                m_LoadState = kLoaded;
            }
            else if (m_FSB->getSubSound(m_SubsoundIndex, &m_Sound) == FMOD_OK)
                m_LoadState = kLoadingSubSound;
        }
        else if (state == FMOD_OPENSTATE_ERROR)
            m_LoadState = kLoadFailed;
    }
    else if (m_LoadState == kLoadingSubSound)
    {
        FMOD_OPENSTATE state;
        if (m_Sound == nullptr || m_Sound->getOpenState(&state, nullptr, nullptr) != FMOD_OK)
            return;
        if (state == FMOD_OPENSTATE_READY)
        {
            FMOD_CHECK_TEXT(kSoundManagerFile, m_Sound->setUserData(&m_UserData), "m_Sound->setUserData(&m_UserData)");
            m_LoadState = kLoaded;
        }
        else if (state == FMOD_OPENSTATE_ERROR)
            m_LoadState = kLoadFailed;
    }
}

SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle& handle, bool paused)
{
    CheckAudioMainThread("SoundChannel SoundHandle::Instance::CreateChannel(SoundHandle &, bool)");
    if (m_LoadState == kLoadFailed)
        return SoundChannel();
    if (m_Disposed)
    {
        ErrorStringObject("Error: Trying to play disposed sound!\n", ClipInstanceID());
        return SoundChannel();
    }
    SoundManager* manager = GetSoundManager();
    if ((m_HandleFlags & 2) != 0 && !m_PlayingChannels.Empty() && manager != nullptr)
    {
        // A stream plays once at a time: a second play opens the sound again.
        SoundHandle fresh = manager->GetHandle(m_Resource, m_SubsoundIndex, m_Mode, m_HandleFlags, m_SampleClip, true);
        Instance* instance = fresh.GetInstance();
        if (instance == nullptr)
            return SoundChannel();
        instance->JoinRingAfter(this);
        if (instance->m_LoadState == kLoadFailed)
        {
            manager->DisposeSound(instance);
            return SoundChannel();
        }
        handle = fresh;
        if (instance->m_LoadState == kLoaded)
            return instance->CreateChannel(handle, paused);
        SoundChannel channel = SoundChannel::Create(handle, paused);
        SoundChannelInstance* ci = channel.GetInstance();
        instance->m_PendingChannels.PushBack(ci->m_PendingNode);
        instance->m_PlayingChannels.PushBack(ci->m_PlayingNode);
        return channel;
    }
    if (m_LoadState == kLoaded)
    {
        SoundChannel channel = SoundChannel::Create(handle, paused);
        SoundChannelInstance* ci = channel.GetInstance();
        FMOD::Channel* fmodChannel = nullptr;
        FMOD::System* system = EngineSystem();
        FMOD_RESULT result = system != nullptr ? system->playSound(FMOD_CHANNEL_FREE, m_Sound, true, &fmodChannel)
                                               : FMOD_ERR_UNINITIALIZED;
        if (result == FMOD_OK && fmodChannel != nullptr)
        {
            ci->SetFMODChannel(fmodChannel);
            m_PlayingChannels.PushBack(ci->m_PlayingNode);
            return channel;
        }
        LogPlayFailure(result, ClipInstanceID());
        if (result == FMOD_ERR_NOTREADY)
        {
            m_PendingChannels.PushBack(ci->m_PendingNode);
            m_PlayingChannels.PushBack(ci->m_PlayingNode);
            return channel;
        }
        delete ci;
        return SoundChannel();
    }
    SoundChannel channel = SoundChannel::Create(handle, paused);
    SoundChannelInstance* ci = channel.GetInstance();
    m_PendingChannels.PushBack(ci->m_PendingNode);
    m_PlayingChannels.PushBack(ci->m_PlayingNode);
    return channel;
}

void SoundHandle::Instance::Dispose()
{
    SoundHandle self(this);
    m_PlayingChannels.ForEachOldestFirst([](SoundChannelInstance* channel) { channel->Stop(); });
    if (m_Shared != nullptr)
    {
        m_Shared->object = nullptr;
        m_Shared->Release();
        m_Shared = nullptr;
    }
    LeaveRing();
    if (SoundManager* manager = GetSoundManager())
        manager->DisposeSound(this);
    self = SoundHandle(); // the temporary handle reads empty now; dropping it touches nothing
}

void SoundHandle::Instance::ReleaseIfNotReferenced()
{
    if (m_Shared != nullptr && m_Shared->refs.load() == 1 && (m_LoadState == kLoaded || m_LoadState == kLoadFailed))
        if (SoundManager* manager = GetSoundManager())
            manager->DisposeSound(this);
}

// ---- SoundHandleAPI --------------------------------------------------------------------------------

namespace
{
const SoundHandle::Instance* AsInstance(const SoundHandleAPI* api) { return static_cast<const SoundHandle::Instance*>(api); }
} // namespace

int SoundHandleAPI::GetLoadState() const { return AsInstance(this)->m_LoadState; }

unsigned SoundHandleAPI::GetLengthPCM() const
{
    const SoundHandle::Instance* instance = AsInstance(this);
    if (instance->m_LoadState != SoundHandle::kLoaded || instance->m_Sound == nullptr)
        return 0;
    unsigned length = 0;
    FMOD_CHECK_TEXT(kSoundManagerFile, instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_PCM),
                    "instance->m_Sound->getLength(&length, FMOD_TIMEUNIT_PCM)");
    return length;
}

int SoundHandleAPI::GetNumChannels() const
{
    const SoundHandle::Instance* instance = AsInstance(this);
    if (instance->m_LoadState != SoundHandle::kLoaded || instance->m_Sound == nullptr)
        return 0;
    int channels = 0;
    FMOD_CHECK_TEXT(kSoundManagerFile, instance->m_Sound->getFormat(nullptr, nullptr, &channels, nullptr),
                    "instance->m_Sound->getFormat(NULL, NULL, &channels, NULL)");
    return channels;
}

float SoundHandleAPI::GetFrequency() const
{
    const SoundHandle::Instance* instance = AsInstance(this);
    if (instance->m_LoadState != SoundHandle::kLoaded || instance->m_Sound == nullptr)
        return 0;
    float frequency = 0;
    FMOD_CHECK_TEXT(kSoundManagerFile, instance->m_Sound->getDefaults(&frequency, nullptr, nullptr, nullptr),
                    "instance->m_Sound->getDefaults(&frequency, NULL, NULL, NULL)");
    return frequency;
}

namespace
{
int ClipIDOf(const SoundHandle::Instance* instance)
{
    return instance->m_SampleClipObject != nullptr && FindObjectInRegistry(instance->ClipInstanceID()) != nullptr
               ? instance->ClipInstanceID()
               : 0;
}

std::string ClipNameOf(const SoundHandle::Instance* instance)
{
    Object* clip = FindObjectInRegistry(instance->ClipInstanceID());
    return clip != nullptr ? clip->GetName() : "";
}

bool IsPCMFormat(FMOD_SOUND_FORMAT format)
{
    return format == FMOD_SOUND_FORMAT_PCM8 || format == FMOD_SOUND_FORMAT_PCM16 || format == FMOD_SOUND_FORMAT_PCM24 ||
           format == FMOD_SOUND_FORMAT_PCMFLOAT;
}

int BytesOf(FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8: return 1;
    case FMOD_SOUND_FORMAT_PCM16: return 2;
    case FMOD_SOUND_FORMAT_PCM24: return 3;
    default: return 4;
    }
}

float SampleToFloat(const unsigned char* p, FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8: return float(int8_t(p[0])) * (1.0f / 128.0f);
    case FMOD_SOUND_FORMAT_PCM16:
    {
        int16_t s;
        std::memcpy(&s, p, 2);
        return float(s) * (1.0f / 32768.0f);
    }
    case FMOD_SOUND_FORMAT_PCM24:
        return float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) * (1.0f / 8388608.0f);
    default:
    {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
    }
}

// Clamped to -1 .. 1 before the conversion, so that 1.0 stays the largest value instead of wrapping.
void FloatToSample(float value, unsigned char* p, FMOD_SOUND_FORMAT format)
{
    if (format == FMOD_SOUND_FORMAT_PCMFLOAT)
    {
        std::memcpy(p, &value, 4);
        return;
    }
    float v = std::isnan(value) ? 0.0f : (value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value));
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8: p[0] = uint8_t(int8_t(std::max(-128, std::min(127, int(v * 128.0f))))); break;
    case FMOD_SOUND_FORMAT_PCM16:
    {
        int16_t s = int16_t(std::max(-32768, std::min(32767, int(v * 32768.0f))));
        std::memcpy(p, &s, 2);
        break;
    }
    default:
    {
        int32_t s = std::max(-8388608, std::min(8388607, int(double(v) * 8388608.0)));
        p[0] = uint8_t(s);
        p[1] = uint8_t(s >> 8);
        p[2] = uint8_t(s >> 16);
        break;
    }
    }
}

// A streamed sound's data can be neither got nor set: true, with the error, for one.
bool IsStreamedData(const SoundHandle::Instance* instance, int clipID, bool setting)
{
    if (!(instance->m_Mode & FMOD_CREATESTREAM))
        return false;
    ErrorStringObject(setting ? "Cannot set data on streamed samples. If the AudioClip was created via AudioClip.Create and no PCM "
                                "read callback was provided, the 'stream' argument must be false. For a disk-based AudioClip changing "
                                "the load type to DecompressOnLoad on the AudioClip will allow modification of the data."
                              : "Cannot get data from streamed samples. If the AudioClip was created via AudioClip.Create and no PCM "
                                "read callback was provided, the 'stream' argument must be false. For a disk-based AudioClip changing "
                                "the load type to DecompressOnLoad on the AudioClip will allow modification of the data.",
                      clipID);
    return true;
}

// A locked range of a sound's PCM samples, for reading or writing its data.
struct PCMRange
{
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
    int channels = 0;
    int bytesPerSample = 0;
    uint64_t lengthBytes = 0;
    void* ptr1 = nullptr;
    void* ptr2 = nullptr;
    unsigned len1 = 0;
    unsigned len2 = 0;
};

// What getting and setting a sound's data share: the sound must hold PCM samples, count is cut to
// the clip's length (with a warning) and the offset wraps; then the bytes are locked. 1 when they
// are, 0 when there is nothing to lock, -1 on failure (with the reason logged).
int LockPCMRange(const SoundHandle::Instance* instance, FMOD::Sound* sound, int clipID, bool setting, unsigned& count, unsigned offset,
                 PCMRange& range)
{
    int bits = 0;
    FMOD_CHECK_TEXT(kSoundManagerFile, sound->getFormat(nullptr, &range.format, &range.channels, &bits),
                    "instance->m_Sound->getFormat(NULL, &format, &numChannels, &bitsPerSample)");
    if (!IsPCMFormat(range.format) || range.channels < 1)
    {
        ErrorStringObject(setting ? "Cannot set data on compressed samples. Changing the load type to DecompressOnLoad on the AudioClip "
                                    "will fix this."
                                  : "Cannot get data on compressed samples. Changing the load type to DecompressOnLoad on the AudioClip "
                                    "will fix this.",
                          clipID);
        return -1;
    }
    unsigned length = 0;
    FMOD_CHECK_TEXT(kSoundManagerFile, sound->getLength(&length, FMOD_TIMEUNIT_PCM),
                    "instance->m_Sound->getLength(&clipSampleCount, FMOD_TIMEUNIT_PCM)");
    if (count > length)
    {
        if (setting)
            WarningStringObject(Format("Data too long to fit the audioclip: %s. %i sample(s) discarded", ClipNameOf(instance).c_str(),
                                       int(count - length)),
                                clipID);
        else
            WarningStringObject(Format("Data longer than the AudioClip: %s. %i sample(s) copied", ClipNameOf(instance).c_str(), int(length)),
                                clipID);
        count = length;
    }
    // One past the end reads or writes nothing.
    if (offset >= length && length > 0)
        offset %= length;
    range.bytesPerSample = BytesOf(range.format);
    const uint64_t offsetBytes = uint64_t(offset) * uint64_t(range.channels) * uint64_t(range.bytesPerSample);
    range.lengthBytes = uint64_t(count) * uint64_t(range.channels) * uint64_t(range.bytesPerSample);
    if (range.lengthBytes == 0)
        return 0;
    if (offsetBytes > 0xFFFFFFFFu || range.lengthBytes > 0xFFFFFFFFu)
        return -1;
    FMOD_RESULT result = sound->lock(unsigned(offsetBytes), unsigned(range.lengthBytes), &range.ptr1, &range.ptr2, &range.len1, &range.len2);
    if (!FMOD_CHECK_TEXT(kSoundManagerFile, result, "result = instance->m_Sound->lock(offsetBytes, lengthBytes, &ptr1, &ptr2, &len1, &len2)"))
        return -1;
    return 1;
}
} // namespace

bool SoundHandleAPI::GetData(float* buffer, unsigned count, unsigned offset) const
{
    const SoundHandle::Instance* instance = AsInstance(this);
    CheckAudioMainThread("bool SoundHandleAPI::GetData(float *, unsigned int, unsigned int) const");
    FMOD::Sound* sound = instance->m_Sound;
    if (sound == nullptr)
        return false;
    int clipID = ClipIDOf(instance);
    if (IsStreamedData(instance, clipID, false))
        return false;
    PCMRange range;
    const int locked = LockPCMRange(instance, sound, clipID, false, count, offset, range);
    if (locked <= 0)
        return locked == 0;
    const size_t bytesPerSample = size_t(range.bytesPerSample);
    const uint64_t total = uint64_t(range.len1) + range.len2;
    if (total > range.lengthBytes)
        WarningStringObject(Format("Array can not hold the number of samples (%d)", int((total - range.lengthBytes) / uint64_t(bytesPerSample))),
                            clipID);
    else
    {
        const size_t n1 = range.len1 / bytesPerSample, n2 = range.len2 / bytesPerSample;
        for (size_t i = 0; i < n1; ++i)
            buffer[i] = SampleToFloat(static_cast<unsigned char*>(range.ptr1) + i * bytesPerSample, range.format);
        for (size_t i = 0; i < n2; ++i)
            buffer[n1 + i] = SampleToFloat(static_cast<unsigned char*>(range.ptr2) + i * bytesPerSample, range.format);
    }
    FMOD_CHECK_TEXT(kSoundManagerFile, sound->unlock(range.ptr1, range.ptr2, range.len1, range.len2),
                    "instance->m_Sound->unlock(ptr1, ptr2, len1, len2)");
    return true;
}

bool SoundHandleAPI::SetData(const float* data, unsigned count, unsigned offset)
{
    SoundHandle::Instance* instance = const_cast<SoundHandle::Instance*>(AsInstance(this));
    CheckAudioMainThread("bool SoundHandleAPI::SetData(const float *, unsigned int, unsigned int)");
    FMOD::Sound* sound = instance->m_Sound;
    if (sound == nullptr)
        return false;
    int clipID = ClipIDOf(instance);
    if (IsStreamedData(instance, clipID, true))
        return false;
    if (instance->m_HandleFlags & 1)
    {
        ErrorStringObject("Cannot set data on shared sample", clipID);
        return false;
    }
    PCMRange range;
    const int locked = LockPCMRange(instance, sound, clipID, true, count, offset, range);
    if (locked <= 0)
        return locked == 0;
    const size_t bytesPerSample = size_t(range.bytesPerSample);
    const size_t n1 = range.len1 / bytesPerSample, n2 = range.len2 / bytesPerSample;
    const size_t total = size_t(count) * size_t(range.channels);
    for (size_t i = 0; i < n1 && i < total; ++i)
        FloatToSample(data[i], static_cast<unsigned char*>(range.ptr1) + i * bytesPerSample, range.format);
    for (size_t i = 0; i < n2 && n1 + i < total; ++i)
        FloatToSample(data[n1 + i], static_cast<unsigned char*>(range.ptr2) + i * bytesPerSample, range.format);
    FMOD_CHECK_TEXT(kSoundManagerFile, sound->unlock(range.ptr1, range.ptr2, range.len1, range.len2),
                    "instance->m_Sound->unlock(ptr1, ptr2, len1, len2)");
    return true;
}

// ---- SoundChannel ----------------------------------------------------------------------------------

SoundChannel::SoundChannel(WeakShared<SoundChannelInstance>* shared) : m_Shared(WeakShared<SoundChannelInstance>::Retained(shared)) {}

SoundChannel::SoundChannel(const SoundChannel& other) : SoundChannel(other.m_Shared) {}

SoundChannel& SoundChannel::operator=(const SoundChannel& other)
{
    WeakShared<SoundChannelInstance>* kept = WeakShared<SoundChannelInstance>::Retained(other.m_Shared);
    Release();
    m_Shared = kept;
    return *this;
}

SoundChannel::~SoundChannel() { Release(); }

void SoundChannel::Release()
{
    if (m_Shared != nullptr)
        m_Shared->Release();
    m_Shared = nullptr;
}

SoundChannelInstance* SoundChannel::operator->() const
{
    CheckAudioMainThread("SoundChannelInstance *SoundChannel::operator->() const");
    return GetInstance();
}

SoundChannel SoundChannel::Create(const SoundHandle& sound, bool paused)
{
    SoundChannelInstance* instance = new SoundChannelInstance(sound, paused);
    return SoundChannel(instance->m_Shared);
}

// ---- SoundChannelInstance ------------------------------------------------------------------------

SoundChannelInstance::SoundChannelInstance(const SoundHandle& sound, bool paused)
    : m_SoundHandle(sound), m_PlayingNode(this), m_PendingNode(this), m_InstancesNode(this), m_Paused(paused)
{
    m_UserData.tag = SoundUserDataTag(kChannelTypeName);
    m_UserData.object = this;
    m_UserData.typeName = kChannelTypeName;
    m_Shared = new WeakShared<SoundChannelInstance>();
    m_Shared->object = this;
    if (SoundManager* manager = GetSoundManager())
        manager->m_ChannelInstances.PushBack(m_InstancesNode);
}

SoundChannelInstance::~SoundChannelInstance()
{
    if (m_AudioSource != nullptr)
    {
        AudioSource* source = m_AudioSource;
        m_AudioSource = nullptr;
        source->ChannelFinished(this);
    }
    m_PlayingNode.Unlink();
    m_PendingNode.Unlink();
    m_InstancesNode.Unlink();
    if (m_Shared != nullptr)
    {
        m_Shared->object = nullptr;
        m_Shared->Release();
        m_Shared = nullptr;
    }
    m_SoundHandle.Release();
}

void SoundChannelInstance::SetFMODChannel(FMOD::Channel* channel)
{
    m_FMODChannel = channel;
    if (channel == nullptr)
        return;
    FMOD_CHECK_TEXT(kSoundChannelFile, channel->setUserData(&m_UserData), "fmodchannel->setUserData(&m_UserData)");
    FMOD_CHECK_TEXT(kSoundChannelFile, channel->setCallback(&SoundChannelInstance::FMODChannelCallback),
                    "fmodchannel->setCallback(FMODChannelCallback)");
    FMOD_CHECK_TEXT(kSoundChannelFile, channel->getFrequency(&m_BaseFrequency), "fmodchannel->getFrequency(&m_BaseFrequency)");
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    if (m_FMODChannel == nullptr)
        return;
    m_ParameterBuffer.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

void SoundChannelParameterBuffer::Apply(FMOD::Channel* channel)
{
    if (!(dirtyGeneral & 0x8000))
        return;
    dirtyGeneral &= ~0x8000;
    if (dirtyGeneral & (1 << 13))
        FMOD_CHECK_TEXT(kSoundChannelFile, channel->setMute(mute), "channel->setMute(mute)");
    if (dirtyGeneral & (1 << 14))
        channel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    if (dirtyGeneral & (1 << 9))
        FMOD_CHECK_TEXT(kSoundChannelFile, channel->setPosition(position_pcm, FMOD_TIMEUNIT_PCM),
                        "channel->setPosition(position_pcm, FMOD_TIMEUNIT_PCM)");
    if (dirty3D & (1 << 12))
        FMOD_CHECK_TEXT(kSoundChannelFile, channel->setChannelGroup(group), "channel->setChannelGroup(group)");
    if (dirtyGeneral & (1 << 11))
        FMOD_CHECK_TEXT(kSoundChannelFile, channel->setPriority(priority), "channel->setPriority(priority)");
    if (dirtyGeneral & (1 << 12))
        FMOD_CHECK_TEXT(kSoundChannelFile, channel->setReverbProperties(&reverbproperties), "channel->setReverbProperties(&reverbproperties)");
    static const char* const kDelayTexts[4] = {
        "",
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, delayhi[FMOD_DELAYTYPE_DSPCLOCK_START], delaylo[FMOD_DELAYTYPE_DSPCLOCK_START])",
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, delayhi[FMOD_DELAYTYPE_DSPCLOCK_END], delaylo[FMOD_DELAYTYPE_DSPCLOCK_END])",
        "channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_PAUSE, delayhi[FMOD_DELAYTYPE_DSPCLOCK_PAUSE], delaylo[FMOD_DELAYTYPE_DSPCLOCK_PAUSE])"};
    for (int type = 1; type <= 3; ++type)
        if (dirtyGeneral & (1 << type))
            FMOD_CHECK_TEXT(kSoundChannelFile, channel->setDelay(type, delayhi[type], delaylo[type]), kDelayTexts[type]);
    if (dirtyGeneral & (1 << 8))
        FMOD_CHECK_TEXT(kSoundChannelFile, channel->setPan(pan), "channel->setPan(pan)");
    if (dirty3D & 1)
        FMOD_CHECK_TEXT(kSoundChannelFile, channel->set3DAttributes(&pos, &vel), "channel->set3DAttributes(&pos, &vel)");
    if (dirty3D & (1 << 6))
        FMOD_CHECK_TEXT(kSoundChannelFile, channel->set3DDopplerLevel(dopplerlevel), "channel->set3DDopplerLevel(dopplerlevel)");
    if (dirty3D & (1 << 7))
        FMOD_CHECK_TEXT(kSoundChannelFile, channel->set3DMinMaxDistance(minDist, maxDist), "channel->set3DMinMaxDistance(minDist, maxDist)");
    if (dirty3D & (1 << 9))
        FMOD_CHECK_TEXT(kSoundChannelFile, channel->set3DPanLevel(panlevel), "channel->set3DPanLevel(panlevel)");
    if (dirty3D & (1 << 10))
        FMOD_CHECK_TEXT(kSoundChannelFile, channel->set3DSpread(spread), "channel->set3DSpread(spread)");
    dirty3D = 0;
    dirtyGeneral = 0;
}

#define BUFFERED_SETTER(signature, storeStatement, dirtyField, bits, call, text)                                      \
    CheckAudioMainThread(signature);                                                                                   \
    storeStatement;                                                                                                    \
    if (m_FMODChannel == nullptr)                                                                                      \
    {                                                                                                                  \
        m_ParameterBuffer.dirtyField |= (bits);                                                                        \
        m_ParameterBuffer.dirtyGeneral |= 0x8000;                                                                      \
        return FMOD_OK;                                                                                                \
    }                                                                                                                  \
    m_ParameterBuffer.dirtyField &= ~(bits);                                                                           \
    FMOD_RESULT result = (call);                                                                                       \
    CheckFMODCall(result, kSoundChannelFile, __LINE__, text);                                                          \
    return result

FMOD_RESULT SoundChannelInstance::setMute(bool mute)
{
    BUFFERED_SETTER("FMOD_RESULT SoundChannelInstance::setMute(bool)", m_ParameterBuffer.mute = mute, dirtyGeneral, 1 << 13,
                    m_FMODChannel->setMute(mute), "m_FMODChannel->setMute(mute)");
}

FMOD_RESULT SoundChannelInstance::SetLoop(bool loop)
{
    BUFFERED_SETTER("FMOD_RESULT SoundChannelInstance::SetLoop(bool)", m_ParameterBuffer.loop = loop, dirtyGeneral, 1 << 14,
                    m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF),
                    "m_FMODChannel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF)");
}

FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned position)
{
    CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned int)");
    m_ParameterBuffer.position_pcm = position;
    if (m_FMODChannel == nullptr)
    {
        m_ParameterBuffer.dirtyGeneral |= (1 << 9) | 0x8000;
        return FMOD_OK;
    }
    FMOD_RESULT result = m_FMODChannel->setPosition(position, FMOD_TIMEUNIT_PCM);
    if (result == FMOD_ERR_NOTREADY)
        m_ParameterBuffer.dirtyGeneral |= (1 << 9) | 0x8000; // retried by Update, silently
    else
    {
        m_ParameterBuffer.dirtyGeneral &= ~(1 << 9);
        CheckFMODCall(result, kSoundChannelFile, __LINE__, "result");
    }
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup* group)
{
    BUFFERED_SETTER("FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup *)", m_ParameterBuffer.group = group,
                    dirty3D, 1 << 12, m_FMODChannel->setChannelGroup(group), "m_FMODChannel->setChannelGroup(group)");
}

FMOD_RESULT SoundChannelInstance::setPriority(int priority)
{
    BUFFERED_SETTER("FMOD_RESULT SoundChannelInstance::setPriority(int)", m_ParameterBuffer.priority = priority, dirtyGeneral,
                    1 << 11, m_FMODChannel->setPriority(priority), "m_FMODChannel->setPriority(priority)");
}

FMOD_RESULT SoundChannelInstance::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES *)");
    if (m_FMODChannel == nullptr)
    {
        if (properties != nullptr)
        {
            m_ParameterBuffer.reverbproperties = *properties;
            m_ParameterBuffer.dirtyGeneral |= (1 << 12) | 0x8000;
        }
        return FMOD_OK;
    }
    if (properties != nullptr)
        m_ParameterBuffer.reverbproperties = *properties;
    m_ParameterBuffer.dirtyGeneral &= ~(1 << 12);
    FMOD_RESULT result = m_FMODChannel->setReverbProperties(properties);
    CheckFMODCall(result, kSoundChannelFile, __LINE__, "m_FMODChannel->setReverbProperties(reverbproperties)");
    return result;
}

FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES *)");
    if (properties != nullptr)
        *properties = m_ParameterBuffer.reverbproperties;
    if (m_FMODChannel == nullptr)
        return FMOD_OK;
    FMOD_RESULT result = m_FMODChannel->getReverbProperties(properties);
    CheckFMODCall(result, kSoundChannelFile, __LINE__, "m_FMODChannel->getReverbProperties(reverbproperties)");
    return result;
}

FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE type, unsigned hi, unsigned lo)
{
    CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE, unsigned int, unsigned int)");
    if (type < 0 || type > 3)
        return FMOD_ERR_INVALID_PARAM;
    m_ParameterBuffer.delayhi[type] = hi;
    m_ParameterBuffer.delaylo[type] = lo;
    uint16_t bits = uint16_t((1 << type) | (1 << (type + 4)));
    if (m_FMODChannel == nullptr)
    {
        m_ParameterBuffer.dirtyGeneral |= bits | 0x8000;
        return FMOD_OK;
    }
    m_ParameterBuffer.dirtyGeneral &= ~bits;
    FMOD_RESULT result = m_FMODChannel->setDelay(type, hi, lo);
    CheckFMODCall(result, kSoundChannelFile, __LINE__, "m_FMODChannel->setDelay(delaytype, delayhi, delaylo)");
    return result;
}

FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE type, unsigned* hi, unsigned* lo)
{
    CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE, unsigned int *, unsigned int *)");
    if (type < 0 || type > 3)
        return FMOD_ERR_INVALID_PARAM;
    if (hi) *hi = m_ParameterBuffer.delayhi[type];
    if (lo) *lo = m_ParameterBuffer.delaylo[type];
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::setPan(float pan)
{
    BUFFERED_SETTER("FMOD_RESULT SoundChannelInstance::setPan(float)", m_ParameterBuffer.pan = pan, dirtyGeneral, 1 << 8,
                    m_FMODChannel->setPan(pan), "m_FMODChannel->setPan(pan)");
}

FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR *, const FMOD_VECTOR *)");
    uint16_t bits = 0;
    if (pos != nullptr)
    {
        m_ParameterBuffer.pos = *pos;
        bits |= 1;
    }
    if (vel != nullptr)
    {
        m_ParameterBuffer.vel = *vel;
        bits |= 2;
    }
    if (m_FMODChannel == nullptr)
    {
        m_ParameterBuffer.dirty3D |= bits;
        m_ParameterBuffer.dirtyGeneral |= 0x8000;
        return FMOD_OK;
    }
    m_ParameterBuffer.dirty3D &= ~bits;
    FMOD_RESULT result = m_FMODChannel->set3DAttributes(pos, vel);
    CheckFMODCall(result, kSoundChannelFile, __LINE__, "m_FMODChannel->set3DAttributes(pos, vel)");
    return result;
}

FMOD_RESULT SoundChannelInstance::set3DDopplerLevel(float level)
{
    BUFFERED_SETTER("FMOD_RESULT SoundChannelInstance::set3DDopplerLevel(float)", m_ParameterBuffer.dopplerlevel = level, dirty3D,
                    1 << 6, m_FMODChannel->set3DDopplerLevel(level), "m_FMODChannel->set3DDopplerLevel(dopplerlevel)");
}

FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float, float)");
    m_ParameterBuffer.minDist = minDistance;
    m_ParameterBuffer.maxDist = maxDistance;
    if (m_FMODChannel == nullptr)
    {
        m_ParameterBuffer.dirty3D |= (1 << 7) | (1 << 8);
        m_ParameterBuffer.dirtyGeneral |= 0x8000;
        return FMOD_OK;
    }
    m_ParameterBuffer.dirty3D &= ~((1 << 7) | (1 << 8));
    float minD = minDistance > 0 ? minDistance : 0.0f;
    float maxD = minD < maxDistance ? maxDistance : minD;
    FMOD_RESULT result = m_FMODChannel->set3DMinMaxDistance(minD, maxD);
    CheckFMODCall(result, kSoundChannelFile, __LINE__, "m_FMODChannel->set3DMinMaxDistance(minDist, maxDist)");
    return result;
}

FMOD_RESULT SoundChannelInstance::set3DPanLevel(float level)
{
    BUFFERED_SETTER("FMOD_RESULT SoundChannelInstance::set3DPanLevel(float)", m_ParameterBuffer.panlevel = level, dirty3D, 1 << 9,
                    m_FMODChannel->set3DPanLevel(level < 0 ? 0.0f : (level > 1 ? 1.0f : level)),
                    "m_FMODChannel->set3DPanLevel(panlevel)");
}

FMOD_RESULT SoundChannelInstance::set3DSpread(float spread)
{
    BUFFERED_SETTER("FMOD_RESULT SoundChannelInstance::set3DSpread(float)", m_ParameterBuffer.spread = spread, dirty3D, 1 << 10,
                    m_FMODChannel->set3DSpread(spread < 0 ? 0.0f : (spread > 360 ? 360.0f : spread)),
                    "m_FMODChannel->set3DSpread(spread)");
}

FMOD_RESULT SoundChannelInstance::isPlaying(bool* playing)
{
    CheckAudioMainThread("FMOD_RESULT SoundChannelInstance::isPlaying(bool *)");
    if (m_FMODChannel == nullptr)
    {
        if (playing != nullptr)
            *playing = false;
        return FMOD_OK;
    }
    FMOD_RESULT result = m_FMODChannel->isPlaying(playing);
    if (result != FMOD_ERR_INVALID_HANDLE)
        CheckFMODCall(result, kSoundChannelFile, __LINE__, "m_FMODChannel->isPlaying(playing)");
    return result;
}

void SoundChannelInstance::UpdateVolume()
{
    if (m_FMODChannel != nullptr)
        FMOD_CHECK_TEXT(kSoundChannelFile, m_FMODChannel->setVolume(m_Volume), "m_FMODChannel->setVolume(mixVolume)");
}

void SoundChannelInstance::UpdatePitch()
{
    if (m_FMODChannel != nullptr)
        FMOD_CHECK_TEXT(kSoundChannelFile, m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency),
                        "m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency)");
}

void SoundChannelInstance::UpdatePauseState()
{
    if (m_FMODChannel != nullptr)
        FMOD_CHECK_TEXT(kSoundChannelFile, m_FMODChannel->setPaused(m_Paused), "m_FMODChannel->setPaused(paused)");
}

void SoundChannelInstance::Stop()
{
    CheckAudioMainThread("void SoundChannelInstance::Stop()");
    if (m_PendingNode.IsLinked())
    {
        if (m_AudioSource != nullptr)
        {
            AudioSource* source = m_AudioSource;
            m_AudioSource = nullptr;
            source->ChannelFinished(this);
        }
        m_Stopped = true;
    }
    if (m_FMODChannel != nullptr)
    {
        FMOD::Channel* channel = m_FMODChannel;
        // The end callback destroys this instance before stop returns.
        FMOD_CHECK_TEXT(kSoundChannelFile, channel->stop(), "m_FMODChannel->stop()");
    }
}

void SoundChannelInstance::Update()
{
    if (m_FMODChannel != nullptr && (m_ParameterBuffer.dirtyGeneral & (1 << 9)))
    {
        if (m_FMODChannel->setPosition(m_ParameterBuffer.position_pcm, FMOD_TIMEUNIT_PCM) == FMOD_OK)
            m_ParameterBuffer.dirtyGeneral &= ~(1 << 9);
    }
}

FMOD_RESULT F_CALLBACK SoundChannelInstance::FMODChannelCallback(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    CheckAudioMainThread("static FMOD_RESULT SoundChannelInstance::FMODChannelCallback(FMOD_CHANNEL *, FMOD_CHANNEL_CALLBACKTYPE, void *, void *)");
    if (type != FMOD_CHANNEL_CALLBACKTYPE_END)
        return FMOD_OK;
    FMOD::Channel* fmodChannel = reinterpret_cast<FMOD::Channel*>(channel);
    SoundUserDataGeneric* userData = nullptr;
    if (!FMOD_CHECK_TEXT(kSoundChannelFile, fmodChannel->getUserData(reinterpret_cast<void**>(&userData)),
                         "fmodchannel->getUserData ((void**)&userData)"))
        return FMOD_OK;
    static const uint32_t kTag = SoundUserDataTag(kChannelTypeName);
    if (userData == nullptr || userData->tag != kTag || userData->object == nullptr)
        return FMOD_OK;
    SoundChannelInstance* instance = static_cast<SoundChannelInstance*>(userData->object);
    FMOD_CHECK_TEXT(kSoundChannelFile, fmodChannel->setUserData(nullptr), "fmodchannel->setUserData(NULL)");
    instance->m_FMODChannel = nullptr;
    delete instance;
    return FMOD_OK;
}

// ---- SoundManager ----------------------------------------------------------------------------------

SoundManager::SoundManager() {}

SoundManager::~SoundManager()
{
    FMOD::System* system = EngineSystem();
    for (int guard = 0; !m_LoadingSounds.Empty() && guard < 500; ++guard)
    {
        // Bounded: a sound whose open never ends is left to the engine's close.
        Update();
        if (system != nullptr)
            system->update();
        if (!m_LoadingSounds.Empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_Sounds.ForEachOldestFirst([](SoundHandle::Instance* instance) { instance->Dispose(); });
    FlushDisposedSounds();
    m_ChannelInstances.ForEachOldestFirst([](SoundChannelInstance* channel) { delete channel; });
    auto destroyAll = [](AudioList<SoundHandle::Instance>& list) {
        list.ForEachOldestFirst([](SoundHandle::Instance* instance) { delete instance; });
    };
    destroyAll(m_LoadingSounds);
    destroyAll(m_Sounds);
    destroyAll(m_DisposedSounds);
    m_ModifiedClips.Clear();
}

void SoundManager::ApplyClipLoopPoints(SampleClip* clip, FMOD::Sound* sound)
{
    if (clip == nullptr || sound == nullptr || clip->m_CompressionFormat != 7)
        return;
    unsigned end = 2112 + unsigned(float(clip->m_Frequency) * clip->m_Length);
    sound->setLoopPoints(2112, FMOD_TIMEUNIT_PCM, end, FMOD_TIMEUNIT_PCM);
}

SoundHandle SoundManager::GetHandle(const StreamedResource& resource, int subsoundIndex, FMOD_MODE mode, uint32_t handleFlags,
                                    PPtr<SampleClip> clip, bool forceNew)
{
    CheckAudioMainThread("SoundHandle SoundManager::GetHandle(const StreamedResource &, int, FMOD_MODE, UInt32, PPtr<SampleClip>, bool)");
    if (!forceNew)
    {
        SoundHandle::Instance* found = nullptr;
        m_Sounds.ForEachOldestFirst([&](SoundHandle::Instance* instance) {
            if (found == nullptr && instance->m_Resource == resource && instance->m_SubsoundIndex == subsoundIndex &&
                instance->m_Mode == mode && (instance->m_HandleFlags & 1))
                found = instance;
        });
        if (found != nullptr)
            return SoundHandle(found);
    }
    SoundHandle::Instance* instance = new SoundHandle::Instance();
    instance->m_SubsoundIndex = subsoundIndex;
    instance->m_LoadState = SoundHandle::kLoadingFSB;
    instance->m_Mode = mode;
    instance->m_HandleFlags = handleFlags;
    instance->m_Resource = resource;
    instance->m_SampleClip = clip;
    instance->m_SampleClipObject = FindObjectInRegistry(clip.GetInstanceID()) != nullptr ? clip : nullptr;
    if (mode & FMOD_NONBLOCKING)
        m_LoadingSounds.PushBack(instance->m_ManagerNode);
    else
        m_Sounds.PushBack(instance->m_ManagerNode);
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = 216;
    info.length = unsigned(std::min<uint64_t>(resource.m_Size, 0xFFFFFFFFu));
    info.fileoffset = unsigned(std::min<uint64_t>(resource.m_Offset, 0xFFFFFFFFu));
    info.userdata = &instance->m_UserData;
    if (!(mode & FMOD_NONBLOCKING))
        info.suggestedsoundtype = FMOD_SOUND_TYPE_FSB;
    FMOD::System* system = EngineSystem();
    FMOD_RESULT result = system != nullptr ? system->createSound(resource.m_Source.c_str(), mode, &info, &instance->m_FSB)
                                           : FMOD_ERR_UNINITIALIZED;
    if (result == FMOD_ERR_FORMAT && system != nullptr)
    {
        info.suggestedsoundtype = FMOD_SOUND_TYPE_UNKNOWN;
        result = system->createSound(resource.m_Source.c_str(), mode, &info, &instance->m_FSB);
    }
    if (result != FMOD_OK)
    {
        ErrorString(Format("Error: Cannot create FMOD::Sound instance for resource %s, (%s)", resource.m_Source.c_str(),
                           FMOD_ErrorString(result)));
        delete instance;
        return SoundHandle();
    }
    if ((mode & FMOD_NONBLOCKING) || AwaitLoading(instance))
    {
        ApplyClipLoopPoints(instance->m_SampleClipObject, instance->m_FSB);
        return SoundHandle(instance);
    }
    delete instance;
    return SoundHandle();
}

FMOD_RESULT SoundManager::createSound(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, SoundHandle& handle,
                                      uint32_t handleFlags, PPtr<SampleClip> clip)
{
    CheckAudioMainThread("FMOD_RESULT SoundManager::createSound(const char *, FMOD_MODE, FMOD_CREATESOUNDEXINFO *, SoundHandle &, UInt32, PPtr<SampleClip>)");
    SoundHandle::Instance* instance = new SoundHandle::Instance();
    instance->m_LoadState = SoundHandle::kLoaded;
    instance->m_HandleFlags = handleFlags;
    instance->m_SampleClip = clip;
    instance->m_SampleClipObject = FindObjectInRegistry(clip.GetInstanceID()) != nullptr ? clip : nullptr;
    instance->m_Mode = mode;
    if (mode & FMOD_NONBLOCKING)
        m_LoadingSounds.PushBack(instance->m_ManagerNode);
    else
        m_Sounds.PushBack(instance->m_ManagerNode);
    if (exinfo != nullptr)
        exinfo->userdata = &instance->m_UserData;
    FMOD::System* system = EngineSystem();
    FMOD_RESULT result = system != nullptr ? system->createSound(nameOrData, mode, exinfo, &instance->m_Sound) : FMOD_ERR_UNINITIALIZED;
    if (result != FMOD_OK)
    {
        delete instance;
        handle = SoundHandle();
        return result;
    }
    ApplyClipLoopPoints(instance->m_SampleClipObject, instance->m_Sound);
    handle = SoundHandle(instance);
    return FMOD_OK;
}

SoundHandle SoundManager::GetHandleFromFMODSound(FMOD::Sound* sound, uint32_t handleFlags, PPtr<SampleClip> clip)
{
    CheckAudioMainThread("SoundHandle SoundManager::GetHandleFromFMODSound(FMOD::Sound *, UInt32, PPtr<SampleClip>)");
    if (sound == nullptr)
        return SoundHandle();
    SoundHandle::Instance* found = nullptr;
    m_Sounds.ForEachOldestFirst([&](SoundHandle::Instance* instance) {
        if (found == nullptr && instance->m_LoadState == SoundHandle::kLoaded && instance->m_Sound == sound)
            found = instance;
    });
    if (found != nullptr)
        return SoundHandle(found);
    SoundHandle::Instance* instance = new SoundHandle::Instance();
    instance->m_Sound = sound;
    instance->m_HandleFlags = handleFlags;
    instance->m_SampleClip = clip;
    instance->m_SampleClipObject = FindObjectInRegistry(clip.GetInstanceID()) != nullptr ? clip : nullptr;
    FMOD_CHECK_TEXT(kSoundManagerFile, sound->getMode(&instance->m_Mode), "sound->getMode(&instance->m_Mode)");
    instance->m_LoadState = SoundHandle::kLoaded;
    m_Sounds.PushBack(instance->m_ManagerNode);
    return SoundHandle(instance);
}

bool SoundManager::AwaitLoading(SoundHandle::Instance* instance)
{
    if (instance->m_LoadState == SoundHandle::kLoaded || instance->m_LoadState == SoundHandle::kLoadFailed)
        return instance->m_LoadState != SoundHandle::kLoadFailed;
    instance->UpdateLoadState();
    if (instance->m_LoadState == SoundHandle::kLoaded || instance->m_LoadState == SoundHandle::kLoadFailed)
        return instance->m_LoadState != SoundHandle::kLoadFailed;
    instance->UpdateLoadState();
    return instance->m_LoadState != SoundHandle::kLoadFailed;
}

namespace
{
// Starts the waiting voices of a loaded sound; true when every one of them had been stopped.
bool StartPendingChannels(SoundHandle::Instance* instance, bool& anyWaiting)
{
    bool allStopped = true;
    anyWaiting = false;
    instance->m_PendingChannels.ForEachOldestFirst([&](SoundChannelInstance* channel) {
        anyWaiting = true;
        if (channel->m_Stopped)
        {
            channel->m_PendingNode.Unlink();
            return;
        }
        allStopped = false;
        FMOD::System* system = EngineSystem();
        FMOD::Channel* fmodChannel = nullptr;
        FMOD_RESULT result = system != nullptr ? system->playSound(FMOD_CHANNEL_FREE, instance->m_Sound, true, &fmodChannel)
                                               : FMOD_ERR_UNINITIALIZED;
        if (result == FMOD_OK)
        {
            channel->SetFMODChannel(fmodChannel);
            channel->ApplyBufferedParameters();
            channel->UpdateVolume();
            channel->UpdatePauseState();
            channel->m_PendingNode.Unlink();
        }
        else
            LogPlayFailure(result, ClipIDOf(instance));
    });
    return allStopped;
}
} // namespace

void SoundManager::Update()
{
    CheckAudioMainThread("void SoundManager::Update()");
    UpdateChannels();
    m_LoadingPolled = 0;
    m_LoadingSounds.ForEachOldestFirst([&](SoundHandle::Instance* instance) {
        ++m_LoadingPolled;
        ++instance->m_LoadPollCount;
        instance->UpdateLoadState();
        if (instance->m_LoadState == SoundHandle::kLoaded)
        {
            bool anyWaiting = false;
            bool allStopped = StartPendingChannels(instance, anyWaiting);
            if (anyWaiting && allStopped)
                DisposeSound(instance);
            else
                m_Sounds.PushBack(instance->m_ManagerNode);
        }
        else if (instance->m_LoadState == SoundHandle::kLoadFailed)
            DisposeSound(instance);
    });
    // Voices left waiting on loaded sounds (a deferred play) are tried again.
    m_Sounds.ForEachOldestFirst([&](SoundHandle::Instance* instance) {
        if (!instance->m_PendingChannels.Empty() && instance->m_LoadState == SoundHandle::kLoaded)
        {
            bool anyWaiting = false;
            StartPendingChannels(instance, anyWaiting);
        }
    });
    m_DisposedVisited = 0;
    m_DisposedStillLoading = 0;
    m_DisposedSounds.ForEachOldestFirst([&](SoundHandle::Instance* instance) {
        ++m_DisposedVisited;
        if (instance->m_LoadState == SoundHandle::kLoaded || instance->m_LoadState == SoundHandle::kLoadFailed)
            delete instance;
        else
        {
            // Still opening: polled again in later frames and destroyed once its open has ended.
            ++m_DisposedStillLoading;
            instance->UpdateLoadState();
        }
    });
    m_SoundCount = uint32_t(m_Sounds.Size());
}

void SoundManager::UpdateChannels()
{
    m_ChannelInstances.ForEachOldestFirst([](SoundChannelInstance* channel) { channel->Update(); });
}

void SoundManager::FlushDisposedSounds()
{
    FMOD::System* system = EngineSystem();
    // Bounded: ten seconds of waiting for sounds that are still opening.
    for (int pass = 0; !m_DisposedSounds.Empty() && pass < 1000; ++pass)
    {
        Update();
        if (system != nullptr)
            system->update();
        if (!m_DisposedSounds.Empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void SoundManager::DisposeSound(SoundHandle::Instance* instance)
{
    if (instance->m_Disposed)
        return;
    m_DisposedSounds.PushBack(instance->m_ManagerNode);
    instance->m_Disposed = true;
}

void SoundManager::RegisterModifiedClip(SampleClip* clip)
{
    if (clip != nullptr && !m_ModifiedClips.Contains(clip->m_ModifiedNode))
        m_ModifiedClips.PushBack(clip->m_ModifiedNode);
}

void SoundManager::UnloadDynamicClip(SampleClip* clip)
{
    if (clip == nullptr)
        return;
    if (SoundHandle::Instance* instance = clip->m_Sound.GetInstance())
        DynamicUnload(instance);
    clip->m_ModifiedNode.Unlink();
}

void SoundManager::DynamicUnload(SoundHandle::Instance* instance)
{
    std::vector<SoundHandle::Instance*> ring;
    for (SoundHandle::Instance* i = instance->m_RingNext; i != instance; i = i->m_RingNext)
        ring.push_back(i);
    instance->Dispose();
    for (SoundHandle::Instance* i : ring)
        i->Dispose();
}

void SoundManager::OnExitPlayMode()
{
    m_ModifiedClips.ForEachOldestFirst([](SampleClip* clip) {
        if (clip->m_PreloadAudioData || !clip->m_LoadedOnDemand)
            clip->ReloadFromDisk();
        else if (AudioClip* audio = dynamic_object_cast<AudioClip>(clip))
            audio->UnloadAudioData();
    });
}

void SoundManager::OnExitPlayModeStatic()
{
    if (SoundManager* manager = GetSoundManager())
        manager->OnExitPlayMode();
}

SoundManager* GetSoundManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetSoundManager() : nullptr;
}
