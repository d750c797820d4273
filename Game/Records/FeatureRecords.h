#pragma once
// Records that hold the role, equipment, attribute and table records of the data rows: battle units
// with their attributes, owned equipment, role snapshots, chat messages and reward records.

#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Records/ModuleRecords.h"
#include "Game/Records/PlayerRecords.h"

#include <functional>

namespace Game
{
// A battle unit's stat values 6 to 28 (50 bytes on the wire, 52 in memory).
#define GAME_BATTLE_STAT_BLOCK_FIELDS(F)                                                         \
    F(uint32_t, Stat6, Public) F(uint32_t, Stat7, Public) F(uint16_t, Stat8, Public)              \
    F(uint32_t, Stat9, Public) F(uint32_t, Stat10, Public) F(uint16_t, Stat11, Public)            \
    F(uint16_t, Stat12, Public) F(uint16_t, Stat13, Public) F(uint8_t, Stat14, Public)            \
    F(uint8_t, Stat15, Public) F(uint16_t, Stat16, Public) F(uint16_t, Stat17, Public)            \
    F(uint16_t, Stat18, Public) F(uint16_t, Stat19, Public) F(uint16_t, Stat20, Public)           \
    F(uint16_t, Stat21, Public) F(uint16_t, Stat22, Public) F(uint16_t, Stat23, Public)           \
    F(uint16_t, Stat24, Public) F(uint16_t, Stat25, Public) F(uint16_t, Stat26, Public)           \
    F(uint8_t, Stat27, Public) F(uint8_t, Stat28, Public)
GAME_DECLARE_RECORD(BattleStatBlock, GAME_BATTLE_STAT_BLOCK_FIELDS);
using RoleAttributeBlock = BattleStatBlock;

using RewardGroup = RewardGroupRow;

// The attributes of a battle unit (56 bytes).
#define GAME_UNIT_ATTR_BLOCK_FIELDS(F)                                                           \
    F(uint16_t, OrderKey, Public)                                                                \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint8_t, Value3, Public)                                                                   \
    F(RoleAttributeBlock, Attributes, Public)
GAME_DECLARE_RECORD(UnitAttrBlock, GAME_UNIT_ATTR_BLOCK_FIELDS);

// A battle unit as its battle place holds it (176 bytes).
#define GAME_BATTLE_UNIT_RECORD_FIELDS(F)                                                        \
    F(uint8_t, Side, Public)                                                                     \
    F(uint8_t, Slot, Public)                                                                     \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint16_t, DisplayId, Public)                                                               \
    F(uint16_t, ModelId, Public)                                                                 \
    F(uint16_t, Value8, Public)                                                                  \
    F(uint16_t, Tag, Public)                                                                     \
    F(uint16_t, RoleId, Public)                                                                  \
    F(int32_t, Value16, Public)                                                                  \
    F(int32_t, Value20, Public)                                                                  \
    F(System::Ref<System::String>, Name, Public)                                                 \
    F(uint8_t, Flag32, Public)                                                                   \
    F(uint8_t, Flag33, Public)                                                                   \
    F(uint8_t, Flag34, Public)                                                                   \
    F(uint8_t, Flag35, Public)                                                                   \
    F(uint8_t, Value36, Public)                                                                  \
    F(UnitAttrBlock, Attributes, Public)                                                         \
    F(UnitStateBlock, State, Public)
struct BattleUnitRecord
{
    GAME_RECORD(BattleUnitRecord, GAME_BATTLE_UNIT_RECORD_FIELDS)
    // Side and slot 255: it matches no battle place.
    static BattleUnitRecord Create();
    bool HasTag() const { return Tag != 0; }
};

// A timed effect row with its values (48 bytes).
#define GAME_TIMED_EFFECT_HOLDER_FIELDS(F)                                                       \
    F(ActorEffectRow, Row, Public)                                                               \
    F(int64_t, Value32, Public)                                                                  \
    F(int32_t, Value40, Public)                                                                  \
    F(int32_t, Value44, Public)
struct TimedEffectHolder
{
    GAME_RECORD(TimedEffectHolder, GAME_TIMED_EFFECT_HOLDER_FIELDS)
    void Clear();
};

// A piece of equipment with its owner values (72 bytes).
#define GAME_OWNED_EQUIP_RECORD_FIELDS(F)                                                        \
    F(uint32_t, Value0, Public)                                                                  \
    F(EquipRecord, Equip, Public)                                                                \
    F(int32_t, Value56, Public)                                                                  \
    F(int32_t, Value60, Public)                                                                  \
    F(int64_t, Value64, Public)
