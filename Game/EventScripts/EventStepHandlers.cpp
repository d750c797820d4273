#include "Game/EventScripts/EventStepHandlers.h"

#include "Game/Battle/BattleScene.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Foundation/SoundMgr.h"
#include "Game/Player/ActionGates.h"
#include "Game/Player/PlayerData.h"
#include "Game/Scene/SceneUnitManager.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Hub/EventHub.h"
#include "ScriptingAPI/Core/GameObject.h"

namespace Game
{
namespace
{
// Restores the nesting depth however the step ends.
struct DepthGuard
{
    explicit DepthGuard(EventContext& c) : context(c) { ++context.depth; }
    ~DepthGuard()
    {
        if (context.depth > 0)
            --context.depth;
    }
    EventContext& context;
};

constexpr std::array<int32_t, 44> kServerSteps = {4,   202, 203, 206, 207, 208, 209, 210, 211, 212, 214,
                                                  217, 230, 232, 233, 234, 235, 236, 239, 240, 241, 244,
                                                  245, 246, 247, 248, 249, 251, 252, 259, 260, 261, 262,
                                                  264, 265, 267, 268, 269, 270, 271, 289, 290, 291, 293};
} // namespace

EventStepHandlers::EventStepHandlers(EventScriptSystem* owner) : m_Owner(owner) { RegisterAll(); }

const std::array<int32_t, 44>& EventStepHandlers::ServerStepIndexes() { return kServerSteps; }

void EventStepHandlers::RegisterAll()
{
    m_WindowArgs.fill(0);
    m_Handlers.fill(nullptr);
    using S = EventStepHandlers;
    m_Handlers[0] = &S::StepBattleGuard;
    m_Handlers[3] = &S::StepGotoStage;
    for (int32_t index : kServerSteps)
        m_Handlers[index] = &S::StepServer;
    m_Handlers[5] = &S::StepRunScript;
    m_Handlers[215] = &S::StepTextCheck;
    m_Handlers[223] = &S::StepWalkTo;
    m_Handlers[224] = &S::StepPlaceUnit;
    m_Handlers[273] = &S::StepPlaySound;
    m_Handlers[299] = &S::StepSetPlayerFlag;
}

int32_t EventStepHandlers::CountHandlers() const
{
    int32_t n = 0;
    for (Handler h : m_Handlers)
        n += h != nullptr;
    return n;
}

int32_t EventStepHandlers::CountServerSteps() const
{
    int32_t n = 0;
    for (int32_t index : kServerSteps)
        n += m_Handlers[index] == &EventStepHandlers::StepServer;
    return n;
}

void EventStepHandlers::Execute(EventContext& context, uint32_t i)
{
    if (context.depth >= kMaxDepth)
        return;
    DepthGuard guard(context);
    try
    {
        const ScriptParams s = ScriptEntry(context.row.ListB, static_cast<int32_t>(i));
        const int32_t h = s[0];
        if (h < 0 || h >= kSlots || !m_Handlers[h])
        {
            context.MarkForReport();
            return;
        }
        if (h != 3 && !context.announced)
        {
            context.announced = true;
            EventHub::Instance()->DispatchStateCode(8);
        }
        (this->*m_Handlers[h])(context, s);
    }
    catch (const ScriptDataError&)
    {
        context.code = kScriptBroken;
    }
}

bool EventStepHandlers::IsBattleRunning(EventContext& context)
{
    if (BattleScene::Instance()->IsRunning())
        return true;
    context.MarkForReport();
    return false;
}

// ---- Flow ----

void EventStepHandlers::StepGotoStage(EventContext& context, const ScriptParams& s)
{
    if (!IsSet(s[1]))
        return;
    context.stageIndex = static_cast<uint8_t>(s[1] & 0xFF);
    m_Owner->EvaluateStage(context);
}

void EventStepHandlers::StepRunScript(EventContext& context, const ScriptParams& s)
{
    if (GameUtil::IsFlag1996Set() || !IsSet(s[1]))
    {
        context.code = kScriptBroken;
        return;
    }
    context.state = 3;
    context.code = kScriptStop;
    m_Owner->EnqueueScript(s[1]);
}

void EventStepHandlers::StepTextCheck(EventContext& context, const ScriptParams& s)
{
    if (System::String::IsNullOrEmpty(GameText::GetText(s[1])))
        context.code = kScriptBroken;
}

void EventStepHandlers::StepPlaySound(EventContext& context, const ScriptParams& s)
{
    if (!IsSet(s[1]))
    {
        context.code = kScriptBroken;
        return;
    }
    SoundMgr::Instance()->PlaySound(s[1], 0, 1.0f);
}

void EventStepHandlers::StepSetPlayerFlag(EventContext& context, const ScriptParams& s)
{
    const int32_t flag = s[1];
    const int32_t value = s[2];
    if (flag < 1 || flag > 7520 || value >= 2)
    {
        context.code = kScriptBroken;
        return;
    }
    if (value == 1)
        PlayerData::Instance()->SetFlag(ScriptLow16(flag));
    else
        PlayerData::Instance()->ClearFlag(ScriptLow16(flag));
}

// ---- Scene units and the player's actor ----

void EventStepHandlers::StepWalkTo(EventContext& context, const ScriptParams& s)
{
    if ((s[2] != 1 && s[2] != 2) || !IsSet(s[6]))
    {
        context.code = kScriptBroken;
        return;
    }
    const uint8_t targetType = IsSet(s[7]) ? static_cast<uint8_t>(s[7] & 0xFF) : 0;
    const uint16_t targetId = IsSet(s[8]) ? ScriptLow16(s[8]) : 0;
    const float x = IsSet(s[11]) ? static_cast<float>(s[11]) / 1000.0f : 0.0f;
    const float z = IsSet(s[12]) ? static_cast<float>(s[12]) / 1000.0f : 0.0f;
    PlayerData::Instance()->WalkTo(ScriptLow16(s[6]), targetType, targetId, nullptr, true, 0, x, z, 2.5f);
}

void EventStepHandlers::StepPlaceUnit(EventContext& context, const ScriptParams& s)
{
    if (!IsSet(s[2]))
    {
        context.code = kScriptBroken;
        return;
    }
    for (int32_t i = 0; i < 5 && s.Has(6 + i); ++i)
    {
        if (!IsSet(s[6 + i]) || !IsSet(s[11 + i]) || !IsSet(s[16 + i]))
            continue;
        const uint16_t unit = ScriptLow16(s[6 + i]);
        if (!SceneUnitManager::Instance()->HasUnit(unit))
            continue;
        SceneUnitManager::Instance()->PlaceUnit(unit, static_cast<float>(s[11 + i] / 1000),
                                                static_cast<float>(s[16 + i] / 1000));
    }
}
} // namespace Game
