// The audio layer over the engine stand-in, rendered offline through the pull output: the manager's
// start-up and group tree, clips made from data, sources playing them with volume, mute, pause and
// scheduled starts, sample access, and mixers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Platform/Audio/fmod.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/IAudio.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Startup/EngineStartup.h"
#include "Runtime/Transform/Transform.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/Sound/SilentAudioEngine.h"

namespace
{
constexpr int kRate = 44100;
constexpr unsigned kBlock = 256;

void StartAudioTestEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartSilentAudioEngine(kRate, int(kBlock));
}

class AudioLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartAudioTestEngine();
        ASSERT_NE(GetAudioManager().GetFMODSystem(), nullptr) << GetAudioManager().GetLastErrorString();
        GetAudioManager().SetVolume(1.0f);
        Render(kBlock); // whatever an earlier test left playing is gone
    }
    void TearDown() override
    {
        for (Zorvo::GameObject* go : objects)
            DestroyObjectChecked(go);
        for (AudioClip* clip : clips)
            DestroyObjectChecked(clip);
        objects.clear();
        clips.clear();
        GetAudioManager().Update();
    }

    // Whole DSP blocks, so that what a call asks for is mixed after the settings made before it.
    std::vector<float> Render(unsigned frames)
    {
        frames = (frames + kBlock - 1) / kBlock * kBlock;
        std::vector<float> out(size_t(frames) * 2);
        EXPECT_EQ(GetAudioManager().GetFMODSystem()->mixOutput(out.data(), frames), FMOD_OK);
        return out;
    }

    // A clip of mono samples at the output rate, from data.
    AudioClip& MakeClip(const std::vector<float>& samples, int channels = 1)
    {
        AudioClip* clip = static_cast<AudioClip*>(ProduceObject(ClassID_AudioClip, 0, kMemAudio, kCreateObjectDefault));
        clip->ResetToDefaults();
        EXPECT_TRUE(clip->InitUserSound("clip", unsigned(samples.size()) / unsigned(channels), channels, kRate, false));
        EXPECT_TRUE(clip->SetData(samples.data(), unsigned(samples.size()) / unsigned(channels), 0));
        clips.push_back(clip);
        return *clip;
    }

    AudioSource& MakeSource(AudioClip* clip)
    {
        Zorvo::GameObject* go = CreateGameObjectWithComponents("Source", "Transform", nullptr);
        objects.push_back(go);
        AudioSource& source = *static_cast<AudioSource*>(AddComponent(*go, ClassID_AudioSource));
        source.SetClip(clip);
        return source;
    }

    std::vector<Zorvo::GameObject*> objects;
    std::vector<AudioClip*> clips;
};

std::vector<float> Constant(size_t frames, float value) { return std::vector<float>(frames, value); }
} // namespace

TEST_F(AudioLayerTest, EngineStartsWithItsGroupTreeAndTheModuleInstalled)
{
    AudioManager& manager = GetAudioManager();
    EXPECT_NE(GetIAudio(), nullptr);
    ASSERT_NE(manager.GetChannelGroup_FMODMaster(), nullptr);
    ASSERT_NE(manager.GetSoundManager(), nullptr);
    FMOD::ChannelGroup* parent = nullptr;
    manager.GetChannelGroup_FX_UseVolume()->getParentGroup(&parent);
    EXPECT_EQ(parent, manager.GetChannelGroup_FX_IgnoreVolume());
    manager.GetChannelGroup_NoFX_UseVolume()->getParentGroup(&parent);
    EXPECT_EQ(parent, manager.GetChannelGroup_NoFX_IgnoreVolume());
    manager.GetChannelGroup_FX_IgnoreVolume()->getParentGroup(&parent);
    EXPECT_EQ(parent, manager.GetChannelGroup_FMODMaster());
    EXPECT_EQ(manager.GetSampleRate(), kRate);
}

// A mono source through the constant-power pan law at the centre.
const float kCentre = std::cos(float(M_PI) / 4.0f);

