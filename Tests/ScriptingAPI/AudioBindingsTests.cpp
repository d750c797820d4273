// Audio as script code reaches it: clips made from script and their sample data, sources, the
// microphone over the test recording driver, the PCM reader callback while a clip plays, and the
// configuration-change event; video textures as scripts see them.
#include "Platform/Audio/fmod.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Video/VideoTexture.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "ScriptingAPI/Bindings/TextureBindings.h"
#include "Tests/ScriptingAPI/ScriptTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

using namespace ScriptTestSupport;
using System::Array;
using System::Ref;
using System::String;
using ZorvoEngine::Microphone;

namespace AudioBindingsTesting
{
Ref<Array<float>> Floats(std::vector<float> values)
{
    Ref<Array<float>> a = Array<float>::New(int32_t(values.size()));
    std::copy(values.begin(), values.end(), a->Data());
    return a;
}

std::vector<float> Values(const Ref<Array<float>>& a) { return std::vector<float>(a->Data(), a->Data() + a->get_Length()); }

// Whole DSP blocks of the engine's pull output.
std::vector<float> Render(unsigned frames)
{
    std::vector<float> out(size_t(frames) * 2);
    EXPECT_EQ(GetAudioManager().GetFMODSystem()->mixOutput(out.data(), frames), FMOD_OK);
    return out;
}

struct ScriptSource
{
    Ref<ZorvoEngine::GameObject> go = MakeGameObject("Speaker");
    Ref<ZorvoEngine::AudioSource> source = go->AddComponent<ZorvoEngine::AudioSource>();
    ~ScriptSource() { DestroyNow(go); }
};
} // namespace AudioBindingsTesting
using namespace AudioBindingsTesting;

TEST(AudioBindings, ClipsMadeFromScriptHoldTheirSamples)
{
    Ref<ZorvoEngine::AudioClip> clip = ZorvoEngine::AudioClip::Create(String::New("tone"), 4, 2, 22050, false);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->get_samples(), 4);
    EXPECT_EQ(clip->get_channels(), 2);
    EXPECT_EQ(clip->get_frequency(), 22050);
    EXPECT_TRUE(clip->SetData(Floats({1, -1, 0.5f, -0.5f, 0.25f, -0.25f, 2, -2}), 0));
    // An odd array length reads whole frames only: five floats on two channels are two frames.
    Ref<Array<float>> five = Floats({9, 9, 9, 9, 9});
    EXPECT_TRUE(clip->GetData(five, 1));
    EXPECT_EQ(Values(five), (std::vector<float>{0.5f, -0.5f, 0.25f, -0.25f, 9}));
    Ref<Array<float>> all = Array<float>::New(8);
    EXPECT_TRUE(clip->GetData(all, 0));
    EXPECT_EQ(Values(all), (std::vector<float>{1, -1, 0.5f, -0.5f, 0.25f, -0.25f, 2, -2})) << "float clips keep any value";

    EXPECT_EQ(ExceptionText([&] { clip->SetData(Floats({0, 0}), 4); }),
              "ArgumentException: AudioClip.SetData failed; invalid offsetSamples");
    EXPECT_EQ(ExceptionText([&] { clip->SetData(Floats({0, 0}), -1); }),
              "ArgumentException: AudioClip.SetData failed; invalid offsetSamples");
    EXPECT_EQ(ExceptionText([&] { clip->SetData(Floats({}), 0); }), "ArgumentException: AudioClip.SetData failed; invalid data");
    EXPECT_EQ(ExceptionText([&] { clip->SetData(nullptr, 0); }), "ArgumentException: AudioClip.SetData failed; invalid data");
    DestroyObjectChecked(GetCachedNativePointer(clip.Get()));
    EXPECT_EQ(ExceptionText([&] { clip->get_samples(); }), "NullReferenceException: ");
}

