// The audio engine rendered offline through the pull output: decoders, levels, pan, starts on the
// DSP clock, pitch, ends, groups, user units, sample memory, banks, non-blocking opens and recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <cstring>
#include <limits>

#include "Platform/Audio/AudioInternal.h"
#include "Platform/Audio/fmod.h"
#include "Tests/Support/Sound/TrackerModules.h"
#include "Tools/AudioBank/AudioEncoders.h"
#include "Tests/Support/TestFolders.h"

namespace
{
class AudioEngineTest : public ::testing::Test
{
protected:
    FMOD::System* system = nullptr;
    static constexpr int kRate = 44100;

    void SetUp() override
    {
        FMOD_StandIn_ClearInjectedFailures();
        ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
        ASSERT_EQ(system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT), FMOD_OK);
        ASSERT_EQ(system->setSoftwareFormat(kRate, FMOD_SOUND_FORMAT_PCM16, 0, 8, 1), FMOD_OK);
        ASSERT_EQ(system->setDSPBufferSize(256, 4), FMOD_OK);
        ASSERT_EQ(system->init(64, 0, nullptr), FMOD_OK);
    }
    void TearDown() override
    {
        if (system != nullptr)
            system->release();
    }
    FMOD::Sound* Open(const AudioBank::Bytes& bytes, FMOD_MODE mode)
    {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = unsigned(bytes.size());
        FMOD::Sound* sound = nullptr;
        EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(bytes.data()), mode | FMOD_OPENMEMORY, &info, &sound), FMOD_OK);
        return sound;
    }
    // Whole DSP blocks, so that what a call asks for is mixed after the settings made before it.
    std::vector<float> Render(unsigned frames)
    {
        frames = (frames + 255) / 256 * 256;
        std::vector<float> out(size_t(frames) * 2);
        EXPECT_EQ(system->mixOutput(out.data(), frames), FMOD_OK);
        return out;
    }
};

std::vector<float> Ramp(int frames) // mono, exactly representable in 16 bits
{
    std::vector<float> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        v[size_t(i)] = float((i % 200) - 100) / 256.0f;
    return v;
}

TEST_F(AudioEngineTest, DecodedWavPassesThroughSampleForSample)
{
    std::vector<float> tone = AudioBank::Tone(2, kRate, 1000, 440.0f, 0.5f);
    // 16-bit quantisation of the encoder is what the engine reads back.
    std::vector<float> expected(tone.size());
    for (size_t i = 0; i < tone.size(); ++i)
        expected[i] = float(int16_t(std::lrint(tone[i] * 32768.0f))) / 32768.0f;
    FMOD::Sound* sound = Open(AudioBank::EncodeWav(tone, 2, kRate), FMOD_CREATESAMPLE | FMOD_2D);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    std::vector<float> out = Render(1200);
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], expected[i]) << i;
    for (size_t i = expected.size(); i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0f);
    bool playing = true;
    system->update();
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
}

TEST_F(AudioEngineTest, DelayEffectsWithDamagedDelaysMixFiniteSilence)
{
    // An echo or chorus whose delay is not a number or absurdly large (read from damaged data) must
    // neither hang nor read outside its delay line.
    FMOD::Sound* sound = Open(AudioBank::EncodeWav(Ramp(2000), 1, kRate), FMOD_CREATESAMPLE | FMOD_2D);
    for (FMOD_DSP_TYPE type : {FMOD_DSP_TYPE_ECHO, FMOD_DSP_TYPE_CHORUS})
        for (float delay : {std::nanf(""), -std::numeric_limits<float>::infinity(), 1e30f, -1e30f})
        {
            FMOD::DSP* dsp = nullptr;
            ASSERT_EQ(system->createDSPByType(type, &dsp), FMOD_OK);
            dsp->setParameter(type == FMOD_DSP_TYPE_ECHO ? 0 : 4, delay);
            FMOD::ChannelGroup* master = nullptr;
            ASSERT_EQ(system->getMasterChannelGroup(&master), FMOD_OK);
            ASSERT_EQ(master->addDSP(dsp, nullptr), FMOD_OK);
            FMOD::Channel* channel = nullptr;
            ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
            for (float v : Render(2048))
                ASSERT_TRUE(std::isfinite(v)) << int(type) << " " << delay;
            channel->stop();
            dsp->release();
            system->update();
        }
}