std::vector<float> Ramp(size_t frames)
{
    std::vector<float> v(frames);
    for (size_t i = 0; i < frames; ++i)
        v[i] = float(int(i % 200) - 100) / 256.0f;
    return v;
}

TEST_F(AudioLayerTest, APlayedClipSoundsFromTheNextUpdateSampleForSample)
{
    std::vector<float> ramp = Ramp(kRate / 10);
    AudioClip& clip = MakeClip(ramp);
    AudioSource& source = MakeSource(&clip);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    std::vector<float> before = Render(kBlock);
    for (float v : before)
        ASSERT_EQ(v, 0.0f) << "nothing sounds before the next audio update";
    GetAudioManager().Update();
    std::vector<float> out = Render(4 * kBlock);
    for (size_t i = 0; i < 4 * kBlock; ++i)
    {
        ASSERT_NEAR(out[2 * i], ramp[i] * kCentre, 1e-6f) << i;
        ASSERT_NEAR(out[2 * i + 1], ramp[i] * kCentre, 1e-6f) << i;
    }
}

TEST_F(AudioLayerTest, VolumeMutePauseAndTheListenerVolumeShapeTheSource)
{
    AudioClip& clip = MakeClip(Constant(kRate, 0.5f));
    AudioSource& source = MakeSource(&clip);
    source.SetLoop(true);
    source.Play();
    GetAudioManager().Update();
    const float full = 0.5f * kCentre;
    EXPECT_NEAR(Render(kBlock)[0], full, 1e-6f);

    struct Step
    {
        const char* what;
        void (*apply)(AudioSource&);
        float level;
    };
    const Step steps[] = {
        {"volume 0.5", [](AudioSource& s) { s.SetVolume(0.5f); }, 0.5f},
        {"volume above 1 is clamped", [](AudioSource& s) { s.SetVolume(4.0f); }, 1.0f},
        {"NaN volume is 0", [](AudioSource& s) { s.SetVolume(NAN); }, 0.0f},
        {"volume back", [](AudioSource& s) { s.SetVolume(1.0f); }, 1.0f},
        {"mute", [](AudioSource& s) { s.SetMute(true); }, 0.0f},
        {"unmute", [](AudioSource& s) { s.SetMute(false); }, 1.0f},
        {"pause", [](AudioSource& s) { s.Pause(); }, 0.0f},
        {"unpause", [](AudioSource& s) { s.UnPause(); }, 1.0f},
        {"listener volume 0.25", [](AudioSource&) { GetAudioManager().SetVolume(0.25f); }, 0.25f},
        {"listener volume back", [](AudioSource&) { GetAudioManager().SetVolume(1.0f); }, 1.0f},
        {"player pause", [](AudioSource&) { GetIAudio()->SetPlayerPause(true); }, 0.0f},
        {"player resumes", [](AudioSource&) { GetIAudio()->SetPlayerPause(false); }, 1.0f},
        {"listener pause", [](AudioSource&) { GetIAudio()->SetPause(true); }, 0.0f},
        {"listener resumes", [](AudioSource&) { GetIAudio()->SetPause(false); }, 1.0f},
    };
    for (const Step& step : steps)
    {
        step.apply(source);
        GetAudioManager().Update();
        std::vector<float> out = Render(kBlock);
        EXPECT_NEAR(out[0], full * step.level, 1e-6f) << step.what;
        EXPECT_NEAR(out[2 * kBlock - 1], full * step.level, 1e-6f) << step.what;
    }
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    GetAudioManager().Update();
    EXPECT_EQ(Render(kBlock)[0], 0.0f);
}

TEST_F(AudioLayerTest, APausedSourceGoesOnWhereItStopped)
{
    std::vector<float> ramp = Ramp(kRate / 10);
    AudioClip& clip = MakeClip(ramp);
    AudioSource& source = MakeSource(&clip);
    source.Play();
    GetAudioManager().Update();
    Render(kBlock);
    source.Pause();
    GetAudioManager().Update();
    Render(3 * kBlock);
    source.UnPause();
    GetAudioManager().Update();
    std::vector<float> out = Render(kBlock);
    for (size_t i = 0; i < kBlock; ++i)
        ASSERT_NEAR(out[2 * i], ramp[kBlock + i] * kCentre, 1e-6f) << i;
}

