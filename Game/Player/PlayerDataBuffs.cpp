// Buff slots, skill pages, stage stars and the walk order's state.
#include "Game/Data/ConfigTables.h"
#include "Game/Player/PlayerData.h"
#include "Platform/Managed/Exception.h"

#include <cstring>

namespace Game
{
using namespace System;

// ---- Buffs ----

void PlayerData::ResetBuffs()
{
    if (!Buffs)
        Buffs = Array<BuffRecord>::New(kBuffSlots);
    for (BuffRecord& b : *Buffs)
        b = NewRecord<BuffRecord>();
}

BuffRecord PlayerData::GetBuff(int32_t slot) const
{
    return Buffs && slot >= 0 && slot < Buffs->GetLength() ? (*Buffs)[slot] : BuffRecord{};
}

void PlayerData::ApplyBuff(uint16_t rowId, int32_t slot)
{
    if (!Buffs || slot < 0 || slot >= Buffs->GetLength())
        ThrowIndexOutOfRangeException();
    BuffRecord& b = (*Buffs)[slot];
    if (rowId == 0)
    {
        // An ended buff clears its row too, so the battle code no longer applies it.
        if (b.Kind == 14)
        {
            b.Loss = 0;
            b.BuffRowId = 0;
        }
        else if (b.Kind == 2)
        {
            b.Gain = 0;
            b.BuffRowId = 0;
        }
        else
            b = NewRecord<BuffRecord>();
        return;
    }
    const BuffDefinition def = Tables().BuffDefinitionOf ? Tables().BuffDefinitionOf(rowId) : BuffDefinition{};
    const EffectSetRow effects = ConfigTables::GetEffectSetRow(def.buffRowId);
    b.BuffRowId = effects.id;
    b.Kind = static_cast<uint8_t>(def.kindByte - 100);
    if (!effects.entries || effects.entries->GetLength() == 0)
        ThrowIndexOutOfRangeException();
    const RoleEffectSlot first = (*effects.entries)[0];
    switch (first.op)
    {
    case 32:
        (first.attr != 0 ? b.Loss : b.Gain) += first.param1;
        break;
    case 33:
    case 35: b.Gain += first.param1; break;
    case 31:
    case 34: break;
    case 36:
    case 37:
    {
        StatBonusSet set = NewRecord<StatBonusSet>();
        if (Tables().AddStatBonus)
            for (const RoleEffectSlot& e : *effects.entries)
                Tables().AddStatBonus(static_cast<uint8_t>(effects.id), e.param1, set);
        (first.op == 36 ? b.BonusA : b.BonusB) = set;
        break;
    }
    default:
        // An unknown effect resets its own slot only.
        b = NewRecord<BuffRecord>();
        break;
    }
}

void PlayerData::CollectBuffsOfKind(uint8_t kind)
{
    if (Buffs)
        for (const BuffRecord& b : *Buffs)
            if (b.Kind == kind)
                BuffWorkList->Add(b);
}

int32_t PlayerData::SumBuffValues(int32_t kind)
{
    BuffWorkList->Clear();
    if (kind != 32)
        return 0;
    CollectBuffsOfKind(2);
    CollectBuffsOfKind(14);
    uint32_t sum = 0;
    for (int32_t i = 0; i < BuffWorkList->Count(); ++i)
        sum += static_cast<uint32_t>((*BuffWorkList)[i].Gain) - static_cast<uint32_t>((*BuffWorkList)[i].Loss);
    return static_cast<int32_t>(sum);
}

// ---- Skill pages ----

void PlayerData::SetSkillPage(int32_t n, const Ref<Array<uint8_t>>& page)
{
    if (n >= 0 && n < kSkillPageCount)
        (*SkillPages)[n] = page;
}

void PlayerData::SetSkillLevel(int32_t n, int32_t position, uint8_t level)
{
    if (n < 0 || n >= kSkillPageCount)
        return;
    const Ref<Array<uint8_t>>& page = (*SkillPages)[n];
    if (page && position >= 0 && position < page->GetLength())
        (*page)[position] = level;
}

Ref<Array<uint8_t>> PlayerData::GetSkillPage(int32_t n) const
{
    return n >= 0 && n < kSkillPageCount ? (*SkillPages)[n] : nullptr;
}

void PlayerData::ClearSkillPages()
{
    for (const Ref<Array<uint8_t>>& page : *SkillPages)
        if (page)
            std::memset(page->Data(), 0, static_cast<size_t>(page->GetLength()));
}

// ---- Stage stars ----

void PlayerData::SetStageStars(uint32_t key, uint8_t stars, uint8_t maximum)
{
    StageStarEntry e;
    e.Stars = stars;
    e.MaxStars = maximum;
    StageStars->set_Item(key, e);
}

void PlayerData::SetStageStarCount(uint32_t key, uint8_t stars) { StageStars->At(key).Stars = stars; }

StageStarEntry PlayerData::GetStageStars(uint32_t key) const
{
    StageStarEntry e{};
    StageStars->TryGetValue(key, e);
    return e;
}

namespace
{
uint8_t StageModeOf(uint32_t key) { return static_cast<uint8_t>(key / 100000); }
int32_t StageChapterOf(uint32_t key) { return static_cast<int32_t>(key / 1000 % 100); }

uint8_t ChapterMaximum(uint32_t key)
{
    PlayerTables& t = PlayerData::Tables();
    const int32_t stages = t.CountChapterStages ? t.CountChapterStages(StageModeOf(key), StageChapterOf(key)) : 0;
    return static_cast<uint8_t>(3 * stages);
}

uint8_t StarsOf(const PlayerData& p, const StageEntry& s, uint32_t& lastCleared)
{
    uint8_t n = 0;
    for (uint16_t flag : s.starFlags)
        n = static_cast<uint8_t>(n + (p.HasFlagB(flag) ? 1 : 0));
    if (p.HasFlagB(s.starFlags[0]))
        lastCleared = s.key;
    return n;
}
} // namespace

void PlayerData::InitStageStars()
{
    if (!Tables().Stages)
        return;
    for (const StageEntry& s : Tables().Stages())
    {
        SetStageStars(s.key, 0, 3);
        const uint32_t chapter = ChapterKeyOf(s.key);
        if (!StageStars->ContainsKey(chapter))
            SetStageStars(chapter, 0, ChapterMaximum(s.key));
    }
}

void PlayerData::ComputeStageStars()
{
    if (!Tables().Stages)
        return;
    // Chapter sums start from zero, so a second pass gives the same totals.
    for (const StageEntry& s : Tables().Stages())
    {
        const uint32_t chapter = ChapterKeyOf(s.key);
        if (s.kind != 4 && StageStars->ContainsKey(chapter))
            SetChapterStarCount(chapter, 0);
    }
    for (const StageEntry& s : Tables().Stages())
    {
        if (s.kind == 4)
            continue;
        const uint8_t n = StarsOf(*this, s, LastClearedStage);
        if (StageStars->ContainsKey(s.key))
            SetStageStarCount(s.key, n);
        else
            SetStageStars(s.key, n, 3);
        const uint32_t chapter = ChapterKeyOf(s.key);
        if (StageStars->ContainsKey(chapter))
            SetChapterStarCount(chapter, static_cast<uint8_t>(GetStageStars(chapter).Stars + n));
        else
            SetStageStars(chapter, n, ChapterMaximum(s.key));
    }
}

void PlayerData::UpdateStageStars()
{
    if (!Tables().Stages)
        return;
    for (const StageEntry& s : Tables().Stages())
    {
        if (s.kind == 4)
            continue;
        const uint8_t old = StageStars->At(s.key).Stars;
        const uint8_t n = StarsOf(*this, s, LastClearedStage);
        if (n == old)
            continue;
        SetStageStarCount(s.key, n);
        const uint32_t chapter = ChapterKeyOf(s.key);
        SetChapterStarCount(chapter, static_cast<uint8_t>(StageStars->At(chapter).Stars + n - old));
    }
}

void PlayerData::ResetStageStars()
{
    if (!StageStars)
        return;
    for (auto entry : *StageStars)
        entry.Value.Stars = 0;
}

// ---- Walk orders ----

void PlayerData::ClearPendingTarget()
{
    PendingTarget.SceneId = 0;
    PendingTarget.X = 0;
    PendingTarget.Z = 0;
    PendingTarget.TargetType = 0;
    PendingTarget.TargetId = 0;
    PendingState = 4;
}

void PlayerData::SetPendingTarget(const WalkTarget& target)
{
    PendingTarget = target;
    PendingState = 3;
}

void PlayerData::SetPendingTargetValues(uint16_t scene, float x, float z, uint8_t type, uint16_t id, uint8_t state)
{
    PendingTarget.SceneId = scene;
    PendingTarget.X = x;
    PendingTarget.Z = z;
    PendingTarget.TargetType = type;
    PendingTarget.TargetId = id;
    PendingState = state;
}

void PlayerData::SetWalkTargetValues(uint16_t scene, float x, float z, uint8_t type, uint16_t id)
{
    Walk.SceneId = scene;
    Walk.X = x;
    Walk.Z = z;
    Walk.TargetType = type;
    Walk.TargetId = id;
}

void PlayerData::ClearWalkTargetIfHere()
{
    if (Walk.SceneId != 0 && Walk.SceneId == CurrentMapId)
        ClearWalkTarget();
    SceneReadyHandled = false;
}

bool PlayerData::IsPendingWalkAllowed() const
{
    const int32_t result = Hooks().LastBattleResult ? Hooks().LastBattleResult() : 0;
    switch (PendingState)
    {
    case 0: return result == 1;
    case 1: return result == 2;
    default: return true;
    }
}

} // namespace Game