TEST_F(AudioEngineTest, EightAndTwentyFourBitAndFloatWavsDecode)
{
    std::vector<float> ramp = Ramp(300);
    for (int bits : {8, 24, 32})
    {
        FMOD::Sound* sound = Open(AudioBank::EncodeWav(ramp, 1, kRate, bits), FMOD_CREATESAMPLE | FMOD_2D);
        FMOD_SOUND_FORMAT format;
        int channels = 0, soundBits = 0;
        ASSERT_EQ(sound->getFormat(nullptr, &format, &channels, &soundBits), FMOD_OK);
        EXPECT_EQ(soundBits, bits);
        system->playSound(FMOD_CHANNEL_FREE, sound, false, nullptr);
        std::vector<float> out = Render(300);
        float tolerance = bits == 8 ? 1.0f / 128.0f : 1e-6f;
        for (size_t i = 0; i < 300; ++i)
            ASSERT_NEAR(out[i * 2] / 0.70710677f, ramp[i], tolerance) << bits << " " << i;
        sound->release();
    }
}

TEST_F(AudioEngineTest, VolumePanMuteAndPause)
{
    std::vector<float> ones(600, 0.5f);
    FMOD::Sound* sound = Open(AudioBank::EncodeWav(ones, 1, kRate), FMOD_CREATESAMPLE | FMOD_2D);
    FMOD::Channel* channel = nullptr;
    system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel);
    channel->setVolume(0.5f);
    channel->setPan(-1.0f);
    channel->setPaused(false);
    std::vector<float> out = Render(100);
    EXPECT_NEAR(out[0], 0.25f, 1e-6f);
    EXPECT_NEAR(out[1], 0.0f, 1e-6f);
    channel->setPan(1.0f);
    out = Render(100);
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out[1], 0.25f, 1e-6f);
    channel->setMute(true);
    out = Render(50);
    EXPECT_EQ(out[1], 0.0f);
    channel->setMute(false);
    channel->setPaused(true);
    unsigned before = 0, after = 0;
    channel->getPosition(&before, FMOD_TIMEUNIT_PCM);
    out = Render(100);
    channel->getPosition(&after, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(before, after);
}

// A 3D reverb around the listener gives a short voice a tail; the voices' sends reach it only while it
// listens, and a reverb switched on after a voice has ended hears nothing of it.
TEST_F(AudioEngineTest, ReverbAroundTheListenerHearsTheVoicesSends)
{
    FMOD_REVERB_PROPERTIES hall{};
    hall.Room = 0;
    hall.RoomHF = 0;
    hall.DecayTime = 2.0f;
    hall.DecayHFRatio = 0.8f;
    hall.Reflections = 0;
    hall.ReflectionsDelay = 0.01f;
    hall.Reverb = 0;
    hall.ReverbDelay = 0.02f;
    hall.Diffusion = 100.0f;
    hall.Density = 100.0f;
    hall.HFReference = 5000.0f;
    hall.LFReference = 250.0f;
    auto tailEnergy = [&](bool reverbOn, bool switchOnAfterTheVoice) {
        FMOD::Reverb* reverb = nullptr;
        EXPECT_EQ(system->createReverb(&reverb), FMOD_OK);
        FMOD_VECTOR at{0, 0, 0};
        reverb->set3DAttributes(&at, 10.0f, 20.0f);
        reverb->setProperties(&hall);
        reverb->setActive(reverbOn && !switchOnAfterTheVoice);
        system->update();
        std::vector<float> burst(512, 0.5f);
        FMOD::Sound* sound = Open(AudioBank::EncodeWav(burst, 1, kRate), FMOD_CREATESAMPLE | FMOD_2D);
        FMOD::Channel* channel = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
        Render(1024); // the voice plays and ends
        if (switchOnAfterTheVoice)
        {
            reverb->setActive(true);
            system->update();
        }
        std::vector<float> tail = Render(8192);
        double energy = 0.0;
        for (float v : tail)
        {
            EXPECT_TRUE(std::isfinite(v));
            energy += double(v) * double(v);
        }
        sound->release();
        reverb->release();
        system->update();
        return energy;
    };
    // The system's one reverb unit keeps ringing from what it heard, so the ringing case comes last.
    EXPECT_EQ(tailEnergy(false, false), 0.0);
    EXPECT_EQ(tailEnergy(true, true), 0.0);
    EXPECT_GT(tailEnergy(true, false), 1e-3);
}

TEST_F(AudioEngineTest, StartDelayLandsOnTheExactDSPClockSample)
{
    std::vector<float> ones(400, 0.5f);
    FMOD::Sound* sound = Open(AudioBank::EncodeWav(ones, 1, kRate), FMOD_CREATESAMPLE | FMOD_2D);
    FMOD::Channel* channel = nullptr;
    system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel);
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, 300); // the second block, 44 frames in
    unsigned hi = 0, lo = 0;
    channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(lo, 300u);
    channel->setPaused(false);
    std::vector<float> out = Render(1000);
    for (int f = 0; f < 1000; ++f)
    {
        float expected = f >= 300 && f < 700 ? 0.5f * 0.70710677f : 0.0f;
        ASSERT_NEAR(out[size_t(f) * 2], expected, 1e-6f) << f;
    }
    system->getDSPClock(&hi, &lo);
    EXPECT_EQ(lo, 1024u); // four blocks of 256
}

