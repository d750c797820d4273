// The voice message codec on PCM arrays.

#include "Game/Foundation/VoiceCodec.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Support/TestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Game
{
namespace
{
std::vector<float> Tone(int32_t n)
{
    std::vector<float> s(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        s[i] = 0.5f * std::sin(i * 2 * 3.14159265f * 440.0f / 8000.0f);
    return s;
}

TEST(VoiceCodecTest, SampleConversions)
{
    const float in[] = {1.0f, -1.0f, 1.5f, -1.5f, 0.00002f};
    int16_t out[5];
    VoiceCodec::FloatToShort(in, 5, out, 5);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[1], -32767);
    EXPECT_EQ(out[2], 32767);
    EXPECT_EQ(out[3], -32768);
    EXPECT_EQ(out[4], 0);
    EXPECT_THROW(VoiceCodec::FloatToShort(in, 5, out, 4), System::ManagedException);

    const int16_t pcm[] = {32767, 6553};
    float f[2];
    VoiceCodec::ShortToFloat(pcm, 2, f, 2, 2);
    EXPECT_FLOAT_EQ(f[0], 5.0f);
    EXPECT_NEAR(f[1], 1.0f, 0.001f);
    EXPECT_THROW(VoiceCodec::ShortToFloat(pcm, 2, f, 1, 2), System::ManagedException);
}

TEST(VoiceCodecTest, TenSecondsRoundTrip)
{
    const std::vector<float> clip = Tone(80000);
    int32_t l = 0;
    const std::vector<uint8_t> encoded = VoiceCodec::Encode(clip.data(), 80000, l);
    ASSERT_EQ(encoded.size(), 79360u);
    ASSERT_GT(l, 0);
    ASSERT_LT(l, 79360);
    for (size_t i = static_cast<size_t>(l); i < encoded.size(); ++i)
        ASSERT_EQ(encoded[i], 0) << "the tail after the bit stream is zero";

    int32_t one = 0;
    VoiceCodec::Encode(clip.data(), 80000, one, true);
    EXPECT_GT(one, 0);
    EXPECT_LT(one, 100) << "one frame";

    const std::vector<float> decoded = VoiceCodec::Decode(encoded.data(), 79360, l);
    ASSERT_EQ(decoded.size(), 79360u);
    float peak = 0;
    for (float s : decoded)
        peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.5f) << "the tone survives, raised by the factor 5";

    auto packed = System::Array<uint8_t>::New(79360);
    std::memcpy(packed->Data(), encoded.data(), encoded.size());
    auto z = VoiceCodec::Compress(packed);
    ASSERT_TRUE(z);
    auto back = VoiceCodec::Decompress(z);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetLength(), 79360);
}

TEST(VoiceCodecTest, BadInput)
{
    int32_t l = 0;
    const std::vector<float> shortClip = Tone(639);
    EXPECT_THROW(VoiceCodec::Encode(shortClip.data(), 639, l), System::ManagedException);
    const std::vector<float> small = Tone(1000);
    EXPECT_TRUE(VoiceCodec::Encode(small.data(), 1000, l).empty());
    EXPECT_EQ(l, 0);

    EXPECT_THROW(VoiceCodec::Decode(nullptr, 10, 5), System::ManagedException);
    // An encoded length beyond the data is clamped; garbage stops the decoder without harm.
    std::vector<uint8_t> garbage(800, 0xFF);
    EXPECT_EQ(VoiceCodec::Decode(garbage.data(), 800, 100000).size(), 800u);

    // More than a ten-second buffer does not inflate.
    auto big = System::Array<uint8_t>::New(VoiceCodec::kMaxEncodedLength + 1);
    auto z = VoiceCodec::Compress(big);
    EXPECT_FALSE(VoiceCodec::Decompress(z));
    auto junk = System::Array<uint8_t>::New(10);
    EXPECT_FALSE(VoiceCodec::Decompress(junk));
    EXPECT_THROW(VoiceCodec::Decompress(nullptr), System::ManagedException);
}

TEST(VoiceCodecTest, PlayingTimeAndWave)
{
    const std::pair<int32_t, double> cases[] = {{0, 1}, {1279, 1}, {1280, 1}, {1281, 2}, {100000, 10}};
    for (auto [length, seconds] : cases)
        EXPECT_EQ(VoiceCodec::SecondsForLength(length), seconds) << length;
    EXPECT_EQ(VoiceCodec::EstimateSeconds(nullptr), 0.0);
    EXPECT_THROW(VoiceCodec::SecondsForLength(41941761), System::ManagedException);

    const auto folder = std::filesystem::path(NewTestFolder("wav"));
    std::filesystem::create_directories(folder);
    std::vector<uint8_t> pcm;
    const float samples[] = {1.0f, -1.0f, 2.0f};
    VoiceCodec::WriteClipPcm(pcm, samples, 3);
    EXPECT_EQ(pcm, (std::vector<uint8_t>{0xFF, 0x7F, 0x01, 0x80, 0xFE, 0xFF}));
    ASSERT_TRUE(VoiceCodec::SaveWav(folder.string(), "Msg", ".wav", pcm, 1, 8000, 3));
    ASSERT_TRUE(VoiceCodec::SaveWav(folder.string(), "msg.WAV", ".wav", pcm, 1, 8000, 3));
    std::ifstream f(folder / "Msg.wav", std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 50u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    EXPECT_EQ(file[4], 42);
    EXPECT_EQ(file[40], 6);
    EXPECT_TRUE(std::filesystem::exists(folder / "msg.WAV"));
    std::filesystem::remove_all(folder);
}
} // namespace
} // namespace Game
