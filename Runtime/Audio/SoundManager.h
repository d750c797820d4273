#pragma once
// The sound manager: every sound the audio engine opened for the engine (shared through reference-
// counted handles, opened without blocking and polled once per frame, disposed through a queue) and
// every voice that plays one. A voice's parameters are buffered until its engine channel exists.

#include <atomic>
#include <cstdint>

#include "Runtime/Audio/AudioUtility.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/StreamedResource.h"

class SampleClip;
class AudioSource;
class SoundManager;
class SoundChannelInstance;

// The control block shared by an object and its weak handles: the object pointer (cleared when the
// object goes) and an atomic count of references, the object's own among them.
template<class T>
struct WeakShared
{
    std::atomic<int> refs{1};
    T* object = nullptr;
    void Retain() { refs.fetch_add(1); }
    // The block with one more reference; null stays null.
    static WeakShared* Retained(WeakShared* shared)
    {
        if (shared != nullptr)
            shared->Retain();
        return shared;
    }
    // True when the last reference went (the block is then freed).
    bool Release();
};

class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(WeakShared<SoundChannelInstance>* shared);
    SoundChannel(const SoundChannel& other);
    SoundChannel& operator=(const SoundChannel& other);
    ~SoundChannel();

    static SoundChannel Create(const class SoundHandle& sound, bool paused);
    // The instance, or null when it is gone. Main thread only.
    SoundChannelInstance* operator->() const;
    SoundChannelInstance* GetInstance() const { return m_Shared != nullptr ? m_Shared->object : nullptr; }
    bool IsNull() const { return GetInstance() == nullptr; }
    void Release();

private:
    WeakShared<SoundChannelInstance>* m_Shared = nullptr;
};

class SoundHandleAPI;

class SoundHandle
{
public:
    enum LoadState
    {
        kUnloaded = 0,
        kLoadingFSB = 1,
        kLoadingSubSound = 2,
        kLoaded = 3,
        kLoadFailed = 4,
    };
    class Instance;

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    SoundHandleAPI* operator->() const;
    Instance* GetInstance() const;
    bool IsNull() const { return GetInstance() == nullptr; }
    void Release();
    SoundChannel CreateChannel(bool paused);

private:
    WeakShared<Instance>* m_Shared = nullptr;
};

// What a handle offers: load state, length, format and sample access.
class SoundHandleAPI
{
public:
    virtual ~SoundHandleAPI() = default;
    int GetLoadState() const;
    unsigned GetLengthPCM() const;
    int GetNumChannels() const;
    float GetFrequency() const;
    bool GetData(float* buffer, unsigned count, unsigned offset) const;
    bool SetData(const float* data, unsigned count, unsigned offset);
};

class SoundHandle::Instance : public SoundHandleAPI
{
public:
    Instance();
    ~Instance() override;
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    void UpdateLoadState();
    void Dispose();
    void ReleaseIfNotReferenced();

    AudioListNode<Instance> m_ManagerNode;
    SoundUserDataGeneric m_UserData;
    int m_SubsoundIndex = -1;
    AudioList<SoundChannelInstance> m_PlayingChannels;
    FMOD::Sound* m_FSB = nullptr;
    FMOD::Sound* m_Sound = nullptr;
    int m_LoadState = 0;
    FMOD_MODE m_Mode = 0;
    PPtr<SampleClip> m_SampleClip;
    SampleClip* m_SampleClipObject = nullptr;
    uint32_t m_HandleFlags = 0;
    StreamedResource m_Resource;
    AudioList<SoundChannelInstance> m_PendingChannels;
    Instance* m_RingPrev = this;
    Instance* m_RingNext = this;
    uint32_t m_LoadPollCount = 0;
    bool m_Disposed = false;
    WeakShared<Instance>* m_Shared = nullptr;

    int ClipInstanceID() const { return m_SampleClip.GetInstanceID(); }
    void LeaveRing();
    void JoinRingAfter(Instance* other);
};