TEST_F(AudioEngineTest, PitchResamplesLinearly)
{
    std::vector<float> ramp = Ramp(200);
    FMOD::Sound* sound = Open(AudioBank::EncodeWav(ramp, 1, kRate), FMOD_CREATESAMPLE | FMOD_2D);
    FMOD::Channel* channel = nullptr;
    system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
    channel->setFrequency(kRate * 0.5f);
    std::vector<float> out = Render(300);
    for (int f = 0; f < 300; ++f)
    {
        double p = f * 0.5;
        int i = int(p);
        float a = ramp[size_t(i)], b = i + 1 < 200 ? ramp[size_t(i) + 1] : 0.0f;
        float expected = (a + (b - a) * float(p - i)) * 0.70710677f;
        ASSERT_NEAR(out[size_t(f) * 2], expected, 1e-6f) << f;
    }
}

TEST_F(AudioEngineTest, LoopingSoundWrapsAndEndCallbackComesInUpdate)
{
    static int ends = 0;
    ends = 0;
    std::vector<float> ramp = Ramp(100);
    FMOD::Sound* sound = Open(AudioBank::EncodeWav(ramp, 1, kRate), FMOD_CREATESAMPLE | FMOD_2D | FMOD_LOOP_NORMAL);
    FMOD::Channel* channel = nullptr;
    system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
    channel->setCallback([](FMOD_CHANNEL*, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*) -> FMOD_RESULT {
        ends += type == FMOD_CHANNEL_CALLBACKTYPE_END;
        return FMOD_OK;
    });
    std::vector<float> out = Render(250);
    for (int f = 0; f < 250; ++f)
        ASSERT_NEAR(out[size_t(f) * 2], ramp[size_t(f % 100)] * 0.70710677f, 1e-6f);
    channel->setMode(FMOD_LOOP_OFF);
    Render(512);
    EXPECT_EQ(ends, 0);
    system->update();
    EXPECT_EQ(ends, 1);
}

TEST_F(AudioEngineTest, StopCallsTheEndCallbackBeforeItReturns)
{
    static int ends = 0;
    ends = 0;
    FMOD::Sound* sound = Open(AudioBank::EncodeWav(Ramp(100), 1, kRate), FMOD_CREATESAMPLE);
    FMOD::Channel* channel = nullptr;
    system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel);
    channel->setCallback([](FMOD_CHANNEL*, FMOD_CHANNEL_CALLBACKTYPE, void*, void*) -> FMOD_RESULT {
        ++ends;
        return FMOD_OK;
    });
    EXPECT_EQ(channel->stop(), FMOD_OK);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(channel->setVolume(1.0f), FMOD_ERR_INVALID_HANDLE);
}

TEST_F(AudioEngineTest, GroupVolumeAndUserUnitShapeTheMix)
{
    std::vector<float> ones(600, 0.5f);
    FMOD::Sound* sound = Open(AudioBank::EncodeWav(ones, 1, kRate), FMOD_CREATESAMPLE | FMOD_2D);
    FMOD::ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("G", &group), FMOD_OK);
    group->setVolume(0.5f);
    FMOD_DSP_DESCRIPTION desc{};
    desc.read = [](FMOD_DSP_STATE*, float* in, float* out, unsigned length, int inch, int) -> FMOD_RESULT {
        for (unsigned i = 0; i < length * unsigned(inch); ++i)
            out[i] = -in[i];
        return FMOD_OK;
    };
    FMOD::DSP* invert = nullptr;
    ASSERT_EQ(system->createDSP(&desc, &invert), FMOD_OK);
    ASSERT_EQ(group->addDSP(invert, nullptr), FMOD_OK);
    FMOD::Channel* channel = nullptr;
    system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel);
    channel->setChannelGroup(group);
    channel->setPaused(false);
    std::vector<float> out = Render(10);
    EXPECT_NEAR(out[0], -0.25f * 0.70710677f, 1e-6f);
    invert->setBypass(true);
    out = Render(10);
    EXPECT_NEAR(out[0], 0.25f * 0.70710677f, 1e-6f);
    group->setMute(true);
    out = Render(10);
    EXPECT_EQ(out[0], 0.0f);
}

TEST_F(AudioEngineTest, LockWrapsPastTheEndOfTheSample)
{
    FMOD::Sound* sound = Open(AudioBank::EncodeWav(Ramp(100), 1, kRate), FMOD_CREATESAMPLE);
    void *p1, *p2;
    unsigned l1, l2;
    ASSERT_EQ(sound->lock(160, 100, &p1, &p2, &l1, &l2), FMOD_OK);
    EXPECT_EQ(l1, 40u);
    EXPECT_EQ(l2, 60u);
    EXPECT_EQ(sound->unlock(p1, p2, l1, l2), FMOD_OK);
}

