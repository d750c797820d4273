#include "Game/Records/FeatureRecords.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Text/GameText.h"
#include "Platform/Managed/Exception.h"

namespace Game
{
using namespace System;

GAME_DEFINE_RECORD(UnitAttrBlock, "", "UnitAttrBlock", GAME_UNIT_ATTR_BLOCK_FIELDS)
GAME_DEFINE_RECORD(BattleUnitRecord, "", "BattleUnitRecord", GAME_BATTLE_UNIT_RECORD_FIELDS)
GAME_DEFINE_RECORD(TimedEffectHolder, "", "TimedEffectHolder", GAME_TIMED_EFFECT_HOLDER_FIELDS)
GAME_DEFINE_RECORD(OwnedEquipRecord, "", "OwnedEquipRecord", GAME_OWNED_EQUIP_RECORD_FIELDS)
GAME_DEFINE_RECORD(RoleSnapshot, "", "RoleSnapshot", GAME_ROLE_SNAPSHOT_FIELDS)
GAME_DEFINE_RECORD(ChatMessage, "", "ChatMessage", GAME_CHAT_MESSAGE_FIELDS)
GAME_DEFINE_RECORD(RewardTextRecord, "", "RewardTextRecord", GAME_REWARD_TEXT_RECORD_FIELDS)
GAME_DEFINE_RECORD(RewardGroupRecord, "", "RewardGroupRecord", GAME_REWARD_GROUP_RECORD_FIELDS)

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
            entry.Text = String::Format(text, value, static_cast<int32_t>(entry.Arg2));
        }
        catch (const ManagedException&)
        {
            // A malformed format in the data leaves the previous text.
        }
    }
    entry.Value16 = first;
    entry.Value32 = second;
}
} // namespace Game