TEST(AudioBindings, CreateChecksItsArgumentsInOrderBeforeMakingAnything)
{
    struct Case
    {
        const char* name;
        int32_t length, channels, frequency;
        const char* param;
    };
    const Case cases[] = {
        {nullptr, 0, 0, 0, "name"},
        {"c", 0, 0, 0, "lengthSamples"},
        {"c", 10, 0, 0, "channels"},
        {"c", 10, -1, 44100, "channels"},
        {"c", 10, 1, 0, "frequency"},
    };
    for (const Case& c : cases)
    {
        size_t before = GetRegisteredObjectCount();
        try
        {
            ZorvoEngine::AudioClip::Create(c.name != nullptr ? String::New(c.name) : nullptr, c.length, c.channels, c.frequency, false);
            ADD_FAILURE() << c.param << ": no exception";
        }
        catch (const System::ManagedException& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.param), std::string::npos) << e.what();
        }
        EXPECT_EQ(GetRegisteredObjectCount(), before) << c.param;
    }
}

TEST(AudioBindings, SourcesPlayPauseAndKeepTheirSettings)
{
    ScriptSource s;
    ASSERT_NE(s.source, nullptr);
    Ref<ZorvoEngine::AudioClip> clip = ZorvoEngine::AudioClip::Create(String::New("beep"), 44100, 1, 44100, false);
    s.source->set_clip(clip);
    EXPECT_EQ(s.source->get_clip(), clip);
    s.source->set_loop(true);
    s.source->set_mute(true);
    EXPECT_TRUE(s.source->get_loop());
    EXPECT_TRUE(s.source->get_mute());
    s.source->set_mute(false);
    EXPECT_FALSE(s.source->get_mute());

    ::AudioSource& native = *static_cast<::AudioSource*>(GetCachedNativePointer(s.source.Get()));
    s.source->set_pitch(1.5f);
    {
        LogCapture log;
        s.source->set_pitch(NAN);
        s.source->set_pitch(INFINITY);
        s.source->set_pitch(-INFINITY);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Attempt to set pitch to NaN value from script ignored!",
                                                              "Attempt to set pitch to infinite value from script ignored!",
                                                              "Attempt to set pitch to infinite value from script ignored!"}));
    }
    EXPECT_EQ(native.GetPitch(), 1.5f);
    s.source->set_volume(0.25f);
    EXPECT_EQ(native.GetVolume(), 0.25f);

    {
        LogCapture log;
        s.source->Play();
        EXPECT_EQ(log.Size(), 0u);
        EXPECT_TRUE(s.source->get_isPlaying());
        s.source->Stop();
        s.source->Play(44100);
        EXPECT_EQ(log.Count("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"), 1);
        EXPECT_EQ(native.m_StartTime, -1.0) << "one second after the next audio update";
    }
    s.source->Pause();
    EXPECT_FALSE(s.source->get_isPlaying());
    s.source->UnPause();
    EXPECT_TRUE(s.source->get_isPlaying());
    s.source->Stop();
    EXPECT_FALSE(s.source->get_isPlaying());
    s.source->set_clip(nullptr);
    EXPECT_EQ(s.source->get_clip(), nullptr);
    DestroyObjectChecked(GetCachedNativePointer(clip.Get()));
}