// A batch under lockDSP: the holder's calls go through, pairs nest, another thread's mix waits for the
// last unlock, and an unlock from a thread that does not hold the lock is refused and releases nothing.
TEST_F(AudioEngineTest, LockDSPHoldsOtherThreadsOffUntilTheLastUnlock)
{
    ASSERT_EQ(system->lockDSP(), FMOD_OK);
    ASSERT_EQ(system->lockDSP(), FMOD_OK);
    FMOD::ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), FMOD_OK);
    EXPECT_EQ(master->setPitch(1.0f), FMOD_OK);
    std::atomic<bool> mixed{false};
    std::atomic<FMOD_RESULT> foreignUnlock{FMOD_OK};
    std::thread other([&] {
        foreignUnlock = system->unlockDSP();
        std::vector<float> out(256 * 2);
        system->mixOutput(out.data(), 256);
        mixed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(mixed);
    EXPECT_EQ(system->unlockDSP(), FMOD_OK);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(mixed) << "one pair is still held";
    EXPECT_EQ(system->unlockDSP(), FMOD_OK);
    other.join();
    EXPECT_TRUE(mixed);
    EXPECT_EQ(foreignUnlock.load(), FMOD_ERR_BADCOMMAND);
    EXPECT_EQ(system->unlockDSP(), FMOD_ERR_BADCOMMAND) << "nothing is held any more";
}

// Another thread mixes while this one changes group levels without the lock, batches calls under
// lockDSP and starts and stops voices: every change lands, and the group-tree stamp moves with the
// voices (the thread sanitizer build checks the sharing).
TEST_F(AudioEngineTest, CallsFromOneThreadWhileAnotherMixes)
{
    FMOD::Sound* sound = Open(AudioBank::EncodeWav(Ramp(4096), 1, kRate), FMOD_CREATESAMPLE | FMOD_2D | FMOD_LOOP_NORMAL);
    FMOD::ChannelGroup* group = nullptr;
    ASSERT_EQ(system->createChannelGroup("G", &group), FMOD_OK);
    std::atomic<bool> done{false};
    std::thread mixer([&] {
        std::vector<float> out(256 * 2);
        while (!done)
            system->mixOutput(out.data(), 256);
    });
    unsigned long long first = 0, last = 0;
    system->getGroupTreeStamp(&first);
    for (int i = 0; i < 200; ++i)
    {
        EXPECT_EQ(group->setPitch(1.0f + float(i % 4) * 0.25f), FMOD_OK);
        EXPECT_EQ(group->setSendLevel(float(i % 3) * 0.5f), FMOD_OK);
        EXPECT_EQ(group->setVolume(float(i % 5) * 0.25f), FMOD_OK);
        ASSERT_EQ(system->lockDSP(), FMOD_OK);
        FMOD::Channel* channel = nullptr;
        ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
        EXPECT_EQ(channel->setChannelGroup(group), FMOD_OK);
        EXPECT_EQ(channel->setPaused(false), FMOD_OK);
        ASSERT_EQ(system->unlockDSP(), FMOD_OK);
        std::this_thread::yield();
        EXPECT_EQ(channel->stop(), FMOD_OK);
    }
    done = true;
    mixer.join();
    float pitch = 0.0f, send = 0.0f, volume = 0.0f;
    group->getPitch(&pitch);
    group->getSendLevel(&send);
    group->getVolume(&volume);
    EXPECT_EQ(pitch, 1.75f);
    EXPECT_EQ(send, 0.5f);
    EXPECT_EQ(volume, 1.0f);
    system->getGroupTreeStamp(&last);
    EXPECT_GE(last - first, 400u) << "each voice moved in and ended";
    int channels = -1;
    group->getNumChannels(&channels);
    EXPECT_EQ(channels, 0);
}

TEST_F(AudioEngineTest, OggAndMp3DecodeToTheirLengthAndLevel)
{
    std::vector<float> tone = AudioBank::Tone(1, kRate, kRate, 1000.0f, 0.5f);
    for (int kind = 0; kind < 2; ++kind)
    {
        AudioBank::Bytes bytes = kind == 0 ? AudioBank::EncodeOgg(tone, 1, kRate) : AudioBank::EncodeMp3(tone, 1, kRate);
        FMOD::Sound* sound = Open(bytes, FMOD_CREATESAMPLE | FMOD_2D);
        ASSERT_NE(sound, nullptr);
        FMOD_SOUND_TYPE type;
        sound->getFormat(&type, nullptr, nullptr, nullptr);
        EXPECT_EQ(type, kind == 0 ? FMOD_SOUND_TYPE_OGGVORBIS : FMOD_SOUND_TYPE_MPEG);
        unsigned length = 0;
        sound->getLength(&length, FMOD_TIMEUNIT_PCM);
        EXPECT_NEAR(double(length), double(kRate), kind == 0 ? 0.0 : 1152.0) << kind;
        system->playSound(FMOD_CHANNEL_FREE, sound, false, nullptr);
        std::vector<float> out = Render(kRate / 2);
        double energy = 0;
        for (int f = kRate / 4; f < kRate / 2; ++f)
            energy += double(out[size_t(f) * 2]) * out[size_t(f) * 2];
        double rms = std::sqrt(energy / (kRate / 4)) / 0.70710677;
        EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.02) << kind;
        sound->release();
    }
}

