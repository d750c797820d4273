#pragma once
// The chapter stages of server module 5: numbered chapters of stages fought one after the other.
// A stage is entered with (5,11); after its battle (battle kind 13) window 34 offers to go on; a
// completed chapter can be swept whole with (5,12); a chapter's cleared marks can be wiped with a
// reset item. Which stages are cleared, unlocked or done lives in the player's flags: the
// controller holds only the stage last entered.

#include "Game/Foundation/Singleton.h"
#include "Game/Module4/Mod4Sub106Entries.h"
#include "Game/Records/ModuleRecords.h"
#include "Platform/Managed/Dictionary.h"
#include "Platform/Managed/List.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Game
{
struct ActivityRow;

// One stage: the fields of its activity row (kind 10).
class ChapterStage final : public System::Object
{
    ZORVO_CLASS(ChapterStage, System::Object)

public:
    // From a row of kind 10; any other row leaves the stage empty (id 0).
    static System::Ref<ChapterStage> FromRow(const ActivityRow& row);

    int32_t id = 0;
    uint8_t kind = 0;
    uint8_t chapter = 0;
    uint8_t position = 0;
    int32_t nameTextId = 0;
    int32_t text2Id = 0;
    int32_t captionTextId = 0;
    uint16_t modelEffectId = 0;
    int32_t troopId = 0;
    int32_t continueValue = 0;
    uint16_t rewardGroupId = 0;
    uint16_t minLevel = 0;
    uint8_t dailyLimit = 0;
    uint16_t counterId = 0;
    uint8_t requirementKind = 0;
    uint8_t requirementValue = 0;
    uint16_t prerequisiteFlag = 0;
    uint16_t clearedFlag = 0;
    uint16_t doneFlag = 0;
    int32_t lockHintTextId = 0;
    uint16_t unlockFlag = 0;
    uint8_t channel = 0;
    int32_t resetItemId = 0;

    System::Ref<System::String> GetName() const;
    System::Ref<System::String> GetText2() const;
    System::Ref<System::String> GetChapterName() const;
    System::Ref<System::String> GetLockHint() const;
    bool IsUnlocked() const;
    bool MeetsPrerequisite() const;
    bool IsCleared() const;
    bool IsAvailable() const;
    // A formation place after the first holds a role of the requirement's kind and value.
    bool MeetsFormationRequirement() const;
    // The portraits of the troop's members (an empty entry for a name without a sprite).
    System::Ref<System::Array<System::Ref<System::Object>>> GetEnemyIcons() const { return EnemyIconsOf(uint16_t(troopId)); }
    // The icons of a troop's members that have an effect id (window 60's tracks show them alike).
    static System::Ref<System::Array<System::Ref<System::Object>>> EnemyIconsOf(uint16_t troopId);
};

// One chapter: its stages in the order of the chapter id list.
class StageChapter final : public System::Object
{
    ZORVO_CLASS(StageChapter, System::Object)

public:
    static System::Ref<StageChapter> Create(uint8_t number);

    uint8_t number = 0;
    System::Ref<System::List<System::Ref<ChapterStage>>> stages;
    ByteTriple progress{};
    // 51 + number for chapters 1-5, else 0.
    int32_t queryId = 0;

    bool IsUnlocked() const;
    System::Ref<System::String> GetName() const;
    uint16_t GetDoneFlag() const;
    bool IsDone() const;
    bool HasAvailableStage() const;
    System::Ref<ChapterStage> FindByPosition(uint8_t position) const;
    // The first stage not cleared; the last one when all are.
    System::Ref<ChapterStage> FirstUncleared() const;
    void SetAllCleared() const;
    void ClearAll() const;
};

class Mod5Sub11Ctrl final : public Singleton<Mod5Sub11Ctrl>
{
    ZORVO_CLASS(Mod5Sub11Ctrl, Singleton<Mod5Sub11Ctrl>)

public:
    // The module-4 records asked for the chapters' progress.
    static constexpr uint8_t kProgressIds[5] = {52, 53, 54, 55, 56};

    System::Ref<System::Dictionary<uint16_t, System::Ref<StageChapter>>> chapters;
    int32_t resetChapter = 0;
    int32_t resetItem = 0;
    uint8_t currentChapter = 0;
    uint8_t currentPosition = 0;

    // Builds the chapters once and asks for their progress.
    void Init() override;
    void BuildChapters();
    void RequestProgress();
    // The entries' (id, count, limit) are the chapter's (id echo, counter A, counter B).
    void OnProgress(bool ok, const PairEntries& entries);
    const System::Ref<System::Dictionary<uint16_t, System::Ref<StageChapter>>>& GetChapters() const { return chapters; }
    // Null when the number is not a chapter.
    System::Ref<StageChapter> GetChapter(uint16_t number) const;

    void EnterStage(const System::Ref<ChapterStage>& stage);
    static void SweepChapter(uint32_t stageId);
    bool CanContinue() const;
    void Continue();
    // Alias: CheckNotice.
    bool HasAvailableStage() const;
    void AskReset(int32_t resetItemId, int32_t chapter);
    void OnResetCount(bool ok, const System::Ref<System::Array<uint8_t>>& ids);
    void ConfirmReset(int32_t chapter);
    void OnResetDone(bool ok, uint8_t itemId);
    static void RefreshWindow();
};
} // namespace Game
