#pragma once
// A developer test panel: records three seconds from the default microphone at 8,000 Hz, keeps
// the samples at half volume and plays them back on its object's audio source. Its buttons sit
// in the middle of the screen; without a microphone it shows a red notice instead of the record
// button.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <vector>

namespace Game
{
#define GAME_MIC_TEST_PANEL_FIELDS(F)                                                            \
    F(System::Boolean, hasMicrophone, Private)                                                   \
    F(System::Ref<ZorvoEngine::AudioSource>, source, Private)                                    \
    F(System::Ref<ZorvoEngine::AudioClip>, clip, Private)                                        \
    F(System::Ref<System::Array<float>>, samples, Private)                                       \
    F(int32_t, frequency, Private)                                                               \
    F(int32_t, channels, Private)

class MicTestPanel final : public GameBehaviour
{
    ZORVO_CLASS(MicTestPanel, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_MIC_TEST_PANEL_FIELDS)

public:
    static constexpr int32_t kRecordSeconds = 3;
    static constexpr int32_t kRecordFrequency = 8000;
    static constexpr float kPlaybackVolume = 0.5f;

    enum class Control
    {
        NoMicrophoneLabel,
        RecordButton,
        StopButton,
        RecordingLabel,
        PlayButton
    };
    struct PlacedControl
    {
        Control control;
        ZorvoEngine::Rect rect;
    };
    // The controls the panel draws, in drawing order, on a screen of w x h pixels.
    static std::vector<PlacedControl> Layout(bool hasMicrophone, bool recording, int32_t w, int32_t h);
    // Every sample of every channel of the clip, at half volume.
    static System::Ref<System::Array<float>> HalvedSamples(const System::Ref<ZorvoEngine::AudioClip>& clip);

    void Ctor();
    // Without a microphone device a warning is logged; with one the panel takes its audio source.
    void Start();
    void OnGUI();

    // The buttons' actions.
    void StartRecording();
    void StopRecording();
    void PlayRecording();

    bool HasMicrophone() const { return hasMicrophone; }
    const System::Ref<System::Array<float>>& Samples() const { return samples; }
    int32_t Frequency() const { return frequency; }
    int32_t Channels() const { return channels; }
};
} // namespace Game