// Float samples become 16-bit ones held to the range and rounded to nearest (ties to even), in the
// vector blocks and in the tail after them alike.
TEST(AudioSampleConversion, FloatsBecomeSixteenBitSamples)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float in;
        int16_t out;
    } cases[] = {
        {0.0f, 0},           {-0.0f, 0},        {1.0f, 32767},         {-1.0f, -32768},           {1.5f, 32767},
        {-1.5f, -32768},     {nan, 32767},      {inf, 32767},          {-inf, -32768},            {0.5f / 32768, 0},
        {1.5f / 32768, 2},   {-0.5f / 32768, 0}, {-1.5f / 32768, -2},  {2.5f / 32768, 2},         {0.25f, 8192},
        {-0.999f, -32735},   {1e-10f, 0},        {32766.5f / 32768, 32766}, {-32767.5f / 32768, -32768},
    };
    // Every start within a vector block and every tail length.
    for (size_t start = 0; start < 8; ++start)
    {
        std::vector<float> in;
        std::vector<int16_t> expected;
        for (size_t i = start; i < start + std::size(cases); ++i)
        {
            in.push_back(cases[i % std::size(cases)].in);
            expected.push_back(cases[i % std::size(cases)].out);
        }
        std::vector<unsigned char> out(in.size() * 2 + 2, 0xAB);
        FMOD::FloatsToPcm16(in.data(), out.data(), in.size());
        for (size_t i = 0; i < in.size(); ++i)
        {
            int16_t got;
            std::memcpy(&got, &out[i * 2], 2);
            EXPECT_EQ(got, expected[i]) << "start " << start << " value " << in[i];
        }
        EXPECT_EQ(out[in.size() * 2], 0xAB) << "nothing written past the count";
    }
}