TEST(AudioBindings, TheMicrophoneRecordsFromTheNamedDevice)
{
    FMOD_StandIn_SetTestRecordDrivers(0, nullptr, nullptr);
    Ref<Array<Ref<String>>> none = Microphone::get_devices();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->get_Length(), 0);

    const char* names[] = {"Desk", "Desk"};
    const FMOD_CAPS caps[] = {FMOD_CAPS_OUTPUT_FORMAT_PCM16, FMOD_CAPS_OUTPUT_FORMAT_PCM16};
    FMOD_StandIn_SetTestRecordDrivers(2, names, caps);
    Ref<Array<Ref<String>>> devices = Microphone::get_devices();
    ASSERT_EQ(devices->get_Length(), 2);
    EXPECT_EQ(devices->Data()[0]->ToUtf8(), "Desk");
    EXPECT_EQ(devices->Data()[1]->ToUtf8(), "Desk 1") << "a repeated name gets a number";

    Ref<ZorvoEngine::AudioClip> clip = Microphone::Start(String::New("Desk 1"), false, 1, 8000);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->get_frequency(), 8000);
    EXPECT_EQ(clip->get_samples(), 8000);
    EXPECT_TRUE(Microphone::IsRecording(String::New("Desk 1")));
    EXPECT_FALSE(Microphone::IsRecording(String::New("Desk")));
    Microphone::End(String::New("Desk 1"));
    EXPECT_FALSE(Microphone::IsRecording(String::New("Desk 1")));
    // A null name is the empty name, which no device has: the first device.
    Ref<ZorvoEngine::AudioClip> first = Microphone::Start(nullptr, true, 1, 8000);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Microphone::IsRecording(String::New("Desk")));
    Microphone::End(nullptr);
    EXPECT_FALSE(Microphone::IsRecording(String::New("Desk")));
    {
        LogCapture log;
        EXPECT_EQ(Microphone::Start(String::New("Desk"), false, 0, 8000), nullptr);
        EXPECT_TRUE(log.Contains("Length of the recording must be greater than zero (0)"));
    }
    DestroyObjectChecked(GetCachedNativePointer(clip.Get()));
    DestroyObjectChecked(GetCachedNativePointer(first.Get()));
    FMOD_StandIn_SetTestRecordDrivers(0, nullptr, nullptr);
}

TEST(AudioBindings, AStreamedClipSoundsWhatItsReaderWrites)
{
    int reads = 0;
    std::vector<int> positions;
    Ref<ZorvoEngine::PCMReaderCallback> reader = ZorvoEngine::PCMReaderCallback::New([&reads](Ref<Array<float>> data) {
        ++reads;
        for (int32_t i = 0; i < data->get_Length(); ++i)
            data->Data()[i] = 0.5f;
    });
    Ref<ZorvoEngine::PCMSetPositionCallback> seek =
        ZorvoEngine::PCMSetPositionCallback::New([&positions](int32_t position) { positions.push_back(position); });
    Ref<ZorvoEngine::AudioClip> clip = ZorvoEngine::AudioClip::Create(String::New("generated"), 44100, 1, 44100, true, reader, seek);
    ScriptSource s;
    s.source->set_clip(clip);
    s.source->set_loop(true);
    s.source->Play();
    GetAudioManager().Update();
    std::vector<float> out = Render(1024);
    EXPECT_GT(reads, 0);
    EXPECT_FALSE(positions.empty());
    EXPECT_NEAR(out[2 * 1000], 0.5f * std::cos(float(M_PI) / 4.0f), 1e-6f);
    s.source->Stop();
    GetAudioManager().Update();

    // A reader that raises is logged and leaves silence.
    Ref<ZorvoEngine::PCMReaderCallback> failing =
        ZorvoEngine::PCMReaderCallback::New([](Ref<Array<float>>) { System::ThrowInvalidOperationException("no samples"); });
    Ref<ZorvoEngine::AudioClip> broken = ZorvoEngine::AudioClip::Create(String::New("broken"), 44100, 1, 44100, true, failing);
    s.source->set_clip(broken);
    LogCapture log;
    s.source->Play();
    GetAudioManager().Update();
    out = Render(1024);
    EXPECT_EQ(out[2 * 1000], 0.0f);
    EXPECT_TRUE(log.ContainsSubstring("no samples"));
    s.source->Stop();
    GetAudioManager().Update();
    DestroyObjectChecked(GetCachedNativePointer(clip.Get()));
    DestroyObjectChecked(GetCachedNativePointer(broken.Get()));
}

