#pragma once
// The stored forms of tables whose rows the configuration store converts when they arrive: effect
// sequences with arrays cut to their used lengths, destinations, member groups, per-map battle
// effects and list entries (kept as shared objects).

#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Records/Record.h"
#include "Platform/Managed/List.h"

namespace Game
{
// An effect sequence: id, kind and the used entries of its three arrays (arrays of its own).
#define GAME_EFFECT_SEQUENCE_ROW_FIELDS(F)                                                       \
    F(int32_t, Id, Public)                                                                       \
    F(uint8_t, Value, Public)                                                                    \
    F(System::Ref<System::Array<EffectSequenceStep>>, Steps, Public)                             \
    F(System::Ref<System::Array<EffectParamList>>, ListA, Public)                                \
    F(System::Ref<System::Array<EffectParamList>>, ListB, Public)
struct EffectSequenceRow
{
    GAME_RECORD(EffectSequenceRow, GAME_EFFECT_SEQUENCE_ROW_FIELDS)
    // Id and value 0 and three new arrays of those lengths.
    static EffectSequenceRow Create(int32_t steps, int32_t listA, int32_t listB);
    // The stored form of a table row: the first entries of each array, as many as its counts say.
    // A count beyond its array raises ArgumentException.
    static EffectSequenceRow FromTableRow(const EffectSequenceTableRow& row);
    // Every text id among the values of the second list set, list by list.
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// A walk destination: place 1 and place 2 (scene, x, z in world units), angle in degrees, target.
#define GAME_DESTINATION_ROW_FIELDS(F)                                                           \
    F(uint8_t, Kind, Public)                                                                     \
    F(uint16_t, Scene1, Public)                                                                  \
    F(float, X1, Public)                                                                         \
    F(float, Z1, Public)                                                                         \
    F(uint16_t, Scene2, Public)                                                                  \
    F(float, X2, Public)                                                                         \
    F(float, Z2, Public)                                                                         \
    F(uint16_t, Angle, Public)                                                                   \
    F(uint8_t, TargetType, Public)                                                               \
    F(uint16_t, TargetId, Public)
struct DestinationRow
{
    GAME_RECORD(DestinationRow, GAME_DESTINATION_ROW_FIELDS)
    // Fields 2-11 of the table row: coordinates / 1000, the angle / 1000 clamped to 0-360.
    static DestinationRow FromTableRow(const DestinationTableRow& row);
};

// A member group: the list-entry ids of kind 1 and of kind 2 (copies share the lists).
#define GAME_MEMBER_GROUP_ROW_FIELDS(F)                                                          \
    F(uint8_t, GroupId, Public)                                                                  \
    F(System::Ref<System::List<uint16_t>>, KindOne, Public)                                      \
    F(System::Ref<System::List<uint16_t>>, KindTwo, Public)
struct MemberGroupRow
{
    ZORVO_VALUE_TYPE(MemberGroupRow)
    ZORVO_DECLARE_FIELDS(GAME_MEMBER_GROUP_ROW_FIELDS)
    // Group 0 and two new empty lists.
    static MemberGroupRow Create();
    void Init() { *this = Create(); }
    // The first id of the kind-1 or kind-2 list; 0 for an empty list or another kind.
    uint16_t FirstId(int32_t kind) const;
    // The 16-bit id of the unit entry that FirstId names; 0 when the list is empty, the kind is
    // not 1 or 2 or the unit entry table does not hold the id. Defined with the store it reads.
    uint16_t LookupValue(int32_t kind) const;
};
using IdGroupRecord = MemberGroupRow;

// A per-map battle effect row: the two 16-bit fields and its used value blocks (arrays of its own).
#define GAME_MAP_BATTLE_EFFECT_ROW_FIELDS(F)                                                     \
    F(uint16_t, Id, Public)                                                                      \
    F(uint16_t, Key, Public)                                                                     \
    F(System::Ref<System::Array<ValueBlock>>, Entries, Public)
struct MapBattleEffectRow
{
    GAME_RECORD(MapBattleEffectRow, GAME_MAP_BATTLE_EFFECT_ROW_FIELDS)
    // A count outside 0-30 raises ArgumentException.
    static MapBattleEffectRow FromTableRow(const ValueBlockRow& row);
};

// A list entry as the scene code shares it: its row (groups and links as the row holds them) and
// the header values read most.
class UnitEntry final : public System::Object
{
    ZORVO_CLASS(UnitEntry, System::Object)

public:
    ListEntryRow Row{};
    uint16_t Id = 0;
    int32_t NameTextId = 0;
    int32_t Value3 = 0;
    uint8_t Kind = 0;

    // A group or link count outside its fixed array raises ArgumentException.
    static System::Ref<UnitEntry> FromRow(const ListEntryRow& row);
    // The two text ids of the header; then per used group its first value, and the first value of
    // each used action that is a text id; null when none.
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};
} // namespace Game