// A decoded Ogg or MP3 sample holds, frame for frame and channel for channel, what the library
// decodes, converted to 16 bits.
TEST_F(AudioEngineTest, OggAndMp3SamplesHoldTheLibrariesFramesInSixteenBits)
{
    auto pcm16 = [](float v) {
        const float held = std::max(-1.0f, std::min(1.0f, v));
        return int16_t(std::lrint(std::min(held * 32768.0f, 32767.0f)));
    };
    struct MemoryReader
    {
        const AudioBank::Bytes* bytes;
        size_t at = 0;
    };
    auto vorbisFrames = [&](const AudioBank::Bytes& bytes, int channels) {
        MemoryReader reader{&bytes};
        ov_callbacks callbacks{[](void* out, size_t size, size_t count, void* source) -> size_t {
                                   MemoryReader& r = *static_cast<MemoryReader*>(source);
                                   size_t n = std::min(size * count, r.bytes->size() - r.at);
                                   std::memcpy(out, r.bytes->data() + r.at, n);
                                   r.at += n;
                                   return size != 0 ? n / size : 0;
                               },
                               nullptr, nullptr, nullptr};
        OggVorbis_File file;
        std::vector<int16_t> frames;
        if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0)
            return frames;
        float** pcm = nullptr;
        int section = 0;
        long n;
        while ((n = ov_read_float(&file, &pcm, 1000, &section)) > 0)
            for (long f = 0; f < n; ++f)
                for (int c = 0; c < channels; ++c)
                    frames.push_back(pcm16(pcm[c][f]));
        ov_clear(&file);
        return frames;
    };
    auto mpegFrames = [&](const AudioBank::Bytes& bytes) {
        mpg123_init();
        mpg123_handle* handle = mpg123_new(nullptr, nullptr);
        mpg123_param(handle, MPG123_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS, 0.0);
        mpg123_open_feed(handle);
        mpg123_feed(handle, bytes.data(), bytes.size());
        std::vector<int16_t> frames;
        std::vector<float> block(4096);
        for (;;)
        {
            size_t done = 0;
            int r = mpg123_read(handle, reinterpret_cast<unsigned char*>(block.data()), block.size() * 4, &done);
            for (size_t i = 0; i < done / 4; ++i)
                frames.push_back(pcm16(block[i]));
            if (r != MPG123_OK && r != MPG123_NEW_FORMAT)
                break;
        }
        mpg123_delete(handle);
        return frames;
    };
    // Loud enough that the Ogg decoder overshoots 1 here and there, so that holding to the range shows.
    for (int channels : {1, 2, 3})
        for (int kind : {0, 1})
        {
            if (kind == 1 && channels == 3)
                continue; // MPEG audio has at most two channels
            SCOPED_TRACE(testing::Message() << (kind == 0 ? "Ogg " : "MP3 ") << channels << " channels");
            std::vector<float> tone = AudioBank::Tone(channels, kRate, 10000, 3000.0f, 0.995f);
            AudioBank::Bytes bytes = kind == 0 ? AudioBank::EncodeOgg(tone, channels, kRate) : AudioBank::EncodeMp3(tone, channels, kRate);
            std::vector<int16_t> expected = kind == 0 ? vorbisFrames(bytes, channels) : mpegFrames(bytes);
            FMOD::Sound* sound = Open(bytes, FMOD_CREATESAMPLE | FMOD_2D);
            ASSERT_NE(sound, nullptr);
            unsigned length = 0;
            sound->getLength(&length, FMOD_TIMEUNIT_PCM);
            ASSERT_EQ(size_t(length) * size_t(channels), expected.size());
            void* p1 = nullptr;
            void* p2 = nullptr;
            unsigned l1 = 0, l2 = 0;
            ASSERT_EQ(sound->lock(0, unsigned(expected.size() * 2), &p1, &p2, &l1, &l2), FMOD_OK);
            ASSERT_EQ(l1, expected.size() * 2);
            std::vector<int16_t> got(expected.size());
            std::memcpy(got.data(), p1, l1);
            sound->unlock(p1, p2, l1, l2);
            size_t differing = 0;
            for (size_t i = 0; i < got.size(); ++i)
                differing += got[i] != expected[i];
            EXPECT_EQ(differing, 0u);
            if (kind == 0)
            {
                EXPECT_TRUE(std::find(expected.begin(), expected.end(), int16_t(32767)) != expected.end() ||
                            std::find(expected.begin(), expected.end(), int16_t(-32768)) != expected.end())
                    << "the tone reaches the ends of the range";
            }
            sound->release();
        }
}

TEST_F(AudioEngineTest, BanksOpenTheirEntriesAsSubSounds)
{
    std::vector<AudioBank::BankEntry> entries = {{"a.wav", AudioBank::EncodeWav(Ramp(100), 1, kRate)},
                                                 {"b.wav", AudioBank::EncodeWav(Ramp(300), 2, 22050)}};
    FMOD::Sound* bank = Open(AudioBank::WriteBank(entries), FMOD_CREATESAMPLE);
    int count = 0;
    ASSERT_EQ(bank->getNumSubSounds(&count), FMOD_OK);
    EXPECT_EQ(count, 2);
    FMOD::Sound* sub = nullptr;
    ASSERT_EQ(bank->getSubSound(1, &sub), FMOD_OK);
    int channels = 0;
    float frequency = 0;
    unsigned length = 0;
    sub->getFormat(nullptr, nullptr, &channels, nullptr);
    sub->getDefaults(&frequency, nullptr, nullptr, nullptr);
    sub->getLength(&length, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(frequency, 22050.0f);
    EXPECT_EQ(length, 150u);
    EXPECT_EQ(bank->getSubSound(2, &sub), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(system->playSound(FMOD_CHANNEL_FREE, bank, false, nullptr), FMOD_ERR_SUBSOUNDS);
}

TEST_F(AudioEngineTest, DamagedDataIsRefused)
{
    AudioBank::Bytes wav = AudioBank::EncodeWav(Ramp(100), 1, kRate);
    AudioBank::Bytes noFormat = wav;
    noFormat[20] = 7; // an unknown sample encoding
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.length = unsigned(noFormat.size());
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(noFormat.data()), FMOD_OPENMEMORY, &info, &sound), FMOD_ERR_FORMAT);
    AudioBank::Bytes junk(64, 0x55);
    info.length = unsigned(junk.size());
    EXPECT_EQ(system->createSound(reinterpret_cast<const char*>(junk.data()), FMOD_OPENMEMORY, &info, &sound), FMOD_ERR_FORMAT);
    AudioBank::Bytes cut(wav.begin(), wav.begin() + 44 + 50); // the data chunk claims more than is there
    info.length = unsigned(cut.size());
    ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(cut.data()), FMOD_OPENMEMORY, &info, &sound), FMOD_OK);
    unsigned length = 0;
    sound->getLength(&length, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(length, 25u);
    EXPECT_EQ(system->createSound("/nonexistent/file.wav", FMOD_DEFAULT, nullptr, &sound), FMOD_ERR_FILE_NOTFOUND);
}

