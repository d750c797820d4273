#pragma once
// The condition registry: condition id -> handler, 600 slots, filled once at construction, and the
// stage test over a stage's condition range. A handler answers whether its condition holds and may
// set the context's run code (3: the server must decide, 255: unusable parameters).

#include "Game/EventScripts/EventContext.h"

#include <array>

namespace Game
{
class EventConditionRegistry
{
public:
    // A plain function per slot (see the step table).
    using Handler = bool (*)(EventConditionRegistry& self, ZorvoEngine::GameObject* target, EventContext& context,
                             const ScriptParams& c);
    static constexpr uint16_t kCapacity = 600;

    EventConditionRegistry();

    // The stage's conditions in order, stopping at the first that fails. Bounds of 255 and ids
    // outside the table give code 255; an id without a handler gives code 3; malformed condition
    // data (an index beyond the list, an empty or short array) gives code 255. False in each case.
    bool CheckStage(ZorvoEngine::GameObject* target, const EventScriptRow& row, const EventStage& stage,
                    EventContext& context);
    bool HasHandler(int32_t id) const { return id >= 0 && id < kCapacity && m_Handlers[id] != nullptr; }
    int32_t CountHandlers() const;
    // Calls the handler of a single condition array (tests and the script tool).
    bool Evaluate(ZorvoEngine::GameObject* target, EventContext& context, const ScriptParams& c);

    // Operators 1 >=, 2 =, 3 <=, 4 !=, 5 <, 6 >; any other never holds.
    template<class T>
    static bool CompareAs(int32_t op, T actual, T threshold)
    {
        switch (op)
        {
            case 1: return actual >= threshold;
            case 2: return actual == threshold;
            case 3: return actual <= threshold;
            case 4: return actual != threshold;
            case 5: return actual < threshold;
            case 6: return actual > threshold;
            default: return false;
        }
    }
    static bool Compare(int32_t op, int32_t actual, int32_t threshold) { return CompareAs(op, actual, threshold); }
    // actual taken unsigned, threshold signed, compared as 64-bit integers.
    static bool CompareU(int32_t op, uint32_t actual, int32_t threshold)
    {
        return CompareAs<int64_t>(op, actual, threshold);
    }
    static bool CompareF(int32_t op, float actual, float threshold) { return CompareAs(op, actual, threshold); }

    // ---- Handlers ----
    bool CondAlways(ZorvoEngine::GameObject*, EventContext&, const ScriptParams&) { return true; }
    bool CondServer(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams&);
    bool CondDateTime(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondItemCount(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondPlayerFlags(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondPlayerCounters(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondPlayerFlagsB(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondPlayerTier(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondSceneUnits(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondFeatureOpen(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondPlayerProfile(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondPlayerValues(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondMainRoleAttributes(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondEquippedItem(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondEquipSlot(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondPlayerInArea(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondRoleLevelStep(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondPlayerActorState(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondSceneTrigger(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondHomeSceneValues(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondMainRoleValues(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondElapsedTime(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondAmountAndCounters(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondFormation(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    // The running battle: the player's side, unit hit points, the flow's phase and round. Outside a
    // battle each sets code 255.
    bool CondBattleSide(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondBattleUnitStat(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondBattlePhase(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);
    bool CondBattleRound(ZorvoEngine::GameObject*, EventContext& context, const ScriptParams& c);

private:
    using Method = bool (EventConditionRegistry::*)(ZorvoEngine::GameObject* target, EventContext& context,
                                                    const ScriptParams& c);
    template<Method M>
    static bool Call(EventConditionRegistry& self, ZorvoEngine::GameObject* target, EventContext& context,
                     const ScriptParams& c)
    {
        return (self.*M)(target, context, c);
    }
    bool EvaluateInline(ZorvoEngine::GameObject* target, EventContext& context, const ScriptParams& c);
    void RegisterAll();
    std::array<Handler, kCapacity> m_Handlers{};
};
} // namespace Game
