// The microphone test panel: which controls it draws where (no record button without a device),
// and the recorded samples kept at half volume.
#include "Game/UI/Widgets/MicTestPanel.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "Tests/Support/Sound/SoundTestEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Game::MicTestPanel;
using Control = MicTestPanel::Control;

namespace
{
// "control@x,y,w,h" for each drawn control.
std::vector<std::string> Describe(const std::vector<MicTestPanel::PlacedControl>& controls)
{
    static const char* names[] = {"notice", "record", "stop", "recording", "play"};
    std::vector<std::string> out;
    for (const MicTestPanel::PlacedControl& c : controls)
        out.push_back(std::string(names[static_cast<int>(c.control)]) + "@" + std::to_string(int(c.rect.m_XMin)) + "," +
                      std::to_string(int(c.rect.m_YMin)) + "," + std::to_string(int(c.rect.m_Width)) + "," +
                      std::to_string(int(c.rect.m_Height)));
    return out;
}
} // namespace

TEST(MicTestPanel, DrawsTheNoticeRecordOrStopControlsAndAlwaysThePlayButton)
{
    const struct
    {
        bool hasMicrophone, recording;
        std::vector<std::string> expected;
    } cases[] = {
        {false, false, {"notice@300,275,200,50", "play@300,200,200,50"}},
        {false, true, {"notice@300,275,200,50", "play@300,200,200,50"}},
        {true, false, {"record@300,275,200,50", "play@300,200,200,50"}},
        {true, true, {"stop@300,275,200,50", "recording@300,325,200,50", "play@300,200,200,50"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(MicTestPanel::Layout(c.hasMicrophone, c.recording, 800, 600)), c.expected)
            << c.hasMicrophone << c.recording;
}

TEST(MicTestPanel, KeepsEverySampleOfEveryChannelAtHalfVolume)
{
    StartSoundEngine();
    System::Ref<ZorvoEngine::AudioClip> clip =
        ZorvoEngine::AudioClip::Create(System::String::New(u"MicTest"), 3, 2, 8000, false);
    ASSERT_NE(clip.Get(), nullptr);
    System::Ref<System::Array<float>> data = System::Array<float>::New(6);
    for (int32_t i = 0; i < 6; ++i)
        (*data)[i] = 0.1f * static_cast<float>(i + 1);
    ASSERT_TRUE(clip->SetData(data, 0));

    System::Ref<System::Array<float>> halved = MicTestPanel::HalvedSamples(clip);
    ASSERT_EQ(halved->get_Length(), 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_NEAR((*halved)[i], 0.05f * static_cast<float>(i + 1), 1e-3f) << i;
    ZorvoEngine::ObjectAPI::DestroyImmediate(System::Ref<ZorvoEngine::Object>(clip.Get()));
}
