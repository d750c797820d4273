#include "Runtime/Audio/AudioMixer.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioPluginBridge.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/ObjectTransferImplementation.h"
#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/UUID.h"

namespace
{
const char* const kMixerRuntimeFile = "Runtime/Audio/mixer/audiomixerruntime";
constexpr float kMinusInfinity = -std::numeric_limits<float>::infinity();

void ConsoleFMODError(FMOD_RESULT result, int line)
{
    if (result != FMOD_OK)
        ConsolePrintf("FMOD error in %s line %d: code=%s (%d)\n", kMixerRuntimeFile, line, FMOD_ErrorString(result), int(result));
}
#define MIXER_CHECK(call) ConsoleFMODError((call), __LINE__)

bool MixerAudioDisabled()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled();
}

// 2^n, exactly as std::ldexp(1.0f, n); normal results are built from their exponent bits.
float PowerOfTwo(int n)
{
    if (n < -126 || n > 127)
        return std::ldexp(1.0f, n);
    return std::bit_cast<float>(uint32_t(n + 127) << 23);
}

float PowerApproximation(float decibels, float factor)
{
    if (decibels <= -80.0f)
        return 0.0f;
    float x = std::max(decibels * factor * 3.3229959f, -127.0f);
    float n = std::floor(x), f = x - n;
    return (1.0f + 0.6822701f * f + 0.31772992f * f * f) * PowerOfTwo(int(n));
}

// ---- The mixer's own units ---------------------------------------------------------------------------

int MixerFaderProcess(AudioPluginEffectState* state, float* in, float* out, unsigned length, int, int outChannels)
{
    MixerFaderState* fader = static_cast<MixerFaderState*>(state->effectData);
    size_t n = size_t(length) * size_t(outChannels);
    if (fader == nullptr)
    {
        if (in != out)
            std::memcpy(out, in, n * sizeof(float));
        return 0;
    }
    uint32_t flags = fader->flags;
    float target = fader->targetGain;
    if ((flags & 1) && std::fabs(target - 1.0f) >= 0.001f)
    {
        float start = fader->currentGain, step = (target - start) / float(length);
        for (unsigned f = 0; f < length; ++f)
        {
            float g = start + float(f) * step;
            for (int c = 0; c < outChannels; ++c)
                out[size_t(f) * size_t(outChannels) + size_t(c)] = in[size_t(f) * size_t(outChannels) + size_t(c)] * g;
        }
        fader->currentGain = target;
    }
    else
    {
        if (in != out)
            std::memcpy(out, in, n * sizeof(float));
        if (flags & 1)
            fader->currentGain = target;
    }
    if (flags & 4)
    {
        float level = fader->level, k = fader->smoothing;
        for (unsigned f = 0; f < length; ++f)
        {
            float p = 0;
            for (int c = 0; c < outChannels; ++c)
                p = std::max(p, std::fabs(out[size_t(f) * size_t(outChannels) + size_t(c)]));
            level = level + (p * p - level) * k + 1e-16f;
        }
        fader->level = level;
        if (fader->holdOff >= 1)
            fader->holdOff = std::max(fader->holdOff - int32_t(length), 0);
    }
    return 0;
}

int ReceiveProcess(AudioPluginEffectState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    size_t n = size_t(length) * size_t(inChannels);
    const float* side = state->sideChainBuffer;
    for (size_t i = 0; i < n; ++i)
        out[i] = in[i] + (side != nullptr ? side[i] : 0.0f);
    return 0;
}

int SendProcess(AudioPluginEffectState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    MixerEffectSlot* slot = static_cast<MixerEffectSlot*>(state->effectData);
    size_t n = size_t(length) * size_t(inChannels);
    if (in != out)
        std::memcpy(out, in, n * sizeof(float));
    if (slot == nullptr || state->sideChainBuffer == nullptr || n == 0)
        return 0;
    float level = slot->rampedLevel, start = level, wet = slot->wetLevel;
    float step = (wet - start) / float(n);
    float* side = state->sideChainBuffer;
    for (size_t k = 0; k < n; ++k)
    {
        side[k] += level * in[k];
        level += step;
    }
    slot->rampedLevel = level;
    return 0;
}

struct DuckVolumeState
{
    float envelope;
    float gain;
    float parameters[7];
};

int DuckVolumeCreate(AudioPluginEffectState* state)
{
    DuckVolumeState* duck = new DuckVolumeState();
    std::memset(duck, 0, sizeof(*duck));
    state->effectData = duck;
    return 0;
}

int DuckVolumeRelease(AudioPluginEffectState* state)
{
    delete static_cast<DuckVolumeState*>(state->effectData);
    state->effectData = nullptr;
    return 0;
}

int DuckVolumeSetParameter(AudioPluginEffectState* state, int index, float value)
{
    DuckVolumeState* duck = static_cast<DuckVolumeState*>(state->effectData);
    if (duck != nullptr && index >= 0 && index < 7)
        duck->parameters[index] = value;
    return 0;
}

int DuckVolumeGetMeters(AudioPluginEffectState* state, const char*, float* buffer, int)
{
    DuckVolumeState* duck = static_cast<DuckVolumeState*>(state->effectData);
    if (duck == nullptr || buffer == nullptr)
        return 0;
    buffer[0] = 10.0f * std::log10(duck->envelope);
    buffer[1] = 20.0f * std::log10(duck->gain);
    return 0;
}

