#pragma once
// The battle flow: plays a battle round by round on the game clock. It keeps the round number and
// its state (1 entering, 2 opening, 3 playing a round, 4 choosing commands, 5 waiting for the
// server, 6 over), orders the units of a round by speed, lets them act through the battle
// calculation, turns every fight record into its presentation steps and waits for their times,
// detects the end of the battle and plays the ending. Its speed scales every presentation time.

#include "Game/Battle/BattleRecords.h"
#include "Game/Battle/UnitList.h"
#include "Game/Behaviour/GameBehaviour.h"
#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/List.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <functional>
#include <vector>

namespace Game
{
class ActorModel;
class BattleUnit;
class BattleUnitView;

using UnitList = System::Ref<System::List<System::Ref<BattleUnit>>>;

class BattleFlow final : public MonoSingleton<BattleFlow>
{
    ZORVO_CLASS(BattleFlow, MonoSingleton<BattleFlow>)

public:
    enum State : uint8_t
    {
        Idle = 0,
        Entering = 1,
        Opening = 2,
        Playing = 3,
        Choosing = 4,
        WaitingServer = 5,
        Over = 6,
    };
    static constexpr float kChoiceSeconds = 16.0f;
    static constexpr float kEndCountdown = 2.5f;
    static constexpr float kDefaultSpeed = 0.8f;

    void Init() override;
    void Update();

    // ---- State ----
    uint8_t GetRound() const { return round; }
    uint8_t GetTurn() const { return round; }
    uint8_t GetState() const { return state; }
    uint8_t GetPhase() const { return state; }
    uint8_t GetPreviousState() const { return previousState; }
    void SetState(uint8_t value);
    float GetSpeed() const { return speed; }
    float GetInverseSpeed() const { return 1.0f / speed; }
    float GetHalfSpeed() const { return speed * 0.5f; }
    float GetQuarterSpeed() const { return speed * 0.25f; }
    // Refuses 0 or less (and not-a-number); then every unit model's animation speed follows.
    bool SetSpeed(float value);
    bool IsBusy() const { return busy; }
    void SetBusy(bool value) { busy = value; }
    bool IsPaused() const { return paused; }
    void Pause() { paused = true; }
    void Resume() { paused = false; }
    bool IsAuto() const { return autoPlay; }
    void SetAuto(bool value) { autoPlay = value; }
    bool HadCombo() const { return combo; }
    bool IsEffectLayerOn() const { return effectLayer; }
    void SetEffectLayer(bool on) { effectLayer = on; }
    UnitList GetOrderList() const { return orderList; }
    UnitList GetDoneList() const { return doneList; }
    UnitList GetPreemptiveList() const { return preemptive; }
    float GetChoiceTimeLeft() const { return choiceTime; }

    // ---- Collections and resets ----
    void ResetCollections();
    void CreateLists() { ResetCollections(); }
    void ClearLists();
    // Round, both states and the step counter 0, the once-only finish flag cleared.
    void ClearCounters();
    void ResetFlow();
    void ResetSteps();
    void PlayWaveIntro();
    // Resets the round state and starts the rounds (the first round begins with the next update).
    void StartRounds();
    void StartForNewWave();
    // Acts once per battle: the flow stops and the manager's battle ends.
    void Finish();
    void Stop() { Finish(); }

    // ---- Rounds ----
    void PrepareNextTurn();
    void StartNextTurn();
    // The command choice of a round: 16 s, state 4 (unless over).
    void BeginCommandPhase();
    // The round's commands are in: play them (state 3).
    void BeginRoundPlayback();
    void ClearPendingSelection() { pendingSelection = 0; }
    // The defeat of a unit: its view leaves once its action has been shown.
    void QueueUnitDefeat(const System::Ref<ZorvoEngine::GameObject>& model, uint16_t roleId, uint8_t slot);
    int32_t DefeatCount() const { return defeats; }
    // A unit acts at once (an instant action confirmed on the battle window).
    void PlayActionNow(const System::Ref<BattleUnit>& unit);

