#pragma once
// A diagnostic overlay: measures the frame rate over half-second windows and draws seven text lines
// with the immediate-mode GUI (info text, server time, frame rate, reserved memory in megabytes, the
// start-up configuration value, the sound manager's effect count and the game service value).
// The overlay's values that live in libraries above the scene layer come from installed sources;
// until they are installed those lines show an empty text or 0.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/Hook.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace Game
{
class FrameRateOverlay final : public GameBehaviour
{
    ZORVO_CLASS(FrameRateOverlay, GameBehaviour)

public:
    static constexpr int32_t kLineCount = 7;
    static constexpr float kLineWidth = 234.0f;
    static constexpr float kLineHeight = 24.0f;

    struct Sources
    {
        // The overlay is a diagnostic that no scene or window of the game adds, so its sources stay
        // empty in the player (its lines then read empty and 0); a tool that adds it installs them.
        static constexpr const char* kUnused = "the overlay is a diagnostic nothing in the game adds";
        Hook<std::string()> infoText{"FrameRateOverlay::Sources", "infoText", kUnused};     // the game's info service text
        Hook<uint32_t()> startupValue{"FrameRateOverlay::Sources", "startupValue", kUnused}; // the start-up configuration value
        Hook<int32_t()> soundCount{"FrameRateOverlay::Sources", "soundCount", kUnused};      // the sound manager's effect count
        Hook<int32_t()> serviceValue{"FrameRateOverlay::Sources", "serviceValue", kUnused};  // the static game service's value
    };
    static Sources& Installed()
    {
        static Sources sources;
        return sources;
    }

    bool show = true;
    float interval = 0.5f;
    float timeLeft = 0.0f;
    float accumulated = 0.0f;
    int32_t frames = 0;
    float fps = 0.0f;
    float frameTime = 0.0f;
    float memory = 0.0f;
    std::string infoText;

    void Start();
    void RefreshInfoText();
    // Reads the frame length, the time scale and the reserved memory, then Measure.
    void Update();
    // Draws the lines while show is set.
    void OnGUI();

    // One frame of the measurement: the window closes once its frame lengths reach the interval;
    // memory is the reserved bytes in megabytes every frame.
    void Measure(float deltaTime, float timeScale, uint32_t reservedBytes);

    float GetFps() const { return fps; }
    float GetFrameTime() const { return frameTime; }
    float GetMemory() const { return memory; }

    // The seven texts as drawn, in order.
    std::array<std::string, kLineCount> LineTexts() const;
    // Line k's rectangle: (width / 5 * 4, height / 5 * 3 + 24 k, 234, 24).
    static ZorvoEngine::Rect LineRect(int32_t line, float screenWidth, float screenHeight);
};
} // namespace Game