TEST_F(AudioLayerTest, AScheduledStartLandsOnItsDSPClockSample)
{
    AudioClip& clip = MakeClip(Constant(kRate / 10, 0.5f));
    for (uint64_t ahead : {uint64_t(300), uint64_t(1000), uint64_t(777)})
    {
        AudioSource& source = MakeSource(&clip);
        // Start times are on the script clock, which leaves out the time the audio was paused; the
        // sample is the time's, truncated (half a sample in lands on the sample).
        uint64_t now = GetAudioManager().GetDSPClock();
        uint64_t start = now + ahead;
        source.Play((double(start - GetAudioManager().GetPausedDSPTicks()) + 0.5) / kRate);
        GetAudioManager().Update();
        std::vector<float> out = Render(4 * kBlock);
        size_t first = 0;
        while (first < 4 * kBlock && out[2 * first] == 0.0f)
            ++first;
        EXPECT_EQ(now + first, start) << "ahead " << ahead;
        source.Stop();
        GetAudioManager().Update();
    }
}

TEST_F(AudioLayerTest, ASourceThatReachesTheEndOfItsClipStops)
{
    AudioClip& clip = MakeClip(Constant(kBlock, 0.5f));
    AudioSource& source = MakeSource(&clip);
    source.Play();
    GetAudioManager().Update();
    std::vector<float> out = Render(2 * kBlock);
    EXPECT_NE(out[2 * (kBlock - 1)], 0.0f);
    EXPECT_EQ(out[2 * kBlock], 0.0f);
    GetAudioManager().Update();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioLayerTest, ClipDataReadsBackAndWrapsAtTheEnd)
{
    AudioClip& clip = MakeClip(std::vector<float>(2 * 8, 0.0f), 2);
    EXPECT_EQ(clip.GetSampleCount(), 8u);
    EXPECT_EQ(clip.GetChannelCount(), 2);
    EXPECT_EQ(clip.GetFrequency(), kRate);
    const float frames[] = {1.0f, -1.0f, 0.25f, -0.25f};
    ASSERT_TRUE(clip.SetData(frames, 2, 3));
    std::vector<float> all(16, 9.0f);
    ASSERT_TRUE(clip.GetData(all.data(), 8, 0));
    EXPECT_EQ(all, (std::vector<float>{0, 0, 0, 0, 0, 0, 1, -1, 0.25f, -0.25f, 0, 0, 0, 0, 0, 0}));
    // An offset past the end wraps; data that runs over the end continues at the start.
    ASSERT_TRUE(clip.SetData(frames, 2, 8 + 7));
    ASSERT_TRUE(clip.GetData(all.data(), 8, 0));
    EXPECT_EQ(all[14], 1.0f);
    EXPECT_EQ(all[15], -1.0f);
    EXPECT_EQ(all[0], 0.25f);
    EXPECT_EQ(all[1], -0.25f);
    float two[4] = {};
    ASSERT_TRUE(clip.GetData(two, 2, 8 + 7));
    EXPECT_EQ(std::vector<float>(two, two + 4), (std::vector<float>{1, -1, 0.25f, -0.25f}));
}

TEST_F(AudioLayerTest, UserClipsRefuseEmptyShapes)
{
    struct Case
    {
        unsigned length;
        int channels, frequency;
    };
    for (Case c : {Case{0, 1, kRate}, Case{10, 0, kRate}, Case{10, -2, kRate}, Case{10, 1, 0}, Case{10, 1, -44100},
                   Case{0x80000000u, 1, kRate}})
    {
        AudioClip* clip = static_cast<AudioClip*>(ProduceObject(ClassID_AudioClip, 0, kMemAudio, kCreateObjectDefault));
        clip->ResetToDefaults();
        clips.push_back(clip);
        LogCapture log;
        EXPECT_FALSE(clip->InitUserSound("bad", c.length, c.channels, c.frequency, false)) << c.length << " " << c.channels;
        EXPECT_EQ(log.Size(), 1u);
        EXPECT_TRUE(clip->m_Sound.IsNull());
    }
}

