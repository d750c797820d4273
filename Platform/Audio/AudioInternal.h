#pragma once
// The audio engine's inner objects. The public classes of fmod.h are handles: a Sound*, DSP*,
// ChannelGroup*, DSPConnection* or Reverb* is the address of the inner object; a Channel* is an
// encoded slot and generation, so that a channel handle that outlived its voice answers
// FMOD_ERR_INVALID_HANDLE instead of reaching another voice.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Audio/fmod.h"

namespace FMOD
{
struct SystemI;
struct SoundI;
struct ChannelI;
struct ChannelGroupI;
struct DSPI;
struct ConnectionI;
struct ReverbI;

// A value that is not a number clamps to the low end (a damaged setting never reaches a conversion).
inline float Clampf(float v, float lo, float hi) { return v >= lo ? (v > hi ? hi : v) : lo; }

// An allocator whose resize leaves new bytes as they come: sample memory that a decoder fills whole
// is not cleared first.
template<class T>
struct UninitializedAllocator : std::allocator<T>
{
    template<class U>
    struct rebind
    {
        using other = UninitializedAllocator<U>;
    };
    UninitializedAllocator() = default;
    template<class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) noexcept
    {
    }
    template<class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template<class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using SampleBytes = std::vector<unsigned char, UninitializedAllocator<unsigned char>>;

// 16-bit samples from floats: each value is held to [-1, 1], scaled by 32768, held at 32767 and
// rounded to the nearest integer (ties to even); NaN becomes 32767.
void FloatsToPcm16(const float* in, unsigned char* out, size_t count);

// One lock for every system: API calls take it, the mixer holds it for a block. It is recursive: a
// thread that holds it (a batch under System::lockDSP, a callback inside a call) takes it again with
// a counter and no atomic read-modify-write, so a run of calls under one outer hold stays cheap.
class EngineMutex
{
public:
    constexpr EngineMutex() = default;
    EngineMutex(const EngineMutex&) = delete;
    EngineMutex& operator=(const EngineMutex&) = delete;

    void lock()
    {
        if (OwnedHere())
        {
            ++m_Depth;
            return;
        }
        LockFirst();
    }
    bool try_lock()
    {
        if (OwnedHere())
        {
            ++m_Depth;
            return true;
        }
        if (!m_Mutex.try_lock())
            return false;
        Own();
        return true;
    }
    void unlock()
    {
        if (--m_Depth != 0)
            return;
        m_Owner.store(nullptr, std::memory_order_relaxed);
        m_Mutex.unlock();
    }
    // True when the calling thread holds the lock.
    bool OwnedHere() const { return m_Owner.load(std::memory_order_relaxed) == &tThreadToken; }

private:
    void LockFirst(); // out of line: keeps lock() small enough to inline into every call
    void Own()
    {
        m_Owner.store(&tThreadToken, std::memory_order_relaxed);
        m_Depth = 1;
    }
    // A per-thread address: only the holder ever stores its own, so a thread that reads its own
    // address holds the lock (a relaxed load suffices).
    static inline thread_local char tThreadToken = 0;
    std::mutex m_Mutex;
    std::atomic<const char*> m_Owner{nullptr};
    unsigned m_Depth = 0; // written only by the holder
};

inline EngineMutex& EngineLock()
{
    static EngineMutex lock;
    return lock;
}
typedef std::lock_guard<EngineMutex> EngineGuard;

FMOD_RESULT InjectedFailure(const char* call);

// ---- Decoding --------------------------------------------------------------------------------

// A source of interleaved float frames with a known or open length.
class Decoder
{
public:
    virtual ~Decoder() = default;
    // Decodes up to `frames` frames into out (channels() floats per frame); returns frames written,
    // 0 at the end, -1 on a decoding error.
    virtual long Read(float* out, long frames) = 0;
    // Positions the next Read at a frame; false when the source cannot seek there.
    virtual bool Seek(uint64_t frame) = 0;
    // The same frames as 16-bit interleaved samples (FloatsToPcm16 of what Read gives); decoders
    // that can convert straight from their own buffers do so.
    virtual long ReadPcm16(unsigned char* out, long frames);
    int channels = 0;
    int frequency = 0;
    int bits = 16;
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCM16; // the PCM format a decoded sample keeps
    uint64_t lengthFrames = 0;                           // 0xFFFFFFFF: open-ended
    bool endless = false;                                // too long to tell: never decoded whole

protected:
    std::vector<float> scratch; // ReadPcm16's floats before conversion
};

// Decodes a whole source into the sound's sample memory, PCM of the sound's format (data,
// lengthFrames). The memory taken before decoding is bounded whatever length the decoder claims; it
// grows with the frames decoded and holds no more than them at the end.
FMOD_RESULT DecodeIntoMemory(SoundI* sound, Decoder& decoder);

// Bytes to decode: a file (through the system's file callbacks or the C library), user callbacks or
// memory, with a bounded size.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual long Read(void* out, long bytes) = 0; // -1 on error
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t Tell() = 0;
    virtual uint64_t Size() = 0; // as far as known
};

