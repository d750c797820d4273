#include "Game/Behaviour/GameClock.h"

#include "ScriptingAPI/Core/InternalCall.h"

namespace Game
{
namespace
{
class EngineTime final : public GameClock::Source
{
public:
    float Time() override { return ZORVO_ICALL(float(), "ZorvoEngine.Time::get_time()")(); }
    float RealTime() override { return ZORVO_ICALL(float(), "ZorvoEngine.Time::get_realtimeSinceStartup()")(); }
    float DeltaTime() override { return ZORVO_ICALL(float(), "ZorvoEngine.Time::get_deltaTime()")(); }
};
} // namespace

GameClock::Source* GameClock::EngineClock()
{
    static EngineTime clock;
    return &clock;
}

bool GameClock::InstallEngineClock()
{
    if (s_Source == nullptr)
        s_Source = EngineClock();
    return s_Source == EngineClock();
}
} // namespace Game