TEST_F(AudioLayerTest, DestroyingAPlayingClipSilencesItsSource)
{
    AudioClip& clip = MakeClip(Constant(kRate, 0.5f));
    AudioSource& source = MakeSource(&clip);
    source.Play();
    GetAudioManager().Update();
    EXPECT_NE(Render(kBlock)[0], 0.0f);
    DestroyObjectChecked(&clip);
    clips.clear();
    GetAudioManager().Update();
    EXPECT_EQ(Render(kBlock)[0], 0.0f);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    GetAudioManager().Update();
    EXPECT_EQ(Render(kBlock)[0], 0.0f);
}

TEST_F(AudioLayerTest, ADisabledSourceDoesNotPlay)
{
    AudioClip& clip = MakeClip(Constant(kRate, 0.5f));
    AudioSource& source = MakeSource(&clip);
    source.SetEnabled(false);
    LogCapture log;
    source.Play();
    EXPECT_TRUE(log.Contains("Can not play a disabled audio source"));
    EXPECT_FALSE(source.IsPlaying());
}

namespace
{
void SetCurve(AnimationCurve& curve, std::initializer_list<std::pair<float, float>> points)
{
    curve.GetKeys().clear();
    for (auto [time, value] : points)
    {
        Keyframe key;
        key.time = time;
        key.value = value;
        key.inSlope = key.outSlope = 0.0f;
        curve.AddKey(key);
    }
    curve.InvalidateCache();
}
} // namespace

// A fully 3D source straight ahead of the listener is centred and attenuated by its rolloff.
TEST_F(AudioLayerTest, ThreeDLevelFollowsTheRolloffOfTheDistance)
{
    Zorvo::GameObject* ear = CreateGameObjectWithComponents("Ear", "Transform", "AudioListener", nullptr);
    objects.push_back(ear);
    AudioClip& clip = MakeClip(Constant(kRate, 0.5f));
    struct Case
    {
        const char* what;
        int mode;
        float distance;
        float level;
    };
    const Case cases[] = {
        {"logarithmic, inside the minimum distance", 0, 0.5f, 1.0f},
        {"logarithmic at twice the minimum", 0, 2.0f, 0.5f},
        {"logarithmic at ten times the minimum", 0, 10.0f, 0.1f},
        {"linear half way", 1, 6.0f, 0.5f},
        {"linear beyond the maximum", 1, 20.0f, 0.0f},
        {"custom curve (flat tangents) at a quarter of the maximum", 2, 2.75f, 0.84375f},
    };
    for (const Case& c : cases)
    {
        AudioSource& source = MakeSource(&clip);
        source.SetLoop(true);
        source.SetRolloffMode(c.mode);
        source.SetMinDistance(1.0f);
        source.SetMaxDistance(11.0f);
        SetCurve(source.GetCustomCurve(0), {{0.0f, 1.0f}, {1.0f, 0.0f}});
        SetCurve(source.GetCustomCurve(1), {{0.0f, 1.0f}});
        static_cast<Transform*>(source.GetGameObject().GetTransform())->SetPosition(Vector3f(0, 0, c.distance));
        source.Play();
        GetAudioManager().Update();
        std::vector<float> out = Render(kBlock);
        EXPECT_NEAR(out[2 * 100], 0.5f * kCentre * c.level, 1e-5f) << c.what;
        EXPECT_NEAR(out[2 * 100 + 1], 0.5f * kCentre * c.level, 1e-5f) << c.what;
        source.Stop();
        GetAudioManager().Update();
    }
}

#include "Runtime/Audio/AudioFilters.h"