struct OwnedEquipRecord
{
    GAME_RECORD(OwnedEquipRecord, GAME_OWNED_EQUIP_RECORD_FIELDS)
    static OwnedEquipRecord Create();
};
// A listing of window 74 (and the item part of a chat message).
using ItemListing = OwnedEquipRecord;

// A role with its detail and equipment (176 bytes).
#define GAME_ROLE_SNAPSHOT_FIELDS(F)                                                             \
    F(RoleRecord, Role, Public)                                                                  \
    F(RoleDetailRecord, Detail, Public)                                                          \
    F(System::Ref<System::Array<EquipRecord>>, Equipment, Public | FixedSize(10))
struct RoleSnapshot
{
    GAME_RECORD(RoleSnapshot, GAME_ROLE_SNAPSHOT_FIELDS)
    static RoleSnapshot Create();
};

// A chat message (in memory only).
#define GAME_CHAT_MESSAGE_FIELDS(F)                                                              \
    F(uint8_t, Channel, Public)                                                                  \
    F(PlayerBrief, Sender, Public)                                                               \
    F(PlayerBrief, Receiver, Public)                                                             \
    F(uint8_t, ContentKind, Public)                                                              \
    F(System::Ref<System::String>, Text, Public)                                                 \
    F(int32_t, AttachedNumber, Public)                                                           \
    F(int64_t, Value144, Public)                                                                 \
    F(System::Ref<System::String>, ExtraText, Public)                                            \
    F(int32_t, FromId, Public)                                                                   \
    F(int32_t, ToId, Public)                                                                     \
    F(System::DateTime, Time, Public)                                                            \
    F(EquipRecord, AttachedEquip, Public)                                                        \
    F(OwnedEquipRecord, AttachedOwnedEquip, Public)                                              \
    F(RoleSnapshot, AttachedRole, Public)                                                        \
    F(int32_t, AttachedValue, Public)                                                            \
    F(uint8_t, ExtraFlag, Public)                                                                \
    F(uint8_t, AttachedByte, Public)
struct ChatMessage
{
    GAME_RECORD(ChatMessage, GAME_CHAT_MESSAGE_FIELDS)
    // Defaults with the current server time.
    static ChatMessage Create();
    // The channel as stored: 4 and 5 are swapped.
    static uint8_t StoredChannel(uint8_t received) { return received == 4 ? 5 : received == 5 ? 4 : received; }
};

// Four rewards with three texts (48 bytes).
#define GAME_REWARD_TEXT_RECORD_FIELDS(F)                                                        \
    F(uint8_t, Value0, Public)                                                                   \
    F(System::Ref<System::Array<RewardEntry>>, Rewards, Public | FixedSize(4))                   \
    F(System::Ref<System::String>, Text, Public)                                                 \
    F(System::Ref<System::String>, Text2, Public)                                                \
    F(System::Ref<System::String>, Text3, Public)                                                \
    F(uint8_t, Value40, Public)
GAME_DECLARE_RECORD(RewardTextRecord, GAME_REWARD_TEXT_RECORD_FIELDS);

// Two numbers and a reward group (24 bytes).
#define GAME_REWARD_GROUP_RECORD_FIELDS(F)                                                       \
    F(int32_t, Value0, Public)                                                                   \
    F(int32_t, Value4, Public)                                                                   \
    F(RewardGroupRow, Group, Public)
GAME_DECLARE_RECORD(RewardGroupRecord, GAME_REWARD_GROUP_RECORD_FIELDS);

// One unit as the server sends it in the battle replies: the role, its order key, the appearance
// choice (1-3, else the first), its normal action, its stats and five action pairs (action id in
// the low 16 bits, its level in the high 16 bits; entry 0 the full-energy action).
#define GAME_BATTLE_UNIT_ENTRY_FIELDS(F)                                                         \
    F(uint16_t, RoleId, Public)                                                                  \
    F(uint16_t, OrderKey, Public)                                                                \
    F(uint8_t, Value4, Public)                                                                   \
    F(uint8_t, AppearanceChoice, Public)                                                         \
    F(uint16_t, Value6, Public)                                                                  \
    F(uint32_t, NormalActionId, Public)                                                          \
    F(RoleAttributeBlock, Attributes, Public)                                                    \
    F(System::Ref<System::Array<int32_t>>, ActionPairs, Public | FixedSize(5))