std::unique_ptr<Decoder> OpenDecoder(std::unique_ptr<ByteSource> source, FMOD_SOUND_TYPE suggested, FMOD_MODE mode,
                                     const FMOD_CREATESOUNDEXINFO* exinfo, FMOD_RESULT& result);
// The container type a leading block of bytes shows, or FMOD_SOUND_TYPE_UNKNOWN.
FMOD_SOUND_TYPE SniffSoundType(const unsigned char* bytes, size_t size);

// ---- DSP graph -------------------------------------------------------------------------------

struct ConnectionI
{
    DSPI* input = nullptr;
    DSPI* output = nullptr;
    std::atomic<float> mix{1.0f};
};

class BuiltinEffect
{
public:
    virtual ~BuiltinEffect() = default;
    virtual void Process(const float* in, float* out, unsigned frames, int channels) = 0;
    virtual void Reset() {}
    virtual void SetSampleRate(int rate) { sampleRate = rate; }
    int sampleRate = 48000;
    std::vector<float> params;
};

// Makes the effect of a built-in type with its default parameters, or null for an unknown type.
std::unique_ptr<BuiltinEffect> CreateBuiltinEffect(FMOD_DSP_TYPE type, int sampleRate, int channels);
int BuiltinParameterCount(FMOD_DSP_TYPE type);
const char* BuiltinEffectName(FMOD_DSP_TYPE type);

enum DSPRole
{
    kDSPUnit = 0,      // created by createDSP / createDSPByType
    kDSPGroupHead,     // a channel group's top: group volume and mute
    kDSPGroupMix,      // where a group's channels and child groups meet
    kDSPChannelHead,   // a voice's output
    kDSPSoundcard,     // the system's root
    kDSPGlobalReverb,  // the reverb the voices send into ("SFX Reverb")
};

struct DSPI
{
    SystemI* system = nullptr;
    DSPRole role = kDSPUnit;
    FMOD_DSP_TYPE type = FMOD_DSP_TYPE_UNKNOWN;
    std::string name;
    std::vector<ConnectionI*> inputs;
    std::vector<ConnectionI*> outputs;
    bool active = true;
    bool bypass = false;
    void* userdata = nullptr;
    // user units
    FMOD_DSP_DESCRIPTION description{};
    FMOD_DSP_STATE state{};
    std::vector<float> userParams;
    // built-in units
    std::unique_ptr<BuiltinEffect> effect;
    // owners of the internal units
    ChannelI* channel = nullptr;
    ChannelGroupI* group = nullptr;
    // the output of the latest processed block
    uint64_t processedTick = ~0ull;
    std::vector<float> buffer;
    std::vector<float> scratch;
    bool visiting = false;
};

DSPI* NewDSP(SystemI* system, DSPRole role, const char* name);
void DeleteDSP(DSPI* dsp); // disconnects it first
FMOD_RESULT Connect(DSPI* output, DSPI* input, ConnectionI** connection);
void Disconnect(ConnectionI* connection);
// The unit's output for the block being mixed (channels of the system's output).
const float* ProcessDSP(DSPI* dsp, unsigned frames);

// ---- Sounds ----------------------------------------------------------------------------------

struct SoundI
{
    SystemI* system = nullptr;
    FMOD_MODE mode = 0;
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_PCM16;
    int channels = 0;
    int bits = 16;
    float defaultFrequency = 44100.0f;
    float defaultVolume = 1.0f;
    float defaultPan = 0.0f;
    int defaultPriority = 128;
    uint64_t lengthFrames = 0;
    unsigned loopStart = 0;
    unsigned loopEnd = 0; // exclusive; 0: the length
    void* userdata = nullptr;
    std::atomic<int> openState{FMOD_OPENSTATE_READY};
    FMOD_RESULT openResult = FMOD_OK;

