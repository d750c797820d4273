#pragma once
// The clocks the game's routines read: game time, real time since start-up and the last frame's
// length. The bootstrap installs the engine's clock (InstallEngineClock); until then every clock
// reads 0.

namespace Game
{
class GameClock
{
public:
    class Source
    {
    public:
        virtual ~Source() = default;
        virtual float Time() = 0;
        virtual float RealTime() = 0;
        virtual float DeltaTime() = 0;
    };
    static void SetSource(Source* source) { s_Source = source; }
    static bool HasSource() { return s_Source != nullptr; }
    static Source* CurrentSource() { return s_Source; }
    // The engine's time through the script-side time calls: game time, real time since start-up
    // and the frame length. Installs it unless another source is installed already; answers
    // whether the engine's clock is now the source.
    static bool InstallEngineClock();
    static Source* EngineClock();
    static float Time() { return s_Source ? s_Source->Time() : 0.0f; }
    static float RealTime() { return s_Source ? s_Source->RealTime() : 0.0f; }
    static float DeltaTime() { return s_Source ? s_Source->DeltaTime() : 0.0f; }

private:
    static inline Source* s_Source = nullptr;
};
} // namespace Game