// A decoder that claims one length and holds another: mono frames numbered from 0, as 16-bit values.
// It notes the most sample memory the sound held while it was read.
class ClaimingDecoder : public FMOD::Decoder
{
public:
    const FMOD::SoundI* sound = nullptr;
    uint64_t holds = 0;
    uint64_t given = 0;
    size_t mostHeld = 0;
    long Read(float* out, long frames) override
    {
        mostHeld = std::max(mostHeld, sound->data.capacity());
        const long n = long(std::min<uint64_t>(uint64_t(frames), holds - given));
        for (long i = 0; i < n; ++i)
            out[i] = float(int16_t(uint16_t(given + uint64_t(i)))) / 32768.0f;
        given += uint64_t(n);
        return n;
    }
    bool Seek(uint64_t) override { return false; }
};

// Sample memory follows the frames a source holds, not the length it claims: what is taken before
// decoding is bounded, it grows past that with what comes, and at the end holds those frames only.
TEST(AudioSampleMemory, FollowsTheDecodedFramesNotTheClaimedLength)
{
    const uint64_t kUpFront = 16u << 20; // bytes the decoder is given at once, at most
    struct Case
    {
        const char* what;
        uint64_t claimed, holds;
    };
    const Case cases[] = {
        {"a gigabyte claimed, 8000 frames held", 1ull << 29, 8000},
        {"the longest claim that fits, 4096 frames held", (1ull << 30) - 1, 4096},
        {"nothing held", 1ull << 28, 0},
        {"claimed and held alike, past the up-front memory", 10u << 20, 10u << 20},
        {"less claimed than held", 3000, 9000},
        {"no length claimed", 0, 12345},
        {"no length claimed, past the up-front memory", 0, 9u << 20},
    };
    for (const Case& c : cases)
    {
        FMOD::SoundI sound;
        ClaimingDecoder decoder;
        decoder.sound = &sound;
        decoder.channels = 1;
        decoder.frequency = 44100;
        decoder.lengthFrames = c.claimed;
        decoder.holds = c.holds;
        ASSERT_EQ(FMOD::DecodeIntoMemory(&sound, decoder), FMOD_OK) << c.what;
        const uint64_t frames = c.claimed != 0 ? std::min(c.claimed, c.holds) : c.holds;
        EXPECT_EQ(sound.lengthFrames, frames) << c.what;
        ASSERT_EQ(sound.data.size(), size_t(frames) * 2) << c.what;
        EXPECT_EQ(sound.data.capacity(), sound.data.size()) << c.what;
        EXPECT_LE(decoder.mostHeld, std::max(kUpFront, 2 * frames * 2)) << c.what;
        size_t wrong = 0;
        for (uint64_t i = 0; i < frames; ++i)
        {
            uint16_t v;
            std::memcpy(&v, &sound.data[size_t(i) * 2], 2);
            wrong += v != uint16_t(i);
        }
        EXPECT_EQ(wrong, 0u) << c.what;
    }
}

using TrackerModules::LongSilentModule;

