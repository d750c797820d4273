#pragma once
// The step handler table: step index -> handler, 600 slots, filled once at construction, and the
// execution of one step of the running script with its nesting guard. A handler reports through the
// context: code 2 waits, 3 stops, 255 marks unusable parameters; report state 1 leaves the step to
// the server.

#include "Game/EventScripts/EventContext.h"

#include <array>
#include <functional>

namespace Game
{
class EventScriptSystem;

class EventStepHandlers
{
public:
    // A plain function per slot: the table's call is one indirect call with no member-pointer
    // adjustment, and a handler defined beside the table is compiled into its entry.
    using Handler = void (*)(EventStepHandlers& self, EventContext& context, const ScriptParams& s);
    static constexpr int32_t kSlots = 600;
    static constexpr uint16_t kMaxDepth = 20;

    explicit EventStepHandlers(EventScriptSystem* owner);

    // Runs step i of the context's script. At most kMaxDepth executions are active at once; a deeper
    // one is skipped. An index without a handler leaves the step to the server (report state 1
    // unless 4). Malformed step data (a missing list, an index beyond it, an empty or short array)
    // sets code 255; the depth is restored in every case.
    // Inline: the runner's step loop and the step that moves to another stage run it in place.
    [[gnu::always_inline]] void Execute(EventContext& context, uint32_t i);
    bool HasHandler(int32_t index) const { return index >= 0 && index < kSlots && m_Handlers[index] != nullptr; }
    int32_t CountHandlers() const;
    int32_t CountServerSteps() const;
    std::array<int32_t, 16>& WindowArgs() { return m_WindowArgs; }
    EventScriptSystem* Owner() const { return m_Owner; }

    static bool IsSet(int32_t value) { return value != kScriptUnset; }
    // True while a battle runs; otherwise marks the script for a report to the server.
    static bool IsBattleRunning(EventContext& context);

    // ---- Handlers ----
    void StepBattleGuard(EventContext& context, const ScriptParams&) { IsBattleRunning(context); }
    void StepServer(EventContext& context, const ScriptParams&) { IsBattleRunning(context); }
    void StepGotoStage(EventContext& context, const ScriptParams& s);
    void StepRunScript(EventContext& context, const ScriptParams& s);
    void StepTextCheck(EventContext& context, const ScriptParams& s);
    void StepShowDialog(EventContext& context, const ScriptParams& s);
    void StepTableTween(EventContext& context, const ScriptParams& s);
    void StepPlaySound(EventContext& context, const ScriptParams& s);
    void StepSetPlayerFlag(EventContext& context, const ScriptParams& s);
    void StepWalkTo(EventContext& context, const ScriptParams& s);
    void StepPlaceUnit(EventContext& context, const ScriptParams& s);
    void StepHomeSceneAction(EventContext& context, const ScriptParams& s);
    void StepSetWin56Value(EventContext& context, const ScriptParams& s);
    void StepWin56Action(EventContext& context, const ScriptParams& s);
    void StepOpenWindow65(EventContext& context, const ScriptParams& s);
    void StepOpenWindow46(EventContext& context, const ScriptParams& s);
    void StepChatMessage(EventContext& context, const ScriptParams& s);
    void StepBattlePlayerUpdate(EventContext& context, const ScriptParams& s);
    void StepOpenFeature(EventContext& context, const ScriptParams& s);
    void StepPlayerData(EventContext& context, const ScriptParams& s);
    void StepStartBattle(EventContext& context, const ScriptParams& s);
    void StepMoveUnits(EventContext& context, const ScriptParams& s);
    void StepSceneUnitAction(EventContext& context, const ScriptParams& s);
    void StepPlayerActorAction(EventContext& context, const ScriptParams& s);
    void StepTurnPlayer(EventContext& context, const ScriptParams& s);
    void StepSpeechBubble(EventContext& context, const ScriptParams& s);
    // Staged actions: each queues battle-action records on the script's action sequence.
    void StepPlayActionNow(EventContext& context, const ScriptParams& s);
    void StepPlaceUnits(EventContext& context, const ScriptParams& s);
    void StepSetUnitLayers(EventContext& context, const ScriptParams& s);
    void StepSetPlayerLayer(EventContext& context, const ScriptParams& s);
    void StepPlayEffect(EventContext& context, const ScriptParams& s);
    void StepUnitsWalk(EventContext& context, const ScriptParams& s);
    void StepTurn(EventContext& context, const ScriptParams& s);
    void StepShowSpeech(EventContext& context, const ScriptParams& s);
    void StepWait(EventContext& context, const ScriptParams& s);
    void StepCameraShake(EventContext& context, const ScriptParams& s);
    void StepPlayerWalk(EventContext& context, const ScriptParams& s);
    void StepPlayerMove(EventContext& context, const ScriptParams& s);
    void StepScreenFade(EventContext& context, const ScriptParams& s);
    void StepCameraMove(EventContext& context, const ScriptParams& s);
    void StepCameraRotate(EventContext& context, const ScriptParams& s);
    // Battle steps: records go to the battle's own action sequence, or the battle manager acts.
    void StepBattleOpenWindow(EventContext& context, const ScriptParams& s);
    void StepBattleSpeech(EventContext& context, const ScriptParams& s);
    void StepBattleCheck(EventContext& context, const ScriptParams& s);
    void StepBattleUnitEffect(EventContext& context, const ScriptParams& s);
    void StepBattleUnitLayer(EventContext& context, const ScriptParams& s);
    void StepBattleSummon(EventContext& context, const ScriptParams& s);
    void StepBattlePlayUnitEffects(EventContext& context, const ScriptParams& s);
    void StepBattleRemoveUnits(EventContext& context, const ScriptParams& s);
    void StepBattleEnd(EventContext& context, const ScriptParams& s);
    void StepBattleSetUnitActions(EventContext& context, const ScriptParams& s);
    void StepBattleScreenFade(EventContext& context, const ScriptParams& s);
    void StepBattleChangeModel(EventContext& context, const ScriptParams& s);
    void StepBattleSetEndCallback(EventContext& context, const ScriptParams& s);
    void StepBattleCameraShake(EventContext& context, const ScriptParams& s);
    void StepBattleSlotEffect(EventContext& context, const ScriptParams& s);
    void StepBattleMoveUnits(EventContext& context, const ScriptParams& s);
    void StepBattleCameraRotate(EventContext& context, const ScriptParams& s);
    void StepBattleCameraMask(EventContext& context, const ScriptParams& s);
    void StepBattleObjectLayer(EventContext& context, const ScriptParams& s);
    // The battle-end callback that step 520 installs: the window-56 controller presents the result
    // of the value and then runs the continuation.
    static void OnBattleEnd(int32_t value, const std::function<void()>& continuation);
    // Hands the staged actions to a cutscene: window 52's opening plays them, its closing goes on.
    void StepStartCutscene(EventContext& context, const ScriptParams& s);
    void StepProgressAction(EventContext& context, const ScriptParams& s);