// An echo on the source's game object: the impulse comes through dry, then again after the delay,
// scaled by the wet mix, and once more after twice the delay, scaled by the decay as well.
TEST_F(AudioLayerTest, AnEchoFilterRepeatsAnImpulseAfterItsDelay)
{
    std::vector<float> impulse(kRate / 10, 0.0f);
    impulse[0] = 0.5f;
    AudioClip& clip = MakeClip(impulse);
    AudioSource& source = MakeSource(&clip);
    AudioEchoFilter& echo = *static_cast<AudioEchoFilter*>(AddComponent(source.GetGameObject(), ClassID_AudioEchoFilter));
    echo.m_Delay = 10; // ms: 441 samples
    echo.m_DecayRatio = 0.5f;
    echo.m_WetMix = 0.8f;
    echo.m_DryMix = 1.0f;
    echo.Update();
    source.Play();
    GetAudioManager().Update();
    std::vector<float> out = Render(4 * kBlock);
    std::vector<std::pair<size_t, float>> taps;
    for (size_t i = 0; i < 4 * kBlock; ++i)
        if (std::fabs(out[2 * i]) > 1e-6f)
            taps.push_back({i, out[2 * i]});
    ASSERT_EQ(taps.size(), 3u);
    EXPECT_EQ(taps[0].first, 0u);
    EXPECT_NEAR(taps[0].second, 0.5f * kCentre, 1e-6f);
    EXPECT_EQ(taps[1].first, 441u);
    EXPECT_NEAR(taps[1].second, 0.5f * kCentre * 0.8f, 1e-6f);
    EXPECT_EQ(taps[2].first, 882u);
    EXPECT_NEAR(taps[2].second, 0.5f * kCentre * 0.8f * 0.5f, 1e-6f);
}

#include "Runtime/Video/VideoTexture.h"

namespace
{
// A camera capture of the shell's kind: two cameras of one name, the second refusing to start.
class FakeCameraCapture final : public CameraCaptureServices
{
public:
    std::vector<CameraCaptureDeviceInfo> CameraCaptureListDevices() override { return {{"Back", false}, {"Back", true}}; }
    void* CameraCaptureCreate(int device, int width, int height, int frameRate, CameraCaptureState* state) override
    {
        created.push_back({device, width, height, frameRate});
        lastState = state;
        return device == 0 ? this : nullptr;
    }
    void CameraCaptureRun(void*) override { ++runs; }
    void CameraCaptureHalt(void*) override { ++halts; }
    void CameraCaptureDestroy(void*) override { ++destroys; }
    void CameraCaptureFrameSize(void*, int* width, int* height) override
    {
        *width = 64;
        *height = 48;
    }
    bool CameraCaptureIsFlipped(void*) override { return true; }
    int CameraCaptureRotation(void*) override { return 90; }
    void CameraCaptureReadToMemory(void*, void* pixels, int width, int height) override
    {
        std::fill(static_cast<uint32_t*>(pixels), static_cast<uint32_t*>(pixels) + width * height, 0xFF336699u);
    }

    std::vector<std::vector<int>> created;
    CameraCaptureState* lastState = nullptr;
    int runs = 0, halts = 0, destroys = 0;
};
} // namespace

