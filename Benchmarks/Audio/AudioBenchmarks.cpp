// The audio engine stand-in's mixer against a plain mix loop: 32 looping mono voices, each resampled
// from 22,050 Hz at its own pitch and panned into a stereo 44.1 kHz block, for 10 s of output.
//
// Pairs to compare (one run, on one core):
//   BM_StandInMix32Voices / BM_PlainMix32Voices    10 s of output (441,000 frames) a run
//   BM_EffectBlock/N against BM_EffectBlock/0     one 1,024-frame stereo block of one voice through
//                                                 the master group with an SFX reverb (1), a chorus
//                                                 (2) or an echo (3), or none (0)

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Benchmarks/Support/BenchmarkMain.h"
#include "Platform/Audio/fmod.h"

namespace
{
constexpr int kRate = 44100;
constexpr int kSourceRate = 22050;
constexpr int kVoices = 32;
constexpr unsigned kSourceFrames = kSourceRate; // one second, looping
constexpr unsigned kOutputFrames = 10 * kRate;
constexpr unsigned kBlock = 1024;

std::vector<float> Tone(int voice)
{
    std::vector<float> v(kSourceFrames);
    for (unsigned i = 0; i < kSourceFrames; ++i)
        v[i] = 0.05f * std::sin(float(i) * 0.01f * float(voice + 1));
    return v;
}

// The stand-in audio system without an output device, mixing 16-bit blocks of kBlock frames at kRate.
FMOD::System* NewStandInSystem()
{
    FMOD::System* system = nullptr;
    FMOD::System_Create(&system);
    system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    system->setSoftwareFormat(kRate, FMOD_SOUND_FORMAT_PCM16, 0, 8, 1);
    system->setDSPBufferSize(kBlock, 4);
    system->init(64, 0, nullptr);
    return system;
}

float PitchOf(int voice) { return 0.75f + 0.02f * float(voice); }
float PanOf(int voice) { return -1.0f + 2.0f * float(voice) / float(kVoices - 1); }

void BM_StandInMix32Voices(benchmark::State& state)
{
    FMOD::System* system = NewStandInSystem();
    std::vector<FMOD::Sound*> sounds;
    for (int v = 0; v < kVoices; ++v)
    {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.numchannels = 1;
        info.defaultfrequency = kSourceRate;
        info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
        info.length = kSourceFrames * 4;
        FMOD::Sound* sound = nullptr;
        system->createSound(nullptr, FMOD_OPENUSER | FMOD_SOFTWARE | FMOD_2D | FMOD_LOOP_NORMAL, &info, &sound);
        std::vector<float> tone = Tone(v);
        void *p1, *p2;
        unsigned l1, l2;
        sound->lock(0, kSourceFrames * 4, &p1, &p2, &l1, &l2);
        std::copy(tone.begin(), tone.end(), static_cast<float*>(p1));
        sound->unlock(p1, p2, l1, l2);
        FMOD::Channel* channel = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel);
        channel->setFrequency(float(kSourceRate) * PitchOf(v));
        channel->setPan(PanOf(v));
        channel->setPaused(false);
        sounds.push_back(sound);
    }
    std::vector<float> out(size_t(kBlock) * 2);
    for (auto _ : state)
    {
        for (unsigned done = 0; done < kOutputFrames; done += kBlock)
            system->mixOutput(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_x"] = benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    for (FMOD::Sound* sound : sounds)
        sound->release();
    system->release();
}
BENCHMARK(BM_StandInMix32Voices)->Unit(benchmark::kMillisecond);

// The same work without the engine: linear resampling, the constant-power pan law, accumulation.
void BM_PlainMix32Voices(benchmark::State& state)
{
    std::vector<std::vector<float>> tones;
    std::vector<float> left(kVoices), right(kVoices), step(kVoices);
    for (int v = 0; v < kVoices; ++v)
    {
        tones.push_back(Tone(v));
        const float a = (PanOf(v) + 1.0f) * float(M_PI) / 4.0f;
        left[size_t(v)] = std::cos(a);
        right[size_t(v)] = std::sin(a);
        step[size_t(v)] = PitchOf(v) * float(kSourceRate) / float(kRate);
    }
    std::vector<double> position(kVoices, 0.0);
    std::vector<float> out(size_t(kBlock) * 2);
    for (auto _ : state)
    {
        for (unsigned done = 0; done < kOutputFrames; done += kBlock)
        {
            std::fill(out.begin(), out.end(), 0.0f);
            for (int v = 0; v < kVoices; ++v)
            {
                const std::vector<float>& tone = tones[size_t(v)];
                double pos = position[size_t(v)];
                for (unsigned i = 0; i < kBlock; ++i)
                {
                    const unsigned i0 = unsigned(pos);
                    const float frac = float(pos - double(i0));
                    const float s0 = tone[i0 % kSourceFrames], s1 = tone[(i0 + 1) % kSourceFrames];
                    const float s = s0 + (s1 - s0) * frac;
                    out[2 * i] += s * left[size_t(v)];
                    out[2 * i + 1] += s * right[size_t(v)];
                    pos += step[size_t(v)];
                    if (pos >= kSourceFrames)
                        pos -= kSourceFrames;
                }
                position[size_t(v)] = pos;
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["realtime_x"] = benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainMix32Voices)->Unit(benchmark::kMillisecond);

void BM_EffectBlock(benchmark::State& state)
{
    FMOD::System* system = NewStandInSystem();
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.numchannels = 2;
    info.defaultfrequency = kRate;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    info.length = kRate * 2 * 4;
    FMOD::Sound* sound = nullptr;
    system->createSound(nullptr, FMOD_OPENUSER | FMOD_SOFTWARE | FMOD_2D | FMOD_LOOP_NORMAL, &info, &sound);
    void *p1, *p2;
    unsigned l1, l2;
    sound->lock(0, info.length, &p1, &p2, &l1, &l2);
    for (unsigned i = 0; i < unsigned(kRate) * 2; ++i)
        static_cast<float*>(p1)[i] = 0.2f * std::sin(float(i) * 0.013f);
    sound->unlock(p1, p2, l1, l2);
    FMOD::Channel* channel = nullptr;
    system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
    const FMOD_DSP_TYPE types[] = {0, FMOD_DSP_TYPE_SFXREVERB, FMOD_DSP_TYPE_CHORUS, FMOD_DSP_TYPE_ECHO};
    FMOD::DSP* dsp = nullptr;
    if (state.range(0) != 0)
    {
        system->createDSPByType(types[state.range(0)], &dsp);
        FMOD::ChannelGroup* master = nullptr;
        system->getMasterChannelGroup(&master);
        master->addDSP(dsp, nullptr);
    }
    std::vector<float> out(size_t(kBlock) * 2);
    for (auto _ : state)
    {
        system->mixOutput(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["realtime_x"] =
        benchmark::Counter(double(kBlock) / double(kRate) * double(state.iterations()), benchmark::Counter::kIsRate);
    if (dsp != nullptr)
        dsp->release();
    sound->release();
    system->release();
}
BENCHMARK(BM_EffectBlock)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
} // namespace

ZORVO_BENCHMARK_MAIN()