int DuckVolumeProcess(AudioPluginEffectState* state, float* in, float* out, unsigned length, int inChannels, int)
{
    DuckVolumeState* duck = static_cast<DuckVolumeState*>(state->effectData);
    size_t n = size_t(length) * size_t(inChannels);
    if (duck == nullptr)
    {
        if (in != out)
            std::memcpy(out, in, n * sizeof(float));
        return 0;
    }
    const float* p = duck->parameters;
    float sr = float(state->sampleRate), ch = float(inChannels);
    float attackProduct = p[2] * sr * ch, releaseProduct = p[3] * sr * ch;
    float a = attackProduct > 0 ? 1.0f - std::pow(0.00999999f, 1.0f / attackProduct) : 1.0f;
    float r = releaseProduct > 0 ? 1.0f - std::pow(0.00999999f, 1.0f / releaseProduct) : 1.0f;
    float m = std::pow(10.0f, p[4] * 0.05f);
    float t = std::pow(10.0f, p[0] * -0.1f);
    float k = std::pow(10.0f, p[5] * -0.1f);
    float kneeOrOne = p[5] > 0 ? p[5] : 1.0f;
    float ratio = p[1] != 0 ? p[1] : 1.0f;
    float e = (1.0f / ratio - 1.0f) * 0.5f;
    float q = e * 0.025f / kneeOrOne;
    float mix = p[6];
    const float* side = state->sideChainBuffer;
    float envelope = duck->envelope, gain = duck->gain;
    for (size_t i = 0; i < n; ++i)
    {
        float x = in[i];
        float s = x + ((side != nullptr ? side[i] : 0.0f) - x) * mix;
        float u = s * s + 1e-11f;
        envelope += (u - envelope) * (u > envelope ? a : r) + 1e-16f;
        float y = t * envelope;
        if (y < k)
            gain = m;
        else if (y < 1.0f / k)
        {
            float w = 10.0f * std::log10(y) + p[5];
            gain = m * std::pow(10.0f, q * w * w);
        }
        else
            gain = m * std::pow(y, e);
        out[i] = x * gain;
    }
    duck->envelope = envelope;
    duck->gain = gain;
    return 0;
}

AudioPluginDefinition MakeDefinition(const char* name, uint64_t flags, AudioPluginProcessCallback process)
{
    AudioPluginDefinition d{};
    d.structSize = 136;
    d.paramStructSize = 64;
    d.flags = flags;
    std::strncpy(d.name, name, sizeof(d.name) - 1);
    d.process = process;
    return d;
}

AudioPluginParameterDefinition Parameter(const char* name, const char* unit, const char* description, float min, float max,
                                         float def, float scale, float exponent)
{
    AudioPluginParameterDefinition p{};
    std::strncpy(p.name, name, sizeof(p.name) - 1);
    std::strncpy(p.unit, unit, sizeof(p.unit) - 1);
    p.description = description;
    p.min = min;
    p.max = max;
    p.defaultValue = def;
    p.displayScale = scale;
    p.displayExponent = exponent;
    return p;
}

FMOD::DSP* Instantiate(const AudioPluginDefinition& definition, FMOD::System* system, void* data, float* sideChain)
{
    AudioEffectPluginWrapper* wrapper = AudioEffectPluginWrapper::Create(definition, false);
    FMOD::DSP* dsp = AudioEffectPluginWrapper::CreateDSP(wrapper, system, data, sideChain, nullptr);
    AudioEffectPluginWrapper::Destroy(wrapper);
    return dsp;
}
} // namespace

const AudioPluginDefinition& MixerFaderDefinition(bool embedded)
{
    static const AudioPluginDefinition fader = MakeDefinition("EmbeddedFader", 0, &MixerFaderProcess);
    static const AudioPluginDefinition meter = MakeDefinition("VUFader", 0, &MixerFaderProcess);
    return embedded ? fader : meter;
}

const AudioPluginDefinition& MixerSendDefinition()
{
    static const AudioPluginDefinition send = MakeDefinition("Send", 0, &SendProcess);
    return send;
}

const AudioPluginDefinition& MixerReceiveDefinition()
{
    static const AudioPluginDefinition receive = MakeDefinition("Receive", kAudioPluginFlagSideChainTarget, &ReceiveProcess);
    return receive;
}

const AudioPluginDefinition& MixerDuckVolumeDefinition()
{
    static AudioPluginParameterDefinition parameters[7] = {
        Parameter("Threshold", "dB", "Sidechain threshold above which ducking is applied", -80, 0, -10, 1, 1),
        Parameter("Ratio", "%", "Ducking ratio", 0.2f, 10, 2, 1, 1),
        Parameter("Attack Time", "s", "Attack time for sidechain level detector", 0, 10, 0.1f, 1, 3),
        Parameter("Release Time", "s", "Release time for sidechain level detector", 0, 10, 0.3f, 1, 3),
        Parameter("Make-up Gain", "dB", "Make-up gain", -80, 40, 0, 1, 1),
        Parameter("Knee", "dB", "Sharpness of compression curve knee", 0, 50, 10, 1, 1),
        Parameter("Sidechain Mix", "%",
                  "Sidechain/source mix. If set to 100% the compressor detects level entirely from sidechain signal.", 0, 1, 1, 100, 1),
    };
    static const AudioPluginDefinition duck = [] {
        AudioPluginDefinition d = MakeDefinition("Duck Volume", kAudioPluginFlagSideChainTarget, &DuckVolumeProcess);
        d.numParameters = 7;
        d.parameterDefinitions = parameters;
        d.create = &DuckVolumeCreate;
        d.release = &DuckVolumeRelease;
        d.setFloatParameter = &DuckVolumeSetParameter;
        d.getFloatBuffer = &DuckVolumeGetMeters;
        return d;
    }();
    return duck;
}

uint32_t MixerNameHash(const char* name)
{
    return Crc32Finish(Crc32Update(Crc32Begin(), name, name != nullptr ? std::strlen(name) : 0));
}

float DecibelToGain(float decibels) { return PowerApproximation(decibels, 0.05f); }
float DecibelToPowerRatio(float decibels) { return PowerApproximation(decibels, 0.1f); }

// ---- The constant ----------------------------------------------------------------------------------

