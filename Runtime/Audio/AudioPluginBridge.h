#pragma once
// The audio effect plug-in bridge: an effect definition (a name, parameters and callbacks, in the
// fixed binary layout plug-ins see) becomes an engine DSP description whose callbacks forward to the
// definition; every DSP unit made from it gets its own effect state. The engine's own units (the
// master clock, the mixer's faders, sends, receives and ducking) are definitions like any plug-in's.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/Audio/fmod.h"

struct AudioPluginEffectState;

typedef int (*AudioPluginCreateCallback)(AudioPluginEffectState* state);
typedef int (*AudioPluginReleaseCallback)(AudioPluginEffectState* state);
typedef int (*AudioPluginResetCallback)(AudioPluginEffectState* state);
typedef int (*AudioPluginProcessCallback)(AudioPluginEffectState* state, float* in, float* out, unsigned length, int inChannels,
                                          int outChannels);
typedef int (*AudioPluginSetPositionCallback)(AudioPluginEffectState* state, unsigned position);
typedef int (*AudioPluginSetFloatParameterCallback)(AudioPluginEffectState* state, int index, float value);
typedef int (*AudioPluginGetFloatParameterCallback)(AudioPluginEffectState* state, int index, float* value, char* valueText);
typedef int (*AudioPluginGetFloatBufferCallback)(AudioPluginEffectState* state, const char* name, float* buffer, int numSamples);
typedef int (*AudioPluginDistanceAttenuationCallback)(void* state, float distance, float attenuation, float* result);

struct AudioPluginParameterDefinition
{
    char name[16];
    char unit[16];
    const char* description;
    float min;
    float max;
    float defaultValue;
    float displayScale;
    float displayExponent;
    uint32_t padding;
};
static_assert(sizeof(AudioPluginParameterDefinition) == 64, "plug-ins see 64-byte parameter records");
static_assert(offsetof(AudioPluginParameterDefinition, description) == 32, "description at 32");
static_assert(offsetof(AudioPluginParameterDefinition, min) == 40, "minimum at 40");
static_assert(offsetof(AudioPluginParameterDefinition, defaultValue) == 48, "default at 48");

enum : uint64_t
{
    kAudioPluginFlagSideChainTarget = 1,
    kAudioPluginFlagIsSpatializer = 2,
};

struct AudioPluginDefinition
{
    uint32_t structSize;
    uint32_t paramStructSize;
    uint32_t reserved0, reserved1, reserved2;
    uint32_t numParameters;
    uint64_t flags;
    char name[32];
    AudioPluginCreateCallback create;
    AudioPluginReleaseCallback release;
    AudioPluginResetCallback reset;
    AudioPluginProcessCallback process;
    AudioPluginSetPositionCallback setPosition;
    AudioPluginParameterDefinition* parameterDefinitions;
    AudioPluginSetFloatParameterCallback setFloatParameter;
    AudioPluginGetFloatParameterCallback getFloatParameter;
    AudioPluginGetFloatBufferCallback getFloatBuffer;
};
static_assert(sizeof(AudioPluginDefinition) == 136, "plug-ins see 136-byte definitions");
static_assert(offsetof(AudioPluginDefinition, numParameters) == 20, "parameter count at 20");
static_assert(offsetof(AudioPluginDefinition, flags) == 24, "flags at 24");
static_assert(offsetof(AudioPluginDefinition, name) == 32, "name at 32");
static_assert(offsetof(AudioPluginDefinition, create) == 64, "create at 64");
static_assert(offsetof(AudioPluginDefinition, process) == 88, "process at 88");
static_assert(offsetof(AudioPluginDefinition, parameterDefinitions) == 104, "parameters at 104");
static_assert(offsetof(AudioPluginDefinition, getFloatBuffer) == 128, "buffer read-out at 128");