    // The indexes of the server steps, in ascending order.
    static const std::array<int32_t, 44>& ServerStepIndexes();

private:
    using Method = void (EventStepHandlers::*)(EventContext& context, const ScriptParams& s);
    template<Method M>
    static void Call(EventStepHandlers& self, EventContext& context, const ScriptParams& s)
    {
        (self.*M)(context, s);
    }
    // Counts a step's nesting for its duration. When the step left the depth as it found it, the
    // guard writes back the remembered value rather than decrementing what it reads, so consecutive
    // steps do not wait on each other's read-modify-write of the counter.
    struct DepthGuard
    {
        explicit DepthGuard(EventContext& c) : context(c), outer(c.depth)
        {
            context.depth = static_cast<uint16_t>(outer + 1);
        }
        ~DepthGuard()
        {
            if (context.depth == outer + 1) [[likely]]
                context.depth = outer;
            else if (context.depth > 0)
                --context.depth;
        }
        EventContext& context;
        uint16_t outer;
    };
    // The script's first step other than a stage move tells the hub (state code 8).
    static void Announce(EventContext& context);
    static void NotifyObserver(EventScriptObserver* observer, const EventContext& context, uint32_t i, int32_t handler,
                               int32_t depth);
    void RegisterAll();
    EventScriptSystem* m_Owner;
    std::array<Handler, kSlots> m_Handlers{};
    std::array<int32_t, 16> m_WindowArgs{};
};

inline __attribute__((always_inline)) void EventStepHandlers::Execute(EventContext& context, uint32_t i)
{
    if (context.depth >= kMaxDepth)
        return;
    DepthGuard guard(context);
    int32_t h = -1;
    try
    {
        const ScriptParams s = ScriptEntry(context.row.ListB, static_cast<int32_t>(i));
        h = s[0];
        if (h < 0 || h >= kSlots || !m_Handlers[h])
            context.MarkForReport();
        else
        {
            if (h != 3 && !context.announced) [[unlikely]]
                Announce(context);
            m_Handlers[h](*this, context, s);
        }
    }
    catch (const ScriptDataError&)
    {
        context.code = kScriptBroken;
    }
    if (EventScriptObserver* observer = EventScriptObserver::Current()) [[unlikely]]
        NotifyObserver(observer, context, i, h, guard.outer + 1);
}
} // namespace Game