int AudioMixerConstant::FindSnapshotIndexByNameHash(uint32_t hash) const
{
    for (size_t i = 0; i < snapshots.size(); ++i)
        if (snapshots[i].nameHash == hash)
            return int(i);
    return -1;
}

int AudioMixerConstant::FindExposedParameterIndex(uint32_t hash) const
{
    size_t n = std::min(exposedParameterNames.size(), exposedParameterIndices.size());
    for (size_t i = 0; i < n; ++i)
        if (exposedParameterNames[i] == hash)
            return int(i);
    return -1;
}

int AudioMixerConstant::FindGroupIndexByGUID(const GUID& guid) const
{
    size_t n = std::min(groups.size(), groupGUIDs.size());
    for (size_t i = 0; i < n; ++i)
        if (groupGUIDs[i] == guid)
            return int(i);
    return -1;
}

std::string AudioMixerConstant::GetGroupName(size_t index) const
{
    size_t at = 0;
    for (size_t i = 0; i < index && at < groupNameBuffer.size(); ++i)
        while (at < groupNameBuffer.size() && groupNameBuffer[at++] != 0)
        {
        }
    std::string name;
    while (at < groupNameBuffer.size() && groupNameBuffer[at] != 0)
        name += groupNameBuffer[at++];
    return name;
}

std::string AudioMixerConstant::GetPluginEffectName(int type) const
{
    int wanted = type - 1000, current = 0;
    std::string name;
    for (char c : pluginEffectNameBuffer)
    {
        if (c == 0)
        {
            if (current == wanted)
                return name;
            ++current;
            name.clear();
        }
        else
            name += c;
    }
    return std::string();
}

// ---- The runtime -----------------------------------------------------------------------------------