TEST_F(AudioLayerTest, AWebcamTextureShowsTheShellsCamera)
{
    FakeCameraCapture capture;
    SetCameraCaptureServices(&capture);
    std::vector<std::string> names;
    for (const WebCamDevice& d : WebCamTexture::EnumerateCameras())
        names.push_back(d.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Back", "Back 1"})) << "a repeated name gets a number";

    WebCamTexture* texture = static_cast<WebCamTexture*>(ProduceObject(ClassID_WebCamTexture, 0, kMemTexture, kCreateObjectDefault));
    ASSERT_NE(texture, nullptr);
    {
        LogCapture log;
        texture->SetCameraName("Front");
        texture->Play();
        EXPECT_FALSE(texture->IsPlaying());
        EXPECT_TRUE(log.Contains("Cannot find webcam device Front."));
    }
    // A camera that does not start leaves the texture not playing.
    texture->SetCameraName("Back 1");
    texture->Play();
    EXPECT_FALSE(texture->IsPlaying());
    EXPECT_EQ(capture.runs, 0);

    // Sizes that do not fit a positive 32-bit size ask for the camera's own.
    texture->SetCameraName("Back");
    texture->SetRequested(int64_t(1) << 40, -5, 30.0f);
    texture->Play();
    EXPECT_TRUE(texture->IsPlaying());
    EXPECT_EQ(capture.runs, 1);
    ASSERT_FALSE(capture.created.empty());
    EXPECT_EQ(capture.created.back(), (std::vector<int>{0, 0, 0, 30}));
    EXPECT_EQ(texture->GetRotationAngle(), 90);
    EXPECT_TRUE(texture->IsVerticallyMirrored());

    // A frame arrives: the next update takes its size.
    ASSERT_NE(capture.lastState, nullptr);
    texture->OnCapturedFrame(7, capture.lastState);
    texture->UpdateFrame();
    EXPECT_TRUE(texture->IsUpdatedThisFrame());
    EXPECT_EQ(texture->GetDataWidth(), 64);
    EXPECT_EQ(texture->GetDataHeight(), 48);
    uint32_t* pixels = texture->GetPixelBuffer();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 0xFF336699u);
    EXPECT_EQ(pixels[64 * 48 - 1], 0xFF336699u);

    // The scene load stops every video texture.
    GetIAudio()->StopAllVideoTextures();
    EXPECT_FALSE(texture->IsPlaying());
    EXPECT_EQ(capture.destroys, 1);
    DestroyObjectChecked(texture);
    SetCameraCaptureServices(nullptr);
}

// A device that does not start gives the null output; an engine that does not start at all stays
// quiet: updates and plays do nothing and nothing crashes. The pull output is restored afterwards.
TEST_F(AudioLayerTest, StartUpFailuresLeaveAQuietEngine)
{
    AudioManager& manager = GetAudioManager();
    FMOD::System* system = manager.GetFMODSystem();
    AudioClip& clip = MakeClip(Constant(kRate, 0.5f));
    AudioSource& source = MakeSource(&clip);
    {
        LogCapture log;
        FMOD_StandIn_InjectFailure("init", FMOD_ERR_OUTPUT_INIT, 1);
        manager.RestartAudioEngine();
        EXPECT_TRUE(log.Contains("FMOD failed to initialize the output device, attempting to initialize the null output."));
        FMOD_OUTPUTTYPE output = 0;
        system->getOutput(&output);
        EXPECT_EQ(output, FMOD_OUTPUTTYPE_NOSOUND);
        EXPECT_NE(manager.GetChannelGroup_FMODMaster(), nullptr);
    }
    {
        LogCapture log;
        FMOD_StandIn_InjectFailure("init", FMOD_ERR_OUTPUT_INIT, 2);
        manager.RestartAudioEngine();
        EXPECT_TRUE(log.ContainsSubstring("FMOD failed to initialize ... "));
        source.Play();
        manager.Update();
        EXPECT_FALSE(source.IsPlaying());
    }
    FMOD_StandIn_ClearInjectedFailures();
    system->close();
    system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT);
    manager.RestartAudioEngine();
    ASSERT_NE(manager.GetChannelGroup_FMODMaster(), nullptr);
    // A clip made from data has no file to reload its sound from after a restart: a new one plays.
    source.SetClip(&MakeClip(Constant(kRate, 0.5f)));
    source.Play();
    manager.Update();
    EXPECT_NEAR(Render(kBlock)[0], 0.5f * kCentre, 1e-6f) << "the pull output sounds again";
}

