#include "Game/Records/FeatureRecords.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Text/GameText.h"
#include "Platform/Managed/Exception.h"

namespace Game
{
using namespace System;

GAME_DEFINE_RECORD(BattleStatBlock, "", "BattleStatBlock", GAME_BATTLE_STAT_BLOCK_FIELDS)
GAME_DEFINE_RECORD(BattleUnitEntry, "", "BattleUnitEntry", GAME_BATTLE_UNIT_ENTRY_FIELDS)
GAME_DEFINE_RECORD(SlotUnitEntry, "", "SlotUnitEntry", GAME_SLOT_UNIT_ENTRY_FIELDS)
GAME_DEFINE_RECORD(BattleTeamEntry, "", "BattleTeamEntry", GAME_BATTLE_TEAM_ENTRY_FIELDS)
GAME_DEFINE_RECORD(UnitAttrBlock, "", "UnitAttrBlock", GAME_UNIT_ATTR_BLOCK_FIELDS)
GAME_DEFINE_RECORD(BattleUnitRecord, "", "BattleUnitRecord", GAME_BATTLE_UNIT_RECORD_FIELDS)
GAME_DEFINE_RECORD(TimedEffectHolder, "", "TimedEffectHolder", GAME_TIMED_EFFECT_HOLDER_FIELDS)
GAME_DEFINE_RECORD(OwnedEquipRecord, "", "OwnedEquipRecord", GAME_OWNED_EQUIP_RECORD_FIELDS)
GAME_DEFINE_RECORD(RoleSnapshot, "", "RoleSnapshot", GAME_ROLE_SNAPSHOT_FIELDS)
GAME_DEFINE_RECORD(ChatMessage, "", "ChatMessage", GAME_CHAT_MESSAGE_FIELDS)
GAME_DEFINE_RECORD(RewardTextRecord, "", "RewardTextRecord", GAME_REWARD_TEXT_RECORD_FIELDS)
GAME_DEFINE_RECORD(RewardGroupRecord, "", "RewardGroupRecord", GAME_REWARD_GROUP_RECORD_FIELDS)

void SlotUnitEntry::InitDefaults()
{
    *this = NewRecord<SlotUnitEntry>();
    Slot = 255;
}

void BattleTeamEntry::InitDefaults()
{
    *this = NewRecord<BattleTeamEntry>();
    Side = 255;
}

BattleUnitRecord BattleUnitRecord::Create()
{
    BattleUnitRecord r = NewRecord<BattleUnitRecord>();
    r.Side = 255;
    r.Slot = 255;
    return r;
}

void TimedEffectHolder::Clear() { *this = NewRecord<TimedEffectHolder>(); }

OwnedEquipRecord OwnedEquipRecord::Create()
{
    OwnedEquipRecord r = NewRecord<OwnedEquipRecord>();
    r.Equip.holder = 255;
    return r;
}

RoleSnapshot RoleSnapshot::Create()
{
    RoleSnapshot r = NewRecord<RoleSnapshot>();
    // The equipment entries are left zero.
    r.Equipment = Array<EquipRecord>::New(10);
    return r;
}

ChatMessage ChatMessage::Create()
{
    ChatMessage m = NewRecord<ChatMessage>();
    m.Time = ConfigTables::GetServerTime();
    m.AttachedEquip.holder = 255;
    m.AttachedOwnedEquip = OwnedEquipRecord::Create();
    m.AttachedRole = RoleSnapshot::Create();
    return m;
}

GAME_DEFINE_RECORD(AttachedEffect, "", "AttachedEffect", GAME_ATTACHED_EFFECT_FIELDS)

GAME_DEFINE_CLASS(EffectDisplayInfo)
{
    ZORVO_FIELDS(GAME_EFFECT_DISPLAY_INFO_FIELDS)
}

std::function<EffectDisplayRow(uint16_t id)>& EffectDisplayInfo::DisplayRowSource()
{
    static std::function<EffectDisplayRow(uint16_t)>* source =
        new std::function<EffectDisplayRow(uint16_t)>([](uint16_t id) { return ConfigTables::GetEffectDisplayRow(id); });
    return *source;
}

namespace
{
EffectDisplayRow DisplayRowOf(uint16_t id)
{
    const auto& source = EffectDisplayInfo::DisplayRowSource();
    return source ? source(id) : EffectDisplayRow{};
}
} // namespace

void EffectDisplayInfo::Defaults(int32_t actorId)
{
    ActorId = actorId;
    Visible = 1;
    Name = String::Empty();
    Count = 1;
    Title = String::Empty();
    Scale = 1.0f;
    DurationSeconds = 3.0f;
    FadeSeconds = 0.5f;
    FlagB = 1;
}

void EffectDisplayInfo::TakeDisplayRow(const EffectDisplayRow& row)
{
    BodyKind = row.value3;
    AppearanceByte = row.value2;
    DisplayId = row.id;
    SoundId1 = row.soundId1;
    SoundId2 = row.soundId2;
}

Ref<EffectDisplayInfo> EffectDisplayInfo::CreateEmpty()
{
    Ref<EffectDisplayInfo> info = New<EffectDisplayInfo>();
    info->Reset();
    return info;
}

Ref<EffectDisplayInfo> EffectDisplayInfo::FromDisplayRow(int32_t actorId, uint16_t modelId, const EffectDisplayRow& row)
{
    Ref<EffectDisplayInfo> info = New<EffectDisplayInfo>();
    info->Defaults(actorId);
    info->TakeDisplayRow(row);
    info->ModelId = modelId;
    return info;
}

Ref<EffectDisplayInfo> EffectDisplayInfo::FromIdList(int32_t actorId, const RoleRow& role, int32_t index)
{
    uint16_t displayId = 0;
    const int32_t n = role.appearanceIds ? role.appearanceIds->GetLength() : 0;
    // An empty appearance list shows display row 0 rather than failing.
    if (n > 0)
        displayId = (*role.appearanceIds)[index >= 0 && index < n ? index : 0];
    return FromDisplayRow(actorId, role.value14, DisplayRowOf(displayId));
}

Ref<EffectDisplayInfo> EffectDisplayInfo::FromRow(int32_t actorId, const EffectRow& row)
{
    Ref<EffectDisplayInfo> info = FromDisplayRow(actorId, row.value4, DisplayRowOf(row.displayId));
    info->FloatParam = static_cast<float>(row.value7);
    info->SourceRowId = row.id;
    info->Scale = static_cast<float>(row.scalePercent) * 0.01f;
    info->DurationSeconds = row.durationMs >= 1 ? static_cast<float>(row.durationMs) / 1000.0f : 3.0f;
    info->FadeSeconds = row.fadeMs >= 1 ? static_cast<float>(row.fadeMs) / 1000.0f : 0.5f;
    info->Effect.EffectId = row.value11;
    info->Effect.AttachPoint = row.value15;
    return info;
}

Ref<EffectDisplayInfo> EffectDisplayInfo::FromValues(int32_t actorId, uint8_t bodyFlag, uint8_t visibleFlag)
{
    Ref<EffectDisplayInfo> info = New<EffectDisplayInfo>();
    info->Defaults(actorId);
    info->Visible = visibleFlag;
    info->BodyKind = bodyFlag;
    info->Count = 0;
    info->AppearanceByte = 1;
    info->DisplayId = bodyFlag != 0 ? 6 : 5;
    info->ModelId = bodyFlag != 0 ? 20001 : 10001;
    info->FlagB = 0;
    return info;
}

void EffectDisplayInfo::Reset()
{
    ActorId = 0;
    Byte4 = 0;
    Value6 = 0;
    Value8 = Value12 = 0;
    FloatParam = 0;
    Visible = 0;
    BodyKind = 0;
    SourceRowId = 0;
    Name = String::Empty();
    Count = 0;
    Title = String::Empty();
    Mark = 0;
    Scale = 1.0f;
    DurationSeconds = 0;
    FadeSeconds = 0;
    Copied0 = Copied1 = Copied2 = Copied3 = 0;
    Value2A = Value2B = 0;
    FlagA = FlagB = 0;
    Copied4 = Copied5 = Copied6 = Copied7 = 0;
    Copied8 = 0;
    AppearanceByte = 0;
    DisplayId = 0;
    ModelId = 0;
    ValueI = 0;
    Extra = 0;
    ValueU = 0;
    SoundId1 = SoundId2 = 0;
    Effect = AttachedEffect{};
    Side = 0;
    Kind = 0;
    GroupId = 0;
}

void EffectDisplayInfo::CopyFrom(const Ref<EffectDisplayInfo>& other)
{
    if (!other)
        ThrowNullReferenceException();
#define GAME_EFFECT_DISPLAY_INFO_COPY(type, name, attributes) name = other->name;
    GAME_EFFECT_DISPLAY_INFO_FIELDS(GAME_EFFECT_DISPLAY_INFO_COPY)
#undef GAME_EFFECT_DISPLAY_INFO_COPY
}

bool EffectDisplayInfo::SameAppearance(const Ref<EffectDisplayInfo>& other) const
{
    if (!other)
        ThrowNullReferenceException();
    return AppearanceByte == other->AppearanceByte && DisplayId == other->DisplayId;
}

void SetFormattedText(FormattedEntry& entry, uint32_t value, int32_t textId, uint16_t first, uint16_t second)
{
    const Ref<String> text = GameText::GetText(textId);
    if (!entry.Values || entry.Values->GetLength() < 2)
        ThrowIndexOutOfRangeException();
    (*entry.Values)[1] = value;
    if (!String::IsNullOrEmpty(text))
    {
        try
        {
            entry.Text = GameText::FillWithStrict(text, value, static_cast<int32_t>(entry.Arg2));
        }
        catch (const ManagedException&)
        {
            // A malformed format in the data leaves the previous text.
        }
    }
    entry.Value16 = first;
    entry.Value32 = second;
}
Ref<EffectDisplayInfo> GameUtil::GetEffect11002Info()
{
    static Ref<EffectDisplayInfo>* info = new Ref<EffectDisplayInfo>();
    if (!info->Get())
        *info = EffectDisplayInfo::FromRow(0, ConfigTables::GetEffectRow(11002));
    return *info;
}
} // namespace Game
