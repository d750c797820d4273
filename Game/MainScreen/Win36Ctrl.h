#pragma once
// The stage campaign of server module 6: chapters of numbered stages at several difficulties, three
// stars per stage, a chest per chapter difficulty, an attempt limit per stage and sweeps (runs of a
// three-star stage the server settles without a battle). The controller remembers the stage the
// stage detail window shows, answers the campaign's rule questions, runs the checks in front of a
// fight or a sweep, sends the sweep (6,9) and stage choice (6,5) requests and offers the dialogs
// that lead elsewhere when a check fails.

#include "Game/Foundation/Singleton.h"
#include "Game/UI/Hub/EventHub.h"

#include <cstdint>

namespace Game
{
struct StageRow;

class Win36Ctrl final : public Singleton<Win36Ctrl>
{
    ZORVO_CLASS(Win36Ctrl, Singleton<Win36Ctrl>)

public:
    static constexpr uint32_t kFirstStageKey = 101011;

    // part x 100000 + chapter x 1000 + stage x 10 + difficulty; stage 0 is the chapter itself.
    static uint32_t MakeStageKey(uint8_t part, uint8_t chapter, uint8_t stage, uint8_t difficulty)
    {
        return uint32_t(part) * 100000u + uint32_t(chapter) * 1000u + uint32_t(stage) * 10u + difficulty;
    }
    // part x 100 + chapter: the key of a chapter's chest row.
    static uint32_t MakeChapterKey(uint8_t part, uint8_t chapter) { return uint32_t(part) * 100u + chapter; }

    int32_t selectedStage = 0;
    int32_t GetSelectedStage() const { return selectedStage; }
    void SetSelectedStage(int32_t key) { selectedStage = key; }
    // Alias: the per-account reset.
    void ClearSelectedStage() { selectedStage = 0; }

    // ---- Rules (tables and player data only) ----
    // A key the stage table does not hold is logged and answers false.
    static bool HasStageRow(uint32_t key);
    // The stage is cleared: its first star flag is set.
    static bool CheckRowRequirement(uint32_t key);
    // Alias: IsAvailable.
    static bool IsStageUnlocked(uint32_t key);
    static bool HasThreeStars(const StageRow& row);
    static bool CanSweep(const StageRow& row);
    static bool HasEnergyFor(const StageRow& row);
    static int32_t GetSweepCount(const StageRow& row, int32_t requested);
    // Whether a sweep's tap can only say why it does not run (no three stars; the repeated sweep not
    // yet allowed), rather than sweep or offer what it lacks (energy, attempts): such a button is
    // drawn as refusing.
    static bool SweepOnlySaysWhy(const StageRow& row, int32_t remaining, bool repeated);
    // A chapter difficulty whose stars are all won and whose chest is not claimed. Alias: HasBadge.
    static bool HasClaimableChest();
    static bool IsPositive(int32_t n) { return n > 0; }

    // ---- Actions ----
    void SweepRepeated(const StageRow& row, int32_t requested);
    void SweepOnce(const StageRow& row, int32_t remaining);
    bool CheckCanFight(const StageRow& row, int32_t remaining);
    static void SendSweep(const StageRow& row, uint8_t count);
    static void SendStageChoice(uint32_t key, uint8_t choice);
    static void RefreshStageWindows();
    static void AddStageListener(IEventListener<uint16_t>* listener);
    static void RemoveStageListener(IEventListener<uint16_t>* listener);
    static void ShowBagFullDialog();
    static void OnSweepLockedButton(int32_t button);
    static void OpenWindow18();
    static void OpenWindow71();

private:
    // The checks shared by the fight and the sweeps: energy, attempts left (else the purchase), bag.
    bool PassesRunChecks(const StageRow& row, int32_t remaining);
};
} // namespace Game
