#pragma once
// Records of the player's compact progress stores: keyed entries and the last counter and flag
// changes that the change events carry.

#include "Game/Records/Record.h"

namespace Game
{
// A 16-bit key in a 4-byte field and its value (8 bytes).
#define GAME_KEYED_ENTRY_FIELDS(F)                                                               \
    F(int32_t, Key, Public)                                                                      \
    F(uint32_t, Value, Public)
GAME_DECLARE_RECORD(KeyedEntry, GAME_KEYED_ENTRY_FIELDS);
using ProgressEntry = KeyedEntry;

// Marker 2: the entry was stored; 0: it was removed (value 0). 6 bytes in memory.
#define GAME_LAST_COUNTER_CHANGE_FIELDS(F)                                                       \
    F(uint16_t, Id, Public)                                                                      \
    F(uint16_t, Value, Public)                                                                   \
    F(uint8_t, Marker, Public)
GAME_DECLARE_RECORD(LastCounterChange, GAME_LAST_COUNTER_CHANGE_FIELDS);

// State 1: set, 0: cleared. 4 bytes in memory.
#define GAME_LAST_FLAG_CHANGE_FIELDS(F)                                                          \
    F(uint16_t, Id, Public)                                                                      \
    F(uint8_t, State, Public)
GAME_DECLARE_RECORD(LastFlagChange, GAME_LAST_FLAG_CHANGE_FIELDS);

// A level with its experience (8 bytes in memory, 6 packed).
#define GAME_LEVEL_EXP_FIELDS(F)                                                                 \
    F(uint16_t, Level, Public)                                                                   \
    F(uint32_t, Exp, Public)
GAME_DECLARE_RECORD(LevelExp, GAME_LEVEL_EXP_FIELDS);

// One place of a formation: the role slot standing there (255 = empty) and its place on the
// battle grid (255 = none).
#define GAME_FORMATION_SLOT_FIELDS(F)                                                            \
    F(uint8_t, RoleIndex, Public)                                                                \
    F(uint8_t, Position, Public)
GAME_DECLARE_RECORD(FormationSlot, GAME_FORMATION_SLOT_FIELDS);

// A battle formation: its value (the bag index of the equipment bound to it, -1 for none) and
// six places (16 bytes in memory).
#define GAME_FORMATION_RECORD_FIELDS(F)                                                          \
    F(int32_t, Value, Public)                                                                    \
    F(System::Ref<System::Array<FormationSlot>>, Slots, Public | FixedSize(6))
GAME_DECLARE_RECORD(FormationRecord, GAME_FORMATION_RECORD_FIELDS);

// Stars earned in a stage or chapter and the most that can be earned.
#define GAME_STAGE_STAR_ENTRY_FIELDS(F)                                                          \
    F(uint8_t, Stars, Public)                                                                    \
    F(uint8_t, MaxStars, Public)
GAME_DECLARE_RECORD(StageStarEntry, GAME_STAGE_STAR_ENTRY_FIELDS);

// A walk order of the player's character (28 bytes in memory). Cleared, Marker is 255.
#define GAME_WALK_TARGET_FIELDS(F)                                                               \
    F(uint32_t, Value0, Public)                                                                  \
    F(uint16_t, SceneId, Public)                                                                 \
    F(float, X, Public)                                                                          \
    F(float, Z, Public)                                                                          \
    F(uint8_t, TargetType, Public)                                                               \
    F(uint16_t, TargetId, Public)                                                                \
    F(uint8_t, Marker, Public)                                                                   \
    F(uint32_t, ActorId, Public)
GAME_DECLARE_RECORD(WalkTarget, GAME_WALK_TARGET_FIELDS);

// The pair the battle code keeps between battle replies: row, cursor and step of its random
// state, one 3-byte value (4 bytes in memory).
#define GAME_BATTLE_PAIR_FIELDS(F)                                                               \
    F(uint16_t, Value, Public)                                                                   \
    F(uint8_t, Step, Public)
GAME_DECLARE_RECORD(BattlePair, GAME_BATTLE_PAIR_FIELDS);

// The periodic-reset event: whether the second and third periods were reset.
struct PeriodicResetEvent
{
    uint8_t Second;
    uint8_t Third;

    // The 16-bit value the event hub carries: Second in the low byte, Third in the high byte.
    static uint16_t Pack(bool second, bool third)
    {
        return static_cast<uint16_t>((second ? 1u : 0u) | (third ? 0x100u : 0u));
    }
    static PeriodicResetEvent Unpack(uint16_t value)
    {
        return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    }
};

static_assert(sizeof(KeyedEntry) == 8 && sizeof(LastCounterChange) == 6 && sizeof(LastFlagChange) == 4);
static_assert(sizeof(LevelExp) == 8 && LevelExp::PackedSize() == 6 && offsetof(LevelExp, Exp) == 4);
static_assert(sizeof(FormationRecord) == 16 && FormationRecord::PackedSize() == 16);
static_assert(sizeof(StageStarEntry) == 2 && sizeof(BattlePair) == 4 && BattlePair::PackedSize() == 3);
static_assert(sizeof(WalkTarget) == 28 && offsetof(WalkTarget, SceneId) == 4 && offsetof(WalkTarget, X) == 8 &&
              offsetof(WalkTarget, TargetType) == 16 && offsetof(WalkTarget, TargetId) == 18 &&
              offsetof(WalkTarget, Marker) == 20 && offsetof(WalkTarget, ActorId) == 24);
} // namespace Game
