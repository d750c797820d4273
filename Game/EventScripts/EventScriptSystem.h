#pragma once
// The event script runner: the one context, the condition registry and the step table, the queue of
// script requests and the locked script ids. It starts scripts (scene triggers, features, its own
// queue), tests a stage's conditions, runs the chosen steps one after another, lets steps wait for a
// window or the server's answer, and at a script's end acts on its report state: reports it to the
// server with main command 18, chains the next request, or starts the battle a step set up.

#include "Game/Battle/BattleScripts.h"
#include "Game/Battle/BattleSupport.h"
#include "Game/EventScripts/EventConditionRegistry.h"
#include "Game/EventScripts/EventContext.h"
#include "Game/EventScripts/EventStepHandlers.h"
#include "Game/Foundation/Observable.h"
#include "Game/Foundation/Singleton.h"
#include "Game/Records/BattleActionRecords.h"
#include "Game/UI/Hub/HubRecords.h"
#include "Platform/Tween/Tween.h"

#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Game
{
// A local battle that a script set up; it starts when the script ends with report state 0.
struct DeferredBattleStart
{
    bool pending = false;
    BattleSwitches switches{};
    uint16_t ownRowId = 0;
    std::vector<uint16_t> enemyRowIds;
    uint8_t playerSlot = 0;
    uint8_t partnerSlot = 0;

    void Clear() { *this = DeferredBattleStart{}; }
    // Nothing is stored without enemy rows.
    void Set(const BattleSwitches& switches, uint8_t playerSlot, uint8_t partnerSlot, uint16_t ownRowId,
             const std::vector<uint16_t>& enemyRowIds);
    // Starts the stored battle and clears the record (also when the start throws).
    void Run();
};

class EventScriptSystem final : public Singleton<EventScriptSystem>,
                                public IEventListener<WindowEvent>,
                                public IEventListener<StateCode>,
                                public IBattleScripts
{
    ZORVO_CLASS(EventScriptSystem, Singleton<EventScriptSystem>)

public:
    void Init() override;
    void OnRelease() override;

    // ---- Starting ----
    // Scene triggers and features. kind 0 and 255 accept any script kind.
    void StartScript(ZorvoEngine::GameObject* target, int32_t scriptId, int32_t source, uint8_t kind, int32_t unitId) override;
    // A queued request; only kind 0 accepts any script kind.
    void StartRequest(ZorvoEngine::GameObject* target, const EventScriptRequest& request);
    // Chained starts (a script ending with report state 3 starts the next request) run one after
    // another in a loop, not nested, at most kMaxChainedStarts per call; the rest stay queued.
    void StartNextRequest();
    static constexpr int32_t kMaxChainedStarts = 64;
    void EnqueueScript(int32_t scriptId);
    bool CanRunScripts() const;
    bool IsScriptLocked(int32_t id) const { return m_Locked.count(id) != 0; }
    void LockScript(int32_t id) { m_Locked.emplace(id, id); }
    void UnlockScript(int32_t id) { m_Locked.erase(id); }
    size_t QueuedRequests() const { return m_Requests.size(); }

    // ---- Running ----
    void EvaluateStage(EventContext& context);
    void TakeBranch(int32_t failed, EventContext& context);
    void RunNextStep();
    void FinishScript();
    void Resume();
    void ResumeChoice() { Resume(); }
    void AnswerChoice(int32_t value, int32_t nextStage);
    void SetChoice(uint8_t value);
    void CancelScript();
    void ResetContext() { m_Context.Reset(); }
    void ResetAll();
    bool IsScriptRunning() const override { return m_Context.code != kScriptFree; }
    void Reset() override { ResetAll(); }
    int32_t GetCode() const { return m_Context.code; }
    void SetCode(int32_t value) { m_Context.code = value; }
    uint8_t GetState() const { return m_Context.state; }
    void SetState(uint8_t value) { m_Context.state = value; }
    bool IsCutsceneMode() const { return m_CutsceneMode; }
    void SetDeferredBattle(const BattleSwitches& switches, uint8_t playerSlot, uint8_t partnerSlot, uint16_t ownRowId,
                           const std::vector<uint16_t>& enemyRowIds)
    {
        m_DeferredBattle.Set(switches, playerSlot, partnerSlot, ownRowId, enemyRowIds);
    }
    const DeferredBattleStart& GetDeferredBattle() const { return m_DeferredBattle; }

    // ---- The script's action sequence ----
    // The staged actions go into one paused tween sequence (with the intervals around them) and
    // are kept in order as records; a cutscene's opening plays the sequence. StepPlayActionNow's
    // single actions play at once, each in a sequence of its own.
    void PlayTween(const BattleAction& action);
    void PlayTweens(const std::vector<BattleAction>& actions);
    void PlayActionNow(const BattleAction& action);
    const std::vector<BattleAction>& QueuedTweens() const { return m_Tweens; }
    const std::vector<BattleAction>& ActionsPlayedNow() const { return m_ActionsNow; }
    // A sequence exists and is active (not killed or finished).
    bool IsTweenPlaying() const;
    bool AreTweensStarted() const { return m_TweensStarted; }
    // Seconds of stillness before (flag set) or after the staged actions.
    void PadTweens(bool before, float seconds);
    float PaddingBefore() const { return m_PadBefore; }
    float PaddingAfter() const { return m_PadAfter; }
    // The sequence's end runs the runner's completion (which forgets the finished sequence).
    void AddTweenEndCallback();
    int32_t TweenEndCallbacks() const { return m_EndCallbacks; }
    // The completions run so far (a finished, skipped or killed-after-start sequence runs them).
    int32_t TweensCompleted() const { return m_Completions; }
    void PauseTweens();
    void ResumeTweens();
    // Stops without completing, then runs the end callbacks.
    void SkipTweens();
    // Stops and forgets the sequence (no end callbacks).
    void KillTweens();
    void StopTweens();
    // The end of a staged sequence; during a cutscene it tells the cutscene window (notification 12),
    // whose closing (notification 13) shows the scene again and goes on with the script.
    void OnTweensDone();

    // ---- Progress action (window 54) ----
    // A timed action of the player: window 54 shows the text and a bar over the time; while it runs
    // the player's model shows the unit type's layer settings. Done: the script goes on; cancelled:
    // it ends with an abort report.
    void StartProgressAction(uint8_t unitType, const System::Ref<System::String>& text, float milliseconds);
    void OnProgressWindow(int32_t windowId);
    System::Ref<TimedPromptRecord> GetProgressWindowData() const { return m_ProgressWindowData; }
    int32_t GetProgressWindowId() const { return m_ProgressWindowId; }
    void ClearProgressWindow();
    void CancelProgress();
    void FinishProgress();

    // ---- Cutscenes ----
    void OnWindow52(int32_t windowId);
    void EnterCutsceneMode();
    void LeaveCutsceneMode();
    // The player's actor is within range (at least 2.5 beyond its model's radius) of the point,
    // measured on the ground plane.
    bool IsPlayerNear(float x, float y, float z, float range) const;

    // ---- Reports (main command 18) ----
    void ReportRequest();
    void ReportChoice();
    void ReportKindZero();
    void ReportAbort(uint8_t flag);

    // ---- Between steps ----
    void OnWindowEvent(int32_t windowId, uint8_t action);
    void OnGameEvent(int32_t value);
    void OnEvent(const WindowEvent& e) override { OnWindowEvent(e.windowId, static_cast<uint8_t>(e.action)); }
    void OnEvent(const StateCode& code) override { OnGameEvent(static_cast<int32_t>(code)); }

    EventContext& Context() { return m_Context; }
    EventStepHandlers& Steps() { return *m_Steps; }
    EventConditionRegistry& Conditions() { return *m_Conditions; }

private:
    // Sends the payload written so far; a failed send or a later time-out of the answer frees the
    // runner instead of leaving it waiting for an answer that cannot come.
    void SendReport(uint8_t sub);
    void StartNextRequestOnce();
    void ForgetTweens();

    std::deque<EventScriptRequest> m_Requests;
    EventContext m_Context;
    std::unique_ptr<EventStepHandlers> m_Steps;
    std::unique_ptr<EventConditionRegistry> m_Conditions;
    bool m_CutsceneMode = false;
    std::unordered_map<int32_t, int32_t> m_Locked;
    DeferredBattleStart m_DeferredBattle;
    // The installed sequence player (Game/Battle/Fx); without one the records are only kept.
    std::unique_ptr<IBattleSequencePlayer> m_Player;
    std::vector<BattleAction> m_Tweens;
    std::vector<BattleAction> m_ActionsNow;
    bool m_TweensStarted = false;
    int32_t m_ProgressWindowId = 0;
    System::Ref<Tweening::Tweener> m_ProgressTween;
    System::Ref<TimedPromptRecord> m_ProgressWindowData;
    float m_PadBefore = 0;
    float m_PadAfter = 0;
    int32_t m_EndCallbacks = 0;
    int32_t m_Completions = 0;
    bool m_StartingNext = false;
    bool m_ChainPending = false;
};

// The battle's calls into the scripts (stage sequences, the opening) reach this runner.
void InstallEventScriptsForBattle();
} // namespace Game