AudioMixerRuntime* AudioMixerRuntime::Create(const AudioMixerConstant& constant, FMOD::System* system, int startSnapshotIndex,
                                             bool enableSuspend)
{
    if (system == nullptr || constant.groups.empty() || constant.snapshots.empty())
        return nullptr;
    size_t groupCount = constant.groups.size(), effectCount = constant.effects.size();
    AudioMixerRuntime* runtime = new AudioMixerRuntime();
    runtime->system = system;
    runtime->groupChannelGroups.assign(groupCount, nullptr);
    runtime->groupMeterUnits.assign(groupCount, nullptr);
    runtime->groupFaderStates.assign(groupCount, MixerFaderState());
    runtime->groupMeterStates.assign(groupCount, MixerFaderState());
    runtime->effectSlots.assign(effectCount, MixerEffectSlot());
    runtime->groupMuted.assign(groupCount, 0);
    MIXER_CHECK(system->createChannelGroup("MuteGroup", &runtime->muteGroup));
    if (runtime->muteGroup != nullptr)
        MIXER_CHECK(runtime->muteGroup->setMute(true));
    int rate = 48000, channels = 8;
    if (system->getSoftwareFormat(&rate, nullptr, &channels, nullptr, nullptr, nullptr) != FMOD_OK)
        rate = 48000, channels = 8;
    unsigned bufferLength = 0;
    if (system->getDSPBufferSize(&bufferLength, nullptr) != FMOD_OK)
        bufferLength = 0;
    for (size_t g = 0; g < groupCount; ++g)
    {
        runtime->groupMeterStates[g].flags |= 1;
        MIXER_CHECK(system->createChannelGroup(constant.GetGroupName(g).c_str(), &runtime->groupChannelGroups[g]));
    }
    if (runtime->muteGroup != nullptr && runtime->groupChannelGroups[0] != nullptr)
        MIXER_CHECK(runtime->muteGroup->addGroup(runtime->groupChannelGroups[0]));
    for (size_t g = 1; g < groupCount; ++g)
    {
        int parent = constant.groups[g].parentConstantIndex;
        if (parent >= 0 && size_t(parent) < groupCount && runtime->groupChannelGroups[size_t(parent)] != nullptr &&
            runtime->groupChannelGroups[g] != nullptr)
            MIXER_CHECK(runtime->groupChannelGroups[size_t(parent)]->addGroup(runtime->groupChannelGroups[g]));
    }
    size_t slice = size_t(bufferLength) * size_t(channels);
    runtime->sideChainMemory.assign(size_t(constant.numSideChainBuffers) * slice, 0.0f);
    size_t nextSlice = 0;
    auto takeSlice = [&]() -> float* {
        if (nextSlice >= constant.numSideChainBuffers)
            return nullptr;
        return runtime->sideChainMemory.data() + (nextSlice++) * slice;
    };
    std::vector<const AudioPluginDefinition*> pluginDefinitions(effectCount, nullptr);
    for (size_t e = 0; e < effectCount; ++e)
    {
        int type = constant.effects[e].type;
        if (type == -5 || type == -4)
            runtime->effectSlots[e].sideChain = takeSlice();
        else if (type >= 1000)
        {
            int count = 0;
            AudioEffectPluginWrapper** plugins = RefreshEffectPlugins(count);
            std::string name = constant.GetPluginEffectName(type);
            for (int i = 0; i < count; ++i)
                if (name == plugins[i]->GetDefinition().name)
                {
                    pluginDefinitions[e] = &plugins[i]->GetDefinition();
                    if (pluginDefinitions[e]->flags & kAudioPluginFlagSideChainTarget)
                        runtime->effectSlots[e].sideChain = takeSlice();
                    break;
                }
        }
    }
    for (size_t e = 0; e < effectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        MixerEffectSlot& slot = runtime->effectSlots[e];
        size_t group = effect.groupConstantIndex < groupCount ? effect.groupConstantIndex : 0;
        bool skipped = false;
        int engineType = effect.type < 0 ? 1 : (effect.type >= 1000 ? 0 : effect.type);
        switch (effect.type)
        {
        case -5: slot.unit = Instantiate(MixerDuckVolumeDefinition(), system, &slot, slot.sideChain); break;
        case -4: slot.unit = Instantiate(MixerReceiveDefinition(), system, &slot, slot.sideChain); break;
        case -3:
            if (effect.sendTargetEffectIndex >= effectCount || runtime->effectSlots[effect.sendTargetEffectIndex].sideChain == nullptr)
                skipped = true;
            else
            {
                slot.sideChain = runtime->effectSlots[effect.sendTargetEffectIndex].sideChain;
                slot.unit = Instantiate(MixerSendDefinition(), system, &slot, slot.sideChain);
            }
            break;
        case -2:
            slot.unit = Instantiate(MixerFaderDefinition(true), system, &runtime->groupFaderStates[group], nullptr);
            runtime->groupFaderStates[group].flags |= 1;
            runtime->groupMeterStates[group].flags &= ~1u;
            // The smoothing of an average that reaches 99 % of a step within 0.3 s.
            runtime->groupFaderStates[group].smoothing = 0.3f * float(rate) > 0 ? 1.0f - std::pow(0.01f, 1.0f / (0.3f * float(rate))) : 1.0f;
            break;
        default:
            if (effect.type >= 1000)
            {
                std::string name = constant.GetPluginEffectName(effect.type);
                if (pluginDefinitions[e] == nullptr)
                {
                    ErrorString(Format("Audio effect %s could not be found. Check that the project contains the correct native audio "
                                       "plugin libraries and that the importer settings are set up correctly.",
                                       name.c_str()));
                    skipped = true;
                }
                else
                {
                    int count = 0;
                    AudioEffectPluginWrapper** plugins = RefreshEffectPlugins(count);
                    for (int i = 0; i < count; ++i)
                        if (&plugins[i]->GetDefinition() == pluginDefinitions[e])
                            slot.unit = AudioEffectPluginWrapper::CreateDSP(plugins[i], system, nullptr, slot.sideChain, nullptr);
                    if (slot.unit == nullptr)
                    {
                        ErrorString(Format("Audio effect %s could not be found. Check that the project contains the correct native "
                                           "audio plugin libraries and that the importer settings are set up correctly.",
                                           pluginDefinitions[e]->name));
                        skipped = true;
                    }
                }
            }
            else
            {
                FMOD_DSP_TYPE dspType = effect.type < 0 ? FMOD_DSP_TYPE_MIXER : effect.type;
                if (system->createDSPByType(dspType, &slot.unit) != FMOD_OK)
                {
                    slot.unit = nullptr;
                    ErrorString("Could not initialise internal audio effect");
                }
            }
            break;
        }
        if (slot.unit != nullptr)
        {
            if (effect.type >= -5 && effect.type <= -2)
                slot.unit->setBypass(true);
            if (runtime->groupChannelGroups[group] != nullptr)
                MIXER_CHECK(runtime->groupChannelGroups[group]->addDSP(slot.unit, nullptr));
        }
        else if (!skipped)
            ErrorString(Format("AudioMixer: Instantiation of DSP effect of type %d failed. The target platform does not seem to support "
                               "it.\n",
                               engineType));
    }
    for (size_t g = 0; g < groupCount; ++g)
        if (runtime->groupMeterStates[g].flags & 1)
        {
            FMOD::DSP* meter = Instantiate(MixerFaderDefinition(false), system, &runtime->groupMeterStates[g], nullptr);
            if (meter != nullptr)
            {
                meter->setBypass(true);
                if (runtime->groupChannelGroups[g] != nullptr)
                    MIXER_CHECK(runtime->groupChannelGroups[g]->addDSP(meter, nullptr));
            }
            runtime->groupMeterUnits[g] = meter;
        }
    for (size_t e = 0; e < effectCount; ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        MixerEffectSlot& slot = runtime->effectSlots[e];
        slot.wet = slot.dry = nullptr;
        slot.wetLevel = slot.unit != nullptr ? 1.0f : 0.0f;
        if (effect.type != -5 && effect.type != -4 && effect.type != -3 && slot.unit != nullptr && effect.wetMixLevelIndex != 0xFFFFFFFFu)
        {
            FMOD::DSP* input = nullptr;
            FMOD::DSP* output = nullptr;
            if (slot.unit->getInput(0, &input, nullptr) == FMOD_OK && slot.unit->getOutput(0, &output, &slot.wet) == FMOD_OK &&
                input != nullptr && output != nullptr)
                MIXER_CHECK(output->addInput(input, &slot.dry));
        }
    }
    int snapshotCount = int(constant.snapshots.size());
    runtime->currentSnapshot = startSnapshotIndex < 0 ? 0 : std::min(startSnapshotIndex, snapshotCount - 1);
    runtime->parameterCount = uint32_t(constant.snapshots[0].values.size());
    runtime->startValues = constant.snapshots[0].values;
    runtime->currentValues.assign(runtime->parameterCount, 0.0f);
    runtime->appliedValues.assign(runtime->parameterCount, kMinusInfinity);
    runtime->changed.assign(runtime->parameterCount, 0);
    runtime->exposedValues.assign(std::min(constant.exposedParameterNames.size(), constant.exposedParameterIndices.size()), kMinusInfinity);
    runtime->progress = 1.0f;
    runtime->transitionTime = 0.0f;
    for (MixerEffectSlot& slot : runtime->effectSlots)
        if (slot.unit != nullptr)
            slot.unit->setBypass(false);
    for (FMOD::DSP* meter : runtime->groupMeterUnits)
        if (meter != nullptr)
            meter->setBypass(false);
    if (enableSuspend)
        runtime->groupMeterStates[0].flags |= 4;
    Update(constant, *runtime, system, 0.0f, 10000.0f);
    return runtime;
}

