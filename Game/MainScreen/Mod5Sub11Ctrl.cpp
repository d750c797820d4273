#include "Game/MainScreen/Mod5Sub11Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/GameConstants.h"
#include "Game/Data/Rows/ActivityRows.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/MainScreen/Mod19Sub1Ctrl.h"
#include "Game/MainScreen/Win60View.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Module4/Mod4Sub106Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/SceneRules.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "Game/Foundation/ReplySink.h"
#include "Platform/Managed/ClassInfo.h"

namespace Game
{
GAME_DEFINE_CLASS(ChapterStage) {}
GAME_DEFINE_CLASS(StageChapter) {}
GAME_DEFINE_CLASS(Mod5Sub11Ctrl) {}
// Tests start every exchange from a fresh controller, as with the recording ones.
[[maybe_unused]] static const bool gMod5Sub11CtrlReset = (ReplySink::AddSeamReset(&Mod5Sub11Ctrl::Release), true);

namespace
{
constexpr int32_t kChapterDialogAlign = 4;

bool ChapterFlagSet(uint16_t flag) { return PlayerData::Instance()->HasFlag(flag); }
} // namespace

// ---- ChapterStage ----

Ref<ChapterStage> ChapterStage::FromRow(const ActivityRow& row)
{
    Ref<ChapterStage> stage = System::New<ChapterStage>();
    if (row.kind != 10)
        return stage;
    stage->id = row.id;
    stage->kind = row.kind;
    stage->chapter = uint8_t(row.index / 10);
    stage->position = uint8_t(row.index % 10);
    stage->nameTextId = row.nameTextId;
    stage->text2Id = row.text2Id;
    stage->captionTextId = row.captionTextId;
    stage->modelEffectId = row.effectRowId;
    stage->troopId = row.troopId;
    stage->continueValue = row.continueValue;
    stage->rewardGroupId = row.rewardGroupId;
    stage->minLevel = row.minLevel;
    stage->dailyLimit = row.dailyLimit;
    stage->counterId = row.counterId;
    stage->requirementKind = row.requirementKind;
    stage->requirementValue = row.requirementValue;
    stage->prerequisiteFlag = row.prerequisiteFlag;
    stage->clearedFlag = row.clearedFlag;
    stage->doneFlag = row.doneFlag;
    stage->lockHintTextId = row.lockHintTextId;
    stage->unlockFlag = row.unlockFlag;
    stage->channel = row.channel;
    stage->resetItemId = row.resetItemId;
    return stage;
}

Ref<String> ChapterStage::GetName() const { return GameText::GetText(nameTextId); }
Ref<String> ChapterStage::GetText2() const { return GameText::GetText(text2Id); }
Ref<String> ChapterStage::GetChapterName() const { return GameText::GetText(captionTextId); }
Ref<String> ChapterStage::GetLockHint() const { return GameText::GetText(lockHintTextId); }
bool ChapterStage::IsUnlocked() const { return unlockFlag == 0 || ChapterFlagSet(unlockFlag); }
bool ChapterStage::MeetsPrerequisite() const { return prerequisiteFlag == 0 || ChapterFlagSet(prerequisiteFlag); }
bool ChapterStage::IsCleared() const { return ChapterFlagSet(clearedFlag); }

bool ChapterStage::IsAvailable() const
{
    return PlayerData::Instance()->GetLevel() >= minLevel && MeetsPrerequisite() && IsUnlocked() && !IsCleared();
}

bool ChapterStage::MeetsFormationRequirement() const
{
    PlayerData* player = PlayerData::Instance();
    const FormationRecord formation = player->GetFormation(player->GetCurrentFormationIndex());
    if (!formation.Slots.Get())
        return false;
    // The first place is the player's own character: it never counts.
    for (int32_t i = 1; i < formation.Slots->GetLength(); ++i)
    {
        const uint8_t index = (*formation.Slots)[i].RoleIndex;
        if (index == 255)
            continue;
        const RoleRow row = ConfigTables::GetRoleRow(player->GetRole(index).roleId);
        if (GameUtil::RoleRowMatches(row, requirementKind, requirementValue))
            return true;
    }
    return false;
}

Ref<System::Array<Ref<System::Object>>> ChapterStage::EnemyIconsOf(uint16_t troopId)
{
    std::vector<Ref<System::Object>> icons;
    const BattleSetupRow troop = ConfigTables::GetBattleEntryRow(troopId);
    if (troop.slots.Get())
        for (const BattleSetupSlot& member : *troop.slots)
        {
            if (member.marker == 0)
                continue;
            const EffectDisplayRow display = ConfigTables::GetEffectDisplayRow(ConfigTables::GetEffectRow(member.marker).displayId);
            ISpriteSource* sprites = GetSpriteSource();
            icons.push_back(sprites ? sprites->GetSprite(String::Format(GameConstants::kIconFormat, display.iconNumber)) : nullptr);
        }
    Ref<System::Array<Ref<System::Object>>> array = System::Array<Ref<System::Object>>::New(int32_t(icons.size()));
    for (size_t i = 0; i < icons.size(); ++i)
        (*array)[int32_t(i)] = icons[i];
    return array;
}

// ---- StageChapter ----

Ref<StageChapter> StageChapter::Create(uint8_t number)
{
    Ref<StageChapter> chapter = System::New<StageChapter>();
    chapter->number = number;
    chapter->stages = System::List<Ref<ChapterStage>>::New();
    chapter->queryId = number >= 1 && number <= 5 ? 51 + number : 0;
    return chapter;
}

bool StageChapter::IsUnlocked() const { return stages->Count() != 0 && (*stages)[0]->IsUnlocked(); }
Ref<String> StageChapter::GetName() const { return stages->Count() == 0 ? String::Empty() : (*stages)[0]->GetChapterName(); }
uint16_t StageChapter::GetDoneFlag() const { return stages->Count() == 0 ? 0 : (*stages)[stages->Count() - 1]->doneFlag; }

bool StageChapter::IsDone() const
{
    const uint16_t flag = GetDoneFlag();
    return flag != 0 && ChapterFlagSet(flag);
}

bool StageChapter::HasAvailableStage() const
{
    for (const Ref<ChapterStage>& stage : *stages)
        if (stage->IsAvailable())
            return true;
    return false;
}

Ref<ChapterStage> StageChapter::FindByPosition(uint8_t position) const
{
    for (const Ref<ChapterStage>& stage : *stages)
        if (stage->position == position)
            return stage;
    return nullptr;
}

Ref<ChapterStage> StageChapter::FirstUncleared() const
{
    for (const Ref<ChapterStage>& stage : *stages)
        if (!stage->IsCleared())
            return stage;
    return stages->Count() == 0 ? nullptr : (*stages)[stages->Count() - 1];
}

void StageChapter::SetAllCleared() const
{
    for (const Ref<ChapterStage>& stage : *stages)
        PlayerData::Instance()->SetFlag(stage->clearedFlag);
}

void StageChapter::ClearAll() const
{
    for (const Ref<ChapterStage>& stage : *stages)
        PlayerData::Instance()->ClearFlag(stage->clearedFlag);
}

// ---- Mod5Sub11Ctrl ----

void Mod5Sub11Ctrl::Init()
{
    chapters = System::Dictionary<uint16_t, Ref<StageChapter>>::New();
    BuildChapters();
    RequestProgress();
}

void Mod5Sub11Ctrl::BuildChapters()
{
    const Mod19Sub1Ctrl::IdList& ids = Mod19Sub1Ctrl::Instance()->GetChapterIds();
    if (!ids.Get())
        return;
    for (uint32_t id : *ids)
    {
        Ref<ChapterStage> stage = ChapterStage::FromRow(ConfigTables::GetActivityRow(int32_t(id)));
        if (stage->id == 0)
            continue;
        Ref<StageChapter> chapter;
        if (!chapters->TryGetValue(stage->chapter, chapter))
        {
            chapter = StageChapter::Create(stage->chapter);
            chapters->Add(stage->chapter, chapter);
        }
        chapter->stages->Add(stage);
    }
}

void Mod5Sub11Ctrl::RequestProgress()
{
    System::WeakRef<Mod5Sub11Ctrl> weak = Ref<Mod5Sub11Ctrl>(this);
    Mod4Sub106Ctrl::Instance()->QueryList106(std::vector<uint8_t>(std::begin(kProgressIds), std::end(kProgressIds)),
                                             [weak](bool ok, const PairEntries& entries) {
                                                 if (Ref<Mod5Sub11Ctrl> self = weak.Lock())
                                                     self->OnProgress(ok, entries);
                                             });
}

void Mod5Sub11Ctrl::OnProgress(bool ok, const PairEntries& entries)
{
    if (!ok)
        return;
    for (auto entry : *chapters)
    {
        auto found = entries.find(uint8_t(entry.Value->queryId));
        if (entry.Value->queryId != 0 && found != entries.end())
            entry.Value->progress = ByteTriple::Create(found->second.id, found->second.count, found->second.limit);
    }
}

Ref<StageChapter> Mod5Sub11Ctrl::GetChapter(uint16_t number) const
{
    Ref<StageChapter> chapter;
    chapters->TryGetValue(number, chapter);
    return chapter;
}

void Mod5Sub11Ctrl::EnterStage(const Ref<ChapterStage>& stage)
{
    if (!stage.Get())
        return;
    currentChapter = stage->chapter;
    currentPosition = stage->position;
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(uint32_t(stage->id));
    NetManager::SendRequest(5, 11, true);
}

void Mod5Sub11Ctrl::SweepChapter(uint32_t stageId)
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt32(stageId);
    NetManager::SendRequest(5, 12, true);
}