GAME_DECLARE_RECORD(BattleUnitEntry, GAME_BATTLE_UNIT_ENTRY_FIELDS);
using BattleRoleRecord = BattleUnitEntry;

// A unit with its battle slot (1-9; 255 in a fresh entry).
#define GAME_SLOT_UNIT_ENTRY_FIELDS(F)                                                           \
    F(uint8_t, Slot, Public)                                                                     \
    F(BattleUnitEntry, Entry, Public)
struct SlotUnitEntry
{
    GAME_RECORD(SlotUnitEntry, GAME_SLOT_UNIT_ENTRY_FIELDS)
    // Slot 255 and a fresh entry.
    void InitDefaults();
};
using PartyMember = SlotUnitEntry;

// A party of the battle replies: its side (255 in a fresh record), a value, its name and two members.
#define GAME_BATTLE_TEAM_ENTRY_FIELDS(F)                                                         \
    F(uint8_t, Side, Public)                                                                     \
    F(int32_t, PlayerId, Public)                                                                 \
    F(System::Ref<System::String>, Name, Public | FixedSize(16))                                 \
    F(System::Ref<System::Array<SlotUnitEntry>>, Members, Public | FixedSize(2))
struct BattleTeamEntry
{
    GAME_RECORD(BattleTeamEntry, GAME_BATTLE_TEAM_ENTRY_FIELDS)
    // Side 255, 0, the empty name and two zero members.
    void InitDefaults();
};
using PartyRecord = BattleTeamEntry;

// In-memory sizes.
static_assert(sizeof(BattleStatBlock) == 52);
static_assert(sizeof(BattleUnitEntry) == 72 && offsetof(BattleUnitEntry, Value6) == 6 &&
              offsetof(BattleUnitEntry, NormalActionId) == 8 && offsetof(BattleUnitEntry, Attributes) == 12 &&
              offsetof(BattleUnitEntry, ActionPairs) == 64);
static_assert(sizeof(SlotUnitEntry) == 80 && offsetof(SlotUnitEntry, Entry) == 8);
static_assert(sizeof(BattleTeamEntry) == 24 && offsetof(BattleTeamEntry, Name) == 8 && offsetof(BattleTeamEntry, Members) == 16);
static_assert(sizeof(UnitAttrBlock) == 56);
static_assert(sizeof(BattleUnitRecord) == 176);
static_assert(sizeof(TimedEffectHolder) == 48);
static_assert(sizeof(OwnedEquipRecord) == 72 && offsetof(OwnedEquipRecord, Equip) == 8 && OwnedEquipRecord::PackedSize() == 4 + 54 + 4 + 4 + 8);
static_assert(sizeof(RoleSnapshot) == 176);
static_assert(offsetof(BattleUnitRecord, Name) == 24 && offsetof(BattleUnitRecord, Flag32) == 32 &&
              offsetof(BattleUnitRecord, Value36) == 36 && offsetof(BattleUnitRecord, Attributes) == 40 &&
              offsetof(BattleUnitRecord, State) == 96);
static_assert(offsetof(RoleSnapshot, Detail) == 72 && offsetof(RoleSnapshot, Equipment) == 168);
static_assert(offsetof(ChatMessage, Sender) == 8 && offsetof(ChatMessage, Receiver) == 64 &&
              offsetof(ChatMessage, ContentKind) == 120 && offsetof(ChatMessage, Text) == 128 &&
              offsetof(ChatMessage, FromId) == 160 && offsetof(ChatMessage, Time) == 168);

// A visual effect attached to an actor (0: none) and the attachment point.
#define GAME_ATTACHED_EFFECT_FIELDS(F)                                                           \
    F(uint16_t, EffectId, Public)                                                                \
    F(uint8_t, AttachPoint, Public)                                                              \
    F(uint8_t, Spare, Public)
GAME_DECLARE_RECORD(AttachedEffect, GAME_ATTACHED_EFFECT_FIELDS);
static_assert(sizeof(AttachedEffect) == 4);

