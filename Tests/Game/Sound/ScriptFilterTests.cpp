// A script behaviour with OnAudioFilterRead beside an audio source filters its sound; a filter that
// is disabled or raises passes its input through.
#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/GameClasses.h"
#include "Platform/Audio/fmod.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "Tests/Support/Sound/SoundTestEngine.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ScriptFilterTesting
{
// Halves every sample, or raises when told to.
class HalvingFilter final : public Game::GameBehaviour
{
    ZORVO_CLASS(HalvingFilter, Game::GameBehaviour)

public:
    void OnAudioFilterRead(System::Ref<System::Array<float>> data, int32_t channels)
    {
        ++calls;
        lastChannels = channels;
        if (raise)
            System::ThrowInvalidOperationException("the filter failed");
        for (int32_t i = 0; i < data->get_Length(); ++i)
            data->Data()[i] *= 0.5f;
    }
    static inline bool raise = false;
    static inline int calls = 0;
    static inline int lastChannels = 0;
};

GAME_DEFINE_CLASS(HalvingFilter)
{
    ZORVO_METHOD(OnAudioFilterRead);
}

std::vector<float> Render(unsigned frames)
{
    std::vector<float> out(size_t(frames) * 2);
    EXPECT_EQ(GetAudioManager().GetFMODSystem()->mixOutput(out.data(), frames), FMOD_OK);
    return out;
}
} // namespace ScriptFilterTesting
using namespace ScriptFilterTesting;

TEST(ScriptFilter, FiltersTheSourceAndPassesThroughWhenDisabledOrRaising)
{
    StartSoundEngine();
    // Only this test's source sounds (effects of other tests may still be waiting or playing).
    std::vector<::AudioSource*> playing;
    GetAudioManager().m_PlayingSources.ForEachOldestFirst([&](::AudioSource* s) { playing.push_back(s); });
    GetAudioManager().m_ScheduledSources.ForEachOldestFirst([&](::AudioSource* s) { playing.push_back(s); });
    for (::AudioSource* s : playing)
        s->Stop();
    System::Ref<ZorvoEngine::GameObject> go = System::New<ZorvoEngine::GameObject>(System::String::New("Filtered"));
    System::Ref<ZorvoEngine::AudioSource> source = go->AddComponent<ZorvoEngine::AudioSource>();
    System::Ref<HalvingFilter> filter = go->AddComponent<HalvingFilter>();
    ASSERT_NE(filter, nullptr);
    System::Ref<ZorvoEngine::AudioClip> clip = ZorvoEngine::AudioClip::Create(System::String::New("tone"), 44100, 1, 44100, false);
    System::Ref<System::Array<float>> data = System::Array<float>::New(44100);
    for (int32_t i = 0; i < 44100; ++i)
        data->Data()[i] = 0.5f;
    clip->SetData(data, 0);
    source->set_clip(clip);
    source->set_loop(true);
    source->Play();
    GetAudioManager().Update();
    const float direct = 0.5f * std::cos(float(M_PI) / 4.0f);
    const unsigned block = 1024;

    std::vector<float> out = Render(block);
    EXPECT_GT(HalvingFilter::calls, 0);
    EXPECT_EQ(HalvingFilter::lastChannels, 2);
    EXPECT_NEAR(out[2 * 500], direct * 0.5f, 1e-6f);

    {
        LogCapture log;
        HalvingFilter::raise = true;
        out = Render(block);
        HalvingFilter::raise = false;
        EXPECT_NEAR(out[2 * 500], direct, 1e-6f) << "a raising filter passes its input on";
        EXPECT_TRUE(log.ContainsSubstring("the filter failed"));
    }

    ZorvoEngine::BehaviourAPI::set_enabled(System::Ref<ZorvoEngine::Behaviour>(filter.Get()), false);
    const int before = HalvingFilter::calls;
    out = Render(block);
    EXPECT_NEAR(out[2 * 500], direct, 1e-6f) << "a disabled filter passes its input on";
    EXPECT_EQ(HalvingFilter::calls, before);
    ZorvoEngine::BehaviourAPI::set_enabled(System::Ref<ZorvoEngine::Behaviour>(filter.Get()), true);
    out = Render(block);
    EXPECT_NEAR(out[2 * 500], direct * 0.5f, 1e-6f);

    source->Stop();
    GetAudioManager().Update();
    DestroyObjectChecked(GetCachedNativePointer(go.Get()));
    DestroyObjectChecked(GetCachedNativePointer(clip.Get()));
}