bool Mod5Sub11Ctrl::CanContinue() const
{
    if (currentChapter == 0)
        return false;
    const Ref<StageChapter> chapter = GetChapter(currentChapter);
    const Ref<ChapterStage> stage = chapter.Get() ? chapter->FindByPosition(currentPosition) : nullptr;
    return stage.Get() && stage->continueValue != 0;
}

void Mod5Sub11Ctrl::Continue()
{
    if (CanContinue())
        EnterStage(GetChapter(currentChapter)->FirstUncleared());
}

bool Mod5Sub11Ctrl::HasAvailableStage() const
{
    for (auto entry : *chapters)
        if (entry.Value->HasAvailableStage())
            return true;
    return false;
}

void Mod5Sub11Ctrl::AskReset(int32_t resetItemId, int32_t chapter)
{
    resetItem = resetItemId;
    resetChapter = chapter;
    System::WeakRef<Mod5Sub11Ctrl> weak = Ref<Mod5Sub11Ctrl>(this);
    Mod3Sub30Ctrl::Instance()->QueryOne(
        uint8_t(resetItemId),
        [weak](bool ok, const Ref<System::Array<uint8_t>>& ids) {
            if (Ref<Mod5Sub11Ctrl> self = weak.Lock())
                self->OnResetCount(ok, ids);
        },
        false, 0);
}