// A mixer built in the engine: a constant sound played into the child group of a two-group mixer
// whose groups carry faders. Once the faders have settled, its level is the child's snapshot volume;
// a linear transition passes through the values between the snapshots; an exposed parameter
// overrides the snapshot until it is cleared.
TEST_F(AudioLayerTest, AMixerGroupsLevelFollowsSnapshotsAndExposedParameters)
{
    EXPECT_EQ(DecibelToGain(0.0f), 1.0f);
    EXPECT_NEAR(DecibelToGain(-6.0206f), 0.5f, 0.0025f);
    EXPECT_EQ(DecibelToGain(-80.0f), 0.0f);

    FMOD::System* system = GetAudioManager().GetFMODSystem();
    // Parameters: each group's volume at 2g and pitch at 2g + 1.
    AudioMixerConstant constant;
    for (int g = 0; g < 2; ++g)
    {
        GroupConstant group;
        group.parentConstantIndex = g - 1;
        group.volumeIndex = uint32_t(2 * g);
        group.pitchIndex = uint32_t(2 * g + 1);
        constant.groups.push_back(group);
        constant.groupGUIDs.push_back(GUID{{uint32_t(g + 1), 0, 0, 0}});
        EffectConstant fader;
        fader.type = -2;
        fader.groupConstantIndex = uint32_t(g);
        constant.effects.push_back(fader);
    }
    for (float child : {-6.0f, -20.0f})
    {
        SnapshotConstant snapshot;
        snapshot.values = {0.0f, 1.0f, child, 1.0f};
        constant.snapshots.push_back(snapshot);
        constant.snapshotGUIDs.push_back(GUID{{uint32_t(10 + constant.snapshots.size()), 0, 0, 0}});
    }
    constant.exposedParameterNames = {MixerNameHash("ChildVolume")};
    constant.exposedParameterIndices = {2};
    AudioMixerRuntime* runtime = AudioMixerRuntime::Create(constant, system, 0, false);
    ASSERT_NE(runtime, nullptr);
    // The mixer's output goes where a mixer without an output group sends it.
    ASSERT_EQ(GetAudioManager().GetChannelGroup_FX_UseVolume()->addGroup(runtime->groupChannelGroups[0]), FMOD_OK);

    // Half level on a mono channel, looping, into the child group.
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.numchannels = 1;
    info.defaultfrequency = kRate;
    info.format = FMOD_SOUND_FORMAT_PCM16;
    info.length = kRate * 2;
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(nullptr, FMOD_OPENUSER | FMOD_2D | FMOD_SOFTWARE | FMOD_LOOP_NORMAL, &info, &sound), FMOD_OK);
    void *p1 = nullptr, *p2 = nullptr;
    unsigned l1 = 0, l2 = 0;
    ASSERT_EQ(sound->lock(0, info.length, &p1, &p2, &l1, &l2), FMOD_OK);
    std::vector<int16_t> half(kRate, 16384);
    std::memcpy(p1, half.data(), l1);
    sound->unlock(p1, p2, l1, l2);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
    ASSERT_EQ(channel->setChannelGroup(runtime->groupChannelGroups[1]), FMOD_OK);
    channel->setPaused(false);
    // The gain on the signal after a second, when the faders have settled (mono is centred at 1/sqrt 2).
    auto settledGain = [&] {
        std::vector<float> out = Render(kRate);
        return out[out.size() - 2] / (0.5f * 0.70710677f);
    };
    auto update = [&](float seconds) { AudioMixerRuntime::Update(constant, *runtime, system, seconds, 0.0f); };

    EXPECT_NEAR(settledGain(), DecibelToGain(-6.0f), 1e-3f);
    runtime->SetTargetSnapshot(1, 0.5f);
    update(0.25f);
    EXPECT_FLOAT_EQ(runtime->currentValues[2], -13.0f) << "halfway";
    EXPECT_NEAR(settledGain(), DecibelToGain(-13.0f), 1e-3f);
    update(0.25f);
    EXPECT_FLOAT_EQ(runtime->currentValues[2], -20.0f);
    EXPECT_NEAR(settledGain(), DecibelToGain(-20.0f), 1e-3f);
    update(0.25f);
    EXPECT_FLOAT_EQ(runtime->currentValues[2], -20.0f) << "the transition ends on the target";

    runtime->exposedValues[0] = -80.0f;
    update(0.0f);
    EXPECT_NEAR(settledGain(), 0.0f, 1e-4f);
    runtime->exposedValues[0] = -std::numeric_limits<float>::infinity(); // cleared
    update(0.0f);
    EXPECT_NEAR(settledGain(), DecibelToGain(-20.0f), 1e-3f);

    channel->stop();
    sound->release();
    AudioMixerRuntime::Destroy(runtime, constant, system);
    EXPECT_EQ(Render(kBlock), std::vector<float>(kBlock * 2, 0.0f));
}