// The voice's parameters set before its engine channel exists.
struct SoundChannelParameterBuffer
{
    FMOD_VECTOR pos{0, 0, 0};
    FMOD_VECTOR vel{0, 0, 0};
    float dopplerlevel = 0;
    float minDist = 0, maxDist = 0;
    float panlevel = 0;
    float spread = 0;
    FMOD::ChannelGroup* group = nullptr;
    unsigned delayhi[4] = {0, 0, 0, 0};
    unsigned delaylo[4] = {0, 0, 0, 0};
    float pan = 0;
    unsigned position_pcm = 0;
    int priority = 0;
    FMOD_REVERB_CHANNELPROPERTIES reverbproperties{0, 0, 0, nullptr};
    bool mute = false;
    bool loop = false;
    uint16_t dirty3D = 0;
    uint16_t dirtyGeneral = 0;

    void Apply(FMOD::Channel* channel);
};

class SoundChannelInstance
{
public:
    SoundChannelInstance(const SoundHandle& sound, bool paused);
    virtual ~SoundChannelInstance();
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    void SetFMODChannel(FMOD::Channel* channel);
    void ApplyBufferedParameters();
    FMOD::Channel* GetFMODChannel() const { return m_FMODChannel; }

    FMOD_RESULT setMute(bool mute);
    FMOD_RESULT SetLoop(bool loop);
    FMOD_RESULT SetPositionPCM(unsigned position);
    FMOD_RESULT setChannelGroup(FMOD::ChannelGroup* group);
    FMOD_RESULT setPriority(int priority);
    FMOD_RESULT setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties);
    FMOD_RESULT setDelay(FMOD_DELAYTYPE type, unsigned hi, unsigned lo);
    FMOD_RESULT getDelay(FMOD_DELAYTYPE type, unsigned* hi, unsigned* lo);
    FMOD_RESULT setPan(float pan);
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel);
    FMOD_RESULT set3DDopplerLevel(float level);
    FMOD_RESULT set3DMinMaxDistance(float minDistance, float maxDistance);
    FMOD_RESULT set3DPanLevel(float level);
    FMOD_RESULT set3DSpread(float spread);
    FMOD_RESULT isPlaying(bool* playing);

    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    void Stop();
    void Update();
    static FMOD_RESULT F_CALLBACK FMODChannelCallback(FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void* data1,
                                                      void* data2);

    SoundChannelParameterBuffer m_ParameterBuffer;
    SoundUserDataGeneric m_UserData;
    FMOD::Channel* m_FMODChannel = nullptr;
    SoundHandle m_SoundHandle;
    AudioListNode<SoundChannelInstance> m_PlayingNode;
    AudioListNode<SoundChannelInstance> m_PendingNode;
    AudioListNode<SoundChannelInstance> m_InstancesNode;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    bool m_Paused = false;
    bool m_Stopped = false;
    AudioSource* m_AudioSource = nullptr;
    WeakShared<SoundChannelInstance>* m_Shared = nullptr;
};

class SoundManager
{
public:
    SoundManager();
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    SoundHandle GetHandle(const StreamedResource& resource, int subsoundIndex, FMOD_MODE mode, uint32_t handleFlags,
                          PPtr<SampleClip> clip, bool forceNew);
    FMOD_RESULT createSound(const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo, SoundHandle& handle,
                            uint32_t handleFlags, PPtr<SampleClip> clip);
    SoundHandle GetHandleFromFMODSound(FMOD::Sound* sound, uint32_t handleFlags, PPtr<SampleClip> clip);

    void Update();
    void UpdateChannels();
    void FlushDisposedSounds();
    void DisposeSound(SoundHandle::Instance* instance);
    bool AwaitLoading(SoundHandle::Instance* instance);
    void RegisterModifiedClip(SampleClip* clip);
    void UnloadDynamicClip(SampleClip* clip);
    void DynamicUnload(SoundHandle::Instance* instance);
    void OnExitPlayMode();
    static void OnExitPlayModeStatic();

    AudioList<SoundChannelInstance> m_ChannelInstances;
    AudioList<SoundHandle::Instance> m_LoadingSounds;
    AudioList<SoundHandle::Instance> m_Sounds;
    AudioList<SoundHandle::Instance> m_DisposedSounds;
    uint32_t m_LoadingPolled = 0, m_SoundCount = 0, m_DisposedVisited = 0, m_DisposedStillLoading = 0;
    AudioList<SampleClip> m_ModifiedClips;

    // Applies a clip's loop points to a sound (clips whose data starts after an encoder delay).
    static void ApplyClipLoopPoints(SampleClip* clip, FMOD::Sound* sound);
};

SoundManager* GetSoundManager();