void Mod5Sub11Ctrl::OnResetCount(bool ok, const Ref<System::Array<uint8_t>>& ids)
{
    if (!ok || !ids.Get() || ids->GetLength() == 0)
        return;
    const uint32_t count = Mod3Sub30Ctrl::Instance()->GetCountA((*ids)[0]);
    const int32_t chapter = resetChapter;
    GameUtil::ShowDialog3(GameText::GetText(28127), GameText::GetTextWith(28128, count), GameText::GetText(20002),
                          nullptr, GameText::GetText(21557), [chapter] { Mod5Sub11Ctrl::Instance()->ConfirmReset(chapter); },
                          kChapterDialogAlign);
}

void Mod5Sub11Ctrl::ConfirmReset(int32_t chapter)
{
    const uint8_t item = uint8_t(resetItem);
    System::WeakRef<Mod5Sub11Ctrl> weak = Ref<Mod5Sub11Ctrl>(this);
    Mod3Sub30Ctrl::Instance()->UseSimple(
        item,
        [weak, item](bool ok) {
            if (Ref<Mod5Sub11Ctrl> self = weak.Lock())
                self->OnResetDone(ok, item);
        },
        int32_t(uint16_t(chapter)));
}

void Mod5Sub11Ctrl::OnResetDone(bool ok, uint8_t itemId)
{
    if (!ok)
        return;
    if (Ref<StageChapter> chapter = GetChapter(Mod3Sub30Ctrl::Instance()->GetValue(itemId)))
        chapter->ClearAll();
    RefreshWindow();
}

void Mod5Sub11Ctrl::RefreshWindow()
{
    if (!UIManager::IsShown(60))
        return;
    if (Win60View* view = Win60View::Find())
        view->Refresh();
}
} // namespace Game