    // Samples in memory (FMOD_CREATESAMPLE, user sounds, recording targets): PCM in `format`.
    SampleBytes data;
    // Encoded bytes of a compressed sample: each voice decodes its own copy.
    std::vector<unsigned char> encoded;
    FMOD_CREATESOUNDEXINFO encodedInfo{};
    // A stream: one decoder, one voice at a time.
    std::unique_ptr<Decoder> stream;
    // User callbacks (FMOD_OPENUSER).
    FMOD_SOUND_PCMREADCALLBACK pcmRead = nullptr;
    FMOD_SOUND_PCMSETPOSCALLBACK pcmSetPos = nullptr;

    // A bank: its sub-sounds, owned by it; a sub-sound knows its parent.
    std::vector<SoundI*> subSounds;
    SoundI* parent = nullptr;
    int subIndex = -1;

    bool IsStream() const { return (mode & FMOD_CREATESTREAM) != 0; }
    bool InMemory() const { return !data.empty() || (!IsStream() && encoded.empty() && stream == nullptr); }
    int BytesPerSample() const;
    int playingVoices = 0;
    std::vector<unsigned char> lockScratch;
};

SoundI* CreateSoundObject(SystemI* system, const char* nameOrData, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                          FMOD_RESULT& result);
void DestroySoundObject(SoundI* sound);
// A per-voice reader for compressed samples, or the stream's decoder (shared); null for memory PCM.
std::unique_ptr<Decoder> OpenVoiceDecoder(SoundI* sound);
// Converts `count` frames of the sound's memory PCM starting at frame `first` into floats.
void ReadMemoryFrames(const SoundI* sound, uint64_t first, unsigned count, float* out);

// ---- Voices and groups -----------------------------------------------------------------------

struct ChannelGroupI
{
    SystemI* system = nullptr;
    std::string name;
    ChannelGroupI* parent = nullptr;
    std::vector<ChannelGroupI*> children;
    std::vector<ChannelI*> channels;
    DSPI* head = nullptr;
    DSPI* mixPoint = nullptr;
    // Set and read by their calls without the engine lock (release stores, acquire loads); the mixer
    // reads them while it mixes.
    std::atomic<float> volume{1.0f};
    std::atomic<float> pitch{1.0f};
    std::atomic<float> sendLevel{1.0f};
    std::atomic<bool> mute{false};
    std::atomic<bool> paused{false};
    void* userdata = nullptr;
    bool isMaster = false;

    float EffectivePitch() const;
    float EffectiveSendLevel() const;
    bool EffectivelyPaused() const;
};

struct ChannelI
{
    SystemI* system = nullptr;
    int slot = 0;
    uint32_t generation = 0;
    bool inUse = false;
    bool ended = false;       // finished; the end callback is still to be delivered
    SoundI* sound = nullptr;
    DSPI* sourceDSP = nullptr; // playDSP
    std::unique_ptr<Decoder> decoder; // compressed samples: this voice's own
    bool ownsDecoder = false;
    ChannelGroupI* group = nullptr;
    DSPI* head = nullptr;
    double position = 0.0; // frames into the sound
    std::vector<float> fetch; // source frames of the block
    // parameters
    float frequency = 44100.0f;
    float volume = 1.0f;
    float pan = 0.0f;
    bool mute = false;
    bool paused = false;
    int priority = 128;
    FMOD_MODE mode = 0;
    unsigned delayHi[4] = {0, 0, 0, 0};
    unsigned delayLo[4] = {0, 0, 0, 0};
    FMOD_VECTOR pos{0, 0, 0}, vel{0, 0, 0};
    float minDistance = 1.0f, maxDistance = 10000.0f;
    float panLevel = 1.0f, dopplerLevel = 1.0f, spread = 0.0f;
    FMOD_REVERB_CHANNELPROPERTIES reverb{0, 0, 0, nullptr};
    FMOD_CHANNEL_CALLBACK callback = nullptr;
    void* userdata = nullptr;
    // derived each block on the main thread's update (3D): attenuation and pan
    float audibility3D = 1.0f;
    float pan3D = 0.0f;
    float doppler = 1.0f;
    bool virtualVoice = false;
    uint64_t order = 0;
};

FMOD::Channel* ChannelHandle(ChannelI* channel);
ChannelI* ResolveChannel(const FMOD::Channel* handle);

struct ReverbI
{
    SystemI* system = nullptr;
    FMOD_VECTOR position{0, 0, 0};
    float minDistance = 0.0f, maxDistance = 0.0f;
    FMOD_REVERB_PROPERTIES properties{};
    bool active = true;
};

class OutputDevice;

struct RecordDriver
{
    std::string name;
    FMOD_CAPS caps = FMOD_CAPS_OUTPUT_FORMAT_PCM16;
    bool recording = false;
    bool loop = false;
    SoundI* target = nullptr;
    uint64_t position = 0;        // frames written into the target
    std::vector<float> pending;   // input not yet written
    int sdlDevice = 0;
};