    // ---- Action order (13.105) ----
    void BuildOrder();
    void InsertByPriority(const System::Ref<BattleUnit>& unit) { InsertByPriorityInto(orderList, unit); }
    static void InsertByPriorityInto(const UnitList& list, const System::Ref<BattleUnit>& unit);
    static bool Beats(const BattleUnit& n, const BattleUnit& l, bool firstMoveSide);
    void FillPreemptive();
    void PruneOrder();
    void MarkFirstActed();
    void MoveInOrder(int32_t from, int32_t to);
    void MarkPosition(int32_t position) { markedPositions.push_back(static_cast<uint8_t>(position)); }
    bool IsPositionFree(uint8_t value) const;
    void ShiftMarkedPositions();

    // ---- Acting (13.106) ----
    bool ActPreemptive();
    void ActNext();
    // The units of the sides that still stand: the result of an ended battle (1, 2 or kept).
    bool CheckBattleOver();
    // Every stored fight record becomes an action sequence of its units' view steps, queued on the
    // sequence player (the last of the batch flagged); the flow is busy until they have played.
    void BuildSequences();
    // The presentation steps of one fight record (owner part and step number, 1-14; at most 14).
    using Steps = InlineList<std::pair<int32_t, int32_t>, 16>;
    static Steps StepList(const sFightInfo& info, bool partnerExists, bool reactorExists);
    // Forgets the queued view sequences; the flow is no longer busy with them.
    void ClearSequences();
    const std::vector<sFightInfo>& FightRecords() const { return fightRecords; }
    // Called once per built record (the trace of the battle tools).
    std::function<void(const sFightInfo&)> onFightRecord;

    // ---- Two pending lists of (unit, byte) and their entry operations ----
    void AddPending1(const System::Ref<BattleUnit>& unit, uint8_t value) { pending1.push_back({unit, value}); }
    void AddPending2(const System::Ref<BattleUnit>& unit, uint8_t value) { pending2.push_back({unit, value}); }
    void RunPendingList1();
    void RunPendingList2();
    // Camera shake presets 1-3: strength, default seconds, second value.
    static bool ShakePreset(int32_t preset, float& strength, float& seconds, float& second);
    void ShakeCamera(int32_t preset, float seconds) { ShakeCamera(preset, false, seconds); }

    // ---- Presentation helpers ----
    // Poses of a whole side: 0 and 1 pose 0 then the standing pose, 4 animation state 4, 6 the
    // arrival pose; other kinds nothing. Units without a live model, leaving or without maximum hit
    // points are left out.
    void PlayPoseForSide(uint8_t side, int32_t kind);
    void ResetPosesForSide(uint8_t side);
    // The walk-in of a side: every eligible unit walks to its place at once, then the routine waits
    // for each of them (slot order) to stop moving.
    System::Ref<System::IEnumerator> CreateWalkInRoutine(uint8_t side, int32_t moveKind);
    // The battle's opening: both sides' units walk in from behind their lines to their places
    // together (the walk-in's eligible units); the routine ends once none of them moves.
    System::Ref<System::IEnumerator> CreateOpeningWalkInRoutine(int32_t moveKind);
    // Text 21741 with the two parties' names as a notice (skipped for an empty opponent name, or
    // for a party member other than the first); clears the opening flag.
    void ShowOpeningNotice();
    // Kinds 1-3 (ShakePreset); a duration of 0 takes the kind's default.
    void ShakeCamera(int32_t kind, bool flag, float seconds);
    // The camera back to the battle position over speed x 0.2 s.
    void ResetCamera();
    // Kind 0 the actor's place, 1 the battlefield's centre, other kinds in front of the target by
    // factor x (actor reach + target radius); with the combo flag side 0 shifts x by -1, side 1 by +1.
    ZorvoEngine::Vector3 GetActionPosition(int32_t kind, int32_t side, const System::Ref<BattleUnitView>& actor,
                                           const System::Ref<BattleUnitView>& target, float factor) const;
    // The hit display of one action over its hit list: every listed unit's view takes the hit (the
    // reaction unless the row's flag 4 is set, a random variation 1-3 as death kind when its flag 5
    // is set, the row's hit effect at effectIndex, the target count and the row's shake kind @48);
    // with showArea the row's area effect (its integer array's element 3: effect id, attach point)
    // plays once at the place its target pattern (@26) gives. Answers the variation drawn.
    int32_t ShowHits(const std::vector<TargetResult>& hits, const BattleActionRow& row, int32_t effectIndex,
                     int32_t targetCount, bool showArea);
    // The place of the area effect for the first hit: the middle place of the target's row (pattern
    // 3) or column (5), the centre place (8), else the target model's own position.
    ZorvoEngine::Vector3 AreaEffectPosition(const TargetResult& first, uint8_t pattern) const;
    // The seconds (at speed 1) of a model's animation chain from its timing row: a change from one
    // animation to a different next one takes the transition's time (key a x 10 + b) when the row
    // has it, every other entry its own time. 0 without a live model or a timing row.
    static float SumAnimationTime(const System::Ref<ActorModel>& model, const System::Ref<System::List<uint8_t>>& ids);
    // The flow's object goes under the battle manager's object (kept where it is in the world).
    void AttachToScene();
    // Entrances and exits queued per view and played together; a view queued again keeps its place
    // and takes the later kind.
    void QueueEntryMove(const System::Ref<BattleUnitView>& view, uint8_t kind);
    void QueueExitMove(const System::Ref<BattleUnitView>& view, uint8_t kind);
    void FlushEntryMoves();
    void FlushExitMoves();
    std::vector<std::pair<System::Ref<BattleUnitView>, uint8_t>> entryMoves;
    std::vector<std::pair<System::Ref<BattleUnitView>, uint8_t>> exitMoves;