struct AudioPluginSpatializerData
{
    float listenerMatrix[16];
    float sourceMatrix[16];
    float spatialBlend;
    float reverbZoneMix;
    float spread;
    float stereoPan;
    AudioPluginDistanceAttenuationCallback distanceAttenuationCallback;
};
static_assert(sizeof(AudioPluginSpatializerData) == 152, "plug-ins see 152-byte spatializer records");
static_assert(offsetof(AudioPluginSpatializerData, spatialBlend) == 128, "spatial blend at 128");
static_assert(offsetof(AudioPluginSpatializerData, distanceAttenuationCallback) == 144, "attenuation callback at 144");

struct AudioHostState;
struct AudioPluginSharedDescription;
class AudioEffectPluginWrapper;

struct AudioPluginEffectState
{
    uint32_t structSize;
    int32_t sampleRate;
    uint64_t currentDSPTick;
    uint64_t previousDSPTick;
    float* sideChainBuffer;
    void* effectData;
    uint32_t flags;
    uint32_t padding0;
    AudioHostState* hostState;
    AudioPluginSpatializerData* spatializerData;
    uint32_t dspBufferSize;
    uint32_t hostAPIVersion;
    uint64_t reserved;
    // The bridge's own fields, not seen by plug-ins.
    AudioPluginEffectState* prev;
    AudioPluginEffectState* next;
    AudioPluginSharedDescription* shared;
    FMOD::DSP* dsp;
    AudioEffectPluginWrapper* owner;
};
static_assert(offsetof(AudioPluginEffectState, currentDSPTick) == 8, "current tick at 8");
static_assert(offsetof(AudioPluginEffectState, sideChainBuffer) == 24, "side-chain buffer at 24");
static_assert(offsetof(AudioPluginEffectState, effectData) == 32, "effect data at 32");
static_assert(offsetof(AudioPluginEffectState, flags) == 40, "flags at 40");
static_assert(offsetof(AudioPluginEffectState, hostState) == 48, "host state at 48");
static_assert(offsetof(AudioPluginEffectState, spatializerData) == 56, "spatializer data at 56");
static_assert(offsetof(AudioPluginEffectState, dspBufferSize) == 64, "buffer size at 64");
static_assert(offsetof(AudioPluginEffectState, hostAPIVersion) == 68, "host version at 68");
static_assert(offsetof(AudioPluginEffectState, prev) == 80, "the plug-in's view is 80 bytes");

enum : uint32_t
{
    kAudioPluginStatePlaying = 1,
    kAudioPluginStatePaused = 2,
    kAudioPluginStateMuted = 4,
    kAudioPluginStateSideChainTarget = 8,
};

struct AudioPluginSharedDescription
{
    std::atomic<int> refs{0};
    FMOD_DSP_DESCRIPTION description{};
    AudioPluginDefinition definition{};
    std::vector<AudioPluginParameterDefinition> parameters;
    std::vector<FMOD_DSP_PARAMETERDESC> fmodParameters;
    std::vector<std::vector<char>> descriptions;
    void Retain() { refs.fetch_add(1); }
    void Release();
};

class AudioEffectPluginWrapper
{
public:
    static AudioEffectPluginWrapper* Create(const AudioPluginDefinition& definition, bool keepInstanceList);
    static void Destroy(AudioEffectPluginWrapper* wrapper);
    static FMOD::DSP* CreateDSP(AudioEffectPluginWrapper* wrapper, FMOD::System* system, void* effectData, float* sideChainBuffer,
                                AudioPluginSpatializerData** spatializerData);

    const AudioPluginDefinition& GetDefinition() const { return m_Shared->definition; }
    int InstanceCount() const;

    AudioPluginSharedDescription* m_Shared = nullptr;
    bool m_Failed = false;
    bool m_Seen = true;
    FMOD_DSP_TYPE m_FMODType = 0;
    bool m_HasInstanceList = false;
    AudioPluginEffectState m_Instances{}; // list head (prev/next)
};

// Registered plug-in effects (the audio manager's list), refreshed from the registered native plug-ins.
AudioEffectPluginWrapper** RefreshEffectPlugins(int& count);
void GetSpatializerEffectPlugins(std::vector<AudioEffectPluginWrapper*>& list);
// The spatializer named by the audio manager's setting, or null.
AudioEffectPluginWrapper* GetSpatializerPlugin();
void DestroyAllEffectPlugins();