namespace
{
float TransitionValue(uint32_t type, float m, float o, float h)
{
    if (m == o)
        return o;
    float d = o - m;
    switch (type)
    {
    case 0: return m + h * d;
    case 1:
    {
        float c = std::max(0.0f, std::min(1.0f, h));
        return m + (3 * c * c - 2 * c * c * c) * d;
    }
    case 2: return m + h * h * d;
    case 3: return m + std::sqrt(std::max(h, 0.0f)) * d;
    case 4: return h > 1e-9f ? o : m;
    case 5: return h < 1.0f ? m : o;
    default: return 0.0f;
    }
}

bool BypassRule(const EffectConstant& effect, const GroupConstant& group, float wet)
{
    return (effect.type >= 0 || (wet == 0 && effect.type == -3)) && (wet == 0 || group.bypassEffects || effect.bypass);
}

// Holds the audio engine's lock over a run of engine calls: the run takes it once instead of once per
// call, and the mixer thread sees the run's changes together.
class EngineBatch
{
public:
    explicit EngineBatch(FMOD::System* system) : m_System(system)
    {
        if (m_System != nullptr)
            m_System->lockDSP();
    }
    ~EngineBatch()
    {
        if (m_System != nullptr)
            m_System->unlockDSP();
    }
    EngineBatch(const EngineBatch&) = delete;
    EngineBatch& operator=(const EngineBatch&) = delete;

private:
    FMOD::System* m_System;
};
} // namespace

void AudioMixerRuntime::Update(const AudioMixerConstant& constant, AudioMixerRuntime& rt, FMOD::System* system, float deltaTime,
                               float threshold)
{
    FMOD::System* engine = rt.system != nullptr ? rt.system : system;
    EngineBatch batch(engine);
    if (rt.transitionTime <= 0)
        rt.progress = 1.0f;
    else
        rt.progress += deltaTime / rt.transitionTime;
    rt.progress = std::min(rt.progress, 1.0f);
    const SnapshotConstant& snapshot = constant.snapshots[size_t(rt.currentSnapshot)];
    uint32_t count = rt.parameterCount;
    {
        // TransitionValue(0, ...) for every parameter, without a branch per value.
        const float* start = rt.startValues.data();
        const float* target = snapshot.values.data();
        float* current = rt.currentValues.data();
        const float h = rt.progress;
        uint32_t given = uint32_t(std::min<size_t>(count, snapshot.values.size()));
        for (uint32_t i = 0; i < given; ++i)
        {
            float m = start[i], o = target[i];
            float moved = m + h * (o - m);
            current[i] = m == o ? o : moved;
        }
        for (uint32_t i = given; i < count; ++i)
            current[i] = TransitionValue(0, start[i], 0.0f, h);
    }
    size_t overrides = std::min(snapshot.transitionTypes.size(), snapshot.transitionIndices.size());
    for (size_t k = 0; k < overrides; ++k)
    {
        uint32_t i = snapshot.transitionIndices[k];
        if (i >= count)
            continue;
        float o = i < snapshot.values.size() ? snapshot.values[i] : 0.0f;
        rt.currentValues[i] = TransitionValue(snapshot.transitionTypes[k], rt.startValues[i], o, rt.progress);
    }
    for (size_t k = 0; k < rt.exposedValues.size(); ++k)
        if (rt.exposedValues[k] != kMinusInfinity && constant.exposedParameterIndices[k] < count)
            rt.currentValues[constant.exposedParameterIndices[k]] = rt.exposedValues[k];
    // The arrays' addresses in locals: the engine calls below cannot change them, and stores through
    // the byte flags would otherwise make every access reload them.
    const float* values = rt.currentValues.data();
    const float* applied = rt.appliedValues.data();
    uint8_t* changed = rt.changed.data();
    for (uint32_t i = 0; i < count; ++i)
        changed[i] = values[i] != applied[i] ? 1 : 0;
    for (size_t g = 0; g < constant.groups.size(); ++g)
    {
        const GroupConstant& group = constant.groups[g];
        if (group.volumeIndex < count && changed[group.volumeIndex])
        {
            float gain = DecibelToGain(values[group.volumeIndex]);
            if (rt.groupMeterStates[g].flags & 1)
            {
                rt.groupMeterStates[g].targetGain = gain;
                if (rt.groupChannelGroups[g] != nullptr)
                    MIXER_CHECK(rt.groupChannelGroups[g]->setSendLevel(gain));
            }
            if (rt.groupFaderStates[g].flags & 1)
            {
                rt.groupFaderStates[g].targetGain = gain;
                if (rt.groupChannelGroups[g] != nullptr)
                    MIXER_CHECK(rt.groupChannelGroups[g]->setSendLevel(gain));
            }
        }
        if (group.pitchIndex < count && changed[group.pitchIndex] && rt.groupChannelGroups[g] != nullptr)
            MIXER_CHECK(rt.groupChannelGroups[g]->setPitch(values[group.pitchIndex]));
    }
    for (size_t e = 0; e < constant.effects.size(); ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        MixerEffectSlot& slot = rt.effectSlots[e];
        if (slot.unit == nullptr)
            continue;
        if (effect.wetMixLevelIndex != 0xFFFFFFFFu && effect.wetMixLevelIndex < count && changed[effect.wetMixLevelIndex])
        {
            float wet = DecibelToGain(values[effect.wetMixLevelIndex]);
            slot.wetLevel = wet;
            if (slot.wet != nullptr)
            {
                MIXER_CHECK(slot.wet->setMix(wet));
                if (slot.dry != nullptr)
                {
                    // The dry path takes what the wet path leaves; the factor of a previous effect's dry
                    // path is its own wet level, so that a chain keeps the signal's sum at one.
                    float g = 1.0f;
                    if (effect.prevEffectIndex != 0xFFFFFFFFu && effect.prevEffectIndex < rt.effectSlots.size() &&
                        rt.effectSlots[effect.prevEffectIndex].dry != nullptr)
                        g = 1.0f;
                    MIXER_CHECK(slot.dry->setMix((1.0f - wet) * g));
                }
            }
            const GroupConstant& group = constant.groups[std::min<size_t>(effect.groupConstantIndex, constant.groups.size() - 1)];
            bool bypass = BypassRule(effect, group, wet);
            bool current = false;
            slot.unit->getBypass(&current);
            if (current != bypass)
                MIXER_CHECK(slot.unit->setBypass(bypass));
        }
        for (size_t j = 0; j < effect.parameterIndices.size(); ++j)
        {
            uint32_t index = effect.parameterIndices[j];
            if (index < count && changed[index])
                slot.unit->setParameter(int(j), values[index]);
        }
    }
    rt.appliedValues = rt.currentValues;
    if (!rt.groupChannelGroups.empty() && rt.IsGroupTreePlayingSince(engine, rt.groupChannelGroups[0]))
        rt.SetSuspended(false);
    else
    {
        MixerFaderState& master = rt.groupMeterStates[0];
        if ((master.flags & 4) && master.level < threshold && master.holdOff == 0)
        {
            master.holdOff = -1;
            rt.SetSuspended(true);
        }
    }
}

