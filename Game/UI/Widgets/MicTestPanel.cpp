#include "Game/UI/Widgets/MicTestPanel.h"

#include "Game/Foundation/EngineNames.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/AudioBindings.h"
#include "ScriptingAPI/Bindings/GUIBindings.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Game
{
using ZorvoEngine::Rect;
using ZorvoEngine::AudioClip;

ZORVO_DEFINE_CLASS_IN(MicTestPanel, "Assembly-CSharp.dll", "", "MicTestPanel")
{
    ZORVO_FIELDS(GAME_MIC_TEST_PANEL_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(Start);
    ZORVO_METHOD(OnGUI);
}

namespace
{
void DestroyClip(Ref<AudioClip>& clip)
{
    if (clip.Get() != nullptr)
        ZorvoEngine::ObjectAPI::Destroy(Ref<ZorvoEngine::Object>(clip.Get()));
    clip = nullptr;
}
} // namespace

std::vector<MicTestPanel::PlacedControl> MicTestPanel::Layout(bool hasMicrophone, bool recording, int32_t w, int32_t h)
{
    const float x = w / 2.0f - 100.0f, y = h / 2.0f;
    const Rect middle = Rect::Make(x, y - 25.0f, 200.0f, 50.0f);
    std::vector<PlacedControl> controls;
    if (!hasMicrophone)
        controls.push_back({Control::NoMicrophoneLabel, middle});
    else if (!recording)
        controls.push_back({Control::RecordButton, middle});
    else
    {
        controls.push_back({Control::StopButton, middle});
        controls.push_back({Control::RecordingLabel, Rect::Make(x, y + 25.0f, 200.0f, 50.0f)});
    }
    controls.push_back({Control::PlayButton, Rect::Make(x, y - 100.0f, 200.0f, 50.0f)});
    return controls;
}

Ref<System::Array<float>> MicTestPanel::HalvedSamples(const Ref<AudioClip>& clip)
{
    Ref<System::Array<float>> data = System::Array<float>::New(clip->get_samples() * clip->get_channels());
    clip->GetData(data, 0);
    for (int32_t i = 0; i < data->get_Length(); ++i)
        (*data)[i] *= kPlaybackVolume;
    return data;
}

void MicTestPanel::Ctor() { frequency = kRecordFrequency; }

void MicTestPanel::Start()
{
    Ref<System::Array<Ref<String>>> devices = ZorvoEngine::Microphone::get_devices();
    if (devices.Get() == nullptr || devices->get_Length() == 0)
    {
        WarningString("Microphone test: no microphone device");
        return;
    }
    hasMicrophone = true;
    source = CachedGameObject()->GetComponent<ZorvoEngine::AudioSource>();
}

void MicTestPanel::OnGUI()
{
    const bool recording = hasMicrophone && ZorvoEngine::Microphone::IsRecording(nullptr);
    for (const PlacedControl& placed : Layout(hasMicrophone, recording, ZorvoEngine::Screen::get_width(),
                                              ZorvoEngine::Screen::get_height()))
    {
        switch (placed.control)
        {
        case Control::NoMicrophoneLabel:
            ZorvoEngine::GUI::set_contentColor(ZorvoEngine::Color::get_red());
            ZorvoEngine::GUI::Label(placed.rect, String::New(u"No microphone"));
            break;
        case Control::RecordButton:
            if (ZorvoEngine::GUI::Button(placed.rect, String::New(u"Record")))
                StartRecording();
            break;
        case Control::StopButton:
            if (ZorvoEngine::GUI::Button(placed.rect, String::New(u"Stop")))
                StopRecording();
            break;
        case Control::RecordingLabel:
            ZorvoEngine::GUI::Label(placed.rect, String::New(u"Recording..."));
            break;
        case Control::PlayButton:
            if (ZorvoEngine::GUI::Button(placed.rect, String::New(u"Play")))
                PlayRecording();
            break;
        }
    }
}

void MicTestPanel::StartRecording()
{
    DestroyClip(clip);
    clip = ZorvoEngine::Microphone::Start(nullptr, true, kRecordSeconds, kRecordFrequency);
}

void MicTestPanel::StopRecording()
{
    ZorvoEngine::Microphone::End(nullptr);
    samples = HalvedSamples(clip);
    frequency = clip->get_frequency();
    channels = clip->get_channels();
    DestroyClip(clip);
}

void MicTestPanel::PlayRecording()
{
    // Errors are not caught: playing before any recording fails on the missing samples.
    DestroyClip(clip);
    clip = AudioClip::Create(String::New(u"MicPlayback"), samples->get_Length() / channels, channels, frequency, false);
    clip->SetData(samples, 0);
    source->set_clip(clip);
    source->Play();
}
} // namespace Game
