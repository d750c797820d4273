// The mixer runtime's per-frame update against a loop over plain arrays doing the same work: a mixer
// of 16 groups (the master and 15 children), each with its fader and a low-pass effect, with 64
// parameters (each group's volume and pitch, each low-pass's cutoff and resonance) and two snapshots.
// Argument 1: the parameters move between the snapshots, so that every one changes on every update;
// argument 0: the mixer rests on its snapshot (the common frame).
//
// Pairs to compare (one run, on one core):
//   BM_MixerRuntimeUpdate/N / BM_PlainMixerArrays/N   one update of the 64 parameters
//
// BM_MixerRuntimeUpdate also reports the bytes the engine's allocators hold after the updates minus
// before them (counter "heldBytesGrowth"; 0: the updates keep no memory).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Platform/Audio/fmod.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Memory/BaseAllocator.h"
#include "Runtime/Memory/MemoryManager.h"

namespace
{
constexpr int kGroups = 16;
constexpr uint32_t kParameters = 64;

// Parameters: group g's volume at 4g, its pitch at 4g + 1, its low-pass cutoff and resonance at
// 4g + 2 and 4g + 3.
AudioMixerConstant MakeConstant()
{
    AudioMixerConstant constant;
    for (int g = 0; g < kGroups; ++g)
    {
        GroupConstant group;
        group.parentConstantIndex = g == 0 ? -1 : 0;
        group.volumeIndex = uint32_t(4 * g);
        group.pitchIndex = uint32_t(4 * g + 1);
        constant.groups.push_back(group);
        constant.groupGUIDs.push_back(GUID{{uint32_t(g + 1), 0, 0, 0}});
        EffectConstant fader;
        fader.type = -2;
        fader.groupConstantIndex = uint32_t(g);
        constant.effects.push_back(fader);
        EffectConstant lowPass;
        lowPass.type = FMOD_DSP_TYPE_LOWPASS;
        lowPass.groupConstantIndex = uint32_t(g);
        lowPass.parameterIndices = {uint32_t(4 * g + 2), uint32_t(4 * g + 3)};
        constant.effects.push_back(lowPass);
    }
    for (int s = 0; s < 2; ++s)
    {
        SnapshotConstant snapshot;
        for (int g = 0; g < kGroups; ++g)
            snapshot.values.insert(snapshot.values.end(), {s == 0 ? -6.0f : -12.0f - float(g), s == 0 ? 1.0f : 0.9f,
                                                           s == 0 ? 5000.0f : 8000.0f + 100.0f * float(g), s == 0 ? 1.0f : 2.0f});
        constant.snapshots.push_back(snapshot);
        constant.snapshotGUIDs.push_back(GUID{{uint32_t(100 + s), 0, 0, 0}});
    }
    return constant;
}

size_t HeldBytes()
{
    MemoryManager& memory = GetMemoryManager();
    size_t bytes = 0;
    for (int i = 0; i < memory.GetAllocatorCount(); ++i)
        bytes += memory.GetAllocator(i)->GetUsedBytes();
    return bytes;
}

void BM_MixerRuntimeUpdate(benchmark::State& state)
{
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    system->init(16, 0, nullptr);
    const AudioMixerConstant constant = MakeConstant();
    AudioMixerRuntime* runtime = AudioMixerRuntime::Create(constant, system, 0, false);
    int step = 0;
    const size_t before = HeldBytes();
    for (auto _ : state)
    {
        // Back and forth between the snapshots: every parameter moves on every update.
        if (state.range(0) != 0)
            runtime->SetTargetSnapshot(step & 1, 0.05f);
        AudioMixerRuntime::Update(constant, *runtime, system, 0.01f, -80.0f);
        ++step;
    }
    state.counters["heldBytesGrowth"] = double(HeldBytes()) - double(before);
    AudioMixerRuntime::Destroy(runtime, constant, system);
    system->release();
}
BENCHMARK(BM_MixerRuntimeUpdate)->Arg(0)->Arg(1);

// The same arithmetic over plain arrays: the transition of every parameter, the changed flags, each
// group's gain from decibels and its pitch, each effect's parameters, written where an engine call
// would take them.
void BM_PlainMixerArrays(benchmark::State& state)
{
    const AudioMixerConstant constant = MakeConstant();
    std::vector<float> start = constant.snapshots[0].values, current(kParameters), applied(kParameters, -1e30f);
    std::vector<uint8_t> changed(kParameters);
    std::vector<float> gains(kGroups), pitches(kGroups), effectParameters(constant.effects.size() * 2);
    int target = 0;
    float progress = 1.0f;
    int step = 0;
    for (auto _ : state)
    {
        if (state.range(0) != 0 && (step & 1) != target)
        {
            start = current;
            progress = 0.0f;
            target = step & 1;
        }
        progress = std::min(progress + 0.01f / 0.05f, 1.0f);
        const std::vector<float>& goal = constant.snapshots[size_t(target)].values;
        for (uint32_t i = 0; i < kParameters; ++i)
            current[i] = start[i] == goal[i] ? goal[i] : start[i] + progress * (goal[i] - start[i]);
        for (uint32_t i = 0; i < kParameters; ++i)
            changed[i] = current[i] != applied[i] ? 1 : 0;
        for (size_t g = 0; g < constant.groups.size(); ++g)
        {
            const GroupConstant& group = constant.groups[g];
            if (changed[group.volumeIndex])
                gains[g] = DecibelToGain(current[group.volumeIndex]);
            if (changed[group.pitchIndex])
                pitches[g] = current[group.pitchIndex];
        }
        for (size_t e = 0; e < constant.effects.size(); ++e)
            for (size_t j = 0; j < constant.effects[e].parameterIndices.size(); ++j)
                if (changed[constant.effects[e].parameterIndices[j]])
                    effectParameters[e * 2 + j] = current[constant.effects[e].parameterIndices[j]];
        applied = current;
        benchmark::DoNotOptimize(gains.data());
        benchmark::DoNotOptimize(pitches.data());
        benchmark::DoNotOptimize(effectParameters.data());
        benchmark::ClobberMemory();
        ++step;
    }
}
BENCHMARK(BM_PlainMixerArrays)->Arg(0)->Arg(1);
} // namespace