void AudioMixerRuntime::Destroy(AudioMixerRuntime* runtime, const AudioMixerConstant&, FMOD::System* system)
{
    if (runtime == nullptr)
        return;
    for (MixerEffectSlot& slot : runtime->effectSlots)
        if (slot.unit != nullptr)
            slot.unit->release();
    for (size_t g = 0; g < runtime->groupChannelGroups.size(); ++g)
    {
        if (runtime->groupMeterUnits[g] != nullptr)
            runtime->groupMeterUnits[g]->release();
        if (runtime->groupChannelGroups[g] != nullptr)
            runtime->groupChannelGroups[g]->release();
    }
    if (runtime->muteGroup != nullptr)
        runtime->muteGroup->release();
    if (system != nullptr)
        system->update();
    delete runtime;
}

void AudioMixerRuntime::SetTargetSnapshot(int index, float time)
{
    if (index != currentSnapshot)
    {
        startValues = currentValues;
        progress = 0.0f;
        currentSnapshot = index;
    }
    transitionTime = time;
}

void AudioMixerRuntime::SetSuspended(bool suspend)
{
    if (groupChannelGroups.empty() || groupChannelGroups[0] == nullptr)
        return;
    FMOD::DSP* head = nullptr;
    if (groupChannelGroups[0]->getDSPHead(&head) != FMOD_OK || head == nullptr)
        return;
    bool active = false;
    head->getActive(&active);
    if (active && !suspend)
    {
        FMOD::System* owner = nullptr;
        int rate = 0;
        if (head->getSystemObject(&owner) == FMOD_OK && owner != nullptr)
            owner->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
        groupMeterStates[0].holdOff = rate;
    }
    head->setActive(!suspend);
}

bool AudioMixerRuntime::IsGroupTreePlaying(FMOD::ChannelGroup* group) const
{
    if (group == nullptr)
        return false;
    int channels = 0;
    group->getNumChannels(&channels);
    for (int i = 0; i < channels; ++i)
    {
        FMOD::Channel* channel = nullptr;
        bool playing = false;
        if (group->getChannel(i, &channel) == FMOD_OK && channel->isPlaying(&playing) == FMOD_OK && playing)
            return true;
    }
    int groups = 0;
    group->getNumGroups(&groups);
    for (int i = 0; i < groups; ++i)
    {
        FMOD::ChannelGroup* child = nullptr;
        if (group->getGroup(i, &child) == FMOD_OK && IsGroupTreePlaying(child))
            return true;
    }
    return false;
}

bool AudioMixerRuntime::IsGroupTreePlayingSince(FMOD::System* engine, FMOD::ChannelGroup* group)
{
    // The stamp is read before the walk: a change made while an unlocked walk runs makes the next call
    // walk again (Update holds the engine lock over both).
    unsigned long long stamp = 0;
    bool stamped = engine != nullptr && group != nullptr && engine->getGroupTreeStamp(&stamp) == FMOD_OK;
    if (stamped && walkedRoot == group && walkedStamp == stamp)
        return walkedPlaying;
    bool playing = IsGroupTreePlaying(group);
    walkedRoot = stamped ? group : nullptr;
    walkedStamp = stamp;
    walkedPlaying = playing;
    return playing;
}

FMOD::ChannelGroup* AudioMixerRuntime::GetGroupChannelGroup(const AudioMixerConstant& constant, const GUID& guid) const
{
    int index = constant.FindGroupIndexByGUID(guid);
    if (index < 0)
        return nullptr;
    if (groupMuted[size_t(index)])
        return muteGroup;
    return groupChannelGroups[size_t(index)];
}

void AudioMixerRuntime::SetGroupMuted(const AudioMixerConstant& constant, int group, bool muted)
{
    groupMuted[size_t(group)] = muted ? 1 : 0;
    for (size_t e = 0; e < constant.effects.size(); ++e)
    {
        const EffectConstant& effect = constant.effects[e];
        if (effect.type < 0 || int(effect.groupConstantIndex) != group || effectSlots[e].unit == nullptr)
            continue;
        void* data = nullptr;
        if (effectSlots[e].unit->getUserData(&data) == FMOD_OK && data != nullptr)
        {
            AudioPluginEffectState* state = static_cast<AudioPluginEffectState*>(data);
            if (muted)
                state->flags |= kAudioPluginStateMuted;
            else
                state->flags &= ~kAudioPluginStateMuted;
        }
    }
}

void AudioMixerRuntime::UpdateBypass(const AudioMixerConstant& constant)
{
    for (size_t e = 0; e < constant.effects.size(); ++e)
    {
        MixerEffectSlot& slot = effectSlots[e];
        if (slot.unit == nullptr)
            continue;
        const EffectConstant& effect = constant.effects[e];
        const GroupConstant& group = constant.groups[std::min<size_t>(effect.groupConstantIndex, constant.groups.size() - 1)];
        bool bypass = BypassRule(effect, group, slot.wetLevel);
        bool current = false;
        slot.unit->getBypass(&current);
        if (current != bypass)
            slot.unit->setBypass(bypass);
    }
}