// What a sample may decode is bounded by the system's setting: a sound whose header or song claims
// more opens as a stream, with its length, and plays; within the bound it stays a sample in memory.
TEST_F(AudioEngineTest, ASoundClaimingMoreThanTheSampleLimitOpensAsAStream)
{
    unsigned long long limit = 0;
    ASSERT_EQ(system->getMaxDecodedSampleBytes(&limit), FMOD_OK);
    EXPECT_EQ(limit, 128ull << 20);
    struct Case
    {
        const char* what;
        AudioBank::Bytes bytes;
        unsigned long long limit; // 0: the default
        FMOD_MODE mode;
        bool streamed;
        unsigned lengthMs;        // 0: not checked
    };
    const AudioBank::Bytes wav = AudioBank::EncodeWav(AudioBank::Tone(2, kRate, kRate, 440.0f, 0.5f), 2, kRate);
    const Case cases[] = {
        {"a 2 KB module declaring five and a half hours", LongSilentModule(128), 0, FMOD_CREATESAMPLE, true, 19840000},
        {"the same as a compressed sample", LongSilentModule(128), 0, FMOD_CREATECOMPRESSEDSAMPLE, true, 19840000},
        {"a module of one position", LongSilentModule(1), 0, FMOD_CREATESAMPLE, false, 155000},
        {"a second of stereo over a 64 KB limit", wav, 64u << 10, FMOD_CREATESAMPLE, true, 1000},
        {"a second of stereo within the default", wav, 0, FMOD_CREATESAMPLE, false, 1000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(system->setMaxDecodedSampleBytes(c.limit), FMOD_OK);
        FMOD::Sound* sound = Open(c.bytes, c.mode | FMOD_2D);
        ASSERT_NE(sound, nullptr);
        FMOD_MODE mode = 0;
        ASSERT_EQ(sound->getMode(&mode), FMOD_OK);
        EXPECT_EQ((mode & FMOD_CREATESTREAM) != 0, c.streamed);
        unsigned length = 0;
        ASSERT_EQ(sound->getLength(&length, FMOD_TIMEUNIT_MS), FMOD_OK);
        EXPECT_NEAR(double(length), double(c.lengthMs), 1000.0);
        FMOD::Channel* channel = nullptr;
        ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
        Render(4096);
        bool playing = false;
        EXPECT_EQ(channel->isPlaying(&playing), FMOD_OK);
        EXPECT_TRUE(playing);
        sound->release();
    }
    ASSERT_EQ(system->setMaxDecodedSampleBytes(0), FMOD_OK);
    ASSERT_EQ(system->getMaxDecodedSampleBytes(&limit), FMOD_OK);
    EXPECT_EQ(limit, 128ull << 20);
}

TEST_F(AudioEngineTest, NonBlockingOpenBecomesReady)
{
    std::string pathText = TestFolderPattern("zorvo-audio");
    char* path = pathText.data();
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(AudioBank::WriteFile(path, AudioBank::EncodeWav(Ramp(100), 1, kRate)));
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(path, FMOD_NONBLOCKING | FMOD_CREATESAMPLE, nullptr, &sound), FMOD_OK);
    FMOD_OPENSTATE state = FMOD_OPENSTATE_LOADING;
    for (int i = 0; i < 2000 && state == FMOD_OPENSTATE_LOADING; ++i)
    {
        sound->getOpenState(&state, nullptr, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(state, FMOD_OPENSTATE_READY);
    FMOD::Sound* broken = nullptr;
    ASSERT_EQ(system->createSound("/nonexistent/x.wav", FMOD_NONBLOCKING, nullptr, &broken), FMOD_OK);
    state = FMOD_OPENSTATE_LOADING;
    for (int i = 0; i < 2000 && state == FMOD_OPENSTATE_LOADING; ++i)
    {
        broken->getOpenState(&state, nullptr, nullptr);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(state, FMOD_OPENSTATE_ERROR);
    unlink(path);
}

TEST_F(AudioEngineTest, RecordingFillsTheTargetFromTheTestDriver)
{
    const char* names[] = {"Mic", "Mic"};
    FMOD_CAPS caps[] = {FMOD_CAPS_OUTPUT_FORMAT_PCM16, FMOD_CAPS_OUTPUT_FORMAT_PCMFLOAT};
    FMOD_StandIn_SetTestRecordDrivers(2, names, caps);
    int drivers = 0;
    system->getRecordNumDrivers(&drivers);
    EXPECT_EQ(drivers, 2);
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.numchannels = 1;
    info.defaultfrequency = kRate;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    info.length = 512 * 4;
    FMOD::Sound* target = nullptr;
    ASSERT_EQ(system->createSound(nullptr, FMOD_OPENUSER | FMOD_SOFTWARE, &info, &target), FMOD_OK);
    ASSERT_EQ(system->recordStart(1, target, false), FMOD_OK);
    std::vector<float> input(512);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = float(i) / 1024.0f;
    FMOD_StandIn_PushRecordSamples(1, input.data(), unsigned(input.size()));
    Render(1024);
    bool recording = true;
    system->isRecording(1, &recording);
    EXPECT_FALSE(recording); // a non-looping recording ends when the sound is full
    void *p1, *p2;
    unsigned l1, l2;
    ASSERT_EQ(target->lock(0, 512 * 4, &p1, &p2, &l1, &l2), FMOD_OK);
    EXPECT_EQ(static_cast<float*>(p1)[300], 300.0f / 1024.0f);
    target->unlock(p1, p2, l1, l2);
    FMOD_StandIn_SetTestRecordDrivers(-1, nullptr, nullptr);
}

TEST_F(AudioEngineTest, InjectedInitFailureIsReported)
{
    FMOD::System* other = nullptr;
    FMOD::System_Create(&other);
    other->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    FMOD_StandIn_InjectFailure("init", FMOD_ERR_OUTPUT_INIT, 1);
    EXPECT_EQ(other->init(32, 0, nullptr), FMOD_ERR_OUTPUT_INIT);
    EXPECT_EQ(other->init(32, 0, nullptr), FMOD_OK);
    other->release();
    EXPECT_STREQ(FMOD_ErrorString(25), "The data is of an unsupported file or audio format.");
    EXPECT_STREQ(FMOD_ErrorString(96), "Unknown error.");
}
} // namespace