// The mixer's update keeps the group-tree walk's answer while the engine's group tree is unchanged;
// every change that can turn the answer must make it walk again.
TEST_F(AudioLayerTest, TheMixersGroupTreeAnswerFollowsEveryChangeOfTheTree)
{
    FMOD::System* system = GetAudioManager().GetFMODSystem();
    FMOD::ChannelGroup *root = nullptr, *child = nullptr, *grandchild = nullptr, *other = nullptr;
    ASSERT_EQ(system->createChannelGroup("Root", &root), FMOD_OK);
    ASSERT_EQ(system->createChannelGroup("Child", &child), FMOD_OK);
    ASSERT_EQ(system->createChannelGroup("Grandchild", &grandchild), FMOD_OK);
    ASSERT_EQ(system->createChannelGroup("Other", &other), FMOD_OK);
    ASSERT_EQ(root->addGroup(child), FMOD_OK);
    ASSERT_EQ(child->addGroup(grandchild), FMOD_OK);

    // Two blocks of sound, once.
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof(info);
    info.numchannels = 1;
    info.defaultfrequency = kRate;
    info.format = FMOD_SOUND_FORMAT_PCM16;
    info.length = kBlock * 2 * 2;
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(nullptr, FMOD_OPENUSER | FMOD_2D | FMOD_SOFTWARE | FMOD_LOOP_OFF, &info, &sound), FMOD_OK);

    AudioMixerRuntime runtime;
    auto expectPlaying = [&](bool playing, const char* step) {
        EXPECT_EQ(runtime.IsGroupTreePlaying(root), playing) << step;
        EXPECT_EQ(runtime.IsGroupTreePlayingSince(system, root), playing) << step;
        EXPECT_EQ(runtime.IsGroupTreePlayingSince(system, root), playing) << step << " (kept)";
    };
    expectPlaying(false, "empty tree");
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
    ASSERT_EQ(channel->setChannelGroup(grandchild), FMOD_OK);
    expectPlaying(true, "a paused channel two levels down");
    unsigned long long before = 0, after = 0;
    system->getGroupTreeStamp(&before);
    root->setVolume(0.5f);
    channel->setVolume(0.5f);
    system->getGroupTreeStamp(&after);
    EXPECT_EQ(before, after) << "levels do not change the tree";
    ASSERT_EQ(channel->setChannelGroup(other), FMOD_OK);
    expectPlaying(false, "the channel moved out of the tree");
    ASSERT_EQ(child->addGroup(other), FMOD_OK);
    expectPlaying(true, "its group moved into the tree");
    ASSERT_EQ(root->addGroup(other), FMOD_OK);
    expectPlaying(true, "its group moved within the tree");
    ASSERT_EQ(channel->stop(), FMOD_OK);
    expectPlaying(false, "the channel stopped");
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    ASSERT_EQ(channel->setChannelGroup(grandchild), FMOD_OK);
    expectPlaying(true, "a new channel");
    ASSERT_EQ(grandchild->release(), FMOD_OK);
    expectPlaying(true, "its group released: the channel moved up");
    Render(kBlock * 4);
    expectPlaying(false, "the sound ended in the mix");

    sound->release();
    other->release();
    child->release();
    root->release();
}