// ---- AudioMixer ------------------------------------------------------------------------------------

IMPLEMENT_OBJECT_CLASS(AudioMixer)

AudioMixer::AudioMixer(int memLabel) : NamedObject(memLabel), m_MixerNode(this) {}
AudioMixer::~AudioMixer() { DestroyRuntime(); }

template<class TransferFunction>
void AudioMixer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_OutputGroup, "m_OutputGroup");
    transfer.Transfer(m_MasterGroup, "m_MasterGroup");
    transfer.Transfer(m_Snapshots, "m_Snapshots");
    transfer.Transfer(m_StartSnapshot, "m_StartSnapshot");
    transfer.Transfer(m_SuspendThreshold, "m_SuspendThreshold");
    transfer.Transfer(m_EnableSuspend, "m_EnableSuspend");
    transfer.Align();
    if constexpr (TransferFunction::IsBuildingTypeTree())
    {
        AudioMixerConstant empty;
        transfer.Transfer(empty, "m_MixerConstant");
    }
    else if constexpr (TransferFunction::IsReading())
    {
        if (m_Constant == nullptr)
            m_Constant.reset(new AudioMixerConstant());
        transfer.Transfer(*m_Constant, "m_MixerConstant");
    }
    else if constexpr (TransferFunction::IsWriting())
    {
        if (m_Constant == nullptr)
        {
            m_Constant.reset(GenerateRuntimeConstant());
            if (m_Constant == nullptr)
            {
                ErrorString(Format("Unable to generate valid runtime data for serialization of AudioMixer: %s.", GetName()));
                m_Constant.reset(new AudioMixerConstant());
            }
        }
        transfer.Transfer(*m_Constant, "m_MixerConstant");
    }
}
IMPLEMENT_OBJECT_SERIALIZE(AudioMixer)

void AudioMixer::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_SuspendThreshold = -80.0f;
    m_EnableSuspend = true;
}

void AudioMixer::CheckConsistency()
{
    Super::CheckConsistency();
    if (static_cast<AudioMixerSnapshot*>(m_StartSnapshot) == nullptr && !m_Snapshots.empty())
        m_StartSnapshot = m_Snapshots.front();
}

void AudioMixer::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (AudioManager* manager = GetAudioManagerPtr())
        if (!m_MixerNode.IsLinked())
            manager->m_Mixers.PushFront(m_MixerNode);
}

void AudioMixer::CleanupBeforeDestroy()
{
    UnloadRuntime();
    m_MixerNode.Unlink();
    Super::CleanupBeforeDestroy();
}

bool AudioMixer::EnsureRuntime()
{
    if (MixerAudioDisabled())
        return false;
    if (m_Runtime != nullptr)
        return true;
    if (m_Constant == nullptr)
        m_Constant.reset(GenerateRuntimeConstant());
    AudioManager* manager = GetAudioManagerPtr();
    if (m_Constant == nullptr || manager == nullptr || manager->GetFMODSystem() == nullptr)
        return false;
    m_Runtime = AudioMixerRuntime::Create(*m_Constant, manager->GetFMODSystem(), GetStartSnapshotIndex(), m_EnableSuspend);
    if (m_Runtime == nullptr)
        return false;
    OnRuntimeCreated();
    EvaluateMuteSolo();
    UpdateBypass();
    return true;
}

bool AudioMixer::RuntimeReady()
{
    if (EnsureRuntime())
        return true;
    ErrorString("Mixer is not initialized");
    return false;
}

void AudioMixer::Update(float deltaTime)
{
    if (m_Runtime == nullptr || m_Constant == nullptr || MixerAudioDisabled())
        return;
    float threshold = m_EnableSuspend ? DecibelToPowerRatio(m_SuspendThreshold) : 0.0f;
    AudioMixerRuntime::Update(*m_Constant, *m_Runtime, m_Runtime->system, deltaTime, threshold);
}

bool AudioMixer::SetExposedValue(const char* name, float value)
{
    if (!CanSetExposedParameters() || MixerAudioDisabled() || !RuntimeReady())
        return false;
    int index = m_Constant->FindExposedParameterIndex(MixerNameHash(name));
    if (index < 0)
    {
        WarningStringObject(Format("Exposed name does not exist: %s", name), GetInstanceID());
        return false;
    }
    m_Runtime->exposedValues[size_t(index)] = value;
    return true;
}

bool AudioMixer::SetFloat(const char* name, float value) { return SetExposedValue(name, value); }

bool AudioMixer::ClearFloat(const char* name) { return SetExposedValue(name, kMinusInfinity); }

void AudioMixer::ClearExposedFloats()
{
    if (m_Runtime != nullptr)
        for (float& v : m_Runtime->exposedValues)
            v = kMinusInfinity;
}

void AudioMixer::ResetToStartSnapshot()
{
    ClearExposedFloats();
    TransitionToSnapshot(m_StartSnapshot);
}

int AudioMixer::FindSnapshotIndex(AudioMixerSnapshot* snapshot)
{
    const char* name = snapshot != nullptr ? snapshot->GetName() : "";
    int index = m_Constant != nullptr ? m_Constant->FindSnapshotIndexByNameHash(MixerNameHash(name)) : -1;
    if (index < 0)
    {
        ErrorString(Format("Snapshot name does not exist: %s", name));
        index = 0;
    }
    return index;
}

int AudioMixer::GetStartSnapshotIndex() { return FindSnapshotIndex(m_StartSnapshot); }

