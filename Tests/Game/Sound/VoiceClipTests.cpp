// The voice codec's forms over audio clips: a ten-second 8,000 Hz recording encoded and decoded back
// into a clip, and a clip written as PCM.
#include "Game/Foundation/VoiceCodec.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "Tests/Support/Sound/SoundTestEngine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Game;
using System::Array;
using System::Ref;

namespace VoiceClipTesting
{
Ref<ZorvoEngine::AudioClip> Recording(int32_t samples)
{
    Ref<ZorvoEngine::AudioClip> clip = ZorvoEngine::AudioClip::Create(System::String::New("Microphone"), samples, 1, 8000, false);
    Ref<Array<float>> data = Array<float>::New(samples);
    for (int32_t i = 0; i < samples; ++i)
        data->Data()[i] = 0.4f * std::sin(float(i) * 0.05f) + 0.2f * std::sin(float(i) * 0.31f);
    clip->SetData(data, 0);
    return clip;
}
} // namespace VoiceClipTesting
using namespace VoiceClipTesting;

TEST(VoiceClips, ATenSecondRecordingEncodesAndDecodesIntoAClip)
{
    StartSoundEngine();
    Ref<ZorvoEngine::AudioClip> recording = Recording(80000);
    int32_t length = 0;
    Ref<Array<uint8_t>> encoded = VoiceCodec::Encode(recording, length);
    ASSERT_EQ(encoded->get_Length(), 79360);
    ASSERT_GT(length, 0);
    ASSERT_LT(length, 79360);
    for (int32_t i = length; i < encoded->get_Length(); ++i)
        ASSERT_EQ(encoded->Data()[i], 0) << i;

    int32_t oneFrame = 0;
    VoiceCodec::Encode(recording, oneFrame, true);
    EXPECT_GT(oneFrame, 0);
    EXPECT_LT(oneFrame * 400, length) << "one frame against 496";

    Ref<ZorvoEngine::AudioClip> decoded = VoiceCodec::Decode(encoded, length, 8000);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->get_samples(), 79360);
    EXPECT_EQ(decoded->get_channels(), 1);
    EXPECT_EQ(decoded->get_frequency(), 8000);
    Ref<Array<float>> samples = Array<float>::New(79360);
    decoded->GetData(samples, 0);
    float peak = 0;
    for (int32_t i = 0; i < 79360; ++i)
        peak = std::max(peak, std::fabs(samples->Data()[i]));
    EXPECT_GT(peak, 0.5f) << "speech comes back louder (x5)";
}

TEST(VoiceClips, AClipIsWrittenAsPcm)
{
    StartSoundEngine();
    Ref<ZorvoEngine::AudioClip> clip = ZorvoEngine::AudioClip::Create(System::String::New("c"), 4, 1, 8000, false);
    Ref<Array<float>> data = Array<float>::New(4);
    const float values[] = {0.5f, -0.5f, 1.0f, 0.0f};
    std::copy(values, values + 4, data->Data());
    clip->SetData(data, 0);
    std::vector<uint8_t> pcm;
    VoiceCodec::WriteClipPcm(pcm, clip);
    EXPECT_EQ(pcm, (std::vector<uint8_t>{0xFF, 0x3F, 0x01, 0xC0, 0xFF, 0x7F, 0x00, 0x00}));
}