// How one actor is shown: appearance (display row, second model number, body kind), scale, two
// times, two texts, two sounds and an attached effect. Display rows come from the installed source
// (all zero when there is none or the id is missing).
class EffectDisplayInfo final : public System::Object
{
    ZORVO_CLASS(EffectDisplayInfo, System::Object)

#define GAME_EFFECT_DISPLAY_INFO_FIELDS(F)                                                       \
    F(int32_t, ActorId, Public)                                                                  \
    F(uint8_t, Byte4, Public)                                                                    \
    F(uint16_t, Value6, Public)                                                                  \
    F(int32_t, Value8, Public)                                                                   \
    F(int32_t, Value12, Public)                                                                  \
    F(float, FloatParam, Public)                                                                 \
    F(uint8_t, Visible, Public)                                                                  \
    F(uint8_t, BodyKind, Public)                                                                 \
    F(uint16_t, SourceRowId, Public)                                                             \
    F(System::Ref<System::String>, Name, Public)                                                 \
    F(uint16_t, Count, Public)                                                                   \
    F(System::Ref<System::String>, Title, Public)                                                \
    F(uint8_t, Mark, Public)                                                                     \
    F(float, Scale, Public)                                                                      \
    F(float, DurationSeconds, Public)                                                            \
    F(float, FadeSeconds, Public)                                                                \
    F(uint16_t, Copied0, Public)                                                                 \
    F(uint16_t, Copied1, Public)                                                                 \
    F(uint16_t, Copied2, Public)                                                                 \
    F(uint16_t, Copied3, Public)                                                                 \
    F(uint16_t, Value2A, Public)                                                                 \
    F(uint16_t, Value2B, Public)                                                                 \
    F(uint8_t, FlagA, Public)                                                                    \
    F(uint8_t, FlagB, Public)                                                                    \
    F(uint16_t, Copied4, Public)                                                                 \
    F(uint16_t, Copied5, Public)                                                                 \
    F(uint16_t, Copied6, Public)                                                                 \
    F(uint16_t, Copied7, Public)                                                                 \
    F(uint8_t, Copied8, Public)                                                                  \
    F(uint8_t, AppearanceByte, Public)                                                           \
    F(uint16_t, DisplayId, Public)                                                               \
    F(uint16_t, ModelId, Public)                                                                 \
    F(int32_t, ValueI, Public)                                                                   \
    F(uint16_t, Extra, Public)                                                                   \
    F(uint16_t, ValueU, Public)                                                                  \
    F(uint16_t, SoundId1, Public)                                                                \
    F(uint16_t, SoundId2, Public)                                                                \
    F(AttachedEffect, Effect, Public)                                                            \
    F(uint8_t, Side, Public)                                                                     \
    F(uint8_t, Kind, Public)                                                                     \
    F(uint16_t, GroupId, Public)
    ZORVO_DECLARE_FIELDS(GAME_EFFECT_DISPLAY_INFO_FIELDS)
    // Side, Kind and GroupId: the actor's side, kind byte and group id, which the map's effect rule
    // reads (the home scene's map effect).

    // The display rows by id.
    static std::function<EffectDisplayRow(uint16_t id)>& DisplayRowSource();

    static System::Ref<EffectDisplayInfo> CreateEmpty();
    static System::Ref<EffectDisplayInfo> FromDisplayRow(int32_t actorId, uint16_t modelId, const EffectDisplayRow& row);
    // An index outside the appearance list takes the first entry; an empty list display row 0.
    static System::Ref<EffectDisplayInfo> FromIdList(int32_t actorId, const RoleRow& role, int32_t index);
    static System::Ref<EffectDisplayInfo> FromRow(int32_t actorId, const EffectRow& row);
    static System::Ref<EffectDisplayInfo> FromValues(int32_t actorId, uint8_t bodyFlag, uint8_t visibleFlag);
    void Reset();
    // NullReferenceException for a missing other info.
    void CopyFrom(const System::Ref<EffectDisplayInfo>& other);
    bool SameAppearance(const System::Ref<EffectDisplayInfo>& other) const;

private:
    void Defaults(int32_t actorId);
    void TakeDisplayRow(const EffectDisplayRow& row);
};

// Fetches the text (no arguments), stores the value as entry 1 of Values, fills the text's two
// placeholders with that value and Arg2 when the text is not empty (the previous text stays
// otherwise), then stores the two u16.
void SetFormattedText(FormattedEntry& entry, uint32_t value, int32_t textId, uint16_t first, uint16_t second);
namespace GameUtil
{
// The display info of effect row 11002, built on first use and shared afterwards (also
// GetSharedPreviewEffect: window 134's preview).
System::Ref<EffectDisplayInfo> GetEffect11002Info();
} // namespace GameUtil
} // namespace Game