void AudioMixer::TransitionToSnapshot(AudioMixerSnapshot* snapshot)
{
    if (MixerAudioDisabled())
        return;
    if (!RuntimeReady())
        return;
    m_Runtime->SetTargetSnapshot(FindSnapshotIndex(snapshot), 0.0f);
}

FMOD::ChannelGroup* AudioMixer::GetGroupChannelGroup(const GUID& guid)
{
    if (MixerAudioDisabled())
        return nullptr;
    if (!RuntimeReady())
        return nullptr;
    return m_Runtime->GetGroupChannelGroup(*m_Constant, guid);
}

void AudioMixer::UpdateOutputRouting()
{
    if (MixerAudioDisabled())
        return;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr || !EnsureRuntime())
        return;
    FMOD::ChannelGroup* parent = manager->GetChannelGroup_FX_UseVolume();
    if (AudioMixerGroup* output = m_OutputGroup)
    {
        AudioMixer* target = output->GetAudioMixer();
        FMOD::ChannelGroup* group = target != nullptr && target != this ? target->GetGroupChannelGroup(output->m_GroupID) : nullptr;
        if (group != nullptr)
            parent = group;
        else
            ErrorString(Format("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.", GetName()));
    }
    if (parent != nullptr && m_Runtime->groupChannelGroups[0] != nullptr)
        parent->addGroup(m_Runtime->groupChannelGroups[0]);
}

void AudioMixer::WakeUp()
{
    // The walk follows the output groups downstream; a chain that comes back to a mixer already woken
    // stops there.
    std::vector<AudioMixer*> visited;
    for (AudioMixer* mixer = this; mixer != nullptr;)
    {
        if (std::find(visited.begin(), visited.end(), mixer) != visited.end())
        {
            ErrorString(Format("AudioMixer %s routes its output back into itself; the loop is cut here.", mixer->GetName()));
            return;
        }
        visited.push_back(mixer);
        if (!mixer->RuntimeReady())
            return;
        mixer->m_Runtime->SetSuspended(false);
        AudioMixerGroup* output = mixer->m_OutputGroup;
        mixer = output != nullptr ? output->GetAudioMixer() : nullptr;
    }
}

void AudioMixer::EvaluateMuteSolo()
{
    if (m_Runtime == nullptr || m_Constant == nullptr)
        return;
    const std::vector<GroupConstant>& groups = m_Constant->groups;
    bool anySolo = false;
    for (const GroupConstant& g : groups)
        anySolo = anySolo || g.solo;
    for (size_t j = 0; j < groups.size(); ++j)
    {
        bool flag = false;
        // Bounded by the group count, so that a loop in the parents ends.
        int index = int(j);
        for (size_t steps = 0; index >= 0 && size_t(index) < groups.size() && steps <= groups.size(); ++steps)
        {
            if (anySolo ? groups[size_t(index)].solo : groups[size_t(index)].mute)
            {
                flag = true;
                break;
            }
            index = groups[size_t(index)].parentConstantIndex;
        }
        bool muted = anySolo ? !flag : flag;
        m_Runtime->SetGroupMuted(*m_Constant, int(j), muted);
    }
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->UpdateAllRouting();
}

void AudioMixer::UpdateBypass()
{
    if (m_Runtime != nullptr && m_Constant != nullptr)
        m_Runtime->UpdateBypass(*m_Constant);
}

void AudioMixer::DestroyRuntime()
{
    if (m_Runtime == nullptr)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    AudioMixerRuntime::Destroy(m_Runtime, *m_Constant, manager != nullptr ? manager->GetFMODSystem() : nullptr);
    m_Runtime = nullptr;
}

void AudioMixer::UnloadRuntime()
{
    DestroyRuntime();
    m_Constant.reset();
    if (AudioManager* manager = GetAudioManagerPtr())
    {
        std::vector<AudioMixer*> dependents;
        manager->m_Mixers.ForEachOldestFirst([&](AudioMixer* other) {
            AudioMixerGroup* output = other->m_OutputGroup;
            if (other != this && output != nullptr && output->m_AudioMixer.GetInstanceID() == GetInstanceID())
                dependents.push_back(other);
        });
        for (AudioMixer* other : dependents)
            other->UnloadRuntime();
    }
}

// ---- Groups and snapshots --------------------------------------------------------------------------

IMPLEMENT_OBJECT_CLASS(AudioMixerGroup)

template<class TransferFunction>
void AudioMixerGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
    transfer.Transfer(m_GroupID, "m_GroupID");
    transfer.Transfer(m_Children, "m_Children");
}
IMPLEMENT_OBJECT_SERIALIZE(AudioMixerGroup)

namespace
{
void NewGUID(GUID& guid)
{
    uint8_t bytes[16];
    GenerateUUIDBytes(bytes);
    std::memcpy(guid.data, bytes, 16);
}
} // namespace

void AudioMixerGroup::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (mode & 4)
        NewGUID(m_GroupID);
}

IMPLEMENT_OBJECT_CLASS(AudioMixerSnapshot)

template<class TransferFunction>
void AudioMixerSnapshot::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
    transfer.Transfer(m_SnapshotID, "m_SnapshotID");
}
IMPLEMENT_OBJECT_SERIALIZE(AudioMixerSnapshot)

void AudioMixerSnapshot::PostLoad(int mode)
{
    Super::PostLoad(mode);
    if (mode & 4)
        NewGUID(m_SnapshotID);
}

void RegisterAudioMixerClasses()
{
    SetClassImplementation(ClassID_AudioMixer, &AudioMixer::ProduceInstance, int(sizeof(AudioMixer)));
    SetClassImplementation(ClassID_AudioMixerSnapshot, &AudioMixerSnapshot::ProduceInstance, int(sizeof(AudioMixerSnapshot)));
    SetClassImplementation(ClassID_AudioMixerGroup, &AudioMixerGroup::ProduceInstance, int(sizeof(AudioMixerGroup)));
}