    // ---- Stage sequences ----
    // The current wave's script (the stage record's u32 at 28) on the player's model object, started
    // as (source 2, kind 4, unit 0). Runs only while a request is set (taken by the call) or while
    // the flow is entering.
    void RequestStageSequence() { stageSequenceRequest = true; }
    void StartStageSequence();
    // The wave's script, then the queued battle tweens with the callback at their end (at once when
    // none are queued).
    void StartStageSequenceThen(std::function<void()> callback);
    // Under the same rule, starts the script with the given arguments.
    void StartEffectSequence(ZorvoEngine::GameObject* target, int32_t scriptId, int32_t source, uint8_t kind, int32_t unitId);

    // ---- Turn routine (7.145) ----
    void EndTurn();

    // ---- Fields ----
    std::vector<std::function<void()>> pendingCallbacks;
    std::vector<sFightInfo> fightRecords;
    UnitList orderList;
    UnitList doneList;
    UnitList preemptive;
    UnitList assistList; // searched before the done list by the assist and guard searches
    std::vector<uint8_t> markedPositions;
    std::vector<std::pair<System::Ref<BattleUnit>, uint8_t>> pending1;
    std::vector<std::pair<System::Ref<BattleUnit>, uint8_t>> pending2;
    System::Boolean opening;
    System::Boolean actionsBegun;
    System::Boolean effectLayer;
    System::Boolean busy;
    System::Boolean finished;
    System::Boolean ending;
    System::Boolean combo;
    System::Boolean paused;
    System::Boolean autoPlay;
    System::Boolean callbackPending;
    System::Boolean secondEndFlag;
    System::Boolean isKind11;
    System::Boolean roundsStarted;
    System::Boolean stageSequenceRequest;
    float endCountdown;
    float speed;
    float choiceTime;
    float partnerStrikeTime;
    uint8_t round;
    uint8_t state;
    uint8_t previousState;
    uint16_t stepCounter;
    uint8_t pendingSelection;
    int32_t defeats;

    // The flow as it is made: its state, lists and counters cleared, auto play off at the default
    // speed (the return to the login screen; tests start from it too).
    void ResetAccount();
    void ResetForTests();

private:
    void ActUnit(const System::Ref<BattleUnit>& unit, bool fromOrder);
    void UpdateEnding(float dt);
    void UpdateChoice(float dt);
    void EnsureLists();
};
} // namespace Game
