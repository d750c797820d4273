#include "Game/Scene/FrameRateOverlay.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/GameClasses.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/DateTime.h"
#include "ScriptingAPI/Bindings/GUIBindings.h"
#include "ScriptingAPI/Bindings/ProfilerAndExceptions.h"
#include "ScriptingAPI/Core/InternalCall.h"

#include <cstdio>

namespace Game
{
GAME_DEFINE_CLASS(FrameRateOverlay)
{
    ZORVO_METHOD(Start);
    ZORVO_METHOD(Update);
    ZORVO_METHOD(OnGUI);
}

namespace
{
std::string Formatted(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}
} // namespace

void FrameRateOverlay::Start()
{
    timeLeft = interval;
    RefreshInfoText();
}

void FrameRateOverlay::RefreshInfoText()
{
    const Sources& sources = Installed();
    infoText = sources.infoText ? sources.infoText() : std::string();
}

void FrameRateOverlay::Update()
{
    const float timeScale = ZORVO_ICALL(float(), "ZorvoEngine.Time::get_timeScale()")();
    Measure(GameClock::DeltaTime(), timeScale, ZorvoEngine::Profiler::GetTotalReservedMemory());
}

void FrameRateOverlay::Measure(float deltaTime, float timeScale, uint32_t reservedBytes)
{
    // A frame without length (the first frame, a frozen clock) would add an infinite rate: it is
    // left out of the window.
    if (deltaTime > 0.0f)
    {
        timeLeft -= deltaTime;
        accumulated += timeScale / deltaTime;
        ++frames;
        if (timeLeft <= 0.0f)
        {
            fps = accumulated / static_cast<float>(frames);
            // A paused game (time scale 0) measures 0 frames a second; its frame time reads 0.
            frameTime = fps > 0.0f ? 1000.0f / fps : 0.0f;
            timeLeft = interval;
            accumulated = 0.0f;
            frames = 0;
        }
    }
    memory = static_cast<float>(reservedBytes) * (1.0f / 1048576.0f);
}

std::array<std::string, FrameRateOverlay::kLineCount> FrameRateOverlay::LineTexts() const
{
    const Sources& sources = Installed();
    std::array<std::string, kLineCount> lines;
    lines[0] = infoText;
    lines[1] = "Server time: " + ConfigTables::GetServerTime().ToString(u"yyyy-MM-dd HH:mm:ss")->ToUtf8();
    lines[2] = Formatted("FPS: %.1f", fps);
    lines[3] = Formatted("Memory: %.2f MB", memory);
    lines[4] = "Config: " + std::to_string(sources.startupValue ? sources.startupValue() : 0u);
    lines[5] = "Sounds: " + std::to_string(sources.soundCount ? sources.soundCount() : 0);
    lines[6] = "Service: " + std::to_string(sources.serviceValue ? sources.serviceValue() : 0);
    return lines;
}

ZorvoEngine::Rect FrameRateOverlay::LineRect(int32_t line, float screenWidth, float screenHeight)
{
    const float x = screenWidth / 5.0f * 4.0f;
    const float y = screenHeight / 5.0f * 3.0f;
    return ZorvoEngine::Rect::Make(x, y + kLineHeight * static_cast<float>(line), kLineWidth, kLineHeight);
}

void FrameRateOverlay::OnGUI()
{
    if (!show)
        return;
    const std::array<std::string, kLineCount> lines = LineTexts();
    const float width = ConfigTables::GetScreenWidth();
    const float height = ConfigTables::GetScreenHeight();
    for (int32_t line = 0; line < kLineCount; ++line)
        ZorvoEngine::GUI::Label(LineRect(line, width, height), System::String::New(lines[size_t(line)]));
}
} // namespace Game