// Mixed on a thread of its own, a streamed clip's reader and seek callback still run on the main
// thread: the main thread reads ahead once a frame and the mixing thread plays what it was handed.
TEST(AudioBindings, AStreamedClipMixedOffTheMainThreadReadsOnTheMainThread)
{
    int reads = 0, offMain = 0;
    std::vector<int> positions;
    Ref<ZorvoEngine::PCMReaderCallback> reader = ZorvoEngine::PCMReaderCallback::New([&](Ref<Array<float>> data) {
        ++reads;
        offMain += CurrentThreadIsMainThread() ? 0 : 1;
        for (int32_t i = 0; i < data->get_Length(); ++i)
            data->Data()[i] = 0.5f;
    });
    Ref<ZorvoEngine::PCMSetPositionCallback> seek = ZorvoEngine::PCMSetPositionCallback::New([&](int32_t position) {
        offMain += CurrentThreadIsMainThread() ? 0 : 1;
        positions.push_back(position);
    });
    Ref<ZorvoEngine::AudioClip> clip = ZorvoEngine::AudioClip::Create(String::New("mixed elsewhere"), 44100, 1, 44100, true, reader, seek);
    ScriptSource s;
    s.source->set_clip(clip);
    s.source->set_loop(true);
    s.source->Play();
    auto mixElsewhere = [] {
        std::vector<float> out;
        std::thread mixer([&out] { out = Render(1024); });
        mixer.join();
        return out;
    };
    std::vector<float> out;
    for (int frame = 0; frame < 4; ++frame)
    {
        GetAudioManager().Update();
        out = mixElsewhere();
    }
    EXPECT_EQ(offMain, 0) << "no script ran on the mixing thread";
    EXPECT_GT(reads, 0);
    EXPECT_FALSE(positions.empty());
    EXPECT_NEAR(out[2 * 1000], 0.5f * std::cos(float(M_PI) / 4.0f), 1e-6f) << "the handed-over samples play";
    s.source->Stop();
    GetAudioManager().Update();
    DestroyObjectChecked(GetCachedNativePointer(clip.Get()));
    GetAudioManager().Update();
}

TEST(AudioBindings, ConfigurationChangesReachTheScriptEvent)
{
    std::vector<bool> seen;
    Ref<ZorvoEngine::AudioConfigurationChangedCallback> handler =
        ZorvoEngine::AudioConfigurationChangedCallback::New([&seen](bool changed) { seen.push_back(changed); });
    ZorvoEngine::AudioSettings::add_OnAudioConfigurationChanged(handler);
    GetAudioManager().RequestConfigurationChanged(true);
    GetAudioManager().Update();
    ZorvoEngine::AudioSettings::remove_OnAudioConfigurationChanged(handler);
    GetAudioManager().RequestConfigurationChanged(false);
    GetAudioManager().Update();
    EXPECT_EQ(seen, std::vector<bool>{true});
}

#include "ScriptingAPI/Bindings/InternalCallRegistry.h"

TEST(AudioBindings, TheGapReportListsNoAudioCall)
{
    for (const ZorvoEngine::InternalCallGap& gap : ZorvoEngine::InternalCallGaps())
    {
        const std::string name = gap.className;
        if (name == "ZorvoEngine.AudioClip" || name == "ZorvoEngine.AudioSource" || name == "ZorvoEngine.Microphone")
        {
            EXPECT_EQ(gap.resolved, gap.expected) << name;
        }
    }
}

// Scripts have no class of their own for video textures: the class table gives the webcam texture and
// its abstract base the nearest base class that has one, the texture, and a webcam texture's wrapper
// answers the texture's calls with the frame size.
TEST(VideoTextureBindings, WebCamTexturesReachScriptsAsTextures)
{
    ScriptingClass texture = ClassIDToScriptingClass(ClassID_Texture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture, ZorvoEngine::Texture::StaticClass());
    EXPECT_EQ(ClassIDToScriptingClass(ClassID_WebCamTexture), texture);
    EXPECT_EQ(ClassIDToScriptingClass(ClassID_BaseVideoTexture), texture);
    EXPECT_EQ(ScriptingClassToClassID(texture), int(ClassID_Texture)) << "the texture class stays the texture's";

    ::Object* webcam = ProduceObject(ClassID_WebCamTexture, 0, kMemBaseObject, 0);
    ASSERT_NE(webcam, nullptr);
    webcam->ResetToDefaults();
    Ref<System::Object> wrapper(InstanceIDToScriptingObject(webcam->GetInstanceID()));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetClass(), texture);
    Ref<ZorvoEngine::Texture> asTexture = System::Cast<ZorvoEngine::Texture>(wrapper);
    EXPECT_EQ(asTexture->get_width(), 16);
    EXPECT_EQ(asTexture->get_height(), 16);
    DestroyObjectChecked(webcam);
}
