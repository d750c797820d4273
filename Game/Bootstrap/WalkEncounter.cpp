#include "Game/Bootstrap/WalkEncounter.h"

#include "Game/Foundation/GameClasses.h"
#include "Game/Log/GameLog.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Bindings/RandomBindings.h"

namespace Game
{
GAME_DEFINE_CLASS(WalkEncounter) {}

EncounterAreaRow WalkEncounter::GetAreaRow(uint16_t sceneId, float x, float z) const
{
    return s_Lookup ? s_Lookup(sceneId, x, z) : EncounterAreaRow{};
}

bool WalkEncounter::OnPlayerMoved(float x, float z)
{
    if (s_Blocked && s_Blocked())
        return false;
    lastArea = GetAreaRow(HomeSceneManager::Instance()->GetSceneId(), x, z);
    if (lastArea.areaId == 0)
        return false;
    // Single-precision sums on purpose: 40 steps of 0.1 stay just below 4.0, so 41 moves warm up.
    if (warmUp < kWarmUpLimit)
    {
        warmUp += kStep;
        return false;
    }
    const float old = stepAccumulator;
    stepAccumulator = old >= 1.0f ? 0.0f : old + kStep;
    if (old < 1.0f)
        return false;
    const int32_t roll = ZorvoEngine::Random::Range(0, 100);
    if (lastArea.rate >= roll)
    {
        StartEncounter();
        warmUp = 0.0f;
        GAME_LOG1(System::String::New(kLogEncounter));
        return true;
    }
    GAME_LOG1(System::String::New(kLogNone));
    return false;
}

void WalkEncounter::StartEncounter()
{
    if (s_BattleRunning && s_BattleRunning())
        return;
    EventHub::Instance()->DispatchBattleCode(2);
    PacketIO::BeginRequest();
    NetManager::SendRequest(2, 22, true);
}
} // namespace Game
