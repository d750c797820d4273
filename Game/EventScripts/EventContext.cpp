#include "Game/EventScripts/EventContext.h"

#include "Game/Behaviour/GameClock.h"
#include "Game/Log/GameLog.h"
#include "Game/Player/PlayerData.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Game
{
void ThrowScriptDataError() { throw ScriptDataError{}; }

EventContext::EventContext() { Reset(); }
EventContext::~EventContext() = default;

void EventContext::Reset()
{
    target = nullptr;
    depth = 0;
    stageIndex = 0;
    choice = 0;
    resumeStage = -1;
    startTime = 0;
    state = 0;
    request.Reset();
    code = kScriptFree;
    awaitedWindow = -1;
    pendingSteps.clear();
    announced = false;
}

bool EventContext::LoadRequest(ZorvoEngine::GameObject* t, const EventScriptRow& r, const EventScriptRequest& req)
{
    if (code != kScriptFree)
        return false;
    target = t;
    request = req;
    code = kScriptRunning;
    startTime = GameClock::Time();
    row = r;
    if (req.Marker == 0)
        state = 4;
    return true;
}

bool EventContext::Load(ZorvoEngine::GameObject* t, const EventScriptRow& r, uint8_t source, uint8_t kind, uint16_t unitId)
{
    if (code != kScriptFree)
        return false;
    target = t;
    request.Kind = source;
    request.Value = r.Id;
    request.Marker = kind;
    request.SceneId = PlayerData::Instance()->GetCurrentMapId();
    request.Value12 = unitId;
    code = kScriptRunning;
    startTime = GameClock::Time();
    row = r;
    return true;
}

bool EventContext::IsBusy()
{
    if (code == kScriptFree)
        return false;
    ReportBusy();
    return true;
}

bool EventContext::ReportBusy()
{
    const float now = GameClock::Time();
    if (now < startTime + 3.0f)
        return false;
    startTime = now;
    GAME_LOG1(System::String::New("EventContext: a script is still loaded (step depth {0})"), static_cast<int32_t>(depth));
    return true;
}
} // namespace Game
