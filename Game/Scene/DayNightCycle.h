#pragma once
// The sun's day and night: the component on the sun light's object turns it about its local x axis
// with the server clock, 3 degrees a minute (a full turn every two hours), and dims the light while
// its x angle is above 90 degrees.

#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/DateTime.h"

namespace Game
{
class DayNightCycle final : public GameBehaviour
{
    ZORVO_CLASS(DayNightCycle, GameBehaviour)

public:
    static constexpr float kDegreesPerMinute = 3.0f;
    static constexpr int32_t kMinutesPerTurn = 120;

    bool running = false;
    System::DateTime current;
    System::DateTime last;
    System::TimeSpan lastDifference;

    // Starts the cycle at the server time: the sun turns to where that time puts it.
    void Begin(const System::DateTime& serverTime);
    // Follows the server time: nothing while stopped or within the same minute; otherwise the sun
    // turns by the time passed since the last turn. Alias: DayNightCycle.Update.
    void Advance(const System::DateTime& serverTime);
    void Stop() { running = false; }

    // The light's intensity for the sun's x angle in degrees: 0.3 above 90, else x / 90 + 0.3.
    static float IntensityForAngle(float degrees) { return degrees > 90.0f ? 0.3f : degrees / 90.0f + 0.3f; }

private:
    void Turn(int32_t minutes);
};
} // namespace Game