// The default of System::setMaxDecodedSampleBytes.
constexpr uint64_t kDefaultMaxDecodedSampleBytes = 128ull << 20;

struct SystemI
{
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
    uint64_t maxDecodedSampleBytes = kDefaultMaxDecodedSampleBytes;
    bool initialized = false;
    int driver = 0;
    int sampleRate = 48000;
    FMOD_SOUND_FORMAT softwareFormat = FMOD_SOUND_FORMAT_PCM16;
    int outputChannels = 2;
    int requestedOutputChannels = 0;
    int maxInputChannels = 6;
    FMOD_DSP_RESAMPLER resampler = 1;
    FMOD_SPEAKERMODE speakerMode = 2;
    unsigned bufferLength = 1024;
    int numBuffers = 4;
    int softwareChannels = 64;
    int maxChannels = 0;
    float dopplerScale = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f;
    FMOD_VECTOR listenerPos{0, 0, 0}, listenerVel{0, 0, 0}, listenerForward{0, 0, 1}, listenerUp{0, 1, 0};
    FMOD_3D_ROLLOFFCALLBACK rolloff = nullptr;
    FMOD_SYSTEM_CALLBACK systemCallback = nullptr;
    FMOD_FILE_OPENCALLBACK fileOpen = nullptr;
    FMOD_FILE_CLOSECALLBACK fileClose = nullptr;
    FMOD_FILE_READCALLBACK fileRead = nullptr;
    FMOD_FILE_SEEKCALLBACK fileSeek = nullptr;
    void* userdata = nullptr;

    std::atomic<uint64_t> dspClock{0};
    uint64_t tick = 0;
    uint64_t voiceOrder = 0;
    ChannelGroupI* master = nullptr;
    DSPI* soundcard = nullptr;
    DSPI* globalReverb = nullptr;
    std::vector<float> reverbSend;     // the voices' sends of the current block
    std::vector<float> reverbSendPrev; // what the reverb unit hears (the previous block's sends)
    std::vector<ChannelI*> channels;   // slots
    std::vector<ChannelGroupI*> groups;
    std::vector<DSPI*> dsps;
    std::vector<SoundI*> sounds;
    std::vector<ReverbI*> reverbs;
    std::vector<ChannelI*> endedQueue;
    uint64_t groupTreeStamp = 0; // System::getGroupTreeStamp (changed under the engine lock)
    std::vector<RecordDriver> recordDrivers;

    // leftovers of the pull output between calls
    std::vector<float> pending;
    size_t pendingOffset = 0;
    std::unique_ptr<OutputDevice> device;
    double clockStart = -1.0;
    uint64_t framesPaced = 0;
    // the WAV writer
    FILE* wav = nullptr;
    uint64_t wavFrames = 0;
    bool deviceListChanged = false;

    void MixBlock(float* out); // bufferLength frames, the engine lock held
    void Update3D();
    void StartOutput();
    void StopOutput();
    void DeliverEnds();
    void FinishChannel(ChannelI* channel, bool callNow);
};

SystemI* AsSystem(const System* system);
inline System* Handle(SystemI* s) { return reinterpret_cast<System*>(s); }
inline Sound* Handle(SoundI* s) { return reinterpret_cast<Sound*>(s); }
inline ChannelGroup* Handle(ChannelGroupI* g) { return reinterpret_cast<ChannelGroup*>(g); }
inline DSP* Handle(DSPI* d) { return reinterpret_cast<DSP*>(d); }
inline DSPConnection* Handle(ConnectionI* c) { return reinterpret_cast<DSPConnection*>(c); }
inline Reverb* Handle(ReverbI* r) { return reinterpret_cast<Reverb*>(r); }

// The memory callbacks handed to Memory_Initialize (the C library's without).
void* EngineAlloc(size_t size, FMOD_MEMORY_TYPE type);
void EngineFree(void* pointer, FMOD_MEMORY_TYPE type);

// Output devices.
class OutputDevice
{
public:
    virtual ~OutputDevice() = default;
};
std::unique_ptr<OutputDevice> OpenSDLOutput(SystemI* system, FMOD_RESULT& result);
int CountSDLOutputDevices();
int CountSDLCaptureDevices(std::vector<std::string>* names);
bool StartSDLCapture(SystemI* system, int driver);
void StopSDLCapture(SystemI* system, int driver);
// Consumes recorded input for one block of the DSP clock (test drivers and SDL capture).
void AdvanceRecording(SystemI* system, unsigned frames);
} // namespace FMOD
