#pragma once
// The battle manager: two sides of nine formation places of battle units, the queued formations of
// each side, the enemy waves, the per-side hit-point sums and alive counts, the turn order of the
// player's own units, the commands of each round, the battle's least duration, result and end
// reason, the side settings chosen by the setting rules and the running battle routine. The module-5
// replies, the battle flow and calculation, the event scripts and the battle window reach it through
// Instance().

#include "Game/Battle/BattleRecords.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Behaviour/GameBehaviour.h"
#include "Game/MainScreen/BattleWindow.h"
#include "Game/Scene/EffectData.h"
#include "Game/UI/Hub/EventHub.h"
#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/List.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <array>
#include <functional>
#include <vector>

namespace ZorvoEngine
{
class GameObject;
class Transform;
}

namespace Game
{
class BattleUnit;
class BattleUnitView;
class BattleStage;
class UnitSpawner;
class SpawnedUnit;
class EffectDisplayInfo;

using Formation = System::Ref<System::Array<System::Ref<BattleUnit>>>;
using CommandList = System::Ref<System::List<BattleCommand>>;

// The map-event channel (13) carries an integer kind; the request channel (8) a kind and an array.
class BattleScene final : public MonoSingleton<BattleScene>,
                          public IEventListener<BattleCode>,
                          public IEventListener<NavigationRequest>
{
    ZORVO_CLASS(BattleScene, MonoSingleton<BattleScene>)

public:
    // ---- Fields (13.240) ----
    System::Boolean busy;
    System::Boolean running;
    System::Boolean windowFlag;
    System::Boolean abortFlag;
    float minDuration;
    int32_t pendingModels;
    int32_t turnCursor;
    int32_t ownFirst;
    int32_t ownLast;
    int32_t stageId;
    System::Ref<System::String> titleText;
    System::Ref<System::String> opponentName;
    float startTime; // the game clock's real time when the battle clock started
    ZorvoEngine::Vector3 cameraBase;
    ZorvoEngine::Vector2 bannerFrom;
    ZorvoEngine::Vector2 bannerTo;
    ZorvoEngine::Vector3 modelOffset;
    System::Ref<System::Dictionary<uint8_t, CommandList>> roundCommands;
    System::Ref<System::List<int32_t>> effectSlots;
    System::Ref<System::List<BattleWaveRow>> waves;
    System::Ref<System::List<Formation>> enemyFormations;
    System::Ref<System::List<Formation>> ownFormations;
    System::Ref<System::List<SettingRule>> enemyRules;
    System::Ref<System::List<SettingRule>> ownRules;
    System::Ref<System::List<System::Ref<ZorvoEngine::GameObject>>> summonObjects;
    System::Ref<UnitSpawner> modelSpawner;
    System::Ref<UnitSpawner> effectSpawner;
    std::array<uint8_t, 2> aliveCount;
    std::array<int32_t, 2> sideMaxHp;
    std::array<int32_t, 2> sideHp;
    // The formation places, read as units[side][slot]; written through Set alone, so that what is
    // worked out from the places (the serial index) knows when they change.
    class UnitGrid
    {
    public:
        const System::Ref<BattleUnit>* operator[](size_t side) const { return m_Units[side]; }
        void Set(int32_t side, int32_t slot, const System::Ref<BattleUnit>& unit);
        void Swap(int32_t side, int32_t a, int32_t b);
        uint32_t Writes() const { return m_Writes; }

    private:
        System::Ref<BattleUnit> m_Units[2][9];
        uint32_t m_Writes = 0;
    };
    UnitGrid units;
    CoroutineHandle battleRoutine;
    BattleSideSetting enemySetting;
    BattleSideSetting ownSetting;
    System::Boolean localBattle;
    System::Boolean resultShown;
    System::Boolean playerIsSideOne;
    System::Boolean commandsSent;
    System::Boolean endPending; // IsKind3
    uint8_t waveCount;
    uint8_t waveIndex;
    uint8_t captureTries;
    int32_t nextUnitSerial;
    int32_t selectedSerial;
    std::array<int32_t, 6> turnOrder;
    int32_t stageIdShown;
    float loadProgress;
    // The shared stage (StartupState::loadStage) before a battle set it to 10 while entering.
    uint8_t stageBeforeBattle;
    System::Ref<System::String> resultText;
    uint8_t result; // 1 side 0 won, 2 side 1 won, 3 none
    int32_t battleKind;
    int32_t endReason; // 0 none, 2 time limit
    BattleSwitches switches;
    CommandSelection selection;
    System::Ref<BattleStage> sceneSlots;
    std::function<void()> endCallback;
    System::Boolean watchMode; // IsReplay: set by 5:52
    System::Boolean noEarlyExit;
    System::Boolean firstMoveSide; // 0: side 0 moves first among equal units
    System::Boolean arrivalEffect;
    // Set while the battle window is to leave the chat window closed when it shows.
    uint8_t chatSuppressFlag = 0;
    // The battlefield's two marker effects (4036 at (0, 0, 5), 4037 at (0, 0, -5)), made on demand.
    System::Ref<EffectData> markerA;
    System::Ref<EffectData> markerB;
    void ShowMarkers();
    void HideMarkers();
    // The battlefield's centre: the stage's position once loaded, else the camera base.
    ZorvoEngine::Vector3 GetCentrePosition() const;

    // ---- Engine messages and listeners ----
    void Awake();
    void Init() override;
    void OnDestroy();
    void OnEvent(const BattleCode& kind) override;          // the map-event channel
    void OnEvent(const NavigationRequest& request) override; // the request channel
    void OnMapEvent(int32_t kind);
    void OnRequestEvent(const NavigationRequest& request);

    // ---- Queries (13.240, 13.101) ----
    bool IsRunning() const { return running; }
    bool GetBusyFlag() const { return busy; }
    void ClearBusy() { busy = false; }
    void ClearBusyFlag() { ClearBusy(); }
    bool GetWindowFlag() const { return windowFlag; }
    uint8_t GetChatSuppressFlag() const { return chatSuppressFlag; }
    bool IsWon() const { return result == 1; }
    // The battle window while it is set up, else null.
    BattleWindow* GetBattleWindow() { return BattleWindow::Find(); }
    System::Ref<System::String> GetTitleText() const { return titleText; }
    void SetTitleText(const System::Ref<System::String>& text) { titleText = text; }
    System::Ref<System::String> GetOpponentName() const { return opponentName; }
    void SetOpponentName(const System::Ref<System::String>& name) { opponentName = name; }
    int32_t GetTurnCursor() const { return turnCursor; }
    // ownFirst 0, ownLast 1.
    void ResetOwnRange();
    System::Ref<System::Dictionary<uint8_t, CommandList>> GetCommandMap() const { return roundCommands; }
    System::Ref<System::Dictionary<uint8_t, CommandList>> GetTurnScripts() const { return roundCommands; }
    void ClearCommands();
    // units[side, slot]; null for a side other than 0 and 1 or a slot above 8.
    const System::Ref<BattleUnit>& GetUnitAt(uint8_t side, uint8_t slot) const;
    const System::Ref<BattleUnit>& GetUnitBySerial(int32_t serial) const;
    const System::Ref<BattleUnit>& FindUnitByIndex(int32_t serial) const;
    // A new array of the nine units of a side (null for a side other than 0 and 1).
    System::Ref<System::Array<System::Ref<BattleUnit>>> GetSideUnits(uint8_t side) const;
    System::Ref<System::List<System::Ref<BattleUnit>>> GetPresentUnits(uint8_t side) const;
    bool IsOwnSetting251() const { return ownSetting.id == 251; }
    static bool IsValidSlot(uint8_t slot) { return slot < 9; }
    System::Ref<BattleUnit> GetFirstMarkedUnit() const;
    void SwapSlots(uint8_t side, uint8_t a, uint8_t b);
    BattleSideSetting GetEnemySetting() const { return enemySetting; }
    BattleSideSetting GetOwnSetting() const { return ownSetting; }
    BattleSideSetting GetSideSetting(uint8_t side) const { return side != 0 ? enemySetting : ownSetting; }
    BattleSideSetting GetSideRecord(uint8_t side) const { return GetSideSetting(side); }
    // The wave row of number n (1-based), all zero when there is none.
    BattleWaveRow GetWave(int32_t n) const;
    BattleWaveRow GetStageRecord(int32_t n) const { return GetWave(n); }
    ZorvoEngine::Vector3 GetUnitPosition(uint8_t side, uint8_t slot) const;
    ZorvoEngine::Vector3 GetUnitScreenPoint(uint8_t side, uint8_t slot) const;
    ZorvoEngine::Vector3 GetUnitTransformPosition(const System::Ref<BattleUnitView>& view) const;
    static ZorvoEngine::Vector3 WorldToCanvasPoint(const System::Ref<ZorvoEngine::Transform>& transform);
    static ZorvoEngine::Vector3 ViewportToCanvas(ZorvoEngine::Vector3 viewport);

    // ---- Life cycle (13.240) ----
    void PrepareBattle();
    void StartBattle();
    void ResetBattle();
    void LeaveBattle();
    void StopRoutine();
    void ResetClock();
    void AddTime(float seconds);
    void HandleBattleEnd();
    // The end once the flow reached its state 6: the result is reported or the local finish runs.
    void FinishEndedBattle();
    void AfterRoundShown();
    void ReturnToChoice();
    void SetEndCallback(std::function<void()> callback);
    void ClearEndCallback();
    void InvokeEndCallback();
    // The battle routine (an enumerator, started by StartBattle).
    System::Ref<System::IEnumerator> CreateBattleRoutine();
    static void PrepareHomeWindowsForBattle();

    // ---- Requests and commands (13.241) ----
    void RequestStage(int32_t id);
    // Caption 21005, (5,3) with the player's id, the connection waiting for the answer.
    void RequestPlayerBattle(uint32_t playerId);
    // The player card's challenge.
    void RequestChallenge(uint32_t playerId) { RequestPlayerBattle(playerId); }
    void RequestSceneBattle(uint16_t objectId);
    void RequestTestBattle(uint16_t id);
    void RecordCommand(uint8_t side, uint8_t slot, uint16_t actionId, const System::Ref<BattleUnit>& target);
    void QueueCommand(uint8_t side, uint8_t slot, uint16_t actionId, const System::Ref<BattleUnit>& target)
    {
        RecordCommand(side, slot, actionId, target);
    }
    void SendRoundCommands();
    bool CheckTimeLimit();
    void SendResult();
    void SendElapsedTime();
    void SetMapTitle();
    void SetMapTitleForRequest();
    // The wire side of a local side: s + 1, or swapped when the player is not side one.
    uint8_t WireSide(uint8_t side) const;
    // The local side of a wire side 1 or 2 (8-bit arithmetic; callers drop sides above 1).
    uint8_t LocalSide(uint8_t wireSide) const;

    // ---- Formations (13.242) ----
    void FillOwnFormation(int32_t scale);
    void ApplyRoleBonuses(uint16_t bonusId, uint8_t side, uint8_t slot, BattleUnit& unit);
    void FillFormationFromFight(const System::Ref<System::Array<PartyRecord>>& groups);
    void FillFormationFromRows(uint8_t side, const std::vector<uint16_t>& rowIds);
    void QueueFormation(bool enemy, const Formation& units);
    void AddWave(const BattleWaveRow& row);
    void StartLocalBattle(const BattleSwitches& switches, uint8_t playerSlot, uint8_t partnerSlot, uint16_t ownRowId,
                          const std::vector<uint16_t>& enemyRowIds);
    void ClearFormations();
    void ResetSide(uint8_t side);
    uint8_t FindFreeSlot(uint8_t side, uint8_t start) const;
    void SummonIntoSlot(uint8_t side, int32_t objectKey, uint8_t startPlusOne, uint8_t appearKind, int32_t extra);
    System::Ref<ZorvoEngine::GameObject> TakeSummonObject(int32_t key);
    // Nine units as BattleUnit::New makes them (some made before and held by nothing else since).
    static Formation NewFormation();

    // ---- Settings, waves, counts (13.243) ----
    void SelectWaveRules();
    void ResetSettings();
    void ChooseEnemySetting();
    void ChooseOwnSetting();
    void ChooseSettings(uint8_t side, const System::Ref<System::List<SettingRule>>& rules);
    bool RuleConditionHolds(uint8_t side, const RuleCondition& condition) const;
    // The names of side A and side B: the texts of the current wave row's two name ids, 21713 and
    // 21714 where the row gives 0.
    System::Ref<System::String> GetWaveTitle() const;
    System::Ref<System::String> GetWaveSubtitle() const;
    void ContinueOrFinish();
    void NextWave();
    void LoadFormation(uint8_t side);
    void AddSideMaxHp(uint8_t side, bool add, int64_t n);
    void AddSideHp(uint8_t side, bool add, int64_t n);
    void AddAliveCount(uint8_t side, bool add, uint8_t n);
    void CountAlive(uint8_t side);
    void RecountSides(uint8_t side);

    // ---- Turns and commands (13.244) ----
    void NextTurn();
    void PrevTurn();
    void SelectUnitOnWindow(const System::Ref<BattleUnit>& unit);
    bool PreviewAction(const CommandSelection& chosen);
    void ConfirmAction(int32_t serial);
    void ResetUnitViews();
    void ShowRoundStart();
    void UpdateBattleControls();
    void EndBattle(uint8_t battleResult, int32_t reason);
    bool RemoveUnit(uint8_t side, uint16_t unitKey, uint8_t kind);
    void PlayEntryTurn();

    // ---- Models and effects (13.245) ----
    // A battle model strikes through an action player of its own (added once).
    static void AddActionPlayer(const System::Ref<ZorvoEngine::GameObject>& model);
    void SpawnUnitModel(const System::Ref<BattleUnit>& unit);
    // The display a unit's model is built from (named side x 10 + slot): its effect row's when the
    // record names one, else its display row's with the record's second model number and layer.
    static System::Ref<EffectDisplayInfo> BuildUnitDisplayInfo(const BattleUnit& unit);
    void OnUnitModelSpawned(const System::Ref<SpawnedUnit>& spawned);
    void PlaceUnitModel(const System::Ref<System::String>& name, const System::Ref<ZorvoEngine::GameObject>& model,
                        const System::Ref<ZorvoEngine::Transform>& anchor);
    void OnSummonObjectSpawned(const System::Ref<SpawnedUnit>& spawned);
    void ReleaseSummonObjects();
    void SetUnitSkill(uint8_t side, uint8_t slot, uint8_t index, uint16_t actionId, int32_t value);
    // The effect's display spawned for the owner (kept with the battle's summon objects, released
    // with them); false when the effect row has no display.
    bool PlayUnitEffect(int32_t owner, uint16_t effectId);
    void AddStatusToUnit(uint16_t statusId, uint16_t value, uint8_t side, uint8_t slot);
    // Effect effectId (kind 1 or 2) at the anchor of [side, slot]: placed at the anchor's position +
    // offset with its Euler angles + angles. Null when the id is 0 or the anchor is gone.
    System::Ref<EffectData> PlaySlotEffect(uint8_t side, uint8_t slot, int32_t kind, uint16_t effectId,
                                                        ZorvoEngine::Vector3 offset, ZorvoEngine::Vector3 angles);
    // The unit at [side, slot] takes the display of effect effectId (its record's model, variant and
    // effect id, and value in its 32-bit field at 12); its model is spawned again. False without a unit.
    bool ChangeUnitModel(uint8_t side, uint8_t slot, uint16_t effectId, int32_t value);
    void RefreshUnitModels();
    System::Ref<System::List<int32_t>> FindSlotsByUnitKey(uint8_t side, uint16_t key);
    System::Ref<System::List<int32_t>> FindSlotsByUnitId(uint8_t side, uint16_t unitId);

    // ---- Turn clock (7.145) ----
    void StartTurnClock();
    void AddTurnTime(float seconds) { turnTime += seconds; }
    float GetTurnTime() const { return turnTime; }
    void ApplyUnitAnimSpeed();
    float turnTime = 0;
    float turnStart = 0;

    // Tests: everything back to a fresh manager (the units kept as objects, emptied).
    // The scene as it is made: the battle reset and every value a battle leaves for the next one
    // cleared (the return to the login screen; tests start from it too).
    void ResetAccount();
    void ResetForTests();

private:
    void EnsureSetUp();
    // The steps of the battle routine between its waits.
    void SpawnQueuedModels();
    void EnterLoadedBattle();
    bool m_Listening = false;
    void StopListening();
    // Units that formations were made of, used again once nothing else holds them.
    static constexpr size_t kUnitsKept = 64;
    std::vector<System::Ref<BattleUnit>> m_FormationUnits;
    size_t m_NextFormationUnit = 0;
    System::Ref<BattleUnit> TakeFormationUnit();
    // The first place (side * 9 + slot) holding each serial below kSerialsIndexed (kNoPlace: none),
    // kept while no place and no unit's serial has changed.
    static constexpr int32_t kSerialsIndexed = 64;
    static constexpr uint8_t kNoPlace = 0xFF;
    mutable std::array<uint8_t, kSerialsIndexed> m_SerialPlaces{};
    mutable bool m_SerialIndexBuilt = false;
    mutable uint32_t m_SerialIndexWrites = 0;
    mutable uint32_t m_SerialIndexChanges = 0;
};
} // namespace Game
